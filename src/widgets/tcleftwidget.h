#pragma once
#include <QWidget>

class QVBoxLayout;
class TCLeftButton;

// The language bar on the left of the main window.
class TCLeftWidget : public QWidget {
    Q_OBJECT
public:
    explicit TCLeftWidget(QWidget *parent = nullptr);
    QList<TCLeftButton *> languageButtons() const;
    TCLeftButton *runButton() const { return m_run; }

public slots:
    void callJavascript();
    void callCSS();
    void callHTML();
    void callPHP();
    void callRun();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_layout = nullptr;
    TCLeftButton *m_javascript = nullptr;
    TCLeftButton *m_css = nullptr;
    TCLeftButton *m_html = nullptr;
    TCLeftButton *m_php = nullptr;
    TCLeftButton *m_run = nullptr;
    QWidget *m_spacer = nullptr;
};
