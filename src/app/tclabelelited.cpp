/*
 * Paints the text elided to the contents width when an elide mode is set, otherwise as a plain
 * QLabel; page titles elide on the right.
 */
#include "app/tclabelelited.h"

#include <QPainter>

TCLabelElited::TCLabelElited(QWidget *parent) : QLabel(parent) {}

TCLabelElited::TCLabelElited(const QString &text, QWidget *parent) : QLabel(text, parent) {}

QString TCLabelElited::displayedText() const
{
    if (m_elideMode == Qt::ElideNone)
        return text();
    const QRect rect = contentsRect();
    // QRect::right is inclusive, so width is right minus left plus one: left 0, right 99 gives
    // 100.
    return fontMetrics().elidedText(text(), m_elideMode, rect.right() - rect.left() + 1);
}

void TCLabelElited::paintEvent(QPaintEvent *event)
{
    if (m_elideMode == Qt::ElideNone) {
        QLabel::paintEvent(event);
        return;
    }
    // Draws only the frame, so QLabel does not paint the full text as well.
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawText(contentsRect(), int(alignment()), displayedText());
}

TCPageTitle::TCPageTitle(QWidget *parent) : TCLabelElited(parent)
{
    setElideMode(Qt::ElideRight);
}

TCPageTitle::TCPageTitle(const QString &text, QWidget *parent) : TCLabelElited(text, parent)
{
    setElideMode(Qt::ElideRight);
}
