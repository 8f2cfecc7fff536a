// The Java start options against the real tools: whatever state the shared class
// archive is in, a tool writes what a plain "java -jar" writes and prints nothing more.
#include "app/tcevents.h"
#include "core/tcjavastart.h"
#include "app/tclanguage.h"
#include "core/tctools.h"
#include "core/tcprocess.h"

#include "tcfixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using TCFixtures::readFile;
using TCFixtures::writeFile;

namespace {

// What one run of a tool left: its output file, its two streams, its exit code, and the
// notes the process added for the file's log.
struct Run {
    QByteArray output;
    QByteArray standardOutput;
    QByteArray standardError;
    int exitCode = -1;
    QStringList notes;
};

enum class Archive {
    None, Present, Corrupt, Truncated, Unreadable, Folder, OtherJar,
    // 1 KB overwritten, the digest left as it was.
    Damaged,
    NoDigest,
    // 1 KB overwritten and the digest taken again: damage no check can see, and Java crashes.
    DamagedSealed
};

// Overwrites 1 KB of the file at offset with bytes that are no archive's.
bool damage(const QString &path, qint64 offset)
{
    QFile file(path);
    if (!file.setPermissions(file.permissions() | QFileDevice::WriteOwner) || !file.open(QIODevice::ReadWrite)
        || !file.seek(offset))
        return false;
    QByteArray garbage(1024, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919) >> 3);
    return file.write(garbage) == garbage.size();
}

// Whether Java, started with command, crashes: twice in a row, for a crash that only
// comes now and then would let the test's own run spin instead.
bool crashesEveryTime(const QStringList &command)
{
    for (int start = 0; start < 2; ++start) {
        QProcess probe;
        probe.start(TCTools::javaPath(), command);
        // A crash comes within a second or two; Java spinning on the damage ignores SIGTERM.
        if (!probe.waitForFinished(15000)) {
            probe.kill();
            probe.waitForFinished();
            return false;
        }
        if (probe.exitStatus() != QProcess::CrashExit)
            return false;
    }
    return true;
}

// Damages the archive, sealed again, until a start of the tool with it crashes. Java crashes
// on most damage, runs on or spins for good on some: which depends on how this archive was
// laid out on this machine.
bool damageUntilCrash(const QString &shared, const QByteArray &made, const QStringList &command)
{
    for (const int percent : {10, 90, 80, 70, 20, 60, 40, 50}) {
        QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        writeFile(shared, made);
        if (!damage(shared, made.size() * percent / 100) || !TCJavaStart::sealArchive(shared))
            return false;
        if (crashesEveryTime(command))
            return true;
    }
    return false;
}

// Java's crash reports in folder.
QStringList crashReports(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("hs_err_pid*.log")}, QDir::Files);
}

// The system's own count of the memory, in bytes; 0 where it is not known.
qint64 memoryTotal()
{
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : info.readAll().split('\n')) {
        if (line.startsWith("MemTotal:"))
            return line.mid(9).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

// A script of about 210 bytes a function.
QByteArray functions(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "function f" + n + "(alpha, beta) {\n    var gamma = alpha * " + n
              + " + beta;\n    if (gamma > 10) { return gamma - alpha; }\n    var list = [alpha, beta, gamma];\n"
                "    for (var k = 0; k < list.length; k++) { gamma += list[k]; }\n    return gamma + beta;\n}\n";
    }
    return text;
}

// A small source for each tool, by compiler id.
QByteArray source(int tool)
{
    switch (tool) {
    case TCCompilerId::Stylesheets:
        return ".a { color: red; }\n.b > .c { margin: 0 0 0 0; padding: 1px 2px; }\n";
    case TCCompilerId::HtmlCompressor:
        return "<html>\n<head><title>x</title></head>\n<body>\n  <p>  Hello   world </p>\n  <!-- c -->\n"
               "</body>\n</html>\n";
    default:
        return "// six lines\nfunction total(first, second) {\n    var sum = first + second * 3;\n"
               "    for (var i = 0; i < sum; i++) { sum -= i; }\n    return sum;\n}\n";
    }
}

QString extension(int tool)
{
    if (tool == TCCompilerId::Stylesheets)
        return QStringLiteral(".css");
    return tool == TCCompilerId::HtmlCompressor ? QStringLiteral(".html") : QStringLiteral(".js");
}

