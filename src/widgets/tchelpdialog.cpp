/*
 * Shows the HTML manual from the application folder in a web view, with a check box below it that
 * stores in QSettings whether the manual opens at start. Links clicked in the manual go to the
 * desktop's default handler instead of loading in the view. The two setting accessors are static,
 * so the main window can read the choice before any manual window exists.
 */
#include "widgets/tchelpdialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QSettings>
#include <QVBoxLayout>
#include <QWebPage>
#include <QWebView>

namespace {
// While this key is unset it reads as true, so a first run shows the manual.
const QString kShowAtStartKey = QStringLiteral("help/showAtStart");
// Around the box under the manual.
constexpr int kBoxMargin = 6;
}

TCHelpDialog::TCHelpDialog(QWidget *parent)
    : TCDialog(parent, Qt::Window | Qt::WindowCloseButtonHint)
{
    // Replaces the flags given to the base constructor: the window becomes a dialog with maximize
    // and close buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("TC Compiler User Manual"));
    setContentsMargins(0, 0, 0, 0);
    setMinimumSize(800, 550);
    resize(minimumSize());

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_view = new QWebView(this);
    m_view->page()->setLinkDelegationPolicy(QWebPage::DelegateExternalLinks);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_layout->addWidget(m_view);
    // Below the manual, where it is seen on closing it.
    m_showAtStart = new QCheckBox(tr("Show at start"), this);
    // The box is set before the toggled connection below is made, so loading the stored choice
    // does not write it back.
    m_showAtStart->setChecked(showAtStart());
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(kBoxMargin, kBoxMargin, kBoxMargin, kBoxMargin);
    bar->addWidget(m_showAtStart);
    bar->addStretch();
    m_layout->addLayout(bar);
    connect(m_showAtStart, &QCheckBox::toggled, this, &TCHelpDialog::setShowAtStart);
    connect(m_view, &QWebView::linkClicked, this, &TCHelpDialog::linkClickedHandler);
    m_view->setUrl(manualUrl());
}

QUrl TCHelpDialog::manualUrl()
{
    return QUrl::fromLocalFile(QCoreApplication::applicationDirPath()
                               + QStringLiteral("/doc/TC Compiler User Manual.html"));
}

void TCHelpDialog::linkClickedHandler(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

bool TCHelpDialog::showAtStart()
{
    return QSettings().value(kShowAtStartKey, true).toBool();
}

void TCHelpDialog::setShowAtStart(bool show)
{
    QSettings().setValue(kShowAtStartKey, show);
}
