/*
 * Loads a project file into a TCProject. parse resets the project's state and rejects invalid
 * JSON, duplicate keys and missing or too-new versions. It then reads "site" before any section,
 * because a site changes what a section's output and merge keys mean. Each language key becomes a
 * Section through readSection, which hands its "options" to TCProjectOptions and passes this
 * reader along for messages and paths. fail formats an error that stops the load, while warn and
 * keepUnknown record the same form in the project's warnings and let reading go on; every path
 * goes through readPath.
 */
#include "core/tcprojectreader.h"

#include "core/tcorderedjson.h"
#include "core/tcprojectkeys.h"
#include "core/tcprojectoptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <cmath>

namespace {

using Keys = TCProjectKeys;

// Comma-joined tool names of a language, used in the message about an unknown compiler.
QString toolNames(TCLanguageId language)
{
    QStringList names;
    for (const TCOptionTable::ToolEntry *entry : TCProject::tools(language))
        names << QString::fromLatin1(entry->name);
    return names.join(QStringLiteral(", "));
}

// The first key an object of the document holds twice, with the keys of the objects around
// it ("javascript.output"): the parser keeps one of them without a word. The bytes are valid JSON.
QString duplicateKey(const QByteArray &bytes)
{
    // One open object or array: path is the dotted chain of keys leading to it, and keys is filled
    // only for objects.
    struct Level {
        bool object;
        QString path;
        QSet<QString> keys;
    };
    QVector<Level> levels;
    QString lastString;
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        // A string is skipped to its closing quote, stepping over each backslash and the character
        // after it so an escaped quote does not end it. The quoted text, wrapped in brackets, goes
        // back through the JSON parser, so escapes decode to the same key the parser saw.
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
        // A colon inside an object ends a key, and the last string read is that key. For example,
        // in {"javascript":{"output":"a","output":"b"}} the second "output" is already in the set,
        // so "javascript.output" comes back.
        if (c == ':' && !levels.isEmpty() && levels.last().object) {
            Level &level = levels.last();
            const QString path = level.path.isEmpty() ? lastString : level.path + QLatin1Char('.') + lastString;
            if (level.keys.contains(lastString))
                return path;
            level.keys.insert(lastString);
            continue;
        }
        // An opening bracket takes the key just read when it is a value in an object; inside an
        // array it keeps the array's path, so list items add no index.
        if (c == '{' || c == '[') {
            QString path;
            if (!levels.isEmpty()) {
                const Level &outer = levels.last();
                path = outer.object ? (outer.path.isEmpty() ? lastString : outer.path + QLatin1Char('.') + lastString)
                                    : outer.path;
            }
            levels.append({c == '{', path, {}});
        } else if (c == '}' || c == ']') {
            // Closing pops the level; a string value read in between never reaches the set, since
            // only a colon records a key.
            if (!levels.isEmpty())
                levels.removeLast();
        }
    }
    return QString();
}

} // namespace

// Wording for a JSON type in messages; an absent (Undefined) value reads as "nothing".
QString TCProjectReader::typeName(const QJsonValue &value)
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

// Builds, without recording it, the message file: "key": what, with the project path in native
// separators; callers put it in *error and return false.
QString TCProjectReader::fail(const QString &key, const QString &what) const
{
    return tr("%1: \"%2\": %3").arg(QDir::toNativeSeparators(m_project->m_path), key, what);
}

// A warning has the same form as an error but only goes into the project's list, and reading
// carries on.
void TCProjectReader::warn(const QString &key, const QString &what)
{
    m_project->m_warnings << fail(key, what);
}

void TCProjectReader::keepUnknown(const QString &key)
{
    warn(key, tr("unknown key, kept as it is."));
}

// Resolves a written path through the project and, under the absolute form, keeps the spelling the
// file used in m_written; an empty result is returned but not recorded.
QString TCProjectReader::readPath(const QString &written)
{
    const QString path = m_project->absolutePath(written);
    if (!path.isEmpty())
        m_project->m_written.insert(path, written);
    return path;
}

bool TCProjectReader::load(const QString &path, QString *error)
{
    // Set first, even if the file cannot be opened, because fail and the folder check in readSite
    // both read it.
    m_project->m_path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("%1: cannot be read (%2).").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return parse(file.readAll(), error);
}

