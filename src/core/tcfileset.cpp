/*
 * Holds one language's chosen files together with the root they were scanned from, an output
 * destination and what scans left out, and derives the name filters and open-dialog filter strings
 * from the file type. listFolder lists a folder with nameFilters, leaving out links and dot
 * entries, folders first by name; on Unix it also reads the folder with opendir to count entries
 * whose names Qt cannot decode. setDestination reads m_root, so the root has to be set before the
 * destination for its nesting rule to see it.
 */
#include "core/tcfileset.h"
#include "core/tclanguageinfo.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace {
QString filterString(const QString &label, const QStringList &patterns)
{
    return label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Compares case-sensitively on every platform; callers pass a prefix ending in '/', so folder
// "src" does not take "src2/a.js".
bool startsUnder(const QString &file, const QString &prefix)
{
    return file.startsWith(prefix, Qt::CaseSensitive);
}

// Counts the entries a listing of folder misses because their names do not decode in the
// system's encoding: Qt leaves them out, as no path it holds could name them. Hidden
// entries and links are left out of a scan anyway.
void countUndecodable(const QString &folder, const QStringList &filters, TCFileSet::LeftOut &leftOut)
{
#ifdef Q_OS_UNIX
    // Works on the raw bytes readdir returns, so entries missing from Qt's listing are still seen.
    const QByteArray path = QFile::encodeName(folder);
    DIR *dir = opendir(path.constData());
    if (!dir)
        return;
    while (const dirent *entry = readdir(dir)) {
        const QByteArray name(entry->d_name);
        // A name made only of bytes below 0x80 always decodes. A name that decodes and encodes
        // back to the same bytes is one Qt lists. Only names failing that round trip go on.
        const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return uchar(c) < 0x80; });
        if (ascii || name.startsWith('.') || QFile::encodeName(QFile::decodeName(name)) == name)
            continue;
        // lstat rather than stat, so a link reports as a link and is counted neither as a folder
        // nor as a file.
        struct stat info;
        if (lstat((path + '/' + name).constData(), &info) != 0)
            continue;
        // The shown path carries whatever the decoder made of the name, the nearest a QString can
        // come to it.
        const QString shown = folder + QLatin1Char('/') + QFile::decodeName(name);
        // Folders are counted whatever their name; regular files only when they match the filters,
        // read as UTF-8 since the system decoding failed.
        if (S_ISDIR(info.st_mode)) {
            ++leftOut.folders;
            leftOut.paths << shown;
        } else if (S_ISREG(info.st_mode) && QDir::match(filters, QString::fromUtf8(name))) {
            ++leftOut.files;
            leftOut.paths << shown;
        }
    }
    closedir(dir);
#else
    Q_UNUSED(folder)
    Q_UNUSED(filters)
    Q_UNUSED(leftOut)
#endif
}
}

TCFileSet::TCFileSet(int type) : m_type(type) {}

// The root is copied before setDestination runs, so the nesting check uses the new root; the
// resulting destination can therefore differ from other's when a nested folder exists on disk.
TCFileSet &TCFileSet::operator=(const TCFileSet &other)
{
    if (this == &other)
        return *this;
    m_root = other.m_root;
    setDestination(other.m_destination);
    m_fromFolder = other.m_fromFolder;
    m_mode = other.m_mode;
    m_type = other.m_type;
    m_files = other.m_files;
    m_leftOut = other.m_leftOut;
    return *this;
}

void TCFileSet::setFiles(const QStringList &files)
{
    m_files.clear();
    m_files.append(files);
}

// Type, mode and the fromFolder flag stay as they were.
void TCFileSet::clear()
{
    m_root.clear();
    m_destination.clear();
    m_files.clear();
    m_leftOut.clear();
}

QString TCFileSet::iconPath() const
{
    const TCLanguageInfo *language = TCLanguageInfo::forFileType(m_type);
    return language ? QString::fromLatin1(language->fileIcon) : QStringLiteral(":/icons/");
}

