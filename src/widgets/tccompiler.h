/*
 * Declares the main window. Its accessors expose the child widgets, the two controllers and the
 * three single-instance dialogs. Its slots serve menu and tool-bar requests, and its event filter
 * turns posted application events into those slot calls.
 */
#pragma once
#include "widgets/tcmainwindow.h"

#include <QPointer>

class QHBoxLayout;
class TCAbout;
class TCHelpDialog;
class TCLeftWidget;
class TCMenuBar;
class TCProjectController;
class TCRightWidget;
class TCShareDialog;
class TCWatchController;

// The main window: menu bar, language bar and workspace, and the owner of the
// help, share and about windows.
class TCCompiler : public TCMainWindow {
    Q_OBJECT
public:
    explicit TCCompiler(QWidget *parent = nullptr);

    TCHelpDialog *helpDialog() const { return m_help; }
    TCShareDialog *shareDialog() const { return m_share; }
    TCAbout *aboutDialog() const { return m_about; }
    TCLeftWidget *leftWidget() const { return m_left; }
    TCRightWidget *rightWidget() const { return m_right; }
    TCMenuBar *menuBarWidget() const { return m_menuBar; }
    TCProjectController *projects() const { return m_projects; }
    TCWatchController *watch() const { return m_watch; }

public slots:
    void mClose();
    void toolBarHelp();
    void toolBarContact();
    void toolBarShare();
    void checkForUpdate();
    void aboutUs();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void updateProjectActions();

    // Each of these stays null until its window is first requested. A closed window is deleted and
    // rebuilt on the next request rather than shown again.
    TCHelpDialog *m_help = nullptr;
    TCShareDialog *m_share = nullptr;
    TCAbout *m_about = nullptr;
    TCMenuBar *m_menuBar = nullptr;
    QWidget *m_central = nullptr;
    QHBoxLayout *m_layout = nullptr;
    TCLeftWidget *m_left = nullptr;
    TCRightWidget *m_right = nullptr;
    TCProjectController *m_projects = nullptr;
    TCWatchController *m_watch = nullptr;
    // Set on the first show. Later shows, such as restoring from minimized, then do not repost the
    // start page or reopen the manual.
    bool m_shown = false;
};
