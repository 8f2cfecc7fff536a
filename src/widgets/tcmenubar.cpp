/*
 * Builds the File, Compile and Help menus. Each entry posts an application event instead of
 * calling anything directly, so any subscriber can act on it. addEntry creates an action, gives it
 * an optional shortcut and connects it to its slot. setProjectState runs at construction and again
 * whenever the main window updates project actions. It enables the project entries from two facts:
 * whether a saved project is open and whether it is being watched. It also keeps the Watch Project
 * check mark in step with the real watch state.
 */
#include "widgets/tcmenubar.h"
#include "app/tcevents.h"
#include "app/tcprojectactions.h"

#include <QAction>
#include <QMenu>

TCMenuBar::TCMenuBar(QWidget *parent) : QMenuBar(parent)
{
    m_fileMenu = addMenu(tr("&File"));
    m_openFiles = addEntry(m_fileMenu, tr("Open Files"), QStringLiteral("Ctrl+O"), &TCMenuBar::_mOpenFiles);
    m_openFolder = addEntry(m_fileMenu, tr("Open Folder"), QStringLiteral("Ctrl+Shift+O"), &TCMenuBar::_mOpenFolder);
    m_fileMenu->addSeparator();
    m_newProject = addEntry(m_fileMenu, tr("New Project"), QString(), &TCMenuBar::_mNewProject);
    m_openProject = addEntry(m_fileMenu, tr("Open Project..."), QString(), &TCMenuBar::_mOpenProject);
    m_recentMenu = m_fileMenu->addMenu(tr("Open Recent"));
    m_saveProject = addEntry(m_fileMenu, tr("Save Project"), QStringLiteral("Ctrl+S"), &TCMenuBar::_mSaveProject);
    m_saveProjectAs =
        addEntry(m_fileMenu, tr("Save Project As..."), QStringLiteral("Ctrl+Shift+S"), &TCMenuBar::_mSaveProjectAs);
    m_addSiteFolder = addEntry(m_fileMenu, tr("Add Site Folder..."), QString(), &TCMenuBar::_mAddSiteFolder);
    m_home = addEntry(m_fileMenu, tr("&Home"), QStringLiteral("Alt+Home"), &TCMenuBar::_mHome);
    // Home stays hidden and disabled, so neither the menu nor its Alt+Home shortcut can post the
    // home page event.
    m_home->setVisible(false);
    m_home->setEnabled(false);
    m_fileMenu->addSeparator();
    m_close = addEntry(m_fileMenu, tr("Close"), QStringLiteral("Alt+F4"), &TCMenuBar::_mClose);

    m_compileMenu = addMenu(tr("&Compile"));
    // A greyed-out entry's tool tip says why.
    m_compileMenu->setToolTipsVisible(true);
    m_javascript = addEntry(m_compileMenu, tr("&Javascript"), QString(), &TCMenuBar::_mJavascript);
    m_css = addEntry(m_compileMenu, tr("&CSS"), QString(), &TCMenuBar::_mCSS);
    m_html = addEntry(m_compileMenu, tr("&HTML/XML"), QString(), &TCMenuBar::_mHTML);
    m_php = addEntry(m_compileMenu, tr("&PHP"), QString(), &TCMenuBar::_mPHP);
    m_php->setVisible(false);
    m_compileMenu->addSeparator();
    m_run = addEntry(m_compileMenu, tr("&Run"), QStringLiteral("Ctrl+R"), &TCMenuBar::_mRun);
    m_runChanged = addEntry(m_compileMenu, tr("Run Changed"), QStringLiteral("Ctrl+Shift+R"), &TCMenuBar::_mRunChanged);
    m_buildSite = addEntry(m_compileMenu, tr("Build Site"), QString(), &TCMenuBar::_mBuildSite);
    // This entry is built by hand instead of with addEntry, because it must be checkable and its
    // slot takes the checked state.
    m_watchProject = new QAction(tr("Watch Project"), this);
    m_watchProject->setCheckable(true);
    m_compileMenu->addAction(m_watchProject);
    connect(m_watchProject, &QAction::triggered, this, &TCMenuBar::_mWatchProject);
    // The bar starts as if no project is open and nothing is watched: Run is enabled and the
    // project entries are greyed out.
    setProjectState(false, false);

    m_helpMenu = addMenu(tr("&Help"));
    m_help = addEntry(m_helpMenu, tr("TC Compiler Help"), QStringLiteral("F1"), &TCMenuBar::_mHelp);
    m_about = addEntry(m_helpMenu, tr("About TC Compiler"), QString(), &TCMenuBar::_mAbout);
    m_checkForUpdates = addEntry(m_helpMenu, tr("Check for Updates..."), QString(), &TCMenuBar::_mCheckForUpdates);
    m_contact = addEntry(m_helpMenu, tr("Contact"), QString(), &TCMenuBar::_mContact);
}

