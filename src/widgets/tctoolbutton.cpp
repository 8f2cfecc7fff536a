/*
 * Gives every TCToolButton the same look, whichever constructor built it: text under the icon, a
 * pointing-hand cursor and a fixed width of 80.
 */
#include "widgets/tctoolbutton.h"

TCToolButton::TCToolButton(QWidget *parent) : QToolButton(parent)
{
    setUp();
}

TCToolButton::TCToolButton(const QIcon &icon, QWidget *parent) : QToolButton(parent)
{
    setUp();
    setIcon(icon);
}

TCToolButton::TCToolButton(const QString &text, QWidget *parent) : QToolButton(parent)
{
    setUp();
    setText(text);
}

TCToolButton::TCToolButton(const QIcon &icon, const QString &text, QWidget *parent) : QToolButton(parent)
{
    setUp();
    setIcon(icon);
    setText(text);
}

void TCToolButton::setUp()
{
    // The width is pinned below by setFixedWidth, so only the vertical policy matters here: the
    // button may grow taller than its size hint but not shorter.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(80);
}
