#pragma once
// Drives an option page the way a user does: widgets are found by what the user sees (a
// button's text, a field's placeholder, or the label right above a field) and only while
// they are visible on the page, so an option in a hidden group cannot be set by accident.
//
// Actions are "click|text" (check box, radio button) and "set|name|value" (line edit, text
// edit, file picker, or combo box by item data). "Box title > name" looks inside the titled box.
// A disabled widget cannot be used: the action fails with "not enabled".
//
// From a row of TCOptionTable it also makes the actions that bring the option into use and
// that give it a value other than its default.

#include "core/tcoptiontable.h"
#include "pages/tcfilepicker.h"
#include "pages/tcsubwidget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTextEdit>

#include <functional>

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

// The name the user knows the option by: a check box's text, or the label above the field.
inline QString nameOf(const TCOptionTable::Option &option)
{
    return TCOptionTable::tr(option.text);
}

// The action that gives the option the value; a flag's value is a click.
inline QString actionFor(const TCOptionTable::Option &option, const QString &value)
{
    switch (option.kind) {
    case TCOptionTable::Kind::Flag:
        return QStringLiteral("click|") + nameOf(option);
    case TCOptionTable::Kind::Switch:
        for (const TCOptionTable::Choice &choice : option.choices) {
            if (value == QLatin1String(choice.value))
                return QStringLiteral("click|") + TCOptionTable::tr(choice.text);
        }
        return QString();
    default:
        return QStringLiteral("set|%1|%2").arg(nameOf(option), value);
    }
}

// What a user does first so that the option counts: choose the document type, tick the
// box, pick the compressor its section or its own condition asks for, outermost first.
inline QStringList actionsToReach(const TCOptionTable::Option &option)
{
    QStringList actions;
    std::function<void(const TCOptionTable::Option &)> reach = [&](const TCOptionTable::Option &target) {
        QVector<TCOptionTable::Condition> conditions;
        for (const TCOptionTable::Section &section : TCOptionTable::sections()) {
            if (section.language == target.language && section.tool == target.tool
                && qstrcmp(section.name, target.section) == 0)
                conditions << section.when;
        }
        conditions << target.when;
        for (const TCOptionTable::Condition &condition : conditions) {
            if (!condition.key)
                continue;
            const TCOptionTable::Option *other = TCOptionTable::option(
                target.language, target.tool, QLatin1String(condition.section), QLatin1String(condition.key));
            if (!other)
                continue;
            reach(*other);
            const QString action = actionFor(*other, QLatin1String(condition.value));
            // A box is ticked once, whichever options need it.
            if (!actions.contains(action))
                actions << action;
        }
    };
    reach(option);
    return actions;
}

// A value unlike the default, as a user would give it: blanks around text, blank lines in
// a list, the last of the choices.
inline QString otherValue(const TCOptionTable::Option &option)
{
    switch (option.kind) {
    case TCOptionTable::Kind::Flag:
        return QStringLiteral("true");
    case TCOptionTable::Kind::Text:
        return QStringLiteral("  some value ");
    case TCOptionTable::Kind::Commas:
        return QStringLiteral(" chrome109, safari15.6 ");
    case TCOptionTable::Kind::Digits:
        return QStringLiteral(" 80 ");
    case TCOptionTable::Kind::Notice:
        return QStringLiteral("  (c) Example\n  All rights reserved.  ");
    case TCOptionTable::Kind::Lines:
        return QStringLiteral(" ONE=1 \n\n two ");
    case TCOptionTable::Kind::Choice:
    case TCOptionTable::Kind::Switch:
        return QLatin1String(option.choices.last().value);
    case TCOptionTable::Kind::File:
        return QStringLiteral("/some dir/file one.txt");
    case TCOptionTable::Kind::Files:
        return QStringLiteral("/lib/a b.js;/lib/c.js");
    }
    return QString();
}

} // namespace TCPageDriver
