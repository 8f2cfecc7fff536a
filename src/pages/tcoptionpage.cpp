/*
 * Builds a language page's form from TCOptionTable. The table lists tools, sections and options;
 * the page makes one widget per option and records each as a Field pointing at its table row, then
 * reads or writes those widgets by kind. A tool row of radio buttons shows one group per tool, and
 * chooseTool keeps the chosen compiler id. refusal(), toolArguments() and describeRun() turn the
 * chosen tool's current values into a problem message or into the tool's arguments. Subclasses
 * call the add helpers in their constructor in the order the widgets should appear, and then call
 * setTool.
 */
#include "pages/tcoptionpage.h"
#include "app/tcevents.h"
#include "app/tclanguage.h"

#include "app/tclabelelited.h"
#include "app/tclineframe.h"
#include "app/tcscrollarea.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QStyle>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Narrow enough to read down, as the style sheet's form expects.
constexpr int kFormWidth = 450;
// Lines of a list (defines, names) and of a notice, as the user sees them before scrolling.
constexpr int kListHeight = 70;
constexpr int kNoticeHeight = 120;

} // namespace

TCOptionPage::TCOptionPage(const QString &title, Language language, QWidget *parent)
    : TCLanguagePage(parent), m_language(language)
{
    // The title and its line stay above the scroll area; only the form scrolls.
    m_pageLayout = new QVBoxLayout(this);
    m_pageLayout->setSpacing(0);
    m_pageLayout->setAlignment(Qt::AlignTop);
    m_title = new TCPageTitle(title, this);
    m_pageLayout->addWidget(m_title);
    m_pageLayout->addWidget(TCLineFrame::horizontalLine(QFrame::Sunken));

    m_scrollArea = new TCScrollArea(this);
    m_scrollContent = new TCWidget;
    m_scrollContent->setContentsMargins(0, 0, 0, 0);
    m_scrollLayout = new QVBoxLayout(m_scrollContent);
    m_scrollLayout->setAlignment(Qt::AlignTop);
    m_scrollArea->setWidget(m_scrollContent);
    m_pageLayout->addWidget(m_scrollArea);

    // The form keeps a fixed size of at most kFormWidth wide and sits at the top of the scroll
    // content.
    m_form = new TCWidget(m_scrollContent);
    m_form->setObjectName(QStringLiteral("form"));
    m_form->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_form->setMaximumWidth(kFormWidth);
    m_formLayout = new QVBoxLayout(m_form);
    m_formLayout->setAlignment(Qt::AlignTop);
    m_scrollLayout->addWidget(m_form);

    // The first tool until one is chosen, as the tool row lists them.
    for (const TCOptionTable::ToolEntry &entry : TCOptionTable::tools()) {
        // If the language has no tool, m_compilerId keeps the value it was declared with.
        if (entry.language == m_language) {
            m_compilerId = TCLanguage::compilerIdOf(entry.tool);
            break;
        }
    }
}

void TCOptionPage::addSeparator()
{
    m_formLayout->addSpacing(m_spacing);
    m_formLayout->addWidget(TCLineFrame::horizontalLine(QFrame::Sunken));
    m_formLayout->addSpacing(m_spacing);
}

void TCOptionPage::addOutputCheck()
{
    m_checkOutput = new QCheckBox(tr("Check the output"));
    m_checkOutput->setChecked(true);
    m_checkOutput->setToolTip(tr("esbuild reads each output before it replaces the earlier one: an output that no "
                                 "longer parses, lost its exports or broke calc() fails, and the earlier output "
                                 "stays."));
    m_formLayout->addWidget(m_checkOutput);
}

TCFilePicker *TCOptionPage::addOutputFolder()
{
    addLabel(m_formLayout, tr("Destination:"));
    return addPicker(m_formLayout, TCFilePicker::SelectFolder, tr("Output Folder"));
}

bool TCOptionPage::checksOutput() const
{
    // A page without the check box counts as checking, so checkOutput is true unless the user
    // unticks the box.
    return !m_checkOutput || m_checkOutput->isChecked();
}

void TCOptionPage::setChecksOutput(bool on)
{
    // Does nothing on a page that never called addOutputCheck.
    if (m_checkOutput)
        m_checkOutput->setChecked(on);
}

void TCOptionPage::describeRun(TCRunRequest &request) const
{
    // Replaces the base class's arguments() with the option table's arguments for the chosen tool.
    request.toolArguments = toolArguments();
    request.checkOutput = checksOutput();
}

