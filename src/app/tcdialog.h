#pragma once
#include <QDialog>

// Base of every dialog: Escape goes through close(), so a subclass's close
// handling (a question, a refusal) always runs; it can be switched off.
class TCDialog : public QDialog {
    Q_OBJECT
public:
    explicit TCDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    void setCloseOnEscape(bool close) { m_closeOnEscape = close; }
    bool closeOnEscape() const { return m_closeOnEscape; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_closeOnEscape = true;
};
