#pragma once
#include "core/tcids.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class QTemporaryDir;

// Reads what a tool wrote with a second, independent parser (esbuild) before it may replace
// the earlier output, comparing it with the source: a script must parse as its source does
// (a module as a module) and keep its exports, a style sheet must not gain an error or a
// warning, a page's inline scripts and style sheets must pass the same, and an output must
// not be empty where its source is not. Outputs added before the check process starts share
// one process.
class TCOutputCheck : public QObject {
    Q_OBJECT
public:
    struct Item {
        TCLanguageId language = TCLanguageId::Javascript;
        TCToolId tool = TCToolId::Yui; // the tool that wrote the output
        QString source;
        QString output;
    };

    explicit TCOutputCheck(QObject *parent = nullptr);
    ~TCOutputCheck() override;

    // Whether outputs of the tool in the language are checked: esbuild read and wrote its own.
    static bool covers(TCToolId tool, TCLanguageId language);

    // Queues an output; returns the number checked() reports it by.
    int add(const Item &item);
    // Ends the running process: nothing queued or running is reported any more.
    void stop();
    bool isIdle() const;

signals:
    // The file log's lines on what the check found, the first saying it in plain words and
    // which tool of the page reads the input correctly; none when the output passed.
    void checked(int id, const QStringList &lines);

private:
    // Where a tool's output breaks the input, and which reader gets it right.
    enum class Reader { None, Esbuild, CalcKeepers, PageScripts, PageStyles, Unchecked };
    struct Problem {
        QString text;
        Reader reader = Reader::None;
        bool calc = false; // calc() lost the blanks around an operator
    };
    struct Pending {
        int id = 0;
        Item item;
        QVector<Problem> problems; // found before esbuild ran
        // Checked in a process of its own: a failure esbuild did not tie to a file is then its.
        bool alone = false;
    };
    // What esbuild said about one of the files it read.
    struct Message {
        bool error = false;
        QString text;
        QString id;
        int line = 0;
        int column = 0; // from 0
    };
    // A source and what the tool made of it: a file, or a block of a page.
    struct Pair {
        int pending = 0; // in m_batch
        bool script = true;
        QString subject; // "the output", or the block of a page
        Reader pageReader = Reader::None;
        int line = 1; // where the block starts in the page
        int column = 0;
        QString entries[2]; // the source's and the output's, relative to the folder
        QByteArray texts[2]; // style sheets only, for calc()
        bool blank[2] = {false, false};
        QVector<Message> messages[2];
        bool described = false; // esbuild's metafile covered it
        bool module[2] = {false, false};
        QStringList exports[2];
        qint64 written[2] = {-1, -1}; // bytes of esbuild's own output of each
    };

    void schedule();
    void startBatch();
    void addPairs(int pending);
    bool writeEntry(Pair &pair, int side, const QString &path, const QByteArray *text);
    void startPass(const QVector<int> &pairs);
    void passEnded(const QString &failure);
    void readMetafile();
    void finishBatch();
    QVector<Problem> problemsOf(const Pair &pair) const;
    QStringList verdict(int index) const;
    QString located(const Pair &pair, int line, int column) const;

    QVector<Pending> m_queue;
    int m_nextId = 1;
    bool m_scheduled = false;
    // The batch being checked.
    QVector<Pending> m_batch;
    QVector<Pair> m_pairs;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QProcess> m_process;
    QVector<int> m_passPairs;
    int m_passes = 0;
    QHash<QString, QPair<int, int>> m_entries; // entry path: pair and side
};
