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

bool TCOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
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
    setGeometry(0, 0, parent->width(), parent->height());
    raise();
}

TCTreeOverlay::TCTreeOverlay(QWidget *parent) : TCOverlay(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(new QLabel(QStringLiteral("Add Files or Folder"), this));
    show();
}
