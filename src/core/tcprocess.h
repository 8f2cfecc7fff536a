#pragma once
#include "core/tcids.h"
#include "core/tctooloutput.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// One run of a tool: a Java archive under the bundled Java launcher. Its output arrives as
// signals, standard output and standard error apart.
class TCProcess : public QProcess {
    Q_OBJECT
public:
    explicit TCProcess(TCToolId tool, QObject *parent = nullptr);

    TCToolId tool() const { return m_tool; }
    // The size of the file the tool reads, when known: some start options depend on it.
    void setInputSize(qint64 bytes) { m_inputSize = bytes; }

    // The archive this process runs.
    QString archivePath() const;
    // The Java start command (options, then the archive to run), then the job's arguments,
    // each one program argument. A start may differ only by writing the shared class archive.
    QStringList commandArguments(const QStringList &arguments) const;
    void startTool(const QStringList &arguments);

signals:
    void standardOutput(const QByteArray &data);
    void standardError(const QByteArray &data);

private slots:
    void __stdOutput();
    void __stdError();

private:
    TCToolId m_tool;
    qint64 m_inputSize = -1;
};
