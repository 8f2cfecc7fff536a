#pragma once
#include "core/tcfileset.h"
#include "core/tcids.h"
#include "core/tcoptiontable.h"
#include "core/tcrunrequest.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <functional>

// A site's settings in one file that lives with the site: per language the files and
// folders to compile, where the outputs go, the tool and every tool's options by the keys
// of TCOptionTable. Paths are held absolute and written back as the file spelled them; a
// new one is written relative to the project's folder when it lies under it. Keys the
// program does not know are kept and written back.
class TCProject {
    Q_DECLARE_TR_FUNCTIONS(TCProject)

public:
    // The newest project format this program reads and the one it writes.
    static constexpr int FormatVersion = 1;
    static constexpr const char *Suffix = "tcproj";

    struct Section {
        TCLanguageId language = TCLanguageId::Javascript;
        QStringList files;   // compiled as listed, first
        QStringList folders; // each scanned when a run starts
        // Files and folders a folder's scan leaves out (a file removed from the window);
        // files listed by name are compiled all the same.
        QStringList exclude;
        // The output folder, or with merged the one output file.
        QString output;
        bool merged = false;
        // A second parser reads each output before it replaces the earlier one.
        bool checkOutput = true;
        TCToolId tool = TCToolId::Yui;
        // Every tool of the language, every option: missing keys hold their defaults.
        QMap<TCToolId, QVariantMap> options;
        // What the file held that the program does not know, written back as it was.
        QJsonObject unknown;
        QMap<TCToolId, QJsonObject> unknownOptions;
        QJsonObject unknownTools;

        // The section as a fresh window shows it: no files, no output, the first tool,
        // every option at its default.
        static Section fresh(TCLanguageId language);
        bool isFresh() const;
    };

    // A project that is a whole site: its folder is the site's root, and a build makes
    // output a complete copy of it, compiled where a section compiles a file.
    struct Site {
        QString output;
        QStringList exclude; // files and folders the build leaves out
        bool gzip = false;   // beside each text file a .gz, when smaller
        bool brotli = false; // and a .br
        QJsonObject unknown;
    };
    // What a section of a site project compiles with when it names no compiler.
    static TCToolId siteTool(TCLanguageId language);

    // The languages a project has a section for, in file order, and their keys.
    static QVector<TCLanguageId> languages();
    static QString sectionKey(TCLanguageId language);
    // The tools a section of the language compiles with, the first the one it starts with.
    static QVector<const TCOptionTable::ToolEntry *> tools(TCLanguageId language);
    // Whether the section may put every output into one file.
    static bool canMerge(TCLanguageId language);
    static bool languageOfKey(const QString &key, TCLanguageId *language);

    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    // The project's name as the window's title shows it.
    QString name() const;

    bool hasSection(TCLanguageId language) const { return m_sections.contains(language); }
    Section section(TCLanguageId language) const;
    void setSection(const Section &section) { m_sections.insert(section.language, section); }
    void removeSection(TCLanguageId language) { m_sections.remove(language); }
    QStringList warnings() const { return m_warnings; }
    // Keys of the file's top level that are no section (a mistyped one, perhaps), kept as they are.
    QStringList unknownKeys() const { return m_unknown.keys(); }

    bool hasSite() const { return m_hasSite; }
    Site site() const { return m_site; }
    void setSite(const Site &site);
    void removeSite() { m_hasSite = false; }

    // False with the reason (the file, the key and for a syntax error the line) when the
    // file cannot be read or holds anything that would change what a run does. TCProjectReader reads.
    bool load(const QString &path, QString *error);
    bool parse(const QByteArray &bytes, QString *error);
    // The file's bytes: fixed key order, two spaces of indentation. TCProjectWriter writes.
    QByteArray toJson() const;
    // Writes a temporary file beside the project and renames it over it: a failed save
    // leaves the old file whole. False with the reason.
    bool save(const QString &path, QString *error);

    // A path as the project holds it: absolute, from one written relative to the project.
    QString absolutePath(const QString &path) const;
    // A path as the file holds it: as it was written when the project was read, else
    // relative to the project's folder when it lies under it.
    QString storedPath(const QString &path) const;
    // Whether the path lies in the project's folder, links followed as far as they exist.
    bool holds(const QString &path) const;

    // What a section runs: the listed files, then each folder's scan, every file once. A
    // folder that does not exist is named in missingFolders. scan lists one folder as the
    // window's scan does, leaving out the section's output.
    using Scan = std::function<TCFileSet(const QString &folder, int type, const QString &skipped)>;
    static TCFileSet sources(const Section &section, const Scan &scan, QStringList *missingFolders = nullptr);
    // Whether a folder's scan leaves the file out: it or a folder holding it is excluded.
    static bool isExcluded(const Section &section, const QString &file);
    // The folder the outputs' paths are taken relative to: the one all the sources share.
    static QString sourceRoot(const QStringList &files, const QStringList &folders);
    // The run of the files with the section's tool and options, as the window's page makes it.
    static TCRunRequest runRequest(const Section &section, const TCFileSet &files);

private:
    // The reader fills the project from the file; the writer writes back what it kept.
    friend class TCProjectReader;
    friend class TCProjectWriter;

    QString m_path;
    QMap<TCLanguageId, Section> m_sections;
    QJsonObject m_unknown;
    QStringList m_warnings;
    bool m_hasSite = false;
    Site m_site;
    // Each path read from the file, absolute, with the spelling the file gave it.
    QHash<QString, QString> m_written;
};
