#pragma once
#include "core/compileresult.h"
#include "core/tcoutputrules.h"
#include "core/tcrunrequest.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QProcess>
#include <QSet>

#include <deque>
#include <memory>
#include <vector>

class TCBatch;
class TCLiveFolder;
class TCMergedWriter;
class TCOutputCheck;
class TCProcess;

// Runs one request: the request's tool once per file (a tool that takes many files once per
// batch of them), several at a time, each outcome recorded in file order, so that the result
// and a merged file are those of a run that went one file after the other. Draws nothing: a window, a terminal or a watcher shows it.
class TCRun : public QObject {
    Q_OBJECT
public:
    explicit TCRun(const TCRunRequest &request, QObject *parent = nullptr);
    ~TCRun() override;

    const TCRunRequest &request() const { return m_request; }
    CompileResult &result() { return m_result; }
    const CompileResult &result() const { return m_result; }
    // The result's message once every file ran.
    void setCompletionText(const QString &text) { m_completionText = text; }

    // How many tools may run at once; the machine's thread count unless set.
    int toolLimit() const { return m_toolLimit; }
    void setToolLimit(int limit);
    // On unless set: a tool that takes many files gets them in batches, one start for many.
    // Off, each file gets a start of its own (outputs are the same).
    bool batching() const { return m_batching; }
    void setBatching(bool on) { m_batching = on; }
    // False, with the result's error saying why, when the destination cannot be created or
    // written or would write over a source: then nothing may start.
    bool checkDestination();

    bool isRunning() const { return m_running; }
    bool hasEnded() const { return m_ended; }
    // Files whose tool has ended, successfully or not.
    int finishedCount() const { return m_finished; }
    // The earliest file of the run whose tool has not ended.
    QString currentFile() const;
    // Where a file's output ends up (for a merged run: the merged file).
    QString outputPath(const QString &file) const;
    // The page's arguments followed by the tool's input and output arguments.
    QStringList toolArguments(const QString &input, const QString &output) const;
    // A tool process for this run's tool.
    std::unique_ptr<TCProcess> newToolProcess() const;
    // Every tool the run has started, running or ended.
    QList<TCProcess *> toolProcesses() const;

    // While held no new tool starts (a question to the user is open); release resumes.
    void hold() { m_held = true; }
    void release();

public slots:
    void start();
    // Stops every running tool; unfinished files stay pending, earlier outputs as they were.
    void stop();

signals:
    void fileStarted(const QString &file);
    // A piece of what a file's tool prints, standard output and error apart.
    void toolOutput(const QString &file, const QByteArray &data, bool standardError);
    // A file's outcome is in the result; files come in file order.
    void fileRecorded(const QString &file);
    // A line about the run as a whole.
    void note(const QString &text);
    // After start, stop, or the last file.
    void ended();

private:
    struct Job;
    struct Batch;

    void schedule();
    void step();
    void startJob(int index);
    // Called as a file's tool starts: what is recorded as compiled is what the tool read,
    // whatever is saved while it runs.
    void takeInputDigest(const QString &file);
    Job *addJob(int index);
    void refuse(Job *job, const QString &why);
    QString toolInput(Job *job, const QString &folder);
    QString notStartedText(const TCProcess &process) const;
    QString batchGroup(int index) const;
    bool startBatch();
    void launchBatch(const std::vector<Job *> &jobs);
    void batchEnded(Batch *batch);
    QString prepareJob(Job *job);
    void removeDeadFolders(const QString &folder);
    void toolEnded(Job *job, int exitCode, QProcess::ExitStatus status);
    QString finishOutput(const Job &job) const;
    void checkOutput(Job *job);
    QString installOutput(Job *job);
    bool outputFolderGone();
    void commitEnded();
    void commit(Job &job);
    void finish();
    void end();
    void revertMerged(bool stopped, const QString &why);
    void stopTools();

    TCRunRequest m_request;
    CompileResult m_result;
    TCOutputRules m_rules;
    QString m_completionText;
    std::unique_ptr<TCMergedWriter> m_mergedWriter;
    // A merged run's tools write into a folder of their own, gone at the end of the run.
    std::unique_ptr<TCLiveFolder> m_pieces;
    QString m_piecesError;
    // The output folder as the run found it, to notice it being deleted or replaced.
    QString m_outputFolder;
    QByteArray m_outputFolderId;
    QString m_outputFolderGone;
    // Folders whose working folders left by killed runs are already removed.
    QSet<QString> m_cleanedFolders;
    // Files whose pieces are in the merged file: compiled only once it is written.
    QStringList m_mergedFiles;
    bool m_mergedWritten = false;
    bool m_running = false;
    bool m_ended = false;
    bool m_held = false;
    bool m_scheduled = false;
    QElapsedTimer m_clock;

    int m_toolLimit = 1;
    bool m_batching = true;
    int m_next = 0;
    int m_finished = 0;
    int m_committed = 0;
    int m_runningTools = 0;
    // Started and not yet recorded, in file order.
    std::deque<std::unique_ptr<Job>> m_jobs;
    std::vector<std::unique_ptr<TCProcess>> m_endedTools;
    std::unique_ptr<TCOutputCheck> m_outputCheck;
    QHash<int, Job *> m_checks; // by the check's number
    // A tool that takes many files gets them in batches: those started, running or ended, and
    // the files of failed ones waiting to start again.
    std::vector<std::unique_ptr<Batch>> m_batches;
    std::deque<std::vector<Job *>> m_waitingBatches;
};
