#pragma once
#include "app/tcevents.h"
#include "pages/tclanguagepage.h"

class QVBoxLayout;
class TCPageTitle;
class TCScrollArea;

// Page 4: PHP has no tool yet, so the page shows only its title and offers nothing to run.
class TCPHPPage : public TCLanguagePage {
    Q_OBJECT
public:
    explicit TCPHPPage(QWidget *parent = nullptr);
    int compilerId() const override { return TCCompilerId::Php; }

private:
    QVBoxLayout *m_layout = nullptr;
    TCPageTitle *m_title = nullptr;
    TCScrollArea *m_scrollArea = nullptr;
    TCWidget *m_content = nullptr;
};
