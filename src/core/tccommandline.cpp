#include "core/tccommandline.h"

#include "core/tcfolderwalk.h"
#include "core/tcidentity.h"
#include "core/tclanguageinfo.h"
#include "core/tcrun.h"
#include "core/tcoutputrules.h"
#include "core/tcsitebuild.h"
#include "core/tcuptodate.h"
#include "core/tcwatcher.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSocketNotifier>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kRun = QStringLiteral("--run");
const QString kWatch = QStringLiteral("--watch");
const QString kForce = QStringLiteral("--force");
const QString kAllowOutside = QStringLiteral("--allow-outside");
const QString kOnly = QStringLiteral("--only");
const QString kJson = QStringLiteral("--json");
const QString kHelp = QStringLiteral("--help");
const QString kVersion = QStringLiteral("--version");
const QStringList kShortHelp{QStringLiteral("-h"), QStringLiteral("-?")};
const QString kShortVersion = QStringLiteral("-v");

// A signal handler may only write: the event loop reads the byte and stops the run.
int s_signalPipe[2] = {-1, -1};

// Standard output was closed when the program started.
bool s_outputClosed = false;

// A standard stream that was closed gets /dev/null in its place: the next file the program
// opens would otherwise take its number, and lines meant for the terminal would go into it.
void fillClosedStreams()
{
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) >= 0 || errno != EBADF)
            continue;
        if (stream == STDOUT_FILENO)
            s_outputClosed = true;
        // The lowest free number: this stream's, as the lower ones are open.
        ::open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
}

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_signalPipe[1], &byte, 1);
}

// Whether the path is one of the section's inputs: listed, or in one of its folders by the
// language's patterns.
bool isInputOf(const TCProject::Section &section, const QString &path)
{
    if (section.files.contains(path))
        return true;
    for (const TCLanguageInfo &language : TCLanguageInfo::all()) {
        if (language.id != section.language || !QDir::match(language.nameFilters, QFileInfo(path).fileName()))
            continue;
        for (const QString &folder : section.folders) {
            if (path.startsWith(QDir::cleanPath(folder) + QLatin1Char('/')))
                return true;
        }
    }
    return false;
}

// The watch's lines start with the time of day.
QString clockTime()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

// Under a compiled file its tool's warnings are shown up to here; --json holds them all.
constexpr int kShownLines = 20;

// Why a scan left an entry out, as the warning and the report say it.
QString leftOutReason(TCFileSet::LeftOut::Reason reason)
{
    switch (reason) {
    case TCFileSet::LeftOut::NameNotText:
        return TCCommandLine::tr("its name is not valid UTF-8 text, so it cannot be opened");
    case TCFileSet::LeftOut::Link:
        return TCCommandLine::tr("it is a link, and links are not followed");
    case TCFileSet::LeftOut::Unreadable:
        return TCCommandLine::tr("the folder cannot be read");
    }
    return QString();
}

QStringList logLines(const QString &log)
{
    QStringList lines;
    for (QString line : log.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    return lines;
}

} // namespace

bool TCCommandLine::wanted(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const QString name = argument.section(QLatin1Char('='), 0, 0);
        if (name == kRun || name == kWatch || name == kOnly || argument == kJson || argument == kForce
            || argument == kAllowOutside
            || argument == kHelp || argument == kVersion
            || kShortHelp.contains(argument) || argument == kShortVersion)
            return true;
    }
    return false;
}

int TCCommandLine::exec(int argc, char **argv)
{
    fillClosedStreams();
    QCoreApplication app(argc, argv);
    TCIdentity::apply();
    TCCommandLine commandLine;
    const int status = commandLine.run(app.arguments().mid(1));
    if (commandLine.m_reportLost.isEmpty())
        return status;
    commandLine.err(tr("The report could not be written to standard output: %1.").arg(commandLine.m_reportLost)
                    + QLatin1Char('\n'));
    // A failure or a stop says more than the lost report; a success it does not.
    return status == AllCompiled ? ReportLost : status;
}

TCCommandLine::TCCommandLine(QObject *parent) : QObject(parent)
{
    m_terminal = ::isatty(STDERR_FILENO) == 1;
}

