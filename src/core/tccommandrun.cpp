#include "core/tccommandrun.h"

#include "core/tccommandline.h"
#include "core/tcfolderwalk.h"
#include "core/tcoutputrules.h"
#include "core/tcrun.h"
#include "core/tcsitebuild.h"
#include "core/tcuptodate.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A signal handler may only write: the event loop reads the byte and stops the run.
int s_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_signalPipe[1], &byte, 1);
}

// Reads a signal the handler passed on; false when none is waiting.
bool takeSignal()
{
    char byte;
    return s_signalPipe[0] >= 0 && ::recv(s_signalPipe[0], &byte, 1, MSG_DONTWAIT) == 1;
}

} // namespace

TCCommandRun::TCCommandRun(QObject *parent) : QObject(parent)
{
}

bool TCCommandRun::loadProject(const QString &path, const QString &only, TCProject *loaded,
                                QVector<TCProject::Section> *chosen)
{
    TCProject project;
    QString error;
    if (!project.load(path, &error)) {
        m_report.err(error + QLatin1Char('\n'));
        return false;
    }
    for (const QString &warning : project.warnings())
        m_report.err(tr("Warning: %1").arg(warning) + QLatin1Char('\n'));

    QVector<TCProject::Section> sections;
    for (const TCLanguageId language : TCProject::languages()) {
        if (!project.hasSection(language) || (!only.isEmpty() && TCProject::sectionKey(language) != only))
            continue;
        const TCProject::Section section = project.section(language);
        if (section.output.isEmpty() && (!section.files.isEmpty() || !section.folders.isEmpty())) {
            m_report.err(tr("%1: \"%2\": no output given: say where the outputs go. Nothing was compiled.")
                             .arg(QDir::toNativeSeparators(path), TCProject::sectionKey(language))
                         + QLatin1Char('\n'));
            return false;
        }
        // As the window does, before any tool starts: every file would fail the same way.
        if (const QString why = TCOptionTable::problem(language, section.tool, section.options.value(section.tool));
            !why.isEmpty() && (!section.files.isEmpty() || !section.folders.isEmpty())) {
            m_report.err(tr("%1: \"%2\": %3 Nothing was compiled.")
                             .arg(QDir::toNativeSeparators(path), TCProject::sectionKey(language), why)
                         + QLatin1Char('\n'));
            return false;
        }
        // A project from someone else's repository must not write over the user's other files.
        if (!m_allowOutside && !section.output.isEmpty() && !project.holds(section.output)) {
            m_report.err(tr("%1: \"%2\": the output \"%3\" lies outside the project's folder. Nothing was compiled. "
                            "To write there, give %4.")
                             .arg(QDir::toNativeSeparators(path), TCProject::sectionKey(language),
                                  QDir::toNativeSeparators(section.output), TCCommandLine::allowOutsideOption())
                         + QLatin1Char('\n'));
            return false;
        }
        sections << section;
    }
    // A mistyped section key leaves nothing to compile: that is no success.
    const bool nothing = std::none_of(sections.begin(), sections.end(), [](const TCProject::Section &section) {
        return !section.files.isEmpty() || !section.folders.isEmpty();
    });
    if (only.isEmpty() && nothing && !project.unknownKeys().isEmpty()) {
        QStringList keys;
        for (const QString &key : project.unknownKeys())
            keys << QStringLiteral("\"%1\"").arg(key);
        m_report.err(tr("%1: nothing to run: %2 is no section; the sections are javascript, css and html.")
                         .arg(QDir::toNativeSeparators(path), keys.join(QStringLiteral(", ")))
                     + QLatin1Char('\n'));
        return false;
    }
    if (!only.isEmpty() && sections.isEmpty()) {
        m_report.err(
            tr("%1: the project has no %2 section. Nothing was compiled.").arg(QDir::toNativeSeparators(path), only)
            + QLatin1Char('\n'));
        return false;
    }
    *loaded = project;
    *chosen = sections;
    return true;
}

