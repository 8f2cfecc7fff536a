#pragma once
#include "app/tcdialog.h"
#include "core/tcfileset.h"
#include "core/tcfolderwalk.h"


class QLabel;
class QMovie;
class QVBoxLayout;
class TCLabelElited;

// Modal dialog that walks a folder tree in small timer-driven steps and collects
// every file matching a language's patterns.
class TCFileLister : public TCDialog {
    Q_OBJECT
public:
    // The walk leaves out `skipped` (a folder or a file) wherever it meets it.
    TCFileLister(QWidget *parent, const QString &folder, int type, const QString &skipped = QString());

    static TCFileSet listFiles(QWidget *parent, const QString &folder, int type,
                               const QString &skipped = QString());

    TCFileSet fileSet() const { return m_walk.fileSet(); }
    bool isRunning() const { return m_running; }
    void start();

public slots:
    void load();
    void forceClose();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_running = false;
    TCFolderWalk m_walk;
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_picture = nullptr;
    TCLabelElited *m_pathLabel = nullptr;
    QMovie *m_movie = nullptr;
    QLabel *m_movieLabel = nullptr;
};
