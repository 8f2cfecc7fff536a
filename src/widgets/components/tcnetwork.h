#pragma once
#include <QNetworkAccessManager>

// The updater's network access manager; every request of one updater window goes through it.
class TCNetwork : public QNetworkAccessManager {
    Q_OBJECT
public:
    explicit TCNetwork(QObject *parent = nullptr);
};
