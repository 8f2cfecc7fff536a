#pragma once
#include "core/compileresult.h"
#include "core/tcrunrequest.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>

class TCCompiler;
class TCRun;
class TCWatcher;

// "Watch Project" in the window: watches the open project's files and folders and compiles
// what changed with the window's current options, without the run dialog. Each compile is a
// line in the activity log and the status under the pages; up-to-date records are kept as
// the window's Run keeps them.
class TCWatchController : public QObject {
    Q_OBJECT
public:
    // Failures whose marked lines in the activity log still open their results.
    static constexpr int FailuresKept = 50;

    explicit TCWatchController(TCCompiler *window);
    ~TCWatchController() override;

    bool isWatching() const { return m_watcher != nullptr; }
    // Every file watched now.
    QStringList watchedFiles() const;
    // The result of the last compile that failed, as its marked line opens it.
    CompileResult lastFailure() const { return m_lastFailure; }

    // Needs a saved project; first brings it up to date.
    bool start();
    void stop();

signals:
    void watchingChanged(bool watching);
    // A file's outcome, once its line is in the activity log.
    void fileCompiled(const QString &file, bool compiled);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Job {
        int page = -1; // the language's position in TCLanguage::all()
        TCRunRequest request;
    };
    // The sections' runs of what needs compiling; with changes, only of those files.
    QList<Job> collect(const QSet<QString> *changes);
    void changed(const QStringList &files);
    void next();
    void recorded(const Job &job, const QString &file);
    void ended(const Job &job);
    void beginCompile();
    // The status under the pages: the outcome of the compile as a whole.
    void showOutcome();
    void showFailure();
    void showMarked(const QString &key);
    // A file as the log names it: from the project's folder.
    QString shownPath(const QString &file) const;

    TCCompiler *m_window = nullptr;
    QString m_project;
    std::unique_ptr<TCWatcher> m_watcher;
    std::unique_ptr<TCRun> m_run;
    QList<Job> m_jobs;
    // Changes that came while a compile ran.
    QSet<QString> m_pending;
    // Per language: the files its last look found, to tell a deleted input.
    QHash<int, QStringList> m_known;
    // Languages whose section has no output, said once while watching.
    QSet<int> m_withoutOutput;
    // The compile under way (every section's run for one look at the changes): what
    // failed and what was made, as the log names them, and why an output could not be written.
    QStringList m_compileFailed;
    QStringList m_compileMade;
    QString m_compileError;
    CompileResult m_lastFailure;
    QHash<QString, CompileResult> m_failures;
    int m_failureCount = 0;
};
