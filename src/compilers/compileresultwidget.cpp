/*
 * One tab page: a file tree limited to one category's files, beside a pane with the selected
 * file's tool output and sizes. The constructor builds the widgets, connects the tree and calls
 * applyCategory. That call fills the file set and index, shows the result's root, opens the
 * folders, selects the first listed file, adds a merged-output row and fixes the tree width.
 * Folders are filled when they expand through TCFileTree::fillFolder, and on pages with size
 * columns showSizes then writes each compiled child's sizes. Selecting an item loads its log and,
 * where sizes exist, a details line naming the output path.
 */
#include "compilers/compileresultwidget.h"
#include "files/tcfiletree.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <cmath>

CompileResultWidget::CompileResultWidget(const CompileResult &result, Category category, QWidget *parent)
    : TCWidget(parent),
      m_result(result),
      m_fileSet(result.type()),
      m_category(category >= AllEntries && category <= Pending ? category : AllEntries)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setAlignment(Qt::AlignTop);
    m_tree = new TCFileTree;
    // Widened to its names and sizes once filled (fitTree).
    m_tree->setFixedWidth(200);
    m_tree->setMenuEnabled(false);
    // Only compiled files have sizes; a page of failed or pending files has none to show.
    m_showsSizes = m_category == Successful || m_category == AllEntries;
    if (m_showsSizes) {
        m_tree->setColumnCount(ColumnCount);
        m_tree->setHeaderLabels({tr("Name"), tr("Source"), tr("Output"), tr("Saving")});
        m_tree->setHeaderHidden(false);
        // Only the three size columns are fitted to their contents and right-aligned as numbers,
        // and Name keeps the tree's default.
        for (int column = SourceColumn; column < ColumnCount; ++column) {
            m_tree->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
            m_tree->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    m_pane = new TCWidget;
    auto *paneLayout = new QVBoxLayout(m_pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setAlignment(Qt::AlignTop);
    m_caption = new QLabel;
    m_caption->setAlignment(Qt::AlignCenter);
    m_details = new QLabel;
    m_details->setAlignment(Qt::AlignCenter);
    m_details->setWordWrap(true);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Shown only once a selected item has sizes to report.
    m_details->hide();
    m_text = new QTextEdit;
    m_text->setReadOnly(true);
    // Long tool messages wrap rather than run off the pane.
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    paneLayout->addWidget(m_caption);
    paneLayout->addWidget(m_details);
    paneLayout->addWidget(m_text);
    m_layout->addWidget(m_tree);
    m_layout->addWidget(m_pane);

    // Connected before applyCategory, so the folders it expands get filled and selecting the first
    // file loads its log.
    connect(m_tree, &QTreeWidget::itemExpanded, this, &CompileResultWidget::__itemExpandedHandler);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CompileResultWidget::__itemChangedHandler);
    applyCategory();
}

QString CompileResultWidget::categoryTitle(Category category)
{
    switch (category) {
    case Successful: return tr("Successful");
    case Failed: return tr("Failed");
    case Pending: return tr("Pending");
    case AllEntries: break;
    }
    // Reached for AllEntries and for any value the switch does not name.
    return tr("All Entries");
}

QStringList CompileResultWidget::categoryFiles() const
{
    switch (m_category) {
    case Successful: return m_result.successful();
    case Failed: return m_result.failed();
    case Pending: return m_result.pending();
    case AllEntries: break;
    }
    return m_result.allFiles();
}

void CompileResultWidget::applyCategory()
{
    // The style sheet colours the caption by its object name.
    static const char *const captionNames[] = {"", "successful", "failed", "pending"};
    // Indexed by m_category, which the constructor keeps within 0 to 3, and AllEntries gets an
    // empty name.
    m_caption->setObjectName(QLatin1String(captionNames[m_category]));
    m_caption->setText(categoryTitle(m_category));
    // The file set is filled here because the index built below is taken from it.
    m_fileSet.setFiles(categoryFiles());
    // Unpolishing and polishing again makes the style sheet apply its rule for the new object
    // name, since changing the name does not restyle the label by itself.
    m_caption->style()->unpolish(m_caption);
    m_caption->style()->polish(m_caption);
    m_caption->update();

    m_index = TCFileIndex(m_fileSet.files());
    m_tree->showRoot(m_result.root());
    // The page opens on its files: every folder leading to one is open, the first is selected.
    QTreeWidgetItem *first = nullptr;
    if (QTreeWidgetItem *top = m_tree->topLevelItem(0)) {
        // Expanding an item emits itemExpanded, whose handler fills the folder, so the recursion
        // can reach folders nested in it.
        expandToFiles(top);
        // Walks the tree in display order and stops at the first item whose full path, kept in
        // column 0's tooltip role, is in the index.
        for (QTreeWidgetItemIterator it(m_tree); *it && !first; ++it) {
            if (m_index.contains((*it)->data(0, Qt::ToolTipRole).toString()))
                first = *it;
        }
    }
    // Added after the search, so the merged row is never the item selected on opening.
    addMergedFile();
    // Runs after the merged row exists, so that row's sizes count in the column widths.
    fitTree();
    // When no item matches, nothing is selected and the pane stays empty.
    if (first)
        m_tree->setCurrentItem(first);
}

QString CompileResultWidget::sizeText(qint64 bytes)
{
    static const int Kilo = 1024;
    // Below 1024 the size shows as whole bytes with the locale's grouping, for example "1,000 B".
    if (bytes < Kilo)
        return tr("%L1 B").arg(bytes);
    const QStringList units{tr("%1 KB"), tr("%1 MB")};
    double value = double(bytes) / Kilo;
    int unit = 0;
    // Chosen after rounding, so that 1,048,575 bytes read 1.0 MB rather than 1,024.0 KB.
    while (unit + 1 < units.size() && std::round(value * 10) / 10 >= Kilo) {
        value /= Kilo;
        ++unit;
    }
    return units.at(unit).arg(QLocale().toString(value, 'f', 1));
}

void CompileResultWidget::setSizes(QTreeWidgetItem *item, qint64 source, qint64 output, const QString &toolTip)
{
    item->setText(SourceColumn, sizeText(source));
    item->setText(OutputColumn, sizeText(output));
    item->setText(SavingColumn, CompileResult::savingText(source, output));
    for (int column = SourceColumn; column < ColumnCount; ++column) {
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        // All three size cells carry the same tooltip.
        item->setToolTip(column, toolTip);
    }
}

void CompileResultWidget::addMergedFile()
{
    const QFileInfo merged(m_result.mergedFile());
    // Added only on pages with size columns, and only when a merged file is named and exists on
    // disk.
    if (!m_showsSizes || m_result.mergedFile().isEmpty() || !merged.isFile())
        return;
    // What went into the merged file: the compiled files whose output it is.
    qint64 source = 0;
    bool any = false;
    for (const QString &file : m_result.successful()) {
        // Skips files whose output went elsewhere and files with no source size on record, which
        // is a negative value.
        if (m_result.outputPath(file) != m_result.mergedFile() || m_result.sourceSize(file) < 0)
            continue;
        source += m_result.sourceSize(file);
        any = true;
    }
    // With no contributing file there is no row, and m_mergedSource stays -1, which is how
    // __itemChangedHandler knows no merged row exists.
    if (!any)
        return;
    m_mergedSource = source;
    // The output size is read from disk when the page is built.
    m_mergedOutput = merged.size();
    auto *item = new QTreeWidgetItem;
    item->setText(NameColumn, merged.fileName());
    item->setIcon(NameColumn, QIcon(m_fileSet.iconPath()));
    // The full path goes in the tooltip role like every file item, so the selection handler can
    // find it.
    item->setData(NameColumn, Qt::ToolTipRole, m_result.mergedFile());
    setSizes(item, m_mergedSource, m_mergedOutput, mergedReport());
    m_tree->addTopLevelItem(item);
}

QString CompileResultWidget::mergedReport() const
{
    return CompileResult::sizesText(m_mergedSource, m_mergedOutput);
}

void CompileResultWidget::expandToFiles(QTreeWidgetItem *item)
{
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem *child = item->child(i);
        // Only folder items recurse, and file items are left as they are.
        if (TCFileTree::isFolderItem(child))
            expandToFiles(child);
    }
}

