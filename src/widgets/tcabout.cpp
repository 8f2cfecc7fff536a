/*
 * Builds the frameless, fixed-size About window once, in the constructor: a right-aligned build
 * label, a grid holding the author name and a home-page link, a read-only text box filled from a
 * bundled resource, and an Ok button that closes the window. Nothing changes after construction.
 * The only outside access is the text box, through the header's textEdit().
 */
#include "widgets/tcabout.h"
#include "app/tcconstants.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Every grid label gets the object name "info", so one style sheet rule keyed on that name styles
// them all.
QLabel *infoLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("info"));
    return label;
}
}

TCAbout::TCAbout(QWidget *parent) : TCDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setContentsMargins(20, 10, 20, 10);
    setFixedSize(400, 400);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(5, 5, 5, 5);

    m_header = new QLabel(tr("Build time: 2014-10-28"), this);
    m_header->setObjectName(QStringLiteral("headerInfo"));
    m_header->setAlignment(Qt::AlignRight);
    m_layout->addWidget(m_header);

    m_grid = new QGridLayout;
    m_grid->setContentsMargins(10, 10, 10, 10);
    m_grid->addWidget(infoLabel(tr("Author:"), this), 0, 0);
    QLabel *author = infoLabel(QString::fromLatin1(TCSite::Author), this);
    // The author text is shown as rich text, so any markup in it renders instead of appearing as
    // tags.
    author->setTextFormat(Qt::RichText);
    m_grid->addWidget(author, 0, 1);
    m_grid->addWidget(infoLabel(tr("Author Home:"), this), 1, 0);
    const QString home = QString::fromLatin1(TCSite::Home);
    QLabel *link = infoLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(home, QString::fromLatin1(TCSite::Domain)), this);
    link->setTextFormat(Qt::RichText);
    // Clicking the link opens it in the system's default browser; the window takes no other action
    // on it.
    link->setOpenExternalLinks(true);
    m_grid->addWidget(link, 1, 1);
    m_layout->addLayout(m_grid);

    m_group = new QGroupBox(tr("About TC Compiler"), this);
    m_groupLayout = new QVBoxLayout(m_group);
    m_text = new QTextEdit(m_group);
    m_text->setAcceptRichText(true);
    m_text->setReadOnly(true);
    m_groupLayout->addWidget(m_text);
    m_layout->addWidget(m_group);

    m_buttons = new QHBoxLayout;
    m_buttons->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_ok = new QPushButton(tr("Ok"), this);
    m_ok->setCursor(Qt::PointingHandCursor);
    m_buttons->addWidget(m_ok);
    m_layout->addLayout(m_buttons);

    connect(m_ok, &QPushButton::clicked, this, &TCAbout::close);

    // A missing or unreadable resource leaves the text box empty.
    QFile about(QStringLiteral(":/info/about"));
    if (about.exists() && about.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = about.readAll();
        // The text stops at the first NUL byte if there is one. For example, bytes "abc\0xyz" give
        // nul = 3, and the box shows "abc".
        const int nul = bytes.indexOf('\0');
        m_text->setText(QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul)));
    }
}
