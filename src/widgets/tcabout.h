/*
 * Declares the About window. Its child widgets are owned through Qt parenting and are kept here
 * only as pointers.
 */
#pragma once
#include "app/tcdialog.h"

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTextEdit;
class QVBoxLayout;

class TCAbout : public TCDialog {
    Q_OBJECT
public:
    explicit TCAbout(QWidget *parent = nullptr);
    QTextEdit *textEdit() const { return m_text; }

private:
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_header = nullptr;
    QGridLayout *m_grid = nullptr;
    QGroupBox *m_group = nullptr;
    QVBoxLayout *m_groupLayout = nullptr;
    QTextEdit *m_text = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QPushButton *m_ok = nullptr;
};
