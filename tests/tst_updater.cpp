/*
 * Tests the updater end to end: the rules by which a signed manifest reply is accepted or
 * rejected, the check, install and download flows against a local update server, how the progress
 * bar follows the reply, the question asked when an updater window is closed, the Help menu
 * entries and the user manual page. initTestCase redirects the desktop's download folder into a
 * temporary directory, builds the setup body and sends opened file URLs to a sink. init empties
 * that folder and resets the server, the sink and the updater's source, so every test starts from
 * the same state. Each flow runs inside quitsApplication, because starting the setup may quit the
 * application. WindowWatcher callbacks look at and drive the updater windows, and ModalAnswerer
 * answers and records every message box.
 */
#include "app/tcconstants.h"
#include "widgets/components/tcmanifest.h"
#include "widgets/components/tcupdater.h"
#include "widgets/tccompiler.h"
#include "widgets/tchelpdialog.h"

#include "tcfixtures.h"
#include "tcmodal.h"
#include "tcupdateserver.h"
#include "tcurlsink.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebElement>
#include <QWebFrame>
#include <QWebView>
#include <QtTest>

// Runs the entry inside the application's event loop, as the program does, and tells
// whether the updater quit the application.
bool quitsApplication(const std::function<void()> &entry)
{
    // The singleShot with zero delay fires only once QCoreApplication::exec below processes
    // events, so the entry runs inside the real event loop. Any modal window it opens runs nested
    // inside this lambda.
    bool quit = false;
    QTimer::singleShot(0, qApp, [&] {
        entry();
        // Once QCoreApplication::quit() is called, every event loop started after it ends at once.
        QEventLoop probe;
        // A loop that ends at once returns -1 from exec, while a normal run reaches this timer and
        // returns 1. So a quit during entry() gives true, and anything else gives false.
        QTimer::singleShot(0, &probe, [&probe] { probe.exit(1); });
        quit = probe.exec() == -1;
        // Without a quit from the updater, the test ends the outer loop itself so that exec
        // returns and the caller can go on.
        if (!quit)
            QCoreApplication::exit(0);
    });
    // Blocks until entry's path quits the application or the branch above exits with 0.
    QCoreApplication::exec();
    return quit;
}

// Joins the text of every QLabel under the window with newlines, in findChildren order. An empty
// label still adds a line: "Checking for Update...\n" is one filled label followed by an empty
// one.
QString labelTexts(QWidget *window)
{
    QStringList texts;
    for (QLabel *label : window->findChildren<QLabel *>())
        texts << label->text();
    return texts.join(QLatin1Char('\n'));
}

// QtTest runs initTestCase once, then init before every test function and every data row, and
// cleanupTestCase at the end. Each *_data function supplies the rows that its test function
// fetches.
class TstUpdater : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void manifestRules_data();
    void manifestRules();
    void updateFoundShowsBothVersions();
    void checkEndsQuietly_data();
    void checkEndsQuietly();
    void installDownloadsAndStartsSetup();
    void downloadOutcome_data();
    void downloadOutcome();
    void progressFollowsTheLength_data();
    void progressFollowsTheLength();
    void terminateQuestion_data();
    void terminateQuestion();
    void helpMenuReachesUpdaterAndContact();
    void manualShowsWithImages();

private:
    // Signs the payload built from the version, the URL, the SHA-256 hex digest of the content and
    // the notes. So passing other content than the server sends yields a manifest whose digest
    // will not match the download.
    QByteArray signedReply(const QString &version, const QString &url, const QByteArray &content,
                           const QString &notes = QString()) const
    {
        const QByteArray payload = payloadText(version, url, sha256Hex(content), notes);
        return replyText(payload, m_key.sign(payload));
    }
    // Always version 1.2 against installed 1.0, with loopback http allowed, so the result passes
    // the version and address rules. This lets tests call downloadUpdate directly without a check.
    TCManifest manifestFor(const QString &url, const QByteArray &content) const
    {
        return TCManifest::fromReply(signedReply("1.2", url, content), m_key.publicKey(), "1.0", true);
    }
    // A dot in the folder's name, so that only the file's name takes the time stamp.
    QString downloadFolder() const { return m_downloads.path() + QStringLiteral("/user.downloads"); }
    // Path of a file of that name inside the redirected download folder.
    QString downloaded(const QString &name) const { return downloadFolder() + QLatin1Char('/') + name; }
    // Lists only files, sorted by name. A folder that does not exist yields an empty list.
    QStringList downloadedFiles() const { return QDir(downloadFolder()).entryList(QDir::Files, QDir::Name); }

    // Holds user-dirs.dirs; XDG_CONFIG_HOME points here so the desktop setting for downloads is
    // read from this directory.
    QTemporaryDir m_config;
    // Parent of the download folder; removed with the test object.
    QTemporaryDir m_downloads;
    // Signs every manifest; its public key is handed to TCUpdater::setSource and
    // TCManifest::fromReply.
    KeyPair m_key;
    // Local HTTP server: routes maps a path to its answer, and requests logs each path asked for,
    // in order.
    UpdateServer m_server;
    // Receives every file URL opened through QDesktopServices, so a started setup is recorded
    // instead of launched.
    OpenUrlSink m_started;
    // Shown as the parent passed to runCheck and downloadUpdate.
    QWidget m_host;
    // Body of the setup program served and compared byte for byte after download.
    QByteArray m_setup;
};

