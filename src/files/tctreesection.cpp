/*
 * Holds one language's chosen files and shows them: a TCFileSet, a TCFileIndex built from it to
 * filter the tree, and the source lists of files, folders and exclusions. addFiles, addFolder and
 * setSources each replace the set, rebuild the index, emit directoryScanCompleted (which rebuilds
 * the tree from the root), refresh the footer and emit sourcesChanged, in that order. Removing an
 * item changes the set and the source lists together, so a later rescan keeps the removal. Listed
 * files that do not exist are counted apart from the files the tree can show, and are reported
 * through leftOut or missingListed.
 */
#include "files/tctreesection.h"

#include "app/tcheaderwidget.h"
#include "app/tclabelelited.h"
#include "app/tclineframe.h"
#include "core/tclanguageinfo.h"
#include "core/tcproject.h"
#include "files/tcfilelister.h"
#include "files/tcfiletree.h"
#include "files/tcoverlay.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QTextCodec>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <algorithm>

TCTreeSection::TCTreeSection(int type, QWidget *parent)
    : TCWidget(parent),
      m_fileSet(type),
      m_overlay(new TCTreeOverlay(this)),
      m_outerLayout(new QHBoxLayout),
      m_innerLayout(new QVBoxLayout),
      m_header(new TCHeaderWidget(this)),
      m_title(new TCLabelElited(m_header)),
      m_refresh(new QPushButton(m_header)),
      m_tree(new TCFileTree(this)),
      m_footer(new TCLabelElited(this))
{
    setContentsMargins(0, 0, 0, 0);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_outerLayout->setSpacing(0);
    m_innerLayout->setContentsMargins(0, 0, 0, 0);
    m_innerLayout->setSpacing(0);

    m_refresh->setObjectName(QStringLiteral("refresh"));
    m_refresh->setIcon(QIcon(QStringLiteral(":/buttons/refresh")));
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    m_header->addWidget(m_title);
    m_header->addWidget(m_refresh);

    m_tree->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_footer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);

    m_innerLayout->addWidget(m_header);
    m_innerLayout->addWidget(TCLineFrame::horizontalLine(QFrame::Plain));
    m_innerLayout->addWidget(m_tree);
    m_innerLayout->addWidget(TCLineFrame::horizontalLine(QFrame::Plain));
    m_innerLayout->addWidget(m_footer);
    m_outerLayout->addLayout(m_innerLayout);
    setLayout(m_outerLayout);
    // Over the tree only: the header's refresh button stays within reach.
    m_overlay->setCovered(m_tree);

    connect(m_refresh, &QPushButton::clicked, this, &TCTreeSection::refreshHandler);
    connect(this, &TCTreeSection::directoryScanCompleted, this,
            &TCTreeSection::directoryScanCompletedHandler);
    // Folders are filled from the disk only when the user opens them.
    connect(m_tree, &QTreeWidget::itemExpanded, this, &TCTreeSection::itemExpandedHandler);
    connect(m_tree, &TCFileTree::removeItem, this, &TCTreeSection::removeItemHandler);
    connect(m_tree, &TCFileTree::itemListChanged, this, &TCTreeSection::itemListChangedHandler);

    // Fills the footer at once so it never starts out blank.
    dataChangedHandler();
}

void TCTreeSection::setTitle(const QString &title)
{
    m_title->setText(title);
}

void TCTreeSection::setOutputPathSource(std::function<QString()> outputPath)
{
    m_outputPath = std::move(outputPath);
}

void TCTreeSection::addFiles(const QStringList &files, bool useFirstFileFolder)
{
    if (files.isEmpty())
        return;
    // Marking the set as not coming from a folder makes refreshHandler call addFiles again instead
    // of re-walking a folder.
    m_fileSet.setFromFolder(false);
    // The root becomes the first file's folder: /s/a/x.html gives /s/a. A refresh passes false so
    // the current root is kept.
    if (useFirstFileFolder)
        m_fileSet.setRoot(QFileInfo(files.first()).path());
    m_fileSet.setFiles(files);
    m_sourceFiles = files;
    m_sourceFolders.clear();
    m_sourceExcluded.clear();
    // The index must be rebuilt before directoryScanCompleted, because showRoot expands the root
    // and fillFolder reads m_index straight away.
    indexFiles();
    m_missing.clear();
    emit directoryScanCompleted();
    dataChangedHandler();
    emit sourcesChanged();
}

