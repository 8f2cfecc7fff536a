#pragma once
#include "app/tcwidget.h"

class QLabel;
class QLayout;
class QVBoxLayout;

// A titled box grouping options that depend on one check box.
class TCSubWidget : public TCWidget {
    Q_OBJECT
public:
    explicit TCSubWidget(QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QString title() const;
    void addSpacing(int size);
    void addWidget(QWidget *widget);
    void addLayout(QLayout *layout);

private:
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_title = nullptr;
};
