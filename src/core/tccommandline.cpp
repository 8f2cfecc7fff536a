#include "core/tccommandline.h"

#include "core/tccommandsite.h"
#include "core/tccommandwatch.h"
#include "core/tcidentity.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

namespace {

// The options by name: typed after two dashes, or one ("-h"); a value follows the name after
// "=" or as the next argument.
const QString kRun = QStringLiteral("run");
const QString kWatch = QStringLiteral("watch");
const QString kOnly = QStringLiteral("only");
const QString kForce = QStringLiteral("force");
const QString kAllowOutside = QStringLiteral("allow-outside");
const QString kJson = QStringLiteral("json");
const QStringList kHelp{QStringLiteral("h"), QStringLiteral("?"), QStringLiteral("help")};
const QStringList kVersion{QStringLiteral("v"), QStringLiteral("version")};
const QStringList kWithValue{kRun, kWatch, kOnly};
const QStringList kSwitches{kForce, kAllowOutside, kJson};
// The parser skips the program's name: what stands in its place.
const QString kProgram = QStringLiteral("tc-compiler");

// Every option of the command line; wanted() asks the same parser as run().
void addOptions(QCommandLineParser *parser)
{
    // "-only" is no bundle of one-letter options: one dash starts a name as two do.
    parser->setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QString &name : kWithValue)
        parser->addOption(QCommandLineOption(name, QString(), name));
    for (const QString &name : kSwitches)
        parser->addOption(QCommandLineOption(name));
    parser->addOption(QCommandLineOption(kHelp));
    parser->addOption(QCommandLineOption(kVersion));
}

// Whether the option takes no value: a value given to it ("--json=yes") makes it no option.
bool isSwitch(const QString &name)
{
    return kSwitches.contains(name) || kHelp.contains(name) || kVersion.contains(name);
}

// The parser takes "-only" for "--only" and "--h" for "-h": here a letter has one dash, a word two.
bool wrongDashes(const QString &argument, const QString &name)
{
    const bool ours = isSwitch(name) || kWithValue.contains(name);
    return ours && argument.startsWith(QLatin1String("--")) != (name.size() > 1);
}

// The option's name in an argument: "--only=css" and "-only" name "only".
QString nameIn(const QString &argument)
{
    return argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
}

// The parser takes the argument after a name as its value whatever it is: one that is itself
// an option ("--run --json") means the value was left out.
bool valueLeftOut(const QString &name, const QString &value, const QStringList &arguments)
{
    return value.isEmpty()
           || (value.startsWith(QLatin1String("--"))
               && !arguments.contains(QStringLiteral("--%1=%2").arg(name, value)));
}

// Where the arguments name one of these options, as typed ("--only", "-h"): the n-th time
// (from 0), or -1 when they do not name it that often.
int namedAt(const QStringList &arguments, const QStringList &names, int n = 0)
{
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i).startsWith(QLatin1Char('-')) && names.contains(nameIn(arguments.at(i))) && n-- == 0)
            return i;
    }
    return -1;
}

// A mistake in the arguments the parser read, as this program says it, and where it stands:
// a help or version asked before it still counts.
struct ArgumentProblem {
    QString text;
    int at = -1;
};

ArgumentProblem argumentProblem(const QCommandLineParser &parser, bool parsed, const QStringList &arguments)
{
    // An unknown name, a switch given a value ("--json=yes"), and "--" and "-" (to the parser the
    // end of the options and standard input) are shown as they were typed.
    const QStringList unknown = parser.unknownOptionNames();
    const QStringList values = parser.values(kRun) + parser.values(kWatch) + parser.values(kOnly);
    const QStringList marks{QStringLiteral("--"), QStringLiteral("-")};
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const QString name = nameIn(argument);
        const bool switchValue = !parsed && argument.contains(QLatin1Char('=')) && isSwitch(name);
        if ((marks.contains(argument) && !values.contains(argument))
            || (argument.startsWith(QLatin1Char('-'))
                && (unknown.contains(name) || wrongDashes(argument, name) || switchValue)))
            return {TCCommandLine::tr("Unknown option %1.").arg(argument), i};
    }
    for (const QString &name : kWithValue) {
        const QStringList given = parser.values(name);
        const QString typed = QStringLiteral("--") + name;
        if (parser.optionNames().contains(name) && (given.isEmpty() || valueLeftOut(name, given.first(), arguments)))
            return {TCCommandLine::tr("%1 needs a value.").arg(typed), namedAt(arguments, {name})};
        if (parser.optionNames().count(name) > 1)
            return {TCCommandLine::tr("%1 is given twice.").arg(typed), namedAt(arguments, {name}, 1)};
    }
    if (!parser.positionalArguments().isEmpty()) {
        const QString first = parser.positionalArguments().first();
        return {TCCommandLine::tr("Unexpected argument \"%1\": a project to run follows --run.").arg(first),
                arguments.indexOf(first)};
    }
    return {};
}

} // namespace