QString TCCommandLine::usage()
{
    return tr("Usage: tc-compiler [project.tcproj]\n"
              "       tc-compiler --run project.tcproj [--only javascript|css|html] [--json] [--force]\n"
              "       tc-compiler --watch project.tcproj [--only javascript|css|html]\n"
              "\n"
              "Without --run, TC Compiler opens its window, with the project if one is given.\n"
              "\n"
              "  --run <project>   compile the project's sections without a window; files\n"
              "                    whose outputs are up to date are skipped\n"
              "  --force           compile every file, up to date or not\n"
              "  --watch <project> bring the project up to date, then compile each file\n"
              "                    again when it changes, until Ctrl+C\n"
              "  --only <section>  compile only that section: javascript, css or html\n"
              "  --allow-outside   let the project write outputs outside its own folder\n"
              "  --json            print one JSON report on standard output instead of lines\n"
              "  --help            show this help\n"
              "  --version         show the version\n"
              "\n"
              "Exit status: 0 every file compiled; 1 a file failed or a listed folder is missing;\n"
              "2 nothing could run (usage error, unreadable or invalid project, an output\n"
              "outside the project's folder); 3 every file compiled but the report could not\n"
              "be written; 130 stopped (Ctrl+C or SIGTERM). --watch ends with 0 on Ctrl+C or\n"
              "SIGTERM.\n");
}

int TCCommandLine::run(const QStringList &arguments)
{
    QString project;
    QString watched;
    QString only;
    bool json = false;
    bool help = false;
    bool version = false;
    QString problem;
    for (int i = 0; i < arguments.size() && problem.isEmpty(); ++i) {
        const QString argument = arguments.at(i);
        const QString name = argument.section(QLatin1Char('='), 0, 0);
        const bool inlineValue = argument.contains(QLatin1Char('=')) && argument.startsWith(QLatin1String("--"));
        auto value = [&](QString *target) {
            if (!target->isEmpty()) {
                problem = tr("%1 is given twice.").arg(name);
                return;
            }
            if (inlineValue)
                *target = argument.section(QLatin1Char('='), 1);
            else if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1String("--")))
                *target = arguments.at(++i);
            if (target->isEmpty())
                problem = tr("%1 needs a value.").arg(name);
        };
        if (name == kRun)
            value(&project);
        else if (name == kWatch)
            value(&watched);
        else if (argument == kForce)
            m_force = true;
        else if (argument == kAllowOutside)
            m_allowOutside = true;
        else if (name == kOnly)
            value(&only);
        else if (argument == kJson)
            json = true;
        else if (argument == kHelp || kShortHelp.contains(argument))
            help = true;
        else if (argument == kVersion || argument == kShortVersion)
            version = true;
        else if (argument.startsWith(QLatin1Char('-')))
            problem = tr("Unknown option %1.").arg(argument);
        else
            problem = tr("Unexpected argument \"%1\": a project to run follows --run.").arg(argument);
    }
    if (help) {
        out(usage());
        return AllCompiled;
    }
    if (version) {
        out(QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), TCIdentity::version()));
        return AllCompiled;
    }
    if (problem.isEmpty() && !project.isEmpty() && !watched.isEmpty())
        problem = tr("--run and --watch cannot be given together.");
    if (problem.isEmpty() && !watched.isEmpty() && json)
        problem = tr("--json goes with --run, not with --watch.");
    if (problem.isEmpty() && project.isEmpty() && watched.isEmpty())
        problem = tr("Nothing to run: give a project with --run.");
    TCLanguageId language;
    if (problem.isEmpty() && !only.isEmpty() && !TCProject::languageOfKey(only, &language))
        problem = tr("--only takes javascript, css or html, not \"%1\".").arg(only);
    if (!problem.isEmpty()) {
        err(problem + QLatin1Char('\n') + tr("Try tc-compiler --help.") + QLatin1Char('\n'));
        return NothingRan;
    }
    if (!watched.isEmpty())
        return watchProject(watched, only);
    return runProject(project, only, json);
}

