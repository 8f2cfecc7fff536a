/*
 * Declares a QMainWindow subclass that adds nothing beyond its constructor.
 */
#pragma once
#include <QMainWindow>

class TCMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TCMainWindow(QWidget *parent = nullptr);
};
