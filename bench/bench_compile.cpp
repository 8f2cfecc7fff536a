// Measures what the JavaScript run dialog adds to 40 YUI Compressor runs, against the
// same 40 command lines run one after another with a plain QProcess.
#include "compilers/tcjavascriptcompiler.h"
#include "compilers/tcpaths.h"
#include "compilers/tcprocess.h"
#include "compilers/tcprocesscss.h"
#include "compilers/tcprocessjavascript.h"
#include "files/tcfileset.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const int FileCount = 40;

QStringList writeSources(const QString &root)
{
    QDir().mkpath(root);
    QStringList files;
    for (int i = 0; i < FileCount; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QString path = root + QStringLiteral("/module%1.js").arg(i, 2, 10, QLatin1Char('0'));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("// generated module " + n + "\nfunction module" + n + "(first, second) {\n"
                   "    var total = first + second * " + n + ";\n"
                   "    for (var i = 0; i < total; i++) { total -= i; }\n    return total;\n}\n");
        files << path;
    }
    return files;
}

qint64 runDialog(const TCFileSet &set, int *successful)
{
    QElapsedTimer clock;
    clock.start();
    const CompileResult result = TCJavascriptCompiler::compile(nullptr, set, {});
    const qint64 elapsed = clock.elapsed();
    *successful = result.successful().size();
    return elapsed;
}

qint64 runPlainLoop(const QList<QStringList> &commandLines, int *successful)
{
    QElapsedTimer clock;
    clock.start();
    *successful = 0;
    for (const QStringList &arguments : commandLines) {
        QProcess process;
        process.start(javaPath(), arguments);
        if (process.waitForFinished(-1) && QFile::exists(arguments.at(3)))
            ++*successful;
    }
    return clock.elapsed();
}

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/sources");
    const QString destination = dir.path() + QStringLiteral("/out");
    const QStringList files = writeSources(root);
    if (files.size() != FileCount) {
        std::fprintf(stderr, "cannot write the sources\n");
        return 1;
    }

    TCFileSet set(TCFileType::Javascript);
    set.setMode(0);
    set.setRoot(root);
    set.setDestination(destination);
    set.setFiles(files);

    // The very command lines the dialog gives its tool.
    TCProcessJavascript process;
    process.setCompilerId(0);
    QList<QStringList> commandLines;
    for (const QString &file : files) {
        QString output = file;
        output.replace(root, destination);
        commandLines << process.commandArguments({QStringLiteral("-o"), output, file});
    }
    QDir().mkpath(destination);

    // One run first, so that neither side pays for a cold disk cache.
    int warm = 0;
    runPlainLoop(commandLines.mid(0, 1), &warm);

    std::printf("%d files, YUI Compressor, %d rounds\n", FileCount, rounds);
    qint64 dialogTotal = 0;
    qint64 loopTotal = 0;
    qint64 dialogBest = -1;
    qint64 loopBest = -1;
    for (int round = 1; round <= rounds; ++round) {
        int dialogOk = 0;
        int loopOk = 0;
        qint64 dialogMs = 0;
        qint64 loopMs = 0;
        // Alternate the order so that neither side always runs on a warmer machine.
        if (round % 2) {
            dialogMs = runDialog(set, &dialogOk);
            loopMs = runPlainLoop(commandLines, &loopOk);
        } else {
            loopMs = runPlainLoop(commandLines, &loopOk);
            dialogMs = runDialog(set, &dialogOk);
        }
        dialogTotal += dialogMs;
        loopTotal += loopMs;
        dialogBest = dialogBest < 0 ? dialogMs : std::min(dialogBest, dialogMs);
        loopBest = loopBest < 0 ? loopMs : std::min(loopBest, loopMs);
        std::printf("round %d: run dialog %lld ms (%d compiled), plain QProcess loop %lld ms (%d compiled), "
                    "ratio %.3f\n",
                    round, static_cast<long long>(dialogMs), dialogOk, static_cast<long long>(loopMs), loopOk,
                    double(dialogMs) / double(loopMs));
        if (dialogOk != FileCount || loopOk != FileCount)
            std::printf("  not every file compiled: the figures are not comparable\n");
    }
    std::printf("total: run dialog %lld ms, plain QProcess loop %lld ms, ratio %.3f (%+.1f%%)\n",
                static_cast<long long>(dialogTotal), static_cast<long long>(loopTotal),
                double(dialogTotal) / double(loopTotal), 100.0 * (double(dialogTotal) / double(loopTotal) - 1.0));
    // The best round of each side is the least disturbed by other load on the machine.
    std::printf("best round: run dialog %lld ms, plain QProcess loop %lld ms, ratio %.3f (%+.1f%%)\n",
                static_cast<long long>(dialogBest), static_cast<long long>(loopBest),
                double(dialogBest) / double(loopBest), 100.0 * (double(dialogBest) / double(loopBest) - 1.0));
    std::printf("fixed waits of the run dialog: 100 ms before the first file, 5 ms after each: %d ms\n",
                100 + 5 * FileCount);
    return 0;
}
