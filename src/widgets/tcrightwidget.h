#pragma once
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;
class QTreeWidgetItem;
class TCFileInfo;
class TCLogWidget;
class TCPageWidget;
class TCToolBar;
class TCTreeGroup;
class TCTreeSection;
class TCWatchStatus;

// The workspace right of the language bar: the sections, the tool bar, the
// option pages with the file panel, and the activity log. Compiles start here.
class TCRightWidget : public QWidget {
    Q_OBJECT
public:
    explicit TCRightWidget(QWidget *parent = nullptr);

    TCToolBar *toolBar() const { return m_toolBar; }
    TCPageWidget *pageWidget() const { return m_pages; }
    TCTreeGroup *treeGroup() const { return m_group; }
    TCTreeSection *currentSection() const;
    // The section of a language, in the order of TCLanguage::all().
    TCTreeSection *section(int index) const { return m_sections.value(index); }
    TCFileInfo *fileInfo() const { return m_fileInfo; }
    TCLogWidget *logWidget() const { return m_log; }
    // The status of the last compile while a project is watched, under the pages.
    TCWatchStatus *watchStatus() const { return m_watchStatus; }
    // What the activity log's line about a section's missing files says when clicked.
    static QString missingKey(int section);
    // The open project's path, empty without a saved project: its runs keep up-to-date records.
    void setProjectPathSource(std::function<QString()> source) { m_projectPath = std::move(source); }
    // While a project is watched the watch compiles: no run starts from here.
    void setWatching(bool watching) { m_watching = watching; }

public slots:
    void setCurrentDirectory(const QString &folder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void __treeItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void __startCompilation();
    void __startChangedCompilation();

private:
    void chooseFiles();
    void chooseFolder();
    void pageChanged(unsigned int page);
    void requestCompilation(bool changedOnly, const QString &message);
    void compile(bool changedOnly);

    QString m_startMessage;
    // From a run request until its run and results viewer are over.
    bool m_compiling = false;
    bool m_watching = false;
    std::function<QString()> m_projectPath;
    QHBoxLayout *m_rootLayout = nullptr;
    TCTreeGroup *m_group = nullptr;
    QList<TCTreeSection *> m_sections;
    QVBoxLayout *m_column = nullptr;
    TCToolBar *m_toolBar = nullptr;
    QHBoxLayout *m_pageRow = nullptr;
    TCPageWidget *m_pages = nullptr;
    TCFileInfo *m_fileInfo = nullptr;
    TCLogWidget *m_log = nullptr;
    TCWatchStatus *m_watchStatus = nullptr;
};
