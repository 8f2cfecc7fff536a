#pragma once
#include <QByteArray>
#include <QProcess>
#include <QStringList>

// Tool output is UTF-8 text (the tools run under a UTF-8 locale); a NUL byte shows as a mark.
QString toolText(const QByteArray &data);

// One tool archive run under the bundled Java launcher. Every piece of output
// becomes an application event and a signal.
class TCProcess : public QProcess {
    Q_OBJECT
public:
    explicit TCProcess(QObject *parent = nullptr);

    void setCompilerId(int id) { m_compilerId = id; }
    int compilerId() const { return m_compilerId; }
    // The size of the file the tool reads, when known: some start options depend on it.
    void setInputSize(qint64 bytes) { m_inputSize = bytes; }

    // The archive this process runs for its compiler id.
    virtual QString archivePath() const = 0;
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
    // How much of a tool's output goes to the activity log while it runs.
    static constexpr qint64 LiveOutputBytes = 64 * 1024;
    void postOutput(unsigned int state, const QByteArray &data);

    qint64 m_postedBytes = 0;
    int m_compilerId = 0;
    qint64 m_inputSize = -1;
};
