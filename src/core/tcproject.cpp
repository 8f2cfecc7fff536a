#include "core/tcproject.h"

#include "core/tclanguageinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Option = TCOptionTable::Option;
using Kind = TCOptionTable::Kind;

constexpr const char *kVersionKey = "tcProject";
constexpr const char *kFilesKey = "files";
constexpr const char *kFoldersKey = "folders";
constexpr const char *kExcludeKey = "exclude";
constexpr const char *kOutputKey = "output";
constexpr const char *kMergeKey = "mergeInto";
constexpr const char *kCompilerKey = "compiler";
constexpr const char *kOptionsKey = "options";
constexpr const char *kSiteKey = "site";
constexpr const char *kPrecompressKey = "precompress";
constexpr const char *kGzip = "gzip";
constexpr const char *kBrotli = "brotli";
constexpr const char *kCheckKey = "checkOutput";
constexpr int kIndent = 2;
// The most digits a column number takes.
constexpr double kLargestColumn = 999999999;

// The project's sections, in the order the file holds them.
struct SectionEntry {
    TCLanguageId language;
    const char *key;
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

QVector<const TCOptionTable::ToolEntry *> toolsOf(TCLanguageId language)
{
    QVector<const TCOptionTable::ToolEntry *> tools;
    for (const TCOptionTable::ToolEntry &entry : TCOptionTable::tools()) {
        if (entry.language == language)
            tools << &entry;
    }
    return tools;
}

QString toolNames(TCLanguageId language)
{
    QStringList names;
    for (const TCOptionTable::ToolEntry *entry : toolsOf(language))
        names << QString::fromLatin1(entry->name);
    return names.join(QStringLiteral(", "));
}

bool isRoot(const Option &option)
{
    return !option.section || !*option.section;
}

bool isPath(const Option &option)
{
    return option.kind == Kind::File || option.kind == Kind::Files;
}

bool isList(const Option &option)
{
    return option.kind == Kind::Lines || option.kind == Kind::Files;
}

int fileTypeOf(TCLanguageId language)
{
    for (const TCLanguageInfo &info : TCLanguageInfo::all()) {
        if (info.id == language)
            return info.fileType;
    }
    return TCFileType::AnyFile;
}

// An object in a fixed key order: QJsonObject sorts its keys.
struct Entry {
    QString key;
    QJsonValue value;
    std::shared_ptr<QVector<Entry>> object;
};
using Ordered = QVector<Entry>;

Entry nested(const QString &key, const Ordered &object)
{
    return {key, QJsonValue(), std::make_shared<Ordered>(object)};
}

QByteArray scalarText(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

void writeValue(QByteArray &out, const QJsonValue &value, int depth);

void writeOrdered(QByteArray &out, const Ordered &object, int depth)
{
    if (object.isEmpty()) {
        out += "{}";
        return;
    }
    const QByteArray inner(kIndent * (depth + 1), ' ');
    out += "{\n";
    for (int i = 0; i < object.size(); ++i) {
        const Entry &entry = object.at(i);
        out += inner + scalarText(entry.key) + ": ";
        if (entry.object)
            writeOrdered(out, *entry.object, depth + 1);
        else
            writeValue(out, entry.value, depth + 1);
        out += i + 1 < object.size() ? ",\n" : "\n";
    }
    out += QByteArray(kIndent * depth, ' ') + '}';
}

void writeValue(QByteArray &out, const QJsonValue &value, int depth)
{
    if (value.isObject()) {
        Ordered ordered;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            ordered.append({it.key(), it.value(), nullptr});
        writeOrdered(out, ordered, depth);
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        if (array.isEmpty()) {
            out += "[]";
            return;
        }
        const QByteArray inner(kIndent * (depth + 1), ' ');
        out += "[\n";
        for (int i = 0; i < array.size(); ++i) {
            out += inner;
            writeValue(out, array.at(i), depth + 1);
            out += i + 1 < array.size() ? ",\n" : "\n";
        }
        out += QByteArray(kIndent * depth, ' ') + ']';
    } else {
        out += scalarText(value);
    }
}

void appendUnknown(Ordered &ordered, const QJsonObject &unknown)
{
    for (auto it = unknown.begin(); it != unknown.end(); ++it)
        ordered.append({it.key(), it.value(), nullptr});
}

// The first key an object of the document holds twice, with the keys of the objects around
// it ("javascript.output"): the parser keeps one of them without a word. The bytes are valid JSON.
QString duplicateKey(const QByteArray &bytes)
{
    struct Level {
        bool object;
        QString path;
        QSet<QString> keys;
    };
    QVector<Level> levels;
    QString lastString;
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '"') {
            const int start = i + 1;
            for (++i; i < bytes.size() && bytes.at(i) != '"'; ++i) {
                if (bytes.at(i) == '\\')
                    ++i;
            }
            const QJsonDocument decoded = QJsonDocument::fromJson("[" + bytes.mid(start - 1, i - start + 2) + "]");
            lastString = decoded.array().at(0).toString();
            continue;
        }
        if (c == ':' && !levels.isEmpty() && levels.last().object) {
            Level &level = levels.last();
            const QString path = level.path.isEmpty() ? lastString : level.path + QLatin1Char('.') + lastString;
            if (level.keys.contains(lastString))
                return path;
            level.keys.insert(lastString);
            continue;
        }
        if (c == '{' || c == '[') {
            QString path;
            if (!levels.isEmpty()) {
                const Level &outer = levels.last();
                path = outer.object ? (outer.path.isEmpty() ? lastString : outer.path + QLatin1Char('.') + lastString)
                                    : outer.path;
            }
            levels.append({c == '{', path, {}});
        } else if (c == '}' || c == ']') {
            if (!levels.isEmpty())
                levels.removeLast();
        }
    }
    return QString();
}

QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("true or false");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("a list");
    case QJsonValue::Object: return QStringLiteral("an object");
    default: return QStringLiteral("nothing");
    }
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
        if (key == QLatin1String(entry.key)) {
            *language = entry.language;
            return true;
        }
    }
    return false;
}

TCToolId TCProject::siteTool(TCLanguageId language)
{
    for (const SiteTool &entry : kSiteTools) {
        if (entry.language == language)
            return entry.tool;
    }
    return Section::fresh(language).tool;
}

void TCProject::setSite(const Site &site)
{
    m_site = site;
    m_hasSite = true;
}

TCProject::Section TCProject::Section::fresh(TCLanguageId language)
{
    Section section;
    section.language = language;
    const auto tools = toolsOf(language);
    if (!tools.isEmpty())
        section.tool = tools.first()->tool;
    for (const TCOptionTable::ToolEntry *entry : tools)
        section.options.insert(entry->tool, TCOptionTable::defaults(language, entry->tool));
    return section;
}

bool TCProject::Section::isFresh() const
{
    const Section plain = fresh(language);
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
    return m_sections.value(language, Section::fresh(language));
}

QString TCProject::absolutePath(const QString &path) const
{
    if (path.isEmpty())
        return path;
    const QString given = QDir::fromNativeSeparators(path);
    if (QDir::isAbsolutePath(given) || m_path.isEmpty())
        return QDir::cleanPath(given);
    return QDir::cleanPath(QFileInfo(m_path).absoluteDir().absoluteFilePath(given));
}

QString TCProject::readPath(const QString &written)
{
    const QString path = absolutePath(written);
    if (!path.isEmpty())
        m_written.insert(path, written);
    return path;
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
        if (absolutePath(written.value()) == clean)
            return written.value();
        // The project moved: still relative, from where it is now.
        if (QDir::isRelativePath(QDir::fromNativeSeparators(written.value())))
            return QDir(folder).relativeFilePath(clean);
    }
    if (clean == folder)
        return QStringLiteral(".");
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (clean.startsWith(prefix))
        return clean.mid(prefix.size());
    return path;
}

