#include "widgets/tctoolbar.h"
#include "app/tcevents.h"
#include "widgets/tctoolbutton.h"
#include "widgets/tcwidget.h"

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
    addSeparator();
    m_spacer = new TCWidget(this);
    m_spacer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    addWidget(m_spacer);
    addSeparator();
    m_help = addButton(QStringLiteral(":/images/help"), tr("Help"), &TCToolBar::__toolBarHelp);
    m_share = addButton(QStringLiteral(":/images/share"), tr("Share"), &TCToolBar::__toolBarShare);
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
    return {m_file, m_folder, m_run, m_help, m_share};
}

bool TCToolBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == TCPageEvent::EventType) {
        const unsigned int page = static_cast<TCPageEvent *>(event)->page();
        if (TCPage::exists(page)) {
            for (TCToolButton *button : {m_file, m_folder, m_run})
                button->setEnabled(page != TCPage::Home);
        }
    }
    return QToolBar::eventFilter(watched, event);
}

void TCToolBar::__toolBarFile() { tcPostEvent(this, new TCAppEvent(TCAction::OpenFiles)); }
void TCToolBar::__toolBarFolder() { tcPostEvent(this, new TCAppEvent(TCAction::OpenFolder)); }
void TCToolBar::__toolBarRun() { tcPostEvent(this, new TCCompileEvent(TCCompileState::Start)); }
void TCToolBar::__toolBarHelp() { tcPostEvent(this, new TCAppEvent(TCAction::Help)); }
void TCToolBar::__toolBarShare() { tcPostEvent(this, new TCAppEvent(TCAction::Share)); }
