/*
 * A stack of option pages in which a page's index is its page number: the home page is first, then
 * four language pages. Each getter asks the current page's language page and falls back to an
 * empty or zero value when the current number has none, as for the home page. Page changes arrive
 * as TCPageEvent through the event filter that tcSubscribe installs.
 */
#include "widgets/tcpagewidget.h"
#include "app/tcevents.h"
#include "app/tclanguage.h"
#include "pages/tccsspage.h"
#include "pages/tchomepage.h"
#include "pages/tchtmlpage.h"
#include "pages/tcjspage.h"
#include "pages/tcphppage.h"

TCPageWidget::TCPageWidget(QWidget *parent) : QStackedWidget(parent)
{
    tcSubscribe(this);
    // In page order: the index of each page is its number.
    addWidget(new TCHomePage);
    addWidget(new TCJSPage);
    addWidget(new TCCSSPage);
    addWidget(new TCHTMLPage);
    addWidget(new TCPHPPage);
    setPage(TCPage::Home);
}

void TCPageWidget::setPage(int page)
{
    // The number is kept even when no page has it. The stack then goes on showing the earlier
    // page, while the getters, finding no page, answer empty.
    m_page = page;
    if (page >= 0 && TCPage::exists(unsigned(page)))
        setCurrentIndex(page);
}

TCLanguagePage *TCPageWidget::languagePage(int page) const
{
    // Null when the index has no widget or its widget is not a language page.
    return qobject_cast<TCLanguagePage *>(widget(page));
}

QString TCPageWidget::outputPath() const
{
    const TCLanguagePage *page = languagePage(m_page);
    return page ? page->outputPath() : QString();
}

int TCPageWidget::compilerId() const
{
    // The home page runs nothing: 0, as in a file set no page has set.
    const TCLanguagePage *page = languagePage(m_page);
    return page ? page->compilerId() : 0;
}

QStringList TCPageWidget::arguments() const
{
    const TCLanguagePage *page = languagePage(m_page);
    return page ? page->arguments() : QStringList();
}

QString TCPageWidget::refusal() const
{
    const TCLanguagePage *page = languagePage(m_page);
    return page ? page->refusal() : QString();
}

bool TCPageWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == TCPageEvent::EventType)
        setPage(int(static_cast<TCPageEvent *>(event)->page()));
    // The event is passed on, not consumed.
    return QStackedWidget::eventFilter(watched, event);
}

TCRunRequest TCPageWidget::runRequest(const TCFileSet &files) const
{
    TCRunRequest request;
    // No language for the page, as on the home page, leaves the request's language at its default.
    const TCLanguage *language = TCLanguage::forPage(unsigned(m_page));
    if (language)
        request.language = language->id;
    request.tool = TCLanguage::toolOf(files.mode());
    request.files = files.files();
    request.root = files.root();
    request.destination = files.destination();
    const TCLanguagePage *page = languagePage(m_page);
    // The page adds its part after the file set's fields are in place.
    if (page)
        page->describeRun(request);
    return request;
}
