#pragma once
#include <QWidget>

// Lets the style sheet draw backgrounds and borders of a plain QWidget subclass.
void tcPaintStyled(QWidget *widget);

class TCWidget : public QWidget {
    Q_OBJECT
public:
    explicit TCWidget(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
