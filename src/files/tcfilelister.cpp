#include "files/tcfilelister.h"

#include "pages/tclabelelited.h"

#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Work done per timer tick: long enough to walk thousands of entries a second,
// short enough that the dialog repaints and the animation keeps running.
constexpr qint64 TickBudgetNs = 4 * 1000 * 1000;

// One spelling per place, however the user typed it (relative, trailing slash, "..").
QString comparablePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
}

TCFileLister::TCFileLister(QWidget *parent, const QString &folder, int type, const QString &skipped)
    : TCDialog(parent, Qt::CustomizeWindowHint),
      m_fileSet(type),
      m_skipped(skipped.isEmpty() ? QString() : comparablePath(skipped)),
      m_layout(new QVBoxLayout),
      m_picture(new QLabel(this)),
      m_pathLabel(new TCLabelElited(this)),
      m_movie(new QMovie(QStringLiteral(":/images/loader.scan"), QByteArray(), this)),
      m_movieLabel(new QLabel(this))
{
    setCloseOnEscape(false);
    setModal(true);
    m_fileSet.setFromFolder(true);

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

    m_fileSet.setRoot(folder);
    listDirectory(folder);
}

TCFileSet TCFileLister::listFiles(QWidget *parent, const QString &folder, int type, const QString &skipped)
{
    auto *lister = new TCFileLister(parent, folder, type, skipped);
    lister->exec();
    TCFileSet result(type);
    result = lister->m_fileSet;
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
    if (m_running || m_stack.isEmpty())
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
        if (m_stack.isEmpty()) {
            if (!shown.isEmpty())
                m_pathLabel->setText(shown);
            m_running = false;
            close();
            return;
        }
        QFileInfoList &top = m_stack.last();
        if (top.isEmpty()) {
            m_stack.removeLast();
            continue;
        }
        const QFileInfo entry = top.takeLast();
        if (entry.isDir()) {
            listDirectory(entry.filePath());
        } else {
            shown = entry.filePath();
            m_fileSet.addFile(shown);
            if (top.isEmpty())
                m_stack.removeLast();
        }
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

void TCFileLister::listDirectory(const QString &path)
{
    QFileInfoList entries;
    TCFileSet::LeftOut leftOut;
    if (!m_fileSet.listFolder(path, entries, &leftOut))
        return;
    if (leftOut.files > 0 || leftOut.folders > 0)
        m_fileSet.addLeftOut(leftOut);
    if (!m_skipped.isEmpty() && comparablePath(path) == QFileInfo(m_skipped).path()) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [this](const QFileInfo &entry) {
                                         return comparablePath(entry.filePath()) == m_skipped;
                                     }),
                      entries.end());
    }
    m_stack.append(entries);
}
