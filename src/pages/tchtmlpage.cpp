#include "pages/tchtmlpage.h"

#include "pages/tcsubwidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Sections of the HTML tool's values, as the table names them.
constexpr const char *kHtml = "html";
constexpr const char *kXml = "xml";
constexpr const char *kScriptYui = "yui";
constexpr const char *kScriptClosure = "closure";
constexpr const char *kStyle = "css";
constexpr TCOptionTable::Tool kTool = TCOptionTable::Tool::HtmlCompressor;

// One choice among the row's radio buttons: without a group of their own they would share
// one with every radio button beside them, and a project's choice could tick none.
QHBoxLayout *grouped(QHBoxLayout *row, QObject *owner)
{
    auto *group = new QButtonGroup(owner);
    for (int i = 0; i < row->count(); ++i) {
        if (auto *button = qobject_cast<QRadioButton *>(row->itemAt(i)->widget()))
            group->addButton(button);
    }
    return row;
}
}

TCHTMLPage::TCHTMLPage(QWidget *parent) : TCOptionPage(tr("HTML/XML Minifier"), Language::Html, parent)
{
    QVBoxLayout *form = formLayout();
    m_htmlCompressorGroup = newGroup(&m_htmlCompressorLayout);
    m_minifyGroup = newGroup(&m_minifyLayout);
    m_htmlGroup = newGroup(&m_htmlLayout);
    m_xmlGroup = newGroup(&m_xmlLayout);

    form->addSpacing(m_spacing);
    m_destinationLabel = addLabel(form, tr("Destination:"));
    m_outputFolder = addPicker(form, TCFilePicker::SelectFolder, tr("Output Folder"));
    addOutputCheck();
    addSeparator();

    form->addLayout(newToolRow([this](int compilerId) { switchTool(compilerId); }));
    form->addSpacing(m_spacing);

    m_htmlCompressorLayout->addLayout(grouped(addSwitch(kTool, "", "documentType", "type", {HtmlDocuments, XmlDocuments},
                                                        [this](int type) { switchType(type); }),
                                              this));
    m_htmlCompressorLayout->addSpacing(m_spacing);

    buildHtmlGroup();
    buildXmlGroup();
    m_htmlCompressorLayout->addWidget(m_htmlGroup);
    m_htmlCompressorLayout->addWidget(m_xmlGroup);
    buildMinifyGroup();
    form->addWidget(m_htmlCompressorGroup);
    form->addWidget(m_minifyGroup);

    connect(m_compressJs, &QCheckBox::toggled, m_jsBox, &TCSubWidget::setVisible);
    connect(m_compressCss, &QCheckBox::toggled, m_cssBox, &TCSubWidget::setVisible);

    // A fresh page shows what the defaults choose: HTML Compressor on HTML documents, boxes
    // closed with their check boxes, YUI Compressor for scripts.
    setValues(kTool, TCOptionTable::defaults(language(), kTool));
    m_jsBox->setVisible(false);
    m_cssBox->setVisible(false);
    setTool(kTool);
}

void TCHTMLPage::buildMinifyGroup()
{
    QVBoxLayout *layout = m_minifyLayout;
    const Tool minify = Tool::Minify;
    addLabel(layout, tr("minify reads each file's type from its name: .xml files as XML, .svg files as SVG, the "
                        "others as HTML."),
             true);
    layout->addSpacing(m_spacing);
    for (const char *key : {"keepComments", "keepConditionalComments", "keepDefaultAttrVals", "keepDocumentTags",
                            "keepEndTags", "keepQuotes", "keepWhitespace", "keepVarNames"})
        addOption(layout, minify, key);
    for (const char *key : {"cssPrecision", "jsPrecision", "svgPrecision"}) {
        layout->addSpacing(m_spacing);
        addOption(layout, minify, key);
    }
    layout->addSpacing(m_spacing);
    addOption(layout, minify, "keepXmlWhitespace");
    addOption(layout, minify, "keepSvgComments");
}