void TstUpdater::initTestCase()
{
    // Installed version 1.0, which signedReply("1.2", ...) beats and signedReply("1.0", ...) does
    // not.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    QVERIFY(m_key.isValid());
    // The key handed to the updater must be exactly 32 bytes.
    QCOMPARE(m_key.publicKey().size(), 32);
    QVERIFY(m_server.isListening());
    // The user's download folder, by the desktop's own setting.
    QVERIFY(m_config.isValid() && m_downloads.isValid());
    // QStandardPaths reads XDG_DOWNLOAD_DIR from user-dirs.dirs under XDG_CONFIG_HOME. The check
    // below proves the redirection took hold before any download runs.
    QFile dirs(m_config.path() + QStringLiteral("/user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOWNLOAD_DIR=\"" + downloadFolder().toUtf8() + "\"\n");
    dirs.close();
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), downloadFolder());

    // Several chunks, so that progress shows on the way.
    for (int i = 0; m_setup.size() < 300000; ++i)
        m_setup += QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha256);
    // Calls QDesktopServices::openUrl makes with a file URL go to m_started's open slot;
    // cleanupTestCase removes this handler.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_started, "open");
    // The application's main window stands behind every updater window.
    m_host.resize(300, 200);
    // Shown once here and never hidden by the tests; downloadOutcome checks it is still visible
    // after a failed start.
    m_host.show();
}

void TstUpdater::init()
{
    // Leftovers from an earlier row would trigger the reuse question and spoil the file counts.
    for (const QString &name : downloadedFiles())
        QVERIFY(QFile::remove(downloaded(name)));
    m_server.release();
    // Routes and request log start empty, so a test that sets only .body on a route gets the other
    // route fields at their defaults.
    m_server.routes.clear();
    m_server.requests.clear();
    m_started.urls.clear();
    // checkEndsQuietly changes the source's loopback permission, so every test restores the
    // loopback server and allows http to it.
    TCUpdater::setSource(QUrl(m_server.url("/app/TCCompiler/")), m_key.publicKey(), true);
}

