#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QStringList>

// Application events: controls post these to themselves and every interested
// component sees them through its event filter on the application object.

// Names for the numbers the events carry. The values are fixed: pages also index
// the page and section stacks, compiler ids pick the tool archive.
namespace TCPage {
enum : unsigned int { Home = 0, Javascript = 1, Css = 2, Html = 3, Php = 4 };
// A page event may carry any number; only these name a page.
inline bool exists(unsigned int page) { return page <= Php; }
}
namespace TCAction {
enum : unsigned int { Close = 0, CheckForUpdate = 3, About = 4, Nothing = 5, Help = 6, Contact = 7,
                      Share = 8, OpenFiles = 9, OpenFolder = 10 };
}
namespace TCCompileState {
// FileDone carries the activity log's text for one file, posted when its outcome is recorded.
enum : unsigned int { Start = 0, End = 1, Output = 2, ErrorOutput = 3, FileDone = 4 };
}
namespace TCFileKind {
enum : unsigned int { Files = 0, Folder = 1 };
}
namespace TCCompilerId {
enum : int { Yui = 0, Closure = 1, Stylesheets = 2, HtmlCompressor = 3, Php = 4, Esbuild = 5, Minify = 6 };
}

class TCAppEvent : public QEvent {
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1010);
    explicit TCAppEvent(unsigned int action);
    unsigned int action() const { return m_action; }

private:
    unsigned int m_action;
};

class TCCompileEvent : public QEvent {
    Q_DECLARE_TR_FUNCTIONS(TCCompileEvent)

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
