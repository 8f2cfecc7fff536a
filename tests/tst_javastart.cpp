// The Java start options against the real tools: whatever state the shared class
// archive is in, a tool writes what a plain "java -jar" writes and prints nothing more.
#include "compilers/tcjavastart.h"
#include "compilers/tcpaths.h"
#include "compilers/tcprocess.h"

#include "tcfixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using TCFixtures::writeFile;

namespace {

// What one run of a tool left: its output file, its two streams and its exit code.
struct Run {
    QByteArray output;
    QByteArray standardOutput;
    QByteArray standardError;
    int exitCode = -1;
};

enum class Archive { None, Present, Corrupt, Truncated, Unreadable, Folder, OtherJar };

const QByteArray Script = "// six lines\nfunction total(first, second) {\n    var sum = first + second * 3;\n"
                          "    for (var i = 0; i < sum; i++) { sum -= i; }\n    return sum;\n}\n";

QStringList toolArguments(int compilerId, const QString &input, const QString &output)
{
    if (compilerId == 1)
        return {QStringLiteral("--js"), input, QStringLiteral("--js_output_file"), output};
    return {QStringLiteral("-o"), output, input};
}

QString toolArchive(int compilerId)
{
    return compilerId == 1 ? closureCompilerPath() : yuiCompressorPath();
}

// The reference: the tool started with no option at all.
Run plainRun(int compilerId, const QString &input, const QString &output)
{
    QProcess process;
    process.start(javaPath(), QStringList{QStringLiteral("-jar"), toolArchive(compilerId)}
                                  + toolArguments(compilerId, input, output));
    Run run;
    if (!process.waitForFinished(120000))
        return run;
    run.standardOutput = process.readAllStandardOutput();
    run.standardError = process.readAllStandardError();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    QFile file(output);
    if (file.open(QIODevice::ReadOnly))
        run.output = file.readAll();
    return run;
}

// A tool process as the run dialog starts it, collecting what the tool prints.
class ToolRun {
public:
    ToolRun(int compilerId, const QString &input, const QString &output) : m_output(output)
    {
        m_process.setCompilerId(compilerId);
        QObject::connect(&m_process, &TCProcess::standardOutput,
                         [this](const QByteArray &data) { m_run.standardOutput += data; });
        QObject::connect(&m_process, &TCProcess::standardError,
                         [this](const QByteArray &data) { m_run.standardError += data; });
        QObject::connect(&m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                         [this](int exitCode, QProcess::ExitStatus status) {
                             m_run.exitCode = status == QProcess::NormalExit ? exitCode : -1;
                             m_finished = true;
                         });
        m_arguments = toolArguments(compilerId, input, output);
    }
    void start() { m_process.startTool(m_arguments); }
    bool finished() const { return m_finished; }
    Run result()
    {
        QFile file(m_output);
        if (file.open(QIODevice::ReadOnly))
            m_run.output = file.readAll();
        return m_run;
    }
    QStringList commandArguments() const { return m_process.commandArguments(m_arguments); }
    // Whether the last start was the one writing the shared archive.
    bool wroteArchive() const
    {
        for (const QString &argument : m_process.arguments()) {
            if (argument.startsWith(QLatin1String("-XX:ArchiveClassesAtExit=")))
                return true;
        }
        return false;
    }

private:
    TCProcessJavascript m_process;
    QStringList m_arguments;
    QString m_output;
    Run m_run;
    bool m_finished = false;
};

QStringList archiveFiles()
{
    return QDir(TCJavaStart::cacheFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                                       QDir::Name);
}

// The complete archive of a tool's archive, named as the cache names it.
QString completeArchive(int compilerId)
{
    return TCJavaStart::sharedArchive(javaPath(), toolArchive(compilerId));
}

// Whether Java maps the shared archive for the tool: it refuses to start otherwise.
bool javaTakes(const QString &shared, int compilerId)
{
    QProcess process;
    process.start(javaPath(), {QStringLiteral("-Xshare:on"), QStringLiteral("-XX:SharedArchiveFile=") + shared,
                               QStringLiteral("-jar"), toolArchive(compilerId), QStringLiteral("--help")});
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
    void simultaneousFirstRuns();
    void cacheFollowsTestMode();

private:
    // Runs the tool once through TCProcess and waits for its end.
    Run toolRun(int compilerId, const QString &input, const QString &output);
    QTemporaryDir m_dir;
};

void TstJavaStart::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(QFileInfo(javaPath()).isExecutable(), qPrintable(javaPath()));
    QVERIFY(QFileInfo(yuiCompressorPath()).isFile());
    QVERIFY(QFileInfo(closureCompilerPath()).isFile());
    QVERIFY(m_dir.isValid());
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

Run TstJavaStart::toolRun(int compilerId, const QString &input, const QString &output)
{
    QFile::remove(output);
    ToolRun run(compilerId, input, output);
    run.start();
    if (!QTest::qWaitFor([&] { return run.finished(); }, 120000))
        return Run();
    return run.result();
}

void TstJavaStart::archiveStates_data()
{
    QTest::addColumn<int>("compilerId");
    QTest::addColumn<Archive>("archive");
    QTest::newRow("YUI, no archive yet") << 0 << Archive::None;
    QTest::newRow("YUI, archive present") << 0 << Archive::Present;
    QTest::newRow("YUI, corrupt archive") << 0 << Archive::Corrupt;
    QTest::newRow("YUI, truncated archive") << 0 << Archive::Truncated;
    QTest::newRow("YUI, unreadable archive") << 0 << Archive::Unreadable;
    QTest::newRow("YUI, folder in the archive's place") << 0 << Archive::Folder;
    QTest::newRow("Closure, no archive yet") << 1 << Archive::None;
    QTest::newRow("Closure, archive present") << 1 << Archive::Present;
    QTest::newRow("Closure, truncated archive") << 1 << Archive::Truncated;
    QTest::newRow("Closure, archive made for another jar") << 1 << Archive::OtherJar;
}

void TstJavaStart::archiveStates()
{
    QFETCH(int, compilerId);
    QFETCH(Archive, archive);

    const QString input = writeFile(m_dir.path() + QStringLiteral("/source.js"), Script);
    const QString output = m_dir.path() + QStringLiteral("/out/source.js");
    QVERIFY(QDir().mkpath(QFileInfo(output).path()));
    const Run expected = plainRun(compilerId, input, output);
    QCOMPARE(expected.exitCode, 0);
    QVERIFY(!expected.output.isEmpty());

    // Every state but the first starts from an archive a real run made.
    QString shared;
    if (archive != Archive::None) {
        const int maker = archive == Archive::OtherJar ? 0 : compilerId;
        QCOMPARE(toolRun(maker, input, output).exitCode, 0);
        shared = completeArchive(maker);
        QVERIFY2(!shared.isEmpty(), qPrintable(archiveFiles().join(QLatin1Char(' '))));
    }
    QByteArray made;
    if (!shared.isEmpty()) {
        QFile file(shared);
        QVERIFY(file.open(QIODevice::ReadOnly));
        made = file.readAll();
    }
    switch (archive) {
    case Archive::None:
    case Archive::Present:
        break;
    case Archive::Corrupt: {
        // Same size, so the name still reads as complete and Java itself must refuse it.
        QByteArray garbage(made.size(), '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 7919) >> 3);
        writeFile(shared, garbage);
        break;
    }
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
        // YUI's archive under the name Closure Compiler's would have.
        QCOMPARE(toolRun(1, input, output).exitCode, 0);
        const QString closure = completeArchive(1);
        QVERIFY(!closure.isEmpty());
        QVERIFY(QFile::remove(closure));
        QVERIFY(QFile::rename(shared, renamedForSize(closure, made.size())));
        break;
    }
    }

    // These reach Java, which has to refuse the broken ones by itself.
    ToolRun run(compilerId, input, output);
    const QStringList command = run.commandArguments();
    if (archive == Archive::Present || archive == Archive::Corrupt || archive == Archive::OtherJar) {
        const QString handed = completeArchive(compilerId);
        QVERIFY2(command.contains(QStringLiteral("-XX:SharedArchiveFile=") + handed),
                 qPrintable(command.join(QLatin1Char(' '))));
        QCOMPARE(javaTakes(handed, compilerId), archive == Archive::Present);
    }
    QFile::remove(output);
    run.start();
    QTRY_VERIFY_WITH_TIMEOUT(run.finished(), 120000);
    const Run result = run.result();
    // Only where no usable archive is found does the run write one.
    const bool unusable = archive == Archive::None || archive == Archive::Truncated || archive == Archive::Folder
                        || (archive == Archive::Unreadable && !QFileInfo(shared).isReadable());
    QCOMPARE(run.wroteArchive(), unusable);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.standardOutput, expected.standardOutput);
    QCOMPARE(result.standardError, expected.standardError);
    QCOMPARE(result.output, expected.output);

