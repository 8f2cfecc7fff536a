/*
 * Draws the style's PE_Widget primitive, which lets style sheets paint a QWidget subclass's
 * background and border.
 */
#include "app/tcwidget.h"

#include <QPainter>
#include <QStyleOption>

void tcPaintStyled(QWidget *widget)
{
    QStyleOption option;
    option.initFrom(widget);
    QPainter painter(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

TCWidget::TCWidget(QWidget *parent) : QWidget(parent) {}

void TCWidget::paintEvent(QPaintEvent *)
{
    tcPaintStyled(this);
}
