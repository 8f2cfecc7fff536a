// Measures watching and up-to-date runs with the real tc-compiler beside this program:
// (a) the time from a file's write to its output being complete under "tc-compiler --watch"
//     with esbuild, median and worst of 20 saves, the tool's own time included;
// (b) "tc-compiler --run" on a project of 1,000 files that are all up to date;
// (c) on a tree of 100,000 entries (folders and files that are not sources, one script) with
//     a link cycle in it: the time from "--watch" to "Watching", the system watches it holds,
//     and how long SIGTERM takes to end a watch still in its first walk.
//   bench_watch [saves [files [entries]]]   (defaults 20, 1000 and 100000)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace {

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tc-compiler");
}

// A project of one JavaScript section compiled by esbuild: the folder src, outputs in out.
QString writeProject(const QString &folder)
{
    return writeFile(folder + QStringLiteral("/site.tcproj"),
                     "{\n  \"tcProject\": 1,\n  \"javascript\": {\n    \"files\": [],\n    \"folders\": [\"src\"],\n"
                     "    \"output\": \"out\",\n    \"compiler\": \"esbuild\",\n    \"options\": {}\n  }\n}\n");
}

QByteArray script(int round)
{
    return "class Counter {\n  #count = " + QByteArray::number(round) + ";\n  next() { return ++this.#count; }\n}\n"
           "export const marker = \"round-" + QByteArray::number(round) + "\";\n";
}

// Waits until the output holds the round's marker; the time it took, or -1.
qint64 waitForOutput(const QString &output, int round, QElapsedTimer &clock, qint64 limitMs)
{
    const QByteArray marker = "round-" + QByteArray::number(round);
    while (clock.elapsed() < limitMs) {
        const QByteArray text = readFile(output);
        if (text.contains(marker) && text.endsWith('\n'))
            return clock.elapsed();
        QThread::usleep(500);
    }
    return -1;
}

void measureSaves(const QString &folder, int saves)
{
    const QString project = writeProject(folder);
    const QString source = writeFile(folder + QStringLiteral("/src/app.js"), script(0));
    const QString output = folder + QStringLiteral("/out/app.js");
    QProcess watch;
    watch.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    watch.start(program(), {QStringLiteral("--watch"), project});
    QElapsedTimer clock;
    clock.start();
    if (waitForOutput(output, 0, clock, 30000) < 0) {
        std::printf("(a) the first compile never came: %s\n", watch.readAllStandardOutput().constData());
        watch.kill();
        watch.waitForFinished();
        return;
    }
    QList<qint64> times;
    for (int round = 1; round <= saves; ++round) {
        // Apart from the last save by more than the gathering time, as a person saves.
        QThread::msleep(300);
        clock.restart();
        writeFile(source, script(round));
        const qint64 ms = waitForOutput(output, round, clock, 10000);
        if (ms < 0) {
            std::printf("(a) save %d: no output after 10 s\n", round);
            break;
        }
        times << ms;
    }
    watch.terminate();
    watch.waitForFinished(10000);
    if (times.isEmpty())
        return;
    std::sort(times.begin(), times.end());
    std::printf("(a) --watch with esbuild, %d saves: from the write to the complete output median %lld ms, worst "
                "%lld ms, best %lld ms (the watch gathers changes for 100 ms first)\n",
                int(times.size()), static_cast<long long>(times.at(times.size() / 2)),
                static_cast<long long>(times.last()), static_cast<long long>(times.first()));
}

void measureUpToDate(const QString &folder, int count)
{
    const QString project = writeProject(folder);
    for (int i = 0; i < count; ++i)
        writeFile(folder + QStringLiteral("/src/part%1/file%2.js").arg(i / 100).arg(i),
                  "export const value" + QByteArray::number(i) + " = " + QByteArray::number(i) + " * 2;\n");
    QProcess first;
    first.start(program(), {QStringLiteral("--run"), project});
    first.waitForFinished(-1);
    std::printf("(b) first --run of %d files: exit %d\n", count, first.exitCode());
    for (int round = 1; round <= 3; ++round) {
        QElapsedTimer clock;
        clock.start();
        QProcess again;
        again.start(program(), {QStringLiteral("--run"), project});
        again.waitForFinished(-1);
        const qint64 ms = clock.elapsed();
        const QList<QByteArray> lines = again.readAllStandardOutput().trimmed().split('\n');
        const int upToDate = int(std::count_if(lines.begin(), lines.end(),
                                               [](const QByteArray &line) { return line.endsWith("up to date"); }));
        std::printf("(b) --run of %d up-to-date files, round %d: %lld ms, exit %d, %d lines \"up to date\"; "
                    "last line: %s\n",
                    count, round, static_cast<long long>(ms), again.exitCode(), upToDate,
                    lines.isEmpty() ? "" : lines.last().constData());
    }
}

