/*
 * Builds a site from the command line by driving one TCSiteBuild and turning its signals into
 * report lines or JSON entries. build() installs the stop handlers, connects each signal of the
 * build and of every run it starts to the shared TCCommandReport, and waits in a local event loop
 * until the build ends. It then prints the summary and returns the exit status. The build and its
 * current run are registered with TCCommandRun so that Ctrl+C or SIGTERM stops them. summary()
 * adds the sizes of the precompressed copies to the JSON report or to the text line.
 */
#include "core/tccommandsite.h"

#include "core/tccommandline.h"
#include "core/tccommandrun.h"
#include "core/tcrun.h"
#include "core/tcsitebuild.h"

#include <QElapsedTimer>
#include <QEventLoop>

TCCommandSite::TCCommandSite(TCCommandRun *run, const TCProject &project) : m_run(run), m_project(project)
{
}

int TCCommandSite::build()
{
    TCCommandReport &report = m_run->report();
    // Installed before the build starts, so a signal at any point reaches interrupt(), which stops
    // the build registered below.
    m_run->installSignalHandlers();
    QElapsedTimer clock;
    clock.start();
    TCSiteBuild build(m_project);
    build.setForce(m_run->force());
    // Wired once for each run the build starts: setRun marks it as the one running until its ended
    // signal clears it.
    QObject::connect(&build, &TCSiteBuild::runStarting, m_run, [this, &report](TCRun *run) {
        const TCProject::Section section = m_project.section(run->request().language);
        const QString key = TCProject::sectionKey(section.language);
        const int total = run->request().files.size();
        m_run->setRun(run);
        QObject::connect(run, &TCRun::fileStarted, m_run, [&report, run, total, key](const QString &file) {
            report.fileStarted(run->finishedCount(), total, key, file);
        });
        QObject::connect(run, &TCRun::fileRecorded, m_run, [this, &report, run, section](const QString &file) {
            // After a stop, what the tools report is not counted as a file's outcome; the first
            // pending signal found here also schedules interrupt().
            if (!m_run->stopCame())
                report.fileEnded(m_project, section, file, run, QString());
        });
        QObject::connect(run, &TCRun::ended, m_run, [this] { m_run->setRun(nullptr); });
    });
    // These lambdas hold references to build() locals; the connections end when the build is
    // destroyed at return.
    QObject::connect(&build, &TCSiteBuild::upToDate, m_run, [&](TCLanguageId language, const QString &file) {
        report.upToDate(m_project, m_project.section(language), file, build.outputOf(file));
    });
    QObject::connect(&build, &TCSiteBuild::missing, m_run, [&](TCLanguageId language, const QString &file) {
        report.fileEnded(m_project, m_project.section(language), file, nullptr, tr("missing"));
    });
    QObject::connect(&build, &TCSiteBuild::copied, m_run, [&](const QString &source, const QString &output) {
        ++m_copied;
        report.copied(m_project, source, output);
    });
    QObject::connect(&build, &TCSiteBuild::copyFailed, m_run, [&](const QString &source, const QString &why) {
        report.copyFailed(m_project, source, why);
    });
    QObject::connect(&build, &TCSiteBuild::removed, m_run, [&](const QString &output) {
        ++m_removed;
        report.removed(m_project, output);
    });
    QObject::connect(&build, &TCSiteBuild::note, m_run,
                     [&report](const QString &text) { report.err(text + QLatin1Char('\n')); });
    QEventLoop loop;
    QObject::connect(&build, &TCSiteBuild::ended, &loop, &QEventLoop::quit);
    m_run->setBuild(&build);
    build.start();
    // A build that ended inside start() already emitted ended, and quit() before exec() has no
    // effect, so entering the loop then would wait forever.
    if (!build.hasEnded())
        loop.exec();
    // Cleared while the build still exists, so a later interrupt() never reaches a destroyed
    // build.
    m_run->setBuild(nullptr);
    report.progress(QString());
    if (!build.error().isEmpty())
        report.err(build.error() + QLatin1Char('\n'));
    summary(build, clock.elapsed());
    if (m_run->isInterrupted()) {
        report.err(tr("Stopped: the files built so far are kept; nothing else was written or removed.")
                   + QLatin1Char('\n'));
        return TCCommandLine::Interrupted;
    }
    // Failures counted by the report, which includes countFailure(), and failures counted by the
    // build both give SomeFailed.
    return report.failedCount() > 0 || build.failedCount() > 0 ? TCCommandLine::SomeFailed
                                                                 : TCCommandLine::AllCompiled;
}

void TCCommandSite::summary(const TCSiteBuild &build, qint64 elapsedMs)
{
    TCCommandReport &report = m_run->report();
    // The compressed copies' sizes, per file that has them and in all.
    const TCProject::Site site = m_project.site();
    QJsonObject json = report.jsonReport();
    QJsonArray files = json.value(QStringLiteral("files")).toArray();
    // QJsonArray elements are copies, so each entry is changed and then put back; a size below 0
    // means no such copy, and its key is left out.
    for (int i = 0; i < files.size(); ++i) {
        QJsonObject file = files.at(i).toObject();
        const QString output = file.value(QStringLiteral("output")).toString();
        if (output.isEmpty())
            continue;
        const TCSiteBuild::Compressed sizes = build.compressed(m_project.absolutePath(output));
        if (sizes.gzipBytes >= 0)
            file.insert(QStringLiteral("gzipBytes"), double(sizes.gzipBytes));
        if (sizes.brotliBytes >= 0)
            file.insert(QStringLiteral("brotliBytes"), double(sizes.brotliBytes));
        files.replace(i, file);
    }
    qint64 gzipBytes = 0;
    qint64 brotliBytes = 0;
    int compressedFiles = 0;
    // A file counts when it has either copy, and a missing size adds 0: {gzip 120, brotli -1} and
    // {-1, -1} give 1 file, gzip 120, brotli 0.
    for (const TCSiteBuild::Compressed &sizes : build.compressedCopies()) {
        if (sizes.gzipBytes >= 0 || sizes.brotliBytes >= 0)
            ++compressedFiles;
        gzipBytes += qMax<qint64>(sizes.gzipBytes, 0);
        brotliBytes += qMax<qint64>(sizes.brotliBytes, 0);
    }
    if (report.json()) {
        json.insert(QStringLiteral("files"), files);
        json.insert(QStringLiteral("copied"), m_copied);
        json.insert(QStringLiteral("removed"), m_removed);
        // Totals appear only for the compressions the site enables.
        if (site.gzip)
            json.insert(QStringLiteral("gzipBytes"), double(gzipBytes));
        if (site.brotli)
            json.insert(QStringLiteral("brotliBytes"), double(brotliBytes));
        report.print(json);
        return;
    }
    // With 3 copied and 1 removed, the counts line gets ", 3 copied, 1 removed" before the sizes
    // and the duration.
    QString line = report.countsLine(tr(", %1 copied, %2 removed").arg(m_copied).arg(m_removed));
    QStringList packed;
    if (site.gzip)
        packed << tr("gzip %1").arg(CompileResult::bytesText(gzipBytes));
    if (site.brotli)
        packed << tr("brotli %1").arg(CompileResult::bytesText(brotliBytes));
    if (!packed.isEmpty())
        line += tr(" · %1 precompressed: %2").arg(compressedFiles).arg(packed.join(QStringLiteral(", ")));
    report.out(line + tr(" · %1\n").arg(CompileResult::durationText(elapsedMs)));
}
