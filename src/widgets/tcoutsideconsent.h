#pragma once
#include <QCoreApplication>
#include <QString>

class QWidget;

// Whether a project's runs may write outside the project's folder. A project may come from
// anyone's repository, so the user is asked once per project, and the answer is kept in the
// user's settings, never in the project.
class TCOutsideConsent {
    Q_DECLARE_TR_FUNCTIONS(TCOutsideConsent)

public:
    // True when output lies in the project's folder, when there is no project, or when the
    // user allows it (asked now unless allowed before).
    static bool allowed(QWidget *parent, const QString &project, const QString &output);
    // The projects the user allowed, from the user's settings.
    static QStringList allowedProjects();
};
