#pragma once
#include "core/tcids.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QStringList>

// Checks around tools that damage a file without saying so: the program never edits what a
// tool wrote, but it must not pass such a result off as compiled.
namespace TCToolChecks {

// The line (from 1) of the first byte that is not valid UTF-8, after an optional byte-order
// mark; 0 when every byte is.
int firstInvalidUtf8Line(const QByteArray &data);

// The line (from 1) of the first opening tag of server code ("<?php", "<?=", "<?" and a
// blank); 0 when there is none.
int firstServerCodeLine(const QByteArray &data);

// How many "+" and "-" operators inside calc() expressions of a style sheet miss the blank on
// either side that browsers need ("calc(1rem+2px)" is thrown away). Signs of numbers and the
// hyphens of names are not operators.
int unspacedCalcOperators(const QByteArray &css);
// Where those operators are, as byte offsets in the sheet.
QVector<int> unspacedCalcOperatorOffsets(const QByteArray &css);

// Whether the log of a failed run says the tool could not read the script's syntax: a parse
// error, a language feature it does not take, a module it cannot load on its own.
bool reportsUnreadSyntax(TCToolId tool, const QString &log);

// For a failed run whose tool stopped at a property or function it does not know, the
// page's options that let such names through; empty otherwise.
QString unrecognizedHint(TCToolId tool, const QString &log);

// Whether the log of an HTML page's run says the tool could not read an inline script: HTML
// Compressor hands them to YUI Compressor or Closure Compiler of its time.
bool reportsInlineScriptErrors(TCToolId tool, const QString &log);

// The line of a tool's log that says the tool failed although it exited 0 (it could not
// write its output, or could not parse its input and wrote what it had read); empty when
// none does.
QString reportedFailure(TCToolId tool, const QString &log);

} // namespace TCToolChecks