bool TCCommandLine::loadProject(const QString &path, const QString &only, TCProject *loaded,
                                QVector<TCProject::Section> *chosen)
{
    TCProject project;
    QString error;
    if (!project.load(path, &error)) {
        err(error + QLatin1Char('\n'));
        return false;
    }
    for (const QString &warning : project.warnings())
        err(tr("Warning: %1").arg(warning) + QLatin1Char('\n'));

    QVector<TCProject::Section> sections;
    for (const TCLanguageId language : TCProject::languages()) {
        if (!project.hasSection(language) || (!only.isEmpty() && TCProject::sectionKey(language) != only))
            continue;
        const TCProject::Section section = project.section(language);
        if (section.output.isEmpty() && (!section.files.isEmpty() || !section.folders.isEmpty())) {
            err(tr("%1: \"%2\": no output given: say where the outputs go. Nothing was compiled.")
                    .arg(QDir::toNativeSeparators(path), TCProject::sectionKey(language))
                + QLatin1Char('\n'));
            return false;
        }
        // As the window does, before any tool starts: every file would fail the same way.
        if (const QString why = TCOptionTable::problem(language, section.tool, section.options.value(section.tool));
            !why.isEmpty() && (!section.files.isEmpty() || !section.folders.isEmpty())) {
            err(tr("%1: \"%2\": %3 Nothing was compiled.")
                    .arg(QDir::toNativeSeparators(path), TCProject::sectionKey(language), why)
                + QLatin1Char('\n'));
            return false;
        }
        // A project from someone else's repository must not write over the user's other files.
        if (!m_allowOutside && !section.output.isEmpty() && !project.holds(section.output)) {
            err(tr("%1: \"%2\": the output \"%3\" lies outside the project's folder. Nothing was compiled. "
                   "To write there, give %4.")
                    .arg(QDir::toNativeSeparators(path), TCProject::sectionKey(language),
                         QDir::toNativeSeparators(section.output), kAllowOutside)
                + QLatin1Char('\n'));
            return false;
        }
        sections << section;
    }
    // A mistyped section key leaves nothing to compile: that is no success.
    const bool nothing = std::none_of(sections.begin(), sections.end(), [](const TCProject::Section &section) {
        return !section.files.isEmpty() || !section.folders.isEmpty();
    });
    if (only.isEmpty() && nothing && !project.unknownKeys().isEmpty()) {
        QStringList keys;
        for (const QString &key : project.unknownKeys())
            keys << QStringLiteral("\"%1\"").arg(key);
        err(tr("%1: nothing to run: %2 is no section; the sections are javascript, css and html.")
                .arg(QDir::toNativeSeparators(path), keys.join(QStringLiteral(", ")))
            + QLatin1Char('\n'));
        return false;
    }
    if (!only.isEmpty() && sections.isEmpty()) {
        err(tr("%1: the project has no %2 section. Nothing was compiled.").arg(QDir::toNativeSeparators(path), only)
            + QLatin1Char('\n'));
        return false;
    }
    *loaded = project;
    *chosen = sections;
    return true;
}

int TCCommandLine::runProject(const QString &path, const QString &only, bool json)
{
    m_json = json;
    TCProject project;
    QVector<TCProject::Section> sections;
    if (!loadProject(path, only, &project, &sections))
        return NothingRan;
    if (project.hasSite()) {
        if (!only.isEmpty()) {
            err(tr("%1: a site is built whole: --only does not go with a site project. Nothing was compiled.")
                    .arg(QDir::toNativeSeparators(path))
                + QLatin1Char('\n'));
            return NothingRan;
        }
        return buildSite(project);
    }

    installSignalHandlers();
    QElapsedTimer clock;
    clock.start();
    for (const TCProject::Section &section : qAsConst(sections)) {
        if (m_interrupted || !runSection(project, section))
            break;
    }
    progress(QString());

    if (m_json) {
        const QJsonObject report{{QStringLiteral("files"), m_files},
                                 {QStringLiteral("compiled"), m_compiled},
                                 {QStringLiteral("failed"), m_failed},
                                 {QStringLiteral("leftOut"), m_leftOut}};
        out(QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Indented)));
    } else {
        const QString skipped = m_upToDate > 0 ? tr(", %1 up to date (skipped)").arg(m_upToDate) : QString();
        out(tr("%1 compiled, %2 failed%3 · %4 · %5\n")
                .arg(m_compiled)
                .arg(m_failed)
                .arg(skipped, CompileResult::sizesText(m_bytesIn, m_bytesOut),
                     CompileResult::durationText(clock.elapsed())));
    }
    if (m_interrupted) {
        err(tr("Stopped: the files compiled so far are kept; nothing else was written.") + QLatin1Char('\n'));
        return Interrupted;
    }
    return m_failed > 0 || m_missingFolder ? SomeFailed : AllCompiled;
}