void TstUpdater::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TstUpdater::manifestRules_data()
{
    // Each row gives a reply, the installed version, whether loopback http is allowed, and the
    // expected TCManifest status as an int.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<bool>("allowLoopbackHttp");
    QTest::addColumn<int>("status");

    const QString url = QStringLiteral("https://tccompiler.example.org/download/tc-compiler-setup.exe");
    const QString digest = sha256Hex("setup program");
    const QByteArray payload = payloadText("1.2", url, digest, "Faster runs.");
    const QByteArray signature = m_key.sign(payload);
    const auto signedBy = [this](const QByteArray &text) { return replyText(text, m_key.sign(text)); };
    const KeyPair stranger;
    QByteArray flipped = signature;
    // Flips the lowest bit of byte 10, so the signature keeps its length but no longer matches the
    // payload.
    flipped[10] = char(flipped.at(10) ^ 0x01);

    QTest::newRow("valid") << replyText(payload, signature) << "1.0" << false << int(TCManifest::Valid);
    QTest::newRow("valid without notes") << signedBy(payloadText("1.2", url, digest)) << "1.0" << false
                                         << int(TCManifest::Valid);
    QTest::newRow("bad signature") << replyText(payload, flipped) << "1.0" << false << int(TCManifest::BadSignature);
    QTest::newRow("signed by another key") << replyText(payload, stranger.sign(payload)) << "1.0" << false
                                           << int(TCManifest::BadSignature);
    // The payload names another digest while the signature is for the original payload, so the
    // signature check fails even though the key is right.
    QTest::newRow("signature of other content")
        << replyText(payloadText("1.2", url, sha256Hex("other program")), signature) << "1.0" << false
        << int(TCManifest::BadSignature);
    // A signature that does not decode counts as a bad signature, not as a malformed reply.
    QTest::newRow("signature not base64")
        << QJsonDocument(QJsonObject{{"payload", QString::fromUtf8(payload)}, {"signature", "@@ not base64 @@"}}).toJson()
        << "1.0" << false << int(TCManifest::BadSignature);
    QTest::newRow("older") << signedBy(payloadText("0.9", url, digest)) << "1.0" << false << int(TCManifest::NotNewer);
    QTest::newRow("equal") << signedBy(payloadText("1.0", url, digest)) << "1.0" << false << int(TCManifest::NotNewer);
    // Trailing zero parts compare equal: 1.0.0 is not newer than 1.0.
    QTest::newRow("equal with trailing zero") << signedBy(payloadText("1.0.0", url, digest)) << "1.0" << false
                                              << int(TCManifest::NotNewer);
    // Versions compare part by part as numbers, not as text: 10 > 9, so 1.10 beats 1.9.
    QTest::newRow("1.10 is newer than 1.9") << signedBy(payloadText("1.10", url, digest)) << "1.9" << false
                                            << int(TCManifest::Valid);
    QTest::newRow("1.9 is older than 1.10") << signedBy(payloadText("1.9", url, digest)) << "1.10" << false
                                            << int(TCManifest::NotNewer);
    QTest::newRow("patch level") << signedBy(payloadText("1.0.1", url, digest)) << "1.0" << false
                                 << int(TCManifest::Valid);
    QTest::newRow("version not dotted numbers") << signedBy(payloadText("2.0-beta", url, digest)) << "1.0" << false
                                                << int(TCManifest::BadVersion);
    QTest::newRow("not json") << QByteArray("<html>Update server</html>") << "1.0" << false << int(TCManifest::NotJson);
    QTest::newRow("empty reply") << QByteArray() << "1.0" << false << int(TCManifest::NotJson);
    QTest::newRow("payload not json") << signedBy("version=1.2") << "1.0" << false << int(TCManifest::NotJson);
    // A reply with a payload but no signature field is rated NotJson, like any reply that lacks
    // the expected shape.
    QTest::newRow("missing signature") << QJsonDocument(QJsonObject{{"payload", QString::fromUtf8(payload)}}).toJson()
                                       << "1.0" << false << int(TCManifest::NotJson);
    QTest::newRow("missing url")
        << signedBy(QJsonDocument(QJsonObject{{"version", "1.2"}, {"sha256", digest}}).toJson()) << "1.0" << false
        << int(TCManifest::MissingField);
    QTest::newRow("missing digest")
        << signedBy(QJsonDocument(QJsonObject{{"version", "1.2"}, {"url", url}}).toJson()) << "1.0" << false
        << int(TCManifest::MissingField);
    // A version given as a JSON number, not a string, counts as a missing field.
    QTest::newRow("version a number")
        << signedBy(QJsonDocument(QJsonObject{{"version", 2}, {"url", url}, {"sha256", digest}}).toJson()) << "1.0"
        << false << int(TCManifest::MissingField);
    // "abc" is too short to be a SHA-256 hex digest, which has 64 hex digits.
    QTest::newRow("digest not hex") << signedBy(payloadText("1.2", url, "abc")) << "1.0" << false
                                    << int(TCManifest::BadDigest);
    QTest::newRow("http url") << signedBy(payloadText("1.2", "http://tccompiler.example.org/setup.exe", digest))
                              << "1.0" << false << int(TCManifest::BadAddress);
    QTest::newRow("loopback http, not allowed")
        << signedBy(payloadText("1.2", "http://127.0.0.1:8080/setup.exe", digest)) << "1.0" << false
        << int(TCManifest::BadAddress);
    // Loopback http passes only with allowLoopbackHttp set; other http hosts and ftp fail either
    // way.
    QTest::newRow("loopback http, allowed")
        << signedBy(payloadText("1.2", "http://127.0.0.1:8080/setup.exe", digest)) << "1.0" << true
        << int(TCManifest::Valid);
    QTest::newRow("other http host, allowed loopback")
        << signedBy(payloadText("1.2", "http://192.168.1.5/setup.exe", digest)) << "1.0" << true
        << int(TCManifest::BadAddress);
    QTest::newRow("ftp url") << signedBy(payloadText("1.2", "ftp://tccompiler.example.org/setup.exe", digest))
                             << "1.0" << false << int(TCManifest::BadAddress);
    // Each name becomes the last part of the URL path: empty, a dot, two dots, two dots
    // percent-encoded, a leading dot, and a percent-encoded backslash. Every one must be refused
    // as a file name.
    for (const char *name : {"", ".", "..", "%2E%2E", ".hidden", "a%5Cb.exe"}) {
        QTest::addRow("file name \"%s\"", name)
            << signedBy(payloadText("1.2", QStringLiteral("https://tccompiler.example.org/dl/") + name, digest))
            << "1.0" << false << int(TCManifest::BadFileName);
    }
}

void TstUpdater::manifestRules()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, installed);
    QFETCH(bool, allowLoopbackHttp);
    QFETCH(int, status);

    // The installed version comes from the row, not from the application version set in
    // initTestCase.
    const TCManifest manifest = TCManifest::fromReply(reply, m_key.publicKey(), installed, allowLoopbackHttp);
    QCOMPARE(int(manifest.status()), status);
    QCOMPARE(manifest.isValid(), status == TCManifest::Valid);
    // Only the "valid" row also checks each parsed field, including the notes.
    if (QByteArray(QTest::currentDataTag()) == "valid") {
        QCOMPARE(manifest.version(), QStringLiteral("1.2"));
        QCOMPARE(manifest.url(), QUrl("https://tccompiler.example.org/download/tc-compiler-setup.exe"));
        QCOMPARE(manifest.sha256(), sha256Hex("setup program"));
        QCOMPARE(manifest.notes(), QStringLiteral("Faster runs."));
    }
}

