#pragma once
#include "core/tclanguageinfo.h"
#include "core/tcrunrequest.h"

class CompileResult;
class QWidget;

// One language the window offers: the core's facts, the page that shows it and the run
// dialog that compiles it. Everything that lists languages (the language bar, the sections,
// the activity log's pages, the file patterns and icons, the run) reads the table all() returns.
struct TCLanguage : TCLanguageInfo {
    // Runs the language's tool over the request in the modal run dialog.
    using Compile = CompileResult (*)(QWidget *parent, const TCRunRequest &request);

    unsigned int page; // TCPage
    // Null while the language has no tool.
    Compile compile;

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
    // The core's tool for one of the pages' compiler ids.
    static TCToolId toolOf(int compilerId);
};
