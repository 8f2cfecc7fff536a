#pragma once
// Drives an option page the way a user does: widgets are found by what the user sees (a
// button's text, a field's placeholder, or the label right above a field) and only while
// they are visible on the page, so an option in a hidden group cannot be set by accident.
//
// Actions are "click|text" (check box, radio button) and "set|name|value" (line edit, text
// edit, file picker, or combo box by item data). "Box title > name" looks inside the titled box.
// A disabled widget cannot be used: the action fails with "not enabled".

#include "pages/tcfilepicker.h"
#include "pages/tcsubwidget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTextEdit>

namespace TCPageDriver {

// The layout that holds the widget directly, searched from the given layout down.
inline QLayout *holdingLayout(QLayout *layout, QWidget *widget)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *found = holdingLayout(layout->itemAt(i)->layout(), widget))
            return found;
    }
    return nullptr;
}

// The widget that comes right after the label in its layout.
inline QWidget *fieldAfter(QLabel *label)
{
    QLayout *layout = holdingLayout(label->parentWidget() ? label->parentWidget()->layout() : nullptr, label);
    if (!layout)
        return nullptr;
    const int index = layout->indexOf(label) + 1;
    return index < layout->count() ? layout->itemAt(index)->widget() : nullptr;
}

inline QString visibleName(QWidget *widget)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->placeholderText();
    if (auto *edit = qobject_cast<QTextEdit *>(widget))
        return edit->placeholderText();
    if (auto *picker = qobject_cast<TCFilePicker *>(widget))
        return picker->placeholderText();
    return QString();
}

// The one visible widget the user knows by that name; null when there is none or several.
inline QWidget *option(QWidget *page, QString name, QString *why)
{
    QWidget *scope = page;
    const int separator = name.indexOf(QLatin1String(" > "));
    if (separator >= 0) {
        const QString title = name.left(separator);
        name = name.mid(separator + 3);
        scope = nullptr;
        for (TCSubWidget *box : page->findChildren<TCSubWidget *>()) {
            if (box->title() == title)
                scope = box;
        }
        if (!scope) {
            *why = QStringLiteral("no box titled \"%1\"").arg(title);
            return nullptr;
        }
    }
    QList<QWidget *> found;
    for (QLabel *label : scope->findChildren<QLabel *>()) {
        if (label->text() == name && label->isVisibleTo(page)) {
            if (QWidget *field = fieldAfter(label))
                found << field;
        }
    }
    for (QWidget *widget : scope->findChildren<QWidget *>()) {
        // A picker's own line edit and buttons are reached through the picker.
        if (qobject_cast<TCFilePicker *>(widget->parentWidget()) || !widget->isVisibleTo(page))
            continue;
        if (!qobject_cast<QLabel *>(widget) && visibleName(widget) == name && !found.contains(widget))
            found << widget;
    }
    if (found.size() != 1) {
        *why = QStringLiteral("%1 visible widgets named \"%2\"").arg(found.size()).arg(name);
        return nullptr;
    }
    return found.first();
}

// Applies one action; returns what went wrong, or an empty string.
inline QString apply(QWidget *page, const QString &action)
{
    const QStringList parts = action.split(QLatin1Char('|'));
    QString why;
    QWidget *widget = parts.size() >= 2 ? option(page, parts.at(1), &why) : nullptr;
    if (!widget)
        return action + QStringLiteral(": ") + why;
    if (!widget->isEnabled())
        return action + QStringLiteral(": not enabled");
    if (parts.at(0) == QLatin1String("click") && parts.size() == 2) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (!button)
            return action + QStringLiteral(": not a button");
        button->click();
        return QString();
    }
    if (parts.at(0) != QLatin1String("set") || parts.size() != 3)
        return action + QStringLiteral(": bad action");
    const QString value = parts.at(2);
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        edit->setText(value);
    } else if (auto *edit = qobject_cast<QTextEdit *>(widget)) {
        edit->setPlainText(value);
    } else if (auto *picker = qobject_cast<TCFilePicker *>(widget)) {
        picker->findChild<QLineEdit *>()->setText(value);
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        const int index = combo->findData(value);
        if (index < 0)
            return action + QStringLiteral(": no such item");
        combo->setCurrentIndex(index);
    } else {
        return action + QStringLiteral(": cannot set a ") + QString::fromLatin1(widget->metaObject()->className());
    }
    return QString();
}

inline QString applyAll(QWidget *page, const QStringList &actions)
{
    for (const QString &action : actions) {
        const QString why = apply(page, action);
        if (!why.isEmpty())
            return why;
    }
    return QString();
}

} // namespace TCPageDriver
