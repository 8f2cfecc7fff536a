#pragma once
#include "app/tcevents.h"
#include "pages/tcoptionpage.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;
class TCSubWidget;

// Page 3: output folder, document type and the options of HTML Compressor, including the
// compression of embedded JavaScript and CSS.
class TCHTMLPage : public TCOptionPage {
    Q_OBJECT
public:
    explicit TCHTMLPage(QWidget *parent = nullptr);
    QString outputPath() const override;
    int compilerId() const override { return m_compilerId; }
    QStringList arguments() const override;

private:
    enum DocumentType { HtmlDocuments = 0, XmlDocuments = 1 };

    void switchType(int type);
    void switchCompiler(int compilerId);
    void buildHtmlGroup();
    void buildJavascriptBox();
    void buildCssBox();
    void buildXmlGroup();
    QStringList htmlArguments() const;
    QStringList javascriptArguments() const;
    static QString htmlCompressorRefuses();

    DocumentType m_type = HtmlDocuments;
    int m_compilerId = TCCompilerId::HtmlCompressor;
    // The compiler id of the tool HTML Compressor hands embedded JavaScript to.
    int m_jsCompressor = TCCompilerId::Yui;

    TCWidget *m_htmlGroup = nullptr;
    QVBoxLayout *m_htmlLayout = nullptr;
    TCWidget *m_xmlGroup = nullptr;
    QVBoxLayout *m_xmlLayout = nullptr;

    QLabel *m_destinationLabel = nullptr;
    TCFilePicker *m_outputFolder = nullptr;
    QRadioButton *m_html = nullptr;
    QRadioButton *m_xml = nullptr;

    QCheckBox *m_preserveComments = nullptr;
    QCheckBox *m_preserveMultiSpaces = nullptr;
    QCheckBox *m_preserveLineBreaks = nullptr;
    QCheckBox *m_removeIntertagSpaces = nullptr;
    QCheckBox *m_removeQuotes = nullptr;
    QCheckBox *m_simpleDoctype = nullptr;
    QCheckBox *m_removeStyleAttr = nullptr;
    QCheckBox *m_removeLinkAttr = nullptr;
    QCheckBox *m_removeScriptAttr = nullptr;
    QCheckBox *m_removeFormAttr = nullptr;
    QCheckBox *m_removeInputAttr = nullptr;
    QCheckBox *m_simpleBoolAttr = nullptr;
    QCheckBox *m_removeJsProtocol = nullptr;
    QCheckBox *m_removeHttpProtocol = nullptr;
    QCheckBox *m_removeHttpsProtocol = nullptr;
    QComboBox *m_surroundingSpaces = nullptr;
    QCheckBox *m_compressJs = nullptr;
    TCSubWidget *m_jsBox = nullptr;
    QCheckBox *m_compressCss = nullptr;
    TCSubWidget *m_cssBox = nullptr;
    QCheckBox *m_preservePhp = nullptr;
    QCheckBox *m_preserveServerScript = nullptr;
    QCheckBox *m_preserveSsi = nullptr;
    TCFilePicker *m_customRules = nullptr;

    QRadioButton *m_yui = nullptr;
    QRadioButton *m_closure = nullptr;
    TCWidget *m_yuiGroup = nullptr;
    QVBoxLayout *m_yuiLayout = nullptr;
    TCWidget *m_closureGroup = nullptr;
    QVBoxLayout *m_closureLayout = nullptr;
    YuiScriptOptions m_yuiOptions;
    QComboBox *m_closureLevel = nullptr;
    TCFilePicker *m_closureExterns = nullptr;
    QCheckBox *m_customExternsOnly = nullptr;

    QLineEdit *m_cssLineBreak = nullptr;

    QCheckBox *m_xmlPreserveComments = nullptr;
    QCheckBox *m_xmlPreserveIntertagSpaces = nullptr;
};
