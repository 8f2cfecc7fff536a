/*
 * Holds every language section in a stack and shows one of them, keeping the column between 200
 * and 250 pixels wide. currentWidget returns null when the stack is empty or its current page is
 * not a TCTreeSection.
 */
#include "files/tctreegroup.h"

#include "files/tctreesection.h"

#include <QStackedWidget>
#include <QVBoxLayout>

TCTreeGroup::TCTreeGroup(QWidget *parent) : TCWidget(parent), m_stack(new QStackedWidget(this))
{
    setContentsMargins(0, 0, 2, 0);
    setMinimumWidth(200);
    setMaximumWidth(250);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
}

void TCTreeGroup::addWidget(TCTreeSection *section)
{
    m_stack->addWidget(section);
}

void TCTreeGroup::setCurrentWidget(TCTreeSection *section)
{
    m_stack->setCurrentWidget(section);
}

TCTreeSection *TCTreeGroup::currentWidget() const
{
    return qobject_cast<TCTreeSection *>(m_stack->currentWidget());
}
