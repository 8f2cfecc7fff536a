#pragma once
#include "app/tcevents.h"
#include "pages/tcoptionpage.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTextEdit;
class QVBoxLayout;

// Page 2: output folder and the options of YUI Compressor or Closure Stylesheets.
class TCCSSPage : public TCOptionPage {
    Q_OBJECT
public:
    explicit TCCSSPage(QWidget *parent = nullptr);
    QString outputPath() const override;
    int compilerId() const override { return m_compilerId; }
    QStringList arguments() const override;

private:
    void switchCompiler(int compilerId);
    void buildYuiGroup();
    void buildClosureGroup();
    QStringList yuiArguments() const;
    QStringList closureArguments() const;

    int m_compilerId = TCCompilerId::Yui;

    QLabel *m_destinationLabel = nullptr;
    TCFilePicker *m_outputFolder = nullptr;
    QRadioButton *m_yui = nullptr;
    QRadioButton *m_closure = nullptr;

    TCWidget *m_yuiGroup = nullptr;
    QVBoxLayout *m_yuiLayout = nullptr;
    TCWidget *m_closureGroup = nullptr;
    QVBoxLayout *m_closureLayout = nullptr;

    QLineEdit *m_lineBreak = nullptr;

    QTextEdit *m_copyright = nullptr;
    QCheckBox *m_allowFunctions = nullptr;
    QCheckBox *m_allowProperties = nullptr;
    QLineEdit *m_allowedFunction = nullptr;
    QLineEdit *m_allowedProperty = nullptr;
    QTextEdit *m_define = nullptr;
    QTextEdit *m_excludedClasses = nullptr;
    QLineEdit *m_functionMapProvider = nullptr;
    QComboBox *m_inputOrientation = nullptr;
    QComboBox *m_outputOrientation = nullptr;
    QCheckBox *m_renamingMap = nullptr;
    QComboBox *m_renamingMapFormat = nullptr;
    QCheckBox *m_prettyPrint = nullptr;
    QComboBox *m_rename = nullptr;
    QComboBox *m_vendor = nullptr;
};