bool TCProject::holds(const QString &path) const
{
    // The deepest part that exists, links resolved, then the rest as it is spelled.
    auto resolved = [](const QString &given) {
        QString existing = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
        QStringList rest;
        while (!QFileInfo::exists(existing) && QFileInfo(existing).path() != existing) {
            rest.prepend(QFileInfo(existing).fileName());
            existing = QFileInfo(existing).path();
        }
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        return QDir::cleanPath((canonical.isEmpty() ? existing : canonical) + QLatin1Char('/')
                               + rest.join(QLatin1Char('/')));
    };
    const QString folder = resolved(QFileInfo(m_path).absolutePath());
    const QString target = resolved(absolutePath(path));
    return target == folder || target.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

QString TCProject::fail(const QString &key, const QString &what) const
{
    return tr("%1: \"%2\": %3").arg(QDir::toNativeSeparators(m_path), key, what);
}

bool TCProject::load(const QString &path, QString *error)
{
    m_path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("%1: cannot be read (%2).").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return parse(file.readAll(), error);
}

bool TCProject::parse(const QByteArray &bytes, QString *error)
{
    m_sections.clear();
    m_unknown = QJsonObject();
    m_warnings.clear();
    m_hasSite = false;
    m_site = Site();
    m_written.clear();
    const QString file = QDir::toNativeSeparators(m_path);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        const int line = bytes.left(parseError.offset).count('\n') + 1;
        *error = tr("%1, line %2: not valid JSON: %3.").arg(file).arg(line).arg(parseError.errorString());
        return false;
    }
    if (!document.isObject()) {
        *error = tr("%1: not a TC Compiler project: it holds no JSON object.").arg(file);
        return false;
    }
    if (const QString twice = duplicateKey(bytes); !twice.isEmpty()) {
        *error = fail(twice, tr("given twice: say it once."));
        return false;
    }
    const QJsonObject root = document.object();
    const QString versionKey = QString::fromLatin1(kVersionKey);
    const QJsonValue version = root.value(versionKey);
    if (version.isUndefined()) {
        *error = fail(versionKey, tr("missing: not a TC Compiler project."));
        return false;
    }
    const double number = version.toDouble(-1);
    if (!version.isDouble() || number < 1 || std::floor(number) != number) {
        *error = fail(versionKey, tr("must be a whole number from 1, not %1.").arg(typeName(version)));
        return false;
    }
    if (number > FormatVersion) {
        // Said as written: a number past the whole numbers a program holds must not come out as another.
        *error = fail(versionKey, tr("version %1 is newer than this TC Compiler reads (%2). Update TC Compiler.")
                                      .arg(QString::fromUtf8(scalarText(version)))
                                      .arg(FormatVersion));
        return false;
    }
    // Read first: it changes what the sections may hold.
    const QString siteKey = QString::fromLatin1(kSiteKey);
    if (root.contains(siteKey) && !readSite(root.value(siteKey), error))
        return false;
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() == versionKey || it.key() == siteKey)
            continue;
        TCLanguageId language;
        if (!languageOfKey(it.key(), &language)) {
            m_warnings << fail(it.key(), tr("unknown key, kept as it is."));
            m_unknown.insert(it.key(), it.value());
            continue;
        }
        Section section = Section::fresh(language);
        if (!readSection(it.key(), it.value(), &section, error))
            return false;
        m_sections.insert(language, section);
    }
    return true;
}

