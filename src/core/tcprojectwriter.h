#pragma once
#include "core/tcproject.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// Writes a project's file: sections in file order, keys in a fixed order, paths as the project
// stores them, and what the file held that the program does not know back where it was.
class TCProjectWriter {
    Q_DECLARE_TR_FUNCTIONS(TCProjectWriter)

public:
    static QByteArray toJson(const TCProject &project);
    // Through a temporary file renamed over the old one; on failure the project keeps its path.
    static bool save(TCProject *project, const QString &path, QString *error);
};
