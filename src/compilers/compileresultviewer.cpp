/*
 * A modal window that shows one run's result as tabs of successful, failed and pending files, with
 * a summary label and an "Add to Queue" button whose menu offers to queue files again. showResult
 * builds the viewer on the stack, fills it through setCompileResult, runs it with exec and returns
 * the stored choice. setCompileResult resets the choice to OpenDestination, adds one tab for each
 * category that has files, and shows only the menu entries that match what is left undone. It then
 * sizes the window to the widest tool message. Picking a menu entry stores its Choice and closes
 * the window, while Close leaves OpenDestination in place.
 */
#include "compilers/compileresultviewer.h"
#include "app/tclineframe.h"
#include "files/tcfiletree.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

CompileResultViewer::CompileResultViewer(QWidget *parent)
    : TCDialog(parent, Qt::Window | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Compile Result"));
    setMinimumSize(700, 450);
    resize(700, 450);
    setModal(true);

    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(15);
    m_tabs = new QTabWidget;
    // Stretch factor 1 gives the tabs all spare height, so the summary and buttons keep their
    // natural size.
    m_layout->addWidget(m_tabs, 1);
    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stays hidden until fitContent finds files to summarise.
    m_summary->hide();
    m_layout->addWidget(m_summary);
    m_layout->addWidget(TCLineFrame::horizontalLine(QFrame::Sunken));
    m_buttons = new QHBoxLayout;
    m_buttons->setAlignment(Qt::AlignRight);
    m_buttons->setSpacing(7);
    m_queue = new QPushButton(tr("Add to Queue"));
    m_close = new QPushButton(tr("Close"));
    for (QPushButton *button : {m_queue, m_close}) {
        button->setCursor(Qt::PointingHandCursor);
        m_buttons->addWidget(button);
    }
    m_layout->addLayout(m_buttons);

    m_menu = new QMenu(this);
    m_queue->setMenu(m_menu);
    // The order is load-bearing: updateQueueMenu reaches these actions by index 0, 1 and 2, so
    // reordering the list changes which entry hides in which case.
    const QVector<QPair<Choice, QString>> entries{{QueuePending, tr("Add Pending Files to Queue")},
                                                  {QueueFailed, tr("Add Failed Files to Queue")},
                                                  {QueuePendingAndFailed, tr("Add Pending and Failed Files to Queue")}};
    for (const auto &entry : entries) {
        QAction *action = m_menu->addAction(entry.second);
        action->setProperty("button", int(entry.first));
        // The choice is captured by value, so each action reports its own entry rather than the
        // loop's last one.
        connect(action, &QAction::triggered, this, [this, choice = entry.first] { queueSelectedHandler(choice); });
        m_actions.append(action);
    }
    // Closing this way keeps the m_choice that setCompileResult set.
    connect(m_close, &QPushButton::clicked, this, &CompileResultViewer::close);
}

int CompileResultViewer::showResult(QWidget *parent, const CompileResult &result, bool queueOffered)
{
    CompileResultViewer viewer(parent);
    viewer.setCompileResult(result);
    // A hidden button keeps its menu, but the user cannot open it, so the only outcome is
    // OpenDestination.
    viewer.m_queue->setVisible(queueOffered);
    // exec blocks until the window closes, and the choice must be read before the stack viewer is
    // destroyed on return.
    viewer.exec();
    return viewer.choice();
}

void CompileResultViewer::setCompileResult(const CompileResult &result)
{
    m_result = result;
    // Reset here so that a viewer given a second result does not report a pick made for the first.
    m_choice = OpenDestination;
    updateCompileResult();
    updateQueueMenu();
    // Runs last because it measures the tab pages that updateCompileResult created.
    fitContent();
}

void CompileResultViewer::fitContent()
{
    // With no files the summary stays hidden and the window keeps its 700×450 size.
    if (m_result.allFiles().isEmpty())
        return;
    m_summary->setText(m_result.summary());
    m_summary->show();
    int widest = 0;
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (auto *page = qobject_cast<CompileResultWidget *>(m_tabs->widget(i)))
            widest = qMax(widest, page->tree()->width() + page->widestLogLine());
    }
    // Wide enough for the longest tool message where the screen allows; never below the minimum.
    const QRect screenArea = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // The width is bounded between the minimum and 90% of the screen. For example, with widest 900
    // on a 1920-pixel screen, qBound(700, 1000, 1728) gives 1000, and widest 1700 gives 1728. qMax
    // keeps the upper bound at or above the minimum on small screens, as qBound needs.
    const int width = qBound(minimumWidth(), widest + 100, qMax(minimumWidth(), screenArea.width() * 9 / 10));
    const int height = qBound(minimumHeight(), sizeHint().height(), qMax(minimumHeight(), screenArea.height() * 8 / 10));
    resize(width, height);
}

void CompileResultViewer::addTab(const QStringList &files, CompileResultWidget::Category category)
{
    // A category with no files gets no tab, so a run without failures shows no Failed tab.
    if (files.isEmpty())
        return;
    // The title reads like "Failed (3)". Each page gets the whole result and filters it by
    // category itself.
    m_tabs->addTab(new CompileResultWidget(m_result, category),
                   QStringLiteral("%1 (%2)").arg(CompileResultWidget::categoryTitle(category),
                                                 QString::number(files.size())));
}

void CompileResultViewer::addSuccessful() { addTab(m_result.successful(), CompileResultWidget::Successful); }
void CompileResultViewer::addFailed() { addTab(m_result.failed(), CompileResultWidget::Failed); }
void CompileResultViewer::addPending() { addTab(m_result.pending(), CompileResultWidget::Pending); }

void CompileResultViewer::updateCompileResult()
{
    if (m_result.allFiles().isEmpty())
        return;
    // Together with the checks in addTab, this fixes the tab order: Successful, then Failed, then
    // Pending.
    addSuccessful();
    addFailed();
    addPending();
}

void CompileResultViewer::updateQueueMenu()
{
    const int pending = m_result.pending().size();
    const int failed = m_result.failed().size();
    // With nothing to queue, the button is only disabled and the menu entries keep their
    // visibility.
    if (pending == 0 && failed == 0) {
        m_queue->setEnabled(false);
        return;
    }
    // With 2 pending files and no failed ones, only the first entry shows, and the combined entry
    // appears only when both counts are above zero.
    m_actions.at(0)->setVisible(pending > 0);
    m_actions.at(1)->setVisible(failed > 0);
    m_actions.at(2)->setVisible(pending > 0 && failed > 0);
}

void CompileResultViewer::queueSelectedHandler(Choice choice)
{
    // Stored before closing so that showResult reads it once exec returns.
    m_choice = choice;
    close();
}
