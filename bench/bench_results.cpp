// Measures the end of a big run: opening the results window on it, and the activity log
// taking a report per file past its line limit. Prints the figures.
#include "core/compileresult.h"
#include "compilers/compileresultviewer.h"
#include "compilers/tclogwidget.h"
#include "core/tcfileset.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextStream>

namespace {
QTextStream out(stdout);

bool writeFile(const QString &path, int bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(bytes, 'x')) == bytes;
}
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // 5,000 sources in 100 folders of 50; one in ten failed with a stack trace.
    const QString root = dir.filePath(QStringLiteral("site"));
    // Each failure's log is two header lines plus twelve identical trace lines.
    const QString trace = QStringLiteral("[ERROR] in file.js\n  1:18:invalid property id\n")
                        + QStringLiteral("\tat org.mozilla.javascript.Parser.parse(Parser.java:396)\n").repeated(12);
    QStringList files;
    for (int folder = 0; folder < 100; ++folder) {
        const QString path = root + QStringLiteral("/d%1").arg(folder, 3, 10, QLatin1Char('0'));
        // The mkpath result is ignored, so a folder that could not be made shows up as a failed
        // write below.
        QDir().mkpath(path);
        for (int f = 0; f < 50; ++f) {
            files << path + QStringLiteral("/f%1.js").arg(f, 2, 10, QLatin1Char('0'));
            if (!writeFile(files.last(), 1200))
                return 1;
        }
    }
    // One 400-byte output file stands for the output of every successful source.
    const QString output = dir.filePath(QStringLiteral("out.js"));
    if (!writeFile(output, 400))
        return 1;
    CompileResult result;
    result.setType(TCFileType::Javascript);
    result.setRoot(root);
    result.setPending(files);
    // Every tenth file, at indices 9, 19, 29 and so on, fails with the trace, giving 500 failures
    // and 4,500 successes.
    for (int i = 0; i < files.size(); ++i) {
        if (i % 10 == 9) {
            result.appendLog(files.at(i), trace);
            result.markFailed(files.at(i));
        } else {
            result.markSuccessful(files.at(i), output);
        }
    }
    result.setMessage(QStringLiteral("Javascript Compiler Completed!"));

    QElapsedTimer clock;
    clock.start();
    {
        CompileResultViewer viewer;
        viewer.setCompileResult(result);
        out << "results window on 5,000 files (4,500 successful, 500 failed): "
            << clock.elapsed() << " ms to build, all folders open\n";
    }

    TCLogWidget log;
    clock.restart();
    for (const QString &file : files)
        log.appendFileReport(result.fileReport(file));
    log.append(result.summary());
    // The expected total assumes one line per successful file and fifteen per failed one, 4,500 +
    // 7,500 = 12,000, while blockCount shows how many lines the log kept.
    out << "activity log, a report per file for 5,000 files (" << 4500 + 500 * 15 << " lines, kept "
        << log.currentPage()->document()->blockCount() << "): " << clock.elapsed() << " ms\n";
    return 0;
}