QStringList toolArguments(int tool, const QString &input, const QString &output)
{
    switch (tool) {
    case TCCompilerId::Closure:
        return {QStringLiteral("--js"), input, QStringLiteral("--js_output_file"), output};
    case TCCompilerId::Stylesheets:
        return {input, QStringLiteral("--output-file"), output};
    case TCCompilerId::HtmlCompressor:
        return {QStringLiteral("--output"), output, input};
    default:
        return {QStringLiteral("-o"), output, input};
    }
}

// The process the run dialog of the tool's language uses.
std::unique_ptr<TCProcess> toolProcess(int tool)
{
    return std::make_unique<TCProcess>(TCLanguage::toolOf(tool));
}

QString toolArchive(int tool)
{
    return toolProcess(tool)->archivePath();
}

// The reference: the tool started with no option at all.
Run plainRun(int tool, const QString &input, const QString &output)
{
    QProcess process;
    process.start(TCTools::javaPath(), QStringList{QStringLiteral("-jar"), toolArchive(tool)}
                                  + toolArguments(tool, input, output));
    Run run;
    if (!process.waitForFinished(120000))
        return run;
    run.standardOutput = process.readAllStandardOutput();
    run.standardError = process.readAllStandardError();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = readFile(output);
    return run;
}

// A tool process as the run dialog starts it, collecting what the tool prints.
class ToolRun {
public:
    ToolRun(int tool, const QString &input, const QString &output)
        : m_process(toolProcess(tool)), m_arguments(toolArguments(tool, input, output)), m_output(output)
    {
        QObject::connect(m_process.get(), &TCProcess::standardOutput,
                         [this](const QByteArray &data) { m_run.standardOutput += data; });
        QObject::connect(m_process.get(), &TCProcess::standardError,
                         [this](const QByteArray &data) { m_run.standardError += data; });
        QObject::connect(m_process.get(), &TCProcess::note, [this](const QString &text) { m_run.notes << text; });
        QObject::connect(m_process.get(), QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                         [this](int exitCode, QProcess::ExitStatus status) {
                             m_run.exitCode = status == QProcess::NormalExit ? exitCode : -1;
                             ++m_finishedCount;
                         });
    }
    void setInputSize(qint64 bytes) { m_process->setInputSize(bytes); }
    void setWorkingDirectory(const QString &folder) { m_process->setWorkingDirectory(folder); }
    void start() { m_process->startTool(m_arguments); }
    // As the run does when the user stops it.
    void killWhenStarted()
    {
        TCProcess *process = m_process.get();
        QObject::connect(process, &QProcess::started, process, &QProcess::kill);
    }
    bool finished() const { return m_finishedCount > 0; }
    int finishedCount() const { return m_finishedCount; }
    Run result()
    {
        m_run.output = readFile(m_output);
        return m_run;
    }
    QStringList commandArguments() const { return m_process->commandArguments(m_arguments); }
    // Whether the last start was the one writing the shared archive.
    bool wroteArchive() const
    {
        for (const QString &argument : m_process->arguments()) {
            if (argument.startsWith(QLatin1String("-XX:ArchiveClassesAtExit=")))
                return true;
        }
        return false;
    }

private:
    std::unique_ptr<TCProcess> m_process;
    QStringList m_arguments;
    QString m_output;
    Run m_run;
    int m_finishedCount = 0;
};

QStringList archiveFiles()
{
    return QDir(TCJavaStart::cacheFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                                       QDir::Name);
}

// The complete archive of a tool's archive, named as the cache names it.
QString completeArchive(int tool)
{
    return TCJavaStart::sharedArchive(TCTools::javaPath(), toolArchive(tool));
}

// Whether Java maps the shared archive for the tool: it refuses to start otherwise.
bool javaTakes(const QString &shared, int tool)
{
    QProcess process;
    process.start(TCTools::javaPath(), {QStringLiteral("-Xshare:on"), QStringLiteral("-XX:SharedArchiveFile=") + shared,
                               QStringLiteral("-cp"), toolArchive(tool), QStringLiteral("-version")});
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Another file of the same name, read as complete: its size is part of the name.
QString renamedForSize(const QString &path, qint64 size)
{
    const QFileInfo info(path);
    const QString key = info.completeBaseName().section(QLatin1Char('-'), 0, -2);
    return info.path() + QLatin1Char('/') + key + QLatin1Char('-') + QString::number(size) + QStringLiteral(".jsa");
}

}

Q_DECLARE_METATYPE(Archive)

