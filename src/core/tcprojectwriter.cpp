/*
 * Turns a TCProject into ordered JSON text and saves it. toJson builds the root in a fixed order:
 * the version, then one nested object per language that has a section, in the order
 * TCProject::languages() gives, then the site object if there is one, then the project's unknown
 * keys. save gives the project its new path before building the text and restores the old path if
 * writing fails.
 */
#include "core/tcprojectwriter.h"

#include "core/tcorderedjson.h"
#include "core/tcprojectkeys.h"
#include "core/tcprojectoptions.h"

#include <QDir>
#include <QJsonArray>
#include <QSaveFile>

namespace {

using Keys = TCProjectKeys;

// Maps each path to the form the project stores, keeping the list's order; an empty list gives an
// empty array.
QJsonArray storedPaths(const TCProject &project, const QStringList &paths)
{
    QJsonArray array;
    for (const QString &path : paths)
        array.append(project.storedPath(path));
    return array;
}

} // namespace

QByteArray TCProjectWriter::toJson(const TCProject &project)
{
    const TCProject::Site site = project.site();
    TCOrderedJson::Object root;
    root.append({QString::fromLatin1(Keys::Version), TCProject::FormatVersion, nullptr});
    for (const TCLanguageId language : TCProject::languages()) {
        if (!project.hasSection(language))
            continue;
        const TCProject::Section section = project.section(language);
        TCOrderedJson::Object object;
        object.append({QString::fromLatin1(Keys::Files), storedPaths(project, section.files), nullptr});
        object.append({QString::fromLatin1(Keys::Folders), storedPaths(project, section.folders), nullptr});
        // Files and folders are written even when empty, but exclude only when it holds something.
        if (!section.exclude.isEmpty())
            object.append({QString::fromLatin1(Keys::Exclude), storedPaths(project, section.exclude), nullptr});
        // Without a site, each section names its own target under merge or output. With a site,
        // only a merged section writes merge, relative to the site's output folder, and an
        // unmerged one writes neither.
        if (!project.hasSite())
            object.append({QString::fromLatin1(section.merged ? Keys::Merge : Keys::Output),
                           project.storedPath(section.output), nullptr});
        else if (section.merged)
            object.append({QString::fromLatin1(Keys::Merge), QDir(site.output).relativeFilePath(section.output), nullptr});
        const auto tools = TCProject::tools(language);
        for (const TCOptionTable::ToolEntry *entry : tools) {
            // The compiler key appears only when the language offers more than one tool, and names
            // the entry that matches the section's tool.
            if (tools.size() > 1 && entry->tool == section.tool)
                object.append({QString::fromLatin1(Keys::Compiler), QString::fromLatin1(entry->name), nullptr});
        }
        object.append(TCOrderedJson::nested(QString::fromLatin1(Keys::Options), TCProjectOptions::write(project, section)));
        object.append({QString::fromLatin1(Keys::Check), section.checkOutput, nullptr});
        TCOrderedJson::appendUnknown(object, section.unknown);
        root.append(TCOrderedJson::nested(TCProject::sectionKey(language), object));
    }
    if (project.hasSite()) {
        QJsonArray precompress;
        if (site.gzip)
            precompress.append(QString::fromLatin1(Keys::Gzip));
        if (site.brotli)
            precompress.append(QString::fromLatin1(Keys::Brotli));
        TCOrderedJson::Object siteObject{{QString::fromLatin1(Keys::Output), project.storedPath(site.output), nullptr},
                                         {QString::fromLatin1(Keys::Exclude), storedPaths(project, site.exclude), nullptr},
                                         {QString::fromLatin1(Keys::Precompress), precompress, nullptr}};
        TCOrderedJson::appendUnknown(siteObject, site.unknown);
        root.append(TCOrderedJson::nested(QString::fromLatin1(Keys::Site), siteObject));
    }
    TCOrderedJson::appendUnknown(root, project.m_unknown);
    return TCOrderedJson::text(root);
}

bool TCProjectWriter::save(TCProject *project, const QString &path, QString *error)
{
    const QString previous = project->path();
    // Set before toJson so that the text is built for the new location; it is restored below if
    // the save fails.
    project->setPath(path);
    const QByteArray bytes = toJson(*project);
    QSaveFile file(path);
    // A short write counts as a failure, as does a failed commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = tr("%1 could not be saved (%2); the file on disk was left as it was.")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
        file.cancelWriting();
        project->setPath(previous);
        return false;
    }
    return true;
}
