#include "core/tcorderedjson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

constexpr int kIndent = 2;

} // namespace

TCOrderedJson::Entry TCOrderedJson::nested(const QString &key, const Object &object)
{
    return {key, QJsonValue(), std::make_shared<Object>(object)};
}

QByteArray TCOrderedJson::scalar(const QJsonValue &value)
{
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
    if (object.isEmpty()) {
        out += "{}";
        return;
    }
    const QByteArray inner(kIndent * (depth + 1), ' ');
    out += "{\n";
    for (int i = 0; i < object.size(); ++i) {
        const Entry &entry = object.at(i);
        out += inner + scalar(entry.key) + ": ";
        if (entry.object)
            writeObject(out, *entry.object, depth + 1);
        else
            writeValue(out, entry.value, depth + 1);
        out += i + 1 < object.size() ? ",\n" : "\n";
    }
    out += QByteArray(kIndent * depth, ' ') + '}';
}

void TCOrderedJson::writeValue(QByteArray &out, const QJsonValue &value, int depth)
{
    if (value.isObject()) {
        Object ordered;
        appendUnknown(ordered, value.toObject());
        writeObject(out, ordered, depth);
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
        out += scalar(value);
    }
}

void TCOrderedJson::appendUnknown(Object &object, const QJsonObject &unknown)
{
    for (auto it = unknown.begin(); it != unknown.end(); ++it)
        object.append({it.key(), it.value(), nullptr});
}