int TCCommandLine::buildSite(const TCProject &project)
{
    installSignalHandlers();
    QElapsedTimer clock;
    clock.start();
    TCSiteBuild build(project);
    build.setForce(m_force);
    int copied = 0;
    int removed = 0;
    auto shown = [&project](const QString &path) { return project.storedPath(path); };
    auto entry = [&](const QString &input, const QString &output, const QString &status, const QStringList &messages) {
        QJsonArray lines;
        for (const QString &line : messages)
            lines.append(line);
        const QFileInfo info(input);
        const QFileInfo made(output);
        m_files.append(QJsonObject{
            {QStringLiteral("section"), QJsonValue()},
            {QStringLiteral("input"), input.isEmpty() ? QJsonValue() : QJsonValue(shown(input))},
            {QStringLiteral("output"), output.isEmpty() ? QJsonValue() : QJsonValue(shown(output))},
            {QStringLiteral("status"), status},
            {QStringLiteral("inputBytes"), info.isFile() ? QJsonValue(double(info.size())) : QJsonValue()},
            {QStringLiteral("outputBytes"), made.isFile() ? QJsonValue(double(made.size())) : QJsonValue()},
            {QStringLiteral("messages"), lines},
        });
    };
    connect(&build, &TCSiteBuild::runStarting, this, [&](TCRun *run) {
        const TCProject::Section section = project.section(run->request().language);
        const QString key = TCProject::sectionKey(section.language);
        const int total = run->request().files.size();
        m_run = run;
        connect(run, &TCRun::fileStarted, this, [this, run, total, key](const QString &file) {
            progress(tr("[%1/%2] %3: %4").arg(run->finishedCount()).arg(total).arg(key, QFileInfo(file).fileName()));
        });
        connect(run, &TCRun::fileRecorded, this, [this, &project, run, section](const QString &file) {
            // Ctrl+C on a terminal reaches the tools too: what they report dying of is not a failure.
            if (m_interrupted || takeSignal()) {
                m_interrupted = true;
                QTimer::singleShot(0, this, [this] { interrupt(); });
                return;
            }
            report(project, section, file, run, QString());
        });
        connect(run, &TCRun::ended, this, [this] { m_run = nullptr; });
    });
    connect(&build, &TCSiteBuild::upToDate, this, [&](TCLanguageId language, const QString &file) {
        reportUpToDate(project, project.section(language), file, build.outputOf(file));
    });
    connect(&build, &TCSiteBuild::missing, this, [&](TCLanguageId language, const QString &file) {
        report(project, project.section(language), file, nullptr, tr("missing"));
    });
    connect(&build, &TCSiteBuild::copied, this, [&](const QString &source, const QString &output) {
        ++copied;
        if (m_json)
            entry(source, output, QStringLiteral("copied"), {});
        else
            out(tr("%1  copied\n").arg(shown(source)));
    });
    connect(&build, &TCSiteBuild::copyFailed, this, [&](const QString &source, const QString &why) {
        ++m_failed;
        if (m_json)
            entry(source, QString(), QStringLiteral("failed"), {why});
        else
            out(tr("%1  failed\n    %2\n").arg(shown(source), why));
    });
    connect(&build, &TCSiteBuild::removed, this, [&](const QString &output) {
        ++removed;
        if (m_json)
            entry(QString(), output, QStringLiteral("removed"), {});
        else
            out(tr("%1  removed\n").arg(shown(output)));
    });
    connect(&build, &TCSiteBuild::note, this, [this](const QString &text) { err(text + QLatin1Char('\n')); });
    QEventLoop loop;
    connect(&build, &TCSiteBuild::ended, &loop, &QEventLoop::quit);
    m_build = &build;
    build.start();
    if (!build.hasEnded())
        loop.exec();
    m_build = nullptr;
    progress(QString());
    if (!build.error().isEmpty())
        err(build.error() + QLatin1Char('\n'));

    // The compressed copies' sizes, per file that has them and in all.
    const TCProject::Site site = project.site();
    qint64 gzipBytes = 0;
    qint64 brotliBytes = 0;
    for (int i = 0; i < m_files.size(); ++i) {
        QJsonObject file = m_files.at(i).toObject();
        const QString output = file.value(QStringLiteral("output")).toString();
        if (output.isEmpty())
            continue;
        const TCSiteBuild::Compressed sizes = build.compressed(project.absolutePath(output));
        if (sizes.gzipBytes >= 0)
            file.insert(QStringLiteral("gzipBytes"), double(sizes.gzipBytes));
        if (sizes.brotliBytes >= 0)
            file.insert(QStringLiteral("brotliBytes"), double(sizes.brotliBytes));
        m_files.replace(i, file);
    }
    int compressedFiles = 0;
    for (const TCSiteBuild::Compressed &sizes : build.compressedCopies()) {
        if (sizes.gzipBytes >= 0 || sizes.brotliBytes >= 0)
            ++compressedFiles;
        gzipBytes += qMax<qint64>(sizes.gzipBytes, 0);
        brotliBytes += qMax<qint64>(sizes.brotliBytes, 0);
    }
    const bool failed = m_failed > 0 || build.failedCount() > 0;
    if (m_json) {
        QJsonObject report{{QStringLiteral("files"), m_files},
                           {QStringLiteral("compiled"), m_compiled},
                           {QStringLiteral("failed"), m_failed},
                           {QStringLiteral("copied"), copied},
                           {QStringLiteral("removed"), removed}};
        if (site.gzip)
            report.insert(QStringLiteral("gzipBytes"), double(gzipBytes));
        if (site.brotli)
            report.insert(QStringLiteral("brotliBytes"), double(brotliBytes));
        out(QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Indented)));
    } else {
        const QString skipped = m_upToDate > 0 ? tr(", %1 up to date (skipped)").arg(m_upToDate) : QString();
        QString line = tr("%1 compiled, %2 failed%3, %4 copied, %5 removed · %6")
                           .arg(m_compiled)
                           .arg(m_failed)
                           .arg(skipped)
                           .arg(copied)
                           .arg(removed)
                           .arg(CompileResult::sizesText(m_bytesIn, m_bytesOut));
        QStringList packed;
        if (site.gzip)
            packed << tr("gzip %1").arg(CompileResult::bytesText(gzipBytes));
        if (site.brotli)
            packed << tr("brotli %1").arg(CompileResult::bytesText(brotliBytes));
        if (!packed.isEmpty())
            line += tr(" · %1 precompressed: %2").arg(compressedFiles).arg(packed.join(QStringLiteral(", ")));
        out(line + tr(" · %1\n").arg(CompileResult::durationText(clock.elapsed())));
    }
    if (m_interrupted) {
        err(tr("Stopped: the files built so far are kept; nothing else was written or removed.") + QLatin1Char('\n'));
        return Interrupted;
    }
    return failed ? SomeFailed : AllCompiled;
}