class TstJavaStart : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void archiveStates_data();
    void archiveStates();
    void failedRunKeepsNoArchive();
    void stoppedRunKeepsArchive();
    void simultaneousFirstRuns();
    void cacheFollowsTestMode();
    void cacheWithoutHome();
    void heapLimit_data();
    void heapLimit();
    void outOfMemory();
    void inputSize_data();
    void inputSize();
    void toolErrors_data();
    void toolErrors();
    void launch_data();
    void launch();

private:
    // Runs the tool once through TCProcess and waits for its end.
    Run toolRun(int tool, const QString &input, const QString &output);
    QTemporaryDir m_dir;
};

void TstJavaStart::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Test mode keeps the cache below the home folder, where this test run from another
    // checkout would clear and fill it at the same time: this run gets a home of its own.
    const QString home = m_dir.path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(home));
    qputenv("HOME", QFile::encodeName(home));
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(QFileInfo(TCTools::javaPath()).isExecutable(), qPrintable(TCTools::javaPath()));
    for (const int tool : {TCCompilerId::Yui, TCCompilerId::Closure, TCCompilerId::Stylesheets,
                           TCCompilerId::HtmlCompressor})
        QVERIFY2(QFileInfo(toolArchive(tool)).isFile(), qPrintable(toolArchive(tool)));
}

void TstJavaStart::init()
{
    QDir(TCJavaStart::cacheFolder()).removeRecursively();
}