bool TCProjectReader::parse(const QByteArray &bytes, QString *error)
{
    // Clears everything a previous load left; a parse that fails midway still keeps the sections
    // read before the failure.
    m_project->m_sections.clear();
    m_project->m_unknown = QJsonObject();
    m_project->m_warnings.clear();
    m_project->m_hasSite = false;
    m_project->m_site = TCProject::Site();
    m_project->m_written.clear();
    const QString file = QDir::toNativeSeparators(m_project->m_path);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // The parser gives a byte offset; counting the newlines before it turns that into a line
        // number counted from 1.
        const int line = bytes.left(parseError.offset).count('\n') + 1;
        *error = tr("%1, line %2: not valid JSON: %3.").arg(file).arg(line).arg(parseError.errorString());
        return false;
    }
    if (!document.isObject()) {
        *error = tr("%1: not a TC Compiler project: it holds no JSON object.").arg(file);
        return false;
    }
    // Runs only after the validity check, which duplicateKey relies on; the parser itself keeps
    // one of the repeated values without an error.
    if (const QString twice = duplicateKey(bytes); !twice.isEmpty()) {
        *error = fail(twice, tr("given twice: say it once."));
        return false;
    }
    const QJsonObject root = document.object();
    const QString versionKey = QString::fromLatin1(Keys::Version);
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
    if (number > TCProject::FormatVersion) {
        // Said as written: a number past the whole numbers a program holds must not come out as another.
        *error = fail(versionKey, tr("version %1 is newer than this TC Compiler reads (%2). Update TC Compiler.")
                                      .arg(QString::fromUtf8(TCOrderedJson::scalar(version)))
                                      .arg(TCProject::FormatVersion));
        return false;
    }
    // Read first: it changes what the sections may hold.
    const QString siteKey = QString::fromLatin1(Keys::Site);
    // Site must be read before the sections, since readSection picks readSiteOutput or readOutput,
    // and a default compiler, by whether a site is set.
    if (root.contains(siteKey) && !readSite(root.value(siteKey), error))
        return false;
    // Root keys come in QJsonObject's sorted order, not the file's; keys that name no language are
    // kept whole with a warning.
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() == versionKey || it.key() == siteKey)
            continue;
        TCLanguageId language;
        if (!TCProject::languageOfKey(it.key(), &language)) {
            keepUnknown(it.key());
            m_project->m_unknown.insert(it.key(), it.value());
            continue;
        }
        // Each section starts from its language's fresh values, so any key the file leaves out
        // keeps them.
        TCProject::Section section = TCProject::Section::fresh(language);
        if (!readSection(it.key(), it.value(), &section, error))
            return false;
        m_project->m_sections.insert(language, section);
    }
    return true;
}

