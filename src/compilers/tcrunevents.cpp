/*
 * Forwards a run's signals as compile events posted to this object: tool output, one report per
 * recorded file, and the run's notes, which use the same file-done state as the reports. deliver
 * pushes the pending events through at once.
 */
#include "compilers/tcrunevents.h"

#include "app/tcevents.h"
#include "core/tcrun.h"
#include "core/tctooloutput.h"

#include <QCoreApplication>

TCRunEvents::TCRunEvents(TCRun *run, QObject *parent) : QObject(parent), m_run(run)
{
    connect(run, &TCRun::toolOutput, this, &TCRunEvents::postOutput);
    connect(run, &TCRun::fileRecorded, this, [this](const QString &file) {
        tcPostEvent(this, new TCCompileEvent(TCCompileState::FileDone, m_run->result().fileReport(file)));
    });
    connect(run, &TCRun::note, this,
            [this](const QString &text) { tcPostEvent(this, new TCCompileEvent(TCCompileState::FileDone, text)); });
}

void TCRunEvents::postOutput(const QString &file, const QByteArray &data, bool standardError)
{
    qint64 &posted = m_liveBytes[file];
    // Once a file has reached the limit, its later pieces are dropped. The piece that crosses the
    // limit is still posted whole, with a note added. For example, pieces of 60 KB and then 10 KB
    // are both posted, and the second one carries the note.
    if (posted >= LiveOutputBytes)
        return;
    posted += data.size();
    QString text = toolText(data);
    if (posted >= LiveOutputBytes)
        text += QLatin1Char('\n') + tr("[… more output: see the file's report …]");
    tcPostEvent(this, new TCCompileEvent(standardError ? TCCompileState::ErrorOutput : TCCompileState::Output, text));
}

void TCRunEvents::deliver()
{
    QCoreApplication::sendPostedEvents(this, TCCompileEvent::EventType);
}
