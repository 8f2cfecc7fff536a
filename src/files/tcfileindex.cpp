#include "files/tcfileindex.h"

TCFileIndex::TCFileIndex(const QStringList &files)
{
    m_files.reserve(files.size());
    for (const QString &file : files) {
        m_files.insert(file);
        // Every text before a "/" names a folder with this file below it. Once a
        // prefix is known, all shorter ones were recorded along with it.
        int slash = file.lastIndexOf(QLatin1Char('/'));
        while (slash >= 0) {
            const QString folder = file.left(slash);
            if (m_folders.contains(folder))
                break;
            m_folders.insert(folder);
            slash = slash > 0 ? file.lastIndexOf(QLatin1Char('/'), slash - 1) : -1;
        }
    }
}
