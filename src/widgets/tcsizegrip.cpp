/*
 * Resizes a target widget by dragging a 3-pixel handle: a press records the screen point and the
 * target's geometry, each move turns the distance moved into a size and applies it, and a release
 * ends the drag. Positions 0 and 1 make a horizontal handle, any other a vertical one.
 */
#include "widgets/tcsizegrip.h"
#include "widgets/tcwidget.h"

#include <QMouseEvent>

TCSizeGrip::TCSizeGrip(QWidget *target, int position) : m_target(target), m_position(position)
{
    // 0 and 1 are bars 3 px high with a vertical-resize cursor; anything else is a bar 3 px wide.
    if (position == 0 || position == 1) {
        setObjectName(QStringLiteral("horizontal"));
        setCursor(Qt::SizeVerCursor);
        setFixedHeight(3);
    } else {
        setObjectName(QStringLiteral("vertical"));
        setCursor(Qt::SizeHorCursor);
        setFixedWidth(3);
    }
}

QSize TCSizeGrip::draggedSize(int position, const QRect &start, const QSize &current,
                              const QPoint &press, const QPoint &now)
{
    switch (position) {
    case 0:
        // Top edge: moving up grows the height, e.g. a height of 200 pressed at y 500 and now at y
        // 470 gives 230.
        return QSize(start.width(), start.height() + (press.y() - now.y()));
    case 3:
        // Right edge: moving right grows the width while the current height stays.
        return QSize(start.width() + (now.x() - press.x()), current.height());
    default:
        return current;
    }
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
        const QSize size = draggedSize(m_position, m_startGeometry, m_target->size(),
                                       m_pressPoint, globalPoint(event));
        // Only 0 and 3 resize, yet updateGeometry runs for any position.
        if (m_position == 0 || m_position == 3)
            m_target->resize(size);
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