void TstUpdater::updateFoundShowsBothVersions()
{
    // The notes carry a newline and markup so the test can see how they are shown.
    m_server.routes["/app/TCCompiler/"].body =
        signedReply("1.2", m_server.url("/setup.bin"), m_setup, "Faster runs.\nA new <b>log</b>.");
    QStringList checking;
    QStringList available;
    QString notes;
    // For the checking window it records title, labels and size. For the offer it also records
    // each button, with " (default)" on the default one, and the notes, then clicks the first
    // button.
    WindowWatcher<TCUpdater> watcher([&](TCUpdater *window) {
        if (window->mode() == TCUpdater::Checking) {
            checking << window->windowTitle() << labelTexts(window)
                     << QStringLiteral("%1x%2").arg(window->width()).arg(window->height());
            return true;
        }
        available << window->windowTitle() << labelTexts(window)
                  << QStringLiteral("%1x%2").arg(window->width()).arg(window->height());
        for (QPushButton *button : window->findChildren<QPushButton *>())
            available << button->text() + (button->isDefault() ? QStringLiteral(" (default)") : QString());
        if (auto *edit = window->findChild<QPlainTextEdit *>())
            notes = edit->toPlainText();
        // The first button found is Cancel, as the expected list below shows, so no download
        // starts.
        window->findChild<QPushButton *>()->click(); // Cancel
        return true;
    });
    // Any box would be answered No; the test expects none at all.
    ModalAnswerer boxes(QMessageBox::No);
    QVERIFY(!quitsApplication([this] { TCUpdater::runCheck(&m_host); }));

    QCOMPARE(m_server.requests, QStringList{"/app/TCCompiler/"});
    // The check may be over before the watcher looks; when it is seen, it is the checking window.
    if (!checking.isEmpty())
        QCOMPARE(checking, (QStringList{"Updater", "Checking for Update...\n", "500x100"}));
    QCOMPARE(available, (QStringList{"Update Available",
                                     "A new version of TC Compiler is available.\nNew version: 1.2\n"
                                     "Installed version: 1.0\nWhat is new:",
                                     "400x400", "Cancel", "Install Update (default)"}));
    // The notes appear as plain text, the tags kept literally.
    QCOMPARE(notes, QStringLiteral("Faster runs.\nA new <b>log</b>."));
    QCOMPARE(boxes.count(), 0);
    QVERIFY(m_started.urls.isEmpty());
}

void TstUpdater::checkEndsQuietly_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("allowLoopbackHttp");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QStringList>("boxTitles");

    // The loopback http address of the setup, allowed only when the row sets allowLoopbackHttp.
    const QString url = m_server.url("/setup.bin");
    const QByteArray payload = payloadText("1.2", url, sha256Hex(m_setup));
    // Valid JSON but without a signed payload.
    QTest::newRow("not a manifest") << 200 << QByteArray("{\"version\": \"9.0\"}") << true << 1 << QStringList();
    QTest::newRow("not json") << 200 << QByteArray("<html></html>") << true << 1 << QStringList();
    QTest::newRow("signed by another key") << 200 << replyText(payload, KeyPair().sign(payload)) << true << 1
                                           << QStringList();
    QTest::newRow("not newer") << 200 << signedReply("1.0", url, m_setup) << true << 1 << QStringList();
    // Only a server error is reported to the user; every other failure ends the check without a
    // box.
    QTest::newRow("server error") << 500 << QByteArray("down") << true << 1 << QStringList{"Updater"};
    // With loopback http refused, the source address itself is http, so the check ends before any
    // request: 0 requests.
    QTest::newRow("http address refused") << 200 << signedReply("1.2", url, m_setup) << false << 0 << QStringList();
}

void TstUpdater::checkEndsQuietly()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(bool, allowLoopbackHttp);
    QFETCH(int, requests);
    QFETCH(QStringList, boxTitles);

    TCUpdater::setSource(QUrl(m_server.url("/app/TCCompiler/")), m_key.publicKey(), allowLoopbackHttp);
    // The third value is -1 here, as in every row that needs no pacing of the body.
    m_server.routes["/app/TCCompiler/"] = UpdateServer::Route{status, reply, -1};
    QList<int> modes;
    WindowWatcher<TCUpdater> watcher([&](TCUpdater *window) {
        modes << window->mode();
        if (window->mode() == TCUpdater::UpdateAvailable)
            window->close();
        return true;
    });
    ModalAnswerer boxes(QMessageBox::Ok);
    QVERIFY(!quitsApplication([this] { TCUpdater::runCheck(&m_host); }));

    QCOMPARE(m_server.requests.size(), requests);
    QVERIFY2(!modes.contains(TCUpdater::UpdateAvailable), "no update is offered");
    QCOMPARE(boxes.titles(), boxTitles);
    if (!boxTitles.isEmpty())
        QVERIFY(boxes.texts().first().contains(QStringLiteral("Server Error")));
}

