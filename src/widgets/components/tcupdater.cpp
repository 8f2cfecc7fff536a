/*
 * Runs one modal updater window in one of three modes. A check fetches and verifies the manifest
 * and, when it is newer, opens a second window offering it. That window's install button closes it
 * and opens a downloading window, which streams the setup file into the download folder; once the
 * file's SHA-256 matches the manifest, it opens the file and quits the application. Every entry
 * point builds its window on the stack and blocks in exec(), the work begins from showEvent
 * through a queued call, and every path ends in __end, which detaches the reply, closes the file
 * and window and hands on to the next step.
 */
#include "widgets/components/tcupdater.h"
#include "app/tcconstants.h"
#include "app/tclineframe.h"
#include "widgets/components/tcnetwork.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <limits>

namespace {
// Where checks are sent and the key that verifies their answers; setSource replaces both before a
// check.
struct Source {
    QUrl checkAddress;
    QByteArray publicKey;
    bool allowLoopbackHttp;
};

Source &source()
{
    // Built on first use from the built-in address and key, with loopback http off unless
    // setSource turns it on.
    static Source current{QUrl(QString::fromLatin1(TCSite::UpdateCheck)),
                          QByteArray(reinterpret_cast<const char *>(TCSite::UpdatePublicKey),
                                     int(sizeof TCSite::UpdatePublicKey)),
                          false};
    return current;
}

// "setup.exe" becomes "setup - <ms>.exe"; a name without an extension gets the stamp at its end.
QString stampedPath(const QString &path)
{
    const QFileInfo info(path);
    QStringList parts = info.fileName().split(QLatin1Char('.'));
    // The stamp goes before the last dot only: "setup.1.2.exe" splits into setup, 1, 2 and exe,
    // and becomes "setup.1.2 - <ms>.exe".
    const QString stamp = QStringLiteral(" - ") + QString::number(QDateTime::currentDateTime().toMSecsSinceEpoch());
    if (parts.size() >= 2)
        parts[parts.size() - 2] += stamp;
    else
        parts.last() += stamp;
    return info.path() + QLatin1Char('/') + parts.join(QLatin1Char('.'));
}
}

TCUpdater::TCUpdater(int mode, const TCManifest &manifest, QWidget *parent)
    : TCDialog(parent, Qt::Window | Qt::WindowCloseButtonHint),
      m_mode(mode),
      m_network(new TCNetwork(this)),
      m_manifest(manifest)
{
    setModal(true);
    setWindowTitle(tr("Updater"));
    // Every reply of this manager ends in __endDownload, which ignores any reply but the current
    // m_reply.
    connect(m_network, &QNetworkAccessManager::finished, this, &TCUpdater::__endDownload);
    m_layout = new QVBoxLayout(this);
    if (m_mode == UpdateAvailable)
        buildAvailable();
    else
        buildProgress();
}

TCUpdater::~TCUpdater()
{
    // The manager aborts what is still running when it goes; this window must not hear of it.
    detachReply();
}

void TCUpdater::buildAvailable()
{
    setFixedSize(400, 400);
    setWindowTitle(tr("Update Available"));
    m_layout->setAlignment(Qt::AlignBottom);

    auto *headline = new QLabel(tr("A new version of TC Compiler is available."), this);
    headline->setObjectName(QStringLiteral("updateHeadline"));
    headline->setWordWrap(true);
    m_layout->addWidget(headline);
    auto *versions = new QLabel(this);
    // Plain text, so a version string from the server is never read as rich text.
    versions->setTextFormat(Qt::PlainText);
    versions->setText(tr("New version: %1\nInstalled version: %2")
                          .arg(m_manifest.version(), QCoreApplication::applicationVersion()));
    versions->setObjectName(QStringLiteral("updateVersions"));
    m_layout->addWidget(versions);
    // The notes box appears only when the manifest has notes; otherwise a stretch takes its place
    // above the line and buttons.
    if (!m_manifest.notes().isEmpty()) {
        auto *notes = new QPlainTextEdit(this);
        notes->setReadOnly(true);
        notes->setPlainText(m_manifest.notes());
        m_layout->addWidget(new QLabel(tr("What is new:"), this));
        m_layout->addWidget(notes, 1);
    } else {
        m_layout->addStretch(1);
    }

    m_layout->addWidget(TCLineFrame::horizontalLine(QFrame::Sunken));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setAlignment(Qt::AlignRight);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_install = new QPushButton(tr("Install Update"), this);
    for (QPushButton *button : {m_cancel, m_install}) {
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    m_install->setDefault(true);
    m_layout->addLayout(buttons);
    // Cancel closes the window; m_running is false in this mode, so closeEvent asks nothing.
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_install, &QPushButton::clicked, this, &TCUpdater::__notifyInstall);
}

