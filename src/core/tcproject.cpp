/*
 * Holds a project's sections per language and its optional site settings, and turns a section into
 * the files and run request a compile needs. Static tables fix the section keys and their file
 * order, which options switch run flags, and the tools a site starts with. Reading and writing are
 * handed to TCProjectReader and TCProjectWriter. Paths are kept absolute, and absolutePath,
 * storedPath and holds translate them against the project file's folder, with m_written
 * remembering how the file spelled each one. sources collects a section's files and their root;
 * runRequest adds destination, tool and options.
 */
#include "core/tcproject.h"

#include "core/tclanguageinfo.h"
#include "core/tcprojectreader.h"
#include "core/tcprojectwriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// The project's sections, in the order the file holds them.
struct SectionEntry {
    TCLanguageId language;
    const char *key;
    // Of the three sections, only JavaScript may merge every output into one file.
    bool canMerge;
};
const SectionEntry kSections[] = {
    {TCLanguageId::Javascript, "javascript", true},
    {TCLanguageId::Css, "css", false},
    {TCLanguageId::Html, "html", false},
};

// What the run takes from an option besides its arguments, as the pages describe their runs.
struct RunChoice {
    TCLanguageId language;
    TCToolId tool;
    const char *key;
    // The request member the option's boolean sets, for example sourceMap for esbuild's sourceMap
    // key.
    bool TCRunRequest::*flag;
};
const RunChoice kRunChoices[] = {
    {TCLanguageId::Javascript, TCToolId::Closure, "createSourceMap", &TCRunRequest::sourceMap},
    {TCLanguageId::Javascript, TCToolId::Esbuild, "sourceMap", &TCRunRequest::sourceMap},
    {TCLanguageId::Css, TCToolId::Stylesheets, "renamingMap", &TCRunRequest::renamingMap},
    {TCLanguageId::Css, TCToolId::Esbuild, "sourceMap", &TCRunRequest::sourceMap},
};

// The tools a site project's sections start with: the fastest of each language that compiles
// current scripts and style sheets.
struct SiteTool {
    TCLanguageId language;
    TCToolId tool;
};
const SiteTool kSiteTools[] = {
    {TCLanguageId::Javascript, TCToolId::Esbuild},
    {TCLanguageId::Css, TCToolId::Esbuild},
    {TCLanguageId::Html, TCToolId::Minify},
};

int fileTypeOf(TCLanguageId language)
{
    const TCLanguageInfo *info = TCLanguageInfo::forLanguage(language);
    // A language with no info entry scans for any file type.
    return info ? info->fileType : int(TCFileType::AnyFile);
}

} // namespace

QVector<TCLanguageId> TCProject::languages()
{
    QVector<TCLanguageId> list;
    for (const SectionEntry &entry : kSections)
        list << entry.language;
    return list;
}

QString TCProject::sectionKey(TCLanguageId language)
{
    for (const SectionEntry &entry : kSections) {
        if (entry.language == language)
            return QString::fromLatin1(entry.key);
    }
    // An unknown language has no key, so the empty string comes back.
    return QString();
}

bool TCProject::canMerge(TCLanguageId language)
{
    for (const SectionEntry &entry : kSections) {
        if (entry.language == language)
            return entry.canMerge;
    }
    return false;
}

bool TCProject::languageOfKey(const QString &key, TCLanguageId *language)
{
    for (const SectionEntry &entry : kSections) {
        // *language is written only on a match, so on false it keeps whatever the caller put
        // there.
        if (key == QLatin1String(entry.key)) {
            *language = entry.language;
            return true;
        }
    }
    return false;
}

QVector<const TCOptionTable::ToolEntry *> TCProject::tools(TCLanguageId language)
{
    QVector<const TCOptionTable::ToolEntry *> list;
    // Entries keep the option table's order, so the first is the tool a fresh section starts with.
    for (const TCOptionTable::ToolEntry &entry : TCOptionTable::tools()) {
        if (entry.language == language)
            list << &entry;
    }
    return list;
}

TCToolId TCProject::siteTool(TCLanguageId language)
{
    for (const SiteTool &entry : kSiteTools) {
        if (entry.language == language)
            return entry.tool;
    }
    // A language without a site tool gets the tool a fresh section starts with.
    return Section::fresh(language).tool;
}