void TstJavaStart::cleanup()
{
    // A folder left without permissions would stop the next clean-up.
    for (const QString &name : archiveFiles())
        QFile::setPermissions(TCJavaStart::cacheFolder() + QLatin1Char('/') + name,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

Run TstJavaStart::toolRun(int tool, const QString &input, const QString &output)
{
    QFile::remove(output);
    ToolRun run(tool, input, output);
    run.setInputSize(QFileInfo(input).size());
    run.start();
    if (!QTest::qWaitFor([&] { return run.finished(); }, 120000))
        return Run();
    return run.result();
}

void TstJavaStart::archiveStates_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("shares");
    QTest::addColumn<Archive>("archive");
    const int html = TCCompilerId::HtmlCompressor;
    const int stylesheets = TCCompilerId::Stylesheets;
    QTest::newRow("HTML Compressor, no archive yet") << html << true << Archive::None;
    QTest::newRow("HTML Compressor, archive present") << html << true << Archive::Present;
    QTest::newRow("HTML Compressor, corrupt archive") << html << true << Archive::Corrupt;
    QTest::newRow("HTML Compressor, truncated archive") << html << true << Archive::Truncated;
    QTest::newRow("HTML Compressor, unreadable archive") << html << true << Archive::Unreadable;
    QTest::newRow("HTML Compressor, folder in the archive's place") << html << true << Archive::Folder;
    QTest::newRow("Closure Stylesheets, no archive yet") << stylesheets << true << Archive::None;
    QTest::newRow("Closure Stylesheets, archive present") << stylesheets << true << Archive::Present;
    QTest::newRow("Closure Stylesheets, archive made for another jar") << stylesheets << true << Archive::OtherJar;
    // Java crashed on every file with these, or spun for minutes: the check finds them.
    QTest::newRow("HTML Compressor, 1 KB overwritten in the middle") << html << true << Archive::Damaged;
    QTest::newRow("Closure Stylesheets, 1 KB overwritten in the middle") << stylesheets << true << Archive::Damaged;
    QTest::newRow("HTML Compressor, archive without digest") << html << true << Archive::NoDigest;
    QTest::newRow("Closure Stylesheets, archive without digest") << stylesheets << true << Archive::NoDigest;
    QTest::newRow("HTML Compressor, Java crashes on the archive") << html << true << Archive::DamagedSealed;
    QTest::newRow("Closure Stylesheets, Java crashes on the archive") << stylesheets << true << Archive::DamagedSealed;
    // Measured slower with a shared archive, or no faster: these never make one.
    QTest::newRow("YUI Compressor, no sharing") << int(TCCompilerId::Yui) << false << Archive::None;
    QTest::newRow("Closure Compiler, no sharing") << int(TCCompilerId::Closure) << false << Archive::None;
}

void TstJavaStart::archiveStates()
{
    QFETCH(int, tool);
    QFETCH(bool, shares);
    QFETCH(Archive, archive);

    const QString input = writeFile(m_dir.path() + QStringLiteral("/source") + extension(tool), source(tool));
    const QString output = m_dir.path() + QStringLiteral("/out/source") + extension(tool);
    QVERIFY(QDir().mkpath(QFileInfo(output).path()));
    const Run expected = plainRun(tool, input, output);
    QCOMPARE(expected.exitCode, 0);
    QVERIFY(!expected.output.isEmpty());

    // Every state but the first starts from an archive a real run made.
    const int maker = archive == Archive::OtherJar ? TCCompilerId::HtmlCompressor : tool;
    QString shared;
    QByteArray made;
    if (archive != Archive::None) {
        const QString makerInput = writeFile(m_dir.path() + QStringLiteral("/maker") + extension(maker), source(maker));
        QCOMPARE(toolRun(maker, makerInput, m_dir.path() + QStringLiteral("/out/maker") + extension(maker)).exitCode, 0);
        shared = completeArchive(maker);
        QVERIFY2(!shared.isEmpty(), qPrintable(archiveFiles().join(QLatin1Char(' '))));
        made = readFile(shared);
        QVERIFY(!made.isEmpty());
    }
    switch (archive) {
    case Archive::None:
    case Archive::Present:
        break;
    case Archive::Corrupt: {
        // Same size, so the name still reads as complete; sealed, as if damaged before its
        // digest was taken, so Java itself must refuse it.
        QByteArray garbage(made.size(), '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 7919) >> 3);
        QVERIFY(QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        writeFile(shared, garbage);
        QVERIFY(TCJavaStart::sealArchive(shared));
        break;
    }
    case Archive::Damaged:
        QVERIFY(damage(shared, made.size() / 2));
        break;
    case Archive::NoDigest: {
        // As an earlier version left it: no digest, and not yet seen by this program run.
        const QStringList digests = QDir(TCJavaStart::cacheFolder()).entryList({QStringLiteral("*.sha1")});
        QCOMPARE(digests.size(), 1);
        QVERIFY(QFile::remove(TCJavaStart::cacheFolder() + QLatin1Char('/') + digests.first()));
        QFile file(shared);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.setFileTime(QFileInfo(shared).lastModified().addSecs(-3600), QFileDevice::FileModificationTime));
        break;
    }
    case Archive::DamagedSealed:
        if (!damageUntilCrash(shared, made,
                              TCJavaStart::command(TCTools::javaPath(), toolArchive(tool))
                                  + toolArguments(tool, input, output)))
            QSKIP("Java on this machine crashed on none of the damaged archives tried");
        break;
    case Archive::Truncated:
        QVERIFY(QFile::resize(shared, made.size() / 2));
        break;
    case Archive::Unreadable:
        QVERIFY(QFile::setPermissions(shared, QFileDevice::Permissions()));
        break;
    case Archive::Folder:
        QVERIFY(QFile::remove(shared));
        QVERIFY(QDir().mkpath(shared));
        break;
    case Archive::OtherJar: {
        // The other tool's archive under the name this tool's would have.
        QCOMPARE(toolRun(tool, input, output).exitCode, 0);
        const QString own = completeArchive(tool);
        QVERIFY(!own.isEmpty());
        QVERIFY(QFile::remove(own));
        const QString renamed = renamedForSize(own, made.size());
        QVERIFY(QFile::rename(shared, renamed));
        QVERIFY(TCJavaStart::sealArchive(renamed));
        break;
    }
    }

    // These reach Java, which has to refuse the broken ones by itself or crash on them.
    const bool handed = archive == Archive::Present || archive == Archive::Corrupt || archive == Archive::OtherJar
                     || archive == Archive::DamagedSealed;
    ToolRun run(tool, input, output);
    const QString work = m_dir.path() + QStringLiteral("/work");
    QVERIFY(QDir().mkpath(work));
    run.setWorkingDirectory(work);
    const QStringList command = run.commandArguments();
    const QString handedArchive = handed ? completeArchive(tool) : QString();
    if (handed) {
        QVERIFY2(command.contains(QStringLiteral("-XX:SharedArchiveFile=") + handedArchive),
                 qPrintable(command.join(QLatin1Char(' '))));
        if (archive != Archive::DamagedSealed)
            QCOMPARE(javaTakes(handedArchive, tool), archive == Archive::Present);
    } else if (archive == Archive::Damaged || archive == Archive::NoDigest) {
        QVERIFY2(!QFile::exists(shared), qPrintable(command.join(QLatin1Char(' '))));
    }
    QFile::remove(output);
    const int reports = crashReports(TCJavaStart::cacheFolder()).size();
    run.start();
    QTRY_VERIFY_WITH_TIMEOUT(run.finished(), 120000);
    const Run result = run.result();
    // Only where no usable archive is found does the run write one; a crash is run again
    // without any.
    const bool unusable = archive == Archive::None || archive == Archive::Truncated || archive == Archive::Folder
                        || archive == Archive::Damaged || archive == Archive::NoDigest
                        || (archive == Archive::Unreadable && !QFileInfo(shared).isReadable());
    QCOMPARE(run.wroteArchive(), shares && unusable);
    QCOMPARE(run.finishedCount(), 1);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.standardOutput, expected.standardOutput);
    QCOMPARE(result.standardError, expected.standardError);
    QCOMPARE(result.output, expected.output);
    QCOMPARE(result.notes, QStringList());
    // Java's crash report goes to the cache, never to the working folder.
    QCOMPARE(crashReports(work), QStringList());
    QCOMPARE(crashReports(TCJavaStart::cacheFolder()).size(), reports + (archive == Archive::DamagedSealed ? 1 : 0));

    // Nothing half-made is left behind, and a missing, cut-off or damaged archive is made anew.
    const QStringList files = archiveFiles();
    for (const QString &name : files)
        QVERIFY2(!name.endsWith(QLatin1String(".part")) && !name.endsWith(QLatin1String(".lock")), qPrintable(name));
    if (!shares) {
        QVERIFY2(files.isEmpty(), qPrintable(files.join(QLatin1Char(' '))));
    } else if (unusable && archive != Archive::Folder && archive != Archive::Unreadable) {
        const QString fresh = completeArchive(tool);
        QVERIFY2(!fresh.isEmpty(), qPrintable(files.join(QLatin1Char(' '))));
        QVERIFY(javaTakes(fresh, tool));
        QVERIFY(run.commandArguments().contains(QStringLiteral("-XX:SharedArchiveFile=") + fresh));
    }
    if (archive == Archive::Present)
        QCOMPARE(completeArchive(tool), shared);
    if (archive == Archive::DamagedSealed) {
        // The archive Java crashed with is gone; the next start makes a new one, the one after uses it.
        QVERIFY2(!QFile::exists(handedArchive), qPrintable(files.join(QLatin1Char(' '))));
        QCOMPARE(completeArchive(tool), QString());
        ToolRun again(tool, input, output);
        again.start();
        QTRY_VERIFY_WITH_TIMEOUT(again.finished(), 120000);
        QVERIFY(again.wroteArchive());
        QCOMPARE(again.result().output, expected.output);
        const QString fresh = completeArchive(tool);
        QVERIFY2(!fresh.isEmpty(), qPrintable(archiveFiles().join(QLatin1Char(' '))));
        QVERIFY(javaTakes(fresh, tool));
        QVERIFY(again.commandArguments().contains(QStringLiteral("-XX:SharedArchiveFile=") + fresh));
    }
}

void TstJavaStart::failedRunKeepsNoArchive()
{
    // Java writes the archive on a failed run's way out too; a later run makes a whole one.
    const int tool = TCCompilerId::Stylesheets;
    const QString input = writeFile(m_dir.path() + QStringLiteral("/broken.css"), ".a { color: red;\n.b {{ }\n");
    const QString output = m_dir.path() + QStringLiteral("/out/broken.css");
    QVERIFY(QDir().mkpath(QFileInfo(output).path()));
    const Run expected = plainRun(tool, input, output);
    QVERIFY(expected.exitCode > 0);

    ToolRun run(tool, input, output);
    run.start();
    QTRY_VERIFY_WITH_TIMEOUT(run.finished(), 120000);
    const Run result = run.result();
    QVERIFY(run.wroteArchive());
    QCOMPARE(result.exitCode, expected.exitCode);
    QCOMPARE(result.standardOutput, expected.standardOutput);
    QCOMPARE(result.standardError, expected.standardError);
    QCOMPARE(archiveFiles(), QStringList());
}

void TstJavaStart::stoppedRunKeepsArchive()
{
    // A tool killed on purpose is neither a sign of a damaged archive nor run again.
    const int tool = TCCompilerId::HtmlCompressor;
    const QString input = writeFile(m_dir.path() + QStringLiteral("/stopped.html"), source(tool));
    const QString output = m_dir.path() + QStringLiteral("/out/stopped.html");
    QCOMPARE(toolRun(tool, input, output).exitCode, 0);
    const QString shared = completeArchive(tool);
    QVERIFY(!shared.isEmpty());

    QFile::remove(output);
    ToolRun run(tool, input, output);
    QVERIFY(run.commandArguments().contains(QStringLiteral("-XX:SharedArchiveFile=") + shared));
    run.killWhenStarted();
    run.start();
    QTRY_VERIFY_WITH_TIMEOUT(run.finished(), 120000);
    const Run result = run.result();
    QCOMPARE(result.exitCode, -1);
    QCOMPARE(run.finishedCount(), 1);
    QCOMPARE(result.output, QByteArray());
    QCOMPARE(completeArchive(tool), shared);
}

void TstJavaStart::simultaneousFirstRuns()
{
    const int tool = TCCompilerId::HtmlCompressor;
    const QString first = writeFile(m_dir.path() + QStringLiteral("/first.html"), source(tool));
    const QString second =
        writeFile(m_dir.path() + QStringLiteral("/second.html"), source(tool).replace("Hello", "Goodbye"));
    const QString outputs = m_dir.path() + QStringLiteral("/simultaneous");
    QVERIFY(QDir().mkpath(outputs));
    const Run expectedFirst = plainRun(tool, first, outputs + QStringLiteral("/first.html"));
    const Run expectedSecond = plainRun(tool, second, outputs + QStringLiteral("/second.html"));
    QVERIFY(QFile::remove(outputs + QStringLiteral("/first.html")));
    QVERIFY(QFile::remove(outputs + QStringLiteral("/second.html")));
    QVERIFY(archiveFiles().isEmpty());

    ToolRun one(tool, first, outputs + QStringLiteral("/first.html"));
    ToolRun two(tool, second, outputs + QStringLiteral("/second.html"));
    one.start();
    two.start();
    QTRY_VERIFY_WITH_TIMEOUT(one.finished() && two.finished(), 120000);

    const Run resultOne = one.result();
    const Run resultTwo = two.result();
    QCOMPARE(resultOne.exitCode, 0);
    QCOMPARE(resultTwo.exitCode, 0);
    QCOMPARE(resultOne.output, expectedFirst.output);
    QCOMPARE(resultTwo.output, expectedSecond.output);
    QCOMPARE(resultOne.standardOutput + resultOne.standardError, QByteArray());
    QCOMPARE(resultTwo.standardOutput + resultTwo.standardError, QByteArray());

    QVERIFY(one.wroteArchive() != two.wroteArchive());
    // One archive, and its digest.
    const QStringList files = archiveFiles();
    QCOMPARE(files.size(), 2);
    QCOMPARE(TCJavaStart::cacheFolder() + QLatin1Char('/') + files.first(), completeArchive(tool));
    QCOMPARE(files.last(), files.first() + QStringLiteral(".sha1"));
    QVERIFY(javaTakes(completeArchive(tool), tool));
}

void TstJavaStart::cacheFollowsTestMode()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QVERIFY(TCJavaStart::cacheFolder().startsWith(cache + QLatin1Char('/')));
    QStandardPaths::setTestModeEnabled(false);
    const QString real = TCJavaStart::cacheFolder();
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(real != TCJavaStart::cacheFolder());
}

