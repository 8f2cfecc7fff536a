#pragma once
#include "compilers/tcrootcompiler.h"

class TCHTMLCompiler : public TCRootCompiler {
    Q_OBJECT
public:
    explicit TCHTMLCompiler(QWidget *parent = nullptr);
    static CompileResult compile(QWidget *parent, const TCFileSet &files, const QStringList &arguments);

protected:
    TCProcess *createProcess() const override;
    QStringList jobArguments(const QString &file, const QString &output) const override;
    QString completionText() const override;
};