bool TCCommandLine::runSection(const TCProject &project, const TCProject::Section &section,
                               const QSet<QString> *subset)
{
    const QString key = TCProject::sectionKey(section.language);
    QStringList missingFolders;
    TCFileSet files = TCProject::sources(section, &TCFolderWalk::scan, &missingFolders);
    for (const QString &folder : missingFolders) {
        err(tr("%1: the folder \"%2\" does not exist; the rest runs.").arg(key, project.storedPath(folder))
            + QLatin1Char('\n'));
        m_missingFolder = true;
        if (m_json)
            m_files.append(QJsonObject{
                {QStringLiteral("section"), key},
                {QStringLiteral("input"), project.storedPath(folder)},
                {QStringLiteral("output"), QJsonValue()},
                {QStringLiteral("status"), QStringLiteral("missing")},
                {QStringLiteral("inputBytes"), QJsonValue()},
                {QStringLiteral("outputBytes"), QJsonValue()},
                {QStringLiteral("messages"), QJsonArray{tr("the folder does not exist")}},
            });
    }
    // What the scans met and could not take is named: a run must not pass over a file in silence.
    for (const TCFileSet::LeftOut &left : subset ? QList<TCFileSet::LeftOut>() : files.leftOut()) {
        for (const QString &entry : left.paths) {
            const QString shown = project.storedPath(entry);
            err(tr("Warning: %1: \"%2\" left out: %3.").arg(key, shown, leftOutReason(left.reason))
                + QLatin1Char('\n'));
            m_leftOut.append(QJsonObject{{QStringLiteral("path"), shown},
                                         {QStringLiteral("reason"), leftOutReason(left.reason)}});
        }
    }
    // A listed file that is not there fails by name, in its place among the others.
    QStringList listed;
    QStringList present;
    QSet<QString> missing;
    for (const QString &file : files.files()) {
        // A merged output is made of every piece: a change to one compiles them all.
        if (subset && !section.merged && !subset->contains(file))
            continue;
        listed << file;
        if (QFileInfo(file).isFile())
            present << file;
        else
            missing.insert(file);
    }
    files.setFiles(present);
    TCRunRequest request = TCProject::runRequest(section, files);
    const TCOutputRules placed(request.root, request.destination, present);
    auto outputOf = [&](const QString &file) {
        return request.merged ? request.destination : placed.outputPath(file);
    };
    TCUpToDate records(project.path());
    QSet<QString> upToDate;
    if (!m_force && !present.isEmpty()) {
        const QStringList changed = records.changed(request);
        // Outputs are placed relative to what the run's files share: the changed ones alone
        // run only when they share the same.
        if (changed.size() < present.size()
            && TCOutputRules(request.root, request.destination, changed).base()
                   == TCOutputRules(request.root, request.destination, present).base()) {
            const QSet<QString> compiled(changed.begin(), changed.end());
            for (const QString &file : qAsConst(present)) {
                if (!compiled.contains(file))
                    upToDate.insert(file);
            }
            present = changed;
            request.files = changed;
        }
    }
    int next = 0;
    auto reportUpTo = [&](const QString &file, const TCRun *run, const QString &why) {
        while (next < listed.size()) {
            const QString current = listed.at(next++);
            if (missing.contains(current)) {
                // A folder listed among the files would be scanned in the folders' list.
                report(project, section, current, nullptr,
                       QFileInfo(current).isDir()
                           ? tr("is a folder, not a file: folders to scan belong in \"folders\"")
                           : tr("missing"));
                continue;
            }
            if (upToDate.contains(current) && current != file) {
                reportUpToDate(project, section, current, outputOf(current));
                continue;
            }
            if (current == file) {
                report(project, section, file, run, why);
                return;
            }
        }
    };
    if (present.isEmpty()) {
        reportUpTo(QString(), nullptr, QString());
        return true;
    }

    TCRun run(request);
    if (!run.checkDestination()) {
        QString why = run.result().message();
        // The folder refused is not the one the project names: say by which rule it was taken.
        if (!request.merged && QDir::cleanPath(request.destination) != QDir::cleanPath(section.output))
            why += QLatin1Char(' ')
                 + tr("(The output folder \"%1\" holds a folder named \"%2\", as the sources' folder is named, and "
                      "outputs go into such a folder. Give the section an output folder of its own.)")
                       .arg(project.storedPath(section.output), QFileInfo(request.destination).fileName());
        for (const QString &file : present)
            reportUpTo(file, nullptr, why);
        reportUpTo(QString(), nullptr, QString());
        return true;
    }
    const int total = present.size();
    connect(&run, &TCRun::fileStarted, this, [this, &run, total, key](const QString &file) {
        progress(tr("[%1/%2] %3: %4").arg(run.finishedCount()).arg(total).arg(key, QFileInfo(file).fileName()));
    });
    connect(&run, &TCRun::fileRecorded, this, [this, &reportUpTo, &run](const QString &file) {
        // Ctrl+C on a terminal reaches the tools too: what they report dying of is not a failure.
        if (m_interrupted || takeSignal()) {
            m_interrupted = true;
            QTimer::singleShot(0, this, [this] { interrupt(); });
            return;
        }
        reportUpTo(file, &run, QString());
    });
    QStringList said;
    connect(&run, &TCRun::note, this, [this, &said](const QString &text) {
        said << text;
        err(text + QLatin1Char('\n'));
    });
    QEventLoop loop;
    connect(&run, &TCRun::ended, &loop, &QEventLoop::quit);
    m_run = &run;
    run.start();
    if (!run.hasEnded())
        loop.exec();
    m_run = nullptr;
    // Only what is in place is recorded: a stopped run records what it finished.
    records.recordRun(request, run.result());
    records.save();
    if (m_interrupted)
        return false;
    reportUpTo(QString(), nullptr, QString());
    // A merged file that could not be written fails its pieces, each counted and shown with
    // the reason: the reason is said once more only when no note said it.
    if (run.result().isError() && !said.contains(run.result().message())) {
        err(run.result().message() + QLatin1Char('\n'));
        if (run.result().failed().isEmpty())
            ++m_failed;
    }
    return true;
}

