/*
 * Declares the Javascript compiler dialog: a static compile entry point and the two overrides its
 * base class asks for.
 */
#pragma once
#include "compilers/tcrootcompiler.h"

class TCJavascriptCompiler : public TCRootCompiler {
    Q_OBJECT
public:
    explicit TCJavascriptCompiler(QWidget *parent = nullptr);
    static CompileResult compile(QWidget *parent, const TCRunRequest &request);

protected:
    QString completionText() const override;
    int fileType() const override;
};
