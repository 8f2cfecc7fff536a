#pragma once
#include "core/tcids.h"

#include <QString>
#include <QStringList>

// Where one file's tool reads and writes, and what the run asks of it besides the page's
// arguments.
struct TCToolJob {
    TCLanguageId language = TCLanguageId::Javascript;
    QString input;
    QString output; // as the tool is given it: a plain name in its working folder
    bool merged = false;
    bool renamingMap = false;
    bool sourceMap = false;
};

// Several files through one start of a tool, each output written where a start of the file's
// own would write it.
struct TCToolBatch {
    TCLanguageId language = TCLanguageId::Javascript;
    bool merged = false;
    bool sourceMap = false;
    QString folder;      // every output lies below it
    QStringList inputs;  // as the tool is given them
    QStringList outputs; // relative to folder, in the order of the inputs
};

// One tool the program runs: adding a tool is adding a row to the table.
struct TCToolSpec {
    enum class Start { JavaArchive, Native };

    TCToolId id;
    const char *name;
    Start start;
    const char *program; // the archive or executable in the services folder, or the system's program
    // The tool's input and output arguments, after the page's.
    QStringList (*jobArguments)(const TCToolJob &job);
    // Reads an output name holding ":" as a renaming pattern and then writes over the
    // source: it gets a plain name of the run's own instead.
    bool needsPlainOutputName;
    // Turns bytes that are not UTF-8 into replacement characters without a word.
    bool replacesInvalidText;
    // Characters of an input path the tool reads as something else (a pattern of files, an
    // output name): a path holding one reaches it through a link of a plain name. Null: none.
    const char *misreadInput;
    // Names the source in its maps as it was given and cannot express every name: the
    // run writes the map's sources.
    bool writesSourceMaps;
    // Drops the blanks that calc() needs around "+" and "-" in a style sheet (HTML Compressor in
    // a page's styles, which it hands to YUI Compressor).
    bool breaksCalc;
    // Archives or executables in the services folder it loads besides its own, separated by
    // blanks: an output depends on them too. Null: none.
    const char *alsoLoads = nullptr;
    // The Debian package that installs the program on the system, where it is looked for on
    // the PATH; null for a tool in the services folder.
    const char *systemPackage = nullptr;
    // Reports errors inside a page's inline scripts and styles at the wrong place in the page.
    bool misplacesInlineErrors = false;
    // Reads server code (<?php ... ?>) as a comment and drops it, or mangles it.
    bool dropsServerCode = false;
    // Null for a tool started once per file. Otherwise files of the same non-empty group
    // (given the job with its output relative to the batch's folder) may share one start,
    // whose arguments after the page's batchArguments gives.
    QString (*batchGroup)(const TCToolJob &job) = nullptr;
    QStringList (*batchArguments)(const TCToolBatch &batch) = nullptr;
};

namespace TCTools {

const TCToolSpec &entry(TCToolId id);
// The services folder beside the program, or a file in it.
QString servicesPath(const QString &name = QString());
QString javaPath();
// The archive or executable a tool runs; a system program missing from the PATH is its
// plain name.
QString programPath(TCToolId id);
// Every program and archive the tool loads, its own first.
QStringList loadedPrograms(TCToolId id);

} // namespace TCTools
