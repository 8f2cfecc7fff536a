#include "pages/tcjspage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

TCJSPage::TCJSPage(QWidget *parent) : TCOptionPage(tr("Javascript Compiler"), parent)
{
    QVBoxLayout *form = formLayout();
    form->addSpacing(m_spacing);

    m_destinationRow = new QHBoxLayout;
    m_destinationLabel = new QLabel(tr("Destination:"));
    m_destinationLabel->setFixedWidth(110);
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
    addSeparator();

    m_compilerRow = newCompilerRow(tr("Closure Compiler"), TCCompilerId::Closure, &m_yui, &m_closure,
                                   [this](int compilerId) { switchCompiler(compilerId); });
    form->addLayout(m_compilerRow);
    form->addSpacing(m_spacing);

    m_yuiGroup = newGroup(&m_yuiLayout);
    m_closureGroup = newGroup(&m_closureLayout);
    m_yuiOptions = addYuiScriptOptions(m_yuiLayout, tr("Insert a line break after:"), false);
    buildClosureGroup();
    form->addWidget(m_yuiGroup);
    form->addWidget(m_closureGroup);
    form->addSpacing(m_spacing);

    connect(m_oneFile, &QCheckBox::clicked, this, &TCJSPage::switchDestinationType);

    m_yui->click();
}

void TCJSPage::buildClosureGroup()
{
    QVBoxLayout *layout = m_closureLayout;
    m_acceptConst = addCheckBox(layout, tr("Accept \"const\" keyword."), tr("Allows usage of const keyword."));
    markUnsupported(m_acceptConst, closureRefuses());
    m_angularPass = addCheckBox(layout, tr("AngularJS pass"),
                                tr("Generate $inject properties for AngularJS for functions annotated with @ngInject"));
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("Compilation Level:"));
    m_compilationLevel = addComboBox(layout, {{tr("Whitespaces Only"), QStringLiteral("WHITESPACE_ONLY")},
                                              {tr("Simple Optimizations"), QStringLiteral("SIMPLE_OPTIMIZATIONS")},
                                              {tr("Advanced Optimizations (not recommended)"),
                                               QStringLiteral("ADVANCED_OPTIMIZATIONS")}});
    layout->addSpacing(m_spacing);

    m_nameMapFiles = addCheckBox(
        layout, tr("Create Name Map Files"),
        tr("If true, variable renaming andproperty renaming map files will beproduced as {binary "
           "name}_vars_map.outand {binary name}_props_map.out. Notethat this flag cannot be used "
           "inconjunction with either variableMapOutputFile or property_map_output_file"));
    markUnsupported(m_nameMapFiles, closureRefuses());
    m_sourceMap = addCheckBox(
        layout, tr("Create Source Map"),
        tr("If specified, a source map file mapping the generated source files back to the original "
           "source file will be output to the specified path. The %outname% placeholder will expand to "
           "the name of the output file that the source map corresponds to."));
    m_debug = addCheckBox(layout, tr("Enable Debugging Options."));
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("Define:"));
    m_define = addTextEdit(
        layout, 70,
        tr("Override the value of a variable annotated @define. The format is <name>[=<val>], where "
           "<name> is the name of a @define variable and <val> is a boolean, number, or a single-quot ed "
           "string that contains no single quotes. If [=<val>] is omitted, the variable is marked true"));
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("Externs:"));
    m_externs = addPicker(layout, TCFilePicker::SelectFiles,
                          tr("The file containing JavaScript externs. You may specify multiple."));
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("Extra Annotation Names:"));
    m_extraAnnotations = addTextEdit(layout, 70, tr("A whitelist of tag names in JSDoc. You may specify multiple."));
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("Flag File:"))->setToolTip(tr("A file containing additional command-line options."));
    m_flagFile = addPicker(layout, TCFilePicker::SelectFile);
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("Formatting:"));
    m_formatting = addComboBox(layout, {{QStringLiteral("PRETTY_PRINT"), QStringLiteral("PRETTY_PRINT")},
                                        {QStringLiteral("PRINT_INPUT_DELIMITER"), QStringLiteral("PRINT_INPUT_DELIMITER")},
                                        {QStringLiteral("SINGLE_QUOTES"), QStringLiteral("SINGLE_QUOTES")}});
    // Only sent with the debugging options.
    m_formatting->setEnabled(m_debug->isChecked());
    connect(m_debug, &QCheckBox::toggled, m_formatting, &QComboBox::setEnabled);
    layout->addSpacing(m_spacing);

    m_generateExports = addCheckBox(layout, tr("Generate Export Codes"),
                                    tr("Generates export code for those marked with @export"));
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("Language:"));
    m_language = addComboBox(layout, {{tr("ECMAScript 3"), QStringLiteral("ECMASCRIPT3")},
                                      {tr("ECMAScript 5"), QStringLiteral("ECMASCRIPT5")},
                                      {tr("ECMAScript 5 (Strict)"), QStringLiteral("ECMASCRIPT5_STRICT")},
                                      {tr("ECMAScript 2015"), QStringLiteral("ECMASCRIPT_2015")},
                                      {tr("ECMAScript 2017"), QStringLiteral("ECMASCRIPT_2017")},
                                      {tr("ECMAScript 2020"), QStringLiteral("ECMASCRIPT_2020")},
                                      {tr("ECMAScript 2021"), QStringLiteral("ECMASCRIPT_2021")},
                                      {tr("Latest"), QStringLiteral("ECMASCRIPT_NEXT")}});
    layout->addSpacing(m_spacing);

    // "Same as input" sends no flag, so a fresh page keeps the tool's own default.
    addLabel(layout, tr("Output Language:"));
    m_languageOut = addComboBox(layout, {{tr("Same as input"), QString()},
                                         {tr("ECMAScript 5"), QStringLiteral("ECMASCRIPT5")},
                                         {tr("ECMAScript 2015"), QStringLiteral("ECMASCRIPT_2015")}});
    const QStringList outputTips{
        tr("Keeps the language of the sources: nothing is rewritten for older browsers."),
        tr("Rewrites newer syntax (let and const, arrow functions, classes, async functions, optional "
           "chaining, ...) as ECMAScript 5, for older browsers such as Internet Explorer 11. Some of it (async "
           "functions, for-of loops) needs helper code that \"Whitespaces Only\" does not add: choose an "
           "optimization level for it."),
        tr("Rewrites syntax newer than ECMAScript 2015 (async functions, optional chaining, \"??\", "
           "...), for browsers that know ECMAScript 2015 but not its later editions.")};
    for (int i = 0; i < outputTips.size(); ++i)
        m_languageOut->setItemData(i, outputTips.at(i), Qt::ToolTipRole);
    m_languageOut->setToolTip(outputTips.first());
    QComboBox *languageOut = m_languageOut;
    connect(languageOut, QOverload<int>::of(&QComboBox::currentIndexChanged), languageOut,
            [languageOut](int index) { languageOut->setToolTip(languageOut->itemData(index, Qt::ToolTipRole).toString()); });
    layout->addSpacing(m_spacing);

    m_commonJs = addCheckBox(layout, tr("Process CommonJS modules."),
                             tr("Process CommonJS modules to a concatenable form."));
    m_jquery = addCheckBox(layout, tr("Process jQuery primitives."),
                           tr("Processes built-ins from the Jquery library, such as jQuery.fn and jQuery.extend()"));
    markUnsupported(m_jquery, closureRefuses());
}

