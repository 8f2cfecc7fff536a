/*
 * A scroll area that resizes its content widget to fit.
 */
#include "app/tcscrollarea.h"

TCScrollArea::TCScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
}
