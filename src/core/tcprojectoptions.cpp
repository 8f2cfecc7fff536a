/*
 * Turns each tool's object under a section's "options" into a map of option values, and turns such
 * a map back into JSON. read walks the tools named in the file and starts each one from
 * TCOptionTable's defaults. readValue then checks and converts every option the table knows. Keys
 * it does not know are set aside, with a warning through the reader. Paths pass through
 * TCProjectReader::readPath, so they are held absolute. write walks the table instead, so it
 * writes every tool and every option in table order, nests options under their table section, and
 * puts the set-aside keys back where they were found.
 */
#include "core/tcprojectoptions.h"

#include "core/tcprojectreader.h"

#include <QJsonArray>
#include <QMap>
#include <QRegularExpression>

#include <cmath>

namespace {

using Option = TCOptionTable::Option;
using Kind = TCOptionTable::Kind;

// The most digits a column number takes.
constexpr double kLargestColumn = 999999999;

// An option whose section name is null or empty sits directly in the tool's object rather than in
// a nested one.
bool isRoot(const Option &option)
{
    return !option.section || !*option.section;
}

// File and Files hold paths: read resolves them through the reader, and write turns them back with
// storedPath.
bool isPath(const Option &option)
{
    return option.kind == Kind::File || option.kind == Kind::Files;
}

// Lines and Files are written as JSON arrays; every other kind except Flag is written as a string.
bool isList(const Option &option)
{
    return option.kind == Kind::Lines || option.kind == Kind::Files;
}

} // namespace

bool TCProjectOptions::read(TCProjectReader &reader, const QString &optionsKey, const QJsonObject &object,
                            TCProject::Section *section, QString *error)
{
    const QString prefix = optionsKey + QLatin1Char('.');
    for (auto it = object.begin(); it != object.end(); ++it) {
        const TCOptionTable::ToolEntry *tool = nullptr;
        // The loop has no break, so if two entries shared a name the last would be taken; a key
        // naming no tool of this section's language leaves tool null.
        for (const TCOptionTable::ToolEntry *entry : TCProject::tools(section->language)) {
            if (it.key() == QLatin1String(entry->name))
                tool = entry;
        }
        const QString toolKey = prefix + it.key();
        if (!tool) {
            // An unknown tool is a warning, not an error: its whole value is kept in unknownTools
            // so that write can put it back.
            reader.warn(toolKey, tr("unknown compiler, kept as it is."));
            section->unknownTools.insert(it.key(), it.value());
            continue;
        }
        if (!it.value().isObject()) {
            *error = reader.fail(toolKey, tr("must be an object, not %1.").arg(TCProjectReader::typeName(it.value())));
            return false;
        }
        const QJsonObject given = it.value().toObject();
        // Starting from the defaults means an option the file leaves out still holds a value; only
        // the keys given overwrite it.
        QVariantMap values = TCOptionTable::defaults(section->language, tool->tool);
        QJsonObject unknown;
        QStringList knownRoot;
        // Maps each table section name to its option keys, filled while walking the table so the
        // second pass can tell known keys from unknown ones.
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
                // A section key that is present but not an object is an error; an absent one reads
                // as an empty object, so its options keep their defaults.
                if (!inner.isUndefined() && !inner.isObject()) {
                    *error = reader.fail(toolKey + QLatin1Char('.') + name,
                                         tr("must be an object, not %1.").arg(TCProjectReader::typeName(inner)));
                    return false;
                }
                value = inner.toObject().value(key);
                where = toolKey + QLatin1Char('.') + name + QLatin1Char('.') + key;
            }
            if (value.isUndefined())
                continue;
            QVariant read;
            if (!readValue(reader, where, value, *option, &read, error))
                return false;
            TCOptionTable::setValue(values, *option, read);
        }
        // Second pass over what the file gave: root keys the table knows are already done, a known
        // section's keys are split into known and unknown, and anything else is kept whole.
        for (auto entry = given.begin(); entry != given.end(); ++entry) {
            if (knownRoot.contains(entry.key()))
                continue;
            if (knownInSection.contains(entry.key())) {
                QJsonObject extra;
                // The first loop already failed on a non-object for every name in knownInSection,
                // so this value is an object here.
                const QJsonObject inner = entry.value().toObject();
                for (auto key = inner.begin(); key != inner.end(); ++key) {
                    if (!knownInSection.value(entry.key()).contains(key.key())) {
                        reader.keepUnknown(toolKey + QLatin1Char('.') + entry.key() + QLatin1Char('.') + key.key());
                        extra.insert(key.key(), key.value());
                    }
                }
                // An empty extra is dropped, so a section holding only known keys leaves no entry
                // in unknown.
                if (!extra.isEmpty())
                    unknown.insert(entry.key(), extra);
                continue;
            }
            reader.keepUnknown(toolKey + QLatin1Char('.') + entry.key());
            unknown.insert(entry.key(), entry.value());
        }
        // Only tools named in the file are replaced here; tools the file does not name are left as
        // the section had them.
        section->options.insert(tool->tool, values);
        section->unknownOptions.insert(tool->tool, unknown);
    }
    return true;
}

