#pragma once
#include "widgets/tcwidget.h"

// Translucent cover that always fills its parent and stays above its siblings.
class TCOverlay : public TCWidget {
    Q_OBJECT
public:
    explicit TCOverlay(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void cover();
};

// The "Add Files or Folder" hint over an empty section.
class TCTreeOverlay : public TCOverlay {
    Q_OBJECT
public:
    explicit TCTreeOverlay(QWidget *parent = nullptr);
};
