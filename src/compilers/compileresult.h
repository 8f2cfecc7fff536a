#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

// What a run did: a run-wide error or message, and every file sorted by outcome
// with what its tool printed.
class CompileResult {
public:
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    bool isError() const { return m_error; }
    bool error() const { return m_error; }
    QString message() const { return m_message; }
    // A failure of the run as a whole.
    void setError(const QString &message);
    void setMessage(const QString &message);
    QString root() const { return m_root; }
    void setRoot(const QString &root) { m_root = root; }

    QStringList successful() const { return m_successful; }
    QStringList failed() const { return m_failed; }
    QStringList pending() const { return m_pending; }
    void setPending(const QStringList &files) { m_pending = files; }
    // Pending, then successful, then failed.
    QStringList allFiles() const;
    // Move one pending entry of the file; a file that is not pending is left alone.
    void markSuccessful(const QString &file);
    void markFailed(const QString &file);

    void appendLog(const QString &file, const QString &text);
    QString logText(const QString &file) const;

private:
    int m_type = 0;
    bool m_error = true;
    QString m_message = QStringLiteral("An error occurred. Please try again later.");
    QString m_root;
    QStringList m_successful;
    QStringList m_failed;
    QStringList m_pending;
    QMap<QString, QString> m_logs;
};
