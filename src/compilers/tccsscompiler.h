#pragma once
#include "compilers/tcrootcompiler.h"

class TCCSSCompiler : public TCRootCompiler {
    Q_OBJECT
public:
    explicit TCCSSCompiler(QWidget *parent = nullptr);
    static CompileResult compile(QWidget *parent, const TCFileSet &files, const QStringList &arguments);

    void setArguments(const QStringList &arguments) override;
    bool renamingMap() const { return m_renamingMap; }

protected:
    TCProcess *createProcess() const override;
    QStringList jobArguments(const QString &file, const QString &output) const override;
    QString completionText() const override;
    QString finishOutput(const QString &file, const QString &toolOutput, const QString &output) const override;

private:
    bool m_renamingMap = false;
};
