#pragma once
#include "app/tcevents.h"
#include "pages/tcoptionpage.h"

#include <QStringList>

// Page 2: output folder and the options of YUI Compressor, Closure Stylesheets or esbuild.
class TCCSSPage : public TCOptionPage {
    Q_OBJECT
public:
    explicit TCCSSPage(QWidget *parent = nullptr);
    QString outputPath() const override;
    // Closure Stylesheets is chosen and writes a renaming map beside each output.
    bool renamingMap() const;
    // The tool's arguments, and whether a renaming map goes beside each output.
    void describeRun(TCRunRequest &request) const override;

private:
    TCFilePicker *m_outputFolder = nullptr;
};
