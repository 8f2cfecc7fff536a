/*
 * Declares the QApplication subclass that sets library path, identity and icon.
 */
#pragma once
#include <QApplication>

class TCApplication : public QApplication {
    Q_OBJECT
public:
    TCApplication(int &argc, char **argv);
};
