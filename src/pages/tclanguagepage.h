#pragma once
#include "app/tcwidget.h"
#include "core/tcrunrequest.h"

#include <QString>
#include <QStringList>

// The page of one language: what a run of the language takes from it.
class TCLanguagePage : public TCWidget {
    Q_OBJECT
public:
    explicit TCLanguagePage(QWidget *parent = nullptr);

    // Where the outputs go; empty while none is chosen.
    virtual QString outputPath() const { return QString(); }
    // The TCCompilerId of the chosen tool.
    virtual int compilerId() const = 0;
    // The chosen options as the tool's arguments.
    virtual QStringList arguments() const { return QStringList(); }
    // Why the chosen options cannot be run; empty when they can.
    virtual QString refusal() const { return QString(); }
    // What a run takes from the page besides the files: the tool's arguments and the
    // program's own choices.
    virtual void describeRun(TCRunRequest &request) const { request.toolArguments = arguments(); }
};