void TstUpdater::installDownloadsAndStartsSetup()
{
    m_server.routes["/app/TCCompiler/"].body = signedReply("1.2", m_server.url("/setup.bin"), m_setup);
    // The third value, half the body, pairs with sendMore and release below, which the callback
    // uses to pace the reply.
    m_server.routes["/setup.bin"] = UpdateServer::Route{200, m_setup, m_setup.size() / 2};
    QStringList downloading;
    bool progressShown = false;
    WindowWatcher<TCUpdater> watcher([&](TCUpdater *window) {
        if (window->mode() == TCUpdater::Checking)
            return true;
        if (window->mode() == TCUpdater::UpdateAvailable) {
            // Queued: the download window that follows runs its own loop.
            QMetaObject::invokeMethod(window->findChildren<QPushButton *>().at(1), &QPushButton::click,
                                      Qt::QueuedConnection); // Install Update
            return true;
        }
        // Downloading: the reply reports progress at most every so often, so a little more
        // is sent until the bar shows some; then the rest follows.
        auto *progress = window->findChild<QProgressBar *>();
        // Returns false while it waits for the server to hold the reply or for the bar to move,
        // and true once the window is recorded.
        if (!m_server.holding())
            return false;
        if (progress->value() <= 0) {
            m_server.sendMore(1000);
            return false;
        }
        downloading << window->windowTitle() << labelTexts(window)
                    << QStringLiteral("%1x%2").arg(window->width()).arg(window->height());
        // The bar must be on the way: its maximum is the full size and its value lies strictly
        // between 0 and 300000.
        progressShown = progress->maximum() == m_setup.size() && progress->value() > 0
            && progress->value() < m_setup.size();
        // The rest of the body follows, so the download can finish.
        m_server.release();
        return true;
    });
    // Yes to the question whether the application may close for the installation.
    ModalAnswerer boxes(QMessageBox::Yes);
    QVERIFY2(quitsApplication([this] { TCUpdater::runCheck(&m_host); }), "the application quits for the setup");

    QCOMPARE(boxes.boxes(),
             QStringList{"Updater: Application will be closed during installation. Do you want to proceed?"});
    QCOMPARE(downloading, (QStringList{"Updater", "Downloading Update...\n", "500x100"}));
    QVERIFY2(progressShown, "the bar shows part of the whole size");
    QCOMPARE(m_server.requests, (QStringList{"/app/TCCompiler/", "/setup.bin"}));
    const QString setup = downloaded("setup.bin");
    // Exactly one file URL is opened: the downloaded setup, named like the URL's last part.
    QCOMPARE(m_started.urls, QList<QUrl>{QUrl::fromLocalFile(setup)});
    QFile file(setup);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The saved file holds exactly the served body.
    QCOMPARE(file.readAll(), m_setup);
}

void TstUpdater::downloadOutcome_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("existing"); // a null array: no file of that name yet
    QTest::addColumn<int>("reuse");           // the answer to the reuse question
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("requested");
    QTest::addColumn<QString>("started");     // pattern of the started file's name; empty: none
    QTest::addColumn<QStringList>("boxes");   // "title: text"
    QTest::addColumn<QStringList>("left");    // patterns of the files left in the download folder

    // Columns left, boxes and started hold regular expressions, or a prefix ending in '*' in the
    // boxes column.
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    const QByteArray none;
    const QByteArray old("an older setup program");
    const QString reuseQuestion = QStringLiteral("Updater: Setup file already exists. Do you want to use this file?");
    QTest::newRow("digest matches") << "setup.bin" << none << no << 200 << false << false << true
                                    << "setup\\.bin" << QStringList() << QStringList{"setup\\.bin"};
    // The served body does not match the manifest's digest, so no setup starts and the file is
    // gone.
    QTest::newRow("digest differs") << "setup.bin" << none << no << 200 << false << true << true << ""
                                    << QStringList{"Updater: The downloaded setup file is damaged. It has been removed."}
                                    << QStringList();
    // With Yes to reuse and matching content, nothing is downloaded and the existing file is
    // started.
    QTest::newRow("existing file reused") << "setup.bin" << m_setup << yes << 200 << false << false << false
                                          << "setup\\.bin" << QStringList{reuseQuestion} << QStringList{"setup\\.bin"};
    // Reuse is accepted, but the old content fails the digest, so nothing starts and the old file
    // stays.
    QTest::newRow("existing file damaged") << "setup.bin" << old << yes << 200 << false << false << false << ""
                                           << QStringList{reuseQuestion,
                                                          "Updater: The setup file is damaged. It was not started."}
                                           << QStringList{"setup\\.bin"};
    // With No to reuse, the new download gets a 13-digit time stamp before the extension, and the
    // old file is kept.
    QTest::newRow("existing file kept, new one beside")
        << "setup.bin" << old << no << 200 << false << false << true << "setup - \\d{13}\\.bin"
        << QStringList{reuseQuestion} << QStringList{"setup - \\d{13}\\.bin", "setup\\.bin"};
    // Without an extension, the time stamp goes at the end of the name.
    QTest::newRow("no extension, new one beside")
        << "setup" << old << no << 200 << false << false << true << "setup - \\d{13}"
        << QStringList{reuseQuestion} << QStringList{"setup", "setup - \\d{13}"};
    QTest::newRow("server error") << "setup.bin" << none << no << 500 << false << false << true << ""
                                  << QStringList{"Download Error: *"} << QStringList();
    QTest::newRow("dropped halfway") << "setup.bin" << none << no << 200 << true << false << true << ""
                                     << QStringList{"Download Error: *"} << QStringList();
    // The unsafe name is refused before any request, box or file.
    QTest::newRow("unsafe file name") << ".." << none << no << 200 << false << false << false << ""
                                      << QStringList() << QStringList();
}

