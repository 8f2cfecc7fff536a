#include "widgets/tcprojectcontroller.h"

#include "app/tcevents.h"
#include "app/tclanguage.h"
#include "app/tcprojectactions.h"
#include "compilers/tclogwidget.h"
#include "files/tctreesection.h"
#include "pages/tcfilepicker.h"
#include "pages/tcjspage.h"
#include "pages/tcoptionpage.h"
#include "widgets/tccompiler.h"
#include "widgets/tcpagewidget.h"
#include "widgets/tcrightwidget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTimer>

namespace {
const QString kRecentKey = QStringLiteral("recentProjects");

QString projectFilter()
{
    return TCProjectController::tr("TC Compiler Projects (*.%1)").arg(QLatin1String(TCProject::Suffix));
}

const TCLanguage *languageOf(TCLanguageId id)
{
    for (const TCLanguage &language : TCLanguage::all()) {
        if (language.id == id)
            return &language;
    }
    return nullptr;
}

// The destination field in use: the output file of a merged page, else the output folder.
// The options' own pickers choose files, never a folder or a name to save as.
TCFilePicker *outputPicker(TCOptionPage *page, bool merged)
{
    const TCFilePicker::Mode mode = merged ? TCFilePicker::SaveAs : TCFilePicker::SelectFolder;
    for (TCFilePicker *picker : page->findChildren<TCFilePicker *>()) {
        if (picker->mode() == mode)
            return picker;
    }
    return nullptr;
}
}

TCProjectController::TCProjectController(TCCompiler *window, QMenu *recentMenu)
    : QObject(window), m_window(window), m_recentMenu(recentMenu)
{
    tcSubscribe(this);
    if (m_recentMenu)
        connect(m_recentMenu, &QMenu::aboutToShow, this, &TCProjectController::fillRecentMenu);
    fillRecentMenu();
    watchChanges();
}

TCOptionPage *TCProjectController::page(TCLanguageId language) const
{
    const TCLanguage *info = languageOf(language);
    return info ? qobject_cast<TCOptionPage *>(m_window->rightWidget()->pageWidget()->languagePage(int(info->page)))
                : nullptr;
}

TCTreeSection *TCProjectController::section(TCLanguageId language) const
{
    const TCLanguage *info = languageOf(language);
    return info ? m_window->rightWidget()->section(TCLanguage::indexOfPage(info->page)) : nullptr;
}

TCProject TCProjectController::windowProject() const
{
    TCProject project = m_project;
    for (const TCLanguageId language : TCProject::languages()) {
        TCOptionPage *optionPage = page(language);
        TCTreeSection *tree = section(language);
        if (!optionPage || !tree)
            continue;
        TCProject::Section state = project.section(language);
        state.files = tree->sourceFiles();
        state.folders = tree->sourceFolders();
        const auto *jsPage = qobject_cast<TCJSPage *>(optionPage);
        state.merged = jsPage && jsPage->isMerged();
        state.output = optionPage->outputPath();
        state.checkOutput = optionPage->checksOutput();
        state.tool = optionPage->tool();
        for (auto it = state.options.begin(); it != state.options.end(); ++it)
            it.value() = optionPage->values(it.key());
        if (project.hasSection(language) || !state.isFresh())
            project.setSection(state);
    }
    return project;
}

void TCProjectController::apply(const TCProject &project)
{
    for (const TCLanguageId language : TCProject::languages()) {
        TCOptionPage *optionPage = page(language);
        TCTreeSection *tree = section(language);
        if (!optionPage || !tree)
            continue;
        const TCProject::Section state = project.section(language);
        optionPage->setTool(state.tool);
        for (auto it = state.options.begin(); it != state.options.end(); ++it)
            optionPage->setValues(it.key(), it.value());
        if (auto *jsPage = qobject_cast<TCJSPage *>(optionPage))
            jsPage->setMerged(state.merged);
        optionPage->setChecksOutput(state.checkOutput);
        for (const bool merged : {false, true}) {
            if (TCFilePicker *picker = outputPicker(optionPage, merged))
                picker->setValue(merged == state.merged ? state.output : QString());
        }
        // After the pages: a scan leaves the output out.
        tree->setSources(state.files, state.folders);
    }
}

bool TCProjectController::isModified() const
{
    return m_active && windowProject().toJson() != m_saved;
}

bool TCProjectController::openProject(const QString &path)
{
    TCProject project;
    QString error;
    if (!project.load(path, &error)) {
        QMessageBox::critical(m_window, tr("Open Project"), error, QMessageBox::Ok);
        return false;
    }
    m_project = project;
    apply(project);
    TCLogWidget *log = m_window->rightWidget()->logWidget();
    for (const QString &warning : project.warnings())
        log->append(warning);
    m_active = true;
    m_saved = windowProject().toJson();
    remember(project.path());
    updateTitle();
    emit projectChanged(true);
    return true;
}

void TCProjectController::newProject()
{
    TCProject project;
    m_project = project;
    apply(project);
    m_active = true;
    m_saved = windowProject().toJson();
    updateTitle();
    emit projectChanged(true);
}

bool TCProjectController::save()
{
    if (m_project.path().isEmpty()) {
        promptSaveAs();
        return !m_project.path().isEmpty() && !isModified();
    }
    return saveAs(m_project.path());
}

