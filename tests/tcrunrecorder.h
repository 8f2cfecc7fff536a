#pragma once
// Runs a request without a window and records what the run says: the core's counterpart of
// the event recorder.
#include "core/tcrun.h"

#include <QSignalSpy>
#include <QStringList>

class TCRunRecorder {
public:
    // The recorder made last and still alive hears every run started with run() meanwhile.
    TCRunRecorder() : m_outer(s_current) { s_current = this; }
    ~TCRunRecorder() { s_current = m_outer; }
    TCRunRecorder(const TCRunRecorder &) = delete;
    TCRunRecorder &operator=(const TCRunRecorder &) = delete;

    // Each file's report and each note, in the order the run gave them.
    QStringList fileDone() const { return m_fileDone; }
    QStringList notes() const { return m_notes; }
    QByteArray standardOutput() const { return m_output; }
    QByteArray standardError() const { return m_error; }

    void attach(TCRun *run)
    {
        QObject::connect(run, &TCRun::fileRecorded, run,
                         [this, run](const QString &file) { m_fileDone << run->result().fileReport(file); });
        QObject::connect(run, &TCRun::note, run, [this](const QString &text) {
            m_fileDone << text;
            m_notes << text;
        });
        QObject::connect(run, &TCRun::toolOutput, run, [this](const QString &, const QByteArray &data, bool error) {
            (error ? m_error : m_output) += data;
        });
    }
    static TCRunRecorder *current() { return s_current; }

    // Runs the request to its end, at most limit tools at once (the run's own choice when 0),
    // with act called on the run before it starts.
    template <class Act = void (*)(TCRun *)>
    static CompileResult run(const TCRunRequest &request, int limit = 0, Act act = [](TCRun *) {})
    {
        TCRun run(request);
        if (limit > 0)
            run.setToolLimit(limit);
        if (s_current)
            s_current->attach(&run);
        act(&run);
        QSignalSpy ended(&run, &TCRun::ended);
        if (run.checkDestination()) {
            run.start();
            if (!run.hasEnded())
                ended.wait(900000);
        }
        return run.result();
    }

private:
    inline static TCRunRecorder *s_current = nullptr;
    TCRunRecorder *m_outer = nullptr;
    QStringList m_fileDone;
    QStringList m_notes;
    QByteArray m_output;
    QByteArray m_error;
};
