/*
 * Declares the CSS compiler dialog: a static compile entry point and the two overrides its base
 * class asks for.
 */
#pragma once
#include "compilers/tcrootcompiler.h"

class TCCSSCompiler : public TCRootCompiler {
    Q_OBJECT
public:
    explicit TCCSSCompiler(QWidget *parent = nullptr);
    static CompileResult compile(QWidget *parent, const TCRunRequest &request);

protected:
    QString completionText() const override;
    int fileType() const override;
};
