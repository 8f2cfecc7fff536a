#include "widgets/tcrightwidget.h"
#include "app/tcevents.h"
#include "widgets/tcpagewidget.h"
#include "widgets/tctoolbar.h"
#include "widgets/tcwidget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TCRightWidget::TCRightWidget(QWidget *parent) : QWidget(parent)
{
    tcSubscribe(this);
    m_rootLayout = new QHBoxLayout;
    m_rootLayout->setContentsMargins(0, 0, 0, 0);
    m_rootLayout->setSpacing(0);

    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new TCToolBar;
    m_column->addWidget(m_toolBar);
    m_pageRow = new QHBoxLayout;
    m_pageRow->setContentsMargins(0, 0, 0, 0);
    m_pageRow->setSpacing(0);
    m_pages = new TCPageWidget;
    m_pageRow->addWidget(m_pages);
    m_column->addLayout(m_pageRow);
    m_rootLayout->addLayout(m_column);
    setLayout(m_rootLayout);
}

bool TCRightWidget::eventFilter(QObject *watched, QEvent *event)
{
    return QWidget::eventFilter(watched, event);
}

void TCRightWidget::paintEvent(QPaintEvent *)
{
    tcPaintStyled(this);
}
