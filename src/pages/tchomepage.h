#pragma once
#include "app/tcwidget.h"

class QVBoxLayout;

// Page 0: the neutral page; it shows only the style sheet's background.
class TCHomePage : public TCWidget {
    Q_OBJECT
public:
    explicit TCHomePage(QWidget *parent = nullptr);

private:
    QVBoxLayout *m_layout = nullptr;
};