bool TCProjectOptions::readValue(TCProjectReader &reader, const QString &where, const QJsonValue &value,
                                 const Option &option, QVariant *result, QString *error)
{
    // Checks one JSON value against its option's kind and hands back the stored form: a bool for
    // Flag, a digit string for Digits, a string list for Lines and Files, and a string for the
    // rest. The first bad value fails, with a message naming where.
    switch (option.kind) {
    case Kind::Flag:
        if (!value.isBool()) {
            *error = reader.fail(where, tr("must be true or false, not %1.").arg(TCProjectReader::typeName(value)));
            return false;
        }
        *result = value.toBool();
        return true;
    case Kind::Digits: {
        // The pattern admits zero to nine digits, so an empty or all-blank string passes and a
        // tenth digit fails.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{0,9}$"));
        QString text;
        // Only a number a column can be is turned into digits; a larger one is shown as written.
        if (value.isDouble() && value.toDouble() >= 0 && value.toDouble() <= kLargestColumn
            && std::floor(value.toDouble()) == value.toDouble())
            text = QString::number(qint64(value.toDouble()));
        else if (value.isDouble())
            text = QString::fromUtf8(TCOrderedJson::scalar(value));
        else if (value.isString())
            text = value.toString().trimmed();
        else {
            *error = reader.fail(where, tr("must be a whole number, not %1.").arg(TCProjectReader::typeName(value)));
            return false;
        }
        // For example, 42 gives "42"; 12.5 or -3 keep their written form and fail here; " 7 " was
        // trimmed to "7" and passes.
        if (!digits.match(text).hasMatch()) {
            *error = reader.fail(where, tr("must be a whole number, not \"%1\".").arg(text));
            return false;
        }
        *result = text;
        return true;
    }
    case Kind::Lines:
    case Kind::Files: {
        if (!value.isArray()) {
            *error = reader.fail(where, tr("must be a list of strings, not %1.").arg(TCProjectReader::typeName(value)));
            return false;
        }
        QStringList items;
        for (const QJsonValue &item : value.toArray()) {
            if (!item.isString()) {
                *error = reader.fail(where, tr("must be a list of strings; it holds %1.")
                                                .arg(TCProjectReader::typeName(item)));
                return false;
            }
            // Files items are resolved through readPath, which also records how each was written;
            // Lines items stay as given.
            items << (option.kind == Kind::Files ? reader.readPath(item.toString()) : item.toString());
        }
        *result = TCOptionTable::normalized(option, items);
        return true;
    }
    // These kinds all take a plain string and are handled below the switch.
    case Kind::Text:
    case Kind::Notice:
    case Kind::File:
    case Kind::Choice:
    case Kind::Switch:
    case Kind::Commas:
        break;
    }
    if (!value.isString()) {
        *error = reader.fail(where, tr("must be a string, not %1.").arg(TCProjectReader::typeName(value)));
        return false;
    }
    const QString text = value.toString();
    // Choice and Switch accept only a listed value; comparing quoted strings lets the same quoted
    // list serve as the error's wording.
    if (option.kind == Kind::Choice || option.kind == Kind::Switch) {
        QStringList allowed;
        for (const TCOptionTable::Choice &choice : option.choices)
            allowed << QStringLiteral("\"%1\"").arg(QLatin1String(choice.value));
        if (!allowed.contains(QStringLiteral("\"%1\"").arg(text))) {
            *error = reader.fail(where, tr("\"%1\" is not one of %2.").arg(text, allowed.join(QStringLiteral(", "))));
            return false;
        }
    }
    *result = TCOptionTable::normalized(option, option.kind == Kind::File ? reader.readPath(text) : text);
    return true;
}

TCOrderedJson::Object TCProjectOptions::write(const TCProject &project, const TCProject::Section &section)
{
    const TCLanguageId language = section.language;
    const auto tools = TCProject::tools(language);
    TCOrderedJson::Object options;
    for (const TCOptionTable::ToolEntry *entry : tools) {
        const QVariantMap values = section.options.value(entry->tool);
        TCOrderedJson::Object tool;
        // Records the position in tool of each table section's nested object, made at that
        // section's first option, so a section appears where its first option falls in the table.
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
                    array.append(isPath(*option) ? project.storedPath(item) : item);
                json = array;
            } else {
                json = isPath(*option) ? project.storedPath(value.toString()) : value.toString();
            }
            const TCOrderedJson::Entry item{QString::fromLatin1(option->key), json, nullptr};
            if (isRoot(*option)) {
                tool.append(item);
                continue;
            }
            const QString name = QString::fromLatin1(option->section);
            if (!sectionIndex.contains(name)) {
                sectionIndex.insert(name, tool.size());
                tool.append(TCOrderedJson::nested(name, {}));
            }
            // Nested entries hold their members through the object pointer, so this appends inside
            // the nested object already placed in tool.
            tool[sectionIndex.value(name)].object->append(item);
        }
        const QJsonObject unknown = section.unknownOptions.value(entry->tool);
        for (auto it = unknown.begin(); it != unknown.end(); ++it) {
            // Unknown keys read from inside a known section merge back into that nested object;
            // any other unknown key goes at the end of the tool's object.
            if (sectionIndex.contains(it.key()))
                TCOrderedJson::appendUnknown(*tool[sectionIndex.value(it.key())].object, it.value().toObject());
            else
                tool.append({it.key(), it.value(), nullptr});
        }
        options.append(TCOrderedJson::nested(QString::fromLatin1(entry->name), tool));
    }
    // Unknown tools come after every known one.
    TCOrderedJson::appendUnknown(options, section.unknownTools);
    return options;
}
