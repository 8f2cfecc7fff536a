#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

// minify 2.12.4 reports an error inside a page's inline script or style sheet with the
// script's own line in the source line it shows, but gives a wrong line and column for the
// page: it counts from the page as it has already rewritten it. The script is found again
// from that source line, and the error's place in the page from the script's start.
class TCInlineErrors {
    Q_DECLARE_TR_FUNCTIONS(TCInlineErrors)

public:
    // A place in a text, both counted from 1; columns in characters, as minify counts them.
    struct Place {
        int line = 0;
        int column = 0;
        bool operator==(const Place &other) const { return line == other.line && column == other.column; }
    };
    // The contents of one <script> or <style> element of a page.
    struct Element {
        QString name; // "script" or "style"
        Place start;  // of its first character, in the page
        int from = 0; // characters of the page before it
        int to = 0;   // where its end tag begins
    };
    // One error as minify printed it.
    struct Error {
        Place reported;  // in the page, as minify gave it
        int ownLine = 0; // the line number before the source line it shows
        QVector<uint> shown; // that line as it shows it
        int caret = 0;       // the character of shown the caret points at, from 0
    };

    // The <script> and <style> elements of a page, in the page's order; comments left out.
    static QVector<Element> elements(const QVector<uint> &page);
    // The errors minify printed in a file's log.
    static QVector<Error> errors(const QString &log);
    // Where the error is in the page when it lies in one of its elements; a line of 0 when it
    // lies in none. element, when given, is set to that element's index.
    static Place placeInPage(const Error &error, const QVector<uint> &page, const QVector<Element> &elements,
                             int *element = nullptr);
    // A line for the file's log for each error of log that minify placed wrongly in page.
    static QStringList corrections(const QString &log, const QByteArray &page);
};