bool TCCommandLine::wanted(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    addOptions(&parser);
    parser.parse(arguments);
    return !parser.optionNames().isEmpty();
}

int TCCommandLine::exec(int argc, char **argv)
{
    TCCommandReport::fillClosedStreams();
    QCoreApplication app(argc, argv);
    TCIdentity::apply();
    TCCommandLine commandLine;
    const int status = commandLine.run(app.arguments().mid(1));
    TCCommandReport &report = commandLine.m_runner.report();
    if (report.lost().isEmpty())
        return status;
    report.err(tr("The report could not be written to standard output: %1.").arg(report.lost()) + QLatin1Char('\n'));
    // A failure or a stop says more than the lost report; a success it does not.
    return status == AllCompiled ? ReportLost : status;
}

TCCommandLine::TCCommandLine(QObject *parent) : QObject(parent)
{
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

QString TCCommandLine::allowOutsideOption()
{
    return QStringLiteral("--") + kAllowOutside;
}

int TCCommandLine::run(const QStringList &arguments)
{
    QCommandLineParser parser;
    addOptions(&parser);
    const bool parsed = parser.parse(QStringList{kProgram} + arguments);
    TCCommandReport &report = m_runner.report();
    const ArgumentProblem mistake = argumentProblem(parser, parsed, arguments);
    // What comes after a mistake is not read.
    auto asked = [&](const QStringList &names) {
        const int at = parser.isSet(names.first()) ? namedAt(arguments, names) : -1;
        return at >= 0 && (mistake.text.isEmpty() || at < mistake.at);
    };
    if (asked(kHelp)) {
        report.out(usage());
        return AllCompiled;
    }
    if (asked(kVersion)) {
        report.out(QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), TCIdentity::version()));
        return AllCompiled;
    }
    QString problem = mistake.text;
    const QString project = parser.value(kRun);
    const QString watched = parser.value(kWatch);
    const QString only = parser.value(kOnly);
    const bool json = parser.isSet(kJson);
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
        report.err(problem + QLatin1Char('\n') + tr("Try tc-compiler --help.") + QLatin1Char('\n'));
        return NothingRan;
    }
    m_runner.setForce(parser.isSet(kForce));
    m_runner.setAllowOutside(parser.isSet(kAllowOutside));
    report.setJson(json);
    if (!watched.isEmpty())
        return TCCommandWatch(&m_runner).watch(watched, only);
    return runProject(project, only);
}

int TCCommandLine::runProject(const QString &path, const QString &only)
{
    TCProject project;
    QVector<TCProject::Section> sections;
    if (!m_runner.loadProject(path, only, &project, &sections))
        return NothingRan;
    TCCommandReport &report = m_runner.report();
    if (project.hasSite()) {
        if (!only.isEmpty()) {
            report.err(tr("%1: a site is built whole: --only does not go with a site project. Nothing was compiled.")
                           .arg(QDir::toNativeSeparators(path))
                       + QLatin1Char('\n'));
            return NothingRan;
        }
        return TCCommandSite(&m_runner, project).build();
    }

    m_runner.installSignalHandlers();
    QElapsedTimer clock;
    clock.start();
    for (const TCProject::Section &section : qAsConst(sections)) {
        if (m_runner.isInterrupted() || !m_runner.runSection(project, section))
            break;
    }
    report.summary(clock.elapsed());
    if (m_runner.isInterrupted()) {
        report.err(tr("Stopped: the files compiled so far are kept; nothing else was written.") + QLatin1Char('\n'));
        return Interrupted;
    }
    return report.failedCount() > 0 || report.folderMissing() ? SomeFailed : AllCompiled;
}
