/*
 * Implements a language-bar entry as a plain widget. It is 80 pixels high, with an icon label
 * scaled to 45 pixels high above a caption label fixed at 20 pixels. Clicks are reported through
 * signals raised in the mouse handlers. Its look comes from the style sheet, which is re-applied
 * whenever the object name changes.
 */
#include "widgets/tcleftbutton.h"
#include "app/tcwidget.h"

#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

TCLeftButton::TCLeftButton(QWidget *parent) : QWidget(parent)
{
    build();
}

TCLeftButton::TCLeftButton(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    build();
}

TCLeftButton::TCLeftButton(const QString &icon, const QString &text, QWidget *parent)
    : QWidget(parent), m_text(text), m_icon(icon)
{
    build();
}

void TCLeftButton::build()
{
    setContentsMargins(0, 0, 0, 0);
    setFixedHeight(80);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_iconLabel = new QLabel(this);
    m_iconLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_textLabel = new QLabel(this);
    m_textLabel->setObjectName(QStringLiteral("text"));
    m_textLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_textLabel->setFixedHeight(20);
    m_layout->addWidget(m_iconLabel);
    m_layout->addWidget(m_textLabel);
    if (!m_icon.isEmpty())
        m_iconLabel->setPixmap(QPixmap(m_icon).scaledToHeight(45, Qt::SmoothTransformation));
    if (!m_text.isEmpty()) {
        m_textLabel->setText(m_text);
        setToolTip(m_text);
    }
    // Style sheet rules that match on the object name only take effect after a re-polish. So each
    // rename re-polishes the button and both of its labels.
    connect(this, &QObject::objectNameChanged, this, &TCLeftButton::repolish);
}

void TCLeftButton::repolish()
{
    style()->unpolish(this);
    style()->polish(this);
    for (QLabel *label : {m_iconLabel, m_textLabel}) {
        style()->unpolish(label);
        style()->polish(label);
    }
    update();
}

void TCLeftButton::mousePressEvent(QMouseEvent *event)
{
    if (isEnabled())
        emit mousePressed();
    QWidget::mousePressEvent(event);
}

void TCLeftButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A disabled button emits nothing, but it still passes the event on to QWidget.
    if (isEnabled()) {
        emit mouseReleased();
        emit clicked();
    }
    QWidget::mouseReleaseEvent(event);
}

void TCLeftButton::paintEvent(QPaintEvent *)
{
    tcPaintStyled(this);
}
