#pragma once
#include "app/tcwidget.h"

class QHBoxLayout;

// The dark title strip of sections, panels and the log.
class TCHeaderWidget : public TCWidget {
    Q_OBJECT
public:
    explicit TCHeaderWidget(QWidget *parent = nullptr);
    void addWidget(QWidget *widget);

private:
    QHBoxLayout *m_layout = nullptr;
};
