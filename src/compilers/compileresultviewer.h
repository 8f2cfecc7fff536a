#pragma once
#include "compilers/compileresult.h"
#include "files/tcfileindex.h"
#include "files/tcfileset.h"
#include "widgets/tcdialog.h"
#include "widgets/tcwidget.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTreeWidgetItem;
class QVBoxLayout;
class TCFileTree;

// One outcome of a run: the source tree limited to that outcome's files, and
// what the tool printed for the selected file.
class CompileResultWidget : public TCWidget {
    Q_OBJECT
public:
    CompileResultWidget(const CompileResult &result, int category, QWidget *parent = nullptr);
    TCFileTree *tree() const { return m_tree; }
    QLabel *caption() const { return m_caption; }
    // Under the caption: the selected successful file's sizes and where its output went.
    QLabel *details() const { return m_details; }
    QTextEdit *text() const { return m_text; }
    // The width of the widest line of tool output this page may show.
    int widestLogLine() const;

private slots:
    void __itemExpandedHandler(QTreeWidgetItem *item);
    void __itemChangedHandler(QTreeWidgetItem *current, QTreeWidgetItem *previous);

private:
    void applyCategory();
    void expandToFiles(QTreeWidgetItem *item);
    void showSizes(QTreeWidgetItem *folder);
    void fitTree();

    CompileResult m_result;
    TCFileSet m_fileSet;
    TCFileIndex m_index;
    int m_category = 0;
    QHBoxLayout *m_layout = nullptr;
    TCFileTree *m_tree = nullptr;
    TCWidget *m_pane = nullptr;
    QLabel *m_caption = nullptr;
    QLabel *m_details = nullptr;
    QTextEdit *m_text = nullptr;
};

// Shows a run's result and returns what the user wants queued again.
class CompileResultViewer : public TCDialog {
    Q_OBJECT
public:
    enum Choice { QueuePending = 1, QueueFailed = 2, QueuePendingAndFailed = 3, OpenDestination = 4 };

    explicit CompileResultViewer(QWidget *parent = nullptr);
    static int showResult(QWidget *parent, const CompileResult &result);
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
    void queueSelectedHandler();

private:
    void addTab(const QStringList &files, int category, const QString &title);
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