TCWidget *TCOptionPage::newGroup(QVBoxLayout **layout)
{
    // The group owns its layout, which is handed back through layout; it has no margins, so nested
    // groups line up with the form.
    auto *group = new TCWidget;
    group->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    group->setContentsMargins(0, 0, 0, 0);
    *layout = new QVBoxLayout(group);
    (*layout)->setAlignment(Qt::AlignTop);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    return group;
}

QHBoxLayout *TCOptionPage::newChoiceRow(const QString &label, const char *property,
                                        const QVector<QPair<QString, int>> &choices,
                                        QVector<QRadioButton *> *buttons, const std::function<void(int)> &chosen)
{
    auto *row = new QHBoxLayout;
    row->setAlignment(Qt::AlignLeft);
    row->setSpacing(m_spacing);
    row->addWidget(new QLabel(label));
    // One choice per row: left to their parent widget, the row's buttons would share it with
    // every radio button beside them, and a project's choice could tick none.
    auto *group = new QButtonGroup(this);
    for (const auto &choice : choices) {
        auto *button = new QRadioButton(choice.first);
        group->addButton(button);
        // Each button carries its choice number under the property name; setTool reads it back for
        // the tool buttons under "compiler".
        button->setProperty(property, choice.second);
        button->setCursor(Qt::PointingHandCursor);
        row->addWidget(button);
        buttons->append(button);
        // The lambda copies the callback and the number, so it stays valid after this call
        // returns.
        connect(button, &QRadioButton::clicked, this, [chosen, choice = choice.second] { chosen(choice); });
    }
    return row;
}

void TCOptionPage::addToolChoice(const std::function<void(Tool, QVBoxLayout *)> &fill)
{
    // Tools and choices are both built in table order, so button i and group i belong to the same
    // tool.
    QVector<Tool> tools;
    QVector<QPair<QString, int>> choices;
    for (const TCOptionTable::ToolEntry &entry : TCOptionTable::tools()) {
        if (entry.language == m_language) {
            tools.append(entry.tool);
            choices.append({TCOptionTable::tr(entry.text), TCLanguage::compilerIdOf(entry.tool)});
        }
    }
    m_formLayout->addLayout(newChoiceRow(tr("Compiler: "), "compiler", choices, &m_toolButtons,
                                         [this](int compilerId) { chooseTool(compilerId); }));
    m_formLayout->addSpacing(m_spacing);
    for (const Tool tool : tools) {
        QVBoxLayout *layout = nullptr;
        TCWidget *group = newGroup(&layout);
        // fill adds page-specific widgets above the tool's unsectioned options, the "" section.
        if (fill)
            fill(tool, layout);
        addOptions(layout, tool, "");
        m_formLayout->addWidget(group);
        // Keyed by compiler id, the same number the tool's button sends, so chooseTool can find
        // the group.
        m_toolGroups.append({TCLanguage::compilerIdOf(tool), group});
    }
}

void TCOptionPage::chooseTool(int compilerId)
{
    m_compilerId = compilerId;
    // The choice is stored before the groups change, so tool() already names it.
    showGroup(m_toolGroups, compilerId);
}

void TCOptionPage::showGroup(const QVector<QPair<int, QWidget *>> &groups, int choice)
{
    // Everything is hidden first. A choice that matches no group therefore leaves all of them
    // hidden, and groups sharing a number all show.
    for (const auto &group : groups)
        group.second->hide();
    for (const auto &group : groups) {
        if (group.first == choice)
            group.second->show();
    }
}

TCOptionPage::Tool TCOptionPage::tool() const
{
    return TCLanguage::toolOf(compilerId());
}

bool TCOptionPage::setTool(Tool tool)
{
    // Finds the button by the number newChoiceRow stored and clicks it, so the group switch and
    // m_compilerId follow as they would for a user click.
    for (QRadioButton *button : qAsConst(m_toolButtons)) {
        if (button->property("compiler").toInt() == TCLanguage::compilerIdOf(tool)) {
            button->click();
            return true;
        }
    }
    // With no button for the tool, the call succeeds only when that tool is already the current
    // one.
    return tool == this->tool();
}

