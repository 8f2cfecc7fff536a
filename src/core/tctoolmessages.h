#pragma once
#include "core/tcids.h"

#include <QCoreApplication>
#include <QString>

// What a tool printed about one file, put in the order a reader needs it: for a failed file
// the errors that made it fail come first, before pages of warnings; a warning repeated all
// over the file (the same words at other places) is shown once, with how often it came.
// Every error stays; nothing of the tool's own words is reworded.
class TCToolMessages {
    Q_DECLARE_TR_FUNCTIONS(TCToolMessages)

public:
    static QString arranged(TCToolId tool, const QString &log, bool failed);
    // Whether a line starts an error in any tool's way of saying it.
    static bool isErrorLine(const QString &line);
    // The error messages of a piece of a log, each with the lines under it; whole lines only.
    static QByteArray errorLines(const QByteArray &piece);
};