void TCUpdater::buildProgress()
{
    setFixedSize(500, 100);
    m_status = new QLabel(m_mode == Downloading ? tr("Downloading Update...")
                                                : tr("Checking for Update..."), this);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(true);
    m_progress->setFixedHeight(30);
    // Busy until the first reply tells how much is coming.
    m_progress->setRange(0, 0);
    m_animation = new QMovie(QStringLiteral(":/images/loader.scan"), QByteArray(), this);
    m_animation->setScaledSize(QSize(120, 15));
    m_animationLabel = new QLabel(this);
    m_animationLabel->setAlignment(Qt::AlignCenter);
    m_animationLabel->setMovie(m_animation);
    m_layout->addWidget(m_status);
    m_layout->addWidget(m_progress);
    m_layout->addWidget(m_animationLabel);
}

void TCUpdater::runCheck(QWidget *parent)
{
    // On the stack: exec() in start blocks until the window closes, so the updater lives exactly
    // as long as its work.
    TCUpdater updater(Checking, TCManifest(), parent);
    updater.start();
}

void TCUpdater::showUpdateAvailable(const TCManifest &manifest, QWidget *parent)
{
    TCUpdater updater(UpdateAvailable, manifest, parent);
    updater.start();
}

void TCUpdater::downloadUpdate(const TCManifest &manifest, QWidget *parent)
{
    TCUpdater updater(Downloading, manifest, parent);
    updater.start();
}

// Takes effect for checks started afterwards; a manifest already read keeps its own loopback
// permission.
void TCUpdater::setSource(const QUrl &checkAddress, const QByteArray &publicKey, bool allowLoopbackHttp)
{
    source() = Source{checkAddress, publicKey, allowLoopbackHttp};
}

void TCUpdater::start()
{
    // Blocks in the window's own event loop; the work is started from showEvent, not here.
    exec();
}

void TCUpdater::showEvent(QShowEvent *event)
{
    TCDialog::showEvent(event);
    // Queued: the work may end the window, which must not happen before its loop runs.
    if (m_mode != UpdateAvailable && !m_running)
        QMetaObject::invokeMethod(this, &TCUpdater::__start, Qt::QueuedConnection);
}

void TCUpdater::__start()
{
    // Keeps a second showEvent from sending a second request while one runs.
    if (m_mode == UpdateAvailable || m_running)
        return;
    m_running = true;
    m_animation->start();
    // A null reply means nothing was sent: either the address was refused, or a reused setup file
    // made __download call __end itself, which already cleared m_running.
    QNetworkReply *reply = m_mode == Downloading ? __download() : __check();
    if (reply)
        connect(reply, &QNetworkReply::downloadProgress, this, &TCUpdater::__update);
    else if (m_running)
        __end();
}

QNetworkReply *TCUpdater::__check()
{
    delete m_reply;
    m_reply = nullptr;
    m_url = source().checkAddress;
    // A check address that is not allowed sends nothing, and __start then ends the window without
    // a message.
    if (!TCManifest::isAllowedAddress(m_url, source().allowLoopbackHttp))
        return nullptr;
    m_request = QNetworkRequest(m_url);
    m_reply = m_network->get(m_request);
    return m_reply;
}

