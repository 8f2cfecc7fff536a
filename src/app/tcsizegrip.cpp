/*
 * A press records the pointer's screen position and the target's geometry; each move derives the
 * new size from those starting values, so rounding does not pile up, and applies it only for top
 * and right grips; release ends the drag.
 */
#include "app/tcsizegrip.h"
#include "app/tcwidget.h"

#include <QMouseEvent>

TCSizeGrip::TCSizeGrip(QWidget *target, Edge edge) : m_target(target), m_edge(edge)
{
    // Top and bottom grips are 3 pixels tall for vertical dragging; left and right ones are 3
    // pixels wide.
    if (edge == Top || edge == Bottom) {
        setObjectName(QStringLiteral("horizontal"));
        setCursor(Qt::SizeVerCursor);
        setFixedHeight(3);
    } else {
        setObjectName(QStringLiteral("vertical"));
        setCursor(Qt::SizeHorCursor);
        setFixedWidth(3);
    }
}

QSize TCSizeGrip::draggedSize(Edge edge, const QRect &start, const QSize &current,
                              const QPoint &press, const QPoint &now)
{
    switch (edge) {
    case Top:
        // Dragging up grows the height: press y 500, now 480 and start height 200 give 220.
        return QSize(start.width(), start.height() + (press.y() - now.y()));
    case Right:
        return QSize(start.width() + (now.x() - press.x()), current.height());
    case Bottom:
    case Left:
        break;
    }
    // Bottom and left grips keep the current size.
    return current;
}

QPoint TCSizeGrip::globalPoint(QMouseEvent *event)
{
    // The grip and its parent move while the target grows; only the screen stays
    // put, so the edge follows the pointer exactly.
    return QPoint(qRound(event->screenPos().x()), qRound(event->screenPos().y()));
}

void TCSizeGrip::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_pressPoint = globalPoint(event);
    if (m_target)
        m_startGeometry = m_target->geometry();
    QWidget::mousePressEvent(event);
}

void TCSizeGrip::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && m_target) {
        const QSize size = draggedSize(m_edge, m_startGeometry, m_target->size(),
                                       m_pressPoint, globalPoint(event));
        if (resizes(m_edge))
            m_target->resize(size);
        // Called even when nothing resizes, so layouts read the target's size hint again.
        m_target->updateGeometry();
    }
    QWidget::mouseMoveEvent(event);
}

void TCSizeGrip::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void TCSizeGrip::paintEvent(QPaintEvent *)
{
    tcPaintStyled(this);
}
