#pragma once
#include "app/tcwidget.h"
#include "core/tcfileset.h"
#include "files/tcfileindex.h"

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
    // Missing files named one by one; more are counted in one line.
    static constexpr int MissingNamed = 5;

    explicit TCTreeSection(int type, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    TCFileTree *tree() const { return m_tree; }
    TCFileSet fileSet() const { return m_fileSet; }
    // Where this language's outputs go at the moment; a scan skips it, so that
    // outputs written inside the scanned folder never come back as sources.
    void setOutputPathSource(std::function<QString()> outputPath);
    // What the section was filled from, as a project keeps it: files picked one by one and
    // folders scanned. Removing an entry of a scanned folder excludes it, so that files
    // added to the folder later are still found; without folders the files left are the sources.
    QStringList sourceFiles() const { return m_sourceFiles; }
    QStringList sourceFolders() const { return m_sourceFolders; }
    QStringList sourceExcluded() const { return m_sourceExcluded; }
    // Fills the section from a project: the files, then each folder's scan without what is
    // excluded, every file once.
    void setSources(const QStringList &files, const QStringList &folders, const QStringList &exclude = {});
    // The output moved: the files a scan would now leave out go (a scan done with an
    // earlier output is done again).
    void outputChanged();
    // Scans the section's folders again, so that files added since are in it; a section
    // of files alone stays as it is.
    void rescan();
    // The listed files that were not there when the section was last filled from its list.
    QStringList missingFiles() const { return m_missing; }
    // Every missing file in one box, the list the activity log's line stands for.
    void showMissing();

public slots:
    void addFiles(const QStringList &files, bool useFirstFileFolder);
    void addFolder(const QString &path, bool force);

signals:
    void directoryScanCompleted();
    // The files or folders the section holds changed.
    void sourcesChanged();
    // Says what a folder scan left out, for the activity log.
    void leftOut(const QString &message);
    // Too many listed files are missing to name: one line that opens the whole list.
    void missingListed(const QString &message);

private slots:
    void directoryScanCompletedHandler();
    void itemExpandedHandler(QTreeWidgetItem *item);
    void refreshHandler();
    void removeItemHandler(QTreeWidgetItem *item);
    void itemListChangedHandler();
    void dataChangedHandler();

private:
    void indexFiles();
    void findMissing(const QStringList &files);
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
    QStringList m_sourceExcluded;
    // Listed files held in the file set that are not on the disk: the tree, filled from
    // the disk, cannot show them, so the footer counts them apart.
    QStringList m_missing;
    // The output the section's folders were last scanned without.
    QString m_scannedOutput;
};
