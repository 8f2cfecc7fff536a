#pragma once
#include "core/tcproject.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

class QFileSystemWatcher;
class QMenu;
class TCCompiler;
class TCOptionPage;
class TCTreeSection;

// The window's project: opens a project into the sections and pages, saves what they show,
// keeps the recent projects and marks the title while the window differs from the file.
// Without a project the window is exactly as it always was: nothing is asked on closing.
class TCProjectController : public QObject {
    Q_OBJECT
public:
    // Entries of "Open Recent".
    static constexpr int RecentCount = 8;

    explicit TCProjectController(TCCompiler *window, QMenu *recentMenu = nullptr);

    bool hasProject() const { return m_active; }
    QString path() const { return m_project.path(); }
    bool isModified() const;
    // The project as the window shows it now.
    TCProject windowProject() const;
    // The recent projects, newest first, from the user's settings.
    static QStringList recentProjects();

    // Each answers the user itself: an error in a message box, a question about unsaved changes.
    bool openProject(const QString &path);
    void newProject();
    bool save();
    // Refuses a path that is a source or an output of the project; over the project's own
    // file edited outside the window, asks whether to reload, overwrite or cancel.
    bool saveAs(const QString &path);
    // Why the project may not be saved at path (one of its sources or outputs), or empty.
    QString refusal(const QString &path) const;
    void addSiteFolder(const QString &folder);
    // Builds the project's site as the window shows it, with a dialog that can stop it; the
    // activity log gets what failed and the build's summary. False when it could not start.
    bool buildSite();
    // Save, Discard or Cancel when the project has unsaved changes; false for Cancel or a
    // failed save.
    bool confirmDiscard();

signals:
    // Another project took the window's (opened or new), or the project got a path.
    void projectChanged(bool replaced);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply(const TCProject &project);
    // saveAs once the path is known not to be a source or an output.
    bool write(const QString &path);
    // Shows a project that was read: its pages, its warnings in a cleared log, its title.
    void adopt(const TCProject &project);
    // The project file's bytes; false when there is none to read.
    bool readDisk(QByteArray *bytes) const;
    // What the project file on disk holds now, as last read or written by the window.
    void rememberDisk();
    bool changedOnDisk() const;
    // Reload, overwrite or cancel, for a project file changed outside the window: true
    // to go on writing over it.
    bool confirmOverwrite();
    void checkDisk();
    // The project's file read again, or the project already read from it.
    void reloadFromDisk(const TCProject *read = nullptr);
    void promptOpen();
    void promptSaveAs();
    void promptSiteFolder();
    void remember(const QString &path);
    void fillRecentMenu();
    void watchChanges();
    void scheduleCheck();
    void updateTitle();
    TCOptionPage *page(TCLanguageId language) const;
    TCTreeSection *section(TCLanguageId language) const;

    TCCompiler *m_window = nullptr;
    QMenu *m_recentMenu = nullptr;
    TCProject m_project;
    // What the file holds, as the window would write it: the window differs from it
    // exactly when its bytes differ.
    QByteArray m_saved;
    // The file's bytes when the window last read or wrote it: other bytes on disk are
    // someone else's edits.
    QByteArray m_disk;
    QFileSystemWatcher *m_fileWatcher = nullptr;
    bool m_askingDisk = false;
    bool m_diskCheckScheduled = false;
    bool m_active = false;
    bool m_modified = false;
    bool m_checkScheduled = false;
};
