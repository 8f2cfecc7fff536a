// Measures opening a project that lists many files, once with the files there and once
// with none of them there, and prints both times.
#include "widgets/tccompiler.h"
#include "widgets/tcprojectcontroller.h"
#include "tcbenchfigures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVector>

namespace {
using TCBenchFigures::median;
using TCBenchFigures::ms;

QTextStream out(stdout);

// Number of files each generated project lists, also printed on every line of output.
constexpr int ListedFiles = 20000;

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // Succeeds only if the file opens and every byte of text is written.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A project in root listing js/f0.js ... js/f19999.js; with present, the files are written too.
QString makeProject(const QString &root, bool present)
{
    // Returns the project path, or an empty string on any failure, which main treats as a failed
    // setup. With present false, only the js folder and the project file are written.
    if (!QDir().mkpath(root + QStringLiteral("/js")))
        return QString();
    QStringList names;
    for (int i = 0; i < ListedFiles; ++i) {
        const QString name = QStringLiteral("js/f%1.js").arg(i);
        if (present && !writeFile(root + QLatin1Char('/') + name, "var x = 1;\n"))
            return QString();
        names << QLatin1Char('"') + name + QLatin1Char('"');
    }
    const QString path = root + QStringLiteral("/site.tcproj");
    // The JSON lists all 20,000 quoted names joined by commas, as in ["js/f0.js", "js/f1.js",
    // ...].
    const QByteArray text = QStringLiteral(R"({"tcProject": 1, "javascript": {"files": [%1], "output": "dist"}})")
                                .arg(names.join(QStringLiteral(", ")))
                                .toUtf8();
    return writeFile(path, text) ? path : QString();
}
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = qMax(1, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3);

    QTemporaryDir dir;
    // Each project sits in its own folder under one temporary directory, so both list the same
    // relative names.
    const QString present = makeProject(dir.filePath(QStringLiteral("present")), true);
    const QString missing = makeProject(dir.filePath(QStringLiteral("missing")), false);
    if (!dir.isValid() || present.isEmpty() || missing.isEmpty()) {
        out << "could not write the projects\n";
        return 1;
    }

    // times[0] holds the openings with the files there, and times[1] those with the files missing.
    QVector<double> times[2];
    for (int run = 1; run <= runs; ++run) {
        for (int which = 0; which < 2; ++which) {
            // A new window is built, shown and processed for each opening, and all of that happens
            // before the clock starts.
            TCCompiler window;
            window.show();
            QCoreApplication::processEvents();
            QElapsedTimer clock;
            clock.start();
            const bool opened = window.projects()->openProject(which == 0 ? present : missing);
            // Until the window has shown what opening wrote.
            QCoreApplication::processEvents();
            // The time is recorded before success is checked, so a failed opening is still timed,
            // although the program then exits with 1.
            times[which] << clock.nsecsElapsed() / 1e6;
            if (!opened) {
                out << "could not open the project\n";
                return 1;
            }
            out << "open " << run << ": " << ListedFiles << (which == 0 ? " files there: " : " files missing: ")
                << ms(times[which].last()) << "\n";
            out.flush();
        }
    }
    out << "median over " << runs << " runs: files there " << ms(median(times[0])) << ", files missing "
        << ms(median(times[1])) << "\n";
    out.flush();
    return 0;
}