// The process's inotify descriptors.
QStringList inotifyDescriptors(qint64 pid)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    QStringList found;
    for (const QString &fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(fds + QLatin1Char('/') + fd).symLinkTarget().endsWith(QLatin1String("inotify")))
            found << fd;
    }
    return found;
}

// The process's inotify watches, from the kernel's account of each descriptor.
int systemWatches(qint64 pid)
{
    int watches = 0;
    for (const QString &fd : inotifyDescriptors(pid))
        watches += readFile(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd)).count("inotify wd:");
    return watches;
}

void measureLargeTree(const QString &folder, int entries)
{
    const QString project = writeProject(folder);
    writeFile(folder + QStringLiteral("/src/app.js"), script(0));
    constexpr int kPerFolder = 100;
    int made = 1;
    for (int i = 0; made < entries; ++i) {
        const QString sub = folder + QStringLiteral("/src/part%1/sub%2").arg(i / kPerFolder).arg(i % kPerFolder);
        QDir().mkpath(sub);
        made += (i % kPerFolder == 0) ? 2 : 1;
        for (int j = 0; j < kPerFolder - 1 && made < entries; ++j, ++made)
            writeFile(sub + QStringLiteral("/image%1.png").arg(j), QByteArray());
    }
    // Two links back at the top: a walk that follows them never ends.
    QFile::link(QStringLiteral(".."), folder + QStringLiteral("/src/part0/loop"));
    QFile::link(QStringLiteral("../.."), folder + QStringLiteral("/src/part0/sub0/loop"));
    // The first --watch compiles app.js; the next ones find it up to date.
    for (int round = 0; round < 2; ++round) {
        QProcess watch;
        watch.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        watch.start(program(), {QStringLiteral("--watch"), project});
        QByteArray seen;
        while (!seen.contains("Watching") && clock.elapsed() < 600000) {
            if (!watch.waitForReadyRead(1000) && watch.state() == QProcess::NotRunning)
                break;
            seen += watch.readAllStandardOutput();
        }
        const qint64 ms = clock.elapsed();
        std::printf("(c) --watch on %d entries with a link cycle, round %d: \"Watching\" after %lld ms, "
                    "%d system watches\n",
                    made, round + 1, static_cast<long long>(ms), systemWatches(watch.processId()));
        watch.terminate();
        watch.waitForFinished(10000);
    }
    // SIGTERM while the first walk goes on: the watcher exists, "Watching" is not said yet.
    QProcess watch;
    watch.start(program(), {QStringLiteral("--watch"), project});
    watch.waitForStarted();
    QElapsedTimer clock;
    clock.start();
    while (inotifyDescriptors(watch.processId()).isEmpty() && clock.elapsed() < 60000)
        QThread::usleep(200);
    const bool walking = !watch.readAllStandardOutput().contains("Watching");
    clock.restart();
    ::kill(pid_t(watch.processId()), SIGTERM);
    watch.waitForFinished(60000);
    std::printf("(c) SIGTERM %s the first walk: ended after %lld ms, exit %d\n",
                walking ? "during" : "after", static_cast<long long>(clock.elapsed()), watch.exitCode());
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int saves = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int files = argc > 2 ? std::max(1, atoi(argv[2])) : 1000;
    const int entries = argc > 3 ? std::max(1, atoi(argv[3])) : 100000;
    QTemporaryDir dir;
    measureSaves(dir.path() + QStringLiteral("/saves"), saves);
    measureUpToDate(dir.path() + QStringLiteral("/many"), files);
    measureLargeTree(dir.path() + QStringLiteral("/large"), entries);
    return 0;
}
