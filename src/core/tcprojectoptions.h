#pragma once
#include "core/tcoptiontable.h"
#include "core/tcorderedjson.h"
#include "core/tcproject.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QString>

class TCProjectReader;

// Between a section's option values, held by TCOptionTable's keys, and its "options" in a
// project's file: an object per tool, named as the tool, in which the options of a table
// section nest in an object of that section's name.
class TCProjectOptions {
    Q_DECLARE_TR_FUNCTIONS(TCProjectOptions)

public:
    // Reads the "options" object found at where: each tool's values over its defaults, keys the
    // program does not know kept. False with the reason.
    static bool read(TCProjectReader &reader, const QString &where, const QJsonObject &object,
                     TCProject::Section *section, QString *error);
    // The "options" object: every tool of the section, every option, paths as the project stores them.
    static TCOrderedJson::Object write(const TCProject &project, const TCProject::Section &section);

private:
    static bool readValue(TCProjectReader &reader, const QString &where, const QJsonValue &value,
                          const TCOptionTable::Option &option, QVariant *result, QString *error);
};
