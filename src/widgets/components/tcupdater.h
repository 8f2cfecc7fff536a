#pragma once
#include "app/tcdialog.h"
#include "widgets/components/tcmanifest.h"

#include <QFile>
#include <QNetworkRequest>
#include <QUrl>

class QLabel;
class QMovie;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class TCNetwork;

// Asks the maker's update server for a signed manifest, offers a newer version, downloads
// its setup program into the download folder and starts it once its digest matches.
// One window per step, each living for one static call.
class TCUpdater : public TCDialog {
    Q_OBJECT
public:
    enum Mode { Checking = 0, UpdateAvailable = 1, Downloading = 2 };

    static void runCheck(QWidget *parent);
    static void showUpdateAvailable(const TCManifest &manifest, QWidget *parent);
    static void downloadUpdate(const TCManifest &manifest, QWidget *parent);
    // Replaces where updates come from; plain http on 127.0.0.1 only when allowed.
    static void setSource(const QUrl &checkAddress, const QByteArray &publicKey,
                          bool allowLoopbackHttp = false);

    int mode() const { return m_mode; }

public slots:
    void start();

private slots:
    void __start();
    void __endDownload(QNetworkReply *reply);
    void __end();
    void __update(qint64 received, qint64 total);
    void __write();
    void __notifyInstall();
    QNetworkReply *__check();
    QNetworkReply *__download();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    TCUpdater(int mode, const TCManifest &manifest, QWidget *parent);
    ~TCUpdater() override;
    void buildAvailable();
    void buildProgress();
    void detachReply();
    void startSetup();

    bool m_running = false;
    bool m_updateFound = false;
    bool m_downloadComplete = false;
    bool m_reusedFile = false;
    bool m_asking = false;
    bool m_finishedWhileAsking = false;
    QFile m_setupFile;
    int m_mode = Checking;
    TCNetwork *m_network = nullptr;
    QNetworkRequest m_request;
    QNetworkReply *m_reply = nullptr;
    QUrl m_url;
    TCManifest m_manifest;

    QVBoxLayout *m_layout = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_install = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_animationLabel = nullptr;
    QMovie *m_animation = nullptr;
};