void TstJavaStart::cacheWithoutHome()
{
    const QByteArray home = qgetenv("HOME");
    const QByteArray temporary = qgetenv("TMPDIR");
    qunsetenv("HOME");
    // Of this run alone, as the home folder is.
    const QString privateTemporary = m_dir.path() + QStringLiteral("/tmp");
    QVERIFY(QDir().mkpath(privateTemporary));
    qputenv("TMPDIR", QFile::encodeName(privateTemporary));
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", home);
        if (temporary.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", temporary);
    });

    // Never at the top of the file system.
    const QString folder = TCJavaStart::cacheFolder();
    QVERIFY2(folder.startsWith(QDir::tempPath() + QLatin1Char('/')), qPrintable(folder));

    const int tool = TCCompilerId::HtmlCompressor;
    const QString input = writeFile(m_dir.path() + QStringLiteral("/homeless.html"), source(tool));
    const QString output = m_dir.path() + QStringLiteral("/out/homeless.html");
    QVERIFY(QDir().mkpath(QFileInfo(output).path()));
    const Run expected = plainRun(tool, input, output);
    QCOMPARE(expected.exitCode, 0);
    for (int i = 0; i < 2; ++i) {
        const Run run = toolRun(tool, input, output);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.output, expected.output);
        QCOMPARE(run.standardOutput + run.standardError, QByteArray());
    }
    // The runs keep their archive there.
    const QString shared = completeArchive(tool);
    QVERIFY2(shared.startsWith(folder + QLatin1Char('/')), qPrintable(shared));
}

