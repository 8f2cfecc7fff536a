#pragma once
#include "app/tcevents.h"
#include "widgets/tcwidget.h"

#include <QStringList>

class QVBoxLayout;
class TCPageTitle;
class TCScrollArea;

// Page 4: PHP has no tool yet, so the page shows only its title and offers nothing to run.
class TCPHPPage : public TCWidget {
    Q_OBJECT
public:
    explicit TCPHPPage(QWidget *parent = nullptr);
    QString outputPath() const { return QString(); }
    int compilerId() const { return m_compilerId; }
    QStringList arguments() const { return QStringList(); }

private:
    int m_compilerId = TCCompilerId::Php;
    QVBoxLayout *m_layout = nullptr;
    TCPageTitle *m_title = nullptr;
    TCScrollArea *m_scrollArea = nullptr;
    TCWidget *m_content = nullptr;
};