    // Nothing half-made is left behind, and a missing or cut-off archive is made anew.
    const QStringList files = archiveFiles();
    for (const QString &name : files)
        QVERIFY2(!name.endsWith(QLatin1String(".part")) && !name.endsWith(QLatin1String(".lock")), qPrintable(name));
    if (archive == Archive::None || archive == Archive::Truncated) {
        const QString fresh = completeArchive(compilerId);
        QVERIFY2(!fresh.isEmpty(), qPrintable(files.join(QLatin1Char(' '))));
        QVERIFY(javaTakes(fresh, compilerId));
        QVERIFY(run.commandArguments().contains(QStringLiteral("-XX:SharedArchiveFile=") + fresh));
    }
    if (archive == Archive::Present)
        QCOMPARE(completeArchive(compilerId), shared);
}

void TstJavaStart::simultaneousFirstRuns()
{
    const QString first = writeFile(m_dir.path() + QStringLiteral("/first.js"), Script);
    const QString second =
        writeFile(m_dir.path() + QStringLiteral("/second.js"), QByteArray(Script).replace("total", "amount"));
    const QString outputs = m_dir.path() + QStringLiteral("/simultaneous");
    QVERIFY(QDir().mkpath(outputs));
    const Run expectedFirst = plainRun(0, first, outputs + QStringLiteral("/first.js"));
    const Run expectedSecond = plainRun(0, second, outputs + QStringLiteral("/second.js"));
    QVERIFY(QFile::remove(outputs + QStringLiteral("/first.js")));
    QVERIFY(QFile::remove(outputs + QStringLiteral("/second.js")));
    QVERIFY(archiveFiles().isEmpty());

    ToolRun one(0, first, outputs + QStringLiteral("/first.js"));
    ToolRun two(0, second, outputs + QStringLiteral("/second.js"));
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
    const QStringList files = archiveFiles();
    QCOMPARE(files.size(), 1);
    QCOMPARE(TCJavaStart::cacheFolder() + QLatin1Char('/') + files.first(), completeArchive(0));
    QVERIFY(javaTakes(completeArchive(0), 0));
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

QTEST_MAIN(TstJavaStart)
#include "tst_javastart.moc"
