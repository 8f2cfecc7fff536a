#pragma once
#include "app/tcwidget.h"

class QLabel;

// One line under the pages while a project is watched: the last compile's file, outcome
// and time. A failure is marked and opens its results when clicked, so it is seen without
// looking for it.
class TCWatchStatus : public TCWidget {
    Q_OBJECT
public:
    explicit TCWatchStatus(QWidget *parent = nullptr);

    void showStatus(const QString &text, bool failed);
    QString text() const;
    bool isFailed() const { return m_failed; }

signals:
    // A click on a failure.
    void failureClicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_label = nullptr;
    bool m_failed = false;
};
