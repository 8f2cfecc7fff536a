/*
 * Runs whole compiles with the real tools through the compile entries and dialogs, then checks the
 * returned CompileResult, the files on disk and the events the application records. Helpers pick
 * the compiler class for a language, run a dialog with a tool limit, find the visible run dialog
 * and list merge leftovers. Tests that must act during a modal run poll with a 10 ms QTimer, whose
 * callback fires inside the run's event loop, to nest a second run or to close the dialog.
 * initTestCase must come first: it switches QStandardPaths to test mode and sets the C locale the
 * tools inherit.
 */
#include "app/tcevents.h"
#include "core/compileresult.h"
#include "compilers/tccsscompiler.h"
#include "compilers/tchtmlcompiler.h"
#include "core/tcjavastart.h"
#include "compilers/tcjavascriptcompiler.h"
#include "core/tcprocess.h"
#include "compilers/tcrunevents.h"
#include "core/tcrun.h"
#include "core/tctools.h"
#include "core/tcfileset.h"
#include "core/tcmergedwriter.h"
#include "core/tcoutputrules.h"
#include "core/tctooloutput.h"
#include "tceventrecorder.h"
#include "tcfixtures.h"
#include "tcmodal.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

// The completion message for each page, indexed by page value as Completed[page] does below.
const QString Completed[] = {QString(), QStringLiteral("Javascript Compiler Completed!"),
                             QStringLiteral("CSS Compilation Completed!"),
                             QStringLiteral("HTML/XML Compilation Completed!")};
// The file type the result must report for each page, indexed the same way as Completed.
const int PageType[] = {0, TCFileType::Javascript, TCFileType::Css, TCFileType::Html};
// Pages and compiler ids as the tables below use them.
constexpr int Js = TCPage::Javascript, Css = TCPage::Css, Html = TCPage::Html;
constexpr int Yui = TCCompilerId::Yui, Closure = TCCompilerId::Closure, Stylesheets = TCCompilerId::Stylesheets,
              HtmlTool = TCCompilerId::HtmlCompressor;

using TCFixtures::longScript;
using TCFixtures::readFile;
using TCFixtures::sourceText;
using TCFixtures::under;
using TCFixtures::writeFile;
using TCFixtures::writeSources;

using TCFixtures::asMerged;
using TCFixtures::request;

// Calls the static compile entry of the language's compiler with no parent. Any language other
// than Javascript or Css goes to the HTML compiler.
CompileResult compileFor(const TCRunRequest &request)
{
    switch (request.language) {
    case TCLanguageId::Javascript:
        return TCJavascriptCompiler::compile(nullptr, request);
    case TCLanguageId::Css:
        return TCCSSCompiler::compile(nullptr, request);
    default:
        return TCHTMLCompiler::compile(nullptr, request);
    }
}

// Same language dispatch as compileFor, but it builds the dialog object itself so the caller can
// set its tool limit.
std::unique_ptr<TCRootCompiler> makeDialog(TCLanguageId language)
{
    if (language == TCLanguageId::Javascript)
        return std::make_unique<TCJavascriptCompiler>();
    if (language == TCLanguageId::Css)
        return std::make_unique<TCCSSCompiler>();
    return std::make_unique<TCHTMLCompiler>();
}

// Runs a dialog as the compile entries do, with at most the given number of tools at once.
CompileResult runWithLimit(const TCRunRequest &request, int limit)
{
    std::unique_ptr<TCRootCompiler> dialog = makeDialog(request.language);
    dialog->setRequest(request);
    dialog->setToolLimit(limit);
    // The run dialog executes only when the destination is accepted; otherwise the result keeps
    // whatever checkDestination recorded.
    if (dialog->checkDestination())
        dialog->exec();
    // Delivers compile events still queued from this run, so recorders see them before the result
    // is returned.
    QCoreApplication::sendPostedEvents(nullptr, TCCompileEvent::EventType);
    return dialog->result();
}

