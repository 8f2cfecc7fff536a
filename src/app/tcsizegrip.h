#pragma once
#include <QPoint>
#include <QRect>
#include <QWidget>

// A thin handle that resizes its target when dragged by one of the target's edges.
class TCSizeGrip : public QWidget {
    Q_OBJECT
public:
    // Only the top and right edges resize; a bottom or left grip looks the part but
    // resizes nothing, as no widget needs one.
    enum Edge { Top = 0, Bottom = 1, Left = 2, Right = 3 };

    TCSizeGrip(QWidget *target, Edge edge);
    // The size the target asks for when the pointer moved from press to current.
    static QSize draggedSize(Edge edge, const QRect &start, const QSize &current,
                             const QPoint &press, const QPoint &now);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    static QPoint globalPoint(QMouseEvent *event);
    static bool resizes(Edge edge) { return edge == Top || edge == Right; }

    bool m_pressed = false;
    QPoint m_pressPoint;
    QRect m_startGeometry;
    QWidget *m_target = nullptr;
    Edge m_edge = Top;
};
