// Measures the JavaScript run dialog against a plain loop that starts "java -jar <tool>"
// for each file, one after the other, with no other Java option: 40 small files with
// YUI Compressor, 40 small files with Closure Compiler, and 4 copies of jQuery with
// Closure Compiler. Both sides must write byte-identical outputs. Then (d): a script that
// makes Closure Compiler print some 18 MB of warnings, against an ordinary one-file run: the
// longest turn of the event loop and the program's peak memory, with an activity log showing
// what the window's log shows.
//   bench_compile [rounds [groups]]   (rounds default 3; groups by letter, e.g. "ac";
//                             jQuery is read from the tools cache, see
//                             scripts/setup-deps)
#include "app/tcevents.h"
#include "compilers/tcjavascriptcompiler.h"
#include "compilers/tclogwidget.h"
#include "core/tctools.h"
#include "core/tcprocess.h"
#include "core/tcfileset.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

struct Group {
    QString title;
    int compilerId = TCCompilerId::Yui;
    QStringList pageArguments;
    QString root;
    QStringList files;
};

struct Figures {
    qint64 dialogTotal = 0;
    qint64 loopTotal = 0;
    qint64 dialogBest = -1;
    qint64 loopBest = -1;
    bool identical = true;
};

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QStringList writeSmallSources(const QString &root, int count)
{
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        files << writeFile(root + QStringLiteral("/module%1.js").arg(i, 2, 10, QLatin1Char('0')),
                           "// generated module " + n + "\nfunction module" + n + "(first, second) {\n"
                           "    var total = first + second * " + n + ";\n"
                           "    for (var i = 0; i < total; i++) { total -= i; }\n    return total;\n}\n");
    }
    return files;
}

QString outputOf(const Group &group, const QString &file, const QString &destination)
{
    QString output = file;
    output.replace(group.root, destination);
    return output;
}

// What the run dialog hands the tool for one file, without any Java option.
QStringList plainCommandLine(const Group &group, const QString &archive, const QString &file,
                             const QString &output)
{
    QStringList arguments{QStringLiteral("-jar"), archive};
    arguments << group.pageArguments;
    if (group.compilerId == TCCompilerId::Closure)
        arguments << QStringLiteral("--js") << file << QStringLiteral("--js_output_file") << output;
    else
        arguments << QStringLiteral("-o") << output << file;
    return arguments;
}

qint64 runDialog(const Group &group, const QString &destination, int *successful)
{
    QDir(destination).removeRecursively();
    TCRunRequest set;
    set.tool = group.compilerId == TCCompilerId::Closure ? TCToolId::Closure : TCToolId::Yui;
    set.root = group.root;
    set.destination = destination;
    set.files = group.files;
    set.toolArguments = group.pageArguments;
    QElapsedTimer clock;
    clock.start();
    const CompileResult result = TCJavascriptCompiler::compile(nullptr, set);
    const qint64 elapsed = clock.elapsed();
    *successful = result.successful().size();
    return elapsed;
}

