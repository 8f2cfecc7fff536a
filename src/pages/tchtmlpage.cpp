#include "pages/tchtmlpage.h"

#include "pages/tcsubwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

TCHTMLPage::TCHTMLPage(QWidget *parent) : TCOptionPage(tr("HTML/XML Minifier"), parent)
{
    QVBoxLayout *form = formLayout();
    m_htmlGroup = newGroup(&m_htmlLayout);
    m_xmlGroup = newGroup(&m_xmlLayout);

    form->addSpacing(m_spacing);
    m_destinationLabel = addLabel(form, tr("Destination:"));
    m_outputFolder = addPicker(form, TCFilePicker::SelectFolder, tr("Output Folder"));
    addSeparator();

    QVector<QRadioButton *> buttons;
    form->addLayout(newChoiceRow(tr("Type: "), "type",
                                 {{tr("HTML Documents"), HtmlDocuments}, {tr("XML Documents"), XmlDocuments}},
                                 &buttons, [this](int type) { switchType(type); }));
    m_html = buttons.at(0);
    m_xml = buttons.at(1);
    form->addSpacing(m_spacing);

    buildHtmlGroup();
    buildXmlGroup();
    form->addWidget(m_htmlGroup);
    form->addWidget(m_xmlGroup);

    connect(m_compressJs, &QCheckBox::toggled, m_jsBox, &TCSubWidget::setVisible);
    connect(m_compressCss, &QCheckBox::toggled, m_cssBox, &TCSubWidget::setVisible);

    m_html->click();
    // The boxes open with their check boxes, which start unchecked.
    m_jsBox->setVisible(false);
    m_cssBox->setVisible(false);
    m_yui->click();
}

void TCHTMLPage::buildHtmlGroup()
{
    QVBoxLayout *layout = m_htmlLayout;
    m_preserveComments = addCheckBox(layout, tr("Preserve comments"));
    m_preserveMultiSpaces = addCheckBox(layout, tr("Preserve multiple spaces"));
    m_preserveLineBreaks = addCheckBox(layout, tr("Preserve line breaks"));
    m_removeIntertagSpaces = addCheckBox(layout, tr("Remove intertag spaces"));
    m_removeQuotes = addCheckBox(layout, tr("Remove unneeded quotes"));
    m_simpleDoctype = addCheckBox(layout, tr("Change doctype to <!DOCTYPE html>"));
    m_removeStyleAttr = addCheckBox(layout, tr("Remove TYPE attribute from STYLE tags"));
    m_removeLinkAttr = addCheckBox(layout, tr("Remove TYPE attribute from LINK tags"));
    m_removeScriptAttr = addCheckBox(layout, tr("Remove TYPE and LANGUAGE from SCRIPT tags"));
    m_removeFormAttr = addCheckBox(layout, tr("Remove METHOD=\"GET\" from FORM tags"));
    m_removeInputAttr = addCheckBox(layout, tr("Remove TYPE=\"TEXT\" from INPUT tags"));
    m_simpleBoolAttr = addCheckBox(layout, tr("Remove values from boolean tag attributes"));
    m_removeJsProtocol = addCheckBox(layout, tr("Remove \"javascript:\" from inline event handlers"));
    m_removeHttpProtocol = addCheckBox(layout, tr("Remove \"http:\" from tag attributes"));
    m_removeHttpsProtocol = addCheckBox(layout, tr("Remove \"https:\" from tag attributes"));
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("Remove Surrounding Spaces:"));
    m_surroundingSpaces = addComboBox(layout, {{QStringLiteral("min"), QStringLiteral("min")},
                                               {QStringLiteral("max"), QStringLiteral("max")},
                                               {QStringLiteral("all"), QStringLiteral("all")},
                                               {QStringLiteral("custom_list"), QStringLiteral("custom_list")}});
    layout->addSpacing(m_spacing);

    m_compressJs = addCheckBox(layout, tr("Compress Javascript"));
    buildJavascriptBox();
    layout->addWidget(m_jsBox);
    m_compressCss = addCheckBox(layout, tr("Compress CSS"));
    buildCssBox();
    layout->addWidget(m_cssBox);
    m_preservePhp = addCheckBox(layout, tr("Preserve <?php ... ?> tags"));
    m_preserveServerScript = addCheckBox(layout, tr("Preserve <% ... %> tags"));
    m_preserveSsi = addCheckBox(layout, tr("Preserve <!--# ... --> tags"));
    layout->addSpacing(m_spacing);

    addLabel(layout, tr("Read regular expressions that define custom preservation rules from file:"), true);
    m_customRules = addPicker(layout, TCFilePicker::SelectFile, tr("Select File"));
    m_customRules->setFilter(tr("Plain Text (*.txt)"));
}

