#pragma once
#include "core/tcids.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

// What the program knows of one language, window or not: its names, the files a scan
// collects and the tools that compile it.
struct TCLanguageInfo {
    int fileType; // TCFileType
    // Untranslated texts; the functions below translate them.
    const char *name;      // the language bar's caption
    const char *logName;   // the activity log's title names the language by this
    const char *filesName; // the section's title and the open dialog's filter
    const char *barIcon;
    const char *fileIcon;
    // What a folder scan collects.
    QStringList nameFilters;
    // A second filter the open dialog offers; a scan does not collect it.
    const char *otherFilesName;
    QStringList otherNameFilters;
    // Empty while the language has no tool.
    QVector<TCToolId> tools;
    TCLanguageId id;

    QString title() const { return tr(name); }
    QString logTitle() const { return tr(logName); }
    QString filesTitle() const { return tr(filesName); }
    QString otherFilesTitle() const { return otherFilesName ? tr(otherFilesName) : QString(); }
    bool hasTool() const { return !tools.isEmpty(); }

    // Every language, in page order.
    static const QVector<TCLanguageInfo> &all();
    // Null when no language has that file type.
    static const TCLanguageInfo *forFileType(int type);
    // Null for a language the list does not hold.
    static const TCLanguageInfo *forLanguage(TCLanguageId id);

    Q_DECLARE_TR_FUNCTIONS(TCLanguage)
};
