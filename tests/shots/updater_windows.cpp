// Not a test: shows the updater's windows as a user meets them, against a local stand-in
// for the update server, so that scripts/manual-screenshots can photograph them. The
// download stops part way and stays there until the program is ended.
#include "app/tcapplication.h"
#include "widgets/components/tcupdater.h"

#include "tcupdateserver.h"

#include <QFile>
#include <QTimer>
#include <QWidget>

int main(int argc, char *argv[])
{
    TCApplication app(argc, argv);
    // The main window is not there to keep the program alive between the windows.
    app.setQuitOnLastWindowClosed(false);

    KeyPair key;
    UpdateServer server;
    const QByteArray setup(8 * 1024 * 1024, 'x');
    const QString setupPath = QStringLiteral("/download/tc-compiler-setup-1.1.exe");
    const QByteArray payload = payloadText(
        QStringLiteral("1.1"), server.url(setupPath), sha256Hex(setup),
        QStringLiteral("Closure Compiler 20240317: modern JavaScript in, ECMAScript 5 or 2015 out.\n"
                       "Source maps for separate outputs.\n"
                       "Sizes and savings in the results window.\n"
                       "The whole run in the activity log."));
    server.routes[QStringLiteral("/app/TCCompiler/")].body = replyText(payload, key.sign(payload));
    server.routes[setupPath] = UpdateServer::Route{200, setup, 256 * 1024};
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, [&server, &setup] {
        if (server.heldBytes() > setup.size() * 3 / 5)
            server.sendMore(256 * 1024);
    });
    trickle.start(100);

    // The windows take the main window's style sheet from their parent, as in the program.
    QWidget mainWindow;
    mainWindow.setGeometry(0, 0, 1280, 800);
    QFile style(QStringLiteral(":/css/style"));
    if (style.open(QIODevice::ReadOnly))
        mainWindow.setStyleSheet(QString::fromUtf8(style.readAll()));
    TCUpdater::setSource(QUrl(server.url(QStringLiteral("/app/TCCompiler/"))), key.publicKey(), true);
    QTimer::singleShot(0, &mainWindow, [&mainWindow] { TCUpdater::runCheck(&mainWindow); });
    return app.exec();
}
