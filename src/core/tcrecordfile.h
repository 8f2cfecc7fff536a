#pragma once
#include <QJsonObject>
#include <QString>

// One of a project's records in the user's cache folder, named after the project's full path.
// A record of another version is not read: what it holds may mean something else.
class TCRecordFile {
public:
    // suffix ends the file's name, so that one project's records lie side by side.
    TCRecordFile(const QString &projectPath, const QString &suffix, int version);

    // Empty when there is no cache folder.
    QString path() const { return m_path; }
    // What was written, without its version; empty when missing, unreadable or of another version.
    QJsonObject read() const;
    // false when it could not be kept.
    bool write(QJsonObject content) const;

    // A file's size and time, which any write moves; empty when there is no file.
    static QJsonObject fileState(const QString &path);

private:
    QString m_path;
    int m_version;
};
