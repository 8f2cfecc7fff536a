// Measures the JavaScript run dialog against a plain loop that starts "java -jar <tool>"
// for each file, one after the other, with no other Java option: 40 small files with
// YUI Compressor, 40 small files with Closure Compiler, and 4 copies of jQuery with
// Closure Compiler. Both sides must write byte-identical outputs. Then (d): a script that
// makes Closure Compiler print some 18 MB of warnings, against an ordinary one-file run: the
// longest turn of the event loop and the program's peak memory, with an activity log showing
// what the window's log shows. Then (e): a real site's scripts and style sheets through the run
// dialogs with esbuild, against a plain loop running services/esbuild for each file one after
// the other, timed from the first tool start; and the same scripts with Closure Compiler.
// Then (f): the same HTML pages through the HTML/XML run with HTML Compressor (inline scripts
// and styles compressed) and with minify: times and output sizes.
// Then (g): what checking the outputs adds to a run of each tool, and the check alone on the same
// outputs.
// Then (h): 600 small ES modules with esbuild through "tc-compiler --run --force" and through the
// run dialog, against one bare esbuild process over the same files; and with one file that fails.
//   bench_compile [rounds [groups]]   (rounds default 3; groups by letter, e.g. "ac";
//                             jQuery is read from the tools cache, see
//                             scripts/setup-deps)
#include "app/tcevents.h"
#include "compilers/tccsscompiler.h"
#include "compilers/tchtmlcompiler.h"
#include "compilers/tcjavascriptcompiler.h"
#include "core/tcoptiontable.h"
#include "core/tcoutputcheck.h"
#include "core/tcrun.h"
#include "compilers/tclogwidget.h"
#include "core/tctools.h"
#include "core/tcprocess.h"
#include "core/tcfileset.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

namespace {

// Several hundred small modules, as a site of today has.
constexpr int ManyModules = 600;

// One measured batch: the tool to run, the arguments placed after the jar on every command line,
// and the source files, all of which lie under root so that outputOf can swap root for an output
// folder.
struct Group {
    QString title;
    int compilerId = TCCompilerId::Yui;
    QStringList pageArguments;
    QString root;
    QStringList files;
};

// Running sums and best rounds of one batch. The best fields start at -1 so the first round always
// replaces them, and identical stays true only while every round's outputs matched.
struct Figures {
    qint64 dialogTotal = 0;
    qint64 loopTotal = 0;
    qint64 dialogBest = -1;
    qint64 loopBest = -1;
    bool identical = true;
};

// Creates any missing parent folders first. Returns the path on success, and an empty string when
// the file cannot be opened or not all bytes were written; main and the groups test for that empty
// entry.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Writes count generated scripts under root, each a small function whose body mentions its own
// number, and returns their paths in order, including an empty entry for any file that failed to
// write.
QStringList writeSmallSources(const QString &root, int count)
{
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        // The field width 2 with zero padding gives module00.js to module39.js for 40 files, so
        // names sort in creation order; from 100 on the names simply grow to three digits.
        files << writeFile(root + QStringLiteral("/module%1.js").arg(i, 2, 10, QLatin1Char('0')),
                           "// generated module " + n + "\nfunction module" + n + "(first, second) {\n"
                           "    var total = first + second * " + n + ";\n"
                           "    for (var i = 0; i < total; i++) { total -= i; }\n    return total;\n}\n");
    }
    return files;
}

// The output path mirrors the source path: with root /t/yui/sources, file
// /t/yui/sources/module03.js and destination /t/out0/loop, the result is /t/out0/loop/module03.js.
// QString::replace swaps every occurrence, so root must appear in the path only as its prefix.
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
    // Page arguments sit between the jar and the file arguments. Closure Compiler takes the input
    // after --js and the output after --js_output_file, while YUI Compressor takes -o with the
    // output followed by the input last.
    QStringList arguments{QStringLiteral("-jar"), archive};
    arguments << group.pageArguments;
    if (group.compilerId == TCCompilerId::Closure)
        arguments << QStringLiteral("--js") << file << QStringLiteral("--js_output_file") << output;
    else
        arguments << QStringLiteral("-o") << output << file;
    return arguments;
}

// Output from an earlier round is deleted first, so a file that fails now cannot pass with a stale
// output. The time covers the whole compile call, including the dialog's wait before its first
// file, and successful receives how many files the result lists as compiled.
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
    // A null parent makes the dialog its own top-level window, so FirstStart and LogFeeder can see
    // it through the application-wide event filter.
    const CompileResult result = TCJavascriptCompiler::compile(nullptr, set);
    const qint64 elapsed = clock.elapsed();
    *successful = result.successful().size();
    return elapsed;
}

// The baseline: one java process per file, each started only after the previous one has exited,
// with no Java options beyond -jar.
qint64 runPlainLoop(const Group &group, const QString &destination, int *successful)
{
    QDir(destination).removeRecursively();
    TCProcess tool(group.compilerId == TCCompilerId::Closure ? TCToolId::Closure : TCToolId::Yui);
    // The archive path is looked up before the clock starts, so only the tool starts and the
    // waiting are timed.
    const QString archive = tool.archivePath();
    QElapsedTimer clock;
    clock.start();
    *successful = 0;
    for (const QString &file : group.files) {
        const QString output = outputOf(group, file, destination);
        QDir().mkpath(QFileInfo(output).path());
        QProcess process;
        process.start(TCTools::javaPath(), plainCommandLine(group, archive, file, output));
        // A file counts only if the process finished, exited with 0 and left its output file, the
        // same three conditions for every file.
        if (process.waitForFinished(-1) && process.exitCode() == 0 && QFile::exists(output))
            ++*successful;
    }
    return clock.elapsed();
}

// Returns the text "<missing>" instead of bytes when the file cannot be read. Callers test for
// that prefix to tell that a fixture is absent.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Compares each output pair byte for byte in the order of group.files, prints the name of the
// first file that differs and stops there, so later differences go unreported.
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

