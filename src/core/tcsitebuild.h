#pragma once
#include "core/tcproject.h"
#include "core/tcrunrequest.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <vector>

class TCRun;
class TCSiteRecord;
class TCUpToDate;

// Builds a site project: its output becomes a complete copy of the site's folder, each file a
// section compiles compiled in its place (by the same runs as everything else), every other
// file copied as it is, what earlier builds wrote and the site no longer has removed, and the
// text files' compressed copies written beside them. Unchanged files are neither compiled nor
// copied again. Draws nothing: a window or a terminal shows it.
class TCSiteBuild : public QObject {
    Q_OBJECT
public:
    // The compressed copies of one output file; -1 where none was written.
    struct Compressed {
        qint64 gzipBytes = -1;
        qint64 brotliBytes = -1;
    };
    // How one kind of compressed copy is made and named.
    struct CompressedFormat;

    explicit TCSiteBuild(const TCProject &project, QObject *parent = nullptr);
    ~TCSiteBuild() override;

    // Compiles and copies every file, up to date or not.
    void setForce(bool force) { m_force = force; }
    // How many tools and copies run at once.
    void setToolLimit(int limit);

    bool isRunning() const { return m_running; }
    bool hasEnded() const { return m_ended; }
    bool wasStopped() const { return m_stopped; }
    // What failed: a file not compiled or not copied, or the build as a whole.
    int failedCount() const { return m_failed; }
    // A reason the build could not start or ended early; empty otherwise.
    QString error() const { return m_error; }
    // The output a file of the site ends up as.
    QString outputOf(const QString &source) const;
    // The compressed copies beside an output, once the build made or kept them.
    Compressed compressed(const QString &output) const { return m_compressed.value(output); }
    // Every output that has compressed copies, by its path.
    QHash<QString, Compressed> compressedCopies() const { return m_compressed; }

public slots:
    void start();
    // Stops the running tools and copies; what is in place stays, nothing is removed.
    void stop();

signals:
    // A section's files that need compiling go through this run, started next.
    void runStarting(TCRun *run);
    // A file of a section whose output is up to date, skipped.
    void upToDate(TCLanguageId language, const QString &file);
    // A listed file of a section that is not there.
    void missing(TCLanguageId language, const QString &file);
    void copied(const QString &source, const QString &output);
    void copyFailed(const QString &source, const QString &why);
    // An output of an earlier build that the site no longer makes.
    void removed(const QString &output);
    void note(const QString &text);
    void ended();

private:
    struct Copy {
        QString source;
        QString output;
    };
    // A section's run, its files whose outputs are up to date and the listed ones not there.
    struct PlannedSection {
        TCRunRequest request;
        QStringList upToDate;
        QStringList missing;
    };
    struct Job;
    struct Compression {
        QString target;
        const CompressedFormat *format;
    };

    void plan();
    bool isLeftOut(const QString &path) const;
    QStringList siteFiles() const;
    // The jobs in the pool, each result handled on the main thread, then next.
    void runJobs(std::vector<std::unique_ptr<Job>> jobs, void (TCSiteBuild::*next)());
    void copyStage();
    void compileStage();
    void compileNext();
    void removeStage();
    void compressStage();
    void finish();

    TCProject m_project;
    TCProject::Site m_site;
    QString m_root;
    bool m_force = false;
    bool m_running = false;
    bool m_ended = false;
    bool m_stopped = false;
    int m_failed = 0;
    QString m_error;

    QVector<PlannedSection> m_sections;
    int m_nextSection = 0;
    QVector<Copy> m_copies;
    QHash<QString, QString> m_outputs; // by source
    // Every output this build stands for: what an earlier build wrote and this one no longer
    // makes is removed.
    QSet<QString> m_made;
    QVector<Compression> m_compressions; // in the order of their files
    QHash<QString, Compressed> m_compressed;
    std::unique_ptr<TCSiteRecord> m_record;
    std::unique_ptr<TCUpToDate> m_upToDate;
    TCRun *m_run = nullptr;
    int m_pendingJobs = 0;
    std::atomic<bool> m_stopping{false};
    QThreadPool m_pool;
};
