/*
 * Defines the main window base, which only forwards the parent to QMainWindow.
 */
#include "widgets/tcmainwindow.h"

TCMainWindow::TCMainWindow(QWidget *parent) : QMainWindow(parent) {}