void TCCommandLine::report(const TCProject &project, const TCProject::Section &section, const QString &file,
                           const TCRun *run, const QString &why)
{
    const CompileResult *result = run ? &run->result() : nullptr;
    const QString output = result && why.isEmpty() ? result->outputPath(file) : QString();
    const bool compiled = !output.isEmpty();
    const QStringList messages = why.isEmpty() && result ? logLines(result->logText(file)) : QStringList{why};
    const int errors = compiled ? result->errorCount(file) : 0;
    const QFileInfo input(file);
    const qint64 inputBytes = compiled ? result->sourceSize(file) : (input.isFile() ? input.size() : -1);
    const qint64 outputBytes = compiled ? result->outputSize(file) : -1;
    const QString shown = project.storedPath(file);
    if (compiled) {
        ++m_compiled;
        m_bytesIn += qMax<qint64>(inputBytes, 0);
        m_bytesOut += qMax<qint64>(outputBytes, 0);
    } else {
        ++m_failed;
    }
    if (m_json) {
        QJsonArray lines;
        for (const QString &line : messages)
            lines.append(line);
        QJsonObject entry{
            {QStringLiteral("section"), TCProject::sectionKey(section.language)},
            {QStringLiteral("input"), shown},
            {QStringLiteral("output"), compiled ? QJsonValue(project.storedPath(output)) : QJsonValue()},
            {QStringLiteral("status"), compiled ? QStringLiteral("compiled") : QStringLiteral("failed")},
            {QStringLiteral("inputBytes"), inputBytes >= 0 ? QJsonValue(double(inputBytes)) : QJsonValue()},
            {QStringLiteral("outputBytes"), outputBytes >= 0 ? QJsonValue(double(outputBytes)) : QJsonValue()},
            {QStringLiteral("messages"), lines},
        };
        if (errors > 0)
            entry.insert(QStringLiteral("errors"), errors);
        m_files.append(entry);
        return;
    }
    const QString outcome = errors > 0 ? tr("compiled with errors (%1)").arg(errors) : tr("compiled");
    QString text = compiled ? tr("%1  %2  %3").arg(shown, outcome, CompileResult::sizesText(inputBytes, outputBytes))
                            : tr("%1  failed").arg(shown);
    if (m_watching)
        text.prepend(QStringLiteral("[%1] ").arg(clockTime()));
    if (!compiled && inputBytes >= 0)
        text += QStringLiteral("  ") + CompileResult::bytesText(inputBytes);
    text += QLatin1Char('\n');
    // A failed file shows all its tool said; a compiled one what fits in a glance.
    const int shownLines = compiled ? qMin<int>(messages.size(), kShownLines) : messages.size();
    for (int i = 0; i < shownLines; ++i)
        text += QStringLiteral("    ") + messages.at(i) + QLatin1Char('\n');
    if (shownLines < messages.size())
        text += QStringLiteral("    ") + tr("… %1 more lines (see --json)").arg(messages.size() - shownLines)
              + QLatin1Char('\n');
    out(text);
}

