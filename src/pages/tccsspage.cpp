#include "pages/tccsspage.h"
#include "app/tcevents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

TCCSSPage::TCCSSPage(QWidget *parent) : TCOptionPage(tr("CSS Minifier"), parent)
{
    QVBoxLayout *form = formLayout();
    form->addSpacing(m_spacing);
    m_destinationLabel = addLabel(form, tr("Destination:"));
    m_outputFolder = addPicker(form, TCFilePicker::SelectFolder, tr("Output Folder"));
    addSeparator();

    form->addLayout(newCompilerRow(tr("Closure Stylesheet"), TCCompilerId::Stylesheets, &m_yui, &m_closure,
                                   [this](int compilerId) { switchCompiler(compilerId); }));
    form->addSpacing(m_spacing);

    m_yuiGroup = newGroup(&m_yuiLayout);
    m_closureGroup = newGroup(&m_closureLayout);
    buildYuiGroup();
    buildClosureGroup();
    form->addWidget(m_yuiGroup);
    form->addWidget(m_closureGroup);

    connect(m_renamingMap, &QCheckBox::toggled, m_renamingMapFormat, &QComboBox::setEnabled);
    m_renamingMapFormat->setEnabled(m_renamingMap->isChecked());
    m_yui->click();
}

void TCCSSPage::buildYuiGroup()
{
    addLabel(m_yuiLayout, tr("Insert a line break after:"));
    m_lineBreak = addLineEdit(m_yuiLayout, tr("Column Number"));
    setDigitsOnly(m_lineBreak);
}

void TCCSSPage::buildClosureGroup()
{
    QVBoxLayout *layout = m_closureLayout;
    addLabel(layout, tr("Copyright Notice:"));
    m_copyright = addTextEdit(layout, 120, tr("Copyright notice to prepend to the output"));
    layout->addSpacing(m_spacing);

    m_allowFunctions = addCheckBox(layout, tr("Allow Unrecognized functions"));
    m_allowProperties = addCheckBox(layout, tr("Allow Unrecognized properties"));
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("Allowed non-standard function:"));
    m_allowedFunction = addLineEdit(layout, tr("Specify a non-standard function to whitelist, like alpha()"));
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("Allowed unrecognized property:"));
    m_allowedProperty = addLineEdit(layout, tr("Specify an unrecognized property to whitelist"));
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("Define:"));
    m_define = addTextEdit(layout, 70,
                           tr("Specifies the name of a true condition. The condition name can be used in @if "
                              "boolean expressions. The conditions are ignored if GSS extensions are not enabled."));
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("Excluded Classes from renaming:"));
    m_excludedClasses = addTextEdit(layout, 70, tr("Pass a list of CSS class names that shouldn't be renamed."));
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("GSS Function Map provider"));
    m_functionMapProvider = addLineEdit(
        layout, tr("The fully qualified class name of a map provider of custom GSS functions to resolve."));
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("Input Orientation:"));
    m_inputOrientation = addComboBox(layout, {{tr("Left to Right (LTR)"), QStringLiteral("LTR")},
                                              {tr("Right to Left (RTL)"), QStringLiteral("RTL")}});
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("Output Orientation:"));
    m_outputOrientation = addComboBox(layout, {{tr("No Change (NOCHANGE)"), QStringLiteral("NOCHANGE")},
                                               {tr("Left to Right (LTR)"), QStringLiteral("LTR")},
                                               {tr("Right to Left (RTL)"), QStringLiteral("RTL")}});
    layout->addSpacing(m_spacing);

    m_renamingMap = addCheckBox(layout, tr("Output Renaming Map"), tr("Whether to output renaming map"));
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("Output Renaming Map Format:"));
    m_renamingMapFormat = addComboBox(layout, {{tr("Closure Compiled"), QStringLiteral("CLOSURE_COMPILED")},
                                               {tr("Closure Uncompiled"), QStringLiteral("CLOSURE_UNCOMPILED")},
                                               {tr("Json format"), QStringLiteral("JSON")},
                                               {tr("Properties"), QStringLiteral("PROPERTIES")}});
    layout->addSpacing(m_spacing);

    m_prettyPrint = addCheckBox(
        layout, tr("Pretty Print"),
        tr("Whether to format the output with newlines and indents so that it is more readable."));
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("Rename:"));
    m_rename = addComboBox(layout, {{tr("None"), QStringLiteral("NONE")},
                                    {tr("Debug"), QStringLiteral("DEBUG")},
                                    {tr("Closure"), QStringLiteral("CLOSURE")}});
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("Vendor"));
    m_vendor = addComboBox(layout, {{tr("Webkit"), QStringLiteral("WEBKIT")},
                                    {tr("Mozilla"), QStringLiteral("MOZILLA")},
                                    {tr("Microsoft"), QStringLiteral("MICROSOFT")},
                                    {tr("Opera"), QStringLiteral("OPERA")},
                                    {tr("Konqueror"), QStringLiteral("KONQUEROR")}});
}

QString TCCSSPage::outputPath() const
{
    return m_outputFolder->value().toString();
}

QStringList TCCSSPage::arguments() const
{
    if (m_compilerId == TCCompilerId::Yui)
        return yuiArguments();
    if (m_compilerId == TCCompilerId::Stylesheets)
        return closureArguments();
    return QStringList();
}

QStringList TCCSSPage::yuiArguments() const
{
    QStringList args{QStringLiteral("--type"), QStringLiteral("css")};
    addTrimmedValue(args, QStringLiteral("--line-break"), m_lineBreak->text());
    return args;
}

QStringList TCCSSPage::closureArguments() const
{
    QStringList args;
    // The notice is prepended as written, line breaks and indentation included.
    const QString copyright = m_copyright->toPlainText();
    if (!copyright.trimmed().isEmpty())
        args << QStringLiteral("--copyright-notice") << copyright;
    addFlag(args, m_allowFunctions, QStringLiteral("--allow-unrecognized-functions"));
    addFlag(args, m_allowProperties, QStringLiteral("--allow-unrecognized-properties"));
    addTrimmedValue(args, QStringLiteral("--allowed-non-standard-function"), m_allowedFunction->text());
    addTrimmedValue(args, QStringLiteral("--allowed-unrecognized-property"), m_allowedProperty->text());
    for (const QString &define : lines(m_define->toPlainText()))
        args << QStringLiteral("--define") << define;
    for (const QString &name : lines(m_excludedClasses->toPlainText()))
        args << QStringLiteral("--excluded-classes-from-renaming") << name;
    addTrimmedValue(args, QStringLiteral("--gss-function-map-provider"), m_functionMapProvider->text());
    args << QStringLiteral("--input-orientation") << m_inputOrientation->currentData().toString();
    args << QStringLiteral("--output-orientation") << m_outputOrientation->currentData().toString();
    if (m_renamingMap->isChecked()) {
        args << QStringLiteral("--output-renaming-map") << QStringLiteral("--output-renaming-map-format")
             << m_renamingMapFormat->currentData().toString();
    }
    addFlag(args, m_prettyPrint, QStringLiteral("--pretty-print"));
    args << QStringLiteral("--rename") << m_rename->currentData().toString();
    args << QStringLiteral("--vendor") << m_vendor->currentData().toString();
    return args;
}

void TCCSSPage::switchCompiler(int compilerId)
{
    m_compilerId = compilerId;
    showGroup({{TCCompilerId::Yui, m_yuiGroup}, {TCCompilerId::Stylesheets, m_closureGroup}}, compilerId);
}
