/*
 * Declares the language-bar button. It has three constructors, for no text, caption only, or icon
 * path plus caption, and all of them share one build step. Its signals come from raw mouse presses
 * and releases.
 */
#pragma once
#include <QWidget>

class QLabel;
class QVBoxLayout;

// One entry of the language bar: an icon over a caption.
class TCLeftButton : public QWidget {
    Q_OBJECT
public:
    explicit TCLeftButton(QWidget *parent = nullptr);
    TCLeftButton(const QString &text, QWidget *parent = nullptr);
    TCLeftButton(const QString &icon, const QString &text, QWidget *parent = nullptr);
    QString text() const { return m_text; }

signals:
    void clicked();
    void mousePressed();
    void mouseReleased();

public slots:
    void repolish();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void build();

    QString m_text;
    QString m_icon;
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_textLabel = nullptr;
};