qint64 runPlainLoop(const Group &group, const QString &destination, int *successful)
{
    QDir(destination).removeRecursively();
    TCProcess tool(group.compilerId == TCCompilerId::Closure ? TCToolId::Closure : TCToolId::Yui);
    const QString archive = tool.archivePath();
    QElapsedTimer clock;
    clock.start();
    *successful = 0;
    for (const QString &file : group.files) {
        const QString output = outputOf(group, file, destination);
        QDir().mkpath(QFileInfo(output).path());
        QProcess process;
        process.start(TCTools::javaPath(), plainCommandLine(group, archive, file, output));
        if (process.waitForFinished(-1) && process.exitCode() == 0 && QFile::exists(output))
            ++*successful;
    }
    return clock.elapsed();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool sameOutputs(const Group &group, const QString &dialog, const QString &loop)
{
    for (const QString &file : group.files) {
        if (contents(outputOf(group, file, dialog)) != contents(outputOf(group, file, loop))) {
            std::printf("  output differs: %s\n", qPrintable(QFileInfo(file).fileName()));
            return false;
        }
    }
    return true;
}

Figures measure(const Group &group, const QString &work, int rounds)
{
    const QString dialogOut = work + QStringLiteral("/dialog");
    const QString loopOut = work + QStringLiteral("/loop");
    const int count = group.files.size();
    std::printf("\n%s: %d files, %d rounds\n", qPrintable(group.title), count, rounds);

    // One file each first, so that neither side pays for a cold disk cache or for
    // anything the first start of a tool leaves for the next.
    Group first = group;
    first.files = group.files.mid(0, 1);
    int warm = 0;
    runPlainLoop(first, loopOut, &warm);
    runDialog(first, dialogOut, &warm);

    Figures figures;
    for (int round = 1; round <= rounds; ++round) {
        int dialogOk = 0;
        int loopOk = 0;
        qint64 dialogMs = 0;
        qint64 loopMs = 0;
        // Alternate the order so that neither side always runs on a warmer machine.
        if (round % 2) {
            dialogMs = runDialog(group, dialogOut, &dialogOk);
            loopMs = runPlainLoop(group, loopOut, &loopOk);
        } else {
            loopMs = runPlainLoop(group, loopOut, &loopOk);
            dialogMs = runDialog(group, dialogOut, &dialogOk);
        }
        const bool identical = sameOutputs(group, dialogOut, loopOut);
        figures.identical = figures.identical && identical;
        figures.dialogTotal += dialogMs;
        figures.loopTotal += loopMs;
        figures.dialogBest = figures.dialogBest < 0 ? dialogMs : std::min(figures.dialogBest, dialogMs);
        figures.loopBest = figures.loopBest < 0 ? loopMs : std::min(figures.loopBest, loopMs);
        std::printf("round %d: run dialog %lld ms (%d compiled), plain loop %lld ms (%d compiled), ratio %.3f, "
                    "outputs %s\n",
                    round, static_cast<long long>(dialogMs), dialogOk, static_cast<long long>(loopMs), loopOk,
                    double(dialogMs) / double(loopMs), identical ? "identical" : "DIFFERENT");
        if (dialogOk != count || loopOk != count)
            std::printf("  not every file compiled: the figures are not comparable\n");
    }
    std::printf("total: run dialog %lld ms, plain loop %lld ms, ratio %.3f (%+.1f%%)\n",
                static_cast<long long>(figures.dialogTotal), static_cast<long long>(figures.loopTotal),
                double(figures.dialogTotal) / double(figures.loopTotal),
                100.0 * (double(figures.dialogTotal) / double(figures.loopTotal) - 1.0));
    // The best round of each side is the least disturbed by other load on the machine.
    std::printf("best round: run dialog %lld ms, plain loop %lld ms, ratio %.3f (%+.1f%%)\n",
                static_cast<long long>(figures.dialogBest), static_cast<long long>(figures.loopBest),
                double(figures.dialogBest) / double(figures.loopBest),
                100.0 * (double(figures.dialogBest) / double(figures.loopBest) - 1.0));
    return figures;
}

// The longest the event loop went without serving a timer that is due every millisecond:
// the longest turn of the loop, give or take a millisecond.
class TurnClock : public QObject {
public:
    TurnClock()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_since.isValid())
                m_longest = std::max(m_longest, m_since.elapsed());
            m_since.start();
        });
        m_timer.start(1);
    }
    qint64 longest() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// What the window's activity log does with a run's events.
class LogFeeder : public QObject {
public:
    explicit LogFeeder(TCLogWidget *log) : m_log(log) { qApp->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == TCCompileEvent::EventType) {
            auto *compile = static_cast<TCCompileEvent *>(event);
            if (compile->state() == TCCompileState::ErrorOutput)
                m_log->appendLive(compile->message());
            else if (compile->state() == TCCompileState::FileDone)
                m_log->appendFileReport(compile->message());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TCLogWidget *m_log;
};

qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

struct TurnFigures {
    qint64 ms = 0;
    qint64 longestTurnMs = 0;
    qint64 peakKb = 0; // above the resident size at the start
    qint64 logBytes = 0;
};

TurnFigures measureTurns(const Group &group, const QString &destination)
{
    // Lets the peak resident size start again from the current one.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const qint64 before = statusKb("VmRSS:");
    TurnClock clock;
    int successful = 0;
    TurnFigures figures;
    figures.ms = runDialog(group, destination, &successful);
    figures.longestTurnMs = clock.longest();
    figures.peakKb = statusKb("VmHWM:") - before;
    return figures;
}

void measureFlood(const QString &work)
{
    std::printf("\n(d) a tool that prints a lot: Closure Compiler at ECMAScript 3 on 60,000 lines "
                "\"o.default = N;\", against one ordinary file\n");
    QByteArray script = "var o = {};\n";
    for (int i = 0; i < 60000; ++i)
        script += "o.default = " + QByteArray::number(i) + ";\n";
    const Group flood{QStringLiteral("flood"), TCCompilerId::Closure, {QStringLiteral("--language_in=ECMASCRIPT3")},
                      work + QStringLiteral("/flood"), {writeFile(work + QStringLiteral("/flood/flood.js"), script)}};
    const Group ordinary{QStringLiteral("ordinary"), TCCompilerId::Closure, {QStringLiteral("--language_in=ECMASCRIPT3")},
                         work + QStringLiteral("/ordinary"), writeSmallSources(work + QStringLiteral("/ordinary"), 1)};
    TCLogWidget log;
    log.resize(800, 150);
    log.show();
    LogFeeder feeder(&log);
    // Once each first, so that both runs find the program's own caches warm.
    int warm = 0;
    runDialog(ordinary, work + QStringLiteral("/out-warm"), &warm);
    const TurnFigures plain = measureTurns(ordinary, work + QStringLiteral("/out-ordinary"));
    const TurnFigures loud = measureTurns(flood, work + QStringLiteral("/out-flood"));
    std::printf("ordinary file: %lld ms, longest event-loop turn %lld ms, peak memory +%.1f MB\n",
                static_cast<long long>(plain.ms), static_cast<long long>(plain.longestTurnMs), plain.peakKb / 1024.0);
    std::printf("18 MB of warnings: %lld ms, longest event-loop turn %lld ms (target <= 100), peak memory +%.1f MB, "
                "%.1f MB more than the ordinary run (target <= 30)\n",
                static_cast<long long>(loud.ms), static_cast<long long>(loud.longestTurnMs), loud.peakKb / 1024.0,
                (loud.peakKb - plain.peakKb) / 1024.0);
}

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A run takes minutes: show each round as it ends, also when the output is a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const QString cache = qEnvironmentVariableIsEmpty("TC_TOOLS_CACHE")
                        ? QDir::homePath() + QStringLiteral("/.cache/tc-compiler")
                        : qEnvironmentVariable("TC_TOOLS_CACHE");
    const QString jquery = cache + QStringLiteral("/fixtures/jquery-3.7.1.js");

