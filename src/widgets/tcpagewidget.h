#pragma once
#include <QStackedWidget>
#include <QStringList>

class TCHomePage;
class TCJSPage;
class TCCSSPage;
class TCHTMLPage;
class TCPHPPage;

// The option pages, one per page number; answers for the current page.
class TCPageWidget : public QStackedWidget {
    Q_OBJECT
public:
    explicit TCPageWidget(QWidget *parent = nullptr);

    void setPage(int page);
    int currentPage() const { return m_page; }

    QString outputPath() const;
    int compilerId() const;
    QStringList arguments() const;

    TCJSPage *jsPage() const { return m_js; }
    TCCSSPage *cssPage() const { return m_css; }
    TCHTMLPage *htmlPage() const { return m_html; }
    TCPHPPage *phpPage() const { return m_php; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_page = 0;
    TCHomePage *m_home = nullptr;
    TCJSPage *m_js = nullptr;
    TCCSSPage *m_css = nullptr;
    TCHTMLPage *m_html = nullptr;
    TCPHPPage *m_php = nullptr;
};
