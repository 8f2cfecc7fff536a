#pragma once
#include "core/tcfileset.h"
#include "core/tcrunrequest.h"

#include <QStackedWidget>
#include <QStringList>

class TCLanguagePage;

// The option pages, one per page number; answers for the current page.
class TCPageWidget : public QStackedWidget {
    Q_OBJECT
public:
    explicit TCPageWidget(QWidget *parent = nullptr);

    void setPage(int page);
    int currentPage() const { return m_page; }
    // The page of that number; null for the home page and numbers no page has.
    TCLanguagePage *languagePage(int page) const;

    QString outputPath() const;
    int compilerId() const;
    QStringList arguments() const;
    // Why the current page's options cannot be run; empty when they can.
    QString refusal() const;
    // A run of the files with the current page's tool and options.
    TCRunRequest runRequest(const TCFileSet &files) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_page = 0;
};
