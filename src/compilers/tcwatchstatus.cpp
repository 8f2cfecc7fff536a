/*
 * Shows a one-line status. showStatus sets the text, records whether the compile failed, and
 * re-applies the style by object name. A left click released inside the widget emits
 * failureClicked, but only while a failure is shown.
 */
#include "compilers/tcwatchstatus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

TCWatchStatus::TCWatchStatus(QWidget *parent) : TCWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    m_label = new QLabel(this);
    layout->addWidget(m_label);
}

void TCWatchStatus::showStatus(const QString &text, bool failed)
{
    m_failed = failed;
    m_label->setText(failed ? tr("%1 — click to see why").arg(text) : text);
    // The style sheet colours the failure by the label's name.
    m_label->setObjectName(failed ? QStringLiteral("failed") : QStringLiteral("successful"));
    // Unpolishing and then polishing re-applies the style sheet, which does not follow an object
    // name change on its own.
    m_label->style()->unpolish(m_label);
    m_label->style()->polish(m_label);
    setCursor(failed ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setToolTip(failed ? tr("Open the results of this compile") : QString());
    show();
}

QString TCWatchStatus::text() const
{
    return m_label->text();
}

void TCWatchStatus::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_failed && event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit failureClicked();
    TCWidget::mouseReleaseEvent(event);
}
