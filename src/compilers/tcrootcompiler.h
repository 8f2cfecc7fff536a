#pragma once
#include "app/tcdialog.h"
#include "core/compileresult.h"
#include "core/tcrunrequest.h"

#include <QStringList>

#include <memory>

class QLabel;
class QMovie;
class QProgressBar;
class QVBoxLayout;
class TCLabelElited;
class TCProcess;
class TCRun;
class TCRunEvents;

// The modal run dialog: a view of one run. It starts the run when shown, shows the earliest
// file still running and how many have ended, and asks before stopping it.
class TCRootCompiler : public TCDialog {
    Q_OBJECT
public:
    explicit TCRootCompiler(QWidget *parent = nullptr);
    ~TCRootCompiler() override;

    void setRequest(const TCRunRequest &request);
    TCRun *run() const { return m_run.get(); }

    CompileResult &result();
    bool isMerged() const;
    bool isRunning() const;
    bool isCloseRequested() const { return m_closeRequested; }

    // How many tools may run at once; the machine's thread count unless set.
    int toolLimit() const;
    void setToolLimit(int limit);
    // The earliest file of the run whose tool has not ended.
    QString currentFile() const;
    // Where a file's output ends up (for a merged run: the merged file).
    QString outputPath(const QString &file) const;
    // Every tool the run has started, running or ended.
    QList<TCProcess *> toolProcesses() const;
    // False, with the result's error naming the cause, when nothing may start.
    bool checkDestination();

signals:
    void started();
    void ended();
    void closing();

public slots:
    void start();
    void end();
    void forceClose();
    // Shows where the run is.
    virtual void process();

protected:
    // Runs a language dialog for one request, as every language's compile entry does.
    template <class Dialog>
    static CompileResult runDialog(QWidget *parent, const TCRunRequest &request);

    virtual QString completionText() const = 0;
    // The result's language type, as the window numbers it.
    virtual int fileType() const = 0;

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void deliverPostedEvents();

    std::unique_ptr<TCRun> m_run;
    TCRunEvents *m_events = nullptr;
    int m_toolLimit = 0;
    bool m_askBeforeClose = true;
    bool m_closeRequested = false;
    bool m_startScheduled = false;
    bool m_showScheduled = false;
    bool m_ended = false;

    QVBoxLayout *m_layout = nullptr;
    QMovie *m_compilerMovie = nullptr;
    QLabel *m_compilerImage = nullptr;
    QLabel *m_caption = nullptr;
    TCLabelElited *m_fileLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QMovie *m_loaderMovie = nullptr;
    QLabel *m_loaderImage = nullptr;
};

template <class Dialog>
CompileResult TCRootCompiler::runDialog(QWidget *parent, const TCRunRequest &request)
{
    CompileResult result;
    Dialog dialog(parent);
    dialog.setRequest(request);
    if (dialog.checkDestination())
        dialog.exec();
    else
        dialog.end();
    // The end-of-run and last output events must reach the application's filters
    // before the dialog and its run go away.
    dialog.deliverPostedEvents();
    result = dialog.result();
    return result;
}
