#include "core/tcjavastart.h"

#include "core/tcuserfolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif defined(Q_OS_MACOS)
#include <sys/sysctl.h>
#include <sys/types.h>
#else
#include <unistd.h>
#endif

namespace {

// Older runtimes start as before: the options were chosen on 17, and -Xlog is unknown
// before 9. Shared archives only for runtimes tried with every kind of broken archive:
// newer ones handle them, and word their complaints, their own way.
const int FirstKnownJava = 17;
const int LastSharingJava = 17;
// Room left on the disk before a run may write an archive: a failed write ends the
// run with an error after the tool has done its work.
const qint64 DumpFreeSpace = 512 * 1024 * 1024;

// The share of the physical memory all tools at once may claim for their heaps: the
// rest is left to the program, the system and what else the user runs.
const int HeapSharePercent = 60;
const qint64 Megabyte = 1024 * 1024;
const char HeapOverride[] = "TC_TOOL_HEAP_MB";

int toolsAtOnce = std::max(1, QThread::idealThreadCount());

qint64 physicalMemory()
{
#if defined(Q_OS_WIN)
    MEMORYSTATUSEX status;
    status.dwLength = sizeof(status);
    return GlobalMemoryStatusEx(&status) ? qint64(status.ullTotalPhys) : 0;
#elif defined(Q_OS_MACOS)
    int64_t memory = 0;
    size_t size = sizeof(memory);
    return sysctlbyname("hw.memsize", &memory, &size, nullptr, 0) == 0 ? qint64(memory) : 0;
#else
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
#endif
}

// Beside each archive: the hex SHA-1 of its bytes, written before the archive is put in place.
const QString DigestSuffix = QStringLiteral(".sha1");

QString digestPath(const QString &archive)
{
    return archive + DigestSuffix;
}

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QByteArray();
    return hash.result().toHex();
}

bool writeDigest(const QString &archive, const QString &digestFile)
{
    const QByteArray digest = digestOf(archive);
    QSaveFile file(digestFile);
    return !digest.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(digest + '\n') > 0 && file.commit();
}

QString stampOf(const QFileInfo &file)
{
    return QString::number(file.size()) + QLatin1Char('-') + QString::number(file.lastModified().toMSecsSinceEpoch());
}

// The archives whose digest matched in this program run, with the size and time they had
// then. Reading a 4 MB archive costs about 15 ms; it saves about 150 ms on every start.
// Tools are started from one thread only.
QHash<QString, QString> &checkedArchives()
{
    static QHash<QString, QString> checked;
    return checked;
}

bool digestMatches(const QString &path)
{
    const QString stamp = stampOf(QFileInfo(path));
    if (checkedArchives().value(path) == stamp)
        return true;
    QFile digest(digestPath(path));
    const QByteArray expected = digest.open(QIODevice::ReadOnly) ? digest.read(128).trimmed() : QByteArray();
    if (expected.isEmpty() || digestOf(path) != expected)
        return false;
    checkedArchives().insert(path, stamp);
    return true;
}

void removeFile(const QString &path)
{
    checkedArchives().remove(path);
    // Java makes its archives read-only, which some systems refuse to delete.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(path);
}

void removeArchive(const QString &path)
{
    removeFile(path);
    removeFile(digestPath(path));
}

// What each tool starts with, chosen by timing a small and a large input of each
// (jQuery for Closure Compiler, about 1 MB for the others): only what made none of them
// slower. C1 alone ends the compiling of the start sooner and, on two cores, saves more
// than C2's code brings, even on four copies of jQuery; but YUI Compressor runs large
// scripts half again as long with it. A shared archive gives YUI Compressor nothing (its
// classes are too old to be shared) and slows Closure Compiler: C2 then takes twice as
// long. The serial collector helps YUI Compressor and Closure Stylesheets only.
struct ToolStart {
    const char *archive;
    bool sharing;
    QStringList options;
    // Added for an input smaller than smallInput bytes.
    QStringList smallInputOptions = {};
    qint64 smallInput = 0;
    // Started by this class of the archive instead of its own entry point.
    const char *mainClass = nullptr;
};

