/*
 * Declares a QToolButton whose four constructors differ only in whether an icon, a text or both
 * are set; each one runs the same private setup first.
 */
#pragma once
#include <QToolButton>

class TCToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit TCToolButton(QWidget *parent = nullptr);
    TCToolButton(const QIcon &icon, QWidget *parent = nullptr);
    TCToolButton(const QString &text, QWidget *parent = nullptr);
    TCToolButton(const QIcon &icon, const QString &text, QWidget *parent = nullptr);

private:
    void setUp();
};
