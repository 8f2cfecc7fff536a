#pragma once
#include "widgets/tcdialog.h"

#include <QUrl>

class QVBoxLayout;
class QWebView;

// Shows the user manual that ships in the application folder.
class TCHelpDialog : public TCDialog {
    Q_OBJECT
public:
    explicit TCHelpDialog(QWidget *parent = nullptr);
    static QUrl manualUrl();
    QWebView *view() const { return m_view; }

private slots:
    void linkClickedHandler(const QUrl &url);

private:
    QVBoxLayout *m_layout = nullptr;
    QWebView *m_view = nullptr;
};
