#include "widgets/tchelpdialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QVBoxLayout>
#include <QWebPage>
#include <QWebView>

TCHelpDialog::TCHelpDialog(QWidget *parent)
    : TCDialog(parent, Qt::Window | Qt::WindowCloseButtonHint)
{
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