void TCProject::setSite(const Site &site)
{
    m_site = site;
    // Setting the site also marks the project as a site project; removeSite clears only the flag,
    // so these settings stay in m_site.
    m_hasSite = true;
}

TCProject::Section TCProject::Section::fresh(TCLanguageId language)
{
    Section section;
    section.language = language;
    const auto tools = TCProject::tools(language);
    // With no tool for the language, the section keeps the Yui default from the struct.
    if (!tools.isEmpty())
        section.tool = tools.first()->tool;
    for (const TCOptionTable::ToolEntry *entry : tools)
        section.options.insert(entry->tool, TCOptionTable::defaults(language, entry->tool));
    return section;
}

bool TCProject::Section::isFresh() const
{
    const Section plain = fresh(language);
    // Fresh only when every field matches what fresh() builds for the language and nothing unknown
    // is held; an unknownOptions entry may exist as long as it is empty.
    return files.isEmpty() && folders.isEmpty() && exclude.isEmpty() && output.isEmpty() && !merged && checkOutput && tool == plain.tool
           && options == plain.options && unknown.isEmpty() && unknownTools.isEmpty()
           && std::all_of(unknownOptions.begin(), unknownOptions.end(),
                          [](const QJsonObject &object) { return object.isEmpty(); });
}

QString TCProject::name() const
{
    return m_path.isEmpty() ? tr("Untitled") : QFileInfo(m_path).completeBaseName();
}

TCProject::Section TCProject::section(TCLanguageId language) const
{
    // A language with no section gives a fresh one without storing it, so hasSection stays false.
    return m_sections.value(language, Section::fresh(language));
}

QString TCProject::absolutePath(const QString &path) const
{
    if (path.isEmpty())
        return path;
    const QString given = QDir::fromNativeSeparators(path);
    // Without a project path, a relative path is only cleaned, not resolved.
    if (QDir::isAbsolutePath(given) || m_path.isEmpty())
        return QDir::cleanPath(given);
    // For example, js/a.js in a project whose file lies in /p gives /p/js/a.js.
    return QDir::cleanPath(QFileInfo(m_path).absoluteDir().absoluteFilePath(given));
}

QString TCProject::storedPath(const QString &path) const
{
    if (path.isEmpty() || m_path.isEmpty())
        return path;
    const QString folder = QDir::cleanPath(QFileInfo(m_path).absolutePath());
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Others check the project out elsewhere: a path written relative stays relative, also
    // one that leaves the project's folder, and an absolute one stays absolute.
    const auto written = m_written.constFind(clean);
    if (written != m_written.constEnd()) {
        // A path whose written spelling still resolves to it is returned as written, relative or
        // absolute.
        if (absolutePath(written.value()) == clean)
            return written.value();
        // The project moved: still relative, from where it is now.
        if (QDir::isRelativePath(QDir::fromNativeSeparators(written.value())))
            return QDir(folder).relativeFilePath(clean);
    }
    if (clean == folder)
        return QStringLiteral(".");
    // With the project file at the file system's root, the folder already ends in a slash.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (clean.startsWith(prefix))
        return clean.mid(prefix.size());
    // Outside the folder, the path comes back as it was given, not cleaned.
    return path;
}

