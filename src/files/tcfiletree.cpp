/*
 * Shows the chosen files as a tree that fills itself on demand. showRoot puts in one expanded
 * folder item for the root, and fillFolder adds a folder's children from the disk the first time
 * that folder opens, keeping only the entries the file index reports as chosen or leading to a
 * chosen file. Every item keeps its full path in the tooltip role; fillFolder reads it to list the
 * folder, and callers read it to act on an item. The insert and clear wrappers emit
 * itemListChanged so a listener can tell when the tree becomes empty. The context menu is set up
 * for each pressed item and opens only when an item is current and the menu is enabled.
 */
#include "files/tcfiletree.h"
#include "files/tcfileindex.h"
#include "core/tcfileset.h"

#include <QAction>
#include <QDir>
#include <QIcon>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>

TCFileTree::TCFileTree(QWidget *parent)
    : QTreeWidget(parent),
      m_menu(new QMenu(this)),
      m_expandAction(new QAction(tr("&Expand"), this)),
      m_collapseAction(new QAction(tr("&Collapse"), this)),
      m_removeAction(new QAction(tr("&Remove"), this))
{
    // The header stays hidden but still has a label. Sizing the column to its contents, with no
    // stretching, lets long names widen the column so they scroll sideways instead of being cut.
    setHeaderHidden(true);
    setHeaderLabels({tr("Current Documents")});
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    // With this policy the widget emits customContextMenuRequested, which the handler below turns
    // into the menu.
    setContextMenuPolicy(Qt::CustomContextMenu);

    m_menu->addAction(m_expandAction);
    m_menu->addAction(m_collapseAction);
    m_menu->addAction(m_removeAction);

    connect(m_expandAction, &QAction::triggered, this, &TCFileTree::__mExpand);
    connect(m_collapseAction, &QAction::triggered, this, &TCFileTree::__mCollapse);
    connect(m_removeAction, &QAction::triggered, this, &TCFileTree::__mRemove);
    // A press on an item sets which actions the menu shows, so the menu matches the item that was
    // pressed.
    connect(this, &QTreeWidget::itemPressed, this, &TCFileTree::__swapMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            &TCFileTree::__customContextMenuRequestedHandler);
}

void TCFileTree::addTopLevelItem(QTreeWidgetItem *item)
{
    // QTreeWidget's method is not virtual, so itemListChanged fires only for calls made through a
    // TCFileTree.
    QTreeWidget::addTopLevelItem(item);
    emit itemListChanged();
}

void TCFileTree::addTopLevelItems(const QList<QTreeWidgetItem *> &items)
{
    QTreeWidget::addTopLevelItems(items);
    emit itemListChanged();
}

void TCFileTree::clear()
{
    QTreeWidget::clear();
    emit itemListChanged();
}

void TCFileTree::__mExpand()
{
    // Nothing happens when no item is current or the item no longer belongs to a tree.
    QTreeWidgetItem *item = currentItem();
    if (item && item->treeWidget())
        item->setExpanded(true);
}

void TCFileTree::__mCollapse()
{
    QTreeWidgetItem *item = currentItem();
    if (item && item->treeWidget())
        item->setExpanded(false);
}

void TCFileTree::__mRemove()
{
    // This can emit a null item when none is current; the section's removeItemHandler returns
    // early on null.
    emit removeItem(currentItem());
}

void TCFileTree::__swapMenu(QTreeWidgetItem *item, int)
{
    // All three actions are hidden first, so a press on empty space leaves a menu with nothing in
    // it. A folder shows expand or collapse to match its state, and every item shows remove.
    m_expandAction->setVisible(false);
    m_collapseAction->setVisible(false);
    m_removeAction->setVisible(false);
    if (!item)
        return;
    if (isFolderItem(item)) {
        if (item->isExpanded())
            m_collapseAction->setVisible(true);
        else
            m_expandAction->setVisible(true);
    }
    m_removeAction->setVisible(true);
}

void TCFileTree::__customContextMenuRequestedHandler(const QPoint &pos)
{
    // For a scroll area, pos is in viewport coordinates, so it is mapped from the viewport and not
    // from the tree itself.
    if (currentItem() && m_menuEnabled)
        m_menu->exec(viewport()->mapToGlobal(pos));
}

bool TCFileTree::isFolderItem(const QTreeWidgetItem *item)
{
    // Whether an item is a folder comes from the indicator policy that newItem sets, not from the
    // disk, so an item whose folder has vanished still counts as a folder.
    return item && item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

namespace {
// Every entry of a folder, whatever its name: the chosen files alone decide what a
// tree shows, so a file picked outside the language's patterns (an XML file in the
// HTML section) is listed like any other.
QFileInfoList folderEntries(const QString &folder)
{
    // An empty path would name the working folder.
    if (folder.isEmpty())
        return {};
    QDir dir(folder);
    dir.setFilter(QDir::Files | QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot);
    // Folders come before files, and each group is sorted by name; "." and ".." are skipped.
    dir.setSorting(QDir::Name | QDir::DirsFirst);
    return dir.entryInfoList();
}

QTreeWidgetItem *newItem(const QString &text, const QString &path, const QIcon &icon, bool folder)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    // The tooltip role doubles as the store for the full path, which fillFolder and
    // removeItemHandler read back.
    item->setData(0, Qt::ToolTipRole, path);
    item->setIcon(0, icon);
    // The indicator is set before the folder has any children, so the expander shows and opening
    // it triggers fillFolder.
    if (folder)
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}
}

void TCFileTree::showRoot(const QString &root)
{
    clear();
    // An empty root would name the working folder.
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return;
    const QDir dir(root);
    // The item's text is the root's last part: "/srv/site" gives "site".
    QTreeWidgetItem *item = newItem(dir.dirName(), dir.path(), QIcon(QStringLiteral(":/icons/folder")), true);
    addTopLevelItem(item);
    // Expanding only after the item is in the tree emits itemExpanded, which the section connects
    // to fillFolder, so the first level appears at once.
    item->setExpanded(true);
}

void TCFileTree::fillFolder(QTreeWidgetItem *item, const TCFileSet &files, const TCFileIndex &index)
{
    // A folder that already has children is left alone, so each folder reads the disk only once; a
    // refresh rebuilds the whole tree.
    if (!item || item->childCount() > 0)
        return;
    const QFileInfoList entries = folderEntries(item->data(0, Qt::ToolTipRole).toString());
    const QIcon folderIcon(QStringLiteral(":/icons/folder"));
    const QIcon fileIcon(files.iconPath());
    QList<QTreeWidgetItem *> children;
    for (const QFileInfo &entry : entries) {
        const QString entryPath = entry.filePath();
        // With /s/a/b.html chosen, listing /s keeps the folder a, which leads to a chosen file,
        // and skips an unrelated entry c.
        if (!index.contains(entryPath) && !index.containsUnder(entryPath))
            continue;
        const bool folder = entry.isDir();
        children.append(newItem(entry.fileName(), entryPath, folder ? folderIcon : fileIcon, folder));
    }
    // One insertion for the whole folder instead of one per entry.
    item->addChildren(children);
}
