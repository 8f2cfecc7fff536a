#pragma once
#include "app/tcdialog.h"
#include "compilers/compileresultwidget.h"
#include "core/compileresult.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

// Shows a run's result and returns what the user wants queued again.
class CompileResultViewer : public TCDialog {
    Q_OBJECT
public:
    enum Choice { QueuePending = 1, QueueFailed = 2, QueuePendingAndFailed = 3, OpenDestination = 4 };

    explicit CompileResultViewer(QWidget *parent = nullptr);
    // Without queueOffered the result is only shown: where nothing takes a queue (a watch's
    // failure), "Add to Queue" would do nothing.
    static int showResult(QWidget *parent, const CompileResult &result, bool queueOffered = true);
    void setCompileResult(const CompileResult &result);
    int choice() const { return m_choice; }
    QTabWidget *tabs() const { return m_tabs; }
    QLabel *summary() const { return m_summary; }
    QPushButton *queueButton() const { return m_queue; }
    QList<QAction *> queueActions() const { return m_actions; }

private slots:
    void addSuccessful();
    void addFailed();
    void addPending();
    void updateCompileResult();
    void updateQueueMenu();

private:
    void queueSelectedHandler(Choice choice);
    void addTab(const QStringList &files, CompileResultWidget::Category category);
    void fitContent();

    CompileResult m_result;
    int m_choice = 0;
    QVBoxLayout *m_layout = nullptr;
    QTabWidget *m_tabs = nullptr;
    QLabel *m_summary = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_queue = nullptr;
    QMenu *m_menu = nullptr;
    QList<QAction *> m_actions;
};
