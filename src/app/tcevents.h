#pragma once
#include <QEvent>
#include <QString>
#include <QStringList>

// Application events: controls post these to themselves and every interested
// component sees them through its event filter on the application object.

class TCAppEvent : public QEvent {
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1010);
    explicit TCAppEvent(unsigned int action);
    unsigned int action() const { return m_action; }

private:
    unsigned int m_action;
};

class TCCompileEvent : public QEvent {
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1020);
    explicit TCCompileEvent(unsigned int state, const QString &message = QString());
    unsigned int state() const { return m_state; }
    QString message() const { return m_message; }

private:
    unsigned int m_state;
    QString m_message;
};

class TCPageEvent : public QEvent {
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1030);
    explicit TCPageEvent(unsigned int page);
    unsigned int page() const { return m_page; }

private:
    unsigned int m_page;
};

class TCFileEvent : public QEvent {
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1040);
    TCFileEvent(unsigned int kind, const QString &path, bool flag);
    TCFileEvent(unsigned int kind, const QStringList &files, bool flag);
    unsigned int kind() const { return m_kind; }
    QStringList files() const { return m_files; }
    QString path() const { return m_path; }
    bool flag() const { return m_flag; }

private:
    unsigned int m_kind;
    QStringList m_files;
    QString m_path;
    bool m_flag;
};

class QObject;

// Posts the event to the poster itself; Qt takes ownership of it.
void tcPostEvent(QObject *poster, QEvent *event);
// Subscribes a component to every posted application event.
void tcSubscribe(QObject *subscriber);