void CompileResultWidget::showSizes(QTreeWidgetItem *folder)
{
    for (int i = 0; i < folder->childCount(); ++i) {
        QTreeWidgetItem *child = folder->child(i);
        const QString path = child->data(0, Qt::ToolTipRole).toString();
        const qint64 source = m_result.sourceSize(path);
        const qint64 output = m_result.outputSize(path);
        // Only compiled files have sizes on record: failed and pending ones keep empty cells.
        if (source < 0 || output < 0 || !m_index.contains(path))
            continue;
        setSizes(child, source, output, m_result.sizeReport(path));
        // What a server sends to most browsers: the compressed copies beside the output.
        QString outputText = child->text(OutputColumn);
        // A negative size means no gzip copy is on record, and the same holds for brotli below.
        if (const qint64 gzip = m_result.gzipSize(path); gzip >= 0)
            outputText += tr(" · gz %1").arg(sizeText(gzip));
        if (const qint64 brotli = m_result.brotliSize(path); brotli >= 0)
            outputText += tr(" · br %1").arg(sizeText(brotli));
        child->setText(OutputColumn, outputText);
        // A file its tool compiled while reporting errors must not pass for a clean one.
        if (const int errors = m_result.errorCount(path)) {
            child->setText(SavingColumn, tr("%1 · compiled with errors (%2)")
                                             .arg(child->text(SavingColumn))
                                             .arg(errors));
            child->setForeground(SavingColumn, QColor(QStringLiteral("#b35900")));
        }
    }
}

