#pragma once
#include <QString>
#include <QTemporaryDir>

// A run's hidden working folder, marked live by a lock the run holds for as long as it has
// the folder: a run that was killed leaves its folders unlocked, and the next run into the
// same place removes them. A folder another run still holds is never touched.
class TCLiveFolder {
public:
    // The template as QTemporaryDir takes it: a path ending in "XXXXXX".
    explicit TCLiveFolder(const QString &templatePath);
    ~TCLiveFolder();
    TCLiveFolder(const TCLiveFolder &) = delete;
    TCLiveFolder &operator=(const TCLiveFolder &) = delete;

    bool isValid() const { return m_valid; }
    QString errorString() const { return m_error; }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

    // Removes the folders in folder whose names start with prefix and that no live run
    // holds; returns how many it removed.
    static int removeDead(const QString &folder, const QString &prefix);

private:
    QTemporaryDir m_folder;
    bool m_valid = false;
    QString m_error;
    int m_lock = -1;
};
