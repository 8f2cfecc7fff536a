#pragma once
#include "compilers/tcprocess.h"
#include "compilers/tcrootcompiler.h"

class TCJavascriptCompiler : public TCRootCompiler {
    Q_OBJECT
public:
    explicit TCJavascriptCompiler(QWidget *parent = nullptr);
    static CompileResult compile(QWidget *parent, const TCFileSet &files, const QStringList &arguments);

    void setFileSet(const TCFileSet &files) override;
    TCProcessJavascript *toolProcess() const { return m_process; }

protected:
    QStringList jobArguments(const QString &file, const QString &output) const override;
    QString completionText() const override;

private:
    // For a non-merged Closure run with a source map: what makes the map usable by a browser.
    QStringList sourceMapArguments(const QString &file, const QString &output) const;

    TCProcessJavascript *m_process = nullptr;
};
