#pragma once
#include "files/tcfileindex.h"
#include "core/tcfileset.h"
#include "widgets/tcwidget.h"

#include <QString>

#include <functional>

class QHBoxLayout;
class QPushButton;
class QTreeWidgetItem;
class QVBoxLayout;
class TCFileTree;
class TCHeaderWidget;
class TCLabelElited;
class TCTreeOverlay;

// One language's chosen files: title, refresh button, lazily filled tree and file count.
class TCTreeSection : public TCWidget {
    Q_OBJECT
public:
    explicit TCTreeSection(int type, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    TCFileTree *tree() const { return m_tree; }
    TCFileSet fileSet() const { return m_fileSet; }
    // Where this language's outputs go at the moment; a scan skips it, so that
    // outputs written inside the scanned folder never come back as sources.
    void setOutputPathSource(std::function<QString()> outputPath);
    // What the section was filled from, as a project keeps it: files picked one by one and
    // folders scanned. Removing an entry turns the sources into the files that are left.
    QStringList sourceFiles() const { return m_sourceFiles; }
    QStringList sourceFolders() const { return m_sourceFolders; }
    // Fills the section from a project: the files, then each folder's scan, every file once.
    void setSources(const QStringList &files, const QStringList &folders);

public slots:
    void addFiles(const QStringList &files, bool useFirstFileFolder);
    void addFolder(const QString &path, bool force);

signals:
    void directoryScanCompleted();
    // The files or folders the section holds changed.
    void sourcesChanged();
    // Says what a folder scan left out, for the activity log.
    void leftOut(const QString &message);

private slots:
    void directoryScanCompletedHandler();
    void itemExpandedHandler(QTreeWidgetItem *item);
    void refreshHandler();
    void removeItemHandler(QTreeWidgetItem *item);
    void itemListChangedHandler();
    void dataChangedHandler();

private:
    void indexFiles();
    static QString leftOutMessage(const TCFileSet::LeftOut &leftOut);

    TCFileSet m_fileSet;
    TCTreeOverlay *m_overlay = nullptr;
    QHBoxLayout *m_outerLayout = nullptr;
    QVBoxLayout *m_innerLayout = nullptr;
    TCHeaderWidget *m_header = nullptr;
    TCLabelElited *m_title = nullptr;
    QPushButton *m_refresh = nullptr;
    TCFileTree *m_tree = nullptr;
    TCLabelElited *m_footer = nullptr;
    // Filling a folder item checks each of possibly thousands of entries against a
    // list that may hold tens of thousands of files.
    TCFileIndex m_index;
    std::function<QString()> m_outputPath;
    QStringList m_sourceFiles;
    QStringList m_sourceFolders;
};
