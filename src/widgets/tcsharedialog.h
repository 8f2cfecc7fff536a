/*
 * Declares the share dialog, whose buttons open share addresses through the desktop; linkButtons
 * returns them in the order they were added.
 */
#pragma once
#include "app/tcdialog.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

class TCShareDialog : public TCDialog {
    Q_OBJECT
public:
    explicit TCShareDialog(QWidget *parent = nullptr);
    QList<QPushButton *> linkButtons() const { return m_buttons; }
    static void openLink(const QString &link);

private:
    void __openLink(const QPushButton *button);
    QPushButton *addLink(const QString &text, const QString &href);

    QVBoxLayout *m_layout = nullptr;
    QLabel *m_title = nullptr;
    QList<QPushButton *> m_buttons;
};
