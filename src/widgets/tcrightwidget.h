#pragma once
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;
class QTreeWidgetItem;
class TCFileInfo;
class TCLogWidget;
class TCPageWidget;
class TCToolBar;
class TCTreeGroup;
class TCTreeSection;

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

public slots:
    void setCurrentDirectory(const QString &folder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void __treeItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void __startCompilation();

private:
    void chooseFiles();
    void chooseFolder();
    void pageChanged(unsigned int page);

    QString m_startMessage;
    // From a run request until its run and results viewer are over.
    bool m_compiling = false;
    QHBoxLayout *m_rootLayout = nullptr;
    TCTreeGroup *m_group = nullptr;
    QList<TCTreeSection *> m_sections;
    QVBoxLayout *m_column = nullptr;
    TCToolBar *m_toolBar = nullptr;
    QHBoxLayout *m_pageRow = nullptr;
    TCPageWidget *m_pages = nullptr;
    TCFileInfo *m_fileInfo = nullptr;
    TCLogWidget *m_log = nullptr;
};
