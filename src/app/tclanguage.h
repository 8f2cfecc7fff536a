#pragma once
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

class CompileResult;
class QWidget;
class TCFileSet;

// One language the application offers. Everything that lists languages (the language
// bar, the sections, the activity log's pages, the file patterns and icons, the run)
// reads the table all() returns.
struct TCLanguage {
    // Runs the language's tool over the files in the modal run dialog.
    using Compile = CompileResult (*)(QWidget *parent, const TCFileSet &files, const QStringList &arguments);

    unsigned int page;  // TCPage
    int fileType;       // TCFileType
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
    // Null while the language has no tool.
    Compile compile;

    QString title() const { return tr(name); }
    QString logTitle() const { return tr(logName); }
    QString filesTitle() const { return tr(filesName); }
    QString otherFilesTitle() const { return otherFilesName ? tr(otherFilesName) : QString(); }
    // The language bar offers only languages that have a tool; the others keep their
    // page and section out of sight.
    bool isOffered() const { return compile != nullptr; }

    // Every language, in page order.
    static const QVector<TCLanguage> &all();
    // Null when no language has that page or file type.
    static const TCLanguage *forPage(unsigned int page);
    static const TCLanguage *forFileType(int type);
    // The position in all(), or -1.
    static int indexOfPage(unsigned int page);

    Q_DECLARE_TR_FUNCTIONS(TCLanguage)
};