bool TCProjectController::saveAs(const QString &path)
{
    TCProject project = windowProject();
    QString error;
    if (!project.save(path, &error)) {
        QMessageBox::critical(m_window, tr("Save Project"), error, QMessageBox::Ok);
        return false;
    }
    m_project = project;
    m_active = true;
    m_saved = project.toJson();
    remember(path);
    updateTitle();
    emit projectChanged(false);
    return true;
}

void TCProjectController::addSiteFolder(const QString &folder)
{
    if (folder.isEmpty())
        return;
    for (const TCLanguageId language : TCProject::languages()) {
        if (TCTreeSection *tree = section(language))
            tree->addFolder(folder, true);
    }
}

bool TCProjectController::confirmDiscard()
{
    if (!isModified())
        return true;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        m_window, tr("Save Project"),
        tr("The project \"%1\" has changes that are not saved. Save them?").arg(m_project.name()),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return save();
    return answer == QMessageBox::Discard;
}

bool TCProjectController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == TCAppEvent::EventType) {
        switch (static_cast<TCAppEvent *>(event)->action()) {
        case TCProjectAction::New:
            if (confirmDiscard())
                newProject();
            break;
        case TCProjectAction::Open: promptOpen(); break;
        case TCProjectAction::Save: save(); break;
        case TCProjectAction::SaveAs: promptSaveAs(); break;
        case TCProjectAction::AddSiteFolder: promptSiteFolder(); break;
        default: break;
        }
    } else if (event->type() == TCFileEvent::EventType) {
        auto *file = static_cast<TCFileEvent *>(event);
        if (file->kind() == TCProjectAction::OpenRecent && confirmDiscard())
            openProject(file->path());
    }
    return QObject::eventFilter(watched, event);
}

void TCProjectController::promptOpen()
{
    if (!confirmDiscard())
        return;
    const QString start = m_project.path().isEmpty() ? QString() : QFileInfo(m_project.path()).path();
    const QString path = QFileDialog::getOpenFileName(m_window, tr("Open Project"), start, projectFilter());
    if (!path.isEmpty())
        openProject(path);
}

void TCProjectController::promptSaveAs()
{
    QString start = m_project.path();
    if (start.isEmpty())
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/')
                + m_project.name() + QLatin1Char('.') + QLatin1String(TCProject::Suffix);
    QString path = QFileDialog::getSaveFileName(m_window, tr("Save Project As"), start, projectFilter());
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QLatin1String(TCProject::Suffix);
    saveAs(path);
}

void TCProjectController::promptSiteFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(m_window, tr("Add Site Folder"), QString(),
                                                             QFileDialog::ShowDirsOnly);
    addSiteFolder(folder);
}

QStringList TCProjectController::recentProjects()
{
    return QSettings().value(kRecentKey).toStringList();
}

void TCProjectController::remember(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList recent = recentProjects();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    QSettings().setValue(kRecentKey, QStringList(recent.mid(0, RecentCount)));
}

void TCProjectController::fillRecentMenu()
{
    if (!m_recentMenu)
        return;
    m_recentMenu->clear();
    const QStringList recent = recentProjects();
    for (const QString &path : recent) {
        QAction *action = m_recentMenu->addAction(QDir::toNativeSeparators(path));
        connect(action, &QAction::triggered, this, [this, path] {
            tcPostEvent(this, new TCFileEvent(TCProjectAction::OpenRecent, path, false));
        });
    }
    if (recent.isEmpty())
        m_recentMenu->addAction(tr("No Recent Projects"))->setEnabled(false);
}

void TCProjectController::watchChanges()
{
    // Every widget a project keeps says when it changes; the check compares bytes, so
    // undoing a change clears the mark again.
    for (const TCLanguageId language : TCProject::languages()) {
        if (TCTreeSection *tree = section(language))
            connect(tree, &TCTreeSection::sourcesChanged, this, &TCProjectController::scheduleCheck);
        TCOptionPage *optionPage = page(language);
        if (!optionPage)
            continue;
        for (QAbstractButton *button : optionPage->findChildren<QAbstractButton *>())
            connect(button, &QAbstractButton::toggled, this, &TCProjectController::scheduleCheck);
        for (QLineEdit *edit : optionPage->findChildren<QLineEdit *>())
            connect(edit, &QLineEdit::textChanged, this, &TCProjectController::scheduleCheck);
        for (QTextEdit *edit : optionPage->findChildren<QTextEdit *>())
            connect(edit, &QTextEdit::textChanged, this, &TCProjectController::scheduleCheck);
        for (QComboBox *combo : optionPage->findChildren<QComboBox *>())
            connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                    &TCProjectController::scheduleCheck);
    }
}

void TCProjectController::scheduleCheck()
{
    if (!m_active || m_checkScheduled)
        return;
    m_checkScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_checkScheduled = false;
        updateTitle();
    });
}

void TCProjectController::updateTitle()
{
    if (!m_active)
        return;
    m_modified = isModified();
    m_window->setWindowTitle(tr("%1[*] — %2").arg(m_project.name(), QCoreApplication::applicationName()));
    m_window->setWindowModified(m_modified);
}
