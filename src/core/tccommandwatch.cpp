#include "core/tccommandwatch.h"

#include "core/tccommandline.h"
#include "core/tccommandrun.h"
#include "core/tclanguageinfo.h"
#include "core/tcuptodate.h"
#include "core/tcwatcher.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

namespace {

// Whether the path is one of the section's inputs: listed, or in one of its folders by the
// language's patterns.
bool isInputOf(const TCProject::Section &section, const QString &path)
{
    if (section.files.contains(path))
        return true;
    const TCLanguageInfo *language = TCLanguageInfo::forLanguage(section.language);
    if (!language || !QDir::match(language->nameFilters, QFileInfo(path).fileName()))
        return false;
    for (const QString &folder : section.folders) {
        if (path.startsWith(QDir::cleanPath(folder) + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

TCCommandWatch::TCCommandWatch(TCCommandRun *run, QObject *parent) : QObject(parent), m_run(run)
{
}

int TCCommandWatch::watch(const QString &path, const QString &only)
{
    TCCommandReport &report = m_run->report();
    report.setWatching(true);
    m_only = only;
    if (!m_run->loadProject(path, only, &m_project, &m_sections))
        return TCCommandLine::NothingRan;
    // A site's outputs lie at the site's paths, which only a build keeps.
    if (m_project.hasSite()) {
        report.err(tr("%1: a site project is built with --run; --watch does not build sites. Nothing was compiled.")
                       .arg(QDir::toNativeSeparators(path))
                   + QLatin1Char('\n'));
        return TCCommandLine::NothingRan;
    }
    QFile projectBytes(path);
    if (projectBytes.open(QIODevice::ReadOnly))
        m_projectBytes = projectBytes.readAll();
    m_run->installSignalHandlers();
    // First the project is brought up to date, then each change compiles what it touched.
    for (const TCProject::Section &section : qAsConst(m_sections)) {
        if (m_run->isInterrupted() || !m_run->runSection(m_project, section))
            break;
    }
    if (m_run->isInterrupted())
        return TCCommandLine::WatchEnded;
    m_watcher = new TCWatcher(this);
    connect(m_watcher, &TCWatcher::note, this,
            [&report](const QString &text) { report.err(text + QLatin1Char('\n')); });
    connect(m_watcher, &TCWatcher::said, this, [&report](const QString &text) {
        report.out(QStringLiteral("[%1] %2\n").arg(TCCommandReport::clockTime(), text));
    });
    connect(m_watcher, &TCWatcher::changed, this, &TCCommandWatch::compileChanges);
    // Said once the first walk is done; Ctrl+C and SIGTERM end it at any time before.
    connect(m_watcher, &TCWatcher::ready, this, [&report, path, said = false]() mutable {
        if (!said)
            report.out(tr("Watching %1 (Ctrl+C ends).\n").arg(QDir::toNativeSeparators(path)));
        said = true;
    });
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    connect(m_run, &TCCommandRun::interrupted, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    watchSections();
    loop.exec();
    return TCCommandLine::WatchEnded;
}

void TCCommandWatch::watchSections()
{
    QStringList files{QFileInfo(m_project.path()).absoluteFilePath()};
    QStringList folders;
    QStringList ignored;
    m_namedBy.clear();
    for (int i = 0; i < m_sections.size(); ++i) {
        const TCProject::Section &section = m_sections.at(i);
        // A file the options name is an input of every file of the section.
        for (const QString &named : TCUpToDate::namedFiles(TCProject::runRequest(section, TCFileSet()).toolArguments)) {
            m_namedBy[QDir::cleanPath(named)].insert(i);
            files << named;
        }
        files << section.files;
        folders << section.folders;
        // The outputs are never inputs, even inside a watched folder; a watched folder inside
        // an output folder is still watched.
        ignored << section.output;
    }
    m_watcher->watch(files, folders, ignored);
}

void TCCommandWatch::compileChanges(const QStringList &changed)
{
    TCCommandReport &report = m_run->report();
    // Changes met while a compile runs wait for it.
    m_pending << changed;
    if (m_run->isRunning() || m_run->isInterrupted())
        return;
    while (!m_pending.isEmpty() && !m_run->isInterrupted()) {
        QStringList files = m_pending;
        m_pending.clear();
        files.removeDuplicates();
        const QString projectFile = QFileInfo(m_project.path()).absoluteFilePath();
        QFile projectBytes(projectFile);
        // An editor's save may come as several changes: the same bytes are read once.
        if (files.contains(projectFile) && projectBytes.open(QIODevice::ReadOnly)
            && projectBytes.readAll() == m_projectBytes)
            files.removeAll(projectFile);
        if (files.contains(projectFile)) {
            files.removeAll(projectFile);
            TCProject project;
            QVector<TCProject::Section> sections;
            if (projectBytes.isOpen() && projectBytes.seek(0))
                m_projectBytes = projectBytes.readAll();
            if (m_run->loadProject(projectFile, m_only, &project, &sections)) {
                report.out(tr("[%1] %2 changed: read again.\n")
                               .arg(TCCommandReport::clockTime(), QDir::toNativeSeparators(projectFile)));
                m_project = project;
                m_sections = sections;
                watchSections();
                // Whatever the change touched is brought up to date.
                for (const TCProject::Section &section : qAsConst(m_sections))
                    m_run->runSection(m_project, section);
            } else {
                report.err(tr("The project file is not used until it is valid again; the last good one stays.")
                           + QLatin1Char('\n'));
            }
        }
        QSet<int> whole;
        for (const QString &file : qAsConst(files))
            whole += m_namedBy.value(file);
        for (int i = 0; i < m_sections.size(); ++i) {
            const TCProject::Section &section = m_sections.at(i);
            if (whole.contains(i)) {
                if (!m_run->runSection(m_project, section))
                    break;
                continue;
            }
            // The run scans the section's sources and takes those of the subset.
            QSet<QString> subset;
            for (const QString &file : qAsConst(files)) {
                if (QFileInfo(file).isFile()) {
                    subset.insert(file);
                } else if (isInputOf(section, file)) {
                    report.out(tr("[%1] %2  deleted; its output is left as it was\n")
                                   .arg(TCCommandReport::clockTime(), m_project.storedPath(file)));
                }
            }
            if (!subset.isEmpty() && !m_run->runSection(m_project, section, &subset))
                break;
        }
    }
}
