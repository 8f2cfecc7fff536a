#pragma once
// Fixture files and waiting for a code's own timers; nothing here needs a window, so the
// core's tests use it too.
#include "core/tcrunrequest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace TCFixtures {

// Writes the file, creating its folders; returns its path.
inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

// The file's bytes; nothing when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A JavaScript source that keeps YUI Compressor busy for a second or so.
inline QByteArray longScript(const QByteArray &marker)
{
    QByteArray text = "var marker = \"" + marker + "\";\n";
    for (int i = 0; i < 700; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "function f" + n + "(alpha, beta) {\n    var gamma = alpha * " + n
              + " + beta;\n    if (gamma > 10) { return gamma - alpha; }\n    return gamma + beta;\n}\n";
    }
    return text;
}

// Fixture sources by name: a name starting with "bad" holds something the tool rejects, a
// JavaScript name starting with "slow" keeps the tool busy for a while.
inline QByteArray sourceText(const QString &name)
{
    const QFileInfo info(name);
    const bool bad = info.fileName().startsWith(QLatin1String("bad"));
    const QString suffix = info.suffix();
    if (suffix == QLatin1String("js")) {
        if (bad)
            return "function broken( {\n";
        if (info.fileName().startsWith(QLatin1String("slow")))
            return longScript(info.completeBaseName().toLatin1());
        QByteArray marker;
        for (const QChar c : info.completeBaseName()) {
            if (c.isLetter() && c.unicode() < 128)
                marker += char(c.unicode());
        }
        return "function add(first, second) {\n    var total = first + second;\n    return total;\n}\n"
               "var marker = \"" + marker + "\";\n";
    }
    if (suffix == QLatin1String("css"))
        return bad ? ".header { color : red; \n"
                   : ".header { color : #ff0000; margin: 0px 0px; }\n.button-main { padding: 1px }\n";
    if (suffix == QLatin1String("xml"))
        return "<?xml version=\"1.0\"?>\n<root>\n   <item>  a </item>\n   <item>  b </item>\n</root>\n";
    if (suffix == QLatin1String("svg"))
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">\n"
               "  <!-- a square -->\n  <path d=\"M 0.000 0.000 L 10.000 0.000 L 10.000 10.000 Z\"/>\n</svg>\n";
    if (suffix == QLatin1String("php"))
        return "<html>\n  <body>\n    <?php echo \"hi\";   ?>\n    <p>   x   </p>\n  </body>\n</html>\n";
    return bad ? "<html><script>function( {</script></html>\n"
               : "<html>\n  <body>\n    <p>  Hello   world </p>\n  </body>\n</html>\n";
}

// The paths of the named entries below folder.
inline QStringList under(const QString &folder, const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names)
        paths << folder + QLatin1Char('/') + name;
    return paths;
}

// Writes each named source below root; returns their paths in the same order.
inline QStringList writeSources(const QString &root, const QStringList &names)
{
    QStringList files = under(root, names);
    for (int i = 0; i < files.size(); ++i)
        writeFile(files.at(i), sourceText(names.at(i)));
    return files;
}

// Runs the event loop until a timer of `ms`, started now, has fired. A thread's timers fire in
// the order they fall due, so by then every shorter timer started before has run: after an
// event was delivered, this waits until whatever the code put off by a shorter timer is done.
inline bool outlastTimers(int ms)
{
    QObject context;
    bool fired = false;
    QTimer::singleShot(ms, &context, [&fired] { fired = true; });
    return QTest::qWaitFor([&fired] { return fired; }, ms + 60000);
}

// The compiler id that has the HTML page run minify.
constexpr int MinifyMode = 6;

// A run of files in the way the tests' tables name it: page 1 JavaScript, 2 CSS, 3 HTML/XML,
// and the compiler id of the page's tool (the HTML page runs HTML Compressor unless the id is
// minify's).
inline TCRunRequest request(int page, int mode, const QString &root, const QString &destination,
                            const QStringList &files, const QStringList &arguments = {}, bool merged = false)
{
    static const TCLanguageId languages[] = {TCLanguageId::Javascript, TCLanguageId::Javascript, TCLanguageId::Css,
                                             TCLanguageId::Html};
    static const TCToolId tools[] = {TCToolId::Yui, TCToolId::Closure, TCToolId::Stylesheets,
                                     TCToolId::HtmlCompressor};
    TCRunRequest request;
    request.language = languages[page];
    if (request.language != TCLanguageId::Html)
        request.tool = tools[mode];
    else
        request.tool = mode == MinifyMode ? TCToolId::Minify : TCToolId::HtmlCompressor;
    request.root = root;
    request.destination = destination;
    request.files = files;
    request.toolArguments = arguments;
    request.merged = merged;
    return request;
}

inline TCRunRequest asMerged(TCRunRequest request)
{
    request.merged = true;
    return request;
}

// The program as users start it: tc-compiler in the application folder, beside the tests.
inline QString program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tc-compiler");
}

// The program copied into folder, its tools' archives linked from the real application folder
// one by one: a test may replace one of them without touching the one every test uses.
// Returns the copy's path.
inline QString programCopy(const QString &folder)
{
    const QString app = QCoreApplication::applicationDirPath();
    QDir().mkpath(folder + QStringLiteral("/services"));
    const QString copy = folder + QStringLiteral("/tc-compiler");
    if (!QFile::copy(program(), copy))
        qFatal("cannot copy the program to %s", qPrintable(folder));
    QFile::setPermissions(copy, QFile::permissions(program()));
    for (const QString &name : QDir(app).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name != QLatin1String("services"))
            QFile::link(app + QLatin1Char('/') + name, folder + QLatin1Char('/') + name);
    }
    for (const QString &name : QDir(app + QStringLiteral("/services")).entryList(QDir::Files))
        QFile::link(app + QStringLiteral("/services/") + name, folder + QStringLiteral("/services/") + name);
    return copy;
}

// What a run of the program printed and how it ended.
struct ProgramRun {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QByteArray standardOutput;
    QByteArray standardError;
    QString describe() const
    {
        return QStringLiteral("exit %1\n--- stdout\n%2--- stderr\n%3")
            .arg(exitCode)
            .arg(QString::fromUtf8(standardOutput), QString::fromUtf8(standardError));
    }
};

// Runs the program in the folder to its end; environment as given, or the test's own.
inline ProgramRun runProgram(const QStringList &arguments, const QString &folder,
                             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                             const QString &programPath = program())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start(programPath, arguments);
    ProgramRun run;
    if (!process.waitForFinished(900000))
        qFatal("tc-compiler did not end: %s", qPrintable(arguments.join(QLatin1Char(' '))));
    run.exitCode = process.exitCode();
    run.exitStatus = process.exitStatus();
    run.standardOutput = process.readAllStandardOutput();
    run.standardError = process.readAllStandardError();
    return run;
}

} // namespace TCFixtures
