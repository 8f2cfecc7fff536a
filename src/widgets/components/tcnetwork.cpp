/*
 * Constructs the manager under its parent, adding nothing to QNetworkAccessManager.
 */
#include "widgets/components/tcnetwork.h"

TCNetwork::TCNetwork(QObject *parent) : QNetworkAccessManager(parent) {}
