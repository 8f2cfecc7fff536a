#pragma once
#include <QToolBar>

class TCToolButton;

class TCToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit TCToolBar(QWidget *parent = nullptr);
    TCToolBar(const QString &title, QWidget *parent = nullptr);
    // The design's five buttons; the project's two are asked for by name.
    QList<TCToolButton *> buttons() const;
    TCToolButton *runButton() const { return m_run; }
    TCToolButton *runChangedButton() const { return m_runChanged; }
    TCToolButton *watchButton() const { return m_watch; }
    TCToolButton *buildSiteButton() const { return m_buildSite; }
    // As the menu's entries: "Run Changed", "Build Site" and "Watch Project" need a saved project.
    void setProjectState(bool open, bool watching);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void __toolBarFile();
    void __toolBarFolder();
    void __toolBarRun();
    void __toolBarRunChanged();
    void __toolBarBuildSite();
    void __toolBarWatch();
    void __toolBarHelp();
    void __toolBarShare();

private:
    void build();
    void updateEnabled();
    TCToolButton *addButton(const QString &icon, const QString &text, void (TCToolBar::*slot)());

    TCToolButton *m_file = nullptr;
    TCToolButton *m_folder = nullptr;
    TCToolButton *m_run = nullptr;
    TCToolButton *m_runChanged = nullptr;
    TCToolButton *m_buildSite = nullptr;
    TCToolButton *m_watch = nullptr;
    TCToolButton *m_help = nullptr;
    TCToolButton *m_share = nullptr;
    QWidget *m_spacer = nullptr;
    // Before the first page event every button is in service, as it always was.
    bool m_languagePage = true;
    bool m_projectOpen = false;
    bool m_watching = false;
};
