// Measures the folder scan and the lazy tree on generated trees and prints the figures.
#include "files/tcfilelister.h"
#include "core/tcfileset.h"
#include "files/tcfiletree.h"
#include "files/tctreesection.h"
#include "tcbenchfigures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QVector>

#include <ctime>

namespace {
using TCBenchFigures::median;
using TCBenchFigures::ms;

// Every report in this file goes through this one stream on standard output, and each block of
// output ends with a flush so figures appear while later runs are still working.
QTextStream out(stdout);

// Writes one short line of script to path, replacing any file there; it returns false only when
// the file cannot be opened, and the write's own result is not checked.
bool writeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("var x = 1;\n");
    return true;
}

// 40 folders, each with 10 files and 49 sub-folders of 10 files: 2,000 folders, 20,000 files.
bool makeScanTree(const QString &root)
{
    // Names are padded to two digits, so top 3 and sub 7 give d03/s07. mkpath creates the top
    // folder together with its first sub-folder, which lets the top folder's own ten files be
    // written after the sub-folder loop.
    for (int top = 0; top < 40; ++top) {
        const QString topPath = root + QStringLiteral("/d%1").arg(top, 2, 10, QLatin1Char('0'));
        for (int sub = 0; sub < 49; ++sub) {
            const QString subPath = topPath + QStringLiteral("/s%1").arg(sub, 2, 10, QLatin1Char('0'));
            if (!QDir().mkpath(subPath))
                return false;
            for (int f = 0; f < 10; ++f) {
                if (!writeFile(subPath + QStringLiteral("/f%1.js").arg(f)))
                    return false;
            }
        }
        for (int f = 0; f < 10; ++f) {
            if (!writeFile(topPath + QStringLiteral("/f%1.js").arg(f)))
                return false;
        }
    }
    return true;
}

// Records the longest gap between two turns of the event loop while it runs.
class TurnWatch {
public:
    // Once the timer is started with interval zero, it fires on each pass of the event loop, and
    // each timeout closes one turn.
    TurnWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    // Resets every figure and reads both clocks before the zero-interval timer starts, so the
    // first gap covers all the caller does until the loop next runs.
    void start()
    {
        m_longest = 0;
        m_first = 0;
        m_longestTurn = 0;
        m_longestCpu = 0;
        m_cpu = std::clock();
        m_over = 0;
        m_turns = 0;
        m_clock.start();
        m_timer.start(0);
    }
    // Ticks once more so the turn still running when the measured work returns is counted, then
    // stops the timer so no later gaps are recorded.
    void stop()
    {
        tick();
        m_timer.stop();
    }
    double longestMs() const { return m_longest / 1e6; }
    // The first turn is the caller's own: it builds and shows the dialog.
    double firstMs() const { return m_first / 1e6; }
    int longestTurn() const { return m_longestTurn; }
    int overCount() const { return m_over; }
    // Processor time of the busiest turn: what the walk itself costs, without the
    // time other programs on a loaded machine took from it.
    double longestCpuMs() const { return m_longestCpu; }
    int turns() const { return m_turns; }

private:
    // Wall time comes from the monotonic clock in nanoseconds, while processor time comes from
    // std::clock converted to milliseconds. For example, a difference of 30,000 clock ticks at a
    // CLOCKS_PER_SEC of 1,000,000 records 30 ms.
    void tick()
    {
        const qint64 gap = m_clock.nsecsElapsed();
        m_clock.restart();
        const std::clock_t cpuNow = std::clock();
        m_longestCpu = qMax(m_longestCpu, double(cpuNow - m_cpu) * 1000.0 / CLOCKS_PER_SEC);
        m_cpu = cpuNow;
        // Only the first tick after start sets m_first, since m_turns is zero just once.
        if (m_turns == 0)
            m_first = gap;
        // 20 * 1000 * 1000 nanoseconds is 20 ms, the limit the summary line compares against, so a
        // 25 ms gap counts once here.
        if (gap > 20 * 1000 * 1000)
            ++m_over;
        // The strict comparison keeps the earlier turn when two gaps tie, and m_longestTurn is the
        // zero-based index of that turn.
        if (gap > m_longest) {
            m_longest = gap;
            m_longestTurn = m_turns;
        }
        ++m_turns;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    qint64 m_first = 0;
    int m_longestTurn = 0;
    int m_over = 0;
    int m_turns = 0;
    double m_longestCpu = 0;
    std::clock_t m_cpu = 0;
};

}