void TstJavaStart::heapLimit_data()
{
    QTest::addColumn<int>("tools");
    QTest::newRow("one tool") << 1;
    QTest::newRow("two tools") << 2;
    QTest::newRow("eight tools") << 8;
    QTest::newRow("more tools than memory") << 100000;
}

void TstJavaStart::heapLimit()
{
    QFETCH(int, tools);
    const qint64 memory = memoryTotal();
    if (memory <= 0)
        QSKIP("the memory of this system is not known here");
    const auto restore = qScopeGuard([] { TCJavaStart::setToolsAtOnce(QThread::idealThreadCount()); });
    TCJavaStart::setToolsAtOnce(tools);

    // All tools at once take 60 % of the memory, unless each is down to the least or up to
    // the most.
    const qint64 megabyte = 1024 * 1024;
    const qint64 limit = TCJavaStart::heapLimitMb();
    const qint64 share = memory * 6 / 10 / megabyte;
    QVERIFY(limit >= TCJavaStart::MinimumHeapMb && limit <= TCJavaStart::MaximumHeapMb);
    if (limit == TCJavaStart::MinimumHeapMb)
        QVERIFY(limit * tools >= share);
    else if (limit == TCJavaStart::MaximumHeapMb)
        QVERIFY(limit * tools <= share);
    else
        QVERIFY2(limit * tools <= share && (limit + 1) * tools > share, qPrintable(QString::number(limit)));
    // Every start gets it, with or without a known tool.
    for (const int tool : {TCCompilerId::Yui, TCCompilerId::Closure, TCCompilerId::Stylesheets,
                           TCCompilerId::HtmlCompressor}) {
        const QStringList command = TCJavaStart::command(TCTools::javaPath(), toolArchive(tool));
        QVERIFY2(command.contains(QStringLiteral("-Xmx%1m").arg(limit)), qPrintable(command.join(QLatin1Char(' '))));
    }
    const QString other = m_dir.path() + QStringLiteral("/other.jar");
    QVERIFY(TCJavaStart::command(TCTools::javaPath(), other).contains(QStringLiteral("-Xmx%1m").arg(limit)));
}