int TCCommandLine::watchProject(const QString &path, const QString &only)
{
    m_watching = true;
    m_only = only;
    if (!loadProject(path, only, &m_project, &m_sections))
        return NothingRan;
    // A site's outputs lie at the site's paths, which only a build keeps.
    if (m_project.hasSite()) {
        err(tr("%1: a site project is built with --run; --watch does not build sites. Nothing was compiled.")
                .arg(QDir::toNativeSeparators(path))
            + QLatin1Char('\n'));
        return NothingRan;
    }
    QFile projectBytes(path);
    if (projectBytes.open(QIODevice::ReadOnly))
        m_projectBytes = projectBytes.readAll();
    installSignalHandlers();
    // First the project is brought up to date, then each change compiles what it touched.
    for (const TCProject::Section &section : qAsConst(m_sections)) {
        if (m_interrupted || !runSection(m_project, section))
            break;
    }
    if (m_interrupted)
        return WatchEnded;
    m_watcher = new TCWatcher(this);
    connect(m_watcher, &TCWatcher::note, this, [this](const QString &text) { err(text + QLatin1Char('\n')); });
    connect(m_watcher, &TCWatcher::said, this,
            [this](const QString &text) { out(QStringLiteral("[%1] %2\n").arg(clockTime(), text)); });
    connect(m_watcher, &TCWatcher::changed, this, &TCCommandLine::compileChanges);
    // Said once the first walk is done; Ctrl+C and SIGTERM end it at any time before.
    connect(m_watcher, &TCWatcher::ready, this, [this, path, said = false]() mutable {
        if (!said)
            out(tr("Watching %1 (Ctrl+C ends).\n").arg(QDir::toNativeSeparators(path)));
        said = true;
    });
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    m_stopWatching = [&loop] { loop.quit(); };
    watchSections(m_project, m_sections);
    loop.exec();
    return WatchEnded;
}

void TCCommandLine::watchSections(const TCProject &project, const QVector<TCProject::Section> &sections)
{
    QStringList files{QFileInfo(project.path()).absoluteFilePath()};
    QStringList folders;
    QStringList ignored;
    m_namedBy.clear();
    for (int i = 0; i < sections.size(); ++i) {
        const TCProject::Section &section = sections.at(i);
        // A file the options name is an input of every file of the section.
        for (const QString &named : TCUpToDate::namedFiles(TCProject::runRequest(section, TCFileSet()).toolArguments)) {
            m_namedBy[QDir::cleanPath(named)].insert(i);
            files << named;
        }
        files << section.files;
        folders << section.folders;
        // The outputs are never inputs, even inside a watched folder; a watched folder inside
        // an output folder is still watched.
        ignored << section.output;
    }
    m_watcher->watch(files, folders, ignored);
}

