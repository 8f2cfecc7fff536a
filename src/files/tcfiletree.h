#pragma once
#include <QTreeWidget>

class QAction;
class QMenu;
class TCFileIndex;
class TCFileSet;

// Tree of chosen files and the folders leading to them; items keep their full
// path in Qt::ToolTipRole of column 0.
class TCFileTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TCFileTree(QWidget *parent = nullptr);

    void addTopLevelItem(QTreeWidgetItem *item);
    void addTopLevelItems(const QList<QTreeWidgetItem *> &items);
    void clear();

    // Rebuilds the tree as the one folder item of root, expanded; nothing when the
    // folder does not exist.
    void showRoot(const QString &root);
    // Fills a folder item once, from the disk, with the entries that are chosen in
    // files or lead to a chosen file. An item that has children is left alone.
    static void fillFolder(QTreeWidgetItem *item, const TCFileSet &files, const TCFileIndex &index);
    // Folder items show an expander even before they are filled; file items never do.
    static bool isFolderItem(const QTreeWidgetItem *item);

    void setMenuEnabled(bool enabled) { m_menuEnabled = enabled; }
    bool menuEnabled() const { return m_menuEnabled; }

signals:
    void itemListChanged();
    void removeItem(QTreeWidgetItem *item);

private slots:
    void __mExpand();
    void __mCollapse();
    void __mRemove();
    void __swapMenu(QTreeWidgetItem *item, int column);
    void __customContextMenuRequestedHandler(const QPoint &pos);

private:
    bool m_menuEnabled = true;
    QMenu *m_menu = nullptr;
    QAction *m_expandAction = nullptr;
    QAction *m_collapseAction = nullptr;
    QAction *m_removeAction = nullptr;
};
