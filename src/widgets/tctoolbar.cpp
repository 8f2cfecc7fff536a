/*
 * Builds the main tool bar and turns each click into a posted application event instead of calling
 * a handler directly. Enabled states follow two inputs that updateEnabled combines: page events,
 * which tell whether a language page is shown, and setProjectState, which tells whether a project
 * is open and watched. The watch button's check is decided by whoever handles the posted watch
 * event and comes back through setProjectState.
 */
#include "widgets/tctoolbar.h"
#include "app/tcevents.h"
#include "app/tcprojectactions.h"
#include "app/tcwidget.h"
#include "widgets/tctoolbutton.h"

TCToolBar::TCToolBar(QWidget *parent) : QToolBar(parent)
{
    build();
}

TCToolBar::TCToolBar(const QString &title, QWidget *parent) : QToolBar(title, parent)
{
    build();
}

void TCToolBar::build()
{
    tcSubscribe(this);
    setIconSize(QSize(40, 40));
    setFixedHeight(80);
    m_file = addButton(QStringLiteral(":/images/open.file"), tr("Open Files"), &TCToolBar::__toolBarFile);
    m_folder = addButton(QStringLiteral(":/images/open.folder"), tr("Open Folder"), &TCToolBar::__toolBarFolder);
    addSeparator();
    m_run = addButton(QStringLiteral(":/images/run"), tr("Run"), &TCToolBar::__toolBarRun);
    m_runChanged = addButton(QStringLiteral(":/images/run.changed"), tr("Run Changed"), &TCToolBar::__toolBarRunChanged);
    m_buildSite = addButton(QStringLiteral(":/images/run"), tr("Build Site"), &TCToolBar::__toolBarBuildSite);
    m_watch = addButton(QStringLiteral(":/images/scan.folder"), tr("Watch Project"), &TCToolBar::__toolBarWatch);
    // Checkable, but its check is undone on each click and set only by setProjectState.
    m_watch->setCheckable(true);
    addSeparator();
    m_spacer = new TCWidget(this);
    m_spacer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    addWidget(m_spacer);
    addSeparator();
    m_help = addButton(QStringLiteral(":/images/help"), tr("Help"), &TCToolBar::__toolBarHelp);
    m_share = addButton(QStringLiteral(":/images/share"), tr("Share"), &TCToolBar::__toolBarShare);
    updateEnabled();
}

void TCToolBar::setProjectState(bool open, bool watching)
{
    m_projectOpen = open;
    m_watching = watching;
    m_watch->setChecked(watching);
    updateEnabled();
}

void TCToolBar::updateEnabled()
{
    // Run needs a language page; Run Changed needs a project as well; Build Site and Watch need
    // only a project; all but Watch go grey while watching.
    m_run->setEnabled(m_languagePage && !m_watching);
    m_runChanged->setEnabled(m_languagePage && m_projectOpen && !m_watching);
    m_buildSite->setEnabled(m_projectOpen && !m_watching);
    m_watch->setEnabled(m_projectOpen);
    // Both go by the project's records, kept by its path: greyed out, they say why.
    m_runChanged->setToolTip(m_projectOpen ? tr("Run Changed") : tr("Run Changed: save the project first"));
    m_watch->setToolTip(m_projectOpen ? tr("Watch Project") : tr("Watch Project: save the project first"));
}

TCToolButton *TCToolBar::addButton(const QString &icon, const QString &text, void (TCToolBar::*slot)())
{
    auto *button = new TCToolButton(QIcon(icon), text, this);
    addWidget(button);
    connect(button, &TCToolButton::clicked, this, slot);
    return button;
}

QList<TCToolButton *> TCToolBar::buttons() const
{
    // The file, run, help and share buttons; Run Changed, Build Site and Watch are not in this
    // list.
    return {m_file, m_folder, m_run, m_help, m_share};
}

bool TCToolBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == TCPageEvent::EventType) {
        const unsigned int page = static_cast<TCPageEvent *>(event)->page();
        // Pages that TCPage::exists rejects change nothing; Home greys out the file buttons and
        // the runs that need a language page.
        if (TCPage::exists(page)) {
            for (TCToolButton *button : {m_file, m_folder})
                button->setEnabled(page != TCPage::Home);
            m_languagePage = page != TCPage::Home;
            updateEnabled();
        }
    }
    return QToolBar::eventFilter(watched, event);
}

void TCToolBar::__toolBarFile() { tcPostEvent(this, new TCAppEvent(TCAction::OpenFiles)); }
void TCToolBar::__toolBarFolder() { tcPostEvent(this, new TCAppEvent(TCAction::OpenFolder)); }
void TCToolBar::__toolBarRun() { tcPostEvent(this, new TCCompileEvent(TCCompileState::Start)); }
void TCToolBar::__toolBarRunChanged() { tcPostEvent(this, new TCAppEvent(TCProjectAction::RunChanged)); }
void TCToolBar::__toolBarBuildSite() { tcPostEvent(this, new TCAppEvent(TCProjectAction::BuildSite)); }
void TCToolBar::__toolBarWatch()
{
    // The watch decides whether it is on; the button shows what it decided.
    const bool on = m_watch->isChecked();
    m_watch->setChecked(!on);
    tcPostEvent(this, new TCAppEvent(on ? TCProjectAction::StartWatching : TCProjectAction::StopWatching));
}
void TCToolBar::__toolBarHelp() { tcPostEvent(this, new TCAppEvent(TCAction::Help)); }
void TCToolBar::__toolBarShare() { tcPostEvent(this, new TCAppEvent(TCAction::Share)); }