void TstJavaStart::outOfMemory()
{
    qputenv("TC_TOOL_HEAP_MB", "32");
    const auto restore = qScopeGuard([] { qunsetenv("TC_TOOL_HEAP_MB"); });
    QCOMPARE(TCJavaStart::heapLimitMb(), 32);

    // About 3 MB: more than Closure Compiler can parse in 32 MB.
    const int tool = TCCompilerId::Closure;
    const QString input = writeFile(m_dir.path() + QStringLiteral("/huge.js"), functions(14500));
    const QString output = m_dir.path() + QStringLiteral("/huge.min.js");
    const Run run = toolRun(tool, input, output);
    QVERIFY(run.exitCode > 0);
    QVERIFY(run.standardError.contains("java.lang.OutOfMemoryError"));
    QCOMPARE(run.notes.size(), 1);
    QVERIFY2(run.notes.first().contains(QLatin1String("out of memory"))
                 && run.notes.first().contains(QLatin1String("32 MB")),
             qPrintable(run.notes.first()));

    // A small script in the same limit ends without a note.
    const QString small = writeFile(m_dir.path() + QStringLiteral("/small.js"), functions(10));
    const Run fine = toolRun(tool, small, m_dir.path() + QStringLiteral("/small.min.js"));
    QCOMPARE(fine.exitCode, 0);
    QCOMPARE(fine.notes, QStringList());
}

void TstJavaStart::inputSize_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("functions");
    QTest::addColumn<bool>("quickCompilerOnly");

    const int yui = TCCompilerId::Yui;
    QTest::newRow("YUI Compressor, small script") << yui << 10 << true;
    QTest::newRow("YUI Compressor, script of about 200 kB") << yui << 1200 << false;
    QTest::newRow("Closure Compiler, small script") << int(TCCompilerId::Closure) << 10 << true;
}