// Where merged runs keep their pieces while they run: empty once every run has ended.
QStringList temporaryLeftovers()
{
    // With test mode on, this points at the test data location, not the user's real one.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DataLocation) + QStringLiteral("/temp");
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

TCRootCompiler *openRunDialog()
{
    // Only a visible dialog counts, so a closed one still waiting for deletion is never returned.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<TCRootCompiler *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

}

class TstEngine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void outputPieces();
    void dialogRun_data();
    void dialogRun();
    void emptyFileSet_data();
    void emptyFileSet();
    void twoRunsAtOnce();
    void destinationRefused_data();
    void destinationRefused();
    void stopMidRun_data();
    void stopMidRun();
};

void TstEngine::initTestCase()
{
    // The merge file lives in the user's data folder; keep the real one out of it.
    QStandardPaths::setTestModeEnabled(true);
    // The tools inherit this: under a plain C locale Java would mangle the non-ASCII
    // paths of the real runs unless the run gives its tools a UTF-8 one.
    qputenv("LC_ALL", "C");
}


void TstEngine::outputPieces()
{
    // The tool's signals carry every byte it printed, NUL and all.
    QTemporaryDir dir;
    // The length 36 is given so the byte array keeps the embedded NUL and everything after it,
    // which a plain C string would cut off.
    const QString css = writeFile(dir.path() + "/nul.css", QByteArray("/*! keep\0this */\n.a { color: red; }\n", 36));
    QList<QByteArray> out;
    TCProcess cssProcess(TCToolId::Yui);
    connect(&cssProcess, &TCProcess::standardOutput, [&](const QByteArray &data) { out << data; });
    // Without an output argument YUI Compressor prints to standard output.
    cssProcess.startTool({css});
    // YUI Compressor runs under Java, so the started program is the Java executable.
    QCOMPARE(cssProcess.program(), TCTools::javaPath());
    QVERIFY(cssProcess.waitForFinished(60000));
    const QByteArray all = out.join();
    // The explicit length 9 makes the search include the NUL byte itself.
    QVERIFY2(all.contains(QByteArray("keep\0this", 9)), all.constData());

    // A run's pieces reach the application as compile events, standard output and error apart,
    // the NUL shown as a mark with what follows it kept.
    TCEventRecorder events;
    TCRun run(request(Css, Yui, dir.path(), dir.path() + "/out", {css}));
    // The adapter turns the run's signals into compile events for the application.
    TCRunEvents adapter(&run);
    // The last argument marks the stream: false for standard output, true for standard error, as
    // the two recorded states show.
    emit run.toolOutput(css, all, false);
    emit run.toolOutput(css, "1:17:syntax error", true);
    // QTRY is used because the events arrive through the event loop and not at once.
    QTRY_COMPARE(events.messagesOf(TCCompileState::Output).size(), 1);
    QTRY_COMPARE(events.messagesOf(TCCompileState::ErrorOutput), QStringList{"1:17:syntax error"});
    // The NUL arrives as U+2400, the visible symbol for NUL, and the text after it is kept.
    QVERIFY2(events.messagesOf(TCCompileState::Output).first().contains(QStringLiteral("keep\u2400this")),
             qPrintable(events.messagesOf(TCCompileState::Output).first()));
    QCOMPARE(events.receiversOf(TCCompileState::Output), QStringList{"TCRunEvents"});

    // A tool that prints megabytes gives the activity log a bounded share while it runs;
    // the file's report holds what was kept.
    events.clear();
    const QByteArray line(99, 'w');
    // 20000 lines of 100 bytes make about 2 MB, yet the live pieces must total under 102400
    // characters, and the last one must point to the file's report.
    for (int i = 0; i < 20000; ++i)
        emit run.toolOutput(css, line + '\n', true);
    QTRY_VERIFY(!events.messagesOf(TCCompileState::ErrorOutput).isEmpty());
    int live = 0;
    for (const QString &piece : events.messagesOf(TCCompileState::ErrorOutput))
        live += piece.size();
    QVERIFY2(live < 100 * 1024, qPrintable(QString::number(live)));
    QVERIFY(events.messagesOf(TCCompileState::ErrorOutput).last().contains(QLatin1String("see the file's report")));
}


void TstEngine::emptyFileSet_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("Javascript") << Js;
    QTest::newRow("CSS") << Css;
    QTest::newRow("HTML/XML") << Html;
}


