#pragma once
#include "core/tclanguageinfo.h"

// One language the window offers: the core's facts and the page that shows it. Everything
// that lists languages (the language bar, the sections, the activity log's pages, the file
// patterns and icons, the run) reads the table all() returns; compilers/ picks its run dialog.
struct TCLanguage : TCLanguageInfo {
    unsigned int page; // TCPage

    // The language bar offers only languages that have a tool; the others keep their
    // page and section out of sight.
    bool isOffered() const { return hasTool(); }

    // Every language, in page order.
    static const QVector<TCLanguage> &all();
    // Null when no language has that page, file type or id.
    static const TCLanguage *forPage(unsigned int page);
    static const TCLanguage *forFileType(int type);
    static const TCLanguage *forLanguage(TCLanguageId id);
    // The position in all(), or -1.
    static int indexOfPage(unsigned int page);
    // The core's tool for one of the pages' compiler ids.
    static TCToolId toolOf(int compilerId);
    // The pages' compiler id of a tool, or -1.
    static int compilerIdOf(TCToolId tool);
};