QNetworkReply *TCUpdater::__download()
{
    delete m_reply;
    m_reply = nullptr;
    m_url = m_manifest.url();
    m_request = QNetworkRequest(m_url);
    // The setup file's name comes from the address; an unusable name or a refused address sends
    // nothing.
    const QString name = TCManifest::setupFileName(m_url);
    if (name.isEmpty() || !TCManifest::isAllowedAddress(m_url, m_manifest.allowsLoopbackHttp()))
        return nullptr;

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QDir().mkpath(folder);
    QString path = folder + QLatin1Char('/') + name;
    // When a file of that name exists, the user may reuse it, and its digest is still tested in
    // startSetup; otherwise the new download takes a time-stamped name and the old file stays.
    if (QFileInfo(path).isFile()) {
        const auto answer = QMessageBox::information(
            this, tr("Updater"), tr("Setup file already exists. Do you want to use this file?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes) {
            m_setupFile.setFileName(path);
            m_reusedFile = true;
            // Marked complete, so __end goes straight to startSetup without downloading anything.
            m_downloadComplete = true;
            __end();
            return nullptr;
        }
        path = stampedPath(path);
    }
    m_setupFile.setFileName(path);
    m_reply = m_network->get(m_request);
    // Each chunk is written as it arrives, so the whole setup file never has to sit in memory.
    connect(m_reply, &QIODevice::readyRead, this, &TCUpdater::__write);
    return m_reply;
}

void TCUpdater::__write()
{
    if (!m_reply)
        return;
    // The file is opened on the first chunk, so a reply that brings no data creates no file.
    const QByteArray data = m_reply->read(m_reply->bytesAvailable());
    if (!m_setupFile.isOpen() && !m_setupFile.open(QIODevice::ReadWrite))
        return;
    m_setupFile.write(data);
}

void TCUpdater::__update(qint64 received, qint64 total)
{
    // A server that sends no length leaves it unknown (-1): busy until the reply knows it.
    if (total <= 0) {
        m_progress->setRange(0, 0);
        return;
    }
    // The bar counts in int; a larger download is shown in coarser steps.
    const qint64 step = total / std::numeric_limits<int>::max() + 1;
    // For example, 5,000,000,000 bytes give step 5,000,000,000 / 2,147,483,647 + 1 = 3 and a range
    // of 0 to 1,666,666,666; any total up to the int maximum gives step 1.
    m_progress->setRange(0, int(total / step));
    m_progress->setValue(int(received / step));
}

void TCUpdater::__endDownload(QNetworkReply *reply)
{
    // Only the current reply counts; one left over from an earlier request is ignored.
    if (reply != m_reply)
        return;
    if (m_asking) {
        // Answered once the terminate question is.
        m_finishedWhileAsking = true;
        return;
    }
    if (m_mode == UpdateAvailable) {
        __end();
        return;
    }
    const bool failed = reply->error() != QNetworkReply::NoError;
    if (failed) {
        QMessageBox::critical(this, m_mode == Downloading ? tr("Download Error") : tr("Updater"),
                              reply->errorString(), QMessageBox::Ok);
    } else if (m_mode == Downloading) {
        // Writes whatever arrived after the last readyRead before the download is marked complete.
        __write();
        m_downloadComplete = true;
    } else {
        const QByteArray body = reply->readAll();
        qDebug() << !QJsonDocument::fromJson(body).isNull();
        // The body is judged only by fromReply; a manifest with any status but Valid ends the
        // check without a message.
        m_manifest = TCManifest::fromReply(body, source().publicKey, QCoreApplication::applicationVersion(),
                                           source().allowLoopbackHttp);
        m_updateFound = m_manifest.isValid();
    }
    __end();
}

void TCUpdater::detachReply()
{
    // The manager's finished signal is cut first, so the abort below cannot call __endDownload
    // again.
    disconnect(m_network, nullptr, this, nullptr);
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    if (m_reply->isRunning())
        m_reply->abort();
}

void TCUpdater::__end()
{
    // Cleared first, so the close() below passes straight through closeEvent without asking.
    m_running = false;
    // Nothing of a pending request may reach the window or the file any more.
    detachReply();
    if (m_setupFile.isOpen())
        m_setupFile.close();
    close();

    // The offer window opens as a new modal window of the same parent, and its exec() blocks here
    // until it closes.
    if (m_mode == Checking && m_updateFound)
        showUpdateAvailable(m_manifest, parentWidget());
    if (m_mode != Downloading)
        return;
    // A download that failed or was aborted leaves a partial file, which is removed; a reused file
    // always counts as complete, so it never reaches this branch.
    if (!m_downloadComplete) {
        if (!m_setupFile.fileName().isEmpty() && QFileInfo(m_setupFile.fileName()).isFile())
            m_setupFile.remove();
        return;
    }
    startSetup();
}

void TCUpdater::startSetup()
{
    const QString path = m_setupFile.fileName();
    if (!QFileInfo(path).isFile()) {
        QMessageBox::critical(this, tr("Updater"),
                              tr("Setup file does not exist or has been removed."), QMessageBox::Ok);
        return;
    }
    // Both downloaded and reused files are checked before they are opened, but a mismatch removes
    // only a file this window downloaded, never one the user chose to reuse.
    if (TCManifest::fileDigest(path) != m_manifest.sha256()) {
        if (m_reusedFile) {
            QMessageBox::critical(this, tr("Updater"),
                                  tr("The setup file is damaged. It was not started."), QMessageBox::Ok);
        } else {
            QFile::remove(path);
            QMessageBox::critical(this, tr("Updater"),
                                  tr("The downloaded setup file is damaged. It has been removed."),
                                  QMessageBox::Ok);
        }
        return;
    }
    // The setup program is opened with the system's handler and the application quits at once,
    // without waiting for it.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    QCoreApplication::quit();
}

void TCUpdater::__notifyInstall()
{
    const auto answer = QMessageBox::information(
        this, tr("Updater"),
        tr("Application will be closed during installation. Do you want to proceed?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // This window closes before the download window opens from here, so the two are never shown
    // together.
    close();
    downloadUpdate(m_manifest, parentWidget());
}

void TCUpdater::closeEvent(QCloseEvent *event)
{
    // With no request running, as in the offer window or after __end, closing needs no question.
    if (!m_running) {
        TCDialog::closeEvent(event);
        return;
    }
    // While the question is open, m_asking makes __endDownload put off a reply that finishes.
    m_asking = true;
    const auto answer = QMessageBox::critical(this, tr("Updater"),
                                              tr("Do you really want to terminate this process?"),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    m_asking = false;
    if (answer != QMessageBox::Yes) {
        event->ignore();
        // When the user declines, a reply that finished meanwhile is handled now, queued so that
        // it runs after this close event returns.
        if (m_finishedWhileAsking)
            QMetaObject::invokeMethod(this, [this] { __endDownload(m_reply); }, Qt::QueuedConnection);
        return;
    }
    // When the user confirms, __end aborts the request and, while downloading, removes the
    // incomplete file before the window closes.
    __end();
    TCDialog::closeEvent(event);
}
