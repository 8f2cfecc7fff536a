#pragma once
#include "app/tcdialog.h"

#include <QUrl>

class QCheckBox;
class QVBoxLayout;
class QWebView;

// Shows the user manual that ships in the application folder.
class TCHelpDialog : public TCDialog {
    Q_OBJECT
public:
    explicit TCHelpDialog(QWidget *parent = nullptr);
    static QUrl manualUrl();
    QWebView *view() const { return m_view; }
    // Whether the manual opens over the main window at start, as the user last chose.
    static bool showAtStart();
    static void setShowAtStart(bool show);
    QCheckBox *showAtStartBox() const { return m_showAtStart; }

private slots:
    void linkClickedHandler(const QUrl &url);

private:
    QVBoxLayout *m_layout = nullptr;
    QWebView *m_view = nullptr;
    QCheckBox *m_showAtStart = nullptr;
};
