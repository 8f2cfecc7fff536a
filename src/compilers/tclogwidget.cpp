#include "compilers/tclogwidget.h"
#include "app/tcevents.h"
#include "app/tcheaderwidget.h"
#include "app/tclanguage.h"
#include "app/tclineframe.h"
#include "app/tcsizegrip.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

TCLogWidget::TCLogWidget(QWidget *parent) : TCWidget(parent)
{
    tcSubscribe(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setMinimumHeight(100);
    setMaximumHeight(150);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_grip = new TCSizeGrip(this, TCSizeGrip::Top);
    m_header = new TCHeaderWidget;
    m_title = new QLabel;
    m_header->addWidget(m_title);
    m_pages = new QStackedWidget;
    // One page per language, in page order.
    for (int i = 0; i < TCLanguage::all().size(); ++i) {
        auto *text = new QTextEdit;
        text->setReadOnly(true);
        text->setWordWrapMode(QTextOption::NoWrap);
        text->document()->setMaximumBlockCount(MaximumLines);
        // The application-wide filter above sees its clicks already; a second filter
        // here would report each click twice.
        m_texts.append(text);
        m_live.append(QTextCursor());
        m_pages->addWidget(text);
    }
    m_layout->addWidget(m_grip);
    m_layout->addWidget(m_header);
    m_layout->addWidget(TCLineFrame::horizontalLine(QFrame::Plain));
    m_layout->addWidget(m_pages);
}

int TCLogWidget::currentIndex() const
{
    return m_pages->currentIndex();
}

void TCLogWidget::appendText(int page, const QString &text, bool newLine)
{
    // Tool output is plain text: markup in it must show as written.
    QTextEdit *edit = m_texts.at(page);
    QScrollBar *scroll = edit->verticalScrollBar();
    const bool following = scroll->value() >= scroll->maximum();
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    if (newLine && !edit->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text);
    if (following)
        scroll->setValue(scroll->maximum());
}

void TCLogWidget::dropLive(int page)
{
    QTextCursor &live = m_live[page];
    if (live.isNull())
        return;
    // Text added after it moved its anchor along; only its position stayed.
    live.setPosition(live.position());
    live.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    live.removeSelectedText();
    live = QTextCursor();
}

void TCLogWidget::append(const QString &text)
{
    // What was live so far stays where it is.
    m_live[currentIndex()] = QTextCursor();
    appendText(currentIndex(), text);
}

void TCLogWidget::appendTo(int page, const QString &text)
{
    if (page < 0 || page >= m_texts.size())
        return;
    m_live[page] = QTextCursor();
    appendText(page, text);
}

void TCLogWidget::appendMarked(int page, const QString &text, const QString &key)
{
    if (page < 0 || page >= m_texts.size())
        return;
    const int cut = text.indexOf(QLatin1Char('\n'));
    const QString first = cut < 0 ? text : text.left(cut);
    appendTo(page, first);
    // The line just written becomes a link in the failure's colour.
    QTextCursor line(m_texts.at(page)->document());
    line.movePosition(QTextCursor::End);
    line.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat marked;
    marked.setForeground(QColor(0xCC, 0, 0));
    marked.setFontWeight(QFont::Bold);
    marked.setAnchor(true);
    marked.setAnchorHref(key);
    line.mergeCharFormat(marked);
    if (cut >= 0)
        appendTo(page, text.mid(cut + 1));
}

void TCLogWidget::appendLive(const QString &text)
{
    const int page = currentIndex();
    const bool first = m_live.at(page).isNull();
    if (first) {
        QTextCursor start(m_texts.at(page)->document());
        start.movePosition(QTextCursor::End);
        // Stays where the live output begins while that output is added after it.
        start.setKeepPositionOnInsert(true);
        m_live[page] = start;
    }
    // The pieces are cuts of one stream, not lines: they continue each other.
    appendText(page, text, first);
}

void TCLogWidget::appendFileReport(const QString &text)
{
    const int page = currentIndex();
    dropLive(page);
    appendText(page, text);
}

void TCLogWidget::clear()
{
    m_live[currentIndex()] = QTextCursor();
    currentPage()->clear();
}

void TCLogWidget::clearAll()
{
    for (int i = 0; i < m_texts.size(); ++i) {
        m_live[i] = QTextCursor();
        m_texts.at(i)->clear();
    }
}

QString TCLogWidget::title() const
{
    return m_title->text();
}

QTextEdit *TCLogWidget::currentPage() const
{
    return m_texts.at(m_pages->currentIndex());
}

QSize TCLogWidget::sizeHint() const
{
    return QSize(TCWidget::sizeHint().width(), m_wantedHeight);
}

void TCLogWidget::resizeEvent(QResizeEvent *event)
{
    // While the grip drags, it resizes the log directly; keep that height as the
    // wish the layout honours. Resizes by the layout itself change no wish.
    if (m_dragging)
        m_wantedHeight = qBound(minimumHeight(), height(), maximumHeight());
    TCWidget::resizeEvent(event);
}

bool TCLogWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grip && event->type() == QEvent::MouseButtonPress)
        m_dragging = true;
    else if (watched == m_grip && event->type() == QEvent::MouseButtonRelease)
        m_dragging = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        for (QTextEdit *edit : qAsConst(m_texts)) {
            if (watched != edit->viewport())
                continue;
            const QString key = edit->anchorAt(static_cast<QMouseEvent *>(event)->pos());
            if (!key.isEmpty())
                emit markedLineClicked(key);
        }
    }
    if (event->type() == TCPageEvent::EventType) {
        const unsigned int page = static_cast<TCPageEvent *>(event)->page();
        if (page == TCPage::Home) {
            hide();
        } else if (const int index = TCLanguage::indexOfPage(page); index >= 0) {
            m_title->setText(tr("Compilation Activity Log - %1").arg(TCLanguage::all().at(index).logTitle()));
            m_pages->setCurrentIndex(index);
            show();
        }
    }
    return TCWidget::eventFilter(watched, event);
}
