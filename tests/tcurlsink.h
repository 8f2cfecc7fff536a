#pragma once
// Receives what QDesktopServices::openUrl would hand the desktop, for the schemes a test
// registers it for with QDesktopServices::setUrlHandler(scheme, &sink, "open").
#include <QList>
#include <QObject>
#include <QUrl>

class OpenUrlSink : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};