bool TCProject::readSection(const QString &key, const QJsonValue &value, Section *section, QString *error)
{
    if (!value.isObject()) {
        *error = fail(key, tr("must be an object, not %1.").arg(typeName(value)));
        return false;
    }
    const QJsonObject object = value.toObject();
    auto readPaths = [&](const char *name, QStringList *paths) {
        const QString where = key + QLatin1Char('.') + QLatin1String(name);
        const QJsonValue list = object.value(QLatin1String(name));
        if (list.isUndefined())
            return true;
        if (!list.isArray()) {
            *error = fail(where, tr("must be a list of paths, not %1.").arg(typeName(list)));
            return false;
        }
        for (const QJsonValue &item : list.toArray()) {
            if (!item.isString() || item.toString().isEmpty()) {
                *error = fail(where, tr("must be a list of paths; it holds %1.").arg(typeName(item)));
                return false;
            }
            *paths << readPath(item.toString());
        }
        return true;
    };
    if (!readPaths(kFilesKey, &section->files) || !readPaths(kFoldersKey, &section->folders)
        || !readPaths(kExcludeKey, &section->exclude))
        return false;

    const QJsonValue output = object.value(QLatin1String(kOutputKey));
    const QJsonValue merge = object.value(QLatin1String(kMergeKey));
    if (m_hasSite ? !readSiteOutput(key, output, merge, section, error)
                  : !readOutput(key, output, merge, section, error))
        return false;

    const QJsonValue compiler = object.value(QLatin1String(kCompilerKey));
    if (compiler.isUndefined() && m_hasSite)
        section->tool = siteTool(section->language);
    if (!compiler.isUndefined()) {
        const QString where = key + QLatin1Char('.') + QLatin1String(kCompilerKey);
        bool known = false;
        for (const TCOptionTable::ToolEntry *entry : toolsOf(section->language)) {
            if (compiler.isString() && compiler.toString() == QLatin1String(entry->name)) {
                section->tool = entry->tool;
                known = true;
            }
        }
        if (!known) {
            *error = fail(where, tr("unknown compiler %1: this section's are %2.")
                                     .arg(compiler.isString() ? QStringLiteral("\"%1\"").arg(compiler.toString())
                                                              : typeName(compiler),
                                          toolNames(section->language)));
            return false;
        }
    }

    const QJsonValue check = object.value(QLatin1String(kCheckKey));
    if (!check.isUndefined() && !check.isBool()) {
        *error = fail(key + QLatin1Char('.') + QLatin1String(kCheckKey),
                      tr("must be true or false, not %1.").arg(typeName(check)));
        return false;
    }
    section->checkOutput = check.toBool(true);

    const QJsonValue options = object.value(QLatin1String(kOptionsKey));
    if (!options.isUndefined()) {
        if (!options.isObject()) {
            *error = fail(key + QLatin1Char('.') + QLatin1String(kOptionsKey),
                          tr("must be an object, not %1.").arg(typeName(options)));
            return false;
        }
        if (!readOptions(options.toObject(), section, error))
            return false;
    }

    for (auto it = object.begin(); it != object.end(); ++it) {
        static const QStringList known{kFilesKey,    kFoldersKey, kExcludeKey, kOutputKey,
                                       kMergeKey,    kCompilerKey, kOptionsKey, kCheckKey};
        if (!known.contains(it.key())) {
            m_warnings << fail(key + QLatin1Char('.') + it.key(), tr("unknown key, kept as it is."));
            section->unknown.insert(it.key(), it.value());
        }
    }
    return true;
}

bool TCProject::readOutput(const QString &key, const QJsonValue &output, const QJsonValue &merge, Section *section,
                           QString *error)
{
    if (!output.isUndefined() && !merge.isUndefined()) {
        *error = fail(key, tr("has both \"%1\" and \"%2\": choose one.").arg(kOutputKey, kMergeKey));
        return false;
    }
    if (output.isUndefined() && merge.isUndefined()) {
        *error = fail(key, canMerge(section->language)
                               ? tr("has neither \"%1\" nor \"%2\": say where the outputs go.").arg(kOutputKey, kMergeKey)
                               : tr("has no \"%1\": say where the outputs go.").arg(kOutputKey));
        return false;
    }
    if (!merge.isUndefined() && !canMerge(section->language)) {
        *error = fail(key + QLatin1Char('.') + QLatin1String(kMergeKey),
                      tr("only the javascript section merges its files into one."));
        return false;
    }
    const QString outputKey = key + QLatin1Char('.') + QLatin1String(merge.isUndefined() ? kOutputKey : kMergeKey);
    const QJsonValue destination = merge.isUndefined() ? output : merge;
    if (!destination.isString()) {
        *error = fail(outputKey, tr("must be a path, not %1.").arg(typeName(destination)));
        return false;
    }
    // Read as a path, "dist/" would name a file "dist": the merged output is one file.
    if (!merge.isUndefined()
        && (destination.toString().endsWith(QLatin1Char('/')) || destination.toString().endsWith(QLatin1Char('\\')))) {
        *error = fail(outputKey, tr("\"%1\" names a folder: name the one file every script is merged into, such "
                                    "as \"%1all.js\".")
                                     .arg(destination.toString()));
        return false;
    }
    section->output = readPath(destination.toString());
    section->merged = !merge.isUndefined();
    return true;
}

