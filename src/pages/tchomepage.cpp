/*
 * A page holding only an empty, top-aligned layout.
 */
#include "pages/tchomepage.h"

#include <QVBoxLayout>

TCHomePage::TCHomePage(QWidget *parent) : TCWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setAlignment(Qt::AlignTop);
}