QString TCJSPage::closureRefuses()
{
    // Enabling the option again, should a later tool take it, is removing its markUnsupported().
    return tr("Not available: the bundled Closure Compiler does not support this option.");
}

QString TCJSPage::outputPath() const
{
    const auto *picker = qobject_cast<TCFilePicker *>(m_destinationStack->currentWidget());
    return picker ? picker->value().toString() : QString();
}

QStringList TCJSPage::arguments() const
{
    QStringList args;
    addFlag(args, m_oneFile, QStringLiteral("__merged__"));
    if (m_compilerId == TCCompilerId::Yui)
        args << yuiArguments();
    else if (m_compilerId == TCCompilerId::Closure)
        args << closureArguments();
    return args;
}

QStringList TCJSPage::yuiArguments() const
{
    QStringList args{QStringLiteral("--type"), QStringLiteral("js")};
    addYuiScriptArguments(args, m_yuiOptions);
    return args;
}

QStringList TCJSPage::closureArguments() const
{
    QStringList args;
    addFlag(args, m_acceptConst, QStringLiteral("--accept_const_keyword"));
    addFlag(args, m_angularPass, QStringLiteral("--angular_pass"));
    args << QStringLiteral("--compilation_level=") + m_compilationLevel->currentData().toString();
    addFlag(args, m_nameMapFiles, QStringLiteral("--create_name_map_files"));
    // Without a value the tool would take the next argument as the map's path; %outname%
    // puts each map beside its output.
    addFlag(args, m_sourceMap, QStringLiteral("--create_source_map=%outname%.map"));
    addFlag(args, m_debug, QStringLiteral("--debug"));
    for (const QString &define : lines(m_define->toPlainText()))
        args << QStringLiteral("--define=") + define;
    for (const QString &externs : m_externs->value().toStringList()) {
        if (!externs.isEmpty())
            args << QStringLiteral("--externs=") + externs;
    }
    for (const QString &name : lines(m_extraAnnotations->toPlainText()))
        args << QStringLiteral("--extra_annotation_name=") + name;
    const QString flagFile = m_flagFile->value().toString();
    if (!flagFile.isEmpty())
        args << QStringLiteral("--flagfile=") + flagFile;
    // Formatting is a debugging aid: plain compression never comes out pretty-printed.
    if (m_debug->isChecked())
        args << QStringLiteral("--formatting=") + m_formatting->currentData().toString();
    addFlag(args, m_generateExports, QStringLiteral("--generate_exports"));
    args << QStringLiteral("--language_in=") + m_language->currentData().toString();
    const QString languageOut = m_languageOut->currentData().toString();
    if (!languageOut.isEmpty())
        args << QStringLiteral("--language_out=") + languageOut;
    addFlag(args, m_commonJs, QStringLiteral("--process_common_js_modules"));
    addFlag(args, m_jquery, QStringLiteral("--process_jquery_primitives"));
    return args;
}

void TCJSPage::switchCompiler(int compilerId)
{
    m_compilerId = compilerId;
    showGroup({{TCCompilerId::Yui, m_yuiGroup}, {TCCompilerId::Closure, m_closureGroup}}, compilerId);
}

void TCJSPage::switchDestinationType(bool oneFile)
{
    m_destinationStack->setCurrentIndex(oneFile ? 1 : 0);
}
