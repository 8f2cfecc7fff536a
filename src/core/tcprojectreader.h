#pragma once
#include "core/tcproject.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QString>

// Reads a project's file into a TCProject: every error names the file and the key (a syntax
// error its line), keys the program does not know are kept with a warning, and each path is
// made absolute with its spelling kept for writing it back.
class TCProjectReader {
    Q_DECLARE_TR_FUNCTIONS(TCProjectReader)

public:
    explicit TCProjectReader(TCProject *project) : m_project(project) {}

    bool load(const QString &path, QString *error);
    bool parse(const QByteArray &bytes, QString *error);

    // For what is read elsewhere (the tools' options): the reason that names the file and the
    // key, the warning for a key that is kept, and a path as the project holds it.
    QString fail(const QString &key, const QString &what) const;
    void warn(const QString &key, const QString &what);
    void keepUnknown(const QString &key);
    QString readPath(const QString &written);
    // What a value is, as a reason names it.
    static QString typeName(const QJsonValue &value);

private:
    bool readSection(const QString &key, const QJsonValue &value, TCProject::Section *section, QString *error);
    bool readOutput(const QString &key, const QJsonValue &output, const QJsonValue &merge,
                    TCProject::Section *section, QString *error);
    bool readSite(const QJsonValue &value, QString *error);
    bool readSiteOutput(const QString &key, const QJsonValue &output, const QJsonValue &merge,
                        TCProject::Section *section, QString *error);

    TCProject *m_project;
};