void TCHTMLPage::buildJavascriptBox()
{
    m_jsBox = new TCSubWidget;
    m_jsBox->setTitle(tr("Javascript Compression"));

    m_jsBox->addLayout(newCompilerRow(tr("Closure Compiler"), TCCompilerId::Closure, &m_yui, &m_closure,
                                      [this](int compilerId) { switchCompiler(compilerId); }));
    m_jsBox->addSpacing(m_spacing);

    m_yuiGroup = newGroup(&m_yuiLayout);
    m_yuiOptions = addYuiScriptOptions(m_yuiLayout, tr("Insert a line break after (optional):"), true);
    markUnsupported(m_yuiOptions.lineBreakLabel, htmlCompressorRefuses());
    markUnsupported(m_yuiOptions.lineBreak, htmlCompressorRefuses());
    m_jsBox->addWidget(m_yuiGroup);

    m_closureGroup = newGroup(&m_closureLayout);
    addLabel(m_closureLayout, tr("Compilation level:"));
    m_closureLevel = addComboBox(m_closureLayout,
                                 {{tr("Whitespace only"), QStringLiteral("whitespace")},
                                  {tr("Simple Optimization"), QStringLiteral("simple")},
                                  {tr("Advanced Optimization (not recommended)"), QStringLiteral("advanced")}});
    m_closureLayout->addSpacing(m_spacing);
    addLabel(m_closureLayout, tr("Custom externs file:"));
    m_closureExterns = addPicker(m_closureLayout, TCFilePicker::SelectFile);
    m_closureLayout->addSpacing(m_spacing);
    m_customExternsOnly = addCheckBox(m_closureLayout, tr("Disable default built-in externs"));
    m_jsBox->addWidget(m_closureGroup);
}

void TCHTMLPage::buildCssBox()
{
    m_cssBox = new TCSubWidget;
    m_cssBox->setTitle(tr("CSS Compression"));
    m_cssBox->addSpacing(m_spacing);
    auto *label = new QLabel(tr("Insert a line break after (optional):"));
    m_cssBox->addWidget(label);
    m_cssLineBreak = new QLineEdit;
    m_cssLineBreak->setPlaceholderText(tr("Column Number"));
    setDigitsOnly(m_cssLineBreak);
    m_cssBox->addWidget(m_cssLineBreak);
    markUnsupported(label, htmlCompressorRefuses());
    markUnsupported(m_cssLineBreak, htmlCompressorRefuses());
}

QString TCHTMLPage::htmlCompressorRefuses()
{
    // Enabling a field again, should a later tool take it, is removing its markUnsupported().
    return tr("Not available: the bundled HTML Compressor does not support this option (it stops with an "
              "error on every file).");
}

void TCHTMLPage::buildXmlGroup()
{
    m_xmlPreserveComments = addCheckBox(m_xmlLayout, tr("Preserve comments"));
    m_xmlPreserveIntertagSpaces = addCheckBox(m_xmlLayout, tr("Preserve intertag spaces"));
}

QString TCHTMLPage::outputPath() const
{
    return m_outputFolder->value().toString();
}

