#include "widgets/tccompiler.h"
#include "app/tcconstants.h"
#include "app/tcevents.h"
#include "app/tclineframe.h"
#include "widgets/components/tcupdater.h"
#include "widgets/tcabout.h"
#include "widgets/tchelpdialog.h"
#include "widgets/tcleftwidget.h"
#include "widgets/tcmenubar.h"
#include "widgets/tcprojectcontroller.h"
#include "widgets/tcrightwidget.h"
#include "widgets/tcsharedialog.h"
#include "widgets/tctoolbar.h"
#include "widgets/tcwatchcontroller.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace {
// Shows a single-instance window: brings a visible one to the front, rebuilds a closed one.
template <typename Dialog>
void showSingle(Dialog *&dialog, QWidget *owner, bool restoreMinimized)
{
    if (dialog && dialog->isVisible()) {
        if (restoreMinimized && dialog->isMinimized())
            dialog->showNormal();
        dialog->activateWindow();
        return;
    }
    delete dialog;
    dialog = new Dialog(owner);
    dialog->show();
}
}

TCCompiler::TCCompiler(QWidget *parent) : TCMainWindow(parent)
{
    setWindowTitle(QCoreApplication::applicationName());
    setContentsMargins(0, 0, 0, 0);
    setMinimumSize(850, 550);
    tcSubscribe(this);

    m_menuBar = new TCMenuBar;
    setMenuBar(m_menuBar);

    QFile style(QStringLiteral(":/css/style"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));

    m_central = new QWidget;
    m_central->setContentsMargins(0, 0, 0, 0);
    m_layout = new QHBoxLayout(m_central);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_left = new TCLeftWidget(this);
    m_right = new TCRightWidget(this);
    m_layout->addWidget(m_left);
    m_layout->addWidget(TCLineFrame::verticalLine(QFrame::Plain));
    m_layout->addWidget(m_right);
    setCentralWidget(m_central);
    m_projects = new TCProjectController(this, m_menuBar->recentMenu());
    m_watch = new TCWatchController(this);
    m_right->setProjectPathSource([this] { return m_projects->hasProject() ? m_projects->path() : QString(); });
    connect(m_projects, &TCProjectController::projectChanged, this, [this](bool replaced) {
        if (replaced)
            m_watch->stop();
        updateProjectActions();
    });
    connect(m_watch, &TCWatchController::watchingChanged, this, &TCCompiler::updateProjectActions);
    updateProjectActions();
}

void TCCompiler::updateProjectActions()
{
    // Records are kept by the project's path: an unsaved project has none yet.
    const bool open = m_projects->hasProject() && !m_projects->path().isEmpty();
    const bool watching = m_watch->isWatching();
    m_menuBar->setProjectState(open, watching);
    m_right->toolBar()->setProjectState(open, watching);
    m_left->setWatching(watching);
    m_right->setWatching(watching);
}

void TCCompiler::closeEvent(QCloseEvent *event)
{
    // A project with unsaved changes asks first; without a project nothing is kept, as ever.
    if (!m_projects->confirmDiscard()) {
        event->ignore();
        return;
    }
    m_watch->stop();
    TCMainWindow::closeEvent(event);
}

bool TCCompiler::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == TCAppEvent::EventType) {
        switch (static_cast<TCAppEvent *>(event)->action()) {
        case TCAction::Close: close(); break;
        case TCAction::CheckForUpdate: QTimer::singleShot(10, this, &TCCompiler::checkForUpdate); break;
        case TCAction::About: aboutUs(); break;
        case TCAction::Help: toolBarHelp(); break;
        case TCAction::Contact: toolBarContact(); break;
        case TCAction::Share: toolBarShare(); break;
        default: break;
        }
    }
    return TCMainWindow::eventFilter(watched, event);
}

void TCCompiler::showEvent(QShowEvent *event)
{
    TCMainWindow::showEvent(event);
    // Restoring the minimized window shows it again; only the first show starts
    // the user off on the JavaScript page, with the manual unless the user said not to.
    if (m_shown)
        return;
    m_shown = true;
    tcPostEvent(this, new TCPageEvent(TCPage::Javascript));
    if (!TCHelpDialog::showAtStart())
        return;
    toolBarHelp();
    // The window manager maps the maximized main window after this; bring the
    // manual back in front once it has. Centred on the screen's free area: this
    // window may not be maximized yet, and centring on its smaller frame put the
    // manual's title bar above the top of the screen.
    QTimer::singleShot(0, m_help, [this, help = QPointer<TCHelpDialog>(m_help)] {
        if (help) {
            const QRect area = screen()->availableGeometry();
            QRect frame(QPoint(), help->frameGeometry().size());
            frame.moveCenter(area.center());
            // Never above or left of the free area, where the title bar is out of reach.
            help->move(qMax(frame.left(), area.left()), qMax(frame.top(), area.top()));
            help->raise();
            help->activateWindow();
        }
    });
}

void TCCompiler::mClose()
{
    close();
}

void TCCompiler::toolBarHelp()
{
    showSingle(m_help, this, true);
}

void TCCompiler::toolBarContact()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(TCSite::Contact)));
}

void TCCompiler::toolBarShare()
{
    showSingle(m_share, this, false);
}

void TCCompiler::checkForUpdate()
{
    TCUpdater::runCheck(this);
}

void TCCompiler::aboutUs()
{
    showSingle(m_about, this, false);
}
