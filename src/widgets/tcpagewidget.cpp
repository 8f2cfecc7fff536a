#include "widgets/tcpagewidget.h"
#include "app/tcevents.h"
#include "pages/tccsspage.h"
#include "pages/tchomepage.h"
#include "pages/tchtmlpage.h"
#include "pages/tcjspage.h"
#include "pages/tcphppage.h"

TCPageWidget::TCPageWidget(QWidget *parent) : QStackedWidget(parent)
{
    tcSubscribe(this);
    m_home = new TCHomePage;
    m_js = new TCJSPage;
    m_css = new TCCSSPage;
    m_html = new TCHTMLPage;
    m_php = new TCPHPPage;
    for (QWidget *page : {static_cast<QWidget *>(m_home), static_cast<QWidget *>(m_js),
                          static_cast<QWidget *>(m_css), static_cast<QWidget *>(m_html),
                          static_cast<QWidget *>(m_php)})
        addWidget(page);
    setPage(TCPage::Home);
}

void TCPageWidget::setPage(int page)
{
    m_page = page;
    if (page >= 0 && TCPage::exists(unsigned(page)))
        setCurrentIndex(page);
}

QString TCPageWidget::outputPath() const
{
    switch (m_page) {
    case TCPage::Javascript: return m_js->outputPath();
    case TCPage::Css: return m_css->outputPath();
    case TCPage::Html: return m_html->outputPath();
    default: return QString();
    }
}

int TCPageWidget::compilerId() const
{
    switch (m_page) {
    case TCPage::Javascript: return m_js->compilerId();
    case TCPage::Css: return m_css->compilerId();
    case TCPage::Html: return m_html->compilerId();
    case TCPage::Php: return m_php->compilerId();
    default: return 0;
    }
}

QStringList TCPageWidget::arguments() const
{
    switch (m_page) {
    case TCPage::Javascript: return m_js->arguments();
    case TCPage::Css: return m_css->arguments();
    case TCPage::Html: return m_html->arguments();
    default: return QStringList();
    }
}

bool TCPageWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == TCPageEvent::EventType)
        setPage(int(static_cast<TCPageEvent *>(event)->page()));
    return QStackedWidget::eventFilter(watched, event);
}
