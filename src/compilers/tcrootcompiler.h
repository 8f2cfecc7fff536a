#pragma once
#include "compilers/compileresult.h"
#include "compilers/tcoutputrules.h"
#include "files/tcfileset.h"
#include "widgets/tcdialog.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

class QLabel;
class QMovie;
class QProgressBar;
class QVBoxLayout;
class TCLabelElited;
class TCMergedWriter;
class TCProcess;
class QTemporaryDir;

// The modal run dialog: runs the language's tool once per file, several at a time, and
// records each file's outcome in file order, so that the result, the log and a merged
// file are those of a run that went one file after the other.
class TCRootCompiler : public TCDialog {
    Q_OBJECT
public:
    explicit TCRootCompiler(QWidget *parent = nullptr);
    ~TCRootCompiler() override;

    virtual void setArguments(const QStringList &arguments);
    virtual void setFileSet(const TCFileSet &files);

    CompileResult &result() { return m_result; }
    const CompileResult &result() const { return m_result; }
    const TCFileSet &fileSet() const { return m_fileSet; }
    QStringList arguments() const { return m_arguments; }
    bool isMerged() const { return m_merged; }
    bool isRunning() const { return m_running; }
    bool isCloseRequested() const { return m_closeRequested; }
    int compilerId() const { return m_fileSet.mode(); }

    // How many tools may run at once; the machine's thread count unless set.
    int toolLimit() const { return m_toolLimit; }
    void setToolLimit(int limit);
    // Files whose tool has ended, successfully or not.
    int finishedCount() const { return m_finished; }
    // The earliest file of the run whose tool has not ended.
    QString currentFile() const;
    // Where a file's output ends up (for a merged run: the merged file).
    QString outputPath(const QString &file) const;
    // A tool process for this run's language and compiler.
    std::unique_ptr<TCProcess> newToolProcess() const;
    // Every tool the run has started, running or ended.
    QList<TCProcess *> toolProcesses() const;
    // The page's arguments followed by the job's input and output arguments.
    QStringList toolArguments(const QString &file, const QString &output) const;
    // False, with the result's error naming the folder, when the destination cannot be
    // created or written: then nothing is started.
    bool checkDestination();

signals:
    void started();
    void ended();
    void closing();

public slots:
    void start();
    void end();
    void forceClose();
    virtual void process();

protected:
    // Runs a language dialog for one request, as every language's compile entry does.
    template <class Dialog>
    static CompileResult runDialog(QWidget *parent, const TCFileSet &files, const QStringList &arguments);

    virtual TCProcess *createProcess() const = 0;
    // The job's input and output arguments for one file, after the page's.
    virtual QStringList jobArguments(const QString &file, const QString &output) const = 0;
    virtual QString completionText() const = 0;
    // Lines for the activity log about the run as a whole, posted when it starts.
    virtual QStringList runNotes() const { return {}; }
    // Checks or completes what the tool wrote for file (its output lies at toolOutput, and
    // goes to output) before it is put in place; a text says why the file fails instead.
    virtual QString finishOutput(const QString &file, const QString &toolOutput, const QString &output) const;
    // Whether the tool turns bytes that are not UTF-8 into replacement characters without a word.
    bool replacesInvalidText() const;

    void setProgressValue(int value);
    void setFileText(const QString &text);

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Job;

    void applyMarkers();
    void startJob(int index);
    QString prepareJob(Job *job);
    void toolEnded(Job *job, int exitCode, QProcess::ExitStatus status);
    QString installOutput(Job *job);
    bool outputFolderGone();
    void revertMerged(bool stopped, const QString &why);
    void commitEnded();
    void commit(Job &job);
    void finishRun();
    void scheduleProcess();
    void stopTools();
    void postNote(const QString &text);
    void deliverPostedEvents();

    CompileResult m_result;
    TCFileSet m_fileSet{TCFileType::AllSupported};
    QStringList m_files;
    QStringList m_arguments;
    TCOutputRules m_rules;
    std::unique_ptr<TCMergedWriter> m_mergedWriter;
    // A merged run's tools write into a folder of their own, gone at the end of the run.
    std::unique_ptr<QTemporaryDir> m_pieces;
    QString m_piecesError;
    bool m_askBeforeClose = true;
    bool m_running = false;
    bool m_closeRequested = false;
    bool m_merged = false;
    bool m_startScheduled = false;
    bool m_processScheduled = false;
    bool m_ended = false;
    QElapsedTimer m_clock;
    // The output folder as the run found it, to notice it being deleted or replaced.
    QString m_outputFolder;
    QByteArray m_outputFolderId;
    QString m_outputFolderGone;
    // Files whose pieces are in the merged file, compiled only once it is written.
    QStringList m_mergedFiles;
    bool m_mergedWritten = false;

    int m_toolLimit = 1;
    int m_next = 0;
    int m_finished = 0;
    int m_committed = 0;
    int m_runningTools = 0;
    // Started and not yet recorded, in file order.
    std::deque<std::unique_ptr<Job>> m_jobs;
    std::vector<std::unique_ptr<TCProcess>> m_endedTools;

    QVBoxLayout *m_layout = nullptr;
    QMovie *m_compilerMovie = nullptr;
    QLabel *m_compilerImage = nullptr;
    QLabel *m_caption = nullptr;
    TCLabelElited *m_fileLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QMovie *m_loaderMovie = nullptr;
    QLabel *m_loaderImage = nullptr;
};

template <class Dialog>
CompileResult TCRootCompiler::runDialog(QWidget *parent, const TCFileSet &files, const QStringList &arguments)
{
    CompileResult result;
    Dialog dialog(parent);
    dialog.setFileSet(files);
    dialog.setArguments(arguments);
    if (dialog.checkDestination())
        dialog.exec();
    else
        dialog.end();
    // The end-of-run and last output events must reach the application's filters
    // before the dialog and its process go away.
    dialog.deliverPostedEvents();
    result = dialog.result();
    return result;
}
