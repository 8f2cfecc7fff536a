#pragma once
#include "core/tcids.h"

#include <QString>
#include <QStringList>

// What one run compiles and how: a plain value. Nothing in the tool's arguments is read as
// an instruction to the program; every choice of the program's own has a field.
struct TCRunRequest {
    TCLanguageId language = TCLanguageId::Javascript;
    TCToolId tool = TCToolId::Yui;
    QStringList files;     // in run order
    QString root;          // the folder the outputs' paths are taken relative to
    QString destination;   // the output folder, or the one merged file
    bool merged = false;   // every file's output goes into destination, in file order
    // The merged file is replaced only when every piece compiled: a run of what changed
    // keeps the last good bundle rather than one without the failed piece.
    bool mergedOnlyWhole = false;
    bool renamingMap = false; // Closure Stylesheets writes a renaming map beside each output
    bool sourceMap = false;   // Closure Compiler writes a source map beside each output
    bool checkOutput = true;  // a second parser reads each output before it replaces the earlier one
    QStringList toolArguments; // exactly as the page built them
};
