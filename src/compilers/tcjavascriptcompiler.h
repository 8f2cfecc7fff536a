#pragma once
#include "compilers/tcrootcompiler.h"

class TCJavascriptCompiler : public TCRootCompiler {
    Q_OBJECT
public:
    explicit TCJavascriptCompiler(QWidget *parent = nullptr);
    static CompileResult compile(QWidget *parent, const TCFileSet &files, const QStringList &arguments);

protected:
    TCProcess *createProcess() const override;
    QStringList jobArguments(const QString &file, const QString &output) const override;
    QString completionText() const override;
    QStringList runNotes() const override;
    QString finishOutput(const QString &file, const QString &toolOutput, const QString &output) const override;

private:
    bool createsSourceMap() const;
    // For a non-merged Closure run with a source map: what makes the map usable by a browser.
    QStringList sourceMapArguments(const QString &output) const;
};
