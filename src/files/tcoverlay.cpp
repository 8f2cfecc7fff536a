/*
 * Keeps a translucent widget laid over its parent, or over one child chosen with setCovered. It
 * refits its geometry and raises itself whenever the followed widget resizes or moves, and
 * whenever it is shown. TCTreeOverlay adds a centred hint label and shows itself as soon as it is
 * created.
 */
#include "files/tcoverlay.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

TCOverlay::TCOverlay(QWidget *parent) : TCWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (parent)
        parent->installEventFilter(this);
    hide();
}

void TCOverlay::setCovered(QWidget *covered)
{
    if (m_covered)
        m_covered->removeEventFilter(this);
    m_covered = covered;
    if (m_covered)
        m_covered->installEventFilter(this);
    cover();
}

bool TCOverlay::eventFilter(QObject *watched, QEvent *event)
{
    const bool followed = watched == parentWidget() || (m_covered && watched == m_covered);
    if (followed && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        cover();
    return TCWidget::eventFilter(watched, event);
}

void TCOverlay::showEvent(QShowEvent *event)
{
    TCWidget::showEvent(event);
    cover();
}

void TCOverlay::cover()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // The covered child's geometry is already in the parent's coordinates, the same ones the
    // overlay uses, so it is copied as it is.
    setGeometry(m_covered ? m_covered->geometry() : parent->rect());
    raise();
}

TCTreeOverlay::TCTreeOverlay(QWidget *parent) : TCOverlay(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(new QLabel(tr("Add Files or Folder"), this));
    show();
}
