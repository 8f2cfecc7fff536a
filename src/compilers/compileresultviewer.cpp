#include "compilers/compileresultviewer.h"
#include "files/tcfiletree.h"
#include "widgets/tclineframe.h"

#include <QAction>
#include <QStyle>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

CompileResultWidget::CompileResultWidget(const CompileResult &result, int category, QWidget *parent)
    : TCWidget(parent), m_result(result), m_fileSet(result.type()), m_category(category)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setAlignment(Qt::AlignTop);
    m_tree = new TCFileTree;
    m_tree->setFixedWidth(200);
    m_tree->setMenuEnabled(false);
    m_pane = new TCWidget;
    auto *paneLayout = new QVBoxLayout(m_pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setAlignment(Qt::AlignTop);
    m_caption = new QLabel;
    m_caption->setAlignment(Qt::AlignCenter);
    m_text = new QTextEdit;
    m_text->setReadOnly(true);
    m_text->setWordWrapMode(QTextOption::NoWrap);
    paneLayout->addWidget(m_caption);
    paneLayout->addWidget(m_text);
    m_layout->addWidget(m_tree);
    m_layout->addWidget(m_pane);

    connect(m_tree, &QTreeWidget::itemExpanded, this, &CompileResultWidget::__itemExpandedHandler);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CompileResultWidget::__itemChangedHandler);
    applyCategory();
}

void CompileResultWidget::applyCategory()
{
    struct Category {
        const char *name;
        const char *caption;
    };
    static const Category categories[] = {
        {"", "All Entries"}, {"successful", "Successful"}, {"failed", "Failed"}, {"pending", "Pending"}};
    const int index = m_category >= 0 && m_category <= 3 ? m_category : 0;
    m_caption->setObjectName(QLatin1String(categories[index].name));
    m_caption->setText(QLatin1String(categories[index].caption));
    const QStringList lists[] = {m_result.allFiles(), m_result.successful(), m_result.failed(), m_result.pending()};
    m_fileSet.setFiles(lists[index]);
    m_caption->style()->unpolish(m_caption);
    m_caption->style()->polish(m_caption);
    m_caption->update();

    m_index = TCFileIndex(m_fileSet.files());
    m_tree->showRoot(m_result.root());
}

void CompileResultWidget::__itemExpandedHandler(QTreeWidgetItem *item)
{
    TCFileTree::fillFolder(item, m_fileSet, m_index);
}

void CompileResultWidget::__itemChangedHandler(QTreeWidgetItem *current, QTreeWidgetItem *)
{
    if (current)
        m_text->setPlainText(m_result.logText(current->data(0, Qt::ToolTipRole).toString()));
}

CompileResultViewer::CompileResultViewer(QWidget *parent)
    : TCDialog(parent, Qt::Window | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Compile Result"));
    setFixedSize(700, 450);
    setModal(true);

    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(15);
    m_tabs = new QTabWidget;
    m_layout->addWidget(m_tabs);
    m_layout->addWidget(TCLineFrame::horizontalLine(QFrame::Sunken));
    m_buttons = new QHBoxLayout;
    m_buttons->setAlignment(Qt::AlignRight);
    m_buttons->setSpacing(7);
    m_queue = new QPushButton(QStringLiteral("Add to Queue"));
    m_close = new QPushButton(QStringLiteral("Close"));
    for (QPushButton *button : {m_queue, m_close}) {
        button->setCursor(Qt::PointingHandCursor);
        m_buttons->addWidget(button);
    }
    m_layout->addLayout(m_buttons);

    m_menu = new QMenu(this);
    m_queue->setMenu(m_menu);
    const QStringList texts{QStringLiteral("Add Pending Files to Queue"), QStringLiteral("Add Failed Files to Queue"),
                            QStringLiteral("Add Pending and Failed Files to Queue")};
    for (int i = 0; i < texts.size(); ++i) {
        QAction *action = m_menu->addAction(texts.at(i));
        action->setProperty("button", i + 1);
        connect(action, &QAction::triggered, this, &CompileResultViewer::queueSelectedHandler);
        m_actions.append(action);
    }
    connect(m_close, &QPushButton::clicked, this, &CompileResultViewer::close);
}

int CompileResultViewer::showResult(QWidget *parent, const CompileResult &result)
{
    CompileResultViewer viewer(parent);
    viewer.setCompileResult(result);
    viewer.exec();
    return viewer.choice();
}

void CompileResultViewer::setCompileResult(const CompileResult &result)
{
    m_result = result;
    m_choice = OpenDestination;
    updateCompileResult();
    updateQueueMenu();
}

void CompileResultViewer::addTab(const QStringList &files, int category, const QString &title)
{
    if (files.isEmpty())
        return;
    m_tabs->addTab(new CompileResultWidget(m_result, category),
                   title + QStringLiteral(" (") + QString::number(files.size()) + QLatin1Char(')'));
}

void CompileResultViewer::addSuccessful() { addTab(m_result.successful(), 1, QStringLiteral("Successful")); }
void CompileResultViewer::addFailed() { addTab(m_result.failed(), 2, QStringLiteral("Failed")); }
void CompileResultViewer::addPending() { addTab(m_result.pending(), 3, QStringLiteral("Pending")); }

void CompileResultViewer::updateCompileResult()
{
    if (m_result.allFiles().isEmpty())
        return;
    addSuccessful();
    addFailed();
    addPending();
}

void CompileResultViewer::updateQueueMenu()
{
    const int pending = m_result.pending().size();
    const int failed = m_result.failed().size();
    if (pending == 0 && failed == 0) {
        m_queue->setEnabled(false);
        return;
    }
    m_actions.at(0)->setVisible(pending > 0);
    m_actions.at(1)->setVisible(failed > 0);
    m_actions.at(2)->setVisible(pending > 0 && failed > 0);
}

void CompileResultViewer::queueSelectedHandler()
{
    if (QObject *action = sender())
        m_choice = action->property("button").toInt();
    close();
}
