/*
 * Declares the application's menu bar, which holds three top-level menus and a submenu for recent
 * projects, with one action pointer and one private slot for each entry. addEntry takes a menu, a
 * label, a shortcut string and a pointer to one of the no-argument slots below, and returns an
 * action. The File menu and the recent submenu are handed out so that other code can add to them
 * or fill them. setProjectState is how the window's project state reaches the entries.
 */
#pragma once
#include <QMenuBar>

class QAction;
class QMenu;

class TCMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit TCMenuBar(QWidget *parent = nullptr);

    QMenu *fileMenu() const { return m_fileMenu; }
    // Filled by whoever keeps the list of recent projects, each time it opens.
    QMenu *recentMenu() const { return m_recentMenu; }
    // "Run Changed" and "Watch Project" need a saved project; Run and Run Changed wait
    // while the project is watched.
    void setProjectState(bool open, bool watching);

private slots:
    void _mOpenFiles();
    void _mOpenFolder();
    void _mNewProject();
    void _mOpenProject();
    void _mSaveProject();
    void _mSaveProjectAs();
    void _mAddSiteFolder();
    void _mHome();
    void _mClose();
    void _mJavascript();
    void _mCSS();
    void _mHTML();
    void _mPHP();
    void _mRun();
    void _mRunChanged();
    void _mBuildSite();
    // This is the only slot that takes the toggled state, so it cannot be passed to addEntry,
    // whose slot parameter has no arguments.
    void _mWatchProject(bool on);
    void _mHelp();
    void _mAbout();
    void _mCheckForUpdates();
    void _mContact();

private:
    // The member-pointer type admits only no-argument slots of this class.
    QAction *addEntry(QMenu *menu, const QString &text, const QString &shortcut,
                      void (TCMenuBar::*slot)());

    // Every pointer starts null.
    QMenu *m_fileMenu = nullptr;
    QMenu *m_compileMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_openFiles = nullptr;
    QAction *m_openFolder = nullptr;
    QAction *m_newProject = nullptr;
    QAction *m_openProject = nullptr;
    // A menu, not an action, kept among the File entries.
    QMenu *m_recentMenu = nullptr;
    QAction *m_saveProject = nullptr;
    QAction *m_saveProjectAs = nullptr;
    QAction *m_addSiteFolder = nullptr;
    QAction *m_home = nullptr;
    QAction *m_close = nullptr;
    QAction *m_javascript = nullptr;
    QAction *m_css = nullptr;
    QAction *m_html = nullptr;
    QAction *m_php = nullptr;
    QAction *m_run = nullptr;
    QAction *m_runChanged = nullptr;
    QAction *m_buildSite = nullptr;
    QAction *m_watchProject = nullptr;
    QAction *m_help = nullptr;
    QAction *m_about = nullptr;
    QAction *m_checkForUpdates = nullptr;
    QAction *m_contact = nullptr;
};