bool TCProject::readSite(const QJsonValue &value, QString *error)
{
    const QString key = QString::fromLatin1(kSiteKey);
    if (!value.isObject()) {
        *error = fail(key, tr("must be an object, not %1.").arg(typeName(value)));
        return false;
    }
    const QJsonObject object = value.toObject();
    Site site;
    const QJsonValue output = object.value(QLatin1String(kOutputKey));
    const QString outputKey = key + QLatin1Char('.') + QLatin1String(kOutputKey);
    if (output.isUndefined()) {
        *error = fail(key, tr("has no \"%1\": say which folder the site is built into.").arg(kOutputKey));
        return false;
    }
    if (!output.isString() || output.toString().isEmpty()) {
        *error = fail(outputKey, tr("must be a path, not %1.").arg(typeName(output)));
        return false;
    }
    site.output = readPath(output.toString());
    const QString folder = QDir::cleanPath(QFileInfo(m_path).absolutePath());
    const QString built = QDir::cleanPath(site.output);
    if (!m_path.isEmpty() && (built == folder || folder.startsWith(built + QLatin1Char('/')))) {
        *error = fail(outputKey, tr("is the site's own folder or holds it: the site is built into a folder of its own."));
        return false;
    }
    const QJsonValue exclude = object.value(QLatin1String(kExcludeKey));
    const QString excludeKey = key + QLatin1Char('.') + QLatin1String(kExcludeKey);
    if (!exclude.isUndefined() && !exclude.isArray()) {
        *error = fail(excludeKey, tr("must be a list of paths, not %1.").arg(typeName(exclude)));
        return false;
    }
    for (const QJsonValue &item : exclude.toArray()) {
        if (!item.isString() || item.toString().isEmpty()) {
            *error = fail(excludeKey, tr("must be a list of paths; it holds %1.").arg(typeName(item)));
            return false;
        }
        site.exclude << readPath(item.toString());
    }
    const QJsonValue precompress = object.value(QLatin1String(kPrecompressKey));
    const QString precompressKey = key + QLatin1Char('.') + QLatin1String(kPrecompressKey);
    if (!precompress.isUndefined() && !precompress.isArray()) {
        *error = fail(precompressKey, tr("must be a list, not %1.").arg(typeName(precompress)));
        return false;
    }
    for (const QJsonValue &item : precompress.toArray()) {
        if (item.toString() == QLatin1String(kGzip)) {
            site.gzip = true;
        } else if (item.toString() == QLatin1String(kBrotli)) {
            site.brotli = true;
        } else {
            *error = fail(precompressKey, tr("%1 is not one of \"%2\", \"%3\".")
                                              .arg(item.isString() ? QStringLiteral("\"%1\"").arg(item.toString())
                                                                   : typeName(item),
                                                   kGzip, kBrotli));
            return false;
        }
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        static const QStringList known{kOutputKey, kExcludeKey, kPrecompressKey};
        if (!known.contains(it.key())) {
            m_warnings << fail(key + QLatin1Char('.') + it.key(), tr("unknown key, kept as it is."));
            site.unknown.insert(it.key(), it.value());
        }
    }
    setSite(site);
    return true;
}

bool TCProject::readSiteOutput(const QString &key, const QJsonValue &output, const QJsonValue &merge,
                               Section *section, QString *error)
{
    if (!output.isUndefined()) {
        *error = fail(key + QLatin1Char('.') + QLatin1String(kOutputKey),
                      tr("a site's sections have no output of their own: the site's \"%1\" holds everything.")
                          .arg(kOutputKey));
        return false;
    }
    section->output = m_site.output;
    section->merged = false;
    if (merge.isUndefined())
        return true;
    const QString mergeKey = key + QLatin1Char('.') + QLatin1String(kMergeKey);
    if (!canMerge(section->language)) {
        *error = fail(mergeKey, tr("only the javascript section merges its files into one."));
        return false;
    }
    if (!merge.isString() || merge.toString().isEmpty()) {
        *error = fail(mergeKey, tr("must be a path, not %1.").arg(typeName(merge)));
        return false;
    }
    // A path inside the site's output, as the pages that load it name it.
    const QString given = QDir::fromNativeSeparators(merge.toString());
    const QString path = QDir::cleanPath(QDir::isAbsolutePath(given) ? given : m_site.output + QLatin1Char('/') + given);
    if (!path.startsWith(QDir::cleanPath(m_site.output) + QLatin1Char('/'))) {
        *error = fail(mergeKey, tr("must name a file inside the site's output \"%1\".").arg(storedPath(m_site.output)));
        return false;
    }
    section->output = path;
    section->merged = true;
    return true;
}

