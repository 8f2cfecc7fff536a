#pragma once
#include "compilers/compileresult.h"
#include "files/tcfileset.h"
#include "widgets/tcdialog.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStringList>

#include <memory>

class QLabel;
class QMovie;
class QProgressBar;
class QVBoxLayout;
class TCLabelElited;
class TCProcess;

// The modal run dialog: runs the language's tool once per file, strictly one after
// the other, sorts the files by outcome and can merge all outputs into one file.
class TCRootCompiler : public TCDialog {
    Q_OBJECT
public:
    explicit TCRootCompiler(QWidget *parent = nullptr);
    ~TCRootCompiler() override;

    virtual void setArguments(const QStringList &arguments);
    virtual void setFileSet(const TCFileSet &files);

    CompileResult &result() { return m_result; }
    const CompileResult &result() const { return m_result; }
    TCFileSet &fileSet() { return m_fileSet; }
    QStringList arguments() const { return m_arguments; }
    bool isMerged() const { return m_merged; }
    bool isRunning() const { return m_running; }
    bool isCloseRequested() const { return m_closeRequested; }
    int processedCount() const { return m_processedCount; }

    QString currentFile() const;
    // Where the tool writes the current file; creates the folders it needs.
    QString currentOutputPath() const;
    // The page's arguments followed by the job's input and output arguments.
    QStringList toolArguments(const QString &file, const QString &output) const;

signals:
    void started();
    void ended();
    void closing();

public slots:
    void start();
    void end();
    void forceClose();
    virtual void process();

protected slots:
    virtual void __finished();
    virtual void __standardOutputHandler(const QByteArray &data);
    virtual void __standardErrorHandler(const QByteArray &data);

private slots:
    void __processErrorHandler(QProcess::ProcessError error);

protected:
    // Runs a language dialog for one request, as every language's compile entry does.
    template <class Dialog>
    static CompileResult runDialog(QWidget *parent, const TCFileSet &files, const QStringList &arguments);

    // Takes ownership of the language's tool process and listens to it.
    void setToolProcess(TCProcess *process);
    // The job's input and output arguments for the current file, after the page's.
    virtual QStringList jobArguments(const QString &file, const QString &output) const = 0;
    virtual QString completionText() const = 0;

    void setProgressValue(int value);
    void setFileText(const QString &text);

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyMarkers();
    void nextFile();
    void failCurrentFile(const QString &why);
    bool appendMergedPiece(const QByteArray &piece, QString *why);
    bool isSourceFile(const QString &path) const;
    void stopTool();
    void deliverPostedEvents();

    int m_processedCount = 0;
    CompileResult m_result;
    TCFileSet m_fileSet{TCFileType::AllSupported};
    QFile m_mergedFile;
    QStringList m_arguments;
    bool m_askBeforeClose = true;
    bool m_running = false;
    bool m_closeRequested = false;
    bool m_merged = false;
    QElapsedTimer m_clock;

    // Where the running tool writes, fixed when it starts.
    QString m_toolOutput;
    bool m_toolBusy = false;
    bool m_startScheduled = false;
    bool m_ended = false;
    QString m_mergedFileError;
    // Canonical paths of every source of the run: outputs must never land on one.
    QSet<QString> m_sources;
    std::unique_ptr<TCProcess> m_process;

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
CompileResult TCRootCompiler::runDialog(QWidget *parent, const TCFileSet &files, const QStringList &arguments)
{
    CompileResult result;
    Dialog dialog(parent);
    dialog.setFileSet(files);
    dialog.setArguments(arguments);
    dialog.exec();
    // The end-of-run and last output events must reach the application's filters
    // before the dialog and its process go away.
    dialog.deliverPostedEvents();
    result = dialog.result();
    return result;
}
