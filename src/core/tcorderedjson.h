#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVector>

#include <memory>

// A JSON object in a fixed key order (QJsonObject sorts its keys) and its text, as a project's
// file is written: two spaces of indentation.
class TCOrderedJson {
public:
    struct Entry {
        QString key;
        QJsonValue value;
        std::shared_ptr<QVector<Entry>> object;
    };
    using Object = QVector<Entry>;

    static Entry nested(const QString &key, const Object &object);
    // Each key of a plain object in its order: how what the program does not know is written back.
    static void appendUnknown(Object &object, const QJsonObject &unknown);
    // The whole document, ending in a new line.
    static QByteArray text(const Object &object);
    // A value that is no object or list, as JSON spells it.
    static QByteArray scalar(const QJsonValue &value);

private:
    static void writeObject(QByteArray &out, const Object &object, int depth);
    static void writeValue(QByteArray &out, const QJsonValue &value, int depth);
};