bool TCProject::readOptions(const QJsonObject &object, Section *section, QString *error)
{
    const QString prefix = sectionKey(section->language) + QLatin1Char('.') + QLatin1String(kOptionsKey) + QLatin1Char('.');
    for (auto it = object.begin(); it != object.end(); ++it) {
        const TCOptionTable::ToolEntry *tool = nullptr;
        for (const TCOptionTable::ToolEntry *entry : toolsOf(section->language)) {
            if (it.key() == QLatin1String(entry->name))
                tool = entry;
        }
        const QString toolKey = prefix + it.key();
        if (!tool) {
            m_warnings << fail(toolKey, tr("unknown compiler, kept as it is."));
            section->unknownTools.insert(it.key(), it.value());
            continue;
        }
        if (!it.value().isObject()) {
            *error = fail(toolKey, tr("must be an object, not %1.").arg(typeName(it.value())));
            return false;
        }
        const QJsonObject given = it.value().toObject();
        QVariantMap values = TCOptionTable::defaults(section->language, tool->tool);
        QJsonObject unknown;
        QStringList knownRoot;
        QMap<QString, QStringList> knownInSection;
        for (const Option *option : TCOptionTable::options(section->language, tool->tool)) {
            const QString key = QString::fromLatin1(option->key);
            QJsonValue value;
            QString where;
            if (isRoot(*option)) {
                knownRoot << key;
                value = given.value(key);
                where = toolKey + QLatin1Char('.') + key;
            } else {
                const QString name = QString::fromLatin1(option->section);
                knownInSection[name] << key;
                const QJsonValue inner = given.value(name);
                if (!inner.isUndefined() && !inner.isObject()) {
                    *error = fail(toolKey + QLatin1Char('.') + name, tr("must be an object, not %1.").arg(typeName(inner)));
                    return false;
                }
                value = inner.toObject().value(key);
                where = toolKey + QLatin1Char('.') + name + QLatin1Char('.') + key;
            }
            if (value.isUndefined())
                continue;
            QVariant read;
            if (!readValue(where, value, *option, &read, error))
                return false;
            TCOptionTable::setValue(values, *option, read);
        }
        for (auto entry = given.begin(); entry != given.end(); ++entry) {
            if (knownRoot.contains(entry.key()))
                continue;
            if (knownInSection.contains(entry.key())) {
                QJsonObject extra;
                const QJsonObject inner = entry.value().toObject();
                for (auto key = inner.begin(); key != inner.end(); ++key) {
                    if (!knownInSection.value(entry.key()).contains(key.key())) {
                        m_warnings << fail(toolKey + QLatin1Char('.') + entry.key() + QLatin1Char('.') + key.key(),
                                           tr("unknown key, kept as it is."));
                        extra.insert(key.key(), key.value());
                    }
                }
                if (!extra.isEmpty())
                    unknown.insert(entry.key(), extra);
                continue;
            }
            m_warnings << fail(toolKey + QLatin1Char('.') + entry.key(), tr("unknown key, kept as it is."));
            unknown.insert(entry.key(), entry.value());
        }
        section->options.insert(tool->tool, values);
        section->unknownOptions.insert(tool->tool, unknown);
    }
    return true;
}

