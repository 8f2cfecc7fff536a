#pragma once
#include "core/tcids.h"
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

// The options every tool takes from a page, as data: what each one is called in a project
// file, what it holds, what the user reads beside it and which arguments each value gives.
// A page builds its widgets from these rows and reads them back into values; anything
// without a window turns the same values into the same arguments.
//
// The values of one tool are a QVariantMap keyed by the options' keys. Options of a section
// (the HTML tool's document types and embedded compressors) sit in a nested map under the
// section's name, so a section's keys may repeat those of another tool.
class TCOptionTable {
    Q_DECLARE_TR_FUNCTIONS(TCOptionTable)

public:
    // The core's own languages and tools.
    using Language = TCLanguageId;
    using Tool = TCToolId;

    // What an option holds and how its value becomes arguments.
    enum class Kind {
        Flag,   // bool: the flag when true
        Text,   // QString, trimmed: flag and value unless blank
        Digits, // as Text; the field takes digits only
        Notice, // QString sent as written, line breaks and blanks kept, unless blank
        Lines,  // QStringList: flag and value per non-blank line, each trimmed
        Choice, // QString, one of the choices' values: flag and value unless the value is empty
        Switch, // as Choice; the choice decides which other options apply
        File,   // QString path: flag and path unless empty
        Files,  // QStringList of paths: flag and path per non-empty path
        Commas, // QString, a comma-separated list: flag and the entries without blanks, unless blank
    };
    // "--flag", "value" or "--flag=value".
    enum class Form { Separate, Joined };

    struct Choice {
        const char *text;
        const char *value;
        const char *toolTip = nullptr;
    };
    // Holds while the option named by section and key is in use and has the value, or,
    // without a value, is true. No key: always holds.
    struct Condition {
        const char *section = nullptr;
        const char *key = nullptr;
        const char *value = nullptr;
    };
    struct ToolEntry {
        Language language;
        Tool tool;
        const char *name; // for project files
        const char *text; // as the page's tool choice shows it
        Form form;
        QStringList lead; // always first
    };
    struct Section {
        Language language;
        Tool tool;
        const char *name;
        Condition when;
    };
    struct Option {
        Language language;
        Tool tool;
        const char *section; // "" for the tool's own map
        const char *key;
        Kind kind;
        const char *flag; // "" for an option that gives no argument itself
        // The check box's text, or the label above the field; null for none.
        const char *text = nullptr;
        // On the check box, or on the label when there is one.
        const char *toolTip = nullptr;
        const char *placeholder = nullptr;
        QVector<Choice> choices = {};
        Condition when = {};
        // Why the bundled tool refuses the option; such an option sends nothing.
        const char *refusal = nullptr;
        // A flag's default.
        bool on = false;
        // Sent for a flag that is off.
        const char *offFlag = "";
        // Why a value cannot be given to the tool, or empty; a value that fails is never sent.
        QString (*check)(const QString &value) = nullptr;
    };
    // A line of a tool's group on a page: the option, and whether a spacing sets it apart from
    // the line above.
    struct Line {
        const Option *option;
        bool apart;
    };

    // In the order of the pages' tool choices.
    static const QVector<ToolEntry> &tools();
    static const ToolEntry *tool(Language language, Tool tool);
    static const QVector<Section> &sections();
    // In argument order: the order the tool's arguments come in.
    static const QVector<Option> &options();
    static QVector<const Option *> options(Language language, Tool tool);
    static const Option *option(Language language, Tool tool, const QString &section, const QString &key);
    // The options of a tool's section ("" for its own map) top to bottom as its group on a page
    // shows them, Switch options left out (what each choice shows is the page's): in the
    // group's own order where the table gives one, else in argument order with a field under
    // its label set apart from the check boxes around it.
    static QVector<Line> layout(Language language, Tool tool, const QString &section);

    static QVariant defaultValue(const Option &option);
    static QVariantMap defaults(Language language, Tool tool);
    // The value as the arguments read it: of the option's type, trimmed, split into lines or
    // without empty paths as the kind says; an unknown choice is the default.
    static QVariant normalized(const Option &option, const QVariant &value);
    // The non-blank lines of a multi-line value, each trimmed: the tools take one value per
    // flag, and a line break inside a value breaks it.
    static QStringList lines(const QString &text);
    // The option's value in a tool's values (a nested map for a section's options).
    static QVariant value(const QVariantMap &values, const Option &option);
    static void setValue(QVariantMap &values, const Option &option, const QVariant &value);

    // The tool's arguments for these values; a missing or unknown value counts as the default.
    static QStringList arguments(Language language, Tool tool, const QVariantMap &values);
    // Why the option's value cannot be given to the tool, naming the option and the part of
    // the value at fault; empty when it can.
    static QString problem(const Option &option, const QVariant &value);
    // The first problem among the values of the options in use; empty when there is none.
    static QString problem(Language language, Tool tool, const QVariantMap &values);
    // The entries of a browser list esbuild takes: engine names, each with an optional version.
    static QString browserListProblem(const QString &list);
};