void TCCommandLine::compileChanges(const QStringList &changed)
{
    // Changes met while a compile runs wait for it.
    m_pending << changed;
    if (m_run || m_interrupted)
        return;
    while (!m_pending.isEmpty() && !m_interrupted) {
        QStringList files = m_pending;
        m_pending.clear();
        files.removeDuplicates();
        const QString projectFile = QFileInfo(m_project.path()).absoluteFilePath();
        QFile projectBytes(projectFile);
        // An editor's save may come as several changes: the same bytes are read once.
        if (files.contains(projectFile) && projectBytes.open(QIODevice::ReadOnly)
            && projectBytes.readAll() == m_projectBytes)
            files.removeAll(projectFile);
        if (files.contains(projectFile)) {
            files.removeAll(projectFile);
            TCProject project;
            QVector<TCProject::Section> sections;
            if (projectBytes.isOpen() && projectBytes.seek(0))
                m_projectBytes = projectBytes.readAll();
            if (loadProject(projectFile, m_only, &project, &sections)) {
                out(tr("[%1] %2 changed: read again.\n")
                        .arg(clockTime(),
                             QDir::toNativeSeparators(projectFile)));
                m_project = project;
                m_sections = sections;
                watchSections(m_project, m_sections);
                // Whatever the change touched is brought up to date.
                for (const TCProject::Section &section : qAsConst(m_sections))
                    runSection(m_project, section);
            } else {
                err(tr("The project file is not used until it is valid again; the last good one stays.") + QLatin1Char('\n'));
            }
        }
        QSet<int> whole;
        for (const QString &file : qAsConst(files))
            whole += m_namedBy.value(file);
        for (int i = 0; i < m_sections.size(); ++i) {
            const TCProject::Section &section = m_sections.at(i);
            if (whole.contains(i)) {
                if (!runSection(m_project, section))
                    break;
                continue;
            }
            const QStringList sources = TCProject::sources(section, &TCFolderWalk::scan).files();
            QSet<QString> subset;
            for (const QString &file : qAsConst(files)) {
                if (QFileInfo(file).isFile()) {
                    if (sources.contains(file))
                        subset.insert(file);
                } else if (isInputOf(section, file)) {
                    out(tr("[%1] %2  deleted; its output is left as it was\n")
                            .arg(clockTime(), m_project.storedPath(file)));
                }
            }
            subset.remove(QString());
            if (!subset.isEmpty() && !runSection(m_project, section, &subset))
                break;
        }
    }
}

void TCCommandLine::reportUpToDate(const TCProject &project, const TCProject::Section &section, const QString &file,
                                   const QString &output)
{
    ++m_upToDate;
    const QString shown = project.storedPath(file);
    if (m_json) {
        const QFileInfo input(file);
        const QFileInfo written(output);
        m_files.append(QJsonObject{
            {QStringLiteral("section"), TCProject::sectionKey(section.language)},
            {QStringLiteral("input"), shown},
            {QStringLiteral("output"), written.isFile() ? QJsonValue(project.storedPath(output)) : QJsonValue()},
            {QStringLiteral("status"), QStringLiteral("up-to-date")},
            {QStringLiteral("inputBytes"), double(input.size())},
            {QStringLiteral("outputBytes"), written.isFile() ? QJsonValue(double(written.size())) : QJsonValue()},
            {QStringLiteral("messages"), QJsonArray()},
        });
        return;
    }
    out((m_watching ? QStringLiteral("[%1] ").arg(clockTime())
                    : QString())
        + tr("%1  up to date\n").arg(shown));
}

void TCCommandLine::progress(const QString &text)
{
    if (!m_terminal)
        return;
    if (text.isEmpty() && !m_progressShown)
        return;
    // Redrawn in place: a carriage return and an erase to the end of the line.
    const QByteArray line = "\r\x1b[K" + text.toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    m_progressShown = !text.isEmpty();
}

void TCCommandLine::interrupt()
{
    m_interrupted = true;
    if (m_watching && m_stopWatching)
        QTimer::singleShot(0, this, m_stopWatching);
    // Every running tool is killed and waited for; finished outputs stay, partial ones go
    // with the tools' own folders.
    if (m_build)
        m_build->stop();
    else if (m_run)
        m_run->stop();
}

bool TCCommandLine::takeSignal()
{
    char byte;
    return s_signalPipe[0] >= 0 && ::recv(s_signalPipe[0], &byte, 1, MSG_DONTWAIT) == 1;
}

void TCCommandLine::installSignalHandlers()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, s_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(s_signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        if (takeSignal())
            interrupt();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void TCCommandLine::out(const QString &text)
{
    progress(QString());
    const QByteArray bytes = text.toUtf8();
    errno = 0;
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size())
                         && std::fflush(stdout) == 0;
    // A reader that stopped reading (a pager closed, "| head") wanted no more of it.
    if (m_reportLost.isEmpty() && s_outputClosed)
        m_reportLost = tr("it is closed");
    else if (m_reportLost.isEmpty() && !written && errno != EPIPE)
        m_reportLost = QString::fromLocal8Bit(std::strerror(errno));
}

void TCCommandLine::err(const QString &text)
{
    progress(QString());
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}