bool TCProjectReader::readSection(const QString &key, const QJsonValue &value, TCProject::Section *section,
                                  QString *error)
{
    // Reads one language section in a fixed order: path lists, then output or merge, compiler,
    // checkOutput and options, failing on the first bad key.
    if (!value.isObject()) {
        *error = fail(key, tr("must be an object, not %1.").arg(typeName(value)));
        return false;
    }
    const QJsonObject object = value.toObject();
    // An absent list is fine; a present one must be an array of non-empty strings, each resolved
    // by readPath. The short-circuit below stops at the first list that fails.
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
    if (!readPaths(Keys::Files, &section->files) || !readPaths(Keys::Folders, &section->folders)
        || !readPaths(Keys::Exclude, &section->exclude))
        return false;

    const QJsonValue output = object.value(QLatin1String(Keys::Output));
    const QJsonValue merge = object.value(QLatin1String(Keys::Merge));
    if (m_project->hasSite() ? !readSiteOutput(key, output, merge, section, error)
                             : !readOutput(key, output, merge, section, error))
        return false;

    const QJsonValue compiler = object.value(QLatin1String(Keys::Compiler));
    // Without a compiler key, a site section takes the site's tool, and any other section keeps
    // the tool it was made with.
    if (compiler.isUndefined() && m_project->hasSite())
        section->tool = TCProject::siteTool(section->language);
    if (!compiler.isUndefined()) {
        const QString where = key + QLatin1Char('.') + QLatin1String(Keys::Compiler);
        bool known = false;
        // A non-string value never matches, so it reaches the error, which then names its type
        // instead of quoting it.
        for (const TCOptionTable::ToolEntry *entry : TCProject::tools(section->language)) {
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

    const QJsonValue check = object.value(QLatin1String(Keys::Check));
    if (!check.isUndefined() && !check.isBool()) {
        *error = fail(key + QLatin1Char('.') + QLatin1String(Keys::Check),
                      tr("must be true or false, not %1.").arg(typeName(check)));
        return false;
    }
    // Absent means true; a present value has just been checked to be a bool.
    section->checkOutput = check.toBool(true);

    const QJsonValue options = object.value(QLatin1String(Keys::Options));
    if (!options.isUndefined()) {
        if (!options.isObject()) {
            *error = fail(key + QLatin1Char('.') + QLatin1String(Keys::Options),
                          tr("must be an object, not %1.").arg(typeName(options)));
            return false;
        }
        // The options prefix is passed on so that every message names the full chain of keys down
        // to the option.
        if (!TCProjectOptions::read(*this, key + QLatin1Char('.') + QLatin1String(Keys::Options), options.toObject(),
                                    section, error))
            return false;
    }

    // Any key outside these eight is kept, with a warning, so it can be written back.
    for (auto it = object.begin(); it != object.end(); ++it) {
        static const QStringList known{Keys::Files, Keys::Folders,  Keys::Exclude, Keys::Output,
                                       Keys::Merge, Keys::Compiler, Keys::Options, Keys::Check};
        if (!known.contains(it.key())) {
            keepUnknown(key + QLatin1Char('.') + it.key());
            section->unknown.insert(it.key(), it.value());
        }
    }
    return true;
}

// Without a site, exactly one of output and mergeInto must be given, mergeInto only where canMerge
// allows it, and the chosen one must be a string.
bool TCProjectReader::readOutput(const QString &key, const QJsonValue &output, const QJsonValue &merge,
                                 TCProject::Section *section, QString *error)
{
    if (!output.isUndefined() && !merge.isUndefined()) {
        *error = fail(key, tr("has both \"%1\" and \"%2\": choose one.").arg(Keys::Output, Keys::Merge));
        return false;
    }
    if (output.isUndefined() && merge.isUndefined()) {
        *error = fail(key, TCProject::canMerge(section->language)
                               ? tr("has neither \"%1\" nor \"%2\": say where the outputs go.")
                                     .arg(Keys::Output, Keys::Merge)
                               : tr("has no \"%1\": say where the outputs go.").arg(Keys::Output));
        return false;
    }
    if (!merge.isUndefined() && !TCProject::canMerge(section->language)) {
        *error = fail(key + QLatin1Char('.') + QLatin1String(Keys::Merge),
                      tr("only the javascript section merges its files into one."));
        return false;
    }
    // The message names whichever key was given, so a bad merge value is blamed on mergeInto.
    const QString outputKey = key + QLatin1Char('.') + QLatin1String(merge.isUndefined() ? Keys::Output : Keys::Merge);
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
    // An output key may name a folder; merged records which of the two keys the path came from.
    section->output = readPath(destination.toString());
    section->merged = !merge.isUndefined();
    return true;
}

// Checks every key of site into a local Site and hands it to the project only at the end, so a
// failure installs no site.
bool TCProjectReader::readSite(const QJsonValue &value, QString *error)
{
    const QString key = QString::fromLatin1(Keys::Site);
    if (!value.isObject()) {
        *error = fail(key, tr("must be an object, not %1.").arg(typeName(value)));
        return false;
    }
    const QJsonObject object = value.toObject();
    TCProject::Site site;
    const QJsonValue output = object.value(QLatin1String(Keys::Output));
    const QString outputKey = key + QLatin1Char('.') + QLatin1String(Keys::Output);
    if (output.isUndefined()) {
        *error = fail(key, tr("has no \"%1\": say which folder the site is built into.").arg(Keys::Output));
        return false;
    }
    if (!output.isString() || output.toString().isEmpty()) {
        *error = fail(outputKey, tr("must be a path, not %1.").arg(typeName(output)));
        return false;
    }
    site.output = readPath(output.toString());
    // For example, with the project at /w/site/p.json and output /w, the folder /w/site starts
    // with "/w/" and is refused. The added slash keeps /w/si from matching /w/site, and an empty
    // project path skips the check.
    const QString folder = QDir::cleanPath(QFileInfo(m_project->m_path).absolutePath());
    const QString built = QDir::cleanPath(site.output);
    if (!m_project->m_path.isEmpty() && (built == folder || folder.startsWith(built + QLatin1Char('/')))) {
        *error = fail(outputKey, tr("is the site's own folder or holds it: the site is built into a folder of its own."));
        return false;
    }
    const QJsonValue exclude = object.value(QLatin1String(Keys::Exclude));
    const QString excludeKey = key + QLatin1Char('.') + QLatin1String(Keys::Exclude);
    if (!exclude.isUndefined() && !exclude.isArray()) {
        *error = fail(excludeKey, tr("must be a list of paths, not %1.").arg(typeName(exclude)));
        return false;
    }
    // An absent exclude gives an empty array, so the loop does nothing.
    for (const QJsonValue &item : exclude.toArray()) {
        if (!item.isString() || item.toString().isEmpty()) {
            *error = fail(excludeKey, tr("must be a list of paths; it holds %1.").arg(typeName(item)));
            return false;
        }
        site.exclude << readPath(item.toString());
    }
    const QJsonValue precompress = object.value(QLatin1String(Keys::Precompress));
    const QString precompressKey = key + QLatin1Char('.') + QLatin1String(Keys::Precompress);
    if (!precompress.isUndefined() && !precompress.isArray()) {
        *error = fail(precompressKey, tr("must be a list, not %1.").arg(typeName(precompress)));
        return false;
    }
    // toString on a non-string gives an empty string, which matches neither name and falls to the
    // error; naming one twice only sets it again.
    for (const QJsonValue &item : precompress.toArray()) {
        if (item.toString() == QLatin1String(Keys::Gzip)) {
            site.gzip = true;
        } else if (item.toString() == QLatin1String(Keys::Brotli)) {
            site.brotli = true;
        } else {
            *error = fail(precompressKey, tr("%1 is not one of \"%2\", \"%3\".")
                                              .arg(item.isString() ? QStringLiteral("\"%1\"").arg(item.toString())
                                                                   : typeName(item),
                                                   Keys::Gzip, Keys::Brotli));
            return false;
        }
    }
    // Keys other than output, exclude and precompress are kept, with a warning, in the site's
    // unknown object.
    for (auto it = object.begin(); it != object.end(); ++it) {
        static const QStringList known{Keys::Output, Keys::Exclude, Keys::Precompress};
        if (!known.contains(it.key())) {
            keepUnknown(key + QLatin1Char('.') + it.key());
            site.unknown.insert(it.key(), it.value());
        }
    }
    m_project->setSite(site);
    return true;
}

// In a site, every section writes into the site's output: output is refused, and mergeInto, if
// given, names one file inside that output.
bool TCProjectReader::readSiteOutput(const QString &key, const QJsonValue &output, const QJsonValue &merge,
                                     TCProject::Section *section, QString *error)
{
    if (!output.isUndefined()) {
        *error = fail(key + QLatin1Char('.') + QLatin1String(Keys::Output),
                      tr("a site's sections have no output of their own: the site's \"%1\" holds everything.")
                          .arg(Keys::Output));
        return false;
    }
    // Relies on readSite having run, which parse ensures by reading site first.
    const QString siteOutput = m_project->site().output;
    section->output = siteOutput;
    section->merged = false;
    if (merge.isUndefined())
        return true;
    const QString mergeKey = key + QLatin1Char('.') + QLatin1String(Keys::Merge);
    if (!TCProject::canMerge(section->language)) {
        *error = fail(mergeKey, tr("only the javascript section merges its files into one."));
        return false;
    }
    if (!merge.isString() || merge.toString().isEmpty()) {
        *error = fail(mergeKey, tr("must be a path, not %1.").arg(typeName(merge)));
        return false;
    }
    // A path inside the site's output, as the pages that load it name it.
    const QString given = QDir::fromNativeSeparators(merge.toString());
    // A relative name is taken from the site's output. For example, with output /w/out,
    // "js/all.js" gives /w/out/js/all.js and passes, while "../all.js" cleans to /w/all.js and "."
    // to /w/out, and the test below refuses both because it requires a path strictly inside.
    const QString path = QDir::cleanPath(QDir::isAbsolutePath(given) ? given : siteOutput + QLatin1Char('/') + given);
    if (!path.startsWith(QDir::cleanPath(siteOutput) + QLatin1Char('/'))) {
        *error = fail(mergeKey, tr("must name a file inside the site's output \"%1\".")
                                    .arg(m_project->storedPath(siteOutput)));
        return false;
    }
    section->output = path;
    section->merged = true;
    return true;
}
