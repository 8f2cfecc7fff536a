#pragma once
#include "app/tcwidget.h"

class QStackedWidget;
class TCTreeSection;

// Stacks the language sections and shows the current one.
class TCTreeGroup : public TCWidget {
    Q_OBJECT
public:
    explicit TCTreeGroup(QWidget *parent = nullptr);

    void addWidget(TCTreeSection *section);
    void setCurrentWidget(TCTreeSection *section);
    TCTreeSection *currentWidget() const;

private:
    QStackedWidget *m_stack = nullptr;
};
