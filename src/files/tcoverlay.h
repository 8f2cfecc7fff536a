#pragma once
#include "app/tcwidget.h"

#include <QPointer>

// Translucent cover that always fills its parent and stays above its siblings.
class TCOverlay : public TCWidget {
    Q_OBJECT
public:
    explicit TCOverlay(QWidget *parent = nullptr);
    // Covers one child of the parent instead of the whole parent.
    void setCovered(QWidget *covered);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void cover();

    QPointer<QWidget> m_covered;
};

// The "Add Files or Folder" hint over an empty section.
class TCTreeOverlay : public TCOverlay {
    Q_OBJECT
public:
    explicit TCTreeOverlay(QWidget *parent = nullptr);
};
