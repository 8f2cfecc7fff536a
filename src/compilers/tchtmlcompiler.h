/*
 * Declares the HTML/XML compiler dialog: a static compile entry point and the two overrides its
 * base class asks for.
 */
#pragma once
#include "compilers/tcrootcompiler.h"

class TCHTMLCompiler : public TCRootCompiler {
    Q_OBJECT
public:
    explicit TCHTMLCompiler(QWidget *parent = nullptr);
    static CompileResult compile(QWidget *parent, const TCRunRequest &request);

protected:
    QString completionText() const override;
    int fileType() const override;
};
