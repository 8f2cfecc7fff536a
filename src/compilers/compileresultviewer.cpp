#include "compilers/compileresultviewer.h"
#include "files/tcfiletree.h"
#include "widgets/tclineframe.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

CompileResultWidget::CompileResultWidget(const CompileResult &result, int category, QWidget *parent)
    : TCWidget(parent), m_result(result), m_fileSet(result.type()), m_category(category)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setAlignment(Qt::AlignTop);
    m_tree = new TCFileTree;
    // Widened to its names and savings once filled (fitTree).
    m_tree->setFixedWidth(200);
    m_tree->setMenuEnabled(false);
    if (m_category == 1) {
        m_tree->setColumnCount(2);
        m_tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    }
    m_pane = new TCWidget;
    auto *paneLayout = new QVBoxLayout(m_pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setAlignment(Qt::AlignTop);
    m_caption = new QLabel;
    m_caption->setAlignment(Qt::AlignCenter);
    m_details = new QLabel;
    m_details->setAlignment(Qt::AlignCenter);
    m_details->setWordWrap(true);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_details->hide();
    m_text = new QTextEdit;
    m_text->setReadOnly(true);
    // Long tool messages wrap rather than run off the pane.
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    paneLayout->addWidget(m_caption);
    paneLayout->addWidget(m_details);
    paneLayout->addWidget(m_text);
    m_layout->addWidget(m_tree);
    m_layout->addWidget(m_pane);

    connect(m_tree, &QTreeWidget::itemExpanded, this, &CompileResultWidget::__itemExpandedHandler);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CompileResultWidget::__itemChangedHandler);
    applyCategory();
}

void CompileResultWidget::applyCategory()
{
    struct Category {
        const char *name;
        const char *caption;
    };
    static const Category categories[] = {
        {"", "All Entries"}, {"successful", "Successful"}, {"failed", "Failed"}, {"pending", "Pending"}};
    const int index = m_category >= 0 && m_category <= 3 ? m_category : 0;
    m_caption->setObjectName(QLatin1String(categories[index].name));
    m_caption->setText(QLatin1String(categories[index].caption));
    const QStringList lists[] = {m_result.allFiles(), m_result.successful(), m_result.failed(), m_result.pending()};
    m_fileSet.setFiles(lists[index]);
    m_caption->style()->unpolish(m_caption);
    m_caption->style()->polish(m_caption);
    m_caption->update();

    m_index = TCFileIndex(m_fileSet.files());
    m_tree->showRoot(m_result.root());
    // The page opens on its files: every folder leading to one is open, the first is selected.
    QTreeWidgetItem *first = nullptr;
    if (QTreeWidgetItem *top = m_tree->topLevelItem(0)) {
        expandToFiles(top);
        for (QTreeWidgetItemIterator it(m_tree); *it && !first; ++it) {
            if (m_index.contains((*it)->data(0, Qt::ToolTipRole).toString()))
                first = *it;
        }
    }
    fitTree();
    if (first)
        m_tree->setCurrentItem(first);
}

void CompileResultWidget::expandToFiles(QTreeWidgetItem *item)
{
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem *child = item->child(i);
        if (child->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator)
            expandToFiles(child);
    }
}

void CompileResultWidget::showSizes(QTreeWidgetItem *folder)
{
    for (int i = 0; i < folder->childCount(); ++i) {
        QTreeWidgetItem *child = folder->child(i);
        const QString path = child->data(0, Qt::ToolTipRole).toString();
        const qint64 source = m_result.sourceSize(path);
        const qint64 output = m_result.outputSize(path);
        if (source < 0 || output < 0 || !m_index.contains(path))
            continue;
        child->setText(1, CompileResult::savingText(source, output));
        child->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        child->setToolTip(1, m_result.sizeReport(path));
    }
}

void CompileResultWidget::fitTree()
{
    int width = 2 * m_tree->frameWidth() + m_tree->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < m_tree->columnCount(); ++column) {
        m_tree->resizeColumnToContents(column);
        width += m_tree->columnWidth(column);
    }
    m_tree->setFixedWidth(qBound(200, width, 360));
}

int CompileResultWidget::widestLogLine() const
{
    const QFontMetrics metrics(m_text->font());
    int widest = 0;
    int lines = 0;
    // Enough lines to judge by; a huge log must not stall the opening window.
    for (const QString &file : m_fileSet.files()) {
        for (const QString &line : m_result.logText(file).split(QLatin1Char('\n'))) {
            widest = qMax(widest, metrics.horizontalAdvance(line));
            if (++lines > 2000)
                return widest;
        }
    }
    return widest;
}

void CompileResultWidget::__itemExpandedHandler(QTreeWidgetItem *item)
{
    TCFileTree::fillFolder(item, m_fileSet, m_index);
    if (m_tree->columnCount() > 1)
        showSizes(item);
}

