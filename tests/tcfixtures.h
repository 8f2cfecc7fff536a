#pragma once
// Fixture files and acting on windows that run their own modal loop.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "tcmodal.h"

#include <functional>

namespace TCFixtures {

// Writes the file, creating its folders; returns its path.
inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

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

} // namespace TCFixtures