void TstEngine::emptyFileSet()
{
    QFETCH(int, page);
    QTemporaryDir dir;
    TCEventRecorder events;
    // An empty file list with compiler 0 must fail before any dialog opens, yet still post the end
    // event.
    const CompileResult result = compileFor(request(page, 0, dir.path(), dir.path() + "/out", {}));
    QVERIFY(result.isError());
    QCOMPARE(result.message(), QStringLiteral("No File Supplied!"));
    QVERIFY(result.allFiles().isEmpty());
    QCOMPARE(events.messagesOf(TCCompileState::End), QStringList{"Process Ended!"});
    QVERIFY(!openRunDialog());
}


void TstEngine::twoRunsAtOnce()
{
    QTemporaryDir dir;
    const QStringList first = writeSources(dir.path() + "/first", {"slow one.js", "alpha.js", "beta.js"});
    const QStringList second = writeSources(dir.path() + "/second", {"gamma.js", "delta.js", "epsilon.js"});
    const QString firstOut = dir.path() + "/out/first.js";
    const QString secondOut = dir.path() + "/out/second.js";

    // The second run's dialog opens while the first one's tools are busy.
    CompileResult inner;
    QPointer<TCRootCompiler> outer;
    bool opened = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        // The timer keeps firing during the nested run's own loop, so opened stops the callback
        // from starting a third run.
        if (opened)
            return;
        if (!outer)
            outer = openRunDialog();
        if (!outer || outer->toolProcesses().isEmpty())
            return;
        opened = true;
        inner = runWithLimit(asMerged(request(Js, Yui, dir.path() + "/second", secondOut, second)), 2);
    });
    watch.start(10);
    const CompileResult result =
        TCJavascriptCompiler::compile(nullptr, asMerged(request(Js, Yui, dir.path() + "/first", firstOut, first)));

    QVERIFY(opened);
    QCOMPARE(result.successful(), first);
    QCOMPARE(inner.successful(), second);
    const QByteArray firstText = readFile(firstOut);
    const QByteArray secondText = readFile(secondOut);
    // Each merged output must hold only its own run's sources, so pieces of the two concurrent
    // runs never crossed.
    for (const char *marker : {"\"slow one\"", "\"alpha\"", "\"beta\""}) {
        QVERIFY2(firstText.contains(marker), marker);
        QVERIFY2(!secondText.contains(marker), marker);
    }
    for (const char *marker : {"\"gamma\"", "\"delta\"", "\"epsilon\""}) {
        QVERIFY2(secondText.contains(marker), marker);
        QVERIFY2(!firstText.contains(marker), marker);
    }
    // Both runs must have removed their temporary pieces.
    QCOMPARE(temporaryLeftovers(), QStringList());
}


void TstEngine::destinationRefused_data()
{
    QTest::addColumn<bool>("merged");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("named");

    // Each row gives a destination under the temporary folder, and the path the error message must
    // name in quotes.
    QTest::newRow("a file where the output folder should be") << false << "blocker/out" << "blocker/out";
    QTest::newRow("the output folder is a file") << false << "blocker" << "blocker";
    QTest::newRow("merged, a file where its folder should be") << true << "blocker/all.js" << "blocker/all.js";
    QTest::newRow("merged output is a folder") << true << "folder" << "folder";
}


void TstEngine::destinationRefused()
{
    QFETCH(bool, merged);
    QFETCH(QString, destination);
    QFETCH(QString, named);

    QTemporaryDir dir;
    // A plain file named "blocker" stands where a folder is needed, and "folder" is a real folder
    // where a merged output file is wanted.
    writeFile(dir.path() + "/blocker", "not a folder");
    QVERIFY(QDir().mkpath(dir.path() + "/folder"));
    const QString root = dir.path() + QStringLiteral("/sources");
    const QStringList files = writeSources(root, {"a.js", "b.js"});

    TCEventRecorder events;
    bool shown = false;
    WindowWatcher<TCRootCompiler> watcher([&](TCRootCompiler *) {
        shown = true;
        return true;
    });
    // The empty braces give no extra arguments; the last argument picks merged output.
    const CompileResult result = TCJavascriptCompiler::compile(nullptr, request(Js, Yui, root, dir.path() + QLatin1Char('/') + destination, files, {}, merged));

    QVERIFY(result.isError());
    QVERIFY2(result.message().contains(QStringLiteral("\"%1/%2\"").arg(dir.path(), named)), qPrintable(result.message()));
    // A refused destination leaves every file pending, and the test also requires that no dialog
    // is shown and the blocking file is left unchanged.
    QCOMPARE(result.pending(), files);
    QVERIFY(!shown);
    QCOMPARE(events.messagesOf(TCCompileState::End), QStringList{"Process Ended!"});
    QCOMPARE(readFile(dir.path() + "/blocker"), QByteArray("not a folder"));
}