QVariantMap TCOptionPage::values(Tool tool) const
{
    QVariantMap values;
    // Reads every field of that tool, hidden groups included, normalizes each value and stores it
    // at the option's place in the map.
    for (const Field &field : m_fields) {
        if (field.option->tool == tool)
            TCOptionTable::setValue(values, *field.option, TCOptionTable::normalized(*field.option, read(field)));
    }
    return values;
}

void TCOptionPage::setValues(Tool tool, const QVariantMap &values)
{
    for (const Field &field : qAsConst(m_fields)) {
        if (field.option->tool != tool)
            continue;
        // A value missing from the map gives an invalid QVariant, so the field falls back to the
        // option's default instead of keeping what it showed.
        const QVariant value = TCOptionTable::value(values, *field.option);
        write(field, value.isValid() ? TCOptionTable::normalized(*field.option, value)
                                     : TCOptionTable::defaultValue(*field.option));
    }
}

QString TCOptionPage::refusal() const
{
    const Tool chosen = tool();
    // Only the chosen tool's values are checked; the other tools' fields do not count.
    return TCOptionTable::problem(m_language, chosen, values(chosen));
}

QStringList TCOptionPage::toolArguments() const
{
    const Tool chosen = tool();
    return TCOptionTable::arguments(m_language, chosen, values(chosen));
}

const TCOptionTable::Option &TCOptionPage::row(Tool tool, const char *section, const char *key) const
{
    // Looks up the table row by language, tool, section and key; in a debug build a missing row
    // stops with the key in the message.
    const TCOptionTable::Option *option =
        TCOptionTable::option(m_language, tool, QString::fromLatin1(section), QString::fromLatin1(key));
    Q_ASSERT_X(option, "TCOptionPage", key);
    return *option;
}

TCOptionPage::OptionWidgets TCOptionPage::addOption(QBoxLayout *layout, const TCOptionTable::Option &option)
{
    // Switches are built by addSwitch instead, which supplies the choice numbers.
    Q_ASSERT(option.kind != TCOptionTable::Kind::Switch);
    OptionWidgets widgets;
    QWidget *tipped = nullptr;
    // A flag shows its text on the check box itself. Other kinds that have text get a label above
    // the field, and that label carries the tooltip.
    if (option.kind == TCOptionTable::Kind::Flag) {
        auto *box = new QCheckBox(TCOptionTable::tr(option.text));
        box->setChecked(option.on);
        widgets.field = box;
        tipped = box;
    } else if (option.text) {
        widgets.label = addLabel(layout, TCOptionTable::tr(option.text));
        tipped = widgets.label;
    }
    const QString placeholder = option.placeholder ? TCOptionTable::tr(option.placeholder) : QString();
    // Each kind picks its widget here. read() and write() cast the field back by the same kinds,
    // so all three switches must agree.
    switch (option.kind) {
    case TCOptionTable::Kind::Flag:
    case TCOptionTable::Kind::Switch:
        break;
    case TCOptionTable::Kind::Text:
    case TCOptionTable::Kind::Digits:
    case TCOptionTable::Kind::Commas: {
        auto *edit = new QLineEdit;
        edit->setPlaceholderText(placeholder);
        if (option.kind == TCOptionTable::Kind::Digits)
            setDigitsOnly(edit);
        if (option.check)
            connect(edit, &QLineEdit::textChanged, edit, [edit, &option] { markProblem(edit, option); });
        widgets.field = edit;
        break;
    }
    case TCOptionTable::Kind::Notice:
    case TCOptionTable::Kind::Lines: {
        auto *edit = new QTextEdit;
        edit->setFixedHeight(option.kind == TCOptionTable::Kind::Notice ? kNoticeHeight : kListHeight);
        edit->setPlaceholderText(placeholder);
        widgets.field = edit;
        break;
    }
    case TCOptionTable::Kind::Choice: {
        auto *combo = new QComboBox;
        bool tips = false;
        for (int i = 0; i < option.choices.size(); ++i) {
            const TCOptionTable::Choice &choice = option.choices.at(i);
            // Each item's data is the choice's value string, which read() returns and write()
            // looks up with findData.
            combo->addItem(TCOptionTable::tr(choice.text), QString::fromLatin1(choice.value));
            if (choice.toolTip) {
                combo->setItemData(i, TCOptionTable::tr(choice.toolTip), Qt::ToolTipRole);
                tips = true;
            }
        }
        // Items that explain themselves explain the chosen one on the closed box too.
        if (tips) {
            // Item 0 is current right after filling, so its tip goes on the closed box until the
            // index changes.
            combo->setToolTip(combo->itemData(0, Qt::ToolTipRole).toString());
            connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), combo,
                    [combo](int index) { combo->setToolTip(combo->itemData(index, Qt::ToolTipRole).toString()); });
        }
        widgets.field = combo;
        break;
    }
    case TCOptionTable::Kind::File:
    case TCOptionTable::Kind::Files:
        widgets.field = new TCFilePicker(option.kind == TCOptionTable::Kind::Files ? TCFilePicker::SelectFiles
                                                                                    : TCFilePicker::SelectFile);
        if (!placeholder.isEmpty())
            static_cast<TCFilePicker *>(widgets.field)->setPlaceholderText(placeholder);
        break;
    }
    layout->addWidget(widgets.field);
    if (option.toolTip && tipped)
        tipped->setToolTip(TCOptionTable::tr(option.toolTip));
    // An option the table refuses is disabled, label and field both, with the reason as tooltip;
    // addOptions then leaves its enabling alone.
    if (option.refusal) {
        for (QWidget *widget : {static_cast<QWidget *>(widgets.label), widgets.field}) {
            if (widget)
                markUnsupported(widget, TCOptionTable::tr(option.refusal));
        }
    }
    // Recorded with its table row, so values() and setValues() can find the widget by tool.
    m_fields.append({&option, widgets.field, {}});
    return widgets;
}

