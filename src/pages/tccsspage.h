#pragma once
#include "app/tcevents.h"
#include "pages/tcoptionpage.h"

#include <QStringList>

class QLabel;
class QVBoxLayout;

// Page 2: output folder and the options of YUI Compressor, Closure Stylesheets or esbuild.
class TCCSSPage : public TCOptionPage {
    Q_OBJECT
public:
    explicit TCCSSPage(QWidget *parent = nullptr);
    QString outputPath() const override;
    int compilerId() const override { return m_compilerId; }
    // Closure Stylesheets is chosen and writes a renaming map beside each output.
    bool renamingMap() const;
    // The tool's arguments, and whether a renaming map goes beside each output.
    void describeRun(TCRunRequest &request) const override;

private:
    void switchCompiler(int compilerId);
    void buildYuiGroup();
    void buildClosureGroup();

    int m_compilerId = TCCompilerId::Yui;

    QLabel *m_destinationLabel = nullptr;
    TCFilePicker *m_outputFolder = nullptr;

    TCWidget *m_yuiGroup = nullptr;
    QVBoxLayout *m_yuiLayout = nullptr;
    TCWidget *m_closureGroup = nullptr;
    QVBoxLayout *m_closureLayout = nullptr;
    TCWidget *m_esbuildGroup = nullptr;
    QVBoxLayout *m_esbuildLayout = nullptr;
};
