#pragma once
#include "app/tcwidget.h"
#include "core/compileresult.h"
#include "core/tcfileset.h"
#include "files/tcfileindex.h"

class QHBoxLayout;
class QLabel;
class QTextEdit;
class QTreeWidgetItem;
class TCFileTree;

// One outcome of a run: the source tree limited to that outcome's files, and
// what the tool printed for the selected file.
class CompileResultWidget : public TCWidget {
    Q_OBJECT
public:
    // Which of the run's files a page shows.
    enum Category { AllEntries = 0, Successful = 1, Failed = 2, Pending = 3 };
    // The tree's columns where compiled files are shown.
    enum Column { NameColumn = 0, SourceColumn = 1, OutputColumn = 2, SavingColumn = 3, ColumnCount = 4 };

    CompileResultWidget(const CompileResult &result, Category category, QWidget *parent = nullptr);
    // The page's caption, which titles its tab as well.
    static QString categoryTitle(Category category);
    TCFileTree *tree() const { return m_tree; }
    QLabel *caption() const { return m_caption; }
    // Under the caption: the selected successful file's sizes and where its output went.
    QLabel *details() const { return m_details; }
    QTextEdit *text() const { return m_text; }
    // The width of the widest line of tool output this page may show.
    int widestLogLine() const;
    // A size as the tree shows it: bytes below one kilobyte, else KB or MB with one decimal.
    static QString sizeText(qint64 bytes);

private slots:
    void __itemExpandedHandler(QTreeWidgetItem *item);
    void __itemChangedHandler(QTreeWidgetItem *current, QTreeWidgetItem *previous);

private:
    void applyCategory();
    QStringList categoryFiles() const;
    void expandToFiles(QTreeWidgetItem *item);
    void showSizes(QTreeWidgetItem *folder);
    static void setSizes(QTreeWidgetItem *item, qint64 source, qint64 output, const QString &toolTip);
    void addMergedFile();
    QString mergedReport() const;
    void fitTree();

    CompileResult m_result;
    TCFileSet m_fileSet;
    TCFileIndex m_index;
    Category m_category = AllEntries;
    bool m_showsSizes = false;
    qint64 m_mergedSource = -1;
    qint64 m_mergedOutput = -1;
    QHBoxLayout *m_layout = nullptr;
    TCFileTree *m_tree = nullptr;
    TCWidget *m_pane = nullptr;
    QLabel *m_caption = nullptr;
    QLabel *m_details = nullptr;
    QTextEdit *m_text = nullptr;
};
