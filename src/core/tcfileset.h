#pragma once
#include <QCoreApplication>
#include <QFileInfoList>
#include <QString>
#include <QStringList>

// Language types shared by sections, file sets, runs and the results viewer.
namespace TCFileType {
enum : int { AnyFile = 0, AllSupported = 1, Javascript = 2, Css = 3, Html = 4, Php = 5 };
}

// One language's chosen files, carried by value from a section to a run and its result.
class TCFileSet {
    Q_DECLARE_TR_FUNCTIONS(TCFileSet)

public:
    // What a folder scan met in one folder but could not take, and why.
    struct LeftOut {
        enum Reason {
            // The name is no text in the system's encoding: no path the program holds can name it.
            NameNotText,
            // A link, to a file matching the name filters or to a folder: links are not followed.
            Link,
            // A folder whose entries cannot be listed.
            Unreadable
        };
        QString folder;
        Reason reason = NameNotText;
        // Files matching the name filters, and folders with whatever they hold.
        int files = 0;
        int folders = 0;
        // Each entry left out, as near to its name as a path can be.
        QStringList paths;
    };

    explicit TCFileSet(int type = TCFileType::AnyFile);
    TCFileSet(const TCFileSet &other) = default;
    TCFileSet &operator=(const TCFileSet &other);

    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    void setType(int type) { m_type = type; }
    int type() const { return m_type; }
    // True when a folder scan filled the set, false when the user picked single files.
    void setFromFolder(bool fromFolder) { m_fromFolder = fromFolder; }
    bool fromFolder() const { return m_fromFolder; }
    void setRoot(const QString &root) { m_root = root; }
    QString root() const { return m_root; }
    void setDestination(const QString &path);
    QString destination() const { return m_destination; }

    QStringList files() const { return m_files; }
    int count() const { return m_files.size(); }
    bool isEmpty() const { return m_files.isEmpty(); }
    void addFile(const QString &path) { m_files.append(path); }
    // Every entry of the path goes.
    void removeFile(const QString &path) { m_files.removeAll(path); }
    void setFiles(const QStringList &files);
    void clear();
    // Per folder, what the scan that filled the set left out.
    QList<LeftOut> leftOut() const { return m_leftOut; }
    void addLeftOut(const LeftOut &leftOut) { m_leftOut.append(leftOut); }

    QString iconPath() const;
    QStringList nameFilters() const;
    QString openFilter() const;
    // Every pattern openFilter offers, in its order.
    QStringList openPatterns() const;
    // What a scan or a tree shows of one folder: the files matching nameFilters and
    // every sub-folder (folders first, each by name), never a link. False when the
    // folder does not exist. With leftOut, also counts what the listing cannot show.
    bool listFolder(const QString &folder, QFileInfoList &entries, LeftOut *leftOut = nullptr) const;

    bool containsUnder(const QString &folder) const;
    void removeFilesUnder(const QString &folder);

private:
    // Every language's name filters, in page order.
    static QStringList supportedFilters();

    int m_mode = 0;
    int m_type = TCFileType::AnyFile;
    bool m_fromFolder = false;
    QString m_root;
    QString m_destination;
    QStringList m_files;
    QList<LeftOut> m_leftOut;
};