void CompileResultWidget::__itemChangedHandler(QTreeWidgetItem *current, QTreeWidgetItem *)
{
    if (!current)
        return;
    const QString path = current->data(0, Qt::ToolTipRole).toString();
    m_text->setPlainText(m_result.logText(path));
    const QString sizes = m_result.sizeReport(path);
    if (sizes.isEmpty()) {
        m_details->clear();
        m_details->hide();
        return;
    }
    m_details->setText(QFileInfo(path).fileName() + QStringLiteral(": ") + sizes + QLatin1Char('\n')
                       + QStringLiteral("Output: ") + QDir::toNativeSeparators(m_result.outputPath(path)));
    m_details->show();
}

CompileResultViewer::CompileResultViewer(QWidget *parent)
    : TCDialog(parent, Qt::Window | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Compile Result"));
    setMinimumSize(700, 450);
    resize(700, 450);
    setModal(true);

    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(15);
    m_tabs = new QTabWidget;
    m_layout->addWidget(m_tabs, 1);
    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_summary->hide();
    m_layout->addWidget(m_summary);
    m_layout->addWidget(TCLineFrame::horizontalLine(QFrame::Sunken));
    m_buttons = new QHBoxLayout;
    m_buttons->setAlignment(Qt::AlignRight);
    m_buttons->setSpacing(7);
    m_queue = new QPushButton(QStringLiteral("Add to Queue"));
    m_close = new QPushButton(QStringLiteral("Close"));
    for (QPushButton *button : {m_queue, m_close}) {
        button->setCursor(Qt::PointingHandCursor);
        m_buttons->addWidget(button);
    }
    m_layout->addLayout(m_buttons);

    m_menu = new QMenu(this);
    m_queue->setMenu(m_menu);
    const QStringList texts{QStringLiteral("Add Pending Files to Queue"), QStringLiteral("Add Failed Files to Queue"),
                            QStringLiteral("Add Pending and Failed Files to Queue")};
    for (int i = 0; i < texts.size(); ++i) {
        QAction *action = m_menu->addAction(texts.at(i));
        action->setProperty("button", i + 1);
        connect(action, &QAction::triggered, this, &CompileResultViewer::queueSelectedHandler);
        m_actions.append(action);
    }
    connect(m_close, &QPushButton::clicked, this, &CompileResultViewer::close);
}

int CompileResultViewer::showResult(QWidget *parent, const CompileResult &result)
{
    CompileResultViewer viewer(parent);
    viewer.setCompileResult(result);
    viewer.exec();
    return viewer.choice();
}

void CompileResultViewer::setCompileResult(const CompileResult &result)
{
    m_result = result;
    m_choice = OpenDestination;
    updateCompileResult();
    updateQueueMenu();
    fitContent();
}

void CompileResultViewer::fitContent()
{
    if (m_result.allFiles().isEmpty())
        return;
    m_summary->setText(m_result.summary());
    m_summary->show();
    int widest = 0;
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (auto *page = qobject_cast<CompileResultWidget *>(m_tabs->widget(i)))
            widest = qMax(widest, page->tree()->width() + page->widestLogLine());
    }
    // Wide enough for the longest tool message where the screen allows; never below the minimum.
    const QRect screenArea = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const int width = qBound(minimumWidth(), widest + 100, qMax(minimumWidth(), screenArea.width() * 9 / 10));
    const int height = qBound(minimumHeight(), sizeHint().height(), qMax(minimumHeight(), screenArea.height() * 8 / 10));
    resize(width, height);
}

void CompileResultViewer::addTab(const QStringList &files, int category, const QString &title)
{
    if (files.isEmpty())
        return;
    m_tabs->addTab(new CompileResultWidget(m_result, category),
                   title + QStringLiteral(" (") + QString::number(files.size()) + QLatin1Char(')'));
}

void CompileResultViewer::addSuccessful() { addTab(m_result.successful(), 1, QStringLiteral("Successful")); }
void CompileResultViewer::addFailed() { addTab(m_result.failed(), 2, QStringLiteral("Failed")); }
void CompileResultViewer::addPending() { addTab(m_result.pending(), 3, QStringLiteral("Pending")); }

void CompileResultViewer::updateCompileResult()
{
    if (m_result.allFiles().isEmpty())
        return;
    addSuccessful();
    addFailed();
    addPending();
}

void CompileResultViewer::updateQueueMenu()
{
    const int pending = m_result.pending().size();
    const int failed = m_result.failed().size();
    if (pending == 0 && failed == 0) {
        m_queue->setEnabled(false);
        return;
    }
    m_actions.at(0)->setVisible(pending > 0);
    m_actions.at(1)->setVisible(failed > 0);
    m_actions.at(2)->setVisible(pending > 0 && failed > 0);
}

void CompileResultViewer::queueSelectedHandler()
{
    if (QObject *action = sender())
        m_choice = action->property("button").toInt();
    close();
}
