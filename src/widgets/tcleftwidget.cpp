#include "widgets/tcleftwidget.h"
#include "app/tcevents.h"
#include "widgets/tcleftbutton.h"
#include "widgets/tclineframe.h"
#include "widgets/tcwidget.h"

#include <QVBoxLayout>

TCLeftWidget::TCLeftWidget(QWidget *parent) : QWidget(parent)
{
    tcSubscribe(this);
    setFixedWidth(130);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignTop);

    m_javascript = new TCLeftButton(QStringLiteral(":/images/javascript"), QStringLiteral("Javascript"), this);
    m_css = new TCLeftButton(QStringLiteral(":/images/css"), QStringLiteral("CSS"), this);
    m_html = new TCLeftButton(QStringLiteral(":/images/html"), QStringLiteral("HTML/XML"), this);
    m_php = new TCLeftButton(QStringLiteral(":/images/php"), QStringLiteral("PHP"), this);
    m_php->hide();
    m_spacer = new QWidget(this);
    m_spacer->setObjectName(QStringLiteral("spacer"));
    m_spacer->setContentsMargins(0, 0, 0, 0);
    m_spacer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    m_run = new TCLeftButton(QStringLiteral(":/images/run"), QStringLiteral("Run"), this);
    m_run->setCursor(Qt::PointingHandCursor);

    for (QWidget *widget : {static_cast<QWidget *>(m_javascript), static_cast<QWidget *>(m_css),
                            static_cast<QWidget *>(m_html), static_cast<QWidget *>(m_php), m_spacer})
        m_layout->addWidget(widget);
    m_layout->addWidget(TCLineFrame::horizontalLine(QFrame::Plain));
    m_layout->addWidget(m_run);

    connect(m_javascript, &TCLeftButton::clicked, this, &TCLeftWidget::callJavascript);
    connect(m_css, &TCLeftButton::clicked, this, &TCLeftWidget::callCSS);
    connect(m_html, &TCLeftButton::clicked, this, &TCLeftWidget::callHTML);
    connect(m_php, &TCLeftButton::clicked, this, &TCLeftWidget::callPHP);
    connect(m_run, &TCLeftButton::clicked, this, &TCLeftWidget::callRun);
}

QList<TCLeftButton *> TCLeftWidget::languageButtons() const
{
    return {m_javascript, m_css, m_html, m_php};
}

void TCLeftWidget::callJavascript() { tcPostEvent(this, new TCPageEvent(TCPage::Javascript)); }
void TCLeftWidget::callCSS() { tcPostEvent(this, new TCPageEvent(TCPage::Css)); }
void TCLeftWidget::callHTML() { tcPostEvent(this, new TCPageEvent(TCPage::Html)); }
void TCLeftWidget::callPHP() { tcPostEvent(this, new TCPageEvent(TCPage::Php)); }
void TCLeftWidget::callRun() { tcPostEvent(this, new TCCompileEvent(TCCompileState::Start)); }

bool TCLeftWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == TCPageEvent::EventType) {
        const unsigned int page = static_cast<TCPageEvent *>(event)->page();
        const QList<TCLeftButton *> buttons = languageButtons();
        for (TCLeftButton *button : buttons)
            button->setObjectName(QString());
        m_run->setEnabled(true);
        if (page == TCPage::Home)
            m_run->setEnabled(false);
        else if (TCPage::exists(page))
            buttons.at(int(page) - 1)->setObjectName(QStringLiteral("active"));
    }
    return QWidget::eventFilter(watched, event);
}

void TCLeftWidget::paintEvent(QPaintEvent *)
{
    tcPaintStyled(this);
}
