/*
 * Declares a frame subclass with factories for horizontal and vertical separators.
 */
#pragma once
#include <QFrame>

class TCLineFrame : public QFrame {
    Q_OBJECT
public:
    explicit TCLineFrame(QWidget *parent = nullptr);
    static TCLineFrame *horizontalLine(QFrame::Shadow shadow);
    static TCLineFrame *verticalLine(QFrame::Shadow shadow);
};
