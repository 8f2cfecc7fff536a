#include "core/tccommandline.h"

#include "core/tcfolderwalk.h"
#include "core/tcidentity.h"
#include "core/tcrun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kRun = QStringLiteral("--run");
const QString kOnly = QStringLiteral("--only");
const QString kJson = QStringLiteral("--json");
const QString kHelp = QStringLiteral("--help");
const QString kVersion = QStringLiteral("--version");
const QStringList kShortHelp{QStringLiteral("-h"), QStringLiteral("-?")};
const QString kShortVersion = QStringLiteral("-v");

// A signal handler may only write: the event loop reads the byte and stops the run.
int s_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_signalPipe[1], &byte, 1);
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
        if (name == kRun || name == kOnly || argument == kJson || argument == kHelp || argument == kVersion
            || kShortHelp.contains(argument) || argument == kShortVersion)
            return true;
    }
    return false;
}

int TCCommandLine::exec(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TCIdentity::apply();
    TCCommandLine commandLine;
    return commandLine.run(app.arguments().mid(1));
}

TCCommandLine::TCCommandLine(QObject *parent) : QObject(parent)
{
    m_terminal = ::isatty(STDERR_FILENO) == 1;
}

QString TCCommandLine::usage()
{
    return tr("Usage: tc-compiler [project.tcproj]\n"
              "       tc-compiler --run project.tcproj [--only javascript|css|html] [--json]\n"
              "\n"
              "Without --run, TC Compiler opens its window, with the project if one is given.\n"
              "\n"
              "  --run <project>   compile the project's sections without a window\n"
              "  --only <section>  compile only that section: javascript, css or html\n"
              "  --json            print one JSON report on standard output instead of lines\n"
              "  --help            show this help\n"
              "  --version         show the version\n"
              "\n"
              "Exit status: 0 every file compiled; 1 a file failed or a listed folder is missing;\n"
              "2 nothing could run (usage error, unreadable or invalid project); 130 stopped\n"
              "(Ctrl+C or SIGTERM).\n");
}

int TCCommandLine::run(const QStringList &arguments)
{
    QString project;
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
    if (problem.isEmpty() && project.isEmpty())
        problem = tr("Nothing to run: give a project with --run.");
    TCLanguageId language;
    if (problem.isEmpty() && !only.isEmpty() && !TCProject::languageOfKey(only, &language))
        problem = tr("--only takes javascript, css or html, not \"%1\".").arg(only);
    if (!problem.isEmpty()) {
        err(problem + QLatin1Char('\n') + tr("Try tc-compiler --help.") + QLatin1Char('\n'));
        return NothingRan;
    }
    return runProject(project, only, json);
}

int TCCommandLine::runProject(const QString &path, const QString &only, bool json)
{
    m_json = json;
    TCProject project;
    QString error;
    if (!project.load(path, &error)) {
        err(error + QLatin1Char('\n'));
        return NothingRan;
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
            return NothingRan;
        }
        // As the window does, before any tool starts: every file would fail the same way.
        if (const QString why = TCOptionTable::problem(language, section.tool, section.options.value(section.tool));
            !why.isEmpty() && (!section.files.isEmpty() || !section.folders.isEmpty())) {
            err(tr("%1: \"%2\": %3 Nothing was compiled.")
                    .arg(QDir::toNativeSeparators(path), TCProject::sectionKey(language), why)
                + QLatin1Char('\n'));
            return NothingRan;
        }
        sections << section;
    }
    if (!only.isEmpty() && sections.isEmpty()) {
        err(tr("%1: the project has no %2 section. Nothing was compiled.").arg(QDir::toNativeSeparators(path), only)
            + QLatin1Char('\n'));
        return NothingRan;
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
                                 {QStringLiteral("failed"), m_failed}};
        out(QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Indented)));
    } else {
        out(tr("%1 compiled, %2 failed · %3 · %4\n")
                .arg(m_compiled)
                .arg(m_failed)
                .arg(CompileResult::sizesText(m_bytesIn, m_bytesOut), CompileResult::durationText(clock.elapsed())));
    }
    if (m_interrupted) {
        err(tr("Stopped: the files compiled so far are kept; nothing else was written.") + QLatin1Char('\n'));
        return Interrupted;
    }
    return m_failed > 0 || m_missingFolder ? SomeFailed : AllCompiled;
}

bool TCCommandLine::runSection(const TCProject &project, const TCProject::Section &section)
{
    const QString key = TCProject::sectionKey(section.language);
    QStringList missingFolders;
    TCFileSet files = TCProject::sources(section, &TCFolderWalk::scan, &missingFolders);
    for (const QString &folder : missingFolders) {
        err(tr("%1: the folder \"%2\" does not exist; the rest runs.").arg(key, project.storedPath(folder))
            + QLatin1Char('\n'));
        m_missingFolder = true;
    }
    // A listed file that is not there fails by name, in its place among the others.
    const QStringList listed = files.files();
    QStringList present;
    QSet<QString> missing;
    for (const QString &file : listed) {
        if (QFileInfo(file).isFile())
            present << file;
        else
            missing.insert(file);
    }
    files.setFiles(present);
    int next = 0;
    auto reportUpTo = [&](const QString &file, const TCRun *run, const QString &why) {
        while (next < listed.size()) {
            const QString current = listed.at(next++);
            if (missing.contains(current)) {
                report(project, section, current, nullptr, tr("missing"));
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

    TCRun run(TCProject::runRequest(section, files));
    if (!run.checkDestination()) {
        for (const QString &file : present)
            reportUpTo(file, nullptr, run.result().message());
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
    connect(&run, &TCRun::note, this, [this](const QString &text) { err(text + QLatin1Char('\n')); });
    QEventLoop loop;
    connect(&run, &TCRun::ended, &loop, &QEventLoop::quit);
    m_run = &run;
    run.start();
    if (!run.hasEnded())
        loop.exec();
    m_run = nullptr;
    if (m_interrupted)
        return false;
    reportUpTo(QString(), nullptr, QString());
    if (run.result().isError()) {
        err(run.result().message() + QLatin1Char('\n'));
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
        m_files.append(QJsonObject{
            {QStringLiteral("section"), TCProject::sectionKey(section.language)},
            {QStringLiteral("input"), shown},
            {QStringLiteral("output"), compiled ? QJsonValue(project.storedPath(output)) : QJsonValue()},
            {QStringLiteral("status"), compiled ? QStringLiteral("compiled") : QStringLiteral("failed")},
            {QStringLiteral("inputBytes"), inputBytes >= 0 ? QJsonValue(double(inputBytes)) : QJsonValue()},
            {QStringLiteral("outputBytes"), outputBytes >= 0 ? QJsonValue(double(outputBytes)) : QJsonValue()},
            {QStringLiteral("messages"), lines},
        });
        return;
    }
    QString text = compiled ? tr("%1  compiled  %2").arg(shown, CompileResult::sizesText(inputBytes, outputBytes))
                            : tr("%1  failed").arg(shown);
    if (!compiled && inputBytes >= 0)
        text += QStringLiteral("  ") + CompileResult::bytesText(inputBytes);
    text += QLatin1Char('\n');
    if (!compiled) {
        for (const QString &line : messages)
            text += QStringLiteral("    ") + line + QLatin1Char('\n');
    }
    out(text);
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
    // Every running tool is killed and waited for; finished outputs stay, partial ones go
    // with the tools' own folders.
    if (m_run)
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
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void TCCommandLine::err(const QString &text)
{
    progress(QString());
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}