bool TCProject::holds(const QString &path) const
{
    // The deepest part that exists, links resolved, then the rest as it is spelled.
    auto resolved = [](const QString &given) {
        QString existing = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
        QStringList rest;
        // Walks up until a part exists, stopping at the root, whose path is itself.
        while (!QFileInfo::exists(existing) && QFileInfo(existing).path() != existing) {
            rest.prepend(QFileInfo(existing).fileName());
            existing = QFileInfo(existing).path();
        }
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        // For example, with /p a link to /real/p, /p/new/x.js becomes /real/p/new/x.js even though
        // new does not exist yet.
        return QDir::cleanPath((canonical.isEmpty() ? existing : canonical) + QLatin1Char('/')
                               + rest.join(QLatin1Char('/')));
    };
    const QString folder = resolved(QFileInfo(m_path).absolutePath());
    const QString target = resolved(absolutePath(path));
    // Both sides are resolved the same way, so the folder itself counts and a sibling such as /p2
    // for /p does not.
    return target == folder || target.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

bool TCProject::load(const QString &path, QString *error)
{
    return TCProjectReader(this).load(path, error);
}

bool TCProject::parse(const QByteArray &bytes, QString *error)
{
    return TCProjectReader(this).parse(bytes, error);
}

QByteArray TCProject::toJson() const
{
    return TCProjectWriter::toJson(*this);
}

bool TCProject::save(const QString &path, QString *error)
{
    return TCProjectWriter::save(this, path, error);
}

QString TCProject::sourceRoot(const QStringList &files, const QStringList &folders)
{
    QStringList places = folders;
    for (const QString &file : files)
        places << QFileInfo(file).path();
    if (places.isEmpty())
        return QString();
    // The same part-by-part prefix as the output rules' common folder, taken over the given
    // folders themselves and the folders of the files.
    QStringList common = QDir::cleanPath(places.first()).split(QLatin1Char('/'));
    for (const QString &place : places) {
        const QStringList parts = QDir::cleanPath(place).split(QLatin1Char('/'));
        int same = 0;
        while (same < common.size() && same < parts.size() && common.at(same) == parts.at(same))
            ++same;
        common = common.mid(0, same);
    }
    // For example, folder /b with file /a/x.js share only the empty first part, which becomes /
    // because the first place is absolute; relative places with nothing in common give an empty
    // root.
    const QString joined = common.join(QLatin1Char('/'));
    // Everything shares only the file system's root.
    return joined.isEmpty() && !places.first().isEmpty() && places.first().startsWith(QLatin1Char('/'))
               ? QStringLiteral("/")
               : joined;
}

TCFileSet TCProject::sources(const Section &section, const Scan &scan, QStringList *missingFolders)
{
    const int type = fileTypeOf(section.language);
    TCFileSet set(type);
    QStringList files;
    QSet<QString> taken;
    // Keeps the first appearance of each exact spelling, so listed files come first and stay in
    // their order.
    auto take = [&](const QString &file) {
        if (!taken.contains(file)) {
            taken.insert(file);
            files << file;
        }
    };
    // Listed files skip isExcluded, which filters only what a folder's scan finds.
    for (const QString &file : section.files)
        take(file);
    QStringList found;
    for (const QString &folder : section.folders) {
        // A missing folder is reported, scanned for nothing and left out of the root.
        if (!QFileInfo(folder).isDir()) {
            if (missingFolders)
                *missingFolders << folder;
            continue;
        }
        found << folder;
        // The section's output is passed so the scan can skip it.
        const TCFileSet scanned = scan(folder, type, section.output);
        for (const QString &file : scanned.files()) {
            if (!isExcluded(section, file))
                take(file);
        }
        // What each scan left out is carried into the returned set.
        for (const TCFileSet::LeftOut &left : scanned.leftOut())
            set.addLeftOut(left);
    }
    // A folder that is not there must not move every output.
    set.setRoot(sourceRoot(section.files, found));
    set.setFiles(files);
    // The set counts as from one folder only when the section lists exactly one folder and no
    // files; that folder counts even when it is missing.
    set.setFromFolder(section.files.isEmpty() && section.folders.size() == 1);
    return set;
}

bool TCProject::isExcluded(const Section &section, const QString &file)
{
    for (const QString &excluded : section.exclude) {
        // The slash keeps /p/js from excluding /p/jsx/a.js: an exclusion matches only the same
        // path or a folder holding it.
        if (file == excluded || file.startsWith(excluded + QLatin1Char('/')))
            return true;
    }
    return false;
}

TCRunRequest TCProject::runRequest(const Section &section, const TCFileSet &files)
{
    TCFileSet set = files;
    // The section's output becomes the destination on a copy, leaving the caller's set as it was.
    set.setDestination(section.output);
    TCRunRequest request;
    request.language = section.language;
    request.tool = section.tool;
    request.files = set.files();
    request.root = set.root();
    request.destination = set.destination();
    request.merged = section.merged;
    request.checkOutput = section.checkOutput;
    // Only the chosen tool's values are read; a tool with no stored map gives an empty one.
    const QVariantMap values = section.options.value(section.tool);
    request.toolArguments = TCOptionTable::arguments(section.language, section.tool, values);
    for (const RunChoice &choice : kRunChoices) {
        // Each choice for this language and tool reads its option key as a boolean, and a missing
        // key gives false.
        if (choice.language == section.language && choice.tool == section.tool)
            request.*choice.flag = values.value(QString::fromLatin1(choice.key)).toBool();
    }
    return request;
}