QHBoxLayout *TCOptionPage::addSwitch(Tool tool, const char *section, const char *key, const char *property,
                                     const QVector<int> &numbers, const std::function<void(int)> &chosen)
{
    const TCOptionTable::Option &option = row(tool, section, key);
    // The table's choice texts pair with the numbers by index, so both lists must have the same
    // length.
    Q_ASSERT(option.kind == TCOptionTable::Kind::Switch && option.choices.size() == numbers.size());
    QVector<QPair<QString, int>> choices;
    for (int i = 0; i < option.choices.size(); ++i)
        choices.append({TCOptionTable::tr(option.choices.at(i).text), numbers.at(i)});
    // The Field's buttons are filled while the row is built; read() and write() match button i to
    // table choice i.
    Field field{&option, nullptr, {}};
    QHBoxLayout *choiceRow = newChoiceRow(TCOptionTable::tr(option.text), property, choices, &field.buttons, chosen);
    m_fields.append(field);
    return choiceRow;
}

void TCOptionPage::addOptions(QBoxLayout *layout, Tool tool, const char *section,
                              const std::function<void(const QString &key, const OptionWidgets &widgets)> &added)
{
    QMap<QString, QCheckBox *> boxes;
    // Options come in the table's layout order for that section; apart marks an option that is set
    // off by extra spacing.
    for (const TCOptionTable::Line &line : TCOptionTable::layout(m_language, tool, QString::fromLatin1(section))) {
        const TCOptionTable::Option &option = *line.option;
        if (line.apart)
            layout->addSpacing(m_spacing);
        const OptionWidgets widgets = addOption(layout, option);
        const QString key = QString::fromLatin1(option.key);
        // Check boxes are remembered by key, so a later option can depend on one of them.
        if (auto *box = qobject_cast<QCheckBox *>(widgets.field))
            boxes.insert(key, box);
        const TCOptionTable::Condition &when = option.when;
        // Only a condition on a check box of the same section that was added earlier, with no
        // required value, is wired here; other conditions are left alone.
        QCheckBox *condition = when.key && !when.value && QLatin1String(when.section) == QLatin1String(section)
            ? boxes.value(QString::fromLatin1(when.key))
            : nullptr;
        if (condition && !option.refusal) {
            // The field starts in step with the box and then follows each toggle.
            widgets.field->setEnabled(condition->isChecked());
            connect(condition, &QCheckBox::toggled, widgets.field, &QWidget::setEnabled);
        }
        if (added)
            added(key, widgets);
    }
}