void TCTreeSection::addFolder(const QString &path, bool force)
{
    if (path.isEmpty())
        return;
    // Choosing the same root again asks first; answering Yes recurses with force, which skips the
    // question.
    if (!force && path == m_fileSet.root()) {
        const QMessageBox::StandardButton answer = QMessageBox::information(
            this, tr("Open Folder"),
            tr("This folder had already been selected. Do you want to reload entries?"),
            QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::NoButton);
        if (answer == QMessageBox::Yes)
            addFolder(path, true);
        // The footer is refreshed whether the user answers Yes or Cancel.
        dataChangedHandler();
        return;
    }
    m_fileSet.clear();
    // The output path is remembered so outputChanged can tell later whether a rescan is needed. It
    // is also passed as skipped, so the walk leaves the output out of the sources.
    m_scannedOutput = m_outputPath ? m_outputPath() : QString();
    // listFiles runs a modal progress dialog and returns only once the walk has ended.
    m_fileSet = TCFileLister::listFiles(this, path, m_fileSet.type(), m_scannedOutput);
    m_sourceFiles.clear();
    m_sourceFolders = QStringList{path};
    m_sourceExcluded.clear();
    indexFiles();
    m_missing.clear();
    emit directoryScanCompleted();
    dataChangedHandler();
    for (const TCFileSet::LeftOut &left : m_fileSet.leftOut())
        emit leftOut(leftOutMessage(left));
    emit sourcesChanged();
}

void TCTreeSection::setSources(const QStringList &files, const QStringList &folders, const QStringList &exclude)
{
    TCProject::Section section;
    // An unknown type leaves the language empty.
    if (const TCLanguageInfo *language = TCLanguageInfo::forFileType(m_fileSet.type()))
        section.language = language->id;
    section.files = files;
    section.folders = folders;
    section.exclude = exclude;
    section.output = m_outputPath ? m_outputPath() : QString();
    m_scannedOutput = section.output;
    QStringList missing;
    // TCProject::sources gets the lister as a callback, so project folders are scanned with the
    // same progress dialog; folders that do not exist come back in missing.
    const TCFileSet found = TCProject::sources(
        section,
        [this](const QString &folder, int type, const QString &skipped) {
            return TCFileLister::listFiles(this, folder, type, skipped);
        },
        &missing);
    m_fileSet = found;
    m_sourceFiles = files;
    m_sourceFolders = folders;
    m_sourceExcluded = exclude;
    indexFiles();
    // Only the files listed by name are checked here; files found under folders come from the
    // walk.
    findMissing(files);
    emit directoryScanCompleted();
    dataChangedHandler();
    for (const QString &folder : missing)
        emit leftOut(tr("The folder \"%1\" does not exist: nothing was scanned in it.")
                         .arg(QDir::toNativeSeparators(folder)));
    for (const TCFileSet::LeftOut &left : m_fileSet.leftOut())
        emit leftOut(leftOutMessage(left));
    QStringList absent;
    for (const QString &file : qAsConst(m_missing))
        absent << QDir::toNativeSeparators(file);
    // Thousands of lines would hold the window up for longer than the files take to list.
    if (absent.size() <= MissingNamed) {
        for (const QString &file : qAsConst(absent))
            emit leftOut(tr("The file \"%1\" does not exist: a run fails it.").arg(file));
    } else {
        emit missingListed(tr("%L1 listed files do not exist: a run fails them. The first are \"%2\".")
                               .arg(absent.size())
                               .arg(absent.mid(0, MissingNamed).join(QStringLiteral("\", \""))));
    }
    emit sourcesChanged();
}

QString TCTreeSection::leftOutMessage(const TCFileSet::LeftOut &leftOut)
{
    QStringList parts;
    // For example, files 2 and folders 1 give "2 files and 1 folder".
    if (leftOut.files > 0)
        parts << (leftOut.files == 1 ? tr("1 file") : tr("%L1 files").arg(leftOut.files));
    if (leftOut.folders > 0)
        parts << (leftOut.folders == 1 ? tr("1 folder") : tr("%L1 folders").arg(leftOut.folders));
    // Whether exactly one entry was left out picks the singular or the plural reason.
    const bool one = leftOut.files + leftOut.folders == 1;
    const QString encoding = QString::fromLatin1(QTextCodec::codecForLocale()->name());
    QString why;
    switch (leftOut.reason) {
    case TCFileSet::LeftOut::NameNotText:
        why = one ? tr("its name is not valid %1 text, so it cannot be opened").arg(encoding)
                  : tr("their names are not valid %1 text, so they cannot be opened").arg(encoding);
        break;
    case TCFileSet::LeftOut::Link:
        why = one ? tr("it is a link, and links are not followed") : tr("they are links, and links are not followed");
        break;
    case TCFileSet::LeftOut::Unreadable:
        // This reason is always worded in the singular, whatever the counts are.
        why = tr("its entries cannot be read");
        break;
    }
    return tr("%1 in \"%2\" left out of the scan: %3.")
        .arg(parts.join(tr(" and ")), QDir::toNativeSeparators(leftOut.folder), why);
}

void TCTreeSection::directoryScanCompletedHandler()
{
    // clear() inside showRoot emits itemListChanged, which shows or hides the overlay.
    m_tree->showRoot(m_fileSet.root());
}

void TCTreeSection::itemExpandedHandler(QTreeWidgetItem *item)
{
    TCFileTree::fillFolder(item, m_fileSet, m_index);
}