// Runs the batch rounds times on each side, after a one-file warm-up, and prints each round and
// the totals. Example: dialog 2200 ms against loop 2000 ms prints ratio 1.100 (+10.0%). Both sides
// write to fixed folders under work, which each run clears again.
Figures measure(const Group &group, const QString &work, int rounds)
{
    const QString dialogOut = work + QStringLiteral("/dialog");
    const QString loopOut = work + QStringLiteral("/loop");
    const int count = group.files.size();
    std::printf("\n%s: %d files, %d rounds\n", qPrintable(group.title), count, rounds);

    // One file each first, so that neither side pays for a cold disk cache or for
    // anything the first start of a tool leaves for the next.
    Group first = group;
    // Only the first file runs in the warm-up. Its count goes to a throwaway variable and its
    // outputs are cleared by the first measured round.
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
            // Odd rounds (1, 3, …) run the dialog first and even rounds run the loop first.
            dialogMs = runDialog(group, dialogOut, &dialogOk);
            loopMs = runPlainLoop(group, loopOut, &loopOk);
        } else {
            loopMs = runPlainLoop(group, loopOut, &loopOk);
            dialogMs = runDialog(group, dialogOut, &dialogOk);
        }
        // Compared before the next round clears both folders, so each round's verdict rests on
        // that round's own outputs.
        const bool identical = sameOutputs(group, dialogOut, loopOut);
        figures.identical = figures.identical && identical;
        figures.dialogTotal += dialogMs;
        figures.loopTotal += loopMs;
        // The -1 sentinel lets the first round set the best value, and later rounds keep the
        // minimum.
        figures.dialogBest = figures.dialogBest < 0 ? dialogMs : std::min(figures.dialogBest, dialogMs);
        figures.loopBest = figures.loopBest < 0 ? loopMs : std::min(figures.loopBest, loopMs);
        std::printf("round %d: run dialog %lld ms (%d compiled), plain loop %lld ms (%d compiled), ratio %.3f, "
                    "outputs %s\n",
                    round, static_cast<long long>(dialogMs), dialogOk, static_cast<long long>(loopMs), loopOk,
                    double(dialogMs) / double(loopMs), identical ? "identical" : "DIFFERENT");
        // A round in which either side compiled fewer than all files is still added to the totals,
        // so this note is the only sign that the ratios mix unlike work.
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
    // A precise 1 ms timer records the largest gap between two of its timeouts. It can only tick
    // while an event loop runs inside the measured call, so the gap it finds is the longest
    // stretch the loop spent on other work.
    TurnClock()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // m_since is invalid on the first tick, so the time from construction to that tick is
            // never counted as a turn.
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
    // Installed on the application, so it sees events sent to any object. Error output goes to the
    // live view and finished-file messages to the per-file report, as the activity window shows
    // them.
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
        // Delegating to the base filter returns false, so each event still reaches its own
        // receiver after the log has copied it.
        return QObject::eventFilter(watched, event);
    }

private:
    TCLogWidget *m_log;
};

// Reads a line of the form "VmRSS:   12345 kB" from the program's own /proc status: the text after
// the field name is trimmed and split at spaces, and the first word is read, giving 12345. It
// returns -1 when the file cannot be read or the field is absent.
qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The field name includes its colon, which keeps "VmRSS:" from matching a longer name that
    // starts with the same letters.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The results of one watched dialog run: wall time, the longest event-loop turn, peak resident
// memory in KB above the starting resident size, and a log size.
struct TurnFigures {
    qint64 ms = 0;
    qint64 longestTurnMs = 0;
    qint64 peakKb = 0; // above the resident size at the start
    qint64 logBytes = 0;
};

// Measures one dialog run while TurnClock watches the event loop. The peak memory is taken
// relative to the resident size just before the run, so runs on the same program can be compared.
TurnFigures measureTurns(const Group &group, const QString &destination)
{
    // Lets the peak resident size start again from the current one.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // On Linux, writing 5 to clear_refs resets the peak resident size (VmHWM) to the current one.
    // If the file cannot be opened, the peak is left as it was, and the figure can include memory
    // from before this run.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    // Read after the reset, so VmHWM minus this value is the growth during the run alone.
    const qint64 before = statusKb("VmRSS:");
    TurnClock clock;
    int successful = 0;
    TurnFigures figures;
    figures.ms = runDialog(group, destination, &successful);
    figures.longestTurnMs = clock.longest();
    // Example: 80,000 kB before and a peak of 110,720 kB gives +30,720 kB, printed as +30.0 MB.
    figures.peakKb = statusKb("VmHWM:") - before;
    return figures;
}

