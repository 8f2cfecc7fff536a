/*
 * Builds the application's event types and queues them on the poster itself; every subscriber
 * filters the application object, so it sees all posted events.
 */
#include "app/tcevents.h"

#include <QCoreApplication>

TCAppEvent::TCAppEvent(unsigned int action) : QEvent(EventType), m_action(action) {}

TCCompileEvent::TCCompileEvent(unsigned int state, const QString &message)
    : QEvent(EventType), m_state(state), m_message(message)
{
    // An empty message for Start or End gets a translated default; other states keep it empty.
    if (m_message.isEmpty()) {
        if (m_state == TCCompileState::Start)
            m_message = tr("Process Started!");
        else if (m_state == TCCompileState::End)
            m_message = tr("Process Ended!");
    }
}

TCPageEvent::TCPageEvent(unsigned int page) : QEvent(EventType), m_page(page) {}

TCFileEvent::TCFileEvent(unsigned int kind, const QString &path, bool flag)
    : QEvent(EventType), m_kind(kind), m_path(path), m_flag(flag) {}

TCFileEvent::TCFileEvent(unsigned int kind, const QStringList &files, bool flag)
    : QEvent(EventType), m_kind(kind), m_files(files), m_flag(flag) {}

void tcPostEvent(QObject *poster, QEvent *event)
{
    // Queued, not sent: delivery happens later in the event loop.
    QCoreApplication::postEvent(poster, event, Qt::NormalEventPriority);
}

void tcSubscribe(QObject *subscriber)
{
    // With no application object yet, nothing is installed and the subscription is lost.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(subscriber);
}
