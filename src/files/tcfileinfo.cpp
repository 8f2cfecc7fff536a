/*
 * A floating panel that shows a file's name, size, creation time and last-modified time in the
 * bottom-right corner of its parent stack of pages. setFilePath clears the rows, then fills them
 * only for an existing regular file. watchCurrentPage finds the current page's scroll area and its
 * "form" child. keepClearOfControls then collapses the panel when its open size would cover that
 * form, and reopens it when there is room again. placeInCorner then sets the panel's position.
 * Page events hide the panel on the Home page and show it on any other known page.
 */
#include "files/tcfileinfo.h"

#include "app/tcevents.h"
#include "app/tcheaderwidget.h"
#include "app/tclabelelited.h"
#include "app/tclineframe.h"
#include "app/tcscrollarea.h"

#include <QDateTime>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
// Space kept between the panel and the right edge (or the page's scroll bar).
const int CornerGap = 6;

QString formatTime(const QDateTime &time)
{
    return time.isValid() ? time.toString(TimeFormat) : QString();
}
}

TCFileInfo::TCFileInfo(QWidget *parent) : TCWidget(parent)
{
    tcSubscribe(this);

    m_shadow = new QGraphicsDropShadowEffect(this);
    m_shadow->setColor(QColor(QStringLiteral("#999")));
    m_shadow->setOffset(0, 0);
    m_shadow->setBlurRadius(5);
    setGraphicsEffect(m_shadow);

    // formatSize indexes this list by how many times it divided by 1024, so the order of units
    // matters.
    m_units = QStringList{tr("Bytes"), tr("KB"), tr("MB"),
                          tr("GB"), tr("TB")};

    setContentsMargins(0, 0, 0, 0);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // With a fixed size constraint the panel always takes its layout's size hint, so hiding
    // m_content shrinks it to the header.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    m_layout->setAlignment(Qt::AlignTop);

    m_header = new TCHeaderWidget(this);
    m_toggle = new QPushButton(m_header);
    m_toggle->setObjectName(QStringLiteral("close"));
    m_toggle->setIconSize(QSize(10, 10));
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    m_header->addWidget(new QLabel(tr("File Information"), m_header));
    m_header->addWidget(m_toggle);
    m_layout->addWidget(m_header);
    m_layout->addWidget(TCLineFrame::horizontalLine(QFrame::Plain));

    m_content = new TCWidget(this);
    m_content->setFixedWidth(250);
    m_content->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->addSpacing(5);
    // The lambda takes the member pointers by reference, so each call fills the caption and value
    // fields it is given.
    const auto addRow = [this](const QString &caption, TCLabelElited *&captionLabel,
                               TCLabelElited *&valueLabel) {
        captionLabel = new TCLabelElited(caption, m_content);
        captionLabel->setObjectName(QStringLiteral("label"));
        valueLabel = new TCLabelElited(m_content);
        valueLabel->setElideMode(Qt::ElideMiddle);
        m_contentLayout->addWidget(captionLabel);
        m_contentLayout->addWidget(valueLabel);
        m_contentLayout->addSpacing(10);
    };
    addRow(tr("Name:"), m_nameCaption, m_nameValue);
    addRow(tr("Size:"), m_sizeCaption, m_sizeValue);
    addRow(tr("Created:"), m_createdCaption, m_createdValue);
    addRow(tr("Last Modified:"), m_modifiedCaption, m_modifiedValue);
    m_layout->addWidget(m_content);

    connect(m_toggle, &QPushButton::clicked, this, &TCFileInfo::toggleView);
    if (auto *pages = qobject_cast<QStackedWidget *>(parent))
        connect(pages, &QStackedWidget::currentChanged, this, [this] {
            watchCurrentPage();
            keepClearOfControls();
            placeInCorner();
        });
    watchCurrentPage();
    // The panel starts hidden but open; page events decide when it shows.
    hide();
    maximize();
}

QString TCFileInfo::formatSize(double bytes) const
{
    int unit = 0;
    const int last = m_units.size() - 1;
    // Sizes up to 1024 stay in bytes. For example, 1536 is divided once to 1.5 and shows as "1.50
    // KB", while 1024 shows as "1024.00 Bytes". The loop stops at the last unit, so very large
    // sizes stay in TB.
    if (bytes > 1024) {
        do {
            bytes /= 1024;
            ++unit;
        } while (bytes > 1024 && unit < last);
    }
    return QString::number(bytes, 'f', 2) + QLatin1Char(' ') + m_units.at(unit);
}

void TCFileInfo::setFilePath(const QString &filepath)
{
    // Clearing first means a missing path, an empty path or a folder leaves every row empty
    // instead of showing the previous file.
    clearAll();
    m_fileInfo.setFile(filepath);
    if (filepath.isEmpty() || !m_fileInfo.exists() || !m_fileInfo.isFile())
        return;
    m_name = m_fileInfo.fileName();
    m_size = formatSize(double(m_fileInfo.size()));
    // Where the file system keeps no creation time the value stays empty rather
    // than showing another time under this caption.
    m_created = formatTime(m_fileInfo.birthTime());
    m_modified = formatTime(m_fileInfo.lastModified());
    m_nameValue->setText(m_name);
    m_nameValue->setToolTip(m_name);
    m_sizeValue->setText(m_size);
    m_createdValue->setText(m_created);
    m_createdValue->setToolTip(m_created);
    m_modifiedValue->setText(m_modified);
    m_modifiedValue->setToolTip(m_modified);
}

