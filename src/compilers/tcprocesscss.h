#pragma once
#include "compilers/tcprocess.h"

// Runs Closure Stylesheets or YUI Compressor, by compiler id.
class TCProcessCss : public TCProcess {
    Q_OBJECT
public:
    explicit TCProcessCss(QObject *parent = nullptr);
    QString archivePath() const override;
};
