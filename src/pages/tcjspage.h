#pragma once
#include "app/tcevents.h"
#include "pages/tcoptionpage.h"

#include <QStringList>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// Page 1: output folder or merged output file, and the options of YUI Compressor, Closure
// Compiler or esbuild.
class TCJSPage : public TCOptionPage {
    Q_OBJECT
public:
    explicit TCJSPage(QWidget *parent = nullptr);
    QString outputPath() const override;
    int compilerId() const override { return m_compilerId; }
    // All files go into one output file.
    bool isMerged() const;
    // As a click on "Compile into one file" does.
    void setMerged(bool merged);
    // The tool's arguments, and the choices the run makes itself.
    void describeRun(TCRunRequest &request) const override;

private slots:
    void switchDestinationType(bool oneFile);

private:
    void switchCompiler(int compilerId);
    void buildYuiGroup();
    void buildClosureGroup();

    int m_compilerId = TCCompilerId::Yui;

    QHBoxLayout *m_destinationRow = nullptr;
    QLabel *m_destinationLabel = nullptr;
    QCheckBox *m_oneFile = nullptr;
    QStackedWidget *m_destinationStack = nullptr;
    TCFilePicker *m_outputFolder = nullptr;
    TCFilePicker *m_outputFile = nullptr;

    QHBoxLayout *m_compilerRow = nullptr;

    TCWidget *m_yuiGroup = nullptr;
    QVBoxLayout *m_yuiLayout = nullptr;
    TCWidget *m_closureGroup = nullptr;
    QVBoxLayout *m_closureLayout = nullptr;
    TCWidget *m_esbuildGroup = nullptr;
    QVBoxLayout *m_esbuildLayout = nullptr;
};