void TCFileInfo::clearAll()
{
    m_name.clear();
    m_size.clear();
    m_created.clear();
    m_modified.clear();
    m_nameValue->clear();
    m_sizeValue->clear();
    m_createdValue->clear();
    m_modifiedValue->clear();
    m_nameValue->setToolTip(QString());
    m_createdValue->setToolTip(QString());
    m_modifiedValue->setToolTip(QString());
}

void TCFileInfo::maximize()
{
    m_content->show();
    m_toggle->setIcon(QIcon(QStringLiteral(":/buttons/minimize")));
}

void TCFileInfo::minimize()
{
    m_content->hide();
    m_toggle->setIcon(QIcon(QStringLiteral(":/buttons/maximize")));
}

void TCFileInfo::toggleView()
{
    // Once the user toggles, the automatic collapse no longer owns the state. keepClearOfControls
    // then leaves a panel that the user minimized alone.
    m_collapsedForRoom = false;
    if (m_content->isVisibleTo(this))
        minimize();
    else
        maximize();
}

bool TCFileInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched) {
        // The page's viewport changes size when a scroll bar comes or goes.
        const bool viewport = m_scrollArea && watched == m_scrollArea->viewport();
        if (watched == parent() || watched == m_form || viewport)
            keepClearOfControls();
        if (watched == this || watched == parent() || viewport)
            placeInCorner();
    } else if (event->type() == TCPageEvent::EventType) {
        const unsigned int page = static_cast<TCPageEvent *>(event)->page();
        // Values that are neither Home nor a known page leave the visibility unchanged.
        if (page == TCPage::Home)
            hide();
        else if (TCPage::exists(page))
            show();
    }
    return TCWidget::eventFilter(watched, event);
}

void TCFileInfo::watchCurrentPage()
{
    auto *pages = qobject_cast<QStackedWidget *>(parentWidget());
    QWidget *page = pages ? pages->currentWidget() : nullptr;
    // Only a scroll area that is a direct child of the page counts.
    m_scrollArea = page ? page->findChild<TCScrollArea *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    m_form = m_scrollArea && m_scrollArea->widget()
                 ? m_scrollArea->widget()->findChild<QWidget *>(QStringLiteral("form"))
                 : nullptr;
}

QRect TCFileInfo::controlsArea() const
{
    // The option form of the page shown under the panel, cut to what its scroll area shows.
    QWidget *pages = parentWidget();
    QWidget *form = m_form;
    if (!pages || !form || !form->isVisibleTo(pages))
        return QRect();
    QRect area = form->rect();
    // The form's rectangle is moved up one parent at a time into the pages' coordinates. At each
    // step it is cut to that parent's rectangle, so only the visible part remains. A chain that
    // ends before reaching the pages gives an empty area, and an empty area never causes a
    // collapse.
    for (QWidget *widget = form; widget && widget != pages; widget = widget->parentWidget()) {
        if (!widget->parentWidget())
            return QRect();
        area = area.translated(widget->pos()) & widget->parentWidget()->rect();
    }
    return area;
}

void TCFileInfo::keepClearOfControls()
{
    QWidget *parent = parentWidget();
    // There is nothing to decide when the user has minimized the panel.
    if (!parent || (!m_collapsedForRoom && !m_content->isVisibleTo(this)))
        return;
    QSize open = m_layout->totalSizeHint();
    // The layout's hint leaves out hidden content, so a collapsed panel adds the content's height
    // back to measure its open size.
    if (!m_content->isVisibleTo(this))
        open.rheight() += m_content->sizeHint().height();
    open.setWidth(qMax(open.width(), m_content->sizeHint().width()));
    const QPoint rest = corner();
    // The open rectangle is anchored at the same bottom-right point that placeInCorner uses.
    const QRect openArea(QPoint(rest.x() - open.width(), rest.y() - open.height()), open);
    const bool covers = openArea.intersects(controlsArea());
    // The flag records that the collapse was automatic, so the panel reopens by itself only in
    // that case.
    if (covers && !m_collapsedForRoom) {
        minimize();
        m_collapsedForRoom = true;
    } else if (!covers && m_collapsedForRoom) {
        maximize();
        m_collapsedForRoom = false;
    }
}

QPoint TCFileInfo::corner() const
{
    QWidget *parent = parentWidget();
    // This dereferences the parent without a check, so callers must make sure the panel has one.
    QPoint rest(parent->width() - CornerGap, parent->height());
    if (!m_scrollArea)
        return rest;
    // A bar that shows is left free, so that the page can still be scrolled under the panel.
    const QScrollBar *vertical = m_scrollArea->verticalScrollBar();
    if (vertical->isVisibleTo(parent))
        rest.setX(qMin(rest.x(), vertical->mapTo(parent, QPoint(0, 0)).x() - CornerGap));
    const QScrollBar *horizontal = m_scrollArea->horizontalScrollBar();
    if (horizontal->isVisibleTo(parent))
        rest.setY(qMin(rest.y(), horizontal->mapTo(parent, QPoint(0, 0)).y()));
    return rest;
}

void TCFileInfo::placeInCorner()
{
    if (!parentWidget())
        return;
    const QPoint rest = corner();
    // The panel's bottom-right corner goes to the computed point. Raising it keeps it above the
    // page it floats over.
    move(rest.x() - width(), rest.y() - height());
    raise();
}
