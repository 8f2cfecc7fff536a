/*
 * Declares a scroll area whose content widget follows its size.
 */
#pragma once
#include <QScrollArea>

class TCScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit TCScrollArea(QWidget *parent = nullptr);
};