bool TCCommandRun::runSection(const TCProject &project, const TCProject::Section &section,
                               const QSet<QString> *subset)
{
    const QString key = TCProject::sectionKey(section.language);
    QStringList missingFolders;
    TCFileSet files = TCProject::sources(section, &TCFolderWalk::scan, &missingFolders);
    const QStringList sources = files.files();
    const auto inSubset = [subset](const QString &file) { return subset->contains(file); };
    if (subset && std::none_of(sources.begin(), sources.end(), inSubset))
        return true;
    for (const QString &folder : missingFolders)
        m_report.missingFolder(project, section, folder);
    // What the scans met and could not take is named: a run must not pass over a file in silence.
    for (const TCFileSet::LeftOut &left : subset ? QList<TCFileSet::LeftOut>() : files.leftOut())
        m_report.leftOut(project, section, left);
    // A listed file that is not there fails by name, in its place among the others.
    QStringList listed;
    QStringList present;
    QSet<QString> missing;
    for (const QString &file : sources) {
        // A merged output is made of every piece: a change to one compiles them all.
        if (subset && !section.merged && !subset->contains(file))
            continue;
        listed << file;
        if (QFileInfo(file).isFile())
            present << file;
        else
            missing.insert(file);
    }
    files.setFiles(present);
    TCRunRequest request = TCProject::runRequest(section, files);
    const TCOutputRules placed(request.root, request.destination, present);
    auto outputOf = [&](const QString &file) {
        return request.merged ? request.destination : placed.outputPath(file);
    };
    TCUpToDate records(project.path());
    QSet<QString> upToDate;
    if (!m_force && !present.isEmpty()) {
        const QStringList changed = records.changed(request);
        // Outputs are placed relative to what the run's files share: the changed ones alone
        // run only when they share the same.
        if (changed.size() < present.size()
            && TCOutputRules(request.root, request.destination, changed).base() == placed.base()) {
            const QSet<QString> compiled(changed.begin(), changed.end());
            for (const QString &file : qAsConst(present)) {
                if (!compiled.contains(file))
                    upToDate.insert(file);
            }
            present = changed;
            request.files = changed;
        }
    }
    int next = 0;
    auto reportUpTo = [&](const QString &file, const TCRun *run, const QString &why) {
        while (next < listed.size()) {
            const QString current = listed.at(next++);
            if (missing.contains(current)) {
                // A folder listed among the files would be scanned in the folders' list.
                m_report.fileEnded(project, section, current, nullptr,
                                   QFileInfo(current).isDir()
                                       ? tr("is a folder, not a file: folders to scan belong in \"folders\"")
                                       : tr("missing"));
                continue;
            }
            if (upToDate.contains(current) && current != file) {
                m_report.upToDate(project, section, current, outputOf(current));
                continue;
            }
            if (current == file) {
                m_report.fileEnded(project, section, file, run, why);
                return;
            }
        }
    };
    if (present.isEmpty()) {
        reportUpTo(QString(), nullptr, QString());
        return true;
    }

    TCRun run(request);
    if (!run.checkDestination()) {
        QString why = run.result().message();
        // The folder refused is not the one the project names: say by which rule it was taken.
        if (!request.merged && QDir::cleanPath(request.destination) != QDir::cleanPath(section.output))
            why += QLatin1Char(' ')
                 + tr("(The output folder \"%1\" holds a folder named \"%2\", as the sources' folder is named, and "
                      "outputs go into such a folder. Give the section an output folder of its own.)")
                       .arg(project.storedPath(section.output), QFileInfo(request.destination).fileName());
        for (const QString &file : present)
            reportUpTo(file, nullptr, why);
        reportUpTo(QString(), nullptr, QString());
        return true;
    }
    const int total = present.size();
    connect(&run, &TCRun::fileStarted, this, [this, &run, total, key](const QString &file) {
        m_report.fileStarted(run.finishedCount(), total, key, file);
    });
    connect(&run, &TCRun::fileRecorded, this, [this, &reportUpTo, &run](const QString &file) {
        if (!stopCame())
            reportUpTo(file, &run, QString());
    });
    QStringList said;
    connect(&run, &TCRun::note, this, [this, &said](const QString &text) {
        said << text;
        m_report.err(text + QLatin1Char('\n'));
    });
    QEventLoop loop;
    connect(&run, &TCRun::ended, &loop, &QEventLoop::quit);
    m_run = &run;
    run.start();
    if (!run.hasEnded())
        loop.exec();
    m_run = nullptr;
    // Only what is in place is recorded: a stopped run records what it finished.
    records.recordRun(request, run.result());
    records.save();
    if (m_interrupted)
        return false;
    reportUpTo(QString(), nullptr, QString());
    // A merged file that could not be written fails its pieces, each counted and shown with
    // the reason: the reason is said once more only when no note said it.
    if (run.result().isError() && !said.contains(run.result().message())) {
        m_report.err(run.result().message() + QLatin1Char('\n'));
        if (run.result().failed().isEmpty())
            m_report.countFailure();
    }
    return true;
}

void TCCommandRun::interrupt()
{
    m_interrupted = true;
    emit interrupted();
    // Every running tool is killed and waited for; finished outputs stay, partial ones go
    // with the tools' own folders.
    if (m_build)
        m_build->stop();
    else if (m_run)
        m_run->stop();
}

bool TCCommandRun::stopCame()
{
    // Ctrl+C on a terminal reaches the tools too: what they report dying of is not a failure.
    if (!m_interrupted && !takeSignal())
        return false;
    m_interrupted = true;
    QTimer::singleShot(0, this, [this] { interrupt(); });
    return true;
}

void TCCommandRun::installSignalHandlers()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, s_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(s_signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        if (takeSignal())
            interrupt();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