int main(int argc, char *argv[])
{
    // Runs without a display unless the caller set a platform explicitly.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Repeated runs, since other work on the machine shows up as long turns.
    const int runs = qMax(1, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5);

    // In the program the main window is up before any scan, so fonts and style are loaded.
    QLabel window(QStringLiteral("TC Compiler"));
    window.show();
    QCoreApplication::processEvents();

    QTemporaryDir scanDir;
    if (!scanDir.isValid() || !makeScanTree(scanDir.path())) {
        out << "could not build the scan tree\n";
        return 1;
    }

    QVector<double> rates;
    QVector<double> longest;
    for (int run = 1; run <= runs; ++run) {
        TurnWatch watch;
        QElapsedTimer clock;
        watch.start();
        clock.start();
        // Whatever event-loop turns happen while the listing runs are timed by the watch; if the
        // listing never yields, stop records it as one long turn.
        const TCFileSet scanned =
            TCFileLister::listFiles(nullptr, scanDir.path(), TCFileType::Javascript);
        const qint64 scanNs = clock.nsecsElapsed();
        watch.stop();

        const int files = scanned.files().size();
        // Entries are the files found plus the 2,000 generated folders, so 20,000 files in 0.4 s
        // gives 22,000 / 0.4 = 55,000 entries/s.
        const int entries = files + 2000;
        rates << entries / (scanNs / 1e9);
        longest << watch.longestMs();
        out << "scan " << run << ": " << files << " files, " << entries << " entries in "
            << ms(scanNs / 1e6) << " = " << QString::number(rates.last(), 'f', 0)
            << " entries/s; longest turn " << ms(watch.longestMs()) << " (turn "
            << watch.longestTurn() << " of " << watch.turns() << ", busiest in processor time "
            << ms(watch.longestCpuMs()) << "), turns over 20 ms: "
            << watch.overCount() << "; opening the dialog " << ms(watch.firstMs()) << "\n";
        out.flush();
    }

    QTemporaryDir treeDir;
    // The tree gets a.js at its root and 5,000 files under big, 5,001 chosen in all, so the
    // top-level item's first child is expected to be the big folder.
    QStringList chosen{treeDir.path() + QStringLiteral("/a.js")};
    const QString big = treeDir.path() + QStringLiteral("/big");
    if (!treeDir.isValid() || !QDir().mkpath(big) || !writeFile(chosen.first())) {
        out << "could not build the expansion tree\n";
        return 1;
    }
    for (int f = 0; f < 5000; ++f) {
        const QString path = big + QStringLiteral("/b%1.js").arg(f, 4, 10, QLatin1Char('0'));
        if (!writeFile(path))
            return 1;
        chosen << path;
    }

    QVector<double> expansions;
    for (int run = 1; run <= runs; ++run) {
        TCTreeSection section(TCFileType::Javascript);
        // The section is shown and events are processed before timing, so widget creation and
        // first paint stay out of the pick figure.
        section.resize(250, 700);
        section.show();
        QCoreApplication::processEvents();

        QElapsedTimer clock;
        clock.start();
        section.addFiles(chosen, true);
        const qint64 pickNs = clock.nsecsElapsed();
        QCoreApplication::processEvents();

        // Checks the shape of the tree before expanding, so an unexpected layout stops the
        // benchmark with exit code 1 instead of timing the wrong item.
        QTreeWidgetItem *top = section.tree()->topLevelItem(0);
        QTreeWidgetItem *bigItem = top ? top->child(0) : nullptr;
        if (!bigItem || bigItem->text(0) != QLatin1String("big")) {
            out << "unexpected tree\n";
            return 1;
        }
        clock.restart();
        // expandNs covers the expansion alone, while expandShownNs also includes the events
        // processed after it, such as the repaint.
        bigItem->setExpanded(true);
        const qint64 expandNs = clock.nsecsElapsed();
        QCoreApplication::processEvents();
        const qint64 expandShownNs = clock.nsecsElapsed();
        expansions << expandNs / 1e6;

        out << "expand " << run << ": picking 5,001 files " << ms(pickNs / 1e6)
            << "; folder of 5,000 chosen files filled with " << bigItem->childCount()
            << " items in " << ms(expandNs / 1e6) << " (" << ms(expandShownNs / 1e6)
            << " with the following repaint)\n";
        out.flush();
    }

    out << "median over " << runs << " runs: " << QString::number(median(rates), 'f', 0)
        << " entries/s (target >= 50000), longest turn " << ms(median(longest))
        << " (target <= 20 ms), expansion " << ms(median(expansions)) << " (target < 100 ms)\n";
    out.flush();
    return 0;
}
