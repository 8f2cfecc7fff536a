#pragma once
#include "app/tcevents.h"
#include "pages/tcoptionpage.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTextEdit;
class QVBoxLayout;

// Page 1: output folder or merged output file, and the options of YUI Compressor or
// Closure Compiler.
class TCJSPage : public TCOptionPage {
    Q_OBJECT
public:
    explicit TCJSPage(QWidget *parent = nullptr);
    QString outputPath() const override;
    int compilerId() const override { return m_compilerId; }
    QStringList arguments() const override;

private slots:
    void switchDestinationType(bool oneFile);

private:
    void switchCompiler(int compilerId);
    void buildClosureGroup();
    QStringList yuiArguments() const;
    QStringList closureArguments() const;
    static QString closureRefuses();

    int m_compilerId = TCCompilerId::Yui;

    QHBoxLayout *m_destinationRow = nullptr;
    QLabel *m_destinationLabel = nullptr;
    QCheckBox *m_oneFile = nullptr;
    QStackedWidget *m_destinationStack = nullptr;
    TCFilePicker *m_outputFolder = nullptr;
    TCFilePicker *m_outputFile = nullptr;

    QHBoxLayout *m_compilerRow = nullptr;
    QRadioButton *m_yui = nullptr;
    QRadioButton *m_closure = nullptr;

    TCWidget *m_yuiGroup = nullptr;
    QVBoxLayout *m_yuiLayout = nullptr;
    TCWidget *m_closureGroup = nullptr;
    QVBoxLayout *m_closureLayout = nullptr;

    YuiScriptOptions m_yuiOptions;

    QCheckBox *m_acceptConst = nullptr;
    QCheckBox *m_angularPass = nullptr;
    QComboBox *m_compilationLevel = nullptr;
    QCheckBox *m_nameMapFiles = nullptr;
    QCheckBox *m_sourceMap = nullptr;
    QCheckBox *m_debug = nullptr;
    QTextEdit *m_define = nullptr;
    TCFilePicker *m_externs = nullptr;
    QTextEdit *m_extraAnnotations = nullptr;
    TCFilePicker *m_flagFile = nullptr;
    QComboBox *m_formatting = nullptr;
    QCheckBox *m_generateExports = nullptr;
    QComboBox *m_language = nullptr;
    QComboBox *m_languageOut = nullptr;
    QCheckBox *m_commonJs = nullptr;
    QCheckBox *m_jquery = nullptr;
};
