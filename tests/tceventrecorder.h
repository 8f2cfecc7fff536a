/*
 * A test helper that filters application events and stores each of the four custom event kinds as
 * an Entry. Tests read the entries back as names, or filtered by compile state; the static namers
 * build the same strings that seen() produces.
 */
#pragma once
// Records the application events that reach the application object's filters, in the
// order every subscriber sees them.
#include "app/tcevents.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QStringList>

class TCEventRecorder : public QObject {
public:
    struct Entry {
        QEvent::Type type;
        unsigned int number; // action, state, page or kind
        QString message;     // of a compile event
        QString receiver;    // class name of the object the event was posted to
    };

    TCEventRecorder() { tcSubscribe(this); }
    // The filter is removed from qApp in the destructor, so the recorder must be destroyed while
    // the application object still exists.
    ~TCEventRecorder() override { qApp->removeEventFilter(this); }

    // How seen() names each event, so that expectations read like the events posted.
    static QString app(unsigned int action) { return QStringLiteral("app %1").arg(action); }
    static QString compile(unsigned int state) { return QStringLiteral("compile %1").arg(state); }
    static QString page(unsigned int page) { return QStringLiteral("page %1").arg(page); }
    static QString file(unsigned int kind) { return QStringLiteral("file %1").arg(kind); }

    QStringList seen() const
    {
        QStringList names;
        for (const Entry &entry : m_entries)
            names << name(entry);
        return names;
    }
    // Rebuilds the whole name list on each call.
    bool hasSeen(const QString &event) const { return seen().contains(event); }
    QList<Entry> entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

    // Only compile events count, in the order they reached the filter.
    QList<unsigned int> states() const
    {
        QList<unsigned int> list;
        for (const Entry &entry : m_entries) {
            if (entry.type == TCCompileEvent::EventType)
                list << entry.number;
        }
        return list;
    }
    QStringList messagesOf(unsigned int state) const { return compileField(state, &Entry::message); }
    QStringList receiversOf(unsigned int state) const { return compileField(state, &Entry::receiver); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The class name of the object the event was posted to, so tests can tell which receiver
        // got it.
        const QString receiver = QString::fromLatin1(watched->metaObject()->className());
        switch (int(event->type())) {
        case TCAppEvent::EventType:
            m_entries << Entry{event->type(), static_cast<TCAppEvent *>(event)->action(), QString(), receiver};
            break;
        case TCCompileEvent::EventType: {
            const auto *compile = static_cast<TCCompileEvent *>(event);
            m_entries << Entry{event->type(), compile->state(), compile->message(), receiver};
            break;
        }
        case TCPageEvent::EventType:
            m_entries << Entry{event->type(), static_cast<TCPageEvent *>(event)->page(), QString(), receiver};
            break;
        case TCFileEvent::EventType:
            m_entries << Entry{event->type(), static_cast<TCFileEvent *>(event)->kind(), QString(), receiver};
            break;
        // Any other event type is not recorded.
        default:
            break;
        }
        // Recording never consumes an event; the base class decides.
        return QObject::eventFilter(watched, event);
    }

private:
    static QString name(const Entry &entry)
    {
        switch (int(entry.type)) {
        case TCAppEvent::EventType: return app(entry.number);
        case TCCompileEvent::EventType: return compile(entry.number);
        case TCPageEvent::EventType: return page(entry.number);
        // Only file events can reach the default case, since the filter records no other type.
        default: return file(entry.number);
        }
    }
    // The pointer to member picks the field, so messagesOf(2) lists the messages of every compile
    // event whose state is 2, in order.
    QStringList compileField(unsigned int state, QString Entry::*field) const
    {
        QStringList list;
        for (const Entry &entry : m_entries) {
            if (entry.type == TCCompileEvent::EventType && entry.number == state)
                list << entry.*field;
        }
        return list;
    }

    QList<Entry> m_entries;
};
