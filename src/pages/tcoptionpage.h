#pragma once
#include "core/tcoptiontable.h"
#include "pages/tcfilepicker.h"
#include "pages/tclanguagepage.h"

#include <QPair>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;
class TCPageTitle;
class TCScrollArea;

// The frame shared by the option pages: title, line, scroll area and the narrow form the
// options go into. The options' widgets are built from the rows of TCOptionTable and read
// back into the table's values, from which the table makes the tool's arguments.
class TCOptionPage : public TCLanguagePage {
    Q_OBJECT
public:
    using Language = TCOptionTable::Language;
    using Tool = TCOptionTable::Tool;

    Language language() const { return m_language; }
    int compilerId() const override { return m_compilerId; }
    // The tool of the chosen compiler id.
    Tool tool() const;
    // Chooses the tool as a click on its button does; false for a tool the page does not offer.
    bool setTool(Tool tool);

    // The options of the tool as the page shows them, whether or not the tool is chosen.
    QVariantMap values(Tool tool) const;
    // Sets every option of the tool: a missing or unknown value sets the default.
    void setValues(Tool tool, const QVariantMap &values);
    // The chosen tool's arguments, from the table, without anything only the run reads.
    QStringList toolArguments() const;
    QStringList arguments() const override { return toolArguments(); }
    // Why the chosen tool's options cannot be run, naming the option; empty when they can.
    QString refusal() const override;
    // Whether a second parser reads each output before it replaces the earlier one.
    bool checksOutput() const;
    void setChecksOutput(bool on);
    // The tool's arguments and whether the outputs are checked.
    void describeRun(TCRunRequest &request) const override;

protected:
    TCOptionPage(const QString &title, Language language, QWidget *parent);

    TCWidget *form() const { return m_form; }
    QVBoxLayout *formLayout() const { return m_formLayout; }
    // Spacing, a separator line and spacing again, as under the destination block.
    void addSeparator();
    // The ticked "Check the output" box, under the destination.
    void addOutputCheck();
    // The "Destination:" label and the picker of the folder the outputs go into.
    TCFilePicker *addOutputFolder();

    // A borderless container for the options of one tool or document type.
    static TCWidget *newGroup(QVBoxLayout **layout);
    // The "Compiler: " row choosing among the tools of the page's language, and under it a
    // group per tool of which only the chosen tool's shows. fill puts into a tool's group what
    // the table cannot say, above the options the table lays out for the tool.
    void addToolChoice(const std::function<void(Tool, QVBoxLayout *)> &fill = {});
    // A left-aligned row of the label and radio buttons carrying their number in property;
    // a click on one hands its number to chosen.
    QHBoxLayout *newChoiceRow(const QString &label, const char *property,
                              const QVector<QPair<QString, int>> &choices,
                              QVector<QRadioButton *> *buttons, const std::function<void(int)> &chosen);
    // Shows only the group that belongs to the choice.
    static void showGroup(const QVector<QPair<int, QWidget *>> &groups, int choice);

    struct OptionWidgets {
        QLabel *label = nullptr;
        QWidget *field = nullptr;
    };
    // The options of a tool's section as the table lays them out, into layout; an option that
    // only counts with a box ticked is enabled with it. added hears of each option as it comes,
    // so that what belongs under it can follow it.
    void addOptions(QBoxLayout *layout, Tool tool, const char *section,
                    const std::function<void(const QString &key, const OptionWidgets &widgets)> &added = {});
    // A Switch option as a choice row whose buttons carry numbers in property, in the order
    // of the row's choices.
    QHBoxLayout *addSwitch(Tool tool, const char *section, const char *key, const char *property,
                           const QVector<int> &numbers, const std::function<void(int)> &chosen);

    static QLabel *addLabel(QBoxLayout *layout, const QString &text, bool wordWrap = false);
    static TCFilePicker *addPicker(QBoxLayout *layout, TCFilePicker::Mode mode,
                                   const QString &placeholder = QString());

    int m_spacing = 15;

private:
    struct Field {
        const TCOptionTable::Option *option = nullptr;
        QWidget *widget = nullptr;
        QVector<QRadioButton *> buttons; // a Switch's, in the order of its choices
    };

    const TCOptionTable::Option &row(Tool tool, const char *section, const char *key) const;
    // The option's label (if its row has one for a field) and field, from its row, into
    // layout. An option the bundled tool refuses keeps its place but is disabled and says why.
    OptionWidgets addOption(QBoxLayout *layout, const TCOptionTable::Option &option);
    void chooseTool(int compilerId);
    static QVariant read(const Field &field);
    static void write(const Field &field, const QVariant &value);
    // For a column number: anything but digits would fail every file with the tool's usage text.
    static void setDigitsOnly(QLineEdit *edit);
    static void markUnsupported(QWidget *option, const QString &why);
    // Marks a field whose value the tool cannot take, and says why in its tool tip.
    static void markProblem(QLineEdit *edit, const TCOptionTable::Option &option);

    Language m_language;
    int m_compilerId = -1;
    QVector<Field> m_fields;
    QVector<QRadioButton *> m_toolButtons;
    QVector<QPair<int, QWidget *>> m_toolGroups; // by compiler id
    QCheckBox *m_checkOutput = nullptr;

    QVBoxLayout *m_pageLayout = nullptr;
    TCPageTitle *m_title = nullptr;
    TCScrollArea *m_scrollArea = nullptr;
    TCWidget *m_scrollContent = nullptr;
    QVBoxLayout *m_scrollLayout = nullptr;
    TCWidget *m_form = nullptr;
    QVBoxLayout *m_formLayout = nullptr;
};