void TstJavaStart::inputSize()
{
    QFETCH(int, tool);
    QFETCH(int, functions);
    QFETCH(bool, quickCompilerOnly);

    const QByteArray text = ::functions(functions);
    const QString input = writeFile(m_dir.path() + "/input.js", text);
    const QStringList options = TCJavaStart::command(TCTools::javaPath(), toolArchive(tool), text.size());
    QCOMPARE(options.contains(QStringLiteral("-XX:TieredStopAtLevel=1")), quickCompilerOnly);

    // Whichever options the size picks, the tool writes and prints what a plain start does.
    const Run plain = plainRun(tool, input, m_dir.path() + "/plain.js");
    const Run run = toolRun(tool, input, m_dir.path() + "/run.js");
    QCOMPARE(plain.exitCode, 0);
    QVERIFY(!plain.output.isEmpty());
    QCOMPARE(run.exitCode, plain.exitCode);
    QCOMPARE(run.output, plain.output);
    QCOMPARE(run.standardOutput, plain.standardOutput);
    QCOMPARE(run.standardError, plain.standardError);
}

// What a tool prints when it fails, without the stack frames: those of the tool's own
// entry point are not part of its message.
QByteArray withoutFrames(const QByteArray &text)
{
    QByteArrayList kept;
    for (const QByteArray &line : text.split('\n')) {
        if (!line.startsWith("\tat "))
            kept << line;
    }
    return kept.join('\n');
}

void TstJavaStart::toolErrors_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("present");

    const int yui = TCCompilerId::Yui;
    QTest::newRow("YUI Compressor, syntax error") << yui << QByteArray("function (a {\n var x = ;\n") << true;
    QTest::newRow("YUI Compressor, missing input") << yui << QByteArray() << false;
    QTest::newRow("Closure Compiler, syntax error") << int(TCCompilerId::Closure) << QByteArray("var = ;\n") << true;
}

void TstJavaStart::toolErrors()
{
    QFETCH(int, tool);
    QFETCH(QByteArray, text);
    QFETCH(bool, present);

    const QString input = m_dir.path() + "/broken.js";
    if (present)
        writeFile(input, text);
    const QString plainOutput = m_dir.path() + "/broken-plain.js";
    const QString runOutput = m_dir.path() + "/broken-run.js";
    QFile::remove(plainOutput);
    QFile::remove(runOutput);
    const Run plain = plainRun(tool, input, plainOutput);
    const Run run = toolRun(tool, input, runOutput);
    QVERIFY(plain.exitCode > 0);
    QCOMPARE(run.exitCode, plain.exitCode);
    QCOMPARE(run.standardOutput, plain.standardOutput);
    QVERIFY(!plain.standardError.isEmpty());
    QCOMPARE(withoutFrames(run.standardError), withoutFrames(plain.standardError));
    QCOMPARE(run.output, plain.output);
}

void TstJavaStart::launch_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QStringList>("expected");

    const QString yui = toolArchive(TCCompilerId::Yui);
    const QString closure = toolArchive(TCCompilerId::Closure);
    QTest::newRow("YUI Compressor: its compressor class")
        << yui << QStringList{"-cp", yui, "com.yahoo.platform.yui.compressor.YUICompressor"};
    QTest::newRow("Closure Compiler: the archive's own entry point") << closure << QStringList{"-jar", closure};
    // A class path would be split there.
    const QString listed = m_dir.path() + QStringLiteral("/a") + QDir::listSeparator() + QStringLiteral("b/yuicompressor.jar");
    QDir().mkpath(QFileInfo(listed).path());
    QFile::copy(yui, listed);
    QTest::newRow("YUI Compressor in a folder named with the list separator") << listed << QStringList{"-jar", listed};
    // Java then names the missing archive in its message.
    const QString missing = m_dir.path() + QStringLiteral("/none/yuicompressor.jar");
    QTest::newRow("YUI Compressor missing") << missing << QStringList{"-jar", missing};
}

void TstJavaStart::launch()
{
    QFETCH(QString, archive);
    QFETCH(QStringList, expected);

    QCOMPARE(QFileInfo(archive).isFile(), !archive.contains(QLatin1String("/none/")));
    const QStringList command = TCJavaStart::command(TCTools::javaPath(), archive);
    QVERIFY(command.size() > expected.size());
    QCOMPARE(command.mid(command.size() - expected.size()), expected);
    QVERIFY(!command.mid(0, command.size() - expected.size()).contains(archive));
}

QTEST_MAIN(TstJavaStart)
#include "tst_javastart.moc"
