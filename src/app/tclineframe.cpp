/*
 * Makes sunken frames and factories for horizontal or vertical separator lines with a chosen
 * shadow; the factories return unparented lines the caller must place.
 */
#include "app/tclineframe.h"

TCLineFrame::TCLineFrame(QWidget *parent) : QFrame(parent)
{
    setFrameShadow(QFrame::Sunken);
}

TCLineFrame *TCLineFrame::horizontalLine(QFrame::Shadow shadow)
{
    auto *line = new TCLineFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(shadow);
    return line;
}

TCLineFrame *TCLineFrame::verticalLine(QFrame::Shadow shadow)
{
    auto *line = new TCLineFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(shadow);
    return line;
}
