/*
 * Writes a list of key and value entries as indented JSON text, keeping the list's order instead
 * of the sorted order a QJsonObject gives its keys. text starts writeObject at depth 0, and
 * writeObject and writeValue call each other down through nested entries, plain objects and
 * arrays. Both hand the brackets, commas and indentation to writeItems, while scalar gives the
 * JSON spelling of each key and leaf value.
 */
#include "core/tcorderedjson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

constexpr int kIndent = 2;

// An object's or a list's items, one a line, a level deeper than its brackets; an empty one on one line.
template <typename WriteItem>
void writeItems(QByteArray &out, int count, char open, char close, int depth, WriteItem writeItem)
{
    out += open;
    if (count == 0) {
        out += close;
        return;
    }
    // Items sit one level deeper than their brackets: at depth 1 each item gets 4 spaces and the
    // closing bracket gets 2.
    const QByteArray inner(kIndent * (depth + 1), ' ');
    out += '\n';
    for (int i = 0; i < count; ++i) {
        out += inner;
        writeItem(i);
        // Every item but the last is followed by a comma, so the list stays valid JSON.
        out += i + 1 < count ? ",\n" : "\n";
    }
    out += QByteArray(kIndent * depth, ' ') + close;
}

} // namespace

TCOrderedJson::Entry TCOrderedJson::nested(const QString &key, const Object &object)
{
    return {key, QJsonValue(), std::make_shared<Object>(object)};
}

QByteArray TCOrderedJson::scalar(const QJsonValue &value)
{
    // The value is wrapped in an array because QJsonDocument writes only an array or an object;
    // the string "a" becomes ["a"] and mid strips the brackets, leaving "a" with its quotes and
    // escapes.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray TCOrderedJson::text(const Object &object)
{
    QByteArray out;
    writeObject(out, object, 0);
    out += '\n';
    return out;
}

void TCOrderedJson::writeObject(QByteArray &out, const Object &object, int depth)
{
    writeItems(out, object.size(), '{', '}', depth, [&](int i) {
        const Entry &entry = object.at(i);
        // The key goes through scalar so it is quoted and escaped like any JSON string.
        out += scalar(entry.key) + ": ";
        if (entry.object)
            writeObject(out, *entry.object, depth + 1);
        else
            writeValue(out, entry.value, depth + 1);
    });
}

void TCOrderedJson::writeValue(QByteArray &out, const QJsonValue &value, int depth)
{
    if (value.isObject()) {
        Object ordered;
        // A plain object loses no keys here, but it is written in QJsonObject's own key order,
        // because that is the order appendUnknown walks it in.
        appendUnknown(ordered, value.toObject());
        writeObject(out, ordered, depth);
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        // Array items are written at depth + 1, matching the deeper indent writeItems gives their
        // lines.
        writeItems(out, array.size(), '[', ']', depth, [&](int i) { writeValue(out, array.at(i), depth + 1); });
    } else {
        out += scalar(value);
    }
}

void TCOrderedJson::appendUnknown(Object &object, const QJsonObject &unknown)
{
    for (auto it = unknown.begin(); it != unknown.end(); ++it)
        object.append({it.key(), it.value(), nullptr});
}
