/*
 * Decides whether a project may place its output outside its folder. It asks the user only when
 * needed and keeps each yes in the user's settings, in one list of project paths.
 */
#include "widgets/tcoutsideconsent.h"

#include "core/tcproject.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

namespace {
const QString kAllowedKey = QStringLiteral("outsideAllowedProjects");
}

QStringList TCOutsideConsent::allowedProjects()
{
    return QSettings().value(kAllowedKey).toStringList();
}

bool TCOutsideConsent::allowed(QWidget *parent, const QString &project, const QString &output)
{
    // With no project or no output there is nothing to check.
    if (project.isEmpty() || output.isEmpty())
        return true;
    TCProject owner;
    owner.setPath(project);
    if (owner.holds(output))
        return true;
    // The path is made absolute and cleaned, so two spellings of one project file match one stored
    // entry.
    const QString key = QDir::cleanPath(QFileInfo(project).absoluteFilePath());
    QStringList allowed = allowedProjects();
    if (allowed.contains(key))
        return true;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        parent, tr("Output Outside the Project"),
        tr("The project \"%1\" writes its output to \"%2\", outside the project's folder \"%3\".\n\n"
           "Allow this project to write outside its folder? The answer is kept in your settings, "
           "not in the project.")
            .arg(QDir::toNativeSeparators(key), QDir::toNativeSeparators(output),
                 QDir::toNativeSeparators(QFileInfo(key).path())),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // No, or closing the box, stores nothing, so the user is asked again next time.
    if (answer != QMessageBox::Yes)
        return false;
    // The list read above, with this project appended, replaces the stored list.
    allowed << key;
    QSettings().setValue(kAllowedKey, allowed);
    return true;
}
