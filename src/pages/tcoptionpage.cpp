#include "pages/tcoptionpage.h"
#include "app/tcevents.h"

#include "pages/tclabelelited.h"
#include "pages/tcscrollarea.h"
#include "widgets/tclineframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QVBoxLayout>

TCOptionPage::TCOptionPage(const QString &title, QWidget *parent) : TCLanguagePage(parent)
{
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

    m_form = new TCWidget(m_scrollContent);
    m_form->setObjectName(QStringLiteral("form"));
    m_form->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_form->setMaximumWidth(450);
    m_formLayout = new QVBoxLayout(m_form);
    m_formLayout->setAlignment(Qt::AlignTop);
    m_scrollLayout->addWidget(m_form);
}

QStringList TCOptionPage::lines(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]"));
    QStringList result;
    for (const QString &line : text.split(breaks)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            result << trimmed;
    }
    return result;
}

void TCOptionPage::addSeparator()
{
    m_formLayout->addSpacing(m_spacing);
    m_formLayout->addWidget(TCLineFrame::horizontalLine(QFrame::Sunken));
    m_formLayout->addSpacing(m_spacing);
}

TCWidget *TCOptionPage::newGroup(QVBoxLayout **layout)
{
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
    for (const auto &choice : choices) {
        auto *button = new QRadioButton(choice.first);
        button->setProperty(property, choice.second);
        button->setCursor(Qt::PointingHandCursor);
        row->addWidget(button);
        buttons->append(button);
        connect(button, &QRadioButton::clicked, this, [chosen, choice = choice.second] { chosen(choice); });
    }
    return row;
}

QHBoxLayout *TCOptionPage::newCompilerRow(const QString &otherTool, int otherId, QRadioButton **yui,
                                          QRadioButton **other, const std::function<void(int)> &chosen)
{
    QVector<QRadioButton *> buttons;
    QHBoxLayout *row = newChoiceRow(tr("Compiler: "), "compiler",
                                    {{tr("YUI"), TCCompilerId::Yui}, {otherTool, otherId}}, &buttons, chosen);
    *yui = buttons.at(0);
    *other = buttons.at(1);
    return row;
}

void TCOptionPage::showGroup(const QVector<QPair<int, QWidget *>> &groups, int choice)
{
    for (const auto &group : groups)
        group.second->hide();
    for (const auto &group : groups) {
        if (group.first == choice)
            group.second->show();
    }
}

TCOptionPage::YuiScriptOptions TCOptionPage::addYuiScriptOptions(QVBoxLayout *layout, const QString &lineBreakLabel,
                                                                 bool wrapLabel) const
{
    YuiScriptOptions options;
    options.nomunge = addCheckBox(layout, tr("Minify only, do not obfuscate"));
    options.preserveSemi = addCheckBox(layout, tr("Preserve all semicolons"));
    options.disableOptimizations = addCheckBox(layout, tr("Disable all micro optimizations"));
    layout->addSpacing(m_spacing);
    options.lineBreakLabel = addLabel(layout, lineBreakLabel, wrapLabel);
    options.lineBreak = addLineEdit(layout, tr("Column Number"));
    setDigitsOnly(options.lineBreak);
    return options;
}

void TCOptionPage::addYuiScriptArguments(QStringList &args, const YuiScriptOptions &options)
{
    addFlag(args, options.nomunge, QStringLiteral("--nomunge"));
    addFlag(args, options.preserveSemi, QStringLiteral("--preserve-semi"));
    addFlag(args, options.disableOptimizations, QStringLiteral("--disable-optimizations"));
    addTrimmedValue(args, QStringLiteral("--line-break"), options.lineBreak);
}

QLabel *TCOptionPage::addLabel(QBoxLayout *layout, const QString &text, bool wordWrap)
{
    auto *label = new QLabel(text);
    label->setWordWrap(wordWrap);
    layout->addWidget(label);
    return label;
}

QCheckBox *TCOptionPage::addCheckBox(QBoxLayout *layout, const QString &text, const QString &toolTip)
{
    auto *box = new QCheckBox(text);
    box->setToolTip(toolTip);
    layout->addWidget(box);
    return box;
}

QLineEdit *TCOptionPage::addLineEdit(QBoxLayout *layout, const QString &placeholder)
{
    auto *edit = new QLineEdit;
    edit->setPlaceholderText(placeholder);
    layout->addWidget(edit);
    return edit;
}

void TCOptionPage::setDigitsOnly(QLineEdit *edit)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]{0,9}"));
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
}

QTextEdit *TCOptionPage::addTextEdit(QBoxLayout *layout, int height, const QString &placeholder)
{
    auto *edit = new QTextEdit;
    edit->setFixedHeight(height);
    edit->setPlaceholderText(placeholder);
    layout->addWidget(edit);
    return edit;
}

QComboBox *TCOptionPage::addComboBox(QBoxLayout *layout, const ComboItems &items)
{
    auto *combo = new QComboBox;
    for (const auto &item : items)
        combo->addItem(item.first, item.second);
    layout->addWidget(combo);
    return combo;
}

TCFilePicker *TCOptionPage::addPicker(QBoxLayout *layout, TCFilePicker::Mode mode, const QString &placeholder)
{
    auto *picker = new TCFilePicker(mode);
    if (!placeholder.isEmpty())
        picker->setPlaceholderText(placeholder);
    layout->addWidget(picker);
    return picker;
}

void TCOptionPage::addFlag(QStringList &args, const QCheckBox *box, const QString &flag)
{
    if (isOffered(box) && box->isChecked())
        args << flag;
}

void TCOptionPage::addTrimmedValue(QStringList &args, const QString &flag, const QString &text)
{
    const QString value = text.trimmed();
    if (!value.isEmpty())
        args << flag << value;
}

void TCOptionPage::addTrimmedValue(QStringList &args, const QString &flag, const QLineEdit *edit)
{
    if (isOffered(edit))
        addTrimmedValue(args, flag, edit->text());
}

void TCOptionPage::markUnsupported(QWidget *option, const QString &why)
{
    option->setEnabled(false);
    option->setToolTip(why);
}

bool TCOptionPage::isOffered(const QWidget *option)
{
    return !option->testAttribute(Qt::WA_ForceDisabled);
}