void TCHTMLPage::buildHtmlGroup()
{
    QVBoxLayout *layout = m_htmlLayout;
    for (const char *key : {"preserveComments", "preserveMultiSpaces", "preserveLineBreaks", "removeIntertagSpaces",
                            "removeQuotes", "simpleDoctype", "removeStyleAttr", "removeLinkAttr", "removeScriptAttr",
                            "removeFormAttr", "removeInputAttr", "simpleBoolAttr", "removeJsProtocol",
                            "removeHttpProtocol", "removeHttpsProtocol"})
        addOption(layout, kTool, kHtml, key);
    layout->addSpacing(m_spacing);

    addOption(layout, kTool, kHtml, "removeSurroundingSpaces");
    layout->addSpacing(m_spacing);

    m_compressJs = static_cast<QCheckBox *>(addOption(layout, kTool, kHtml, "compressJs").field);
    buildJavascriptBox();
    layout->addWidget(m_jsBox);
    m_compressCss = static_cast<QCheckBox *>(addOption(layout, kTool, kHtml, "compressCss").field);
    buildCssBox();
    layout->addWidget(m_cssBox);
    addOption(layout, kTool, kHtml, "preservePhp");
    addOption(layout, kTool, kHtml, "preserveServerScript");
    addOption(layout, kTool, kHtml, "preserveSsi");
    layout->addSpacing(m_spacing);

    const OptionWidgets rules = addOption(layout, kTool, kHtml, "preserveRules");
    rules.label->setWordWrap(true);
    static_cast<TCFilePicker *>(rules.field)->setFilter(tr("Plain Text (*.txt)"));
}

void TCHTMLPage::buildJavascriptBox()
{
    m_jsBox = new TCSubWidget;
    m_jsBox->setTitle(tr("Javascript Compression"));

    m_jsBox->addLayout(addSwitch(kTool, kHtml, "jsCompressor", "compiler",
                                 {TCCompilerId::Yui, TCCompilerId::Closure},
                                 [this](int compilerId) { switchCompiler(compilerId); }));
    m_jsBox->addSpacing(m_spacing);

    m_yuiGroup = newGroup(&m_yuiLayout);
    addYuiScriptOptions(m_yuiLayout, kTool, kScriptYui).label->setWordWrap(true);
    m_jsBox->addWidget(m_yuiGroup);

    m_closureGroup = newGroup(&m_closureLayout);
    addOption(m_closureLayout, kTool, kScriptClosure, "compilationLevel");
    m_closureLayout->addSpacing(m_spacing);
    addOption(m_closureLayout, kTool, kScriptClosure, "externs");
    m_closureLayout->addSpacing(m_spacing);
    addOption(m_closureLayout, kTool, kScriptClosure, "customExternsOnly");
    m_jsBox->addWidget(m_closureGroup);
}

void TCHTMLPage::buildCssBox()
{
    m_cssBox = new TCSubWidget;
    m_cssBox->setTitle(tr("CSS Compression"));
    m_cssBox->addSpacing(m_spacing);
    addOption(qobject_cast<QBoxLayout *>(m_cssBox->layout()), kTool, kStyle, "lineBreak");
}

void TCHTMLPage::buildXmlGroup()
{
    addOption(m_xmlLayout, kTool, kXml, "preserveComments");
    addOption(m_xmlLayout, kTool, kXml, "preserveIntertagSpaces");
}

QString TCHTMLPage::outputPath() const
{
    return m_outputFolder->value().toString();
}

void TCHTMLPage::switchTool(int compilerId)
{
    m_compilerId = compilerId;
    showGroup({{TCCompilerId::HtmlCompressor, m_htmlCompressorGroup}, {TCCompilerId::Minify, m_minifyGroup}},
              compilerId);
}

void TCHTMLPage::switchType(int type)
{
    showGroup({{HtmlDocuments, m_htmlGroup}, {XmlDocuments, m_xmlGroup}}, type);
}

void TCHTMLPage::switchCompiler(int compilerId)
{
    // HTML Compressor knows these two; anything but YUI is Closure Compiler.
    const int shown = compilerId == TCCompilerId::Yui ? TCCompilerId::Yui : TCCompilerId::Closure;
    showGroup({{TCCompilerId::Yui, m_yuiGroup}, {TCCompilerId::Closure, m_closureGroup}}, shown);
}
