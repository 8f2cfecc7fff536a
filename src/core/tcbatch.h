#pragma once
#include "core/tcids.h"
#include "core/tctools.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVector>

#include <memory>

class TCLiveFolder;
class TCProcess;

// Several files of a run through one start of a tool that takes many (esbuild): each output is
// written where a start of the file's own would write it, and what the tool printed is split
// per file by the path each of its messages names.
class TCBatch : public QObject {
    Q_OBJECT
public:
    // The batch's language, merged and source map settings and output folder, with the page's
    // arguments; its working folder is made from workingTemplate (a TCLiveFolder template), so
    // that a run killed while it ran leaves nothing the next run keeps.
    TCBatch(TCToolId tool, const QStringList &pageArguments, const TCToolBatch &batch, const QString &workingTemplate,
            QObject *parent = nullptr);
    ~TCBatch() override;

    // Empty when the working folder could not be made, else its path: the tool starts there,
    // and links to inputs it would misread belong there.
    QString workingFolder() const;
    QString workingFolderError() const;

    // file: the source as the run names it; input: what the tool reads, absolute or relative to
    // the working folder; output: where it writes, relative to the batch's output folder.
    void add(const QString &file, const QString &input, const QString &output);
    int size() const { return m_files.size(); }
    // The page's arguments, then the batch's.
    QStringList arguments() const;

    TCProcess *process() const { return m_process.get(); }
    void start();
    // Kills the tool and waits for it, removing the working folder: ended() is not emitted.
    void stop();

    // Once ended.
    bool failedToStart() const { return m_failedToStart; }
    int exitCode() const { return m_exitCode; }
    QProcess::ExitStatus exitStatus() const { return m_exitStatus; }
    bool succeeded() const { return !m_failedToStart && m_exitStatus == QProcess::NormalExit && m_exitCode == 0; }
    // What the tool printed about the file; when it succeeded or ran for this file alone, with
    // what it printed naming no file of the batch.
    QByteArray output(int index) const;
    // True when one of the tool's errors names the file.
    bool hasError(int index) const;

signals:
    // The tool ended or could not start.
    void ended();

private:
    struct Message {
        QByteArray text;
        int entry = -1; // the file it names; -1: none of the batch
        bool error = false;
    };

    void toolEnded(int exitCode, QProcess::ExitStatus status);
    void split();
    int entryNamed(const QString &path) const;

    TCToolId m_tool;
    QStringList m_pageArguments;
    TCToolBatch m_batch;
    QStringList m_files;
    // Every path under which the tool may name a file, with the file's place in the batch.
    QHash<QString, int> m_names;
    qint64 m_inputSize = 0; // of every file added, for the tool's memory
    std::unique_ptr<TCLiveFolder> m_working;
    std::unique_ptr<TCProcess> m_process;
    QByteArray m_printed;
    QVector<Message> m_messages;
    bool m_failedToStart = false;
    bool m_ended = false;
    int m_exitCode = -1;
    QProcess::ExitStatus m_exitStatus = QProcess::CrashExit;
};
