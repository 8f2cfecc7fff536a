/*
 * Checks an installed build of the program. TstInstall runs cmake --install into a temporary
 * prefix whose name contains a blank, then checks the file layout, the links, which files are
 * executable, the copied manual, the desktop entry and the icons. Its last test copies this test
 * binary into the installed application folder and starts it through a relative link in bin/ with
 * --installed-folder. In that case main runs TstInstalledFolder instead, which shows the main
 * window and runs the YUI compressor using only what lies around the copy. initTestCase must run
 * first, because every other test reads m_prefix and m_appDir.
 */
#include "app/tcapplication.h"
#include "app/tcevents.h"
#include "core/compileresult.h"
#include "compilers/tcjavascriptcompiler.h"
#include "core/tcfileset.h"
#include "widgets/tccompiler.h"
#include "widgets/tchelpdialog.h"

#include "tcfixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebView>
#include <QtTest>

#include <memory>

// Runs inside a copy of this program placed in an installed application folder and
// started through a link elsewhere: everything it uses is found from its own location.
class TstInstalledFolder : public QObject {
    Q_OBJECT
private slots:
    void mainWindowShowsManual();
    void yuiCompressorRun();
};

void TstInstalledFolder::mainWindowShowsManual()
{
    TCCompiler window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.helpDialog() && window.helpDialog()->isVisible());
    QWebView *view = window.helpDialog()->view();
    // applicationDirPath is the folder the binary really lies in. For the copy started through
    // bin/tst_install, that is lib/tc-compiler, not bin.
    QCOMPARE(view->url().toLocalFile(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/doc/TC Compiler User Manual.html"));
    // The title comes from the page itself, so it shows that the manual loaded.
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("TC Compiler User Manual"), 20000);
}

void TstInstalledFolder::yuiCompressorRun()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The sources sit in a subfolder, so the tool's root differs from the folder that holds out/.
    const QString root = dir.path() + QStringLiteral("/sources");
    const QString source = TCFixtures::writeFile(
        root + QStringLiteral("/sum.js"),
        "function sum(first, second) {\n    var total = first + second;\n    return total;\n}\n");

    TCRunRequest request;
    request.tool = TCToolId::Yui;
    request.root = root;
    request.destination = dir.path() + QStringLiteral("/out");
    request.files = QStringList{source};
    // successful() lists the files that compiled. On failure, logText(source) carries the tool's
    // log into the message.
    const CompileResult result = TCJavascriptCompiler::compile(nullptr, request);
    QVERIFY2(result.successful() == QStringList{source}, qPrintable(result.logText(source)));
    QFile output(dir.path() + QStringLiteral("/out/sum.js"));
    QVERIFY(output.open(QIODevice::ReadOnly));
    // The expected text is YUI's output with the parameters and the local renamed to single
    // letters and the whitespace removed. trimmed() drops the trailing newline.
    QCOMPARE(output.readAll().trimmed(), QByteArray("function sum(c,a){var b=c+a;return b};"));
}

// Installs the build into a temporary prefix and checks what a user's system would get.
class TstInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void layout_data();
    void layout();
    void wholeManual();
    void nothingButTheProgram();
    void desktopEntry();
    void icons_data();
    void icons();
    void installedFolderRuns();

private:
    // Kept behind a pointer so it is created in initTestCase, where QVERIFY can fail the run, and
    // the install lasts until the object is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_prefix;
    QString m_appDir;
};

void TstInstall::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A blank in the prefix: every path must still reach the tools as one argument.
    m_prefix = m_dir->path() + QStringLiteral("/install prefix");
    m_appDir = m_prefix + QStringLiteral("/lib/tc-compiler");
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    // The arguments go as a list, so the prefix with its blank stays one argument.
    // TC_CMAKE_COMMAND and TC_BUILD_DIR are fixed when this test is built.
    install.start(QStringLiteral(TC_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(TC_BUILD_DIR), QStringLiteral("--prefix"), m_prefix});
    QVERIFY(install.waitForFinished(120000));
    // With the channels merged, readAll returns cmake's whole log as the failure message.
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAll().constData());
}

void TstInstall::layout_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("linkTarget");
    // Paths are relative to the prefix. An empty linkTarget means the entry need not be a link.
    const QString app = QStringLiteral("lib/tc-compiler/");
    QTest::newRow("program") << app + "tc-compiler" << QString();
    for (const char *archive : {"jscompiler.jar", "yuicompressor.jar", "csscompiler.jar", "htmlcompressor.jar",
                                "compiler.jar"})
        QTest::newRow(archive) << app + "services/" + archive << QString();
    QTest::newRow("esbuild") << app + "services/esbuild" << QString();
    QTest::newRow("manual") << app + "doc/TC Compiler User Manual.html" << QString();
    QTest::newRow("plug-in folder") << app + "lib" << QString();
    QTest::newRow("system Java runtime") << app + "tools/jre" << "/usr/lib/jvm/default-java";
    QTest::newRow("Java launcher") << app + "tools/jre/bin/java" << QString();
    QTest::newRow("command") << "bin/tc-compiler" << "../lib/tc-compiler/tc-compiler";
    QTest::newRow("desktop entry") << "share/applications/tc-compiler.desktop" << QString();
}