// Section (d): compares a script built to produce a flood of warnings with an ordinary one-file
// run, both through the dialog while a visible activity log receives every event.
void measureFlood(const QString &work)
{
    std::printf("\n(d) a tool that prints a lot: Closure Compiler at ECMAScript 3 on 60,000 lines "
                "\"o.default = N;\", against one ordinary file\n");
    // 60,000 statements of the form "o.default = N;", one per line after a first line declaring o.
    QByteArray script = "var o = {};\n";
    for (int i = 0; i < 60000; ++i)
        script += "o.default = " + QByteArray::number(i) + ";\n";
    // Group fields in order: title, tool, page arguments, root and files. Both groups read the
    // input at ECMAScript 3, so the two runs differ only in their source.
    const Group flood{QStringLiteral("flood"), TCCompilerId::Closure, {QStringLiteral("--language_in=ECMASCRIPT3")},
                      work + QStringLiteral("/flood"), {writeFile(work + QStringLiteral("/flood/flood.js"), script)}};
    const Group ordinary{QStringLiteral("ordinary"), TCCompilerId::Closure, {QStringLiteral("--language_in=ECMASCRIPT3")},
                         work + QStringLiteral("/ordinary"), writeSmallSources(work + QStringLiteral("/ordinary"), 1)};
    // The offscreen platform chosen in main lets the log widget be shown and laid out without a
    // display, so appending to it costs what it costs in the window.
    TCLogWidget log;
    log.resize(800, 150);
    log.show();
    // Constructed after the log exists and destroyed with this function, so only runs of section
    // (d) feed this log.
    LogFeeder feeder(&log);
    // Once each first, so that both runs find the program's own caches warm.
    int warm = 0;
    // The warm-up run writes to its own folder and its result is discarded.
    runDialog(ordinary, work + QStringLiteral("/out-warm"), &warm);
    // The ordinary run comes first, so the flood run's extra memory is printed against it.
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

// Notes when the first tool of the next run dialog starts: the dialog waits before its first
// file, which is the design's and is printed apart.
class FirstStart : public QObject {
public:
    // Watches every object's events from construction on. reset must be called before each run it
    // is meant to time.
    FirstStart() { qApp->installEventFilter(this); }
    // Restarts the clock and forgets the first start, so firstStart returns -1 until the next
    // dialog starts a file.
    void reset()
    {
        m_clock.start();
        m_firstStart = -1;
        m_dialog = nullptr;
    }
    qint64 firstStart() const { return m_firstStart; }
    // On the first Show event of each new dialog it connects to that dialog's run, and the first
    // fileStarted after reset stores the time since reset.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<TCRootCompiler *>(watched);
        // Remembering the last dialog keeps a second Show event of the same window from connecting
        // the same handler twice.
        if (event->type() == QEvent::Show && dialog && dialog != m_dialog) {
            m_dialog = dialog;
            connect(dialog->run(), &TCRun::fileStarted, this, [this] {
                if (m_firstStart < 0)
                    m_firstStart = m_clock.elapsed();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer m_clock;
    qint64 m_firstStart = -1;
    QObject *m_dialog = nullptr;
};

// Times of one dialog or loop run, how many files compiled, and the sum of their output sizes; a
// negative size from the result counts as 0.
struct SiteRun {
    qint64 whole = 0;     // from the call to the dialog's end
    qint64 fromStart = 0; // from the first tool start
    int compiled = 0;
    qint64 outputBytes = 0; // of the compiled files
};

// Runs one request through the compile entry point for its language: CSS and HTML have their own,
// and any other language goes to the JavaScript compiler. It clears the destination first and
// resets the start tracker right before the clock starts.
SiteRun runSiteDialog(FirstStart *starts, TCLanguageId language, TCToolId tool, const QStringList &arguments,
                      const QString &root, const QStringList &files, const QString &destination)
{
    QDir(destination).removeRecursively();
    TCRunRequest request;
    request.language = language;
    request.tool = tool;
    request.root = root;
    request.destination = destination;
    request.files = files;
    request.toolArguments = arguments;
    starts->reset();
    QElapsedTimer clock;
    clock.start();
    const CompileResult result = language == TCLanguageId::Css    ? TCCSSCompiler::compile(nullptr, request)
                               : language == TCLanguageId::Html ? TCHTMLCompiler::compile(nullptr, request)
                                                                : TCJavascriptCompiler::compile(nullptr, request);
    SiteRun run;
    run.whole = clock.elapsed();
    // The time before the first tool start is taken out of the total. Example: whole 450 ms with a
    // first start at 110 ms gives fromStart 340 ms. If no file ever started, firstStart is -1 and
    // fromStart equals whole.
    run.fromStart = run.whole - std::max<qint64>(0, starts->firstStart());
    run.compiled = result.successful().size();
    for (const QString &file : result.successful())
        run.outputBytes += std::max<qint64>(0, result.outputSize(file));
    return run;
}

// services/esbuild for each file, one after the other, with the arguments the run gives it.
SiteRun runEsbuildLoop(TCLanguageId language, const QStringList &arguments, const QString &root,
                       const QStringList &files, const QString &destination)
{
    // The earlier output is removed first, as on the dialog side, so both sides write into empty
    // folders.
    QDir(destination).removeRecursively();
    QElapsedTimer clock;
    clock.start();
    SiteRun run;
    // Each file gets the shared page arguments followed by the job arguments that the tool table
    // builds for its input and output, so the command line matches what the run passes per file.
    for (const QString &file : files) {
        QString output = file;
        output.replace(root, destination);
        QDir().mkpath(QFileInfo(output).path());
        TCToolJob job;
        job.language = language;
        job.input = file;
        job.output = output;
        QProcess process;
        process.start(TCTools::programPath(TCToolId::Esbuild),
                      arguments + TCTools::entry(TCToolId::Esbuild).jobArguments(job));
        if (process.waitForFinished(-1) && process.exitCode() == 0 && QFile::exists(output))
            ++run.compiled;
    }
    run.whole = clock.elapsed();
    // The loop has no wait before its first process, so its time from the first start is its whole
    // time.
    run.fromStart = run.whole;
    return run;
}

// Section (e): copies a site's fixtures into the work folder, runs the scripts and style sheets
// through the dialogs and through plain esbuild loops, then once more through Closure Compiler.
void measureSite(const QString &cache, const QString &work, int rounds)
{
    const QString site = cache + QStringLiteral("/fixtures/site");
    const QString root = work + QStringLiteral("/site");
    QStringList scripts;
    QStringList styles;
    // Any missing script fixture ends the whole section before anything is measured. The style
    // sheets below are copied without that test.
    for (const char *name : {"bootstrap.js", "htmx.js", "alpine.js", "chart.js", "dayjs.js"}) {
        const QByteArray text = contents(site + QLatin1Char('/') + QLatin1String(name));
        // A file that cannot be read comes back as the "<missing>" marker, not as empty bytes.
        if (text.startsWith("<missing>")) {
            std::printf("\n(e) %s/%s is missing (scripts/setup-deps fetches it): no real site\n", qPrintable(site),
                        name);
            return;
        }
        scripts << writeFile(root + QStringLiteral("/js/") + QLatin1String(name), text);
    }
    // The site's own script, with what the other tools refuse: class fields.
    scripts << writeFile(root + QStringLiteral("/js/app.js"),
                         "class Cart {\n  static currency = \"EUR\";\n  #items = [];\n"
                         "  add(item) { this.#items.push(item); return this; }\n"
                         "  get total() { return this.#items.reduce((sum, item) => sum + (item?.price ?? 0), 0); }\n"
                         "}\nexport const cart = new Cart().add({ price: 3 }).add({ price: 4 });\n");
    // Style sheets are copied as read, into their own folder beside js, so each language has its
    // own root.
    for (const char *name : {"bootstrap.css", "animate.css"})
        styles << writeFile(root + QStringLiteral("/css/") + QLatin1String(name),
                            contents(site + QLatin1Char('/') + QLatin1String(name)));
    // The option table's arguments for esbuild with an empty option map, that is, the page's
    // defaults for each language.
    const QStringList jsArguments = TCOptionTable::arguments(TCLanguageId::Javascript, TCToolId::Esbuild, {});
    const QStringList cssArguments = TCOptionTable::arguments(TCLanguageId::Css, TCToolId::Esbuild, {});
    const QString dialogOut = work + QStringLiteral("/dialog");
    const QString loopOut = work + QStringLiteral("/loop");
    FirstStart starts;

    std::printf("\n(e) a real site with esbuild: %d scripts, %d style sheets, %d rounds\n", int(scripts.size()),
                int(styles.size()), rounds);
    qint64 dialogTotal = 0;
    qint64 loopTotal = 0;
    qint64 wholeTotal = 0;
    int scriptsCompiled = 0;
    bool identical = true;
    // Rounds run from 0 to rounds inclusive, so rounds + 1 passes are made and the first one is
    // thrown away.
    for (int round = 0; round <= rounds; ++round) {
        const SiteRun js = runSiteDialog(&starts, TCLanguageId::Javascript, TCToolId::Esbuild, jsArguments,
                                         root + QStringLiteral("/js"), scripts, dialogOut + QStringLiteral("/js"));
        const SiteRun css = runSiteDialog(&starts, TCLanguageId::Css, TCToolId::Esbuild, cssArguments,
                                          root + QStringLiteral("/css"), styles, dialogOut + QStringLiteral("/css"));
        const SiteRun jsLoop = runEsbuildLoop(TCLanguageId::Javascript, jsArguments, root + QStringLiteral("/js"),
                                              scripts, loopOut + QStringLiteral("/js"));
        const SiteRun cssLoop = runEsbuildLoop(TCLanguageId::Css, cssArguments, root + QStringLiteral("/css"), styles,
                                               loopOut + QStringLiteral("/css"));
        bool same = true;
        for (const QString &file : scripts + styles) {
            // The path below the site root, such as /js/app.js, locates the same file under both
            // output folders.
            const QString relative = QString(file).mid(root.size());
            same = same && contents(dialogOut + relative) == contents(loopOut + relative);
        }
        const int compiled = js.compiled + css.compiled;
        // Round 0 warms the disk cache for both sides and is not counted.
        if (round == 0)
            continue;
        identical = identical && same;
        dialogTotal += js.fromStart + css.fromStart;
        loopTotal += jsLoop.whole + cssLoop.whole;
        // Only the JavaScript dialog's whole time is summed, for the comparison with Closure
        // Compiler on the same scripts after the loop.
        wholeTotal += js.whole;
        // Overwritten in each counted round, so the figure printed later is the last round's
        // count.
        scriptsCompiled = js.compiled;
        std::printf("round %d: run dialogs %lld ms from the first tool start (%lld ms in all), plain loop %lld ms, "
                    "ratio %.3f, %d of %d compiled, outputs %s\n",
                    round, static_cast<long long>(js.fromStart + css.fromStart),
                    static_cast<long long>(js.whole + css.whole), static_cast<long long>(jsLoop.whole + cssLoop.whole),
                    double(js.fromStart + css.fromStart) / double(jsLoop.whole + cssLoop.whole), compiled,
                    int(scripts.size() + styles.size()), same ? "identical" : "DIFFERENT");
    }
    std::printf("total: run dialogs %lld ms from the first tool start, plain loop %lld ms, ratio %.3f, outputs %s\n",
                static_cast<long long>(dialogTotal), static_cast<long long>(loopTotal),
                double(dialogTotal) / double(loopTotal), identical ? "byte-identical" : "DIFFERENT");

    // The same scripts with Closure Compiler, simple optimizations, language Latest: whole runs.
    const QStringList closureArguments{QStringLiteral("--compilation_level=SIMPLE_OPTIMIZATIONS"),
                                       QStringLiteral("--language_in=ECMASCRIPT_NEXT")};
    const SiteRun closure = runSiteDialog(&starts, TCLanguageId::Javascript, TCToolId::Closure, closureArguments,
                                          root + QStringLiteral("/js"), scripts, dialogOut + QStringLiteral("/closure"));
    // Averages esbuild's whole script runs over the counted rounds and compares them with a single
    // Closure run. Example: 900 ms over 3 rounds is 300 ms, and Closure at 6000 ms prints 20.0x.
    const double esbuildWhole = double(wholeTotal) / double(rounds);
    std::printf("scripts, whole run with the dialog's wait: esbuild %.0f ms (%d of %d compiled), Closure Compiler "
                "%lld ms (%d of %d compiled): esbuild %.1fx faster\n",
                esbuildWhole, scriptsCompiled, int(scripts.size()), static_cast<long long>(closure.whole),
                closure.compiled, int(scripts.size()), double(closure.whole) / esbuildWhole);
}

// One page of a site: a header, an article of paragraphs, a table, an inline style sheet and
// an inline script both tools read (ECMAScript 5).
QByteArray sitePage(int number)
{
    // Extra spaces, 0px values, a comment and a long colour give both HTML tools something to
    // remove. The page number in the title makes each page's bytes differ.
    QByteArray page = "<!DOCTYPE html>\n<html lang=\"en\">\n  <head>\n    <meta charset=\"utf-8\">\n"
                      "    <title>Page " + QByteArray::number(number) + "</title>\n"
                      "    <style type=\"text/css\">\n      body { margin: 0px; font-family: sans-serif; }\n"
                      "      .content { width: calc(100% - 2rem); padding: 0px 1rem 0px 1rem; }\n"
                      "      .table td { border: 1px solid #cccccc; padding: 0.50em; }\n    </style>\n  </head>\n"
                      "  <body>\n    <!-- navigation -->\n    <nav>\n      <ul>\n";
    // 8 navigation links, 30 two-line paragraphs and 20 table rows make up the body.
    for (int i = 0; i < 8; ++i)
        page += "        <li><a href=\"/page-" + QByteArray::number(i) + ".html\">Section " + QByteArray::number(i)
              + "</a></li>\n";
    page += "      </ul>\n    </nav>\n    <main class=\"content\">\n";
    for (int i = 0; i < 30; ++i)
        page += "      <p class=\"text\">Paragraph " + QByteArray::number(i)
              + " of the article: some words about the product,   its uses and its history,\n"
                "        written over two lines as an editor leaves them.</p>\n";
    page += "      <table class=\"table\">\n";
    for (int i = 0; i < 20; ++i)
        page += "        <tr>\n          <td>Row " + QByteArray::number(i) + "</td>\n          <td>"
              + QByteArray::number(i * 7) + "</td>\n        </tr>\n";
    page += "      </table>\n    </main>\n    <script type=\"text/javascript\">\n"
            "      (function () {\n        var items = document.querySelectorAll('.text');\n"
            "        for (var index = 0; index < items.length; index++) {\n"
            "          items[index].setAttribute('data-index', String(index));\n        }\n"
            "        function greet(name) { return 'Hello, ' + name + '!'; }\n"
            "        window.greeting = greet('visitor');\n      })();\n    </script>\n  </body>\n</html>\n";
    return page;
}

// Section (f): writes 40 generated pages and times HTML Compressor and minify through the HTML
// run, one dialog run each per round, also recording the total bytes written.
void measurePages(const QString &work, int rounds)
{
    const int count = 40;
    const QString root = work + QStringLiteral("/pages");
    QStringList pages;
    qint64 sourceBytes = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray page = sitePage(i);
        sourceBytes += page.size();
        pages << writeFile(root + QStringLiteral("/page-%1.html").arg(i), page);
    }
    // Starts from the tool's default options and turns on compressJs and compressCss inside the
    // nested html map. The map has to be inserted back, because toMap returns a copy.
    QVariantMap compressor = TCOptionTable::defaults(TCLanguageId::Html, TCToolId::HtmlCompressor);
    QVariantMap html = compressor.value(QStringLiteral("html")).toMap();
    html.insert(QStringLiteral("compressJs"), true);
    html.insert(QStringLiteral("compressCss"), true);
    compressor.insert(QStringLiteral("html"), html);
    const QStringList compressorArguments =
        TCOptionTable::arguments(TCLanguageId::Html, TCToolId::HtmlCompressor, compressor);
    // minify runs with its defaults: an empty option map.
    const QStringList minifyArguments = TCOptionTable::arguments(TCLanguageId::Html, TCToolId::Minify, {});
    FirstStart starts;
    std::printf("\n(f) %d HTML pages (%.1f KB) through the HTML/XML run, %d rounds: HTML Compressor with its "
                "scripts and styles compressed (YUI Compressor), and minify\n",
                count, sourceBytes / 1024.0, rounds);
    qint64 compressorTotal = 0;
    qint64 minifyTotal = 0;
    SiteRun compressorRun;
    SiteRun minifyRun;
    // As in (e), round 0 is run but left out of the sums; the run variables keep the last round
    // for the report.
    for (int round = 0; round <= rounds; ++round) {
        compressorRun = runSiteDialog(&starts, TCLanguageId::Html, TCToolId::HtmlCompressor, compressorArguments,
                                      root, pages, work + QStringLiteral("/compressor"));
        minifyRun = runSiteDialog(&starts, TCLanguageId::Html, TCToolId::Minify, minifyArguments, root, pages,
                                  work + QStringLiteral("/minify"));
        // Round 0 warms the disk cache for both and is not counted.
        if (round == 0)
            continue;
        compressorTotal += compressorRun.whole;
        minifyTotal += minifyRun.whole;
        std::printf("round %d: HTML Compressor %lld ms (%lld ms from the first tool start), minify %lld ms "
                    "(%lld ms from the first tool start)\n",
                    round, static_cast<long long>(compressorRun.whole), static_cast<long long>(compressorRun.fromStart),
                    static_cast<long long>(minifyRun.whole), static_cast<long long>(minifyRun.fromStart));
    }
    // Prints the average time of the counted rounds, together with the compiled count and sizes
    // from the last round. Example: 400 KB in and 300 KB out prints 25.0% saved.
    const auto report = [&](const char *name, const SiteRun &run, qint64 total) {
        std::printf("%-16s %6.0f ms a run, %d of %d compiled, %.1f KB out of %.1f KB (%.1f%% saved)\n", name,
                    double(total) / double(rounds), run.compiled, count, run.outputBytes / 1024.0,
                    sourceBytes / 1024.0, 100.0 * (1.0 - double(run.outputBytes) / double(sourceBytes)));
    };
    report("HTML Compressor", compressorRun, compressorTotal);
    report("minify", minifyRun, minifyTotal);
    // A floor of 1 ms on minify's total keeps the ratio finite when that total is 0.
    std::printf("minify %.1fx faster\n", double(compressorTotal) / double(std::max<qint64>(1, minifyTotal)));
}

// One run of the request straight through the core, without a window; its time from start to end.
qint64 runCore(const TCRunRequest &request, int *compiled)
{
    // Times one request through TCRun with no window. It returns -1 when the destination check
    // fails; otherwise compiled receives the result's compiled count.
    QDir(request.destination).removeRecursively();
    TCRun run(request);
    QEventLoop loop;
    QObject::connect(&run, &TCRun::ended, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    // The check comes after the clock starts, so a run that passes it includes the check's own
    // time.
    if (!run.checkDestination())
        return -1;
    run.start();
    // A run that ended inside start() has already sent ended, and exec would then wait for a quit
    // that never comes, so the loop runs only if the run is still going.
    if (!run.hasEnded())
        loop.exec();
    *compiled = run.result().successful().size();
    return clock.elapsed();
}

// The check alone on the outputs of the last run: one process for all of them.
qint64 checkAlone(const TCRunRequest &request, int *failed)
{
    // Queues one check per output and waits for one checked answer per file; an answer with any
    // lines counts as a failure.
    TCOutputCheck check;
    int answers = 0;
    *failed = 0;
    QEventLoop loop;
    // Stops the loop when the number of answers reaches the number of files in the request.
    QObject::connect(&check, &TCOutputCheck::checked, &loop, [&](int, const QStringList &lines) {
        *failed += lines.isEmpty() ? 0 : 1;
        if (++answers == request.files.size())
            loop.quit();
    });
    // The clock starts before the first add, so queuing the checks is timed together with the
    // answers.
    QElapsedTimer clock;
    clock.start();
    for (const QString &file : request.files) {
        QString output = file;
        output.replace(request.root, request.destination);
        check.add({request.language, request.tool, file, output});
    }
    loop.exec();
    return clock.elapsed();
}

// Section (g): for each tool, the best time of a run with the output check off and with it on,
// then the check alone on that tool's unchecked outputs, all on the same generated and fixture
// files.
void measureOutputCheck(const QString &cache, const QString &work, int rounds)
{
    std::printf("\n(g) the output check's cost per tool: each run with the check off and on, alternating, "
                "%d rounds, best round of each; and the check alone on the same outputs\n",
                rounds);
    const QString site = cache + QStringLiteral("/fixtures/site");
    QStringList scripts = writeSmallSources(work + QStringLiteral("/js"), 40);
    // Unlike (e), a missing fixture is skipped here and the section runs on the files that remain.
    for (const char *name : {"bootstrap.js", "htmx.js", "dayjs.js", "chart.js"}) {
        const QByteArray text = contents(site + QLatin1Char('/') + QLatin1String(name));
        if (!text.startsWith("<missing>"))
            scripts << writeFile(work + QStringLiteral("/js/") + QLatin1String(name), text);
    }
    QStringList styles;
    for (const char *name : {"bootstrap.css", "animate.css"}) {
        const QByteArray text = contents(site + QLatin1Char('/') + QLatin1String(name));
        if (!text.startsWith("<missing>"))
            styles << writeFile(work + QStringLiteral("/css/") + QLatin1String(name), text);
    }
    // Ten identical small style sheets with spacing and units for the tools to shorten.
    for (int i = 0; i < 10; ++i)
        styles << writeFile(work + QStringLiteral("/css/small%1.css").arg(i),
                            ".header { color : #ff0000; margin: 0px 0px; width: calc(100% - 2rem); }\n"
                            ".button-main { padding: 1px }\n@media (max-width: 600px) { .a { display: none } }\n");
    QStringList pages;
    for (int i = 0; i < 20; ++i)
        pages << writeFile(work + QStringLiteral("/html/page%1.html").arg(i),
                           "<!DOCTYPE html>\n<html><head>\n<style>\n  .a { color: red; margin: 0 auto; }\n</style>\n"
                           "<script>\n  function greet(name) {\n    var text = 'Hello, ' + name;\n"
                           "    document.title = text;\n  }\n  greet('page " + QByteArray::number(i) + "');\n</script>\n"
                           "</head><body>\n  <p>  Some   text  </p>\n</body></html>\n");
    // One row of the table: a title, the language and tool, the page arguments, and a folder name
    // shared by the source tree and the output tree.
    struct Case {
        const char *title;
        TCLanguageId language;
        TCToolId tool;
        QStringList arguments;
        QString folder;
        QStringList files;
    };
    const QList<Case> cases{
        {"YUI Compressor, scripts", TCLanguageId::Javascript, TCToolId::Yui, {}, QStringLiteral("js"), scripts},
        {"Closure Compiler, scripts", TCLanguageId::Javascript, TCToolId::Closure,
         {QStringLiteral("--language_in=ECMASCRIPT_NEXT")}, QStringLiteral("js"), scripts},
        {"YUI Compressor, style sheets", TCLanguageId::Css, TCToolId::Yui, {}, QStringLiteral("css"), styles},
        {"Closure Stylesheets, style sheets", TCLanguageId::Css, TCToolId::Stylesheets,
         {QStringLiteral("--allow-unrecognized-functions"), QStringLiteral("--allow-unrecognized-properties")},
         QStringLiteral("css"), styles},
        {"HTML Compressor, pages", TCLanguageId::Html, TCToolId::HtmlCompressor,
         {QStringLiteral("--compress-js"), QStringLiteral("--compress-css")}, QStringLiteral("html"), pages},
        {"esbuild, scripts", TCLanguageId::Javascript, TCToolId::Esbuild,
         TCOptionTable::arguments(TCLanguageId::Javascript, TCToolId::Esbuild, {}), QStringLiteral("js"), scripts},
        {"esbuild, style sheets", TCLanguageId::Css, TCToolId::Esbuild,
         TCOptionTable::arguments(TCLanguageId::Css, TCToolId::Esbuild, {}), QStringLiteral("css"), styles},
    };
    std::printf("%-36s %6s %12s %12s %8s %14s %8s\n", "tool", "files", "check off", "check on", "added",
                "check alone", "failed");
    for (const Case &c : cases) {
        TCRunRequest request;
        request.language = c.language;
        request.tool = c.tool;
        request.root = work + QLatin1Char('/') + c.folder;
        request.destination = work + QStringLiteral("/out/") + c.folder;
        request.files = c.files;
        request.toolArguments = c.arguments;
        qint64 bestOff = -1;
        qint64 bestOn = -1;
        int compiledOff = 0;
        int compiledOn = 0;
        // Once first, so that both sides find the tools' caches warm.
        request.checkOutput = false;
        // The first run, unchecked, is not timed into either best. compiledOff is overwritten by
        // later runs.
        runCore(request, &compiledOff);
        for (int round = 0; round < rounds; ++round) {
            // Even rounds run with the check on first and odd rounds with it off first, so neither
            // side always comes second.
            for (const bool on : {round % 2 == 0, round % 2 != 0}) {
                request.checkOutput = on;
                const qint64 ms = runCore(request, on ? &compiledOn : &compiledOff);
                qint64 &best = on ? bestOn : bestOff;
                // Each side keeps its fastest round, using -1 as the "none yet" sentinel.
                best = best < 0 ? ms : std::min(best, ms);
            }
        }
        // The check alone, on the outputs the tool wrote unchecked.
        request.checkOutput = false;
        // A final unchecked run leaves outputs that no check has touched, and its count is the
        // "of" figure in the table.
        runCore(request, &compiledOff);
        int failed = 0;
        // Pairs of tool and language that the check does not cover show 0 ms, with 0 failures.
        const qint64 alone = TCOutputCheck::covers(c.tool, c.language) ? checkAlone(request, &failed) : 0;
        // Example: 1000 ms off and 1150 ms on print +15.0% added; a check alone of 80 ms prints
        // +8.0% of the unchecked run.
        std::printf("%-36s %6d %9lld ms %9lld ms %+7.1f%% %8lld ms %+5.1f%% %4d of %d\n", c.title, int(c.files.size()),
                    static_cast<long long>(bestOff), static_cast<long long>(bestOn),
                    100.0 * (double(bestOn) / double(bestOff) - 1.0), static_cast<long long>(alone),
                    100.0 * double(alone) / double(bestOff), failed, compiledOff);
    }
    std::printf("check off/on: the best round's whole run; check alone: one esbuild process over every "
                "output of the run, against the run without the check; failed: outputs the check fails, of "
                "those compiled\n");
}

// A small ES module of some 4 KB, as sites split their code today.
QByteArray moduleText(int n)
{
    // A module of some 4 KB with two imports, a class with a private field and a static label,
    // twelve methods using optional chaining, nullish coalescing and template literals, and a
    // default export factory.
    const QByteArray id = QByteArray::number(n);
    QByteArray text = "// generated module " + id + "\nimport { format } from \"../shared/format.js\";\n"
                      "import * as store from \"../shared/store.js\";\n\n"
                      "export class Widget" + id + " {\n  #state = { count: " + id + ", items: [] };\n"
                      "  static label = \"widget-" + id + "\";\n"
                      "  constructor(element, options = {}) {\n    this.element = element;\n"
                      "    this.options = { delay: 100, ...options };\n  }\n";
    // Twelve methods; each number appears in its name and in its arithmetic, so no two methods are
    // alike.
    for (int i = 0; i < 12; ++i) {
        const QByteArray m = QByteArray::number(i);
        text += "  method" + m + "(value) {\n    const total = this.#state.count + value * " + m + ";\n"
                "    const items = this.#state.items.filter((item) => item?.weight > " + m + ");\n"
                "    return format(`${Widget" + id + ".label}: ${total} (${items.length})`) ?? store.fallback;\n  }\n";
    }
    text += "}\n\nexport default function create" + id + "(element) {\n  return new Widget" + id + "(element);\n}\n";
    return text;
}

// Wall time of one program run and its exit code; -1 stays when the process did not exit normally.
struct ManyRun {
    qint64 ms = 0;
    int exitCode = -1;
};

// Processor time of this program and of the processes it waited for, user and system: on a
// machine others load, it shows what a side costs better than the time on the clock.
qint64 processorMs()
{
    // Adds user and system time of this program and of the children it has waited for. Example:
    // 1.2 s user and 0.3 s system give 1000 + (200000 + 300000) / 1000 = 1500 ms.
    qint64 ms = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        struct rusage usage;
        // Each figure is summed in seconds and in microseconds separately; a microsecond sum above
        // one million still converts correctly after the division by 1000.
        if (getrusage(who, &usage) == 0)
            ms += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
                + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    }
    return ms;
}

// The program as users start it, beside this one.
ManyRun runProgram(const QStringList &arguments)
{
    // Runs tc-compiler from this program's own folder and waits for it without a time limit.
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tc-compiler"), arguments);
    process.waitForFinished(-1);
    // A crash or kill reports -1, so it cannot be mistaken for a clean exit with code 0.
    return {clock.elapsed(), process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1};
}

// One esbuild process given every file, with the page's arguments: what the program is measured against.
qint64 runBareEsbuild(const QStringList &arguments, const QString &root, const QStringList &files,
                      const QString &destination)
{
    // The destination is cleared first, as for the other sides, so the comparisons below read only
    // this run's files.
    QDir(destination).removeRecursively();
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    // --outbase set to the source root keeps each file's path below root in the output folder, as
    // part3/module300.js, which is what the later comparison expects.
    process.start(TCTools::programPath(TCToolId::Esbuild),
                  arguments + files
                      + QStringList{QStringLiteral("--outdir=") + destination, QStringLiteral("--outbase=") + root,
                                    QStringLiteral("--log-level=warning")});
    process.waitForFinished(-1);
    return clock.elapsed();
}

// (h) several hundred small modules with esbuild: "tc-compiler --run --force" and the run dialog
// against one bare esbuild process over the same files, and with one file that fails.
void measureManyModules(const QString &work, int rounds, int count)
{
    // Section (h): writes count modules, times the bare esbuild process, the command line with
    // --run --force, and the run dialog, then the command line again with one file broken, summing
    // wall and processor time per side.
    const QString root = work + QStringLiteral("/src");
    QStringList files;
    // i / 100 picks the folder: module250 goes to part2, so 600 modules fill part0 to part5 with
    // 100 each.
    for (int i = 0; i < count; ++i)
        files << writeFile(root + QStringLiteral("/part%1/module%2.js").arg(i / 100).arg(i), moduleText(i));
    // The project file points tc-compiler at the src folder next to it, with output to out and
    // esbuild as the compiler, which matches runOut below.
    const QString project = writeFile(work + QStringLiteral("/site.tcproj"),
                                      "{\n  \"tcProject\": 1,\n  \"javascript\": {\n    \"files\": [],\n"
                                      "    \"folders\": [\"src\"],\n    \"output\": \"out\",\n"
                                      "    \"compiler\": \"esbuild\",\n    \"options\": {}\n  }\n}\n");
    const QStringList arguments = TCOptionTable::arguments(TCLanguageId::Javascript, TCToolId::Esbuild, {});
    const QString bareOut = work + QStringLiteral("/bare");
    const QString runOut = work + QStringLiteral("/out");
    const QString dialogOut = work + QStringLiteral("/dialog");
    qint64 bytes = 0;
    for (const QString &file : files)
        bytes += QFileInfo(file).size();
    std::printf("\n(h) %d small ES modules (%.1f MB) with esbuild, %d rounds; ratios against one bare esbuild "
                "process over the same files\n",
                count, bytes / 1048576.0, rounds);
    // True only if every module's output in folder matches the bare esbuild output byte for byte;
    // a file missing on both sides reads as the same marker.
    const auto same = [&](const QString &folder) {
        for (const QString &file : files) {
            const QString relative = QString(file).mid(root.size());
            if (contents(folder + relative) != contents(bareOut + relative))
                return false;
        }
        return true;
    };
    FirstStart starts;
    // Round 0 warms the disk cache and is not counted.
    qint64 bareTotal = 0, runTotal = 0, dialogTotal = 0, failingTotal = 0;
    qint64 bareCpu = 0, runCpu = 0, dialogCpu = 0, failingCpu = 0;
    bool identical = true;
    // The module in the middle, index 300 of 600, is the one broken later; its text is kept so it
    // can be restored.
    const QString bad = files.at(count / 2);
    const QByteArray good = contents(bad);
    // Round 0 runs every side once but only warms the caches, as the comment above says.
    for (int round = 0; round <= rounds; ++round) {
        // Processor time is sampled once at the start of each round.
        qint64 cpu = processorMs();
        // Each call returns the processor time used since the previous call and moves the baseline
        // forward, so calls whose result is discarded drop setup work from the figures.
        const auto spent = [&cpu] {
            const qint64 before = cpu;
            cpu = processorMs();
            return cpu - before;
        };
        const qint64 bare = runBareEsbuild(arguments, root, files, bareOut);
        const qint64 bareSpent = spent();
        QDir(runOut).removeRecursively();
        // Leaves the folder deletion out of the --run figure.
        spent();
        const ManyRun run = runProgram({QStringLiteral("--run"), project, QStringLiteral("--force")});
        const qint64 runSpent = spent();
        const SiteRun dialog = runSiteDialog(&starts, TCLanguageId::Javascript, TCToolId::Esbuild, arguments, root,
                                             files, dialogOut);
        const qint64 dialogSpent = spent();
        // Both the command line and the dialog must compile every module and match the bare
        // output; this is decided before the file is broken.
        const bool equal = run.exitCode == 0 && dialog.compiled == count && same(runOut) && same(dialogOut);
        // An unterminated object literal at the end makes this one module fail to parse.
        writeFile(bad, good + "\nlet broken = {\n");
        spent();
        const ManyRun failing = runProgram({QStringLiteral("--run"), project, QStringLiteral("--force")});
        const qint64 failingSpent = spent();
        // The module is restored before the round-0 skip, so every round and every side after this
        // one starts from intact sources.
        writeFile(bad, good);
        if (round == 0)
            continue;
        identical = identical && equal;
        bareTotal += bare;
        runTotal += run.ms;
        dialogTotal += dialog.whole;
        failingTotal += failing.ms;
        bareCpu += bareSpent;
        runCpu += runSpent;
        dialogCpu += dialogSpent;
        failingCpu += failingSpent;
        std::printf("round %d: bare esbuild %lld ms; --run --force %lld ms (%.2fx); run dialog %lld ms with its "
                    "wait (%.2fx); one failing file: --run --force %lld ms (%.2fx, exit %d); outputs %s\n",
                    round, static_cast<long long>(bare), static_cast<long long>(run.ms), double(run.ms) / bare,
                    static_cast<long long>(dialog.whole), double(dialog.whole) / bare,
                    static_cast<long long>(failing.ms), double(failing.ms) / bare, failing.exitCode,
                    equal ? "identical" : "DIFFERENT");
    }
    // Ratios are taken against the bare esbuild total, and each target is printed beside its
    // figure for reading.
    std::printf("total: bare esbuild %lld ms; --run --force %.2fx (target <= 1.5); run dialog %.2fx with its wait "
                "(target <= 2); one failing file %.2fx (target <= 3); outputs %s\n",
                static_cast<long long>(bareTotal), double(runTotal) / bareTotal, double(dialogTotal) / bareTotal,
                double(failingTotal) / bareTotal, identical ? "byte-identical" : "DIFFERENT");
    std::printf("processor time: bare esbuild %lld ms; --run --force %.2fx; run dialog %.2fx; one failing file "
                "%.2fx\n",
                static_cast<long long>(bareCpu), double(runCpu) / bareCpu, double(dialogCpu) / bareCpu,
                double(failingCpu) / bareCpu);
}

int main(int argc, char *argv[])
{
    // Uses Qt's offscreen platform unless the caller chose one, so the dialogs and the log widget
    // work without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A run takes minutes: show each round as it ends, also when the output is a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // atoi gives 0 for a non-number, and the floor of 1 makes "0" or "x" run a single round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    // TC_TOOLS_CACHE replaces the default cache folder in the home directory; the fixtures are
    // read from below it.
    const QString cache = qEnvironmentVariableIsEmpty("TC_TOOLS_CACHE")
                        ? QDir::homePath() + QStringLiteral("/.cache/tc-compiler")
                        : qEnvironmentVariable("TC_TOOLS_CACHE");
    const QString jquery = cache + QStringLiteral("/fixtures/jquery-3.7.1.js");

    // Every source and output lives in this temporary folder, which is removed when main returns.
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
    // A failed write leaves an empty path in a group, and the program stops with exit code 1
    // before measuring anything.
    for (const Group &group : groups) {
        if (group.files.contains(QString())) {
            std::fprintf(stderr, "cannot write the sources\n");
            return 1;
        }
    }

    // Printed so the ratios can be read against the number of threads this machine reports.
    const int threads = QThread::idealThreadCount();
    std::printf("N = QThread::idealThreadCount() = %d\n", threads);
    QList<Figures> all;
    // A second argument picks groups by letter ("ac": only (a) and (c)).
    const QString only = argc > 2 ? QString::fromLatin1(argv[2]) : QString();
    // Going backwards keeps each lower index, and so its letter, valid while later groups are
    // removed: index 0 is a, 1 is b and 2 is c. Without jQuery there is no index 2, so "c" selects
    // nothing.
    for (int i = groups.size() - 1; i >= 0; --i) {
        if (!only.isEmpty() && !only.contains(QLatin1Char('a' + i)))
            groups.removeAt(i);
    }
    // Each remaining group gets its own out folder, numbered by its place after filtering.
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
    // Sections d to h are chosen by letter in the same second argument; with none given, all of
    // them run.
    if (only.isEmpty() || only.contains(QLatin1Char('d')))
        measureFlood(dir.path() + QStringLiteral("/d"));
    if (only.isEmpty() || only.contains(QLatin1Char('e')))
        measureSite(cache, dir.path() + QStringLiteral("/e"), rounds);
    if (only.isEmpty() || only.contains(QLatin1Char('f')))
        measurePages(dir.path() + QStringLiteral("/f"), rounds);
    if (only.isEmpty() || only.contains(QLatin1Char('g')))
        measureOutputCheck(cache, dir.path() + QStringLiteral("/g"), rounds);
    if (only.isEmpty() || only.contains(QLatin1Char('h')))
        measureManyModules(dir.path() + QStringLiteral("/h"), rounds, ManyModules);
    return 0;
}
