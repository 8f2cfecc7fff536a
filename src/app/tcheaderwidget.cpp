/*
 * Builds a fixed 30-pixel strip whose margin-free horizontal layout takes added widgets in order.
 */
#include "app/tcheaderwidget.h"

#include <QHBoxLayout>

TCHeaderWidget::TCHeaderWidget(QWidget *parent) : TCWidget(parent), m_layout(new QHBoxLayout)
{
    setFixedHeight(30);
    m_layout->setContentsMargins(0, 0, 0, 0);
    setLayout(m_layout);
}

void TCHeaderWidget::addWidget(QWidget *widget)
{
    m_layout->addWidget(widget);
}
