#pragma once
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class QLockFile;

// Java options that make a tool start sooner without changing anything it writes:
// the compiler and collector choices measured for each tool archive, the class a tool
// is started by, and a class-data-sharing archive of the tool's classes kept in the
// user's cache. Every start also gets a heap limit shared out among the tools that run
// at once, and sends Java's crash reports to the cache instead of the working folder,
// which may be the user's.
// The first run that finds no complete shared archive writes one under a name of its
// own, and only a clean end of that run puts it in place, with a digest of its bytes
// beside it, so no run ever reads a half-written archive. A damaged archive makes Java
// crash or spin even when its size is right: an archive is used only once its digest
// matched, checked once per program run; one without a matching digest is deleted.
// Every problem with an archive just means a start without one.
class TCJavaStart : public QObject {
    Q_OBJECT
public:
    // What a start of the tool archive gets before the tool's own arguments, as the cache
    // is now: the options, then the archive to run. Some options depend on the size of
    // the input, when it is known.
    static QStringList command(const QString &java, const QString &archive, qint64 inputSize = -1);
    // The same for one start of process. While no shared archive is complete and
    // no other run is writing it, this run writes it: it is published when process ends.
    // sharing is set to the class-data archive the start reads or writes, if any.
    static QStringList startCommand(QProcess *process, const QString &java, const QString &archive,
                                    qint64 inputSize = -1, QString *sharing = nullptr);
    // A start that neither reads nor writes a shared archive.
    static QStringList plainCommand(const QString &java, const QString &archive, qint64 inputSize = -1);
    // The complete shared archive a start of the tool archive uses now, or nothing.
    static QString sharedArchive(const QString &java, const QString &archive);
    // Deletes a shared archive that Java crashed with, and its digest: the next start
    // that finds none makes a new one.
    static void discardArchive(const QString &path);
    // Writes the digest of a shared archive beside it, as the run that made it does.
    static bool sealArchive(const QString &path);
    // The folder holding the shared archives and Java's crash reports.
    static QString cacheFolder();

    // How many tools run at once: each one's heap limit is a share of the memory.
    static void setToolsAtOnce(int count);
    // The heap limit of each tool, in MB: 60 % of the physical memory shared out among the
    // tools at once, from MinimumHeapMb to MaximumHeapMb. TC_TOOL_HEAP_MB in the environment
    // overrides it.
    static int heapLimitMb();
    static constexpr int MinimumHeapMb = 512;
    // From 32 GB on, Java gives up compressed pointers: every object grows, and a shared
    // archive made under one limit is refused under the other.
    static constexpr int MaximumHeapMb = 31 * 1024;

private:
    TCJavaStart(QProcess *process, QLockFile *lock, const QString &dumpFile, const QString &key,
                const QString &prefix);
    ~TCJavaStart() override;

private slots:
    void __stateChanged(QProcess::ProcessState state);

private:
    void publish();
    void done();
    void release();

    QLockFile *m_lock = nullptr;
    QString m_dumpFile;
    QString m_key;
    QString m_prefix;
    bool m_ran = false;
};
