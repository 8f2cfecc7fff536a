#pragma once
// Answers modal windows from a timer, since a modal window runs its own event loop.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class ModalAnswerer {
public:
    // Clicks `button` in every message box that shows up while the answerer lives,
    // recording each box's text. A negative limit answers all of them.
    explicit ModalAnswerer(QMessageBox::StandardButton button, int limit = -1)
        : m_button(button), m_limit(limit)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(20);
    }

    void setButton(QMessageBox::StandardButton button) { m_button = button; }
    // Clicks the button of this text instead (a box's own buttons, such as "Reload"); an
    // empty text goes back to the standard button.
    void setButtonText(const QString &text) { m_buttonText = text; }
    QStringList texts() const { return m_texts; }
    QStringList titles() const { return m_titles; }
    int count() const { return m_texts.size(); }
    // Each box as "title: text".
    QStringList boxes() const
    {
        QStringList list;
        for (int i = 0; i < m_texts.size(); ++i)
            list << m_titles.at(i) + QStringLiteral(": ") + m_texts.at(i);
        return list;
    }
    // Run before the click, with the box still open.
    void onShown(std::function<void(QMessageBox *)> hook) { m_hook = std::move(hook); }

private:
    void poll()
    {
        if (m_limit >= 0 && m_texts.size() >= m_limit)
            return;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible() || m_answered.contains(box))
                continue;
            m_answered.append(box);
            m_texts.append(box->text());
            m_titles.append(box->windowTitle());
            if (m_hook)
                m_hook(box);
            QAbstractButton *chosen = m_buttonText.isEmpty() ? box->button(m_button) : nullptr;
            for (QAbstractButton *button : box->buttons()) {
                if (!m_buttonText.isEmpty() && button->text().remove(QLatin1Char('&')) == m_buttonText)
                    chosen = button;
            }
            if (chosen)
                chosen->click();
            else
                box->reject();
            return;
        }
    }

    QTimer m_timer;
    QMessageBox::StandardButton m_button;
    QString m_buttonText;
    int m_limit;
    QStringList m_texts;
    QStringList m_titles;
    QList<QPointer<QMessageBox>> m_answered;
    std::function<void(QMessageBox *)> m_hook;
};

// Acts on windows of one kind that show up while it lives, from a timer, so that it works
// inside their modal loops too. The hook is called for a visible window until it returns
// true for it (done with that window).
template <typename Window>
class WindowWatcher {
public:
    explicit WindowWatcher(std::function<bool(Window *)> hook) : m_hook(std::move(hook))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(20);
    }
    int handled() const { return m_done.size(); }

private:
    void poll()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<Window *>(widget);
            if (!window || !window->isVisible() || m_done.contains(window))
                continue;
            if (m_hook(window))
                m_done.append(window);
            return;
        }
    }

    QTimer m_timer;
    std::function<bool(Window *)> m_hook;
    QList<QPointer<Window>> m_done;
};

// Chooses files in a file dialog as a user types them into its name field: in their folder,
// each name in quotes. Typed, as selecting in the view races with the dialog's file system
// model, which fills in the background.
inline void chooseFiles(QFileDialog *dialog, const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
    dialog->setDirectory(QFileInfo(paths.value(0)).path());
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setText(names.join(QLatin1Char(' ')));
    QMetaObject::invokeMethod(dialog, "accept");
}

// Types a name into a file dialog (a save dialog takes it as it is) and accepts it: the
// dialog opens in the path's folder.
inline void typeName(QFileDialog *dialog, const QString &path)
{
    dialog->setDirectory(QFileInfo(path).path());
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setText(QFileInfo(path).fileName());
    QMetaObject::invokeMethod(dialog, "accept");
}

#include "compilers/compileresultviewer.h"

#include <QTabWidget>

namespace TCFixtures {

// Calls act once with the first visible top-level window of type W, from a timer: a modal
// window runs its own event loop, so the test cannot act on it in line.
template <class W>
class WindowHandler {
public:
    explicit WindowHandler(std::function<void(W *)> act)
        : m_watcher([this, act = std::move(act)](W *window) {
              if (!m_done) {
                  m_done = true;
                  act(window);
              }
              return true;
          })
    {
    }
    bool done() const { return m_done; }

private:
    bool m_done = false;
    WindowWatcher<W> m_watcher;
};

// Acts once on the results viewer when it shows, after noting its tab titles.
class ViewerHandler {
public:
    explicit ViewerHandler(std::function<void(CompileResultViewer *)> act)
        : m_handler([this, act = std::move(act)](CompileResultViewer *viewer) {
              for (int i = 0; i < viewer->tabs()->count(); ++i)
                  m_tabs << viewer->tabs()->tabText(i);
              act(viewer);
          })
    {
    }
    bool done() const { return m_handler.done(); }
    QStringList tabs() const { return m_tabs; }

private:
    QStringList m_tabs;
    WindowHandler<CompileResultViewer> m_handler;
};

} // namespace TCFixtures
