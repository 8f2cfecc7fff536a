#include "files/tcfilelister.h"

#include "app/tclabelelited.h"

#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>


namespace {
// Work done per timer tick: long enough to walk thousands of entries a second,
// short enough that the dialog repaints and the animation keeps running.
constexpr qint64 TickBudgetNs = 4 * 1000 * 1000;
}

TCFileLister::TCFileLister(QWidget *parent, const QString &folder, int type, const QString &skipped)
    : TCDialog(parent, Qt::CustomizeWindowHint),
      m_walk(folder, type, skipped),
      m_layout(new QVBoxLayout),
      m_picture(new QLabel(this)),
      m_pathLabel(new TCLabelElited(this)),
      m_movie(new QMovie(QStringLiteral(":/images/loader.scan"), QByteArray(), this)),
      m_movieLabel(new QLabel(this))
{
    setCloseOnEscape(false);
    setModal(true);

    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    m_picture->setPixmap(QPixmap(QStringLiteral(":/images/scan.folder"))
                             .scaledToHeight(100, Qt::SmoothTransformation));
    m_picture->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_picture);
    m_layout->addWidget(new QLabel(tr("Reading:"), this));
    m_pathLabel->setFixedWidth(500);
    m_pathLabel->setElideMode(Qt::ElideLeft);
    m_layout->addWidget(m_pathLabel);
    m_layout->addSpacing(10);
    m_movie->setScaledSize(QSize(120, 15));
    m_movieLabel->setMovie(m_movie);
    m_movieLabel->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_movieLabel);
    setLayout(m_layout);
}

TCFileSet TCFileLister::listFiles(QWidget *parent, const QString &folder, int type, const QString &skipped)
{
    auto *lister = new TCFileLister(parent, folder, type, skipped);
    lister->exec();
    TCFileSet result(type);
    result = lister->fileSet();
    delete lister;
    // A dialog that closes this fast leaves the window manager no window to give
    // the focus back to, and the main window's shortcuts stay dead until a click.
    if (parent && parent->window()->isVisible()) {
        QWidget *window = parent->window();
        window->raise();
        window->activateWindow();
    }
    return result;
}

void TCFileLister::start()
{
    if (m_running || m_walk.atEnd())
        return;
    m_running = true;
    m_movie->start();
    QTimer::singleShot(1, this, &TCFileLister::load);
}

void TCFileLister::load()
{
    if (!m_running)
        return;
    QElapsedTimer clock;
    clock.start();
    QString shown;
    do {
        if (m_walk.atEnd()) {
            if (!shown.isEmpty())
                m_pathLabel->setText(shown);
            m_running = false;
            close();
            return;
        }
        const QString file = m_walk.step();
        if (!file.isEmpty())
            shown = file;
    } while (clock.nsecsElapsed() < TickBudgetNs);
    // Only the last file of a tick could ever be seen, so the label changes once per tick.
    if (!shown.isEmpty())
        m_pathLabel->setText(shown);
    QTimer::singleShot(1, this, &TCFileLister::load);
}

void TCFileLister::forceClose()
{
    m_running = false;
    close();
}

void TCFileLister::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    TCDialog::closeEvent(event);
}

void TCFileLister::showEvent(QShowEvent *event)
{
    TCDialog::showEvent(event);
    start();
    // A start folder that is missing leaves nothing to walk; without this the
    // modal dialog would wait forever for a walk that never begins.
    if (!m_running)
        QTimer::singleShot(0, this, &TCFileLister::forceClose);
}
