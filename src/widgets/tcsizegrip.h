#pragma once
#include <QPoint>
#include <QRect>
#include <QWidget>

// A thin handle that resizes its target when dragged. Position 0 serves the
// top edge, 3 the right edge; 1 and 2 look the part but resize nothing.
class TCSizeGrip : public QWidget {
    Q_OBJECT
public:
    TCSizeGrip(QWidget *target, int position);
    // The size the target asks for when the pointer moved from press to current.
    static QSize draggedSize(int position, const QRect &start, const QSize &current,
                             const QPoint &press, const QPoint &now);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    static QPoint globalPoint(QMouseEvent *event);

    bool m_pressed = false;
    QPoint m_pressPoint;
    QRect m_startGeometry;
    QWidget *m_target = nullptr;
    int m_position = 0;
};