QStringList TCFileSet::nameFilters() const
{
    if (m_type == TCFileType::AnyFile)
        return {QStringLiteral("*.*")};
    if (m_type == TCFileType::AllSupported)
        return supportedFilters();
    // A type with no language yields an empty list, which QDir takes as no name filtering.
    const TCLanguageInfo *language = TCLanguageInfo::forFileType(m_type);
    return language ? language->nameFilters : QStringList();
}

QString TCFileSet::openFilter() const
{
    if (m_type == TCFileType::AnyFile)
        return tr("All Files (*.*)");
    if (m_type == TCFileType::AllSupported)
        return filterString(tr("All Supported Files"), supportedFilters());
    const TCLanguageInfo *language = TCLanguageInfo::forFileType(m_type);
    if (!language)
        return QString();
    QString filter = filterString(language->filesTitle(), language->nameFilters);
    // A second filter follows ";;", the separator QFileDialog uses between filters, e.g. "Scripts
    // (*.js);;Other (*.txt)".
    if (language->otherFilesName)
        filter += QStringLiteral(";;") + filterString(language->otherFilesTitle(), language->otherNameFilters);
    return filter;
}

QStringList TCFileSet::openPatterns() const
{
    const TCLanguageInfo *language = TCLanguageInfo::forFileType(m_type);
    // A language's own patterns come first, then its other ones, the order openFilter joins them
    // in.
    return language ? language->nameFilters + language->otherNameFilters : nameFilters();
}

QStringList TCFileSet::supportedFilters()
{
    QStringList filters;
    for (const TCLanguageInfo &language : TCLanguageInfo::all())
        filters += language.nameFilters;
    return filters;
}

bool TCFileSet::listFolder(const QString &folder, QFileInfoList &entries, LeftOut *leftOut) const
{
    entries.clear();
    if (folder.isEmpty())
        return false;
    QDir dir(folder);
    if (!dir.exists())
        return false;
    // AllDirs lists sub-folders even when the name filters would drop them, so a walk can descend;
    // NoSymLinks keeps links out.
    dir.setFilter(QDir::Files | QDir::AllDirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name | QDir::DirsFirst);
    dir.setNameFilters(nameFilters());
    entries = dir.entryInfoList();
    if (leftOut) {
        *leftOut = LeftOut();
        leftOut->folder = folder;
        countUndecodable(folder, nameFilters(), *leftOut);
    }
    return true;
}

bool TCFileSet::containsUnder(const QString &folder) const
{
    const QString prefix = folder + QLatin1Char('/');
    for (const QString &file : m_files) {
        if (startsUnder(file, prefix))
            return true;
    }
    return false;
}

void TCFileSet::removeFilesUnder(const QString &folder)
{
    // An empty folder would make the prefix "/", matching every absolute path, so nothing is
    // removed then.
    if (!folder.isEmpty()) {
        const QString prefix = folder + QLatin1Char('/');
        m_files.erase(std::remove_if(m_files.begin(), m_files.end(),
                                     [&](const QString &file) { return startsUnder(file, prefix); }),
                      m_files.end());
    }
    // An emptied set also loses its root, even when folder was empty.
    if (m_files.isEmpty())
        m_root.clear();
}

void TCFileSet::setDestination(const QString &path)
{
    m_destination = path;
    if (path.isEmpty())
        return;
    // The root's last segment: root "/home/u/site" gives "site"; a root ending in '/' gives an
    // empty segment and the destination stays as given.
    const QString segment = m_root.section(QLatin1Char('/'), -1);
    if (segment.isEmpty())
        return;
    const QDir out(path);
    // No nesting when the destination already ends in that name or does not yet exist.
    if (out.dirName() == segment || !out.exists())
        return;
    // An empty destination folder is used as it is.
    if (out.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        return;
    // A non-empty destination such as "/out" becomes "/out/site", but only when that folder
    // already exists.
    const QString nested = path + QLatin1Char('/') + segment;
    if (QFileInfo(nested).isDir())
        m_destination = nested;
}
