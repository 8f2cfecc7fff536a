#pragma once
#include <QWidget>

class QVBoxLayout;
class TCLeftButton;

// The language bar on the left of the main window.
class TCLeftWidget : public QWidget {
    Q_OBJECT
public:
    explicit TCLeftWidget(QWidget *parent = nullptr);
    // One per language, in page order.
    QList<TCLeftButton *> languageButtons() const { return m_languages; }
    TCLeftButton *runButton() const { return m_run; }
    // Run waits while a project is watched.
    void setWatching(bool watching);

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
    void showPage(unsigned int page);

    QVBoxLayout *m_layout = nullptr;
    QList<TCLeftButton *> m_languages;
    TCLeftButton *m_run = nullptr;
    QWidget *m_spacer = nullptr;
    bool m_languagePage = true;
    bool m_watching = false;
};
