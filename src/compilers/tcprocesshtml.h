#pragma once
#include "compilers/tcprocess.h"

// Runs HTML Compressor, whatever the compiler id.
class TCProcessHtml : public TCProcess {
    Q_OBJECT
public:
    explicit TCProcessHtml(QObject *parent = nullptr);
    QString archivePath() const override;
};