void TstUpdater::downloadOutcome()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, existing);
    QFETCH(int, reuse);
    QFETCH(int, status);
    QFETCH(bool, drop);
    QFETCH(bool, damaged);
    QFETCH(bool, requested);
    QFETCH(QString, started);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, left);

    const QString path = QStringLiteral("/dl/") + name;
    // A dropped row holds back the second half of the body; otherwise the third value is -1.
    m_server.routes[path] = UpdateServer::Route{status, m_setup, drop ? m_setup.size() / 2 : -1};
    // Writes the existing file before the download, so the updater finds it.
    if (!existing.isNull())
        TCFixtures::writeFile(downloaded(name), existing);
    // A damaged row signs the digest of other content, so the served body will not match.
    const TCManifest manifest = manifestFor(m_server.url(path), damaged ? QByteArray("another program") : m_setup);
    // A connection is dropped once the download shows progress: closed while the request
    // still waits for its answer, Qt would send the request again.
    WindowWatcher<TCUpdater> dropper([&](TCUpdater *window) {
        auto *progress = window->findChild<QProgressBar *>();
        // Only dropped rows act here, and only on a downloading window that has its progress bar.
        if (!drop || window->mode() != TCUpdater::Downloading || !progress)
            return true;
        if (!m_server.holding())
            return false;
        if (progress->value() <= 0) {
            m_server.sendMore(1000);
            return false;
        }
        m_server.drop();
        return true;
    });

    // The row's answer goes to the reuse question. Any other box is answered Ok by the handler
    // below, which changes the answer before it is given.
    ModalAnswerer answerer{QMessageBox::StandardButton(reuse)};
    answerer.onShown([&answerer](QMessageBox *box) {
        if (box->windowTitle() != QLatin1String("Updater") || !box->text().startsWith(QLatin1String("Setup file")))
            answerer.setButton(QMessageBox::Ok);
    });
    const bool quit = quitsApplication([&] { TCUpdater::downloadUpdate(manifest, &m_host); });

    const QStringList seen = answerer.boxes();
    QCOMPARE(seen.size(), boxes.size());
    for (int i = 0; i < boxes.size(); ++i) {
        // A trailing '*' means the seen box starts with the text before it and adds at least one
        // more character, such as the error detail.
        if (boxes.at(i).endsWith(QLatin1Char('*')))
            QVERIFY2(seen.at(i).startsWith(boxes.at(i).chopped(1)) && seen.at(i).size() > boxes.at(i).size(),
                     qPrintable(seen.at(i)));
        else
            QCOMPARE(seen.at(i), boxes.at(i));
    }
    QCOMPARE(m_server.requests, requested ? QStringList{path} : QStringList());
    // The application quits exactly when a setup is started.
    QCOMPARE(quit, !started.isEmpty());

    const QStringList files = downloadedFiles();
    QCOMPARE(files.size(), left.size());
    for (const QString &pattern : left) {
        // Anchored, so the pattern must match the whole file name, not just part of it.
        const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern));
        QVERIFY2(!files.filter(whole).isEmpty(), qPrintable(files.join(", ") + " lacks " + pattern));
    }
    // An existing file is never overwritten, whatever the answer.
    if (!existing.isNull()) {
        QFile file(downloaded(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), "the existing file stays");
        QCOMPARE(file.readAll(), existing);
    }
    if (started.isEmpty()) {
        QCOMPARE(m_started.urls, QList<QUrl>());
        // When nothing starts, the host window stays shown.
        QVERIFY(m_host.isVisible());
        return;
    }
    QCOMPARE(m_started.urls.size(), 1);
    const QString startedFile = m_started.urls.first().toLocalFile();
    QCOMPARE(m_started.urls.first(), QUrl::fromLocalFile(startedFile));
    // The started file lies directly in the download folder.
    QCOMPARE(QFileInfo(startedFile).path(), downloadFolder());
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(started)).match(QFileInfo(startedFile).fileName()).hasMatch(),
             qPrintable(startedFile));
    QFile file(startedFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), m_setup);
}

void TstUpdater::progressFollowsTheLength_data()
{
    QTest::addColumn<bool>("sendsLength");
    QTest::newRow("length sent") << true;
    QTest::newRow("no length") << false;
}

