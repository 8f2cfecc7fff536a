#pragma once
#include "compilers/tcprocess.h"

// Runs Closure Compiler or YUI Compressor, by compiler id.
class TCProcessJavascript : public TCProcess {
    Q_OBJECT
public:
    explicit TCProcessJavascript(QObject *parent = nullptr);
    QString archivePath() const override;
};
