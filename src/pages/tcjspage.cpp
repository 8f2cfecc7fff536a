#include "pages/tcjspage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kDestinationLabelWidth = 110;
}

TCJSPage::TCJSPage(QWidget *parent) : TCOptionPage(tr("Javascript Compiler"), Language::Javascript, parent)
{
    QVBoxLayout *form = formLayout();
    form->addSpacing(m_spacing);

    m_destinationRow = new QHBoxLayout;
    m_destinationLabel = new QLabel(tr("Destination:"));
    m_destinationLabel->setFixedWidth(kDestinationLabelWidth);
    m_destinationLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_oneFile = new QCheckBox(tr("Compile into one file"));
    m_destinationRow->addWidget(m_destinationLabel);
    m_destinationRow->addWidget(m_oneFile);
    form->addLayout(m_destinationRow);

    m_destinationStack = new QStackedWidget;
    m_outputFolder = new TCFilePicker(TCFilePicker::SelectFolder);
    m_outputFolder->setPlaceholderText(tr("Output Folder"));
    m_outputFile = new TCFilePicker(TCFilePicker::SaveAs);
    m_outputFile->setPlaceholderText(tr("Output File"));
    m_destinationStack->addWidget(m_outputFolder);
    m_destinationStack->addWidget(m_outputFile);
    form->addWidget(m_destinationStack);
    addOutputCheck();
    addSeparator();

    m_compilerRow = newToolRow([this](int compilerId) { switchCompiler(compilerId); });
    form->addLayout(m_compilerRow);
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
    form->addSpacing(m_spacing);

    connect(m_oneFile, &QCheckBox::clicked, this, &TCJSPage::switchDestinationType);

    setTool(Tool::Yui);
}

void TCJSPage::buildYuiGroup()
{
    addYuiScriptOptions(m_yuiLayout, Tool::Yui, "");
}

void TCJSPage::buildClosureGroup()
{
    QVBoxLayout *layout = m_closureLayout;
    const Tool closure = Tool::Closure;
    addOption(layout, closure, "acceptConstKeyword");
    addOption(layout, closure, "angularPass");
    layout->addSpacing(m_spacing);
    addOption(layout, closure, "compilationLevel");
    layout->addSpacing(m_spacing);
    addOption(layout, closure, "createNameMapFiles");
    addOption(layout, closure, "createSourceMap");
    auto *debug = static_cast<QCheckBox *>(addOption(layout, closure, "debug").field);
    layout->addSpacing(m_spacing);
    addOption(layout, closure, "defines");
    layout->addSpacing(m_spacing);
    addOption(layout, closure, "externs");
    layout->addSpacing(m_spacing);
    addOption(layout, closure, "extraAnnotationNames");
    layout->addSpacing(m_spacing);
    addOption(layout, closure, "flagFile");
    layout->addSpacing(m_spacing);
    auto *formatting = static_cast<QComboBox *>(addOption(layout, closure, "formatting").field);
    // Only sent with the debugging options.
    formatting->setEnabled(debug->isChecked());
    connect(debug, &QCheckBox::toggled, formatting, &QComboBox::setEnabled);
    layout->addSpacing(m_spacing);
    addOption(layout, closure, "generateExports");
    layout->addSpacing(m_spacing);
    addOption(layout, closure, "languageIn");
    layout->addSpacing(m_spacing);
    addOption(layout, closure, "languageOut");
    layout->addSpacing(m_spacing);
    addOption(layout, closure, "charset");
    layout->addSpacing(m_spacing);
    addOption(layout, closure, "processCommonJsModules");
    addOption(layout, closure, "processJqueryPrimitives");
}

QString TCJSPage::outputPath() const
{
    const auto *picker = qobject_cast<TCFilePicker *>(m_destinationStack->currentWidget());
    return picker ? picker->value().toString() : QString();
}

bool TCJSPage::isMerged() const
{
    return m_oneFile->isChecked();
}

void TCJSPage::setMerged(bool merged)
{
    if (merged != isMerged())
        m_oneFile->click();
}

void TCJSPage::describeRun(TCRunRequest &request) const
{
    TCOptionPage::describeRun(request);
    request.merged = isMerged();
    const QString map = tool() == Tool::Esbuild ? QStringLiteral("sourceMap") : QStringLiteral("createSourceMap");
    request.sourceMap = tool() != Tool::Yui && values(tool()).value(map).toBool();
}

void TCJSPage::switchCompiler(int compilerId)
{
    m_compilerId = compilerId;
    showGroup({{TCCompilerId::Yui, m_yuiGroup},
               {TCCompilerId::Closure, m_closureGroup},
               {TCCompilerId::Esbuild, m_esbuildGroup}},
              compilerId);
}

void TCJSPage::switchDestinationType(bool oneFile)
{
    m_destinationStack->setCurrentIndex(oneFile ? 1 : 0);
}