void TstUpdater::progressFollowsTheLength()
{
    QFETCH(bool, sendsLength);
    // The fourth value tells whether the server sends the body's length. The third, half the body,
    // is paced by sendMore and release below.
    m_server.routes["/setup.bin"] = UpdateServer::Route{200, m_setup, m_setup.size() / 2, sendsLength};
    const TCManifest manifest = manifestFor(m_server.url("/setup.bin"), m_setup);
    // What the bar shows right after each progress report of the download reaches it.
    struct Shown {
        qint64 received;
        qint64 total;
        int minimum;
        int maximum;
        int value;
    };
    QList<Shown> shown;
    bool listening = false;
    WindowWatcher<TCUpdater> watcher([&](TCUpdater *window) {
        // The reply is found as a child of the updater window. Until both it and the bar exist,
        // the callback waits.
        auto *reply = window->findChild<QNetworkReply *>();
        auto *bar = window->findChild<QProgressBar *>();
        if (!reply || !bar)
            return false;
        // Connects once, so each progress report is recorded once.
        if (!listening) {
            listening = true;
            connect(reply, &QNetworkReply::downloadProgress, bar, [&shown, bar](qint64 received, qint64 total) {
                shown << Shown{received, total, bar->minimum(), bar->maximum(), bar->value()};
            });
        }
        // A little more at a time until a report on the way has come; then the rest.
        if (!m_server.holding())
            return false;
        // Sends more until a report with some bytes received has come; then releases the rest.
        if (shown.isEmpty() || shown.last().received <= 0) {
            m_server.sendMore(1000);
            return false;
        }
        m_server.release();
        return true;
    });
    ModalAnswerer boxes(QMessageBox::Ok);
    QVERIFY2(quitsApplication([&] { TCUpdater::downloadUpdate(manifest, &m_host); }), "the setup starts");
    QCOMPARE(boxes.count(), 0);

    const auto onTheWay = std::find_if(shown.cbegin(), shown.cend(), [this](const Shown &report) {
        return report.received > 0 && report.received < m_setup.size();
    });
    QVERIFY(onTheWay != shown.cend());
    // A report on the way carries the full length when it is sent, and -1 when it is not.
    QCOMPARE(onTheWay->total, sendsLength ? qint64(m_setup.size()) : qint64(-1));
    for (const Shown &report : qAsConst(shown)) {
        const QString what = QStringLiteral("%1 of %2 shown as %3..%4 at %5")
                                 .arg(report.received).arg(report.total)
                                 .arg(report.minimum).arg(report.maximum).arg(report.value);
        // A negative total means the length is still unknown.
        if (report.total < 0) {
            // Busy: a bar whose range is empty moves to and fro.
            QVERIFY2(report.minimum == 0 && report.maximum == 0, qPrintable(what));
        } else {
            // With a known length the bar's range is 0 to the total and its value is the byte
            // count: 150000 of 300000 shows as 0..300000 at 150000.
            QVERIFY2(report.minimum == 0 && report.maximum == report.total && report.value == report.received,
                     qPrintable(what));
        }
    }
    // At the end the length is known either way, and the bar is full.
    QCOMPARE(shown.last().received, qint64(m_setup.size()));
    QCOMPARE(shown.last().maximum, m_setup.size());
    QCOMPARE(shown.last().value, m_setup.size());
}

void TstUpdater::terminateQuestion_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("answer");
    // Each mode is tried with No, which keeps the window, and Yes, which terminates.
    QTest::newRow("checking, go on") << int(TCUpdater::Checking) << int(QMessageBox::No);
    QTest::newRow("checking, terminate") << int(TCUpdater::Checking) << int(QMessageBox::Yes);
    QTest::newRow("downloading, go on") << int(TCUpdater::Downloading) << int(QMessageBox::No);
    QTest::newRow("downloading, terminate") << int(TCUpdater::Downloading) << int(QMessageBox::Yes);
}

