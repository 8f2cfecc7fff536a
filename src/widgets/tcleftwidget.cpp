/*
 * Builds the left language bar: one button per language from TCLanguage::all(), then an expanding
 * spacer, a line and a Run button. Buttons post page or compile events instead of calling anything
 * directly. The widget also receives the posted page events itself. On each one it marks the
 * matching button active by object name, and it enables Run only on a language page while no
 * project is watched; setWatching supplies that second condition.
 */
#include "widgets/tcleftwidget.h"
#include "app/tcevents.h"
#include "app/tclanguage.h"
#include "app/tclineframe.h"
#include "app/tcwidget.h"
#include "widgets/tcleftbutton.h"

#include <QVBoxLayout>

TCLeftWidget::TCLeftWidget(QWidget *parent) : QWidget(parent)
{
    tcSubscribe(this);
    setFixedWidth(130);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignTop);

    for (const TCLanguage &language : TCLanguage::all()) {
        auto *button = new TCLeftButton(QString::fromLatin1(language.barIcon), language.title(), this);
        // A language that is not offered still gets a hidden button and a slot in the list. This
        // keeps list positions in step with TCLanguage::indexOfPage.
        if (!language.isOffered())
            button->hide();
        connect(button, &TCLeftButton::clicked, this, [this, page = language.page] { showPage(page); });
        m_languages.append(button);
        m_layout->addWidget(button);
    }
    m_spacer = new QWidget(this);
    m_spacer->setObjectName(QStringLiteral("spacer"));
    m_spacer->setContentsMargins(0, 0, 0, 0);
    m_spacer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    m_run = new TCLeftButton(QStringLiteral(":/images/run"), tr("Run"), this);
    m_run->setCursor(Qt::PointingHandCursor);
    m_layout->addWidget(m_spacer);
    m_layout->addWidget(TCLineFrame::horizontalLine(QFrame::Plain));
    m_layout->addWidget(m_run);
    connect(m_run, &TCLeftButton::clicked, this, &TCLeftWidget::callRun);
}

void TCLeftWidget::showPage(unsigned int page) { tcPostEvent(this, new TCPageEvent(page)); }

void TCLeftWidget::callJavascript() { showPage(TCPage::Javascript); }
void TCLeftWidget::callCSS() { showPage(TCPage::Css); }
void TCLeftWidget::callHTML() { showPage(TCPage::Html); }
void TCLeftWidget::callPHP() { showPage(TCPage::Php); }
void TCLeftWidget::callRun() { tcPostEvent(this, new TCCompileEvent(TCCompileState::Start)); }

bool TCLeftWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == TCPageEvent::EventType) {
        const unsigned int page = static_cast<TCPageEvent *>(event)->page();
        for (TCLeftButton *button : qAsConst(m_languages))
            button->setObjectName(QString());
        m_languagePage = page != TCPage::Home;
        m_run->setEnabled(m_languagePage && !m_watching);
        // A negative index means no button matches the page. Home leaves every button plain.
        if (const int index = TCLanguage::indexOfPage(page); index >= 0 && page != TCPage::Home)
            m_languages.at(index)->setObjectName(QStringLiteral("active"));
    }
    return QWidget::eventFilter(watched, event);
}

void TCLeftWidget::setWatching(bool watching)
{
    m_watching = watching;
    m_run->setEnabled(m_languagePage && !m_watching);
}

void TCLeftWidget::paintEvent(QPaintEvent *)
{
    tcPaintStyled(this);
}
