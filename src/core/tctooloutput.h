#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

// Tool output is UTF-8 text (the tools run under a UTF-8 locale); a NUL byte shows as a mark.
QString toolText(const QByteArray &data);

// What a tool printed while one file was compiled, with the program's own lines about that
// file. Collected in time proportional to its size and kept within a bound: a tool can print
// megabytes of warnings, of which the first and the last part are kept, with a line saying how
// much was left out between and the error lines that were in it.
class TCToolOutput {
    Q_DECLARE_TR_FUNCTIONS(TCToolOutput)

public:
    enum Channel { StandardOutput, StandardError, Program };
    static constexpr int HeadBytes = 1024 * 1024;
    static constexpr int TailBytes = 256 * 1024;
    // Error lines met in the part left out are kept, up to this much: they are why a file failed.
    static constexpr int KeptErrorBytes = 64 * 1024;

    void append(const QByteArray &data, Channel channel);
    // A line of the program's own, on a line of its own.
    void appendLine(const QString &text);
    // Lines of the program's own before everything collected so far.
    void prependLines(const QStringList &lines);
    // Forgets everything collected so far.
    void clear() { *this = TCToolOutput(); }
    bool isEmpty() const { return m_head.isEmpty(); }
    qint64 size() const { return m_size; }
    QString text() const;

private:
    QByteArray m_head;
    QByteArray m_tail;
    qint64 m_size = 0;
    qint64 m_dropped = 0; // cut from the tail's front so far
    QByteArray m_keptErrors; // the error lines of what was cut
    bool m_tailAtLine = true; // the tail starts a line: the last cut ended one
    Channel m_channel = Program;
};
