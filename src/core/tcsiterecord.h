#pragma once
#include "core/tcrecordfile.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// What a site's builds wrote into its output: per file, what it was made from and how both
// lay then. It decides which copies are up to date, and which files of the output the build
// may remove: only its own, and only while they are still as it left them. Kept beside the
// up-to-date records in the user's cache folder; a missing or unreadable record means
// "write everything again, remove nothing".
class TCSiteRecord {
public:
    explicit TCSiteRecord(const QString &projectPath);

    QString recordsPath() const { return m_record.path(); }

    // Whether output is what the build last made from source, and neither changed since.
    // made false: the build decided to write nothing there (a compressed copy that would
    // not be smaller), and nothing is there now.
    bool holds(const QString &output, const QString &source) const;
    // Records output as made from source, as both lie now; with nothing at output, that
    // nothing was written there on purpose.
    void recordWritten(const QString &output, const QString &source);
    void forget(const QString &output) { m_files.remove(output); }
    // Every output recorded.
    QStringList outputs() const { return m_files.keys(); }
    // Whether the build wrote output and it is still as the build left it.
    bool isUnchanged(const QString &output) const;

    bool save();

private:
    TCRecordFile m_record;
    QJsonObject m_files;
};