void TstEngine::stopMidRun_data()
{
    // escape chooses the Escape key over close(), answer is the button the confirmation box gets,
    // and endedBefore is how many files must be done before stopping.
    QTest::addColumn<bool>("escape");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("endedBefore");
    QTest::addColumn<bool>("merged");

    QTest::newRow("close, Yes, after the first file") << false << int(QMessageBox::Yes) << 1 << false;
    QTest::newRow("Escape, Yes, during the first file") << true << int(QMessageBox::Yes) << 0 << false;
    QTest::newRow("close, Cancel") << false << int(QMessageBox::Cancel) << 0 << false;
    QTest::newRow("merged, close, Yes, after the first file") << false << int(QMessageBox::Yes) << 1 << true;
}


void TstEngine::stopMidRun()
{
    QFETCH(bool, escape);
    QFETCH(int, answer);
    QFETCH(int, endedBefore);
    QFETCH(bool, merged);

    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/sources");
    QStringList files;
    // Four long scripts keep the run going long enough to stop it partway through.
    for (const char *name : {"one", "two", "three", "four"})
        files << writeFile(root + "/" + name + ".js", longScript(name));
    const QString destination = dir.path() + (merged ? "/out/all.js" : "/out");
    // Yesterday's outputs: those of files not compiled now stay as they were.
    if (merged)
        writeFile(destination, "EARLIER");
    else
        for (const QString &file : files)
            writeFile(destination + "/" + QFileInfo(file).fileName(), "EARLIER " + file.toUtf8());

    // Answers the confirmation box with the row's button and records its texts and titles.
    ModalAnswerer answerer{QMessageBox::StandardButton(answer)};
    QPointer<TCJavascriptCompiler> dialog;
    bool asked = false;
    int recordedWhenAsked = -1;
    QList<QProcess::ProcessState> toolsAtEnd;
    // Counts the dialog's tool processes that are in the Running state.
    auto running = [&] {
        int count = 0;
        for (TCProcess *process : dialog->toolProcesses())
            count += process->state() == QProcess::Running;
        return count;
    };
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        if (asked)
            return;
        if (!dialog) {
            dialog = qobject_cast<TCJavascriptCompiler *>(openRunDialog());
            if (!dialog)
                return;
            // Connected once, when the dialog is first found, to record each tool's state at the
            // moment the run ends.
            connect(dialog.data(), &TCRootCompiler::ended, [&] {
                for (TCProcess *process : dialog->toolProcesses())
                    toolsAtEnd << process->state();
            });
        }
        const CompileResult &now = dialog->result();
        // Stop while as many tools run as the run allows, up to two.
        if (running() < std::min(2, dialog->toolLimit()) || now.successful().size() < endedBefore)
            return;
        asked = true;
        recordedWhenAsked = now.successful().size();
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
    });
    watch.start(10);

    const CompileResult result = TCJavascriptCompiler::compile(nullptr, request(Js, Yui, root, destination, files, {}, merged));

    QVERIFY(asked);
    QCOMPARE(answerer.texts(), QStringList{"Do you really want to terminate this process?"});
    QCOMPARE(answerer.titles(), QStringList{"Compiler"});
    // Cancel lets the run carry on, so every file is compiled and the normal completion message
    // returns.
    if (answer == QMessageBox::Cancel) {
        QCOMPARE(result.message(), Completed[Js]);
        QCOMPARE(result.successful(), files);
        return;
    }
    // Every tool that was busy is gone before the run reports its end.
    QVERIFY(!toolsAtEnd.isEmpty());
    // Every recorded tool state must be NotRunning.
    QCOMPARE(toolsAtEnd.count(QProcess::NotRunning), toolsAtEnd.size());
    // A piece counts as compiled only once the merged file holding it is written: a
    // stopped merged run compiled nothing into it.
    const int compiled = merged ? 0 : recordedWhenAsked;
    QCOMPARE(result.successful(), files.mid(0, compiled));
    QCOMPARE(result.pending(), files.mid(compiled));
    QVERIFY(result.failed().isEmpty());
    // The run counts as an error, with the interrupted message, only when no file had finished
    // when it was stopped.
    QCOMPARE(result.isError(), recordedWhenAsked == 0);
    QCOMPARE(result.message(), recordedWhenAsked == 0 ? QStringLiteral("Process was Interupted!") : QString());
    if (merged) {
        // The earlier merged file is kept, and not reported as this run's.
        QCOMPARE(readFile(destination), QByteArray("EARLIER"));
        QVERIFY2(!result.summary().contains(QLatin1String("bytes")), qPrintable(result.summary()));
        // Files already done before the stop get a log entry saying the merged output was never
        // written.
        for (const QString &file : files.mid(0, recordedWhenAsked))
            QVERIFY2(result.logText(file).contains(QLatin1String("stopped before the merged output")),
                     qPrintable(result.logText(file)));
    } else {
        for (const QString &file : files) {
            const QByteArray output = readFile(destination + "/" + QFileInfo(file).fileName());
            if (result.pending().contains(file))
                QCOMPARE(output, "EARLIER " + file.toUtf8());
            else
                QVERIFY(output.contains("\"" + QFileInfo(file).baseName().toUtf8() + "\""));
        }
        // Exactly one entry per source must remain, so a stopped run leaves no extra files in the
        // output folder.
        QCOMPARE(QDir(destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), files.size());
    }
    QCOMPARE(temporaryLeftovers(), QStringList());
}

