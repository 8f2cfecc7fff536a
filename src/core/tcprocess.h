#pragma once
#include "core/tcids.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// One run of a tool: a Java archive under the bundled Java launcher, or a native executable
// started as it is. Its output arrives as signals, standard output and standard error apart.
//
// A start with a shared class archive may crash on an archive damaged after its check.
// Such a start's output is held back until it ends. When it crashed, the archive is
// deleted and the same arguments run again without one: what the crashed start printed
// is dropped and its finished() is never emitted (signals are blocked from its end to the
// new start), so a caller sees one start, ended as the second one ended. Callers wait for
// finished(): waitForFinished() returns at the crashed start's end.
class TCProcess : public QProcess {
    Q_OBJECT
public:
    explicit TCProcess(TCToolId tool, QObject *parent = nullptr);

    TCToolId tool() const { return m_tool; }
    // The size of the file the tool reads, when known: some start options depend on it.
    void setInputSize(qint64 bytes) { m_inputSize = bytes; }

    // The archive or executable this process runs.
    QString archivePath() const;
    bool isNative() const;
    // The Java start command (options, then the archive to run; nothing for a native tool),
    // then the job's arguments, each one program argument. A start may differ only in the
    // shared class archive it reads or writes.
    QStringList commandArguments(const QStringList &arguments) const;
    void startTool(const QStringList &arguments);

signals:
    void standardOutput(const QByteArray &data);
    void standardError(const QByteArray &data);
    // One line for the file's log on why the tool failed, where its own output does not
    // say what to do: it ran out of memory. Emitted before finished().
    void note(const QString &text);

protected:
    // In the child: the tool ends with this program, however the program ends.
    void setupChildProcess() override;

private slots:
    void __stdOutput();
    void __stdError();
    void __outputReady();
    void __errorReady();
    void __stateChanged(QProcess::ProcessState state);

private:
    void launch(const QStringList &command);
    bool crashed();
    QByteArray held(ProcessChannel channel);
    void startAgain();
    void scan(QByteArray &tail, const QByteArray &data);

    TCToolId m_tool;
    // This program, as the tool's parent must be.
    qint64 m_parent = 0;
    qint64 m_inputSize = -1;
    QStringList m_arguments;
    // The class-data archive the running start reads or writes; while set, output waits.
    QString m_sharing;
    bool m_ran = false;
    int m_heapMb = 0;
    bool m_outOfMemory = false;
    // The end of each stream's last piece: a message may be cut between two pieces.
    QByteArray m_outputTail;
    QByteArray m_errorTail;
};
