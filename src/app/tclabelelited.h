#pragma once
#include <QLabel>

// A label that shortens its text with an ellipsis instead of growing.
class TCLabelElited : public QLabel {
    Q_OBJECT
public:
    explicit TCLabelElited(QWidget *parent = nullptr);
    TCLabelElited(const QString &text, QWidget *parent = nullptr);
    void setElideMode(Qt::TextElideMode mode) { m_elideMode = mode; }
    Qt::TextElideMode elideMode() const { return m_elideMode; }
    // The text as it is painted at the current width.
    QString displayedText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::TextElideMode m_elideMode = Qt::ElideNone;
};

class TCPageTitle : public TCLabelElited {
    Q_OBJECT
public:
    explicit TCPageTitle(QWidget *parent = nullptr);
    TCPageTitle(const QString &text, QWidget *parent = nullptr);
};