const ToolStart *toolStart(const QString &archive)
{
    static const QString c1 = QStringLiteral("-XX:TieredStopAtLevel=1");
    static const QString serial = QStringLiteral("-XX:+UseSerialGC");
    static const ToolStart tools[] = {
        {"jscompiler.jar", false, {c1}},
        // Small inputs are over before C2 pays off: C1 alone, on one thread, leaves the
        // other core to the next tool (40 small files two at a time: 0.54 → 0.51 of the
        // plain loop, 0.49 without the performance counters' file). From about 200 kB on,
        // C2's code wins again.
        // Its entry point loads every class again through a loader of its own, which
        // reopens the archive for each class: a third of a small file's start. It only
        // keeps another Rhino on the class path from taking the place of its own, and the
        // class path holds nothing but the archive (40 small files two at a time: 0.51 →
        // 0.45 of the plain loop). Errors read the same, less the loader's stack frames.
        {"yuicompressor.jar", false, {serial},
         {c1, QStringLiteral("-XX:CICompilerCount=1"), QStringLiteral("-XX:-UsePerfData")}, 128 * 1024,
         "com.yahoo.platform.yui.compressor.YUICompressor"},
        {"csscompiler.jar", true, {c1, serial, QStringLiteral("-XX:-UsePerfData")}},
        {"htmlcompressor.jar", true, {c1}},
    };
    const QString name = QFileInfo(archive).fileName();
    for (const ToolStart &tool : tools) {
        if (name == QLatin1String(tool.archive))
            return &tool;
    }
    return nullptr;
}

// Sharing stays on when it can, and none of its complaints reaches the tool's output.
const QStringList SharingOptions = {QStringLiteral("-Xshare:auto"), QStringLiteral("-Xlog:cds*=off")};

struct Runtime {
    QString launcher;
    QString home;
    int version = 0;
};

// The runtime a launcher belongs to, through links, and its major version from its
// release file (0 when unknown).
Runtime runtimeOf(const QString &java)
{
    Runtime runtime;
    runtime.launcher = QFileInfo(java).canonicalFilePath();
    if (runtime.launcher.isEmpty())
        return runtime;
    QDir home = QFileInfo(runtime.launcher).dir();
    home.cdUp();
    runtime.home = home.path();
    QFile release(runtime.home + QStringLiteral("/release"));
    if (!release.open(QIODevice::ReadOnly))
        return runtime;
    const QByteArray field("JAVA_VERSION=\"");
    for (const QByteArray &line : release.readAll().split('\n')) {
        if (line.startsWith(field)) {
            const QByteArray version = line.mid(field.size());
            int end = 0;
            while (end < version.size() && version.at(end) >= '0' && version.at(end) <= '9')
                ++end;
            runtime.version = version.left(end).toInt();
        }
    }
    return runtime;
}

// The runtime's own archive of its classes, which every dynamic archive builds on.
QString baseArchive(const Runtime &runtime)
{
#ifdef Q_OS_WIN
    return runtime.home + QStringLiteral("/bin/server/classes.jsa");
#else
    return runtime.home + QStringLiteral("/lib/server/classes.jsa");
#endif
}

QString fingerprint(const QFileInfo &file)
{
    return file.canonicalFilePath() + QLatin1Char('\n') + QString::number(file.size()) + QLatin1Char('\n')
         + QString::number(file.lastModified().toMSecsSinceEpoch()) + QLatin1Char('\n');
}

