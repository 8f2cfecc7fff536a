#pragma once
#include "pages/tcfilepicker.h"
#include "pages/tclanguagepage.h"

#include <QPair>
#include <QStringList>
#include <QVector>

#include <functional>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTextEdit;
class QVBoxLayout;
class TCPageTitle;
class TCScrollArea;

// The frame shared by the option pages: title, line, scroll area and the narrow form the
// options go into, plus small builders for the widgets the option tables are made of.
class TCOptionPage : public TCLanguagePage {
    Q_OBJECT
protected:
    // Shown text and item data of one combo box entry.
    using ComboItems = QVector<QPair<QString, QString>>;

    // Splits a multi-line option into its non-empty lines, each trimmed: the tools take one
    // value per flag, and a line break inside a value breaks it.
    static QStringList lines(const QString &text);

    TCOptionPage(const QString &title, QWidget *parent);

    TCWidget *form() const { return m_form; }
    QVBoxLayout *formLayout() const { return m_formLayout; }
    // Spacing, a separator line and spacing again, as under the destination block.
    void addSeparator();

    // A borderless container for the options of one tool or document type.
    static TCWidget *newGroup(QVBoxLayout **layout);
    // A left-aligned row of the label and radio buttons carrying their number in property;
    // a click on one hands its number to chosen.
    QHBoxLayout *newChoiceRow(const QString &label, const char *property,
                              const QVector<QPair<QString, int>> &choices,
                              QVector<QRadioButton *> *buttons, const std::function<void(int)> &chosen);
    // The "Compiler: " row choosing between YUI Compressor and one other tool by compiler id.
    QHBoxLayout *newCompilerRow(const QString &otherTool, int otherId, QRadioButton **yui, QRadioButton **other,
                                const std::function<void(int)> &chosen);
    // Shows only the group that belongs to the choice.
    static void showGroup(const QVector<QPair<int, QWidget *>> &groups, int choice);

    // YUI Compressor's options for JavaScript, as the JavaScript page and the HTML page's
    // JavaScript box offer them.
    struct YuiScriptOptions {
        QCheckBox *nomunge = nullptr;
        QCheckBox *preserveSemi = nullptr;
        QCheckBox *disableOptimizations = nullptr;
        QLabel *lineBreakLabel = nullptr;
        QLineEdit *lineBreak = nullptr;
    };
    YuiScriptOptions addYuiScriptOptions(QVBoxLayout *layout, const QString &lineBreakLabel, bool wrapLabel) const;
    // The options' flags, after the page's own.
    static void addYuiScriptArguments(QStringList &args, const YuiScriptOptions &options);

    // Argument building: a checked box adds its flag; a value that is not blank adds the
    // flag and the value trimmed, as two elements.
    static void addFlag(QStringList &args, const QCheckBox *box, const QString &flag);
    static void addTrimmedValue(QStringList &args, const QString &flag, const QString &text);
    static void addTrimmedValue(QStringList &args, const QString &flag, const QLineEdit *edit);

    // An option the bundled tool refuses on every file keeps its place on the page but is
    // disabled, says why, and sends nothing whatever its state.
    static void markUnsupported(QWidget *option, const QString &why);
    // False for an option disabled itself (not merely through a disabled page).
    static bool isOffered(const QWidget *option);

    static QLabel *addLabel(QBoxLayout *layout, const QString &text, bool wordWrap = false);
    static QCheckBox *addCheckBox(QBoxLayout *layout, const QString &text, const QString &toolTip = QString());
    static QLineEdit *addLineEdit(QBoxLayout *layout, const QString &placeholder);
    // For a column number: anything but digits would fail every file with the tool's usage text.
    static void setDigitsOnly(QLineEdit *edit);
    static QTextEdit *addTextEdit(QBoxLayout *layout, int height, const QString &placeholder);
    static QComboBox *addComboBox(QBoxLayout *layout, const ComboItems &items);
    static TCFilePicker *addPicker(QBoxLayout *layout, TCFilePicker::Mode mode,
                                   const QString &placeholder = QString());

    int m_spacing = 15;

private:
    QVBoxLayout *m_pageLayout = nullptr;
    TCPageTitle *m_title = nullptr;
    TCScrollArea *m_scrollArea = nullptr;
    TCWidget *m_scrollContent = nullptr;
    QVBoxLayout *m_scrollLayout = nullptr;
    TCWidget *m_form = nullptr;
    QVBoxLayout *m_formLayout = nullptr;
};