QAction *TCMenuBar::addEntry(QMenu *menu, const QString &text, const QString &shortcut,
                             void (TCMenuBar::*slot)())
{
    auto *action = new QAction(text, this);
    // An empty string leaves the action without a shortcut. Other strings are parsed in portable
    // form, such as "Ctrl+Shift+O".
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence::fromString(shortcut, QKeySequence::PortableText));
    menu->addAction(action);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void TCMenuBar::_mOpenFiles() { tcPostEvent(this, new TCAppEvent(TCAction::OpenFiles)); }
void TCMenuBar::_mOpenFolder() { tcPostEvent(this, new TCAppEvent(TCAction::OpenFolder)); }
void TCMenuBar::_mNewProject() { tcPostEvent(this, new TCAppEvent(TCProjectAction::New)); }
void TCMenuBar::_mOpenProject() { tcPostEvent(this, new TCAppEvent(TCProjectAction::Open)); }
void TCMenuBar::_mSaveProject() { tcPostEvent(this, new TCAppEvent(TCProjectAction::Save)); }
void TCMenuBar::_mSaveProjectAs() { tcPostEvent(this, new TCAppEvent(TCProjectAction::SaveAs)); }
void TCMenuBar::_mAddSiteFolder() { tcPostEvent(this, new TCAppEvent(TCProjectAction::AddSiteFolder)); }
void TCMenuBar::_mHome() { tcPostEvent(this, new TCPageEvent(TCPage::Home)); }
// Close also goes through an event. The main window's filter turns it into close(), so the
// unsaved-changes prompt still runs.
void TCMenuBar::_mClose() { tcPostEvent(this, new TCAppEvent(TCAction::Close)); }
void TCMenuBar::_mJavascript() { tcPostEvent(this, new TCPageEvent(TCPage::Javascript)); }
void TCMenuBar::_mCSS() { tcPostEvent(this, new TCPageEvent(TCPage::Css)); }
void TCMenuBar::_mHTML() { tcPostEvent(this, new TCPageEvent(TCPage::Html)); }
void TCMenuBar::_mPHP() { tcPostEvent(this, new TCPageEvent(TCPage::Php)); }
void TCMenuBar::_mRun() { tcPostEvent(this, new TCCompileEvent(TCCompileState::Start)); }
void TCMenuBar::_mRunChanged() { tcPostEvent(this, new TCAppEvent(TCProjectAction::RunChanged)); }
void TCMenuBar::_mBuildSite() { tcPostEvent(this, new TCAppEvent(TCProjectAction::BuildSite)); }
// The argument is the state Qt has already toggled the entry to, and the next line flips it
// straight back. For example, clicking an unchecked entry gives on = true: the mark returns to
// unchecked, StartWatching is posted, and the mark turns on only when setProjectState reports the
// watch as running.
void TCMenuBar::_mWatchProject(bool on)
{
    // The watch decides whether it is on; the entry shows what it decided.
    m_watchProject->setChecked(!on);
    tcPostEvent(this, new TCAppEvent(on ? TCProjectAction::StartWatching : TCProjectAction::StopWatching));
}

void TCMenuBar::setProjectState(bool open, bool watching)
{
    // Run needs no saved project, but Run Changed and Build Site do, and all three are off while
    // watching. For example, open = true and watching = true disables all three and leaves Watch
    // Project enabled and checked.
    m_run->setEnabled(!watching);
    m_runChanged->setEnabled(open && !watching);
    m_buildSite->setEnabled(open && !watching);
    m_watchProject->setEnabled(open);
    const QString unsaved = tr("Save the project first");
    // While no saved project is open, Run Changed and Watch Project carry the reason as a tool
    // tip. An empty string removes it once a project is open.
    m_runChanged->setToolTip(open ? QString() : unsaved);
    m_watchProject->setToolTip(open ? QString() : unsaved);
    // Checking the action from code does not emit triggered, so this cannot post a watch event
    // back.
    m_watchProject->setChecked(watching);
}

void TCMenuBar::_mHelp() { tcPostEvent(this, new TCAppEvent(TCAction::Help)); }
void TCMenuBar::_mAbout() { tcPostEvent(this, new TCAppEvent(TCAction::About)); }
void TCMenuBar::_mCheckForUpdates() { tcPostEvent(this, new TCAppEvent(TCAction::CheckForUpdate)); }
void TCMenuBar::_mContact() { tcPostEvent(this, new TCAppEvent(TCAction::Contact)); }
