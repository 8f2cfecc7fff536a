#pragma once
#include "core/compileresult.h"
#include "core/tcrecordfile.h"
#include "core/tcrunrequest.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// What a project's earlier runs made: one record per source and output, kept in the user's
// cache folder. A file is up to date when its output is still the one this program made
// from the bytes its tool read, with the same tool, tool release and arguments, every program
// and archive the tool loads and every file the arguments name is unchanged, and whatever the
// run put beside the output (maps, legal-comment files) is still as it left it. A merged
// output also keeps its pieces' list and order. A record that is missing, unreadable or of another version
// means "compile it", never an error.
class TCUpToDate {
public:
    // The records of the project at projectPath.
    explicit TCUpToDate(const QString &projectPath);

    // Where the records of the project lie.
    QString recordsPath() const { return m_record.path(); }

    // The request's files that need compiling, in its order. A merged output is up to date
    // only when every piece is: then none, otherwise all of them.
    QStringList changed(const TCRunRequest &request) const;
    // Records what the run put in place: each compiled file, or for a merged request every
    // file once all of them went into the merged output. Kept on disk by save().
    void recordRun(const TCRunRequest &request, const CompileResult &result);
    // Writes the records; false when they could not be kept (the next run compiles again).
    bool save();

    // A file's digest as the records keep it; empty when it cannot be read.
    static QString digestOf(const QString &path);
    // The files a tool's arguments name (externs, flag files): the argument itself or the
    // value after its "=", when it is a file's full path.
    static QStringList namedFiles(const QStringList &arguments);

private:
    struct Settings {
        QString tool;
        QString toolDigest;
        QString arguments;
        QJsonObject named; // the files the arguments name, by path
    };
    Settings settingsOf(const TCRunRequest &request) const;
    static QString keyOf(const QString &file, const QString &output);
    static QString mergedKey(const QString &output);
    // outputState: the output's TCRecordFile::fileState() now, taken once for a merged output.
    bool holds(const QJsonObject &record, const Settings &settings, const QString &file,
               const QJsonObject &outputState) const;
    QJsonObject recordOf(const Settings &settings, const QString &file, const QJsonObject &outputState,
                         const CompileResult &result) const;
    QString toolDigest(TCToolId tool) const;
    QString programDigest(const QString &program) const;

    TCRecordFile m_record;
    QJsonObject m_files;
    // The programs' digests by path, with the size and time they were taken at: a tool's
    // archive is read again only when it changed.
    mutable QJsonObject m_tools;
};
