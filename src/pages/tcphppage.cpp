/*
 * Builds the page's frame of a title, a sunken separator line and a scroll area around an empty
 * content widget, with no options or tool, so the page has nothing to run.
 */
#include "pages/tcphppage.h"

#include "app/tclabelelited.h"
#include "app/tclineframe.h"
#include "app/tcscrollarea.h"

#include <QVBoxLayout>

TCPHPPage::TCPHPPage(QWidget *parent) : TCLanguagePage(parent)
{
    m_layout = new QVBoxLayout;
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignTop);
    m_title = new TCPageTitle(tr("PHP Obfuscator"), this);
    m_scrollArea = new TCScrollArea(this);
    m_content = new TCWidget;
    m_content->setFixedHeight(500);
    m_scrollArea->setWidget(m_content);
    // Title, line and scroll area stack from the top with no gap between them, as the layout's
    // zero spacing sets.
    m_layout->addWidget(m_title);
    m_layout->addWidget(TCLineFrame::horizontalLine(QFrame::Sunken));
    m_layout->addWidget(m_scrollArea);
    setLayout(m_layout);
}