QString shortHash(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

// Names of the shared archives of one tool archive: every one made for the archive at
// its place starts with prefix; the one for the archive and runtime as they are now
// with key, followed by its size, so that a cut-off file is never taken for complete.
struct Names {
    QString prefix;
    QString key;
};

// Where Java's path options are read as they are.
bool optionSafe(const QString &path)
{
#ifdef Q_OS_WIN
    // The launcher reads options in the ANSI code page.
    for (const QChar c : path) {
        if (c.unicode() > 127)
            return false;
    }
#endif
    return !path.isEmpty();
}

bool sharingUsable(const ToolStart *tool, const Runtime &runtime, const QString &folder)
{
    if (!tool || !tool->sharing || runtime.version < FirstKnownJava || runtime.version > LastSharingJava)
        return false;
    if (!optionSafe(folder) || folder.contains(QDir::listSeparator()) || !QFileInfo::exists(baseArchive(runtime)))
        return false;
    // Options the user hands every Java start could switch sharing off, and a run
    // writing an archive would then fail.
    for (const char *name : {"JAVA_TOOL_OPTIONS", "JDK_JAVA_OPTIONS", "_JAVA_OPTIONS"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return false;
    }
    return true;
}

Names namesOf(const Runtime &runtime, const QString &archive)
{
    const QFileInfo jar(archive);
    Names names;
    names.prefix = jar.completeBaseName() + QLatin1Char('-') + shortHash(jar.canonicalFilePath());
    // The archives beside it count too: a tool's manifest may name them on its class path.
    QString state = fingerprint(QFileInfo(runtime.launcher)) + fingerprint(QFileInfo(baseArchive(runtime)));
    for (const QFileInfo &file : jar.dir().entryInfoList({QStringLiteral("*.jar")}, QDir::Files, QDir::Name))
        state += fingerprint(file);
    names.key = names.prefix + QLatin1Char('-') + shortHash(state);
    return names;
}

// The complete shared archive for key, or nothing. One whose digest is missing or does
// not match is damaged, or from before digests: it goes.
QString completeArchive(const QString &folder, const QString &key)
{
    const QFileInfoList files = QDir(folder).entryInfoList({key + QStringLiteral("-*.jsa")}, QDir::Files);
    for (const QFileInfo &file : files) {
        if (file.completeBaseName().mid(key.size() + 1) != QString::number(file.size()) || !file.isReadable())
            continue;
        if (digestMatches(file.filePath()))
            return file.filePath();
        removeArchive(file.filePath());
    }
    return QString();
}

void removeFiles(const QString &folder, const QString &pattern, const QStringList &keep = QStringList())
{
    for (const QFileInfo &file : QDir(folder).entryInfoList({pattern}, QDir::Files | QDir::System)) {
        if (!keep.contains(file.filePath()))
            removeFile(file.filePath());
    }
}

// What one start of a tool archive depends on, read once per start.
struct Plan {
    const ToolStart *tool = nullptr;
    bool archiveFound = false;
    Runtime runtime;
    QString folder;
    bool sharing = false;
    Names names;
    QString shared; // the complete shared archive, or nothing
};

Plan planFor(const QString &java, const QString &archive)
{
    Plan plan;
    plan.folder = TCJavaStart::cacheFolder();
    plan.tool = toolStart(archive);
    if (!plan.tool)
        return plan;
    plan.archiveFound = QFileInfo(archive).isFile();
    plan.runtime = runtimeOf(java);
    plan.sharing = plan.archiveFound && sharingUsable(plan.tool, plan.runtime, plan.folder);
    if (plan.sharing) {
        plan.names = namesOf(plan.runtime, archive);
        plan.shared = completeArchive(plan.folder, plan.names.key);
    }
    return plan;
}

// What every start gets, whatever the tool and runtime: a heap limit, and crash reports
// kept out of the working folder, which may be the user's.
QStringList everyStartOptions(const Plan &plan)
{
    QStringList list{QStringLiteral("-Xmx%1m").arg(TCJavaStart::heapLimitMb())};
    const QString folder = optionSafe(plan.folder) ? plan.folder : QDir::tempPath();
    // Java expands %p to the process id and reads %% as a single %.
    const QString escaped = QString(folder).replace(QLatin1Char('%'), QStringLiteral("%%"));
    list << QStringLiteral("-XX:ErrorFile=%1/hs_err_pid%p.log").arg(escaped)
         << QStringLiteral("-XX:ReplayDataFile=%1/replay_pid%p.log").arg(escaped);
    return list;
}

QStringList optionsOf(const Plan &plan, qint64 inputSize, bool sharing = true)
{
    QStringList list = everyStartOptions(plan);
    if (!plan.tool || plan.runtime.version < FirstKnownJava)
        return list;
    list << plan.tool->options;
    if (inputSize >= 0 && inputSize < plan.tool->smallInput)
        list << plan.tool->smallInputOptions;
    if (sharing && !plan.shared.isEmpty())
        list << SharingOptions << QStringLiteral("-XX:SharedArchiveFile=") + plan.shared;
    return list;
}

// How Java is told which archive to run, after the options.
QStringList launchOf(const Plan &plan, const QString &archive)
{
    // A class path is a list: an archive whose path holds the separator is only safe
    // behind -jar. So is a missing one: Java then names the archive, not a class.
    if (plan.tool && plan.tool->mainClass && plan.runtime.version >= FirstKnownJava
        && !archive.contains(QDir::listSeparator()) && plan.archiveFound)
        return {QStringLiteral("-cp"), archive, QLatin1String(plan.tool->mainClass)};
    return {QStringLiteral("-jar"), archive};
}

}

QStringList TCJavaStart::command(const QString &java, const QString &archive, qint64 inputSize)
{
    const Plan plan = planFor(java, archive);
    return optionsOf(plan, inputSize) + launchOf(plan, archive);
}

QString TCJavaStart::sharedArchive(const QString &java, const QString &archive)
{
    return planFor(java, archive).shared;
}

QStringList TCJavaStart::plainCommand(const QString &java, const QString &archive, qint64 inputSize)
{
    const Plan plan = planFor(java, archive);
    return optionsOf(plan, inputSize, false) + launchOf(plan, archive);
}

QStringList TCJavaStart::startCommand(QProcess *process, const QString &java, const QString &archive,
                                      qint64 inputSize, QString *sharing)
{
    QString unused;
    QString &used = sharing ? *sharing : unused;
    Plan plan = planFor(java, archive);
    const QStringList launch = launchOf(plan, archive);
    const QStringList list = optionsOf(plan, inputSize) + launch;
    used = plan.shared;
    const QString folder = plan.folder;
    const Names names = plan.names;
    if (!plan.sharing || !plan.shared.isEmpty() || !QDir().mkpath(folder)
        || QStorageInfo(folder).bytesAvailable() < DumpFreeSpace)
        return list;

    // One run at a time writes the archive, across every program that shares the cache.
    auto *lock = new QLockFile(folder + QLatin1Char('/') + names.key + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        delete lock;
        return list;
    }
    // The run that held the lock may have just put its archive in place.
    plan.shared = completeArchive(folder, names.key);
    if (!plan.shared.isEmpty()) {
        delete lock;
        used = plan.shared;
        return optionsOf(plan, inputSize) + launch;
    }
    // Whoever holds the lock alone writes archives for key: what is left is from runs
    // that died or files that were damaged, with their digests.
    removeFiles(folder, names.key + QStringLiteral("-*.part"));
    removeFiles(folder, names.key + QStringLiteral("-*.jsa*"));
    // Creating the file first proves the folder writable: Java ends the run with an
    // error when it cannot write the archive.
    QTemporaryFile dump(folder + QLatin1Char('/') + names.key + QStringLiteral("-XXXXXX.part"));
    dump.setAutoRemove(false);
    if (!dump.open()) {
        delete lock;
        return list;
    }
    dump.close();
    new TCJavaStart(process, lock, dump.fileName(), names.key, names.prefix);
    used = dump.fileName();
    return optionsOf(plan, inputSize) + SharingOptions
         + QStringList{QStringLiteral("-XX:ArchiveClassesAtExit=") + dump.fileName()} + launch;
}

void TCJavaStart::discardArchive(const QString &path)
{
    removeArchive(path);
}

bool TCJavaStart::sealArchive(const QString &path)
{
    return writeDigest(path, digestPath(path));
}

QString TCJavaStart::cacheFolder()
{
    return tcUserFolder(QStandardPaths::CacheLocation, QStringLiteral("cds"));
}

void TCJavaStart::setToolsAtOnce(int count)
{
    toolsAtOnce = std::max(1, count);
}

int TCJavaStart::heapLimitMb()
{
    bool set = false;
    const int forced = qEnvironmentVariableIntValue(HeapOverride, &set);
    if (set && forced > 0)
        return forced;
    static const qint64 memory = physicalMemory();
    const qint64 share = memory * HeapSharePercent / 100 / toolsAtOnce / Megabyte;
    return int(std::min<qint64>(std::max<qint64>(share, MinimumHeapMb), MaximumHeapMb));
}

TCJavaStart::TCJavaStart(QProcess *process, QLockFile *lock, const QString &dumpFile, const QString &key,
                         const QString &prefix)
    : QObject(process), m_lock(lock), m_dumpFile(dumpFile), m_key(key), m_prefix(prefix)
{
    // Not finished(): a start that crashed is run again at once, and its finished() held back.
    connect(process, &QProcess::stateChanged, this, &TCJavaStart::__stateChanged);
}

TCJavaStart::~TCJavaStart()
{
    release();
}

void TCJavaStart::__stateChanged(QProcess::ProcessState state)
{
    if (state == QProcess::Running)
        m_ran = true;
    if (state != QProcess::NotRunning)
        return;
    // Java writes the archive on its way out: only a clean end leaves it whole. A start that
    // failed leaves the exit code of an earlier run.
    const auto *process = static_cast<QProcess *>(parent());
    if (m_ran && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0)
        publish();
    done();
}

void TCJavaStart::publish()
{
    const QFileInfo dump(m_dumpFile);
    if (dump.size() <= 0)
        return;
    const QString folder = dump.path();
    const QString target = folder + QLatin1Char('/') + m_key + QLatin1Char('-') + QString::number(dump.size())
                         + QStringLiteral(".jsa");
    // The digest is in place first: a run that finds the archive finds its digest too.
    if (!writeDigest(m_dumpFile, digestPath(target)))
        return;
    if (!QFile::rename(m_dumpFile, target)) {
        QFile::remove(digestPath(target));
        return;
    }
    // Its digest was just taken from the same bytes.
    checkedArchives().insert(target, stampOf(QFileInfo(target)));
    // Archives for an earlier archive or runtime at the same place are of no more use.
    removeFiles(folder, m_prefix + QStringLiteral("-*.jsa*"), {target, digestPath(target)});
}

void TCJavaStart::done()
{
    release();
    // The process may be started again before this object is gone.
    parent()->disconnect(this);
    deleteLater();
}

void TCJavaStart::release()
{
    if (!m_dumpFile.isEmpty())
        QFile::remove(m_dumpFile);
    m_dumpFile.clear();
    delete m_lock;
    m_lock = nullptr;
}