void TstInstall::layout()
{
    QFETCH(QString, path);
    QFETCH(QString, linkTarget);
    const QFileInfo info(m_prefix + QLatin1Char('/') + path);
    QVERIFY2(info.exists(), qPrintable(info.filePath()));
    if (!linkTarget.isEmpty()) {
        QVERIFY(info.isSymLink());
        // symLinkTarget returns an absolute path, so a relative target is joined to the link's
        // folder first. For example, <prefix>/bin plus ../lib/tc-compiler/tc-compiler cleans to
        // <prefix>/lib/tc-compiler/tc-compiler.
        QCOMPARE(QFile::symLinkTarget(info.filePath()),
                 QDir::cleanPath(linkTarget.startsWith(QLatin1Char('/')) ? linkTarget
                                                                          : info.path() + QLatin1Char('/') + linkTarget));
    }
    // The "tc-compiler" suffix matches both the program row and the command row, so the link in
    // bin/ must also resolve to an executable.
    if (path.endsWith(QLatin1String("tc-compiler")) || path.endsWith(QLatin1String("/java"))
        || path.endsWith(QLatin1String("/esbuild")))
        QVERIFY(info.isExecutable());
}

void TstInstall::wholeManual()
{
    // Maps each file's path, relative to folder, to its bytes. An unreadable file maps to a marker
    // instead of stopping the walk.
    const auto tree = [](const QString &folder) {
        QMap<QString, QByteArray> files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            files.insert(QDir(folder).relativeFilePath(file.fileName()),
                         file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable"));
        }
        return files;
    };
    const QMap<QString, QByteArray> source = tree(QStringLiteral(TC_DOC_DIR));
    QVERIFY(source.contains(QStringLiteral("TC Compiler User Manual.html")));
    // QMap equality needs the same names and the same contents, so a file missing, extra or
    // changed on either side fails.
    QVERIFY(tree(m_appDir + QStringLiteral("/doc")) == source);
}

void TstInstall::nothingButTheProgram()
{
    QStringList programs;
    // QtTest runs slots in declaration order, so this test runs before installedFolderRuns adds
    // tst_install to both folders. Any other plain file in bin/ or at the top of the application
    // folder breaks the expected pair.
    for (const QString &folder : {m_prefix + QStringLiteral("/bin"), m_appDir}) {
        for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files | QDir::System))
            programs << entry.fileName();
    }
    QCOMPARE(programs, QStringList({"tc-compiler", "tc-compiler"}));
}

void TstInstall::desktopEntry()
{
    QFile file(m_prefix + QStringLiteral("/share/applications/tc-compiler.desktop"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    QMap<QString, QString> entry;
    for (const QString &line : lines) {
        // Only lines with at least one character before '=' count, which skips the header and
        // blank lines. Splitting at the first '=' keeps values that contain '='. A repeated key
        // keeps its last value.
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            entry.insert(line.left(equals), line.mid(equals + 1));
    }
    QCOMPARE(entry.value("Type"), QStringLiteral("Application"));
    QCOMPARE(entry.value("Name"), QStringLiteral("TC Compiler"));
    QVERIFY(!entry.value("Comment").isEmpty());
    QCOMPARE(entry.value("Categories"), QStringLiteral("Development;WebDevelopment;"));
    // The command and the icon name must be what the install put in bin/ and the theme.
    QVERIFY(QFileInfo(m_prefix + "/bin/" + entry.value("Exec")).isExecutable());
    QCOMPARE(entry.value("Icon"), QStringLiteral("tc-compiler"));
}

void TstInstall::icons_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("48 px") << 48;
    QTest::newRow("256 px") << 256;
}

void TstInstall::icons()
{
    QFETCH(int, size);
    // Both %1 take the same argument, so a size of 48 gives 48x48.
    const QImage icon(m_prefix + QStringLiteral("/share/icons/hicolor/%1x%1/apps/tc-compiler.png").arg(size));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
}

void TstInstall::installedFolderRuns()
{
    // The copy is started through a link in bin/, where no tools lie: it has to find
    // the application folder from its real path.
    const QString copy = m_appDir + QStringLiteral("/tst_install");
    const QString link = m_prefix + QStringLiteral("/bin/tst_install");
    // QFile::copy fails if the target already exists, so this test works once per install.
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    // The relative target is resolved from bin/, where the link lies.
    QVERIFY(QFile::link(QStringLiteral("../lib/tc-compiler/tst_install"), link));
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(link, {QStringLiteral("--installed-folder")});
    QVERIFY(run.waitForFinished(180000));
    const QByteArray output = run.readAll();
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, output.constData());
    // The child's two tests, plus QtTest's own initTestCase and cleanupTestCase, make four passes.
    QVERIFY2(output.contains("Totals: 4 passed, 0 failed"), output.constData());
}

int main(int argc, char *argv[])
{
    TCApplication app(argc, argv);
    // argv is checked before qExec, because QtTest would reject an option it does not know.
    if (argc > 1 && qstrcmp(argv[1], "--installed-folder") == 0) {
        TstInstalledFolder test;
        // Only the program name is passed on, so the child runs with QtTest's default options.
        return QTest::qExec(&test, QStringList{app.arguments().first()});
    }
    TstInstall test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_install.moc"
