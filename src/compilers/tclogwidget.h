#pragma once
#include "app/tcwidget.h"

#include <QTextCursor>

class QLabel;
class QStackedWidget;
class QTextEdit;
class QVBoxLayout;
class TCHeaderWidget;
class TCSizeGrip;

// The strip below the pages keeping what the last run of the current language reported:
// a block per file as it ends, with the tools' output as it arrives shown below them.
class TCLogWidget : public TCWidget {
    Q_OBJECT
public:
    // Each page keeps at most this many lines; the oldest go first.
    static constexpr int MaximumLines = 5000;

    explicit TCLogWidget(QWidget *parent = nullptr);
    // Appends plain text as new lines that stay.
    void append(const QString &text);
    // The same on the page of a language, by its position in TCLanguage::all().
    void appendTo(int page, const QString &text);
    // Text whose first line stands out and, clicked, says which one it was by the key.
    void appendMarked(int page, const QString &text, const QString &key);
    // A piece of a running tool's output: shown at once, until its file's block replaces it.
    void appendLive(const QString &text);
    // A finished file's block: takes the place of the output shown live.
    void appendFileReport(const QString &text);
    void clear();
    // Every language's page, as when another project takes the window.
    void clearAll();
    QString title() const;
    QTextEdit *currentPage() const;
    // Follows the size grip: the height the user dragged to, bounded by the limits.
    QSize sizeHint() const override;

signals:
    void markedLineClicked(const QString &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int currentIndex() const;
    void dropLive(int page);
    void appendText(int page, const QString &text, bool newLine = true);

    QVBoxLayout *m_layout = nullptr;
    TCSizeGrip *m_grip = nullptr;
    TCHeaderWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
    QStackedWidget *m_pages = nullptr;
    QList<QTextEdit *> m_texts;
    // Per page: where its live output starts; null while there is none.
    QList<QTextCursor> m_live;
    int m_wantedHeight = 100;
    bool m_dragging = false;
};
