/*
 * Shows a fixed-size window of share buttons, one per service, each holding an address made of the
 * service's share prefix followed by the marketplace page. A click reads the button's "href"
 * property and hands it to the desktop through openLink.
 */
#include "widgets/tcsharedialog.h"
#include "app/tcconstants.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QVariant>
#include <QUrl>
#include <QVBoxLayout>

TCShareDialog::TCShareDialog(QWidget *parent)
    : TCDialog(parent, Qt::Window | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Social Media"));
    m_layout = new QVBoxLayout(this);
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    m_layout->setSpacing(5);
    m_title = new QLabel(tr("Tell your Friends about us"), this);
    m_layout->addWidget(m_title);
    // Every service gets the same page appended to its own prefix.
    const QString page = QString::fromLatin1(TCSite::Marketplace);
    addLink(tr("X (Twitter)"), QString::fromLatin1(TCSite::XShare) + page);
    addLink(tr("Facebook"), QString::fromLatin1(TCSite::FacebookShare) + page);
    addLink(tr("LinkedIn"), QString::fromLatin1(TCSite::LinkedInShare) + page);
    addLink(tr("Reddit"), QString::fromLatin1(TCSite::RedditShare) + page);
    addLink(tr("E-mail"), QString::fromLatin1(TCSite::EmailShare) + page);
}

QPushButton *TCShareDialog::addLink(const QString &text, const QString &href)
{
    auto *button = new QPushButton(text);
    m_buttons.append(button);
    button->setCursor(Qt::PointingHandCursor);
    // Kept as a property rather than captured in the lambda, so linkButtons users can change where
    // a button goes.
    button->setProperty("href", href);
    m_layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, button] { __openLink(button); });
    return button;
}

void TCShareDialog::__openLink(const QPushButton *button)
{
    // Read at the click: the address is the button's, whatever it holds by then.
    const QString href = button->property("href").toString();
    if (!href.isEmpty())
        openLink(href);
}

void TCShareDialog::openLink(const QString &link)
{
    QDesktopServices::openUrl(QUrl(link));
}
