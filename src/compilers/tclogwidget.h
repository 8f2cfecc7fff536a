#pragma once
#include "widgets/tcwidget.h"

class QLabel;
class QStackedWidget;
class QTextEdit;
class QVBoxLayout;
class TCHeaderWidget;
class TCSizeGrip;

// The strip below the pages showing what the tools reported for the current language.
class TCLogWidget : public TCWidget {
    Q_OBJECT
public:
    explicit TCLogWidget(QWidget *parent = nullptr);
    void append(const QString &text);
    void clear();
    QString title() const;
    QTextEdit *currentPage() const;
    // Follows the size grip: the height the user dragged to, bounded by the limits.
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QVBoxLayout *m_layout = nullptr;
    TCSizeGrip *m_grip = nullptr;
    TCHeaderWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
    QStackedWidget *m_pages = nullptr;
    QList<QTextEdit *> m_texts;
    int m_wantedHeight = 100;
    bool m_dragging = false;
};
