/*
 * Builds the HTML page: output folder and check, then a tool row. HTML Compressor's group gets a
 * document-type switch with HTML and XML option groups, and minify's group gets a note. In the
 * HTML group, the compressJs and compressCss check boxes each get a box of options right below
 * them, which their toggles show and hide. The JavaScript box in turn switches between YUI and
 * Closure option groups.
 */
#include "pages/tchtmlpage.h"

#include "pages/tcsubwidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Sections of the HTML tool's values, as the table names them.
constexpr const char *kHtml = "html";
constexpr const char *kXml = "xml";
constexpr const char *kScriptYui = "yui";
constexpr const char *kScriptClosure = "closure";
constexpr const char *kStyle = "css";
constexpr TCOptionTable::Tool kTool = TCOptionTable::Tool::HtmlCompressor;
}

TCHTMLPage::TCHTMLPage(QWidget *parent) : TCOptionPage(tr("HTML/XML Minifier"), Language::Html, parent)
{
    formLayout()->addSpacing(m_spacing);
    m_outputFolder = addOutputFolder();
    addOutputCheck();
    addSeparator();

    // fill runs before the tool's own unsectioned options are added, so the switch and the groups
    // stand above those options.
    addToolChoice([this](Tool tool, QVBoxLayout *layout) {
        if (tool == kTool)
            buildCompressorGroup(layout);
        else if (tool == Tool::Minify)
            buildMinifyNote(layout);
    });

    // These connections need m_compressJs and m_jsBox, which exist only once addToolChoice has
    // built the HTML Compressor group above.
    connect(m_compressJs, &QCheckBox::toggled, m_jsBox, &TCSubWidget::setVisible);
    connect(m_compressCss, &QCheckBox::toggled, m_cssBox, &TCSubWidget::setVisible);

    // A fresh page shows what the defaults choose: HTML Compressor on HTML documents, boxes
    // closed with their check boxes, YUI Compressor for scripts.
    setValues(kTool, TCOptionTable::defaults(language(), kTool));
    // Hidden after setValues, whatever its toggles did, so both boxes start closed.
    m_jsBox->setVisible(false);
    m_cssBox->setVisible(false);
    setTool(kTool);
}

void TCHTMLPage::buildCompressorGroup(QVBoxLayout *layout)
{
    m_htmlGroup = newGroup(&m_htmlLayout);
    m_xmlGroup = newGroup(&m_xmlLayout);
    // The switch's choices map to HtmlDocuments and XmlDocuments in the table's order; a click
    // shows the matching group.
    layout->addLayout(addSwitch(kTool, "", "documentType", "type", {HtmlDocuments, XmlDocuments},
                                [this](int type) { switchType(type); }));
    layout->addSpacing(m_spacing);

    buildHtmlGroup();
    // XML has no nested boxes, so its options go in just as the table lists them.
    addOptions(m_xmlLayout, kTool, kXml);
    layout->addWidget(m_htmlGroup);
    layout->addWidget(m_xmlGroup);
}

void TCHTMLPage::buildMinifyNote(QVBoxLayout *layout)
{
    addLabel(layout, tr("minify reads each file's type from its name: .xml files as XML, .svg files as SVG, the "
                        "others as HTML."),
             true);
    layout->addSpacing(m_spacing);
}

void TCHTMLPage::buildHtmlGroup()
{
    // The callback runs right after each option is added, so each box lands in the layout directly
    // below its check box.
    addOptions(m_htmlLayout, kTool, kHtml, [this](const QString &key, const OptionWidgets &widgets) {
        // The options of embedded scripts and styles open under the check box that compresses them.
        if (key == QLatin1String("compressJs")) {
            m_compressJs = static_cast<QCheckBox *>(widgets.field);
            buildJavascriptBox();
            m_htmlLayout->addWidget(m_jsBox);
        } else if (key == QLatin1String("compressCss")) {
            m_compressCss = static_cast<QCheckBox *>(widgets.field);
            buildCssBox();
            m_htmlLayout->addWidget(m_cssBox);
        } else if (key == QLatin1String("preserveRules")) {
            widgets.label->setWordWrap(true);
            // The rules file is picked from plain text files rather than from all files.
            static_cast<TCFilePicker *>(widgets.field)->setFilter(tr("Plain Text (*.txt)"));
        }
    });
}

void TCHTMLPage::buildJavascriptBox()
{
    m_jsBox = new TCSubWidget;
    m_jsBox->setTitle(tr("Javascript Compression"));

    // The two choices are numbered with TCCompilerId values, so switchCompiler receives the id of
    // the clicked one.
    m_jsBox->addLayout(addSwitch(kTool, kHtml, "jsCompressor", "compiler",
                                 {TCCompilerId::Yui, TCCompilerId::Closure},
                                 [this](int compilerId) { switchCompiler(compilerId); }));
    m_jsBox->addSpacing(m_spacing);

    m_yuiGroup = newGroup(&m_yuiLayout);
    addOptions(m_yuiLayout, kTool, kScriptYui, [](const QString &, const OptionWidgets &widgets) {
        if (widgets.label)
            widgets.label->setWordWrap(true);
    });
    m_jsBox->addWidget(m_yuiGroup);

    m_closureGroup = newGroup(&m_closureLayout);
    addOptions(m_closureLayout, kTool, kScriptClosure);
    m_jsBox->addWidget(m_closureGroup);
}

void TCHTMLPage::buildCssBox()
{
    m_cssBox = new TCSubWidget;
    m_cssBox->setTitle(tr("CSS Compression"));
    m_cssBox->addSpacing(m_spacing);
    // The CSS options go straight into the box's own layout, with no group to switch.
    addOptions(qobject_cast<QBoxLayout *>(m_cssBox->layout()), kTool, kStyle);
}

QString TCHTMLPage::outputPath() const
{
    return m_outputFolder->value().toString();
}

void TCHTMLPage::switchType(int type)
{
    // Hides both groups, then shows the one whose number equals type; any other number leaves both
    // hidden.
    showGroup({{HtmlDocuments, m_htmlGroup}, {XmlDocuments, m_xmlGroup}}, type);
}

void TCHTMLPage::switchCompiler(int compilerId)
{
    // HTML Compressor knows these two; anything but YUI is Closure Compiler.
    const int shown = compilerId == TCCompilerId::Yui ? TCCompilerId::Yui : TCCompilerId::Closure;
    showGroup({{TCCompilerId::Yui, m_yuiGroup}, {TCCompilerId::Closure, m_closureGroup}}, shown);
}