QStringList TCHTMLPage::arguments() const
{
    QStringList args;
    if (m_type == XmlDocuments) {
        args << QStringLiteral("--type") << QStringLiteral("xml");
        addFlag(args, m_xmlPreserveComments, QStringLiteral("--preserve-comments"));
        addFlag(args, m_xmlPreserveIntertagSpaces, QStringLiteral("--preserve-intertag-spaces"));
    } else if (m_type == HtmlDocuments) {
        args << htmlArguments();
    }
    return args;
}

QStringList TCHTMLPage::htmlArguments() const
{
    QStringList args{QStringLiteral("--type"), QStringLiteral("html")};
    const QVector<QPair<QCheckBox *, QString>> flags{
        {m_preserveComments, QStringLiteral("--preserve-comments")},
        {m_preserveMultiSpaces, QStringLiteral("--preserve-multi-spaces")},
        {m_preserveLineBreaks, QStringLiteral("--preserve-line-breaks")},
        {m_removeIntertagSpaces, QStringLiteral("--remove-intertag-spaces")},
        {m_removeQuotes, QStringLiteral("--remove-quotes")},
        {m_simpleDoctype, QStringLiteral("--simple-doctype")},
        {m_removeStyleAttr, QStringLiteral("--remove-style-attr")},
        {m_removeLinkAttr, QStringLiteral("--remove-link-attr")},
        {m_removeScriptAttr, QStringLiteral("--remove-script-attr")},
        {m_removeFormAttr, QStringLiteral("--remove-form-attr")},
        {m_removeInputAttr, QStringLiteral("--remove-input-attr")},
        {m_simpleBoolAttr, QStringLiteral("--simple-bool-attr")},
        {m_removeJsProtocol, QStringLiteral("--remove-js-protocol")},
        {m_removeHttpProtocol, QStringLiteral("--remove-http-protocol")},
        {m_removeHttpsProtocol, QStringLiteral("--remove-https-protocol")},
    };
    for (const auto &flag : flags)
        addFlag(args, flag.first, flag.second);
    args << QStringLiteral("--remove-surrounding-spaces") << m_surroundingSpaces->currentData().toString();
    if (m_compressJs->isChecked())
        args << QStringLiteral("--compress-js") << javascriptArguments();
    if (m_compressCss->isChecked()) {
        args << QStringLiteral("--compress-css");
        addTrimmedValue(args, QStringLiteral("--line-break"), m_cssLineBreak);
    }
    addFlag(args, m_preservePhp, QStringLiteral("--preserve-php"));
    addFlag(args, m_preserveServerScript, QStringLiteral("--preserve-server-script"));
    addFlag(args, m_preserveSsi, QStringLiteral("--preserve-ssi"));
    const QString rules = m_customRules->value().toString();
    if (!rules.isEmpty())
        args << QStringLiteral("--preserve") << rules;
    return args;
}

QStringList TCHTMLPage::javascriptArguments() const
{
    QStringList args{QStringLiteral("--js-compressor")};
    if (m_jsCompressor == TCCompilerId::Yui) {
        args << QStringLiteral("yui");
        addYuiScriptArguments(args, m_yuiOptions);
    } else {
        args << QStringLiteral("closure") << QStringLiteral("--closure-opt-level")
             << m_closureLevel->currentData().toString();
        const QString externs = m_closureExterns->value().toString();
        if (!externs.isEmpty())
            args << QStringLiteral("--closure-externs") << externs;
        addFlag(args, m_customExternsOnly, QStringLiteral("--closure-custom-externs-only"));
    }
    return args;
}

void TCHTMLPage::switchType(int type)
{
    m_type = DocumentType(type);
    showGroup({{HtmlDocuments, m_htmlGroup}, {XmlDocuments, m_xmlGroup}}, type);
}

void TCHTMLPage::switchCompiler(int compilerId)
{
    // HTML Compressor knows these two; anything but YUI is Closure Compiler.
    m_jsCompressor = compilerId == TCCompilerId::Yui ? TCCompilerId::Yui : TCCompilerId::Closure;
    showGroup({{TCCompilerId::Yui, m_yuiGroup}, {TCCompilerId::Closure, m_closureGroup}}, m_jsCompressor);
}
