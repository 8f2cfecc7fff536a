#pragma once
#include "app/tcevents.h"
#include "pages/tcoptionpage.h"

#include <QStringList>

class QCheckBox;
class QVBoxLayout;
class TCSubWidget;

// Page 3: output folder and the options of HTML Compressor (document type, the compression of
// embedded JavaScript and CSS) or of minify, which reads each file's type from its name.
class TCHTMLPage : public TCOptionPage {
    Q_OBJECT
public:
    explicit TCHTMLPage(QWidget *parent = nullptr);
    QString outputPath() const override;

private:
    enum DocumentType { HtmlDocuments = 0, XmlDocuments = 1 };

    void switchType(int type);
    void switchCompiler(int compilerId);
    // The document type's choice and the options of each type.
    void buildCompressorGroup(QVBoxLayout *layout);
    // Above minify's options: which of them a file's type brings.
    void buildMinifyNote(QVBoxLayout *layout);
    void buildHtmlGroup();
    void buildJavascriptBox();
    void buildCssBox();

    TCWidget *m_htmlGroup = nullptr;
    QVBoxLayout *m_htmlLayout = nullptr;
    TCWidget *m_xmlGroup = nullptr;
    QVBoxLayout *m_xmlLayout = nullptr;

    TCFilePicker *m_outputFolder = nullptr;

    QCheckBox *m_compressJs = nullptr;
    TCSubWidget *m_jsBox = nullptr;
    QCheckBox *m_compressCss = nullptr;
    TCSubWidget *m_cssBox = nullptr;

    TCWidget *m_yuiGroup = nullptr;
    QVBoxLayout *m_yuiLayout = nullptr;
    TCWidget *m_closureGroup = nullptr;
    QVBoxLayout *m_closureLayout = nullptr;
};
