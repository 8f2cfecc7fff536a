#pragma once
#include <QToolBar>

class TCToolButton;

class TCToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit TCToolBar(QWidget *parent = nullptr);
    TCToolBar(const QString &title, QWidget *parent = nullptr);
    QList<TCToolButton *> buttons() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void __toolBarFile();
    void __toolBarFolder();
    void __toolBarRun();
    void __toolBarHelp();
    void __toolBarShare();

private:
    void build();
    TCToolButton *addButton(const QString &icon, const QString &text, void (TCToolBar::*slot)());

    TCToolButton *m_file = nullptr;
    TCToolButton *m_folder = nullptr;
    TCToolButton *m_run = nullptr;
    TCToolButton *m_help = nullptr;
    TCToolButton *m_share = nullptr;
    QWidget *m_spacer = nullptr;
};