bool TCProject::readValue(const QString &where, const QJsonValue &value, const Option &option, QVariant *result,
                          QString *error)
{
    switch (option.kind) {
    case Kind::Flag:
        if (!value.isBool()) {
            *error = fail(where, tr("must be true or false, not %1.").arg(typeName(value)));
            return false;
        }
        *result = value.toBool();
        return true;
    case Kind::Digits: {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{0,9}$"));
        QString text;
        // Only a number a column can be is turned into digits; a larger one is shown as written.
        if (value.isDouble() && value.toDouble() >= 0 && value.toDouble() <= kLargestColumn
            && std::floor(value.toDouble()) == value.toDouble())
            text = QString::number(qint64(value.toDouble()));
        else if (value.isDouble())
            text = QString::fromUtf8(scalarText(value));
        else if (value.isString())
            text = value.toString().trimmed();
        else {
            *error = fail(where, tr("must be a whole number, not %1.").arg(typeName(value)));
            return false;
        }
        if (!digits.match(text).hasMatch()) {
            *error = fail(where, tr("must be a whole number, not \"%1\".").arg(text));
            return false;
        }
        *result = text;
        return true;
    }
    case Kind::Lines:
    case Kind::Files: {
        if (!value.isArray()) {
            *error = fail(where, tr("must be a list of strings, not %1.").arg(typeName(value)));
            return false;
        }
        QStringList items;
        for (const QJsonValue &item : value.toArray()) {
            if (!item.isString()) {
                *error = fail(where, tr("must be a list of strings; it holds %1.").arg(typeName(item)));
                return false;
            }
            items << (option.kind == Kind::Files ? readPath(item.toString()) : item.toString());
        }
        *result = TCOptionTable::normalized(option, items);
        return true;
    }
    case Kind::Text:
    case Kind::Notice:
    case Kind::File:
    case Kind::Choice:
    case Kind::Switch:
    case Kind::Commas:
        break;
    }
    if (!value.isString()) {
        *error = fail(where, tr("must be a string, not %1.").arg(typeName(value)));
        return false;
    }
    const QString text = value.toString();
    if (option.kind == Kind::Choice || option.kind == Kind::Switch) {
        QStringList allowed;
        for (const TCOptionTable::Choice &choice : option.choices)
            allowed << QStringLiteral("\"%1\"").arg(QLatin1String(choice.value));
        if (!allowed.contains(QStringLiteral("\"%1\"").arg(text))) {
            *error = fail(where, tr("\"%1\" is not one of %2.").arg(text, allowed.join(QStringLiteral(", "))));
            return false;
        }
    }
    *result = TCOptionTable::normalized(option, option.kind == Kind::File ? readPath(text) : text);
    return true;
}

QByteArray TCProject::toJson() const
{
    Ordered root;
    root.append({QString::fromLatin1(kVersionKey), FormatVersion, nullptr});
    for (const TCLanguageId language : languages()) {
        if (!m_sections.contains(language))
            continue;
        const Section &section = m_sections[language];
        auto paths = [this](const QStringList &list) {
            QJsonArray array;
            for (const QString &path : list)
                array.append(storedPath(path));
            return array;
        };
        Ordered object;
        object.append({QString::fromLatin1(kFilesKey), paths(section.files), nullptr});
        object.append({QString::fromLatin1(kFoldersKey), paths(section.folders), nullptr});
        if (!section.exclude.isEmpty())
            object.append({QString::fromLatin1(kExcludeKey), paths(section.exclude), nullptr});
        if (!m_hasSite)
            object.append({QString::fromLatin1(section.merged ? kMergeKey : kOutputKey), storedPath(section.output), nullptr});
        else if (section.merged)
            object.append({QString::fromLatin1(kMergeKey), QDir(m_site.output).relativeFilePath(section.output), nullptr});
        const auto tools = toolsOf(language);
        for (const TCOptionTable::ToolEntry *entry : tools) {
            if (tools.size() > 1 && entry->tool == section.tool)
                object.append({QString::fromLatin1(kCompilerKey), QString::fromLatin1(entry->name), nullptr});
        }
        Ordered options;
        for (const TCOptionTable::ToolEntry *entry : tools) {
            const QVariantMap values = section.options.value(entry->tool);
            Ordered tool;
            QMap<QString, int> sectionIndex;
            for (const Option *option : TCOptionTable::options(language, entry->tool)) {
                QVariant value = TCOptionTable::value(values, *option);
                if (!value.isValid())
                    value = TCOptionTable::defaultValue(*option);
                QJsonValue json;
                if (option->kind == Kind::Flag) {
                    json = value.toBool();
                } else if (isList(*option)) {
                    QJsonArray array;
                    for (const QString &item : value.toStringList())
                        array.append(isPath(*option) ? storedPath(item) : item);
                    json = array;
                } else {
                    json = isPath(*option) ? storedPath(value.toString()) : value.toString();
                }
                const Entry item{QString::fromLatin1(option->key), json, nullptr};
                if (isRoot(*option)) {
                    tool.append(item);
                    continue;
                }
                const QString name = QString::fromLatin1(option->section);
                if (!sectionIndex.contains(name)) {
                    sectionIndex.insert(name, tool.size());
                    tool.append(nested(name, {}));
                }
                tool[sectionIndex.value(name)].object->append(item);
            }
            const QJsonObject unknown = section.unknownOptions.value(entry->tool);
            for (auto it = unknown.begin(); it != unknown.end(); ++it) {
                if (sectionIndex.contains(it.key()))
                    appendUnknown(*tool[sectionIndex.value(it.key())].object, it.value().toObject());
                else
                    tool.append({it.key(), it.value(), nullptr});
            }
            options.append(nested(QString::fromLatin1(entry->name), tool));
        }
        appendUnknown(options, section.unknownTools);
        object.append(nested(QString::fromLatin1(kOptionsKey), options));
        object.append({QString::fromLatin1(kCheckKey), section.checkOutput, nullptr});
        appendUnknown(object, section.unknown);
        root.append(nested(sectionKey(language), object));
    }
    if (m_hasSite) {
        QJsonArray exclude;
        for (const QString &path : m_site.exclude)
            exclude.append(storedPath(path));
        QJsonArray precompress;
        if (m_site.gzip)
            precompress.append(QString::fromLatin1(kGzip));
        if (m_site.brotli)
            precompress.append(QString::fromLatin1(kBrotli));
        Ordered site{{QString::fromLatin1(kOutputKey), storedPath(m_site.output), nullptr},
                     {QString::fromLatin1(kExcludeKey), exclude, nullptr},
                     {QString::fromLatin1(kPrecompressKey), precompress, nullptr}};
        appendUnknown(site, m_site.unknown);
        root.append(nested(QString::fromLatin1(kSiteKey), site));
    }
    appendUnknown(root, m_unknown);
    QByteArray out;
    writeOrdered(out, root, 0);
    out += '\n';
    return out;
}