    QTemporaryDir dir;
    QList<Group> groups;
    const int smallCount = 40;
    const QString yuiRoot = dir.path() + QStringLiteral("/yui/sources");
    groups << Group{QStringLiteral("(a) small files, YUI Compressor"), TCCompilerId::Yui, {}, yuiRoot,
                    writeSmallSources(yuiRoot, smallCount)};
    const QString closureRoot = dir.path() + QStringLiteral("/closure/sources");
    groups << Group{QStringLiteral("(b) small files, Closure Compiler, simple optimizations"), TCCompilerId::Closure,
                    {QStringLiteral("--compilation_level"), QStringLiteral("SIMPLE_OPTIMIZATIONS")}, closureRoot,
                    writeSmallSources(closureRoot, smallCount)};
    const QByteArray large = contents(jquery);
    if (large.startsWith("<missing>")) {
        std::printf("%s is missing (scripts/setup-deps fetches it): no large files\n", qPrintable(jquery));
    } else {
        const QString largeRoot = dir.path() + QStringLiteral("/large/sources");
        QStringList files;
        for (const char *name : {"jquery-a.js", "jquery-b.js", "jquery-c.js", "jquery-d.js"})
            files << writeFile(largeRoot + QLatin1Char('/') + QLatin1String(name), large);
        groups << Group{QStringLiteral("(c) jQuery 3.7.1 under 4 names, Closure Compiler"), TCCompilerId::Closure,
                        {}, largeRoot, files};
    }
    for (const Group &group : groups) {
        if (group.files.contains(QString())) {
            std::fprintf(stderr, "cannot write the sources\n");
            return 1;
        }
    }

    const int threads = QThread::idealThreadCount();
    std::printf("N = QThread::idealThreadCount() = %d\n", threads);
    QList<Figures> all;
    // A second argument picks groups by letter ("ac": only (a) and (c)).
    const QString only = argc > 2 ? QString::fromLatin1(argv[2]) : QString();
    for (int i = groups.size() - 1; i >= 0; --i) {
        if (!only.isEmpty() && !only.contains(QLatin1Char('a' + i)))
            groups.removeAt(i);
    }
    for (int i = 0; i < groups.size(); ++i)
        all << measure(groups.at(i), dir.path() + QStringLiteral("/out%1").arg(i), rounds);

    std::printf("\nsummary (N = %d): run dialog / plain loop\n", threads);
    for (int i = 0; i < groups.size(); ++i) {
        const Figures &figures = all.at(i);
        std::printf("%-58s total %.3f, best round %.3f, outputs %s\n", qPrintable(groups.at(i).title),
                    double(figures.dialogTotal) / double(figures.loopTotal),
                    double(figures.dialogBest) / double(figures.loopBest),
                    figures.identical ? "byte-identical" : "DIFFERENT");
    }
    std::printf("fixed wait of the run dialog: 100 ms before the first file\n");
    if (only.isEmpty() || only.contains(QLatin1Char('d')))
        measureFlood(dir.path() + QStringLiteral("/d"));
    return 0;
}