void TstUpdater::terminateQuestion()
{
    QFETCH(int, mode);
    QFETCH(int, answer);

    const QString url = m_server.url("/setup.bin");
    const QString setup = downloaded("setup.bin");
    // The manifest route holds from the start, so the checking window waits in Checking until the
    // callback releases it.
    m_server.routes["/app/TCCompiler/"] = UpdateServer::Route{200, signedReply("1.2", url, m_setup), 0};
    m_server.routes["/setup.bin"] = UpdateServer::Route{200, m_setup, m_setup.size() / 2};
    bool stillOpenAfterAnswer = false;
    bool partialFile = false;
    QPointer<TCUpdater> asked;
    // How many times an update was offered after the question.
    int offered = 0;
    WindowWatcher<TCUpdater> watcher([&](TCUpdater *window) {
        if (window->mode() == TCUpdater::UpdateAvailable) {
            ++offered;
            window->close();
            return true;
        }
        if (!m_server.holding())
            return false;
        // In Downloading mode the question is asked only once part of the setup file exists on
        // disk.
        if (mode == TCUpdater::Downloading) {
            partialFile = QFileInfo(setup).isFile();
            if (!partialFile)
                return false;
        }
        m_server.release();
        asked = window;
        // Close asks the question; by the time it returns, the answerer has replied. A No leaves
        // the window visible.
        window->close(); // asks; the answerer replies
        stillOpenAfterAnswer = window->isVisible();
        return true;
    });
    ModalAnswerer boxes{QMessageBox::StandardButton(answer)};
    // The reply ends while the question is open: it must wait for the answer.
    bool endedDuringQuestion = false;
    // While the question is open, this waits up to 60 seconds for the held reply to finish. So the
    // reply ends during the question, and the updater must handle that after the answer.
    boxes.onShown([&](QMessageBox *) {
        endedDuringQuestion = QTest::qWaitFor([&asked] {
            auto *reply = asked ? asked->findChild<QNetworkReply *>() : nullptr;
            return reply && reply->isFinished();
        }, 60000);
    });
    const TCManifest manifest = manifestFor(url, m_setup);
    const bool quit = quitsApplication([&] {
        if (mode == TCUpdater::Checking)
            TCUpdater::runCheck(&m_host);
        else
            TCUpdater::downloadUpdate(manifest, &m_host);
    });

    QCOMPARE(boxes.boxes(), QStringList{"Updater: Do you really want to terminate this process?"});
    QVERIFY(endedDuringQuestion);
    // No means go on; Yes terminates.
    const bool goOn = answer == QMessageBox::No;
    QCOMPARE(stillOpenAfterAnswer, goOn);
    if (mode == TCUpdater::Checking) {
        // Going on after a check lets the reply's offer appear once; terminating offers nothing.
        // Either way the check does not quit.
        QCOMPARE(offered, goOn ? 1 : 0);
        QVERIFY(!quit);
        return;
    }
    QVERIFY(partialFile);
    QCOMPARE(quit, goOn);
    // Going on finishes the download and starts the setup. Terminating leaves no file and starts
    // nothing.
    QCOMPARE(m_started.urls, goOn ? QList<QUrl>{QUrl::fromLocalFile(setup)} : QList<QUrl>());
    QCOMPARE(downloadedFiles(), goOn ? QStringList{"setup.bin"} : QStringList());
}

void TstUpdater::helpMenuReachesUpdaterAndContact()
{
    OpenUrlSink browser;
    // https URLs opened while this test runs go to the local sink instead of a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    // An empty JSON object makes the check end without an offer.
    m_server.routes["/app/TCCompiler/"].body = "{}";
    TCCompiler window;
    QList<QAction *> entries;
    for (QAction *top : window.menuBar()->actions()) {
        if (top->text() == QLatin1String("&Help"))
            entries = top->menu()->actions();
    }
    // The Help menu has four entries; the third checks for updates and the fourth opens the
    // contact page.
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries.at(2)->text(), QStringLiteral("Check for Updates..."));
    QCOMPARE(entries.at(3)->text(), QStringLiteral("Contact"));

    QList<QWidget *> parents;
    WindowWatcher<TCUpdater> watcher([&](TCUpdater *updater) {
        parents << updater->parentWidget();
        return true;
    });
    entries.at(2)->trigger();
    // QTRY_ macros keep processing events until the check's request arrives and no modal window
    // remains.
    QTRY_COMPARE(m_server.requests, QStringList{"/app/TCCompiler/"});
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    // The updater window may be gone before the watcher sees it. When seen, its parent is the main
    // window.
    if (!parents.isEmpty())
        QCOMPARE(parents, QList<QWidget *>{&window});

    entries.at(3)->trigger();
    // The contact entry opens TCSite::Contact, which the sink records.
    QTRY_COMPARE(browser.urls, QList<QUrl>{QUrl(QString::fromLatin1(TCSite::Contact))});
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TstUpdater::manualShowsWithImages()
{
    TCHelpDialog help;
    QSignalSpy loaded(help.view(), &QWebView::loadFinished);
    // wait returns false when the load finished before it began waiting, so a recorded signal also
    // counts.
    QVERIFY(loaded.wait(10000) || loaded.count() > 0);
    // The first argument of loadFinished is true when the page loaded without error.
    QCOMPARE(loaded.first().first().toBool(), true);
    QWebFrame *frame = help.view()->page()->mainFrame();
    QCOMPARE(help.view()->title(), QStringLiteral("TC Compiler User Manual"));
    QCOMPARE(frame->findFirstElement("h1").toPlainText(), QStringLiteral("TC Compiler User Manual"));

    // Every image has loaded once the page has; a broken one has no natural width.
    const QWebElementCollection images = frame->findAllElements("img");
    QVERIFY(images.count() >= 5);
    // The page must contain at least five images, and each must report complete with a natural
    // width above 0.
    for (QWebElement image : images) {
        QVERIFY2(image.evaluateJavaScript("this.complete && this.naturalWidth > 0").toBool(),
                 qPrintable(image.attribute("src")));
    }
    // Links inside the manual lead somewhere.
    for (const QWebElement &link : frame->findAllElements("a[href^='#']")) {
        const QString target = link.attribute("href").mid(1);
        // The attribute selector finds the id as written, without CSS escaping of the target name.
        QVERIFY2(!frame->findFirstElement("[id='" + target + "']").isNull(), qPrintable(target));
    }
}

// QTEST_MAIN builds the application object and runs every private slot of TstUpdater in order.
QTEST_MAIN(TstUpdater)
#include "tst_updater.moc"
// The URL sink declares a slot; its meta-object is built here.
#include "moc_tcurlsink.cpp"
