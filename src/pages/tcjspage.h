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
    // All files go into one output file.
    bool isMerged() const;
    // As a click on "Compile into one file" does.
    void setMerged(bool merged);
    // The tool's arguments, and the choices the run makes itself.
    void describeRun(TCRunRequest &request) const override;

private slots:
    void switchDestinationType(bool oneFile);

private:
    QHBoxLayout *m_destinationRow = nullptr;
    QLabel *m_destinationLabel = nullptr;
    QCheckBox *m_oneFile = nullptr;
    QStackedWidget *m_destinationStack = nullptr;
    TCFilePicker *m_outputFolder = nullptr;
    TCFilePicker *m_outputFile = nullptr;
};