QVariant TCOptionPage::read(const Field &field)
{
    switch (field.option->kind) {
    case TCOptionTable::Kind::Flag:
        // The casts rely on addOption having built the widget that matches this kind.
        return static_cast<QCheckBox *>(field.widget)->isChecked();
    case TCOptionTable::Kind::Text:
    case TCOptionTable::Kind::Digits:
    case TCOptionTable::Kind::Commas:
        return static_cast<QLineEdit *>(field.widget)->text();
    case TCOptionTable::Kind::Notice:
    case TCOptionTable::Kind::Lines:
        return static_cast<QTextEdit *>(field.widget)->toPlainText();
    case TCOptionTable::Kind::Choice:
        return static_cast<QComboBox *>(field.widget)->currentData();
    case TCOptionTable::Kind::Switch:
        // A switch has no widget. The index of the checked button picks the table choice whose
        // value is returned; with no button checked the result is an invalid QVariant.
        for (int i = 0; i < field.buttons.size(); ++i) {
            if (field.buttons.at(i)->isChecked())
                return QString::fromLatin1(field.option->choices.at(i).value);
        }
        return QVariant();
    case TCOptionTable::Kind::File:
    case TCOptionTable::Kind::Files:
        return static_cast<TCFilePicker *>(field.widget)->value();
    }
    return QVariant();
}

void TCOptionPage::write(const Field &field, const QVariant &value)
{
    switch (field.option->kind) {
    case TCOptionTable::Kind::Flag:
        static_cast<QCheckBox *>(field.widget)->setChecked(value.toBool());
        break;
    case TCOptionTable::Kind::Text:
    case TCOptionTable::Kind::Digits:
    case TCOptionTable::Kind::Commas:
        static_cast<QLineEdit *>(field.widget)->setText(value.toString());
        break;
    case TCOptionTable::Kind::Notice:
        static_cast<QTextEdit *>(field.widget)->setPlainText(value.toString());
        break;
    case TCOptionTable::Kind::Lines:
        // A Lines value is a string list, shown one item per line; read() returns the text as it
        // stands, joined by line breaks.
        static_cast<QTextEdit *>(field.widget)->setPlainText(value.toStringList().join(QLatin1Char('\n')));
        break;
    case TCOptionTable::Kind::Choice: {
        auto *combo = static_cast<QComboBox *>(field.widget);
        // A value that no item holds makes findData return -1, which leaves the combo with no
        // current item.
        combo->setCurrentIndex(combo->findData(value.toString()));
        break;
    }
    case TCOptionTable::Kind::Switch:
        // A click, so the page shows what the choice brings, as it does for the user.
        for (int i = 0; i < field.buttons.size(); ++i) {
            // Each matching button is clicked; a value that matches no choice clicks nothing, and
            // the earlier choice stays.
            if (value.toString() == QLatin1String(field.option->choices.at(i).value))
                field.buttons.at(i)->click();
        }
        break;
    case TCOptionTable::Kind::File:
    case TCOptionTable::Kind::Files:
        static_cast<TCFilePicker *>(field.widget)->setValue(value);
        break;
    }
}

QLabel *TCOptionPage::addLabel(QBoxLayout *layout, const QString &text, bool wordWrap)
{
    auto *label = new QLabel(text);
    label->setWordWrap(wordWrap);
    layout->addWidget(label);
    return label;
}

void TCOptionPage::setDigitsOnly(QLineEdit *edit)
{
    // The validator needs the whole text to match, so an edit takes nothing or up to nine digits,
    // which always fits in an int.
    static const QRegularExpression digits(QStringLiteral("[0-9]{0,9}"));
    // The validator is parented to the edit and is deleted with it.
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
}

TCFilePicker *TCOptionPage::addPicker(QBoxLayout *layout, TCFilePicker::Mode mode, const QString &placeholder)
{
    auto *picker = new TCFilePicker(mode);
    if (!placeholder.isEmpty())
        picker->setPlaceholderText(placeholder);
    layout->addWidget(picker);
    return picker;
}

void TCOptionPage::markProblem(QLineEdit *edit, const TCOptionTable::Option &option)
{
    const QString why = TCOptionTable::problem(option, edit->text());
    const bool invalid = !why.isEmpty();
    // The widget is polished again only when the state flips, not on every keystroke.
    if (edit->property("invalid").toBool() != invalid) {
        edit->setProperty("invalid", invalid);
        // The style sheet reads the property when the widget is polished again.
        edit->style()->unpolish(edit);
        edit->style()->polish(edit);
    }
    // A valid text gets the option's own tooltip back.
    edit->setToolTip(invalid ? why : TCOptionTable::tr(option.toolTip));
}

void TCOptionPage::markUnsupported(QWidget *option, const QString &why)
{
    option->setEnabled(false);
    option->setToolTip(why);
}