void TstEngine::dialogRun_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("Javascript") << Js << Yui << "app.js" << QStringList();
    QTest::newRow("CSS") << Css << Stylesheets << "style.css" << QStringList();
    // HTML Compressor gets --compress-js as an extra argument on top of the page's own.
    QTest::newRow("HTML/XML") << Html << HtmlTool << "index.html" << QStringList{"--compress-js"};
}

void TstEngine::dialogRun()
{
    QFETCH(int, page);
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);

    // What the dialog adds to its run: the language's texts and type, and the events.
    QTemporaryDir dir;
    // The good file comes first, then one named with a "bad " prefix, which is expected to fail.
    const QStringList files = writeSources(dir.path() + "/src", {name, "bad " + name});
    TCEventRecorder events;
    const CompileResult result = compileFor(request(page, mode, dir.path() + "/src", dir.path() + "/out", files, arguments));

    QCOMPARE(result.message(), Completed[page]);
    QCOMPARE(result.type(), PageType[page]);
    QCOMPARE(result.successful(), QStringList{files.at(0)});
    QCOMPARE(events.messagesOf(TCCompileState::End), QStringList{"Process Ended!"});
    // The end event must reach an object whose name ends with "Compiler", meaning the dialog and
    // not the run.
    QVERIFY(events.receiversOf(TCCompileState::End).first().endsWith(QLatin1String("Compiler")));
    const QStringList reports = events.messagesOf(TCCompileState::FileDone);
    QCOMPARE(reports.size(), 2);
    QVERIFY2(reports.at(0).startsWith("OK: " + name), qPrintable(reports.at(0)));
    QVERIFY2(reports.at(1).startsWith("FAILED: bad " + name), qPrintable(reports.at(1)));
    // Some tool output, standard or error, must reach the application during the run.
    QVERIFY(!(events.messagesOf(TCCompileState::ErrorOutput) + events.messagesOf(TCCompileState::Output)).isEmpty());
}

int main(int argc, char *argv[])
{
    // A full QApplication is needed because the runs open dialog widgets.
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstEngine test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_engine.moc"