bool TCProject::save(const QString &path, QString *error)
{
    const QString previous = m_path;
    m_path = path;
    const QByteArray bytes = toJson();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = tr("%1 could not be saved (%2); the file on disk was left as it was.")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        file.cancelWriting();
        m_path = previous;
        return false;
    }
    return true;
}

QString TCProject::sourceRoot(const QStringList &files, const QStringList &folders)
{
    QStringList places = folders;
    for (const QString &file : files)
        places << QFileInfo(file).path();
    if (places.isEmpty())
        return QString();
    QStringList common = QDir::cleanPath(places.first()).split(QLatin1Char('/'));
    for (const QString &place : places) {
        const QStringList parts = QDir::cleanPath(place).split(QLatin1Char('/'));
        int same = 0;
        while (same < common.size() && same < parts.size() && common.at(same) == parts.at(same))
            ++same;
        common = common.mid(0, same);
    }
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
    auto take = [&](const QString &file) {
        if (!taken.contains(file)) {
            taken.insert(file);
            files << file;
        }
    };
    for (const QString &file : section.files)
        take(file);
    QStringList found;
    for (const QString &folder : section.folders) {
        if (!QFileInfo(folder).isDir()) {
            if (missingFolders)
                *missingFolders << folder;
            continue;
        }
        found << folder;
        const TCFileSet scanned = scan(folder, type, section.output);
        for (const QString &file : scanned.files()) {
            if (!isExcluded(section, file))
                take(file);
        }
        for (const TCFileSet::LeftOut &left : scanned.leftOut())
            set.addLeftOut(left);
    }
    // A folder that is not there must not move every output.
    set.setRoot(sourceRoot(section.files, found));
    set.setFiles(files);
    set.setFromFolder(section.files.isEmpty() && section.folders.size() == 1);
    return set;
}

bool TCProject::isExcluded(const Section &section, const QString &file)
{
    for (const QString &excluded : section.exclude) {
        if (file == excluded || file.startsWith(excluded + QLatin1Char('/')))
            return true;
    }
    return false;
}

TCRunRequest TCProject::runRequest(const Section &section, const TCFileSet &files)
{
    TCFileSet set = files;
    set.setDestination(section.output);
    TCRunRequest request;
    request.language = section.language;
    request.tool = section.tool;
    request.files = set.files();
    request.root = set.root();
    request.destination = set.destination();
    request.merged = section.merged;
    request.checkOutput = section.checkOutput;
    const QVariantMap values = section.options.value(section.tool);
    request.toolArguments = TCOptionTable::arguments(section.language, section.tool, values);
    for (const RunChoice &choice : kRunChoices) {
        if (choice.language == section.language && choice.tool == section.tool)
            request.*choice.flag = values.value(QString::fromLatin1(choice.key)).toBool();
    }
    return request;
}
