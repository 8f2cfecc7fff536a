#pragma once
#include "compilers/tcprocess.h"
#include "compilers/tcrootcompiler.h"


class TCHTMLCompiler : public TCRootCompiler {
    Q_OBJECT
public:
    explicit TCHTMLCompiler(QWidget *parent = nullptr);
    static CompileResult compile(QWidget *parent, const TCFileSet &files, const QStringList &arguments);

    TCProcessHtml *toolProcess() const { return m_process; }

protected:
    QStringList jobArguments(const QString &file, const QString &output) const override;
    QString completionText() const override;

private:
    TCProcessHtml *m_process = nullptr;
};