void TCTreeSection::refreshHandler()
{
    // A project's files and folders are read again as the project lists them.
    // Missing files are looked for again, and still counted apart if they are not there.
    if ((!m_sourceFolders.isEmpty()
         && (m_sourceFolders.size() > 1 || !m_sourceFiles.isEmpty() || !m_sourceExcluded.isEmpty()))
        || !m_missing.isEmpty())
        setSources(m_sourceFiles, m_sourceFolders, m_sourceExcluded);
    else if (m_fileSet.fromFolder())
        addFolder(m_fileSet.root(), true);
    else
        addFiles(m_fileSet.files(), false);
}

void TCTreeSection::rescan()
{
    // Only sections that hold folders are rescanned, because only a walk can find new files on
    // disk.
    if (!m_sourceFolders.isEmpty())
        refreshHandler();
}

void TCTreeSection::outputChanged()
{
    const QString output = m_outputPath ? m_outputPath() : QString();
    // A rescan is needed only when the output path has changed since the last walk, because that
    // walk skipped the old output.
    if (m_sourceFolders.isEmpty() || output == m_scannedOutput)
        return;
    refreshHandler();
}

void TCTreeSection::removeItemHandler(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString path = item->data(0, Qt::ToolTipRole).toString();
    // The item says what it is: asking the disk would take a vanished folder for a
    // file and leave its files chosen, unseen.
    const bool folder = TCFileTree::isFolderItem(item);
    // For a folder item, every chosen file under its path is removed.
    if (folder)
        m_fileSet.removeFilesUnder(path);
    else
        m_fileSet.removeFile(path);
    indexFiles();
    // Missing files that are no longer in the index went out with the item, so they also leave the
    // missing count.
    m_missing.erase(std::remove_if(m_missing.begin(), m_missing.end(),
                                   [this](const QString &file) { return !m_index.contains(file); }),
                    m_missing.end());
    // When there are no folders, the remaining files are the whole source list.
    if (m_sourceFolders.isEmpty()) {
        m_sourceFiles = m_fileSet.files();
    } else {
        // The folders stay, so that files added to the site later are found.
        const QString under = path + QLatin1Char('/');
        if (folder) {
            m_sourceFolders.removeAll(path);
            m_sourceFiles.erase(std::remove_if(m_sourceFiles.begin(), m_sourceFiles.end(),
                                               [&under](const QString &file) { return file.startsWith(under); }),
                                m_sourceFiles.end());
        } else {
            m_sourceFiles.removeAll(path);
        }
        // With folders {/s}, removing /s/a/x.html matches "/s/", so the path is excluded and the
        // next setSources walk skips it.
        bool scanned = false;
        for (const QString &held : qAsConst(m_sourceFolders))
            scanned = scanned || path.startsWith(held + QLatin1Char('/'));
        if (scanned && !m_sourceExcluded.contains(path))
            m_sourceExcluded << path;
    }
    // Deleting the item does not go through the tree's overridden methods, so
    // itemListChangedHandler is called directly below.
    delete item;
    dataChangedHandler();
    itemListChangedHandler();
    emit sourcesChanged();
}

void TCTreeSection::itemListChangedHandler()
{
    // The hint shows only while the tree has no top-level item.
    m_overlay->setVisible(m_tree->topLevelItemCount() <= 0);
}

void TCTreeSection::dataChangedHandler()
{
    // The footer counts what the tree can show; the missing files follow apart.
    const int count = m_fileSet.count() - int(m_missing.size());
    // For example, 10 files with 2 of them missing give "8 files, 2 missing".
    QString text = count == 1 ? tr("%L1 file").arg(count) : tr("%L1 files").arg(count);
    if (!m_missing.isEmpty())
        text = tr("%1, %L2 missing").arg(text).arg(m_missing.size());
    m_footer->setText(text);
}

void TCTreeSection::indexFiles()
{
    m_index = TCFileIndex(m_fileSet.files());
}

void TCTreeSection::findMissing(const QStringList &files)
{
    m_missing.clear();
    QStringList listed = files;
    // A file listed twice is counted as missing only once.
    listed.removeDuplicates();
    for (const QString &file : qAsConst(listed)) {
        if (!QFileInfo(file).isFile())
            m_missing << file;
    }
}

void TCTreeSection::showMissing()
{
    if (m_missing.isEmpty())
        return;
    QStringList shown;
    for (const QString &file : qAsConst(m_missing))
        shown << QDir::toNativeSeparators(file);
    QMessageBox box(QMessageBox::Warning, tr("Missing Files"),
                    tr("%L1 listed files do not exist: a run fails them.").arg(m_missing.size()), QMessageBox::Ok,
                    this);
    // The summary gives only the count; the full list of paths sits in the box's detailed text.
    box.setDetailedText(shown.join(QLatin1Char('\n')));
    box.exec();
}
