#include "pages/tccsspage.h"
#include "app/tcevents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TCCSSPage::TCCSSPage(QWidget *parent) : TCOptionPage(tr("CSS Minifier"), Language::Css, parent)
{
    QVBoxLayout *form = formLayout();
    form->addSpacing(m_spacing);
    m_destinationLabel = addLabel(form, tr("Destination:"));
    m_outputFolder = addPicker(form, TCFilePicker::SelectFolder, tr("Output Folder"));
    addOutputCheck();
    addSeparator();

    form->addLayout(newToolRow([this](int compilerId) { switchCompiler(compilerId); }));
    form->addSpacing(m_spacing);

    m_yuiGroup = newGroup(&m_yuiLayout);
    m_closureGroup = newGroup(&m_closureLayout);
    m_esbuildGroup = newGroup(&m_esbuildLayout);
    buildYuiGroup();
    buildClosureGroup();
    addEsbuildOptions(m_esbuildLayout);
    form->addWidget(m_yuiGroup);
    form->addWidget(m_closureGroup);
    form->addWidget(m_esbuildGroup);

    setTool(Tool::Yui);
}

void TCCSSPage::buildYuiGroup()
{
    addOption(m_yuiLayout, Tool::Yui, "lineBreak");
}

void TCCSSPage::buildClosureGroup()
{
    QVBoxLayout *layout = m_closureLayout;
    const Tool stylesheets = Tool::Stylesheets;
    addOption(layout, stylesheets, "copyrightNotice");
    layout->addSpacing(m_spacing);
    addOption(layout, stylesheets, "allowUnrecognizedFunctions");
    addOption(layout, stylesheets, "allowUnrecognizedProperties");
    layout->addSpacing(m_spacing);
    addOption(layout, stylesheets, "allowedNonStandardFunction");
    layout->addSpacing(m_spacing);
    addOption(layout, stylesheets, "allowedUnrecognizedProperty");
    layout->addSpacing(m_spacing);
    addOption(layout, stylesheets, "defines");
    layout->addSpacing(m_spacing);
    addOption(layout, stylesheets, "excludedClasses");
    layout->addSpacing(m_spacing);
    addOption(layout, stylesheets, "gssFunctionMapProvider");
    layout->addSpacing(m_spacing);
    addOption(layout, stylesheets, "inputOrientation");
    layout->addSpacing(m_spacing);
    addOption(layout, stylesheets, "outputOrientation");
    layout->addSpacing(m_spacing);
    auto *renamingMap = static_cast<QCheckBox *>(addOption(layout, stylesheets, "renamingMap").field);
    layout->addSpacing(m_spacing);
    auto *renamingMapFormat = static_cast<QComboBox *>(addOption(layout, stylesheets, "renamingMapFormat").field);
    layout->addSpacing(m_spacing);
    addOption(layout, stylesheets, "prettyPrint");
    layout->addSpacing(m_spacing);
    addOption(layout, stylesheets, "rename");
    layout->addSpacing(m_spacing);
    addOption(layout, stylesheets, "vendor");

    connect(renamingMap, &QCheckBox::toggled, renamingMapFormat, &QComboBox::setEnabled);
    renamingMapFormat->setEnabled(renamingMap->isChecked());
}

QString TCCSSPage::outputPath() const
{
    return m_outputFolder->value().toString();
}

bool TCCSSPage::renamingMap() const
{
    return tool() == Tool::Stylesheets && values(Tool::Stylesheets).value(QStringLiteral("renamingMap")).toBool();
}

void TCCSSPage::describeRun(TCRunRequest &request) const
{
    TCOptionPage::describeRun(request);
    request.renamingMap = renamingMap();
    request.sourceMap = tool() == Tool::Esbuild && values(Tool::Esbuild).value(QStringLiteral("sourceMap")).toBool();
}

void TCCSSPage::switchCompiler(int compilerId)
{
    m_compilerId = compilerId;
    showGroup({{TCCompilerId::Yui, m_yuiGroup},
               {TCCompilerId::Stylesheets, m_closureGroup},
               {TCCompilerId::Esbuild, m_esbuildGroup}},
              compilerId);
}
