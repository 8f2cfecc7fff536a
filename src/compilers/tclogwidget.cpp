#include "compilers/tclogwidget.h"
#include "app/tcevents.h"
#include "widgets/tcheaderwidget.h"
#include "widgets/tclineframe.h"
#include "widgets/tcsizegrip.h"

#include <QLabel>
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
    m_grip = new TCSizeGrip(this, 0);
    m_header = new TCHeaderWidget;
    m_title = new QLabel;
    m_header->addWidget(m_title);
    m_pages = new QStackedWidget;
    for (int i = 0; i < 4; ++i) {
        auto *text = new QTextEdit;
        text->setReadOnly(true);
        text->setWordWrapMode(QTextOption::NoWrap);
        m_texts.append(text);
        m_pages->addWidget(text);
    }
    m_layout->addWidget(m_grip);
    m_layout->addWidget(m_header);
    m_layout->addWidget(TCLineFrame::horizontalLine(QFrame::Plain));
    m_layout->addWidget(m_pages);
}

void TCLogWidget::append(const QString &text)
{
    currentPage()->append(text);
}

void TCLogWidget::clear()
{
    currentPage()->clear();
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
    if (event->type() == TCPageEvent::EventType) {
        static const char *const names[] = {"Javascript", "CSS", "HTML", "PHP"};
        const unsigned int page = static_cast<TCPageEvent *>(event)->page();
        if (page == 0) {
            hide();
        } else if (page <= 4) {
            m_title->setText(QStringLiteral("Compilation Activity Log - ") + QLatin1String(names[page - 1]));
            m_pages->setCurrentIndex(int(page) - 1);
            show();
        }
    }
    return TCWidget::eventFilter(watched, event);
}