void CompileResultWidget::fitTree()
{
    // The width adds both frame edges, the scroll bar and every column. For example, a 1-pixel
    // frame, a 15-pixel bar and columns of 150, 60, 60 and 50 give 337, which is then bounded
    // between 200 and 480.
    int width = 2 * m_tree->frameWidth() + m_tree->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < m_tree->columnCount(); ++column) {
        m_tree->resizeColumnToContents(column);
        width += m_tree->columnWidth(column);
    }
    m_tree->setFixedWidth(qBound(200, width, 480));
}

int CompileResultWidget::widestLogLine() const
{
    // Measured in the log view's font, without regard to the wrapping the view applies.
    const QFontMetrics metrics(m_text->font());
    int widest = 0;
    int lines = 0;
    // Enough lines to judge by; a huge log must not stall the opening window.
    const QStringList files = m_fileSet.files();
    for (const QString &file : files) {
        for (const QString &line : m_result.logText(file).split(QLatin1Char('\n'))) {
            widest = qMax(widest, metrics.horizontalAdvance(line));
            // The count runs across all files of the page and stops after the 2001st line
            // measured.
            if (++lines > 2000)
                return widest;
        }
    }
    return widest;
}

void CompileResultWidget::__itemExpandedHandler(QTreeWidgetItem *item)
{
    TCFileTree::fillFolder(item, m_fileSet, m_index);
    if (m_showsSizes)
        showSizes(item);
}

void CompileResultWidget::__itemChangedHandler(QTreeWidgetItem *current, QTreeWidgetItem *)
{
    // A null current item, as when the tree is emptied, leaves the pane as it was.
    if (!current)
        return;
    const QString path = current->data(0, Qt::ToolTipRole).toString();
    m_text->setPlainText(m_result.logText(path));
    // Only the merged row that addMergedFile added counts, which is what m_mergedSource >= 0
    // marks.
    const bool merged = m_mergedSource >= 0 && path == m_result.mergedFile();
    const QString sizes = merged ? mergedReport() : m_result.sizeReport(path);
    // A file with no size report, such as a failed or pending one, hides the details line.
    if (sizes.isEmpty()) {
        m_details->clear();
        m_details->hide();
        return;
    }
    // The merged row names its own path as the output, and every other file names the output path
    // on record for it.
    m_details->setText(QFileInfo(path).fileName() + QStringLiteral(": ") + sizes + QLatin1Char('\n') + tr("Output: ")
                       + QDir::toNativeSeparators(merged ? path : m_result.outputPath(path)));
    m_details->show();
}
