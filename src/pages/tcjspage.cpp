/*
 * Builds the JavaScript page. A "Compile into one file" box flips a stack between a folder picker
 * and a save-as file picker, and outputPath() reads whichever picker is shown. describeRun adds
 * the merge choice and a source map, whose option key depends on the tool.
 */
#include "pages/tcjspage.h"

#include <QCheckBox>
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

    addToolChoice();
    form->addSpacing(m_spacing);

    // Connected to clicked rather than toggled: it fires on the user's click and on setMerged's
    // click, but not on setChecked.
    connect(m_oneFile, &QCheckBox::clicked, this, &TCJSPage::switchDestinationType);

    setTool(Tool::Yui);
}

QString TCJSPage::outputPath() const
{
    const auto *picker = qobject_cast<TCFilePicker *>(m_destinationStack->currentWidget());
    // The stack holds only pickers, so the cast comes back null only when there is no current
    // widget.
    return picker ? picker->value().toString() : QString();
}

bool TCJSPage::isMerged() const
{
    return m_oneFile->isChecked();
}

void TCJSPage::setMerged(bool merged)
{
    // Clicks only when the state changes, so the stack follows the box just as it does for the
    // user.
    if (merged != isMerged())
        m_oneFile->click();
}

void TCJSPage::describeRun(TCRunRequest &request) const
{
    TCOptionPage::describeRun(request);
    request.merged = isMerged();
    const QString map = tool() == Tool::Esbuild ? QStringLiteral("sourceMap") : QStringLiteral("createSourceMap");
    // YUI Compressor gets no source map. For esbuild the option is "sourceMap", and for any other
    // tool it is "createSourceMap".
    request.sourceMap = tool() != Tool::Yui && values(tool()).value(map).toBool();
}

void TCJSPage::switchDestinationType(bool oneFile)
{
    // Index 1 is the output file picker, added second; index 0 is the folder picker.
    m_destinationStack->setCurrentIndex(oneFile ? 1 : 0);
}
