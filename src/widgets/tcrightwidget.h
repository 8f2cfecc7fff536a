#pragma once
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;
class TCPageWidget;
class TCToolBar;

// The workspace right of the language bar.
class TCRightWidget : public QWidget {
    Q_OBJECT
public:
    explicit TCRightWidget(QWidget *parent = nullptr);
    TCToolBar *toolBar() const { return m_toolBar; }
    TCPageWidget *pageWidget() const { return m_pages; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_startMessage;
    QHBoxLayout *m_rootLayout = nullptr;
    QVBoxLayout *m_column = nullptr;
    TCToolBar *m_toolBar = nullptr;
    QHBoxLayout *m_pageRow = nullptr;
    TCPageWidget *m_pages = nullptr;
};
