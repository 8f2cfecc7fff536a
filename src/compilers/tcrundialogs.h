#pragma once
#include "core/compileresult.h"
#include "core/tcrunrequest.h"

class QWidget;

// The run dialog of each language that has a tool.
namespace TCRunDialogs {
// Runs the request's language in its modal run dialog; an empty result where it has none.
CompileResult compile(QWidget *parent, const TCRunRequest &request);
}
