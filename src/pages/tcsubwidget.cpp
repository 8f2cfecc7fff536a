/*
 * Lays out a vertical box whose first row is a title label, hidden until setTitle gives it text;
 * spacing, widgets and layouts added later stack under it, aligned to the top.
 */
#include "pages/tcsubwidget.h"

#include <QLabel>
#include <QVBoxLayout>

TCSubWidget::TCSubWidget(QWidget *parent) : TCWidget(parent)
{
    // Fixed vertically, the box keeps its contents' height instead of stretching in a taller
    // parent.
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_layout = new QVBoxLayout(this);
    m_layout->setAlignment(Qt::AlignTop);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("SubWidgetTitle"));
    m_title->hide();
    m_layout->addWidget(m_title);
}

void TCSubWidget::setTitle(const QString &title)
{
    m_title->setText(title);
    // An empty title hides the label again, so it takes no room.
    m_title->setVisible(!title.isEmpty());
}

QString TCSubWidget::title() const
{
    return m_title->text();
}

void TCSubWidget::addSpacing(int size)
{
    m_layout->addSpacing(size);
}

void TCSubWidget::addWidget(QWidget *widget)
{
    m_layout->addWidget(widget);
}

void TCSubWidget::addLayout(QLayout *layout)
{
    m_layout->addLayout(layout);
}
