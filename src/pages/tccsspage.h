#pragma once
#include "app/tcevents.h"
#include "pages/tcoptionpage.h"

#include <QStringList>

class QLabel;
class QVBoxLayout;

// Page 2: output folder and the options of YUI Compressor or Closure Stylesheets.
class TCCSSPage : public TCOptionPage {
    Q_OBJECT
public:
    explicit TCCSSPage(QWidget *parent = nullptr);
    QString outputPath() const override;
    int compilerId() const override { return m_compilerId; }
    // The tool's arguments with a bare "--output-renaming-map" where the renaming map's
    // options begin, while a map is wanted.
    QStringList arguments() const override;
    // Closure Stylesheets is chosen and writes a renaming map beside each output.
    bool renamingMap() const;
    // The tool's arguments without the bare flag; the run names each map itself.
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
};
