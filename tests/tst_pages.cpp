/*
 * Exercises the program's option pages with Qt Test: the file picker, titled boxes and elided
 * titles, each page's fixed skeleton, and each form's texts compared line by line against
 * tests/data/pageforms.txt. Most tests drive a page the way a user would, through TCPageDriver
 * actions such as "click|label" or "set|label|value", and then compare the tool arguments,
 * compiler id, output path or run request that the page or the TCPageWidget stack reports. The
 * anonymous-namespace helpers build pages, turn a form into indented text lines, and count option
 * widgets by class. Other tests check each entry of TCOptionTable against its widget and against a
 * values round trip. Each data function declares its columns before rows are added, so
 * pageArguments_data calls the five private row builders only after its addColumn calls.
 */
#include "tcfixtures.h"
#include "tcmodal.h"
#include "tcpagedriver.h"

#include "app/tcevents.h"
#include "core/tcrun.h"
#include "pages/tccsspage.h"
#include "pages/tcfilepicker.h"
#include "pages/tchomepage.h"
#include "pages/tchtmlpage.h"
#include "pages/tcjspage.h"
#include "pages/tcoptionpage.h"
#include "app/tclabelelited.h"
#include "pages/tcphppage.h"
#include "app/tcscrollarea.h"
#include "pages/tcsubwidget.h"
#include "app/tclineframe.h"
#include "widgets/tcpagewidget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QFile>
#include <QHelpEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using TCPageDriver::applyAll;

// These declarations let QTest columns hold the two option-table enums, so
// addColumn<TCOptionTable::Language> and QFETCH of these types compile and carry the value through
// each row.
Q_DECLARE_METATYPE(TCOptionTable::Language)
Q_DECLARE_METATYPE(TCOptionTable::Tool)

namespace {

// Builds a new page for a TCPage value, owned by the caller. Any value other than the four listed,
// TCPage::Home among them, gives a TCHomePage.
std::unique_ptr<QWidget> makePage(int page)
{
    switch (page) {
    case TCPage::Javascript: return std::make_unique<TCJSPage>();
    case TCPage::Css: return std::make_unique<TCCSSPage>();
    case TCPage::Html: return std::make_unique<TCHTMLPage>();
    case TCPage::Php: return std::make_unique<TCPHPPage>();
    default: return std::make_unique<TCHomePage>();
    }
}

// Renders a count map as "key=value" strings. QMap iterates in key order, so two maps with equal
// counts give equal lists whatever their insertion order. For example {QLineEdit: 2, QCheckBox: 3}
// gives ["QCheckBox=3", "QLineEdit=2"], and QCOMPARE then prints a readable difference.
QStringList countsOf(const QMap<QString, int> &counts)
{
    QStringList result;
    for (auto count = counts.begin(); count != counts.end(); ++count)
        result << QStringLiteral("%1=%2").arg(count.key()).arg(count.value());
    return result;
}

// Covers only the three languages that have option pages. Any other language gives nullptr.
std::unique_ptr<TCOptionPage> makeOptionPage(TCOptionTable::Language language)
{
    switch (language) {
    case TCOptionTable::Language::Javascript: return std::make_unique<TCJSPage>();
    case TCOptionTable::Language::Css: return std::make_unique<TCCSSPage>();
    case TCOptionTable::Language::Html: return std::make_unique<TCHTMLPage>();
    default: return nullptr;
    }
}

// The widgets a user sets options with, counted by class ("QCheckBox=3"): below the
// destination block, the page's own tool choice left out; a picker counts once, not its
// line edit.
QStringList optionWidgets(TCOptionPage *page)
{
    // The form is the TCWidget named "form" under the page. This helper reads its layout, not the
    // page's outer layout.
    QWidget *form = page->findChild<TCWidget *>(QStringLiteral("form"));
    QList<QWidget *> destination;
    // Walks the form's top-level items in order, up to the first TCLineFrame. Everything above
    // that line is the destination block, and it is collected with all its descendants so none of
    // those widgets count as options.
    for (int i = 0; i < form->layout()->count(); ++i) {
        QLayoutItem *item = form->layout()->itemAt(i);
        if (qobject_cast<TCLineFrame *>(item->widget()))
            break;
        QList<QWidget *> widgets{item->widget()};
        // An item that is a nested row layout contributes each of its widgets. For such an item,
        // item->widget() is null, and the null check below skips it.
        for (int j = 0; item->layout() && j < item->layout()->count(); ++j)
            widgets << item->layout()->itemAt(j)->widget();
        for (QWidget *widget : widgets) {
            if (widget)
                destination << widget << widget->findChildren<QWidget *>();
        }
    }
    QMap<QString, int> counts;
    // Every widget under the form, at any depth, is then considered, so options inside groups and
    // stacked pages count too.
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        // A tool choice is a radio button directly under the form that carries a "compiler"
        // dynamic property. It selects the tool, so the table has no option for it.
        const bool toolChoice = qobject_cast<QRadioButton *>(widget) && widget->parentWidget() == form
            && widget->property("compiler").isValid();
        // Children of a TCFilePicker, such as its line edit and buttons, are skipped so that a
        // picker counts once under its own class.
        if (destination.contains(widget) || toolChoice || qobject_cast<TCFilePicker *>(widget->parentWidget()))
            continue;
        // inherits() is tested against each listed name separately, so a widget counts once for
        // every listed class it derives from.
        for (const char *kind : {"QCheckBox", "QRadioButton", "QLineEdit", "QTextEdit", "QComboBox", "TCFilePicker"}) {
            if (widget->inherits(kind))
                ++counts[QLatin1String(kind)];
        }
    }
    return countsOf(counts);
}

// Prefixes each line with two spaces. Nested calls add another prefix each time, so depth in the
// form shows as multiples of two spaces.
QStringList indented(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines)
        result << QStringLiteral("  ") + line;
    return result;
}

// describeWidget and describeLayout call each other, so this one is declared ahead of its
// definition.
QStringList describeLayout(QLayout *layout);

// The widget as the user meets it: one line with its kind and texts (and whether it can be
// used), and under it, indented, its tool tip and what it holds.
QStringList describeWidget(QWidget *widget)
{
    QString head;
    QStringList inner;
    // A titled box shows its title in the head. The title label's own line is dropped from what it
    // holds because the head already says it, so title "CSS Compression" drops "label: CSS
    // Compression".
    if (auto *box = qobject_cast<TCSubWidget *>(widget)) {
        head = QStringLiteral("box: ") + box->title();
        for (const QString &line : describeLayout(box->layout())) {
            if (line != QStringLiteral("label: ") + box->title())
                inner << line;
        }
    } else if (auto *picker = qobject_cast<TCFilePicker *>(widget)) {
        // The names are picked by the picker's mode value, so their order must follow the values
        // of TCFilePicker::Mode.
        static const char *const modes[] = {"SelectFile", "SelectFiles", "SelectFolder", "SaveAs"};
        head = QStringLiteral("picker %1: %2 | %3")
                   .arg(QLatin1String(modes[picker->mode()]), picker->placeholderText(), picker->filter());
    } else if (auto *stack = qobject_cast<QStackedWidget *>(widget)) {
        head = QStringLiteral("stack");
        for (int i = 0; i < stack->count(); ++i)
            inner << describeWidget(stack->widget(i));
    } else if (QString::fromLatin1(widget->metaObject()->className()) == QLatin1String("TCWidget")
               && widget->layout()) {
        head = QStringLiteral("group");
        inner << describeLayout(widget->layout());
    } else if (qobject_cast<TCLineFrame *>(widget)) {
        head = QStringLiteral("line");
    } else if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
        // Shows the radio's first dynamic property and its value, such as the "compiler" property
        // of a tool choice. A radio with no dynamic property gets an empty name from value(0).
        const QByteArray property = radio->dynamicPropertyNames().value(0);
        head = QStringLiteral("radio: %1 (%2=%3)")
                   .arg(radio->text(), QString::fromLatin1(property), radio->property(property).toString());
    } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
        head = QStringLiteral("check: ") + check->text();
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        head = QStringLiteral("button: ") + button->text();
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        // Word wrapping is part of the line, so a label that starts or stops wrapping changes the
        // form's text and fails formContents.
        head = (label->wordWrap() ? QStringLiteral("wrapped label: ") : QStringLiteral("label: ")) + label->text();
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        head = QStringLiteral("edit: ") + edit->placeholderText();
    } else if (auto *edit = qobject_cast<QTextEdit *>(widget)) {
        // The maximum height is part of the line, so a text box's size limit is compared along
        // with its placeholder.
        head = QStringLiteral("text %1: %2").arg(edit->maximumHeight()).arg(edit->placeholderText());
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        head = QStringLiteral("combo");
        // Each combo item gives one line with its visible text and its item data in brackets. The
        // item's tool tip, if any, follows one step deeper.
        for (int i = 0; i < combo->count(); ++i) {
            // The item's text, and in brackets what it sends.
            inner << QStringLiteral("item: %1 [%2]").arg(combo->itemText(i), combo->itemData(i).toString());
            const QString tip = combo->itemData(i, Qt::ToolTipRole).toString();
            if (!tip.isEmpty())
                inner << QStringLiteral("  tip: ") + tip;
        }
    } else {
        // A widget of any other kind still appears by class name, so an unexpected widget makes
        // the form differ instead of vanishing.
        head = QString::fromLatin1(widget->metaObject()->className());
    }
    // " | disabled" goes on the head only, so the same line shows whether the option can be used.
    if (!widget->isEnabled())
        head += QStringLiteral(" | disabled");
    // The tool tip is placed before what the widget holds, so it always directly follows the head
    // at the first indentation.
    if (!widget->toolTip().isEmpty())
        inner.prepend(QStringLiteral("tip: ") + widget->toolTip());
    return QStringList{head} + indented(inner);
}

// Gives one or more lines per layout item in order. A spacer reports the larger of its width and
// height so horizontal and vertical spacers read alike; a 0×12 spacer gives "spacing 12".
QStringList describeLayout(QLayout *layout)
{
    QStringList lines;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QSpacerItem *spacer = item->spacerItem()) {
            lines << QStringLiteral("spacing %1").arg(qMax(spacer->sizeHint().width(), spacer->sizeHint().height()));
        } else if (item->widget()) {
            lines << describeWidget(item->widget());
        } else if (item->layout()) {
            // Side by side: the widgets' lines joined, what they hold under the row.
            QStringList heads;
            QStringList inner;
            for (int j = 0; j < item->layout()->count(); ++j) {
                // Only each widget's head joins the row line. Its remaining lines, already
                // indented by describeWidget, follow after the row line. A row of "check: A" and
                // an edit with tip T gives "row: check: A, edit: " and then "  tip: T".
                const QStringList widget = describeWidget(item->layout()->itemAt(j)->widget());
                heads << widget.first();
                inner << widget.mid(1);
            }
            lines << QStringLiteral("row: ") + heads.join(QStringLiteral(", ")) << inner;
        }
    }
    return lines;
}

// The expected forms of the option pages, by page name; see the file's head.
QMap<QString, QStringList> expectedForms()
{
    QMap<QString, QStringList> forms;
    QFile file(QStringLiteral(TC_TEST_DATA_DIR "/pageforms.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return forms;
    QString page;
    // Text mode turns CRLF into '\n', and a trailing newline leaves a final empty string that the
    // check below skips. Lines before any header are filed under the empty name.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            page = line.mid(1, line.size() - 2);
        else
            forms[page] << line;
    }
    return forms;
}

// Finds the form by its object name "form", as optionWidgets does.
TCWidget *formOf(QWidget *page)
{
    return page->findChild<TCWidget *>(QStringLiteral("form"));
}

// The argument lists of a page whose tool was just chosen with no option changed. Many rows
// compare against them or extend them.
const QStringList kClosureFresh{"--charset=UTF-8", "--compilation_level=WHITESPACE_ONLY", "--language_in=ECMASCRIPT3"};
const QStringList kStylesheetsFresh{"--input-orientation", "LTR", "--output-orientation", "NOCHANGE",
                                    "--rename", "NONE", "--vendor", "WEBKIT"};
const QStringList kHtmlFresh{"--type", "html", "--remove-surrounding-spaces", "min"};

} // namespace

// QTest runs the private slots in declaration order and feeds each slot from its "_data" slot of
// the same name. The private helpers are ordinary members, so QTest does not run them as tests.
class TstPages : public QObject {
    Q_OBJECT

private slots:
    void pickerModes_data();
    void pickerModes();
    void pickerValue_data();
    void pickerValue();
    void pickerClear();
    void pickerKeepsTheDialogsFiles();
    void subWidgetTitle();
    void elidedTitle();

    void skeleton_data();
    void skeleton();
    void formContents_data();
    void formContents();
    void phpAndHomePages();

    void pageArguments_data();
    void pageArguments();
    void jsDestination();
    void cssRenamingMapFormatFollowsCheckBox();
    void browserListChecked_data();
    void browserListChecked();
    void htmlVisibility();
    void unsupportedOptions_data();
    void unsupportedOptions();

    void pageStack_data();
    void pageStack();

    void everyOption_data();
    void everyOption();
    void everyWidgetHasAnOption_data();
    void everyWidgetHasAnOption();
    void markersStayOutOfToolArguments();
    void valuesLikeMarkers_data();
    void valuesLikeMarkers();
    void outputCheckBox_data();
    void outputCheckBox();
    void setValuesSetsEveryOption();

private:
    // Rows of pageArguments: the page's argument list and compiler id after the actions.
    void addJavascriptArgumentRows();
    void addCssArgumentRows();
    void addHtmlArgumentRows();
    void addEsbuildArgumentRows();
    void addMinifyArgumentRows();
};

// One row per picker mode, giving the placeholder text and the label of the browse button that the
// mode sets.
void TstPages::pickerModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("browse");
    QTest::newRow("file") << int(TCFilePicker::SelectFile) << "Select File" << "Browse...";
    QTest::newRow("files") << int(TCFilePicker::SelectFiles) << "Select Files" << "Browse...";
    QTest::newRow("folder") << int(TCFilePicker::SelectFolder) << "Select Folder" << "Browse...";
    QTest::newRow("save as") << int(TCFilePicker::SaveAs) << "Save as" << "Save...";
}

// The line edit is read-only, so paths come only from the dialog or from code. The tests take the
// first button as browse and the second as Clear, and Clear stays disabled while the edit is
// empty.
void TstPages::pickerModes()
{
    QFETCH(int, mode);
    QFETCH(QString, placeholder);
    QFETCH(QString, browse);
    TCFilePicker picker{TCFilePicker::Mode(mode)};
    auto *edit = picker.findChild<QLineEdit *>();
    QVERIFY(edit);
    QVERIFY(edit->isReadOnly());
    QCOMPARE(edit->placeholderText(), placeholder);
    QCOMPARE(edit->text(), QString());
    QCOMPARE(picker.filter(), QStringLiteral("All Files (*.*)"));
    const QList<QPushButton *> buttons = picker.findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons.at(0)->text(), browse);
    QCOMPARE(buttons.at(1)->text(), QStringLiteral("Clear"));
    QVERIFY(buttons.at(0)->isEnabled());
    QVERIFY(!buttons.at(1)->isEnabled());

    // Setting the placeholder on the picker passes it through to its line edit.
    picker.setPlaceholderText(QStringLiteral("Output Folder"));
    QCOMPARE(edit->placeholderText(), QStringLiteral("Output Folder"));
}

// The type of value() depends on the mode. Single-path modes give a QString, even an empty one.
// SelectFiles splits the text on ';' into a QStringList and keeps empty parts, so ";/a.js;" gives
// ["", "/a.js", ""]. The out-of-range mode 7 gives an invalid QVariant.
void TstPages::pickerValue_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("file") << int(TCFilePicker::SelectFile) << "/a/b c.js" << QVariant(QStringLiteral("/a/b c.js"));
    QTest::newRow("folder") << int(TCFilePicker::SelectFolder) << "/out" << QVariant(QStringLiteral("/out"));
    QTest::newRow("save as") << int(TCFilePicker::SaveAs) << "/out/all.js" << QVariant(QStringLiteral("/out/all.js"));
    QTest::newRow("empty file") << int(TCFilePicker::SelectFile) << "" << QVariant(QString());
    QTest::newRow("three files") << int(TCFilePicker::SelectFiles) << "/a.js;/b.js;/c.js"
                                 << QVariant(QStringList{"/a.js", "/b.js", "/c.js"});
    QTest::newRow("one file") << int(TCFilePicker::SelectFiles) << "/a.js" << QVariant(QStringList{"/a.js"});
    QTest::newRow("empty parts kept") << int(TCFilePicker::SelectFiles) << ";/a.js;"
                                      << QVariant(QStringList{"", "/a.js", ""});
    QTest::newRow("unknown mode") << 7 << "/a.js" << QVariant();
}

void TstPages::pickerValue()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    TCFilePicker picker{TCFilePicker::Mode(mode)};
    picker.findChild<QLineEdit *>()->setText(text);
    const QVariant value = picker.value();
    // Validity and type are compared before the values, so a QString and a one-element QStringList
    // holding the same path are never taken as equal.
    QCOMPARE(value.isValid(), expected.isValid());
    QCOMPARE(value.userType(), expected.userType());
    QCOMPARE(value, expected);
}

// Checks that textChanged fires once for each change, including the change made by Clear, and that
// Clear is enabled only while the text is not empty.
void TstPages::pickerClear()
{
    TCFilePicker picker(TCFilePicker::SelectFolder);
    auto *edit = picker.findChild<QLineEdit *>();
    QPushButton *clear = picker.findChildren<QPushButton *>().at(1);
    QSignalSpy changed(&picker, &TCFilePicker::textChanged);

    edit->setText(QStringLiteral("/work/out"));
    QVERIFY(clear->isEnabled());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().at(0).toString(), QStringLiteral("/work/out"));

    clear->click();
    QCOMPARE(edit->text(), QString());
    QCOMPARE(picker.value().toString(), QString());
    QVERIFY(!clear->isEnabled());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toString(), QString());
}

// Unlike typed text, which SelectFiles splits on ';', files chosen in the dialog are kept whole.
// The test checks that a name containing ';' stays one path and becomes one --externs= element.
void TstPages::pickerKeepsTheDialogsFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A ";" in a name is allowed on the disk, and the dialog gives such a name as it is.
    const QStringList chosen{TCFixtures::writeFile(dir.filePath("jquery;1.7.js"), "var $;\n"),
                             TCFixtures::writeFile(dir.filePath("app.js"), "var app;\n")};
    TCJSPage page;
    QCOMPARE(applyAll(&page, {"click|Closure Compiler"}), QString());
    QString why;
    auto *picker = qobject_cast<TCFilePicker *>(TCPageDriver::option(&page, "Externs:", &why));
    QVERIFY2(picker, qPrintable(why));
    QStringList captions;
    // The watcher receives the QFileDialog that Browse opens, records its caption and picks the
    // two files. The test does not depend on how the dialog would be shown or closed otherwise.
    WindowWatcher<QFileDialog> dialogs([&](QFileDialog *dialog) {
        captions << dialog->windowTitle();
        chooseFiles(dialog, chosen);
        return true;
    });
    picker->findChildren<QPushButton *>().at(0)->click(); // Browse...
    QCOMPARE(captions, QStringList{"The file containing JavaScript externs. You may specify multiple."});
    QCOMPARE(picker->value().toStringList(), chosen);
    // Each chosen file becomes its own "--externs=" element, in the dialog's order.
    QCOMPARE(page.arguments().filter(QStringLiteral("--externs=")),
             (QStringList{"--externs=" + chosen.at(0), "--externs=" + chosen.at(1)}));

    // Clear empties the picker, and with it all externs arguments.
    picker->findChildren<QPushButton *>().at(1)->click(); // Clear
    QCOMPARE(page.arguments().filter(QStringLiteral("--externs=")), QStringList());
}

// The title label is the layout's first item and stays hidden until the title is not empty.
// isVisibleTo is used because the box is never shown on screen.
void TstPages::subWidgetTitle()
{
    TCSubWidget box;
    auto *title = box.findChild<QLabel *>(QStringLiteral("SubWidgetTitle"));
    QVERIFY(title);
    QCOMPARE(box.layout()->indexOf(title), 0);
    QVERIFY(!title->isVisibleTo(&box));
    box.setTitle(QStringLiteral("CSS Compression"));
    QVERIFY(title->isVisibleTo(&box));
    QCOMPARE(title->text(), QStringLiteral("CSS Compression"));
    box.setTitle(QString());
    QVERIFY(!title->isVisibleTo(&box));
    QCOMPARE(box.sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    QCOMPARE(box.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

// At 120 pixels wide the title is cut on the right and ends in U+2026. What remains before the
// ellipsis is a prefix of the full text and fits the contents width. At 2000 pixels the whole text
// shows. A TCLabelElited built directly does not elide by default.
void TstPages::elidedTitle()
{
    const QString text = QStringLiteral("Javascript Compiler with a title far too long for a narrow page");
    TCPageTitle title(text);
    title.resize(120, 40);
    const QString shown = title.displayedText();
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QVERIFY(text.startsWith(shown.chopped(1)));
    QVERIFY(title.fontMetrics().horizontalAdvance(shown) <= title.contentsRect().width());

    title.resize(2000, 40);
    QCOMPARE(title.displayedText(), text);

    TCLabelElited plain(text);
    plain.resize(120, 40);
    QCOMPARE(plain.elideMode(), Qt::ElideNone);
    QCOMPARE(plain.displayedText(), text);
}

// The three option pages and the title each one shows at its top.
void TstPages::skeleton_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("title");
    QTest::newRow("javascript") << int(TCPage::Javascript) << "Javascript Compiler";
    QTest::newRow("css") << int(TCPage::Css) << "CSS Minifier";
    QTest::newRow("html") << int(TCPage::Html) << "HTML/XML Minifier";
}

// Each option page has a vertical layout with no spacing and exactly three items: title,
// horizontal line, and a scroll area. The scroll area's widget is a plain TCWidget that holds the
// form, and the form is fixed in both directions and at most 450 pixels wide.
void TstPages::skeleton()
{
    QFETCH(int, page);
    QFETCH(QString, title);
    const std::unique_ptr<QWidget> widget = makePage(page);
    auto *layout = qobject_cast<QVBoxLayout *>(widget->layout());
    QVERIFY(layout);
    QCOMPARE(layout->spacing(), 0);
    QCOMPARE(layout->count(), 3);
    auto *pageTitle = qobject_cast<TCPageTitle *>(layout->itemAt(0)->widget());
    QVERIFY(pageTitle);
    QCOMPARE(pageTitle->text(), title);
    QCOMPARE(pageTitle->elideMode(), Qt::ElideRight);
    auto *line = qobject_cast<TCLineFrame *>(layout->itemAt(1)->widget());
    QVERIFY(line);
    QCOMPARE(line->frameShape(), QFrame::HLine);
    auto *scroll = qobject_cast<TCScrollArea *>(layout->itemAt(2)->widget());
    QVERIFY(scroll);
    QCOMPARE(QString::fromLatin1(scroll->widget()->metaObject()->className()), QStringLiteral("TCWidget"));

    TCWidget *form = formOf(widget.get());
    QVERIFY(form);
    QCOMPARE(form->parentWidget(), scroll->widget());
    QCOMPARE(form->maximumWidth(), 450);
    QCOMPARE(form->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(form->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

// Reads pageforms.txt once while the rows are built. A page with no section gets an empty list,
// which formContents refuses with a message naming the file.
void TstPages::formContents_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("expected");
    const QMap<QString, QStringList> forms = expectedForms();
    QTest::newRow("javascript") << int(TCPage::Javascript) << forms.value(QStringLiteral("javascript"));
    QTest::newRow("css") << int(TCPage::Css) << forms.value(QStringLiteral("css"));
    QTest::newRow("html") << int(TCPage::Html) << forms.value(QStringLiteral("html"));
}

// Every text, tool tip and combo item of a page's form, in order, against tests/data/pageforms.txt.
void TstPages::formContents()
{
    QFETCH(int, page);
    QFETCH(QStringList, expected);
    QVERIFY2(!expected.isEmpty(), "no form for this page in " TC_TEST_DATA_DIR "/pageforms.txt");
    const std::unique_ptr<QWidget> widget = makePage(page);
    TCWidget *form = formOf(widget.get());
    QVERIFY(form);
    const QStringList actual = describeLayout(form->layout());
    // Lines are compared one by one first, so a failure names the first differing line. The sizes
    // are compared after, to catch lines missing or added at the end.
    for (int i = 0; i < qMin(actual.size(), expected.size()); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
    QCOMPARE(actual.size(), expected.size());

    // Tool choices and document types are clicked with the pointing hand.
    for (QRadioButton *radio : widget->findChildren<QRadioButton *>())
        QCOMPARE(radio->cursor().shape(), Qt::PointingHandCursor);
}

// A page with no options: empty output path and arguments, its own compiler id, and the same
// three-item skeleton. Its scroll content is an empty widget fixed at 500 pixels high.
void TstPages::phpAndHomePages()
{
    TCPHPPage php;
    QCOMPARE(php.outputPath(), QString());
    QCOMPARE(php.compilerId(), int(TCCompilerId::Php));
    QCOMPARE(php.arguments(), QStringList());
    auto *layout = qobject_cast<QVBoxLayout *>(php.layout());
    QVERIFY(layout);
    QCOMPARE(layout->count(), 3);
    QCOMPARE(qobject_cast<TCPageTitle *>(layout->itemAt(0)->widget())->text(), QStringLiteral("PHP Obfuscator"));
    QVERIFY(qobject_cast<TCLineFrame *>(layout->itemAt(1)->widget()));
    auto *scroll = qobject_cast<TCScrollArea *>(layout->itemAt(2)->widget());
    QVERIFY(scroll);
    QCOMPARE(scroll->widget()->minimumHeight(), 500);
    QCOMPARE(scroll->widget()->maximumHeight(), 500);
    QVERIFY(scroll->widget()->children().isEmpty());

    // Shorter than title, line and content together, the page scrolls.
    php.resize(600, 300);
    php.show();
    QVERIFY(QTest::qWaitForWindowExposed(&php));
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);

    // The home page has a layout with nothing in it.
    TCHomePage home;
    QVERIFY(home.layout());
    QCOMPARE(home.layout()->count(), 0);
}

// The four columns are shared by all five row builders. Each builder adds its rows with page,
// actions, expected list and compiler id, in that order.
void TstPages::pageArguments_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("compilerId");
    addJavascriptArgumentRows();
    addCssArgumentRows();
    addHtmlArgumentRows();
    addEsbuildArgumentRows();
    addMinifyArgumentRows();
}

// Through the page stack, which hands the current page's list and tool to a run.
void TstPages::pageArguments()
{
    QFETCH(int, page);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, expected);
    QFETCH(int, compilerId);
    // The page is made current before the actions run, because the stack reports arguments and
    // compiler id only for its current page.
    TCPageWidget stack;
    stack.setPage(page);
    const QString why = applyAll(stack.widget(page), actions);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(stack.arguments(), expected);
    QCOMPARE(stack.compilerId(), compilerId);
}

void TstPages::addJavascriptArgumentRows()
{
    // Adds the row and its page value and returns the row, so the caller streams the remaining
    // three columns.
    const auto javascriptRow = [](const QString &tag) -> QTestData & {
        return QTest::addRow("javascript: %s", qPrintable(tag)) << int(TCPage::Javascript);
    };
    const int yuiTool = TCCompilerId::Yui;
    const int closureTool = TCCompilerId::Closure;
    const QString closure = QStringLiteral("click|Closure Compiler");
    // Prefixes the click that selects the Closure tool, since the page starts on YUI.
    auto withClosure = [&](const QStringList &actions) { return QStringList{closure} + actions; };
    // The fresh Closure list with elements inserted before the language element.
    auto closureList = [](const QStringList &beforeLevel, const QStringList &beforeLanguage) {
        // For example closureList({"--angular_pass"}, {}) gives ["--charset=UTF-8",
        // "--angular_pass", "--compilation_level=WHITESPACE_ONLY", "--language_in=ECMASCRIPT3"].
        return QStringList{"--charset=UTF-8"} + beforeLevel + QStringList{"--compilation_level=WHITESPACE_ONLY"} + beforeLanguage
            + QStringList{"--language_in=ECMASCRIPT3"};
    };

    // YUI is the tool on a fresh page, and its fresh list is just "--type js".
    javascriptRow("fresh") << QStringList() << QStringList{"--type", "js"} << yuiTool;
    javascriptRow("nomunge") << QStringList{"click|Minify only, do not obfuscate"}
                             << QStringList{"--type", "js", "--nomunge"} << yuiTool;
    javascriptRow("preserve semi") << QStringList{"click|Preserve all semicolons"}
                                   << QStringList{"--type", "js", "--preserve-semi"} << yuiTool;
    javascriptRow("no optimizations") << QStringList{"click|Disable all micro optimizations"}
                                      << QStringList{"--type", "js", "--disable-optimizations"} << yuiTool;
    // A column of blanks sends nothing. A padded " 80 " is trimmed and sent as "--line-break"
    // followed by "80".
    javascriptRow("column of blanks") << QStringList{"set|Column Number|   "} << QStringList{"--type", "js"} << yuiTool;
    javascriptRow("padded column") << QStringList{"set|Column Number| 80 "}
                                   << QStringList{"--type", "js", "--line-break", "80"} << yuiTool;
    // The boxes are clicked in one order but appear in the page's fixed order: --nomunge,
    // --preserve-semi, --disable-optimizations, then the line break.
    javascriptRow("yui all") << QStringList{"set|Column Number|120", "click|Disable all micro optimizations",
                                            "click|Preserve all semicolons", "click|Minify only, do not obfuscate"}
                             << QStringList{"--type", "js", "--nomunge", "--preserve-semi",
                                            "--disable-optimizations", "--line-break", "120"}
                             << yuiTool;
    // Merging into one file adds nothing to the list. markersStayOutOfToolArguments checks that
    // the run request carries it instead.
    javascriptRow("yui merged") << QStringList{"click|Compile into one file"}
                                << QStringList{"--type", "js"} << yuiTool;
    // A second click unticks the box, and its flag goes away.
    javascriptRow("unchecked again") << QStringList{"click|Preserve all semicolons", "click|Preserve all semicolons"}
                                     << QStringList{"--type", "js"} << yuiTool;
    // Closure options set earlier are not sent once YUI is chosen again.
    javascriptRow("closure options hidden")
        << QStringList{closure, "click|AngularJS pass", "set|Define:|A=1", "click|YUI"} << QStringList{"--type", "js"}
        << yuiTool;

    javascriptRow("closure fresh") << withClosure({}) << kClosureFresh << closureTool;
    // Merging before choosing Closure still gives the fresh Closure list, since the merge state
    // never becomes an argument.
    javascriptRow("closure merged") << QStringList{"click|Compile into one file", closure}
                                    << kClosureFresh << closureTool;
    // YUI options set before switching are not sent by Closure.
    javascriptRow("yui options hidden")
        << QStringList{"click|Minify only, do not obfuscate", "set|Column Number|80", closure} << kClosureFresh
        << closureTool;
    javascriptRow("angular") << withClosure({"click|AngularJS pass"}) << closureList({"--angular_pass"}, {})
            << closureTool;
    javascriptRow("simple level") << withClosure({"set|Compilation Level:|SIMPLE_OPTIMIZATIONS"})
                                  << QStringList{"--charset=UTF-8", "--compilation_level=SIMPLE_OPTIMIZATIONS", "--language_in=ECMASCRIPT3"}
                                  << closureTool;
    javascriptRow("advanced level")
        << withClosure({"set|Compilation Level:|ADVANCED_OPTIMIZATIONS"})
        << QStringList{"--charset=UTF-8", "--compilation_level=ADVANCED_OPTIMIZATIONS", "--language_in=ECMASCRIPT3"} << closureTool;
    // The source map path is sent with its "%outname%" part exactly as written.
    javascriptRow("source map with its path") << withClosure({"click|Create Source Map"})
                                              << closureList({}, {"--create_source_map=%outname%.map"}) << closureTool;
    // Ticking the debugging box also sends a formatting element with its default PRETTY_PRINT.
    javascriptRow("debug brings formatting") << withClosure({"click|Enable Debugging Options."})
                                             << closureList({}, {"--debug", "--formatting=PRETTY_PRINT"})
                                             << closureTool;
    // Formatting is sent only with debugging on. After a value is chosen and debugging is
    // unticked, the fresh list comes back.
    javascriptRow("formatting needs debug")
        << withClosure({"click|Enable Debugging Options.", "set|Formatting:|SINGLE_QUOTES",
                        "click|Enable Debugging Options."})
        << kClosureFresh << closureTool;
    javascriptRow("debug with chosen formatting")
        << withClosure({"click|Enable Debugging Options.", "set|Formatting:|PRINT_INPUT_DELIMITER"})
        << closureList({}, {"--debug", "--formatting=PRINT_INPUT_DELIMITER"}) << closureTool;
    javascriptRow("source map keeps formatting")
        << withClosure({"click|Enable Debugging Options.", "click|Create Source Map"})
        << closureList({}, {"--create_source_map=%outname%.map", "--debug", "--formatting=PRETTY_PRINT"})
        << closureTool;
    javascriptRow("one define") << withClosure({"set|Define:|DEBUG=false"})
                                << closureList({}, {"--define=DEBUG=false"}) << closureTool;
    // Each line is trimmed and blank lines are dropped, while spaces inside a line stay, so
    // "NAME='x y'" is sent intact.
    javascriptRow("define per line") << withClosure({"set|Define:|  DEBUG=false \n\n\tNAME='x y'\n"})
                                     << closureList({}, {"--define=DEBUG=false", "--define=NAME='x y'"}) << closureTool;
    javascriptRow("define of blanks") << withClosure({"set|Define:| \n \n"}) << kClosureFresh << closureTool;
    javascriptRow("one externs file") << withClosure({"set|Externs:|/lib/jquery externs.js"})
                                      << closureList({}, {"--externs=/lib/jquery externs.js"}) << closureTool;
    // Externs keep the order they were given, b before a, rather than being sorted.
    javascriptRow("externs per file")
        << withClosure({"set|Externs:|/lib/b.js;/lib/a.js;/lib/c.js"})
        << closureList({}, {"--externs=/lib/b.js", "--externs=/lib/a.js", "--externs=/lib/c.js"}) << closureTool;
    javascriptRow("annotation per line")
        << withClosure({"set|Extra Annotation Names:|ngInject\n  jsx  \n"})
        << closureList({}, {"--extra_annotation_name=ngInject", "--extra_annotation_name=jsx"}) << closureTool;
    javascriptRow("flag file") << withClosure({"set|Flag File:|/etc/closure flags.txt"})
                               << closureList({}, {"--flagfile=/etc/closure flags.txt"}) << closureTool;
    javascriptRow("exports") << withClosure({"click|Generate Export Codes"})
                             << closureList({}, {"--generate_exports"}) << closureTool;
    javascriptRow("strict language")
        << withClosure({"set|Language:|ECMASCRIPT5_STRICT"})
        << QStringList{"--charset=UTF-8", "--compilation_level=WHITESPACE_ONLY", "--language_in=ECMASCRIPT5_STRICT"} << closureTool;
    // Ticking this box removes the "--charset=UTF-8" element rather than adding one.
    javascriptRow("closure non-ASCII escaped")
        << withClosure({"click|Keep non-ASCII characters"})
        << QStringList{"--compilation_level=WHITESPACE_ONLY", "--language_in=ECMASCRIPT3"} << closureTool;
    javascriptRow("common js") << withClosure({"click|Process CommonJS modules."})
                               << kClosureFresh + QStringList{"--process_common_js_modules"} << closureTool;
    // Each language value is sent unchanged as --language_in. The row tag uses the readable name
    // after the space.
    const QVector<QPair<QString, QString>> languages{
        {"ECMASCRIPT5", "ECMAScript 5"},         {"ECMASCRIPT_2015", "ECMAScript 2015"},
        {"ECMASCRIPT_2017", "ECMAScript 2017"}, {"ECMASCRIPT_2020", "ECMAScript 2020"},
        {"ECMASCRIPT_2021", "ECMAScript 2021"}, {"ECMASCRIPT_NEXT", "Latest"}};
    for (const auto &language : languages) {
        javascriptRow(qPrintable("language " + language.second))
            << withClosure({"set|Language:|" + language.first})
            << QStringList{"--charset=UTF-8", "--compilation_level=WHITESPACE_ONLY", "--language_in=" + language.first} << closureTool;
    }
    javascriptRow("output ECMAScript 5") << withClosure({"set|Output Language:|ECMASCRIPT5"})
                                         << kClosureFresh + QStringList{"--language_out=ECMASCRIPT5"} << closureTool;
    javascriptRow("output ECMAScript 2015")
        << withClosure({"set|Language:|ECMASCRIPT_NEXT", "set|Output Language:|ECMASCRIPT_2015"})
        << QStringList{"--charset=UTF-8", "--compilation_level=WHITESPACE_ONLY", "--language_in=ECMASCRIPT_NEXT",
                       "--language_out=ECMASCRIPT_2015"}
        << closureTool;
    // Setting the output language back to empty removes --language_out.
    javascriptRow("output same as input again")
        << withClosure({"set|Output Language:|ECMASCRIPT5", "set|Output Language:|"}) << kClosureFresh << closureTool;
    // An output language chosen under Closure is not sent after switching to YUI.
    javascriptRow("output language hidden under yui")
        << QStringList{closure, "set|Output Language:|ECMASCRIPT5", "click|YUI"} << QStringList{"--type", "js"}
        << yuiTool;
    // Options are set roughly in reverse of the page's order, yet the expected list has
    // "--charset=UTF-8" first and then elements sorted by flag name. The arguments follow the
    // page's order, not the order of clicks.
    javascriptRow("closure all")
        << QStringList{"click|Compile into one file",
                       closure,
                       "click|Process CommonJS modules.",
                       "set|Output Language:|ECMASCRIPT5",
                       "set|Language:|ECMASCRIPT_2020",
                       "click|Generate Export Codes",
                       "set|Flag File:|/f.txt",
                       "set|Extra Annotation Names:|a\nb",
                       "set|Externs:|/e1.js;/e2.js",
                       "set|Define:|X=1\nY=2",
                       "click|Enable Debugging Options.",
                       "set|Formatting:|SINGLE_QUOTES",
                       "click|Create Source Map",
                       "set|Compilation Level:|SIMPLE_OPTIMIZATIONS",
                       "click|AngularJS pass"}
        << QStringList{"--charset=UTF-8",
                       "--angular_pass",
                       "--compilation_level=SIMPLE_OPTIMIZATIONS",
                       "--create_source_map=%outname%.map",
                       "--debug",
                       "--define=X=1",
                       "--define=Y=2",
                       "--externs=/e1.js",
                       "--externs=/e2.js",
                       "--extra_annotation_name=a",
                       "--extra_annotation_name=b",
                       "--flagfile=/f.txt",
                       "--formatting=SINGLE_QUOTES",
                       "--generate_exports",
                       "--language_in=ECMASCRIPT_2020",
                       "--language_out=ECMASCRIPT5",
                       "--process_common_js_modules"}
        << closureTool;
}

// esbuild's two groups: each option as the page offers it, and what the tool is given.
void TstPages::addEsbuildArgumentRows()
{
    const int esbuild = TCCompilerId::Esbuild;
    const QString click = QStringLiteral("click|esbuild");
    // The three minify parts, all sent on a fresh esbuild page. Each "click|..." below removes
    // one.
    const QStringList minify{"--minify-whitespace", "--minify-identifiers", "--minify-syntax"};
    // The fresh script list with the target, elements instead of the minify parts, after
    // them and at the end.
    auto script = [&](const QString &target, const QStringList &parts, const QStringList &after,
                      const QStringList &end) {
        // For example script("es2019", minify, {}, {}) gives "--target=es2019", the three minify
        // parts, "--legal-comments=eof" and "--charset=utf8".
        return QStringList{"--target=" + target} + parts + after + QStringList{"--legal-comments=eof"}
            + QStringList{"--charset=utf8"} + end;
    };
    // The CSS list has no charset and no default target. Its elements come in this order: the
    // browser target if any, the minify parts, the legal comments, then anything at the end.
    auto style = [&](const QStringList &front, const QStringList &parts, const QString &legal, const QStringList &end) {
        return front + parts + QStringList{"--legal-comments=" + legal} + end;
    };
    // Every row starts by clicking esbuild. The tag prefix follows the page, so rows for both
    // pages share one builder.
    const auto row = [&](int page, const QString &tag, const QStringList &actions, const QStringList &expected) {
        QTest::addRow("%s esbuild: %s", page == TCPage::Javascript ? "javascript" : "css", qPrintable(tag))
            << page << QStringList{click} + actions << expected << esbuild;
    };
    const int js = TCPage::Javascript;
    const int css = TCPage::Css;

    row(js, "fresh", {}, script("esnext", minify, {}, {}));
    row(js, "target", {"set|Target:|es2019"}, script("es2019", minify, {}, {}));
    // mid(1) drops whitespace removal, the first part. mid(0, 2) drops syntax rewriting, the last
    // part.
    row(js, "whitespace kept", {"click|Remove whitespace"}, script("esnext", minify.mid(1), {}, {}));
    row(js, "names kept", {"click|Shorten local names"},
        script("esnext", {"--minify-whitespace", "--minify-syntax"}, {}, {}));
    row(js, "syntax kept", {"click|Rewrite into shorter syntax"}, script("esnext", minify.mid(0, 2), {}, {}));
    row(js, "nothing minified",
        {"click|Remove whitespace", "click|Shorten local names", "click|Rewrite into shorter syntax"},
        script("esnext", {}, {}, {}));
    row(js, "keep names", {"click|Keep function and class names"}, script("esnext", minify, {"--keep-names"}, {}));
    row(js, "drop console and debugger", {"click|Drop console calls", "click|Drop debugger statements"},
        script("esnext", minify, {"--drop:console", "--drop:debugger"}, {}));
    // Each legal-comments choice replaces "eof" with the chosen word in an otherwise fresh list.
    for (const char *legal : {"inline", "none", "external"}) {
        QStringList expected = script("esnext", minify, {}, {});
        expected.replaceInStrings(QStringLiteral("--legal-comments=eof"), QStringLiteral("--legal-comments=") + legal);
        row(js, QStringLiteral("legal comments ") + legal, {QStringLiteral("set|Legal comments:|") + legal}, expected);
    }
    // Keeping non-ASCII characters removes "--charset=utf8" and leaves the rest unchanged.
    QStringList ascii = script("esnext", minify, {}, {});
    ascii.removeAll(QStringLiteral("--charset=utf8"));
    row(js, "non-ASCII escaped", {"click|Keep non-ASCII characters as they are"}, ascii);
    row(js, "source map", {"click|Create a source map"}, script("esnext", minify, {}, {"--sourcemap"}));
    row(js, "source map without the sources", {"click|Create a source map", "click|Include the sources in the map"},
        script("esnext", minify, {}, {"--sourcemap", "--sources-content=false"}));
    // Unticked with the map off, it says nothing: it belongs to the map.
    row(js, "sources left out without a map", {"click|Create a source map", "click|Include the sources in the map",
                                                "click|Create a source map"},
        script("esnext", minify, {}, {}));
    // A YUI option ticked while YUI was chosen is not sent after switching back to esbuild.
    row(js, "other tools' options hidden", {"click|YUI", "click|Minify only, do not obfuscate", "click|esbuild"},
        script("esnext", minify, {}, {}));

    row(css, "fresh", {}, style({}, minify, "eof", {}));
    // Entries are split on commas and trimmed, and empty entries are dropped, before being joined
    // with commas into one --target. So " chrome109 , firefox115,,safari15.6 " gives
    // "--target=chrome109,firefox115,safari15.6".
    row(css, "browsers, blanks dropped", {"set|Browsers to support:| chrome109 , firefox115,,safari15.6 "},
        style({"--target=chrome109,firefox115,safari15.6"}, minify, "eof", {}));
    row(css, "browsers of blanks", {"set|Browsers to support:|  , "}, style({}, minify, "eof", {}));
    // Never sent: the run refuses it before any tool starts.
    row(css, "browser list with a typo", {"set|Browsers to support:|chrome109,firefx115"},
        style({}, minify, "eof", {}));
    row(css, "minify parts", {"click|Remove whitespace", "click|Rewrite into shorter syntax"},
        style({}, {"--minify-identifiers"}, "eof", {}));
    row(css, "legal comments removed", {"set|Legal comments:|none"}, style({}, minify, "none", {}));
    row(css, "source map without the sources", {"click|Create a source map", "click|Include the sources in the map"},
        style({}, minify, "eof", {"--sourcemap", "--sources-content=false"}));
}

// The output path follows the one-file box. It is the folder when unticked and the file when
// ticked, and each keeps its own text, so unticking brings "/work/out" back.
void TstPages::jsDestination()
{
    TCJSPage page;
    QString why = applyAll(&page, {"set|Output Folder|/work/out"});
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(page.outputPath(), QStringLiteral("/work/out"));

    why = applyAll(&page, {"click|Compile into one file", "set|Output File|/work/all.min.js"});
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(page.outputPath(), QStringLiteral("/work/all.min.js"));
    QVERIFY(page.isMerged());

    why = applyAll(&page, {"click|Compile into one file"});
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(page.outputPath(), QStringLiteral("/work/out"));
    // Neither folder nor file appears among the arguments.
    QCOMPARE(page.arguments(), (QStringList{"--type", "js"}));

    // Only a click switches the destination; setting the state in code does not.
    auto *oneFile = qobject_cast<QCheckBox *>(TCPageDriver::option(&page, "Compile into one file", &why));
    QVERIFY(oneFile);
    // The merge state follows the box while the path stays the folder, which is the difference the
    // comment above describes.
    oneFile->setChecked(true);
    QCOMPARE(page.outputPath(), QStringLiteral("/work/out"));
    QVERIFY(page.isMerged());
}

void TstPages::addCssArgumentRows()
{
    // Adds the row and its CSS page value and returns the row for the remaining three columns.
    const auto stylesheetRow = [](const QString &tag) -> QTestData & {
        return QTest::addRow("css: %s", qPrintable(tag)) << int(TCPage::Css);
    };
    const int yuiTool = TCCompilerId::Yui;
    const int stylesheetsTool = TCCompilerId::Stylesheets;
    const QString closure = QStringLiteral("click|Closure Stylesheet");
    auto withClosure = [&](const QStringList &actions) { return QStringList{closure} + actions; };
    // The fresh Closure Stylesheets list with elements before it, before the renaming
    // element and before the vendor pair.
    auto closureList = [](const QStringList &front, const QStringList &middle, const QStringList &beforeRename) {
        // For example closureList({"--define", "IE"}, {}, {}) gives the define pair, the four
        // orientation elements, then "--rename NONE --vendor WEBKIT".
        return front + QStringList{"--input-orientation", "LTR", "--output-orientation", "NOCHANGE"} + middle
            + beforeRename + QStringList{"--rename", "NONE", "--vendor", "WEBKIT"};
    };

    // On the CSS page too, YUI is the fresh tool, sending "--type css".
    stylesheetRow("fresh") << QStringList() << QStringList{"--type", "css"} << yuiTool;
    stylesheetRow("column of blanks") << QStringList{"set|Column Number|  "} << QStringList{"--type", "css"} << yuiTool;
    stylesheetRow("padded column") << QStringList{"set|Column Number| 120 "}
                                   << QStringList{"--type", "css", "--line-break", "120"} << yuiTool;
    stylesheetRow("stylesheets options hidden")
        << QStringList{closure, "click|Pretty Print", "set|Rename:|CLOSURE", "click|YUI"}
        << QStringList{"--type", "css"} << yuiTool;

    stylesheetRow("stylesheets fresh") << withClosure({}) << kStylesheetsFresh << stylesheetsTool;
    stylesheetRow("yui options hidden") << QStringList{"set|Column Number|80", closure} << kStylesheetsFresh
            << stylesheetsTool;
    // A notice made only of blanks is not sent.
    stylesheetRow("notice of blanks") << withClosure({"set|Copyright Notice:|  \n\t "}) << kStylesheetsFresh
            << stylesheetsTool;
    // A notice that is not blank is sent with its leading spaces, inner line break and trailing
    // spaces unchanged, while the other text fields below are trimmed.
    stylesheetRow("notice kept as written")
        << withClosure({"set|Copyright Notice:|  (c) 2024 Example\n  All rights reserved.  "})
        << closureList({"--copyright-notice", "  (c) 2024 Example\n  All rights reserved.  "}, {}, {})
        << stylesheetsTool;
    stylesheetRow("allow functions") << withClosure({"click|Allow Unrecognized functions"})
                                     << closureList({"--allow-unrecognized-functions"}, {}, {}) << stylesheetsTool;
    stylesheetRow("allow properties") << withClosure({"click|Allow Unrecognized properties"})
                                      << closureList({"--allow-unrecognized-properties"}, {}, {}) << stylesheetsTool;
    stylesheetRow("allowed function")
        << withClosure({"set|Allowed non-standard function:|  alpha() "})
        << closureList({"--allowed-non-standard-function", "alpha()"}, {}, {}) << stylesheetsTool;
    // A text field holding only blanks sends nothing, as for the JavaScript page's fields.
    stylesheetRow("allowed function of blanks") << withClosure({"set|Allowed non-standard function:|   "})
                                                << kStylesheetsFresh << stylesheetsTool;
    stylesheetRow("allowed property")
        << withClosure({"set|Allowed unrecognized property:| -webkit-foo"})
        << closureList({"--allowed-unrecognized-property", "-webkit-foo"}, {}, {}) << stylesheetsTool;
    stylesheetRow("one define") << withClosure({"set|Define:| IE "}) << closureList({"--define", "IE"}, {}, {})
            << stylesheetsTool;
    // Each non-blank line becomes its own "--define" pair, trimmed.
    stylesheetRow("define per line") << withClosure({"set|Define:|IE\n\n  MOBILE  \n"})
                                     << closureList({"--define", "IE", "--define", "MOBILE"}, {}, {})
                                     << stylesheetsTool;
    stylesheetRow("define of blanks") << withClosure({"set|Define:| \n "}) << kStylesheetsFresh << stylesheetsTool;
    stylesheetRow("excluded class per line")
        << withClosure({"set|Excluded Classes from renaming:|keep-one\n keep-two \n"})
        << closureList({"--excluded-classes-from-renaming", "keep-one", "--excluded-classes-from-renaming",
                        "keep-two"},
                       {}, {})
        << stylesheetsTool;
    stylesheetRow("function map provider")
        << withClosure({"set|GSS Function Map provider| com.example.Functions "})
        << closureList({"--gss-function-map-provider", "com.example.Functions"}, {}, {}) << stylesheetsTool;
    // Both orientations are sent as chosen in place of LTR and NOCHANGE.
    stylesheetRow("orientations") << withClosure({"set|Input Orientation:|RTL", "set|Output Orientation:|LTR"})
                                  << QStringList{"--input-orientation", "RTL", "--output-orientation", "LTR",
                                                 "--rename", "NONE", "--vendor", "WEBKIT"}
                                  << stylesheetsTool;
    // Ticking the renaming map sends the format pair with its default CLOSURE_COMPILED, placed
    // after the orientations.
    stylesheetRow("renaming map")
        << withClosure({"click|Output Renaming Map"})
        << closureList({}, {"--output-renaming-map-format", "CLOSURE_COMPILED"}, {})
        << stylesheetsTool;
    stylesheetRow("renaming map as json")
        << withClosure({"click|Output Renaming Map", "set|Output Renaming Map Format:|JSON"})
        << closureList({}, {"--output-renaming-map-format", "JSON"}, {}) << stylesheetsTool;
    // Unticking the map drops the format pair even though JSON was chosen.
    stylesheetRow("format without map")
        << withClosure({"click|Output Renaming Map", "set|Output Renaming Map Format:|JSON", "click|Output Renaming Map"})
        << kStylesheetsFresh << stylesheetsTool;
    stylesheetRow("pretty print") << withClosure({"click|Pretty Print"}) << closureList({}, {}, {"--pretty-print"})
                                  << stylesheetsTool;
    stylesheetRow("rename and vendor")
        << withClosure({"set|Rename:|DEBUG", "set|Vendor|KONQUEROR"})
        << QStringList{"--input-orientation", "LTR", "--output-orientation", "NOCHANGE", "--rename", "DEBUG",
                       "--vendor", "KONQUEROR"}
        << stylesheetsTool;
    // Set in reverse, the options still come out in the page's order, with the notice first and
    // the vendor last.
    stylesheetRow("stylesheets all")
        << withClosure({"set|Vendor|MOZILLA", "set|Rename:|CLOSURE", "click|Pretty Print",
                        "click|Output Renaming Map", "set|Output Renaming Map Format:|PROPERTIES",
                        "set|Output Orientation:|RTL", "set|Input Orientation:|RTL",
                        "set|GSS Function Map provider|com.example.F", "set|Excluded Classes from renaming:|x\ny",
                        "set|Define:|A\nB", "set|Allowed unrecognized property:|zoom",
                        "set|Allowed non-standard function:|alpha()", "click|Allow Unrecognized properties",
                        "click|Allow Unrecognized functions", "set|Copyright Notice:|(c) Me"})
        << QStringList{"--copyright-notice", "(c) Me", "--allow-unrecognized-functions",
                       "--allow-unrecognized-properties", "--allowed-non-standard-function", "alpha()",
                       "--allowed-unrecognized-property", "zoom", "--define", "A", "--define", "B",
                       "--excluded-classes-from-renaming", "x", "--excluded-classes-from-renaming", "y",
                       "--gss-function-map-provider", "com.example.F", "--input-orientation", "RTL",
                       "--output-orientation", "RTL", "--output-renaming-map-format",
                       "PROPERTIES", "--pretty-print", "--rename", "CLOSURE", "--vendor", "MOZILLA"}
        << stylesheetsTool;
}

// The format combo is enabled only while the renaming map box is ticked, and it follows each click
// both ways.
void TstPages::cssRenamingMapFormatFollowsCheckBox()
{
    TCCSSPage page;
    QString why;
    QVERIFY(applyAll(&page, {"click|Closure Stylesheet"}).isEmpty());
    auto *format = qobject_cast<QComboBox *>(TCPageDriver::option(&page, "Output Renaming Map Format:", &why));
    QVERIFY2(format, qPrintable(why));
    QVERIFY(!format->isEnabled());
    QVERIFY(applyAll(&page, {"click|Output Renaming Map"}).isEmpty());
    QVERIFY(format->isEnabled());
    QVERIFY(applyAll(&page, {"click|Output Renaming Map"}).isEmpty());
    QVERIFY(!format->isEnabled());
}

// The rows show the rule. A lowercase engine name with an optional version of up to three
// dot-separated numbers is taken, as is a bare "edge". Blanks around entries are allowed, but a
// blank inside an entry, a capital letter, a name like "es2020" or a fourth version number are
// refused.
void TstPages::browserListChecked_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("wrong"); // the entry named; empty: the list is taken
    QTest::newRow("blank") << "" << "";
    QTest::newRow("engines with versions") << " chrome109, firefox115 ,safari15.6.1,ios16,edge" << "";
    QTest::newRow("misspelt engine") << "chrome109,firefx115" << "firefx115";
    QTest::newRow("blank inside an entry") << "chrome 109" << "chrome 109";
    QTest::newRow("capital letter") << "Chrome109" << "Chrome109";
    QTest::newRow("a language level is no browser") << "es2020" << "es2020";
    QTest::newRow("version with four numbers") << "safari15.6.1.2" << "safari15.6.1.2";
}

// A list esbuild cannot take marks its field as the user types, and the page refuses to run
// it, naming the entry; with another tool chosen it is no concern of the run.
void TstPages::browserListChecked()
{
    QFETCH(QString, list);
    QFETCH(QString, wrong);
    TCCSSPage page;
    // The list is set through the driver after choosing esbuild, so the field is checked as it
    // would be while typing.
    QString why = applyAll(&page, {"click|esbuild", "set|Browsers to support:|" + list});
    QVERIFY2(why.isEmpty(), qPrintable(why));
    auto *field = qobject_cast<QLineEdit *>(TCPageDriver::option(&page, "Browsers to support:", &why));
    QVERIFY2(field, qPrintable(why));
    // The field carries an "invalid" dynamic property that is true exactly when an entry is
    // refused.
    QCOMPARE(field->property("invalid").toBool(), !wrong.isEmpty());
    const QString refusal = wrong.isEmpty()
        ? QString()
        : QStringLiteral("Browsers to support: \"%1\" is not a browser name with an optional version, such as "
                         "chrome109 or safari15.6.").arg(wrong);
    // The refusal quotes the wrong entry, and the field's tool tip repeats it word for word.
    QCOMPARE(page.refusal(), refusal);
    if (!wrong.isEmpty())
        QCOMPARE(field->toolTip(), refusal);
    // With YUI chosen the same text is no reason to refuse the run, so the refusal is empty while
    // the field keeps its text.
    QVERIFY(applyAll(&page, {"click|YUI"}).isEmpty());
    QCOMPARE(page.refusal(), QString());
    // Mended, the mark goes.
    field->setText(QStringLiteral("chrome109"));
    QVERIFY(!field->property("invalid").toBool());
}

// minify on the HTML/XML page: each option as the page offers it, and what the tool is given.
void TstPages::addMinifyArgumentRows()
{
    // The minify tool on the HTML page. Each row starts by clicking it, and a fresh page sends an
    // empty list.
    const int minify = TCCompilerId::Minify;
    const auto row = [&](const QString &tag, const QStringList &actions, const QStringList &expected) {
        QTest::addRow("html minify: %s", qPrintable(tag))
            << int(TCPage::Html) << QStringList{"click|minify"} + actions << expected << minify;
    };
    row("fresh", {}, {});
    const QVector<QPair<QString, QString>> boxes{
        {"Keep comments", "--html-keep-comments"},
        {"Keep conditional comments", "--html-keep-conditional-comments"},
        {"Keep default attribute values", "--html-keep-default-attrvals"},
        {"Keep document tags", "--html-keep-document-tags"},
        {"Keep end tags", "--html-keep-end-tags"},
        {"Keep quotes", "--html-keep-quotes"},
        {"Keep whitespace (collapsed to one)", "--html-keep-whitespace"},
        {"Keep variable names in scripts", "--js-keep-var-names"},
        {"Keep XML whitespace (collapsed to one)", "--xml-keep-whitespace"},
        {"Keep SVG comments", "--svg-keep-comments"},
    };
    QStringList allClicks;
    QStringList allFlags;
    // Each box alone sends only its flag. allClicks is built by prepend, so the "all" row clicks
    // the boxes in reverse order.
    for (const auto &box : boxes) {
        row(box.second, {"click|" + box.first}, {box.second});
        allClicks.prepend("click|" + box.first);
        allFlags << box.second;
    }
    row("css precision", {"set|Number precision for CSS:|3"}, {"--css-precision=3"});
    row("javascript precision", {"set|Number precision for JavaScript:|4"}, {"--js-precision=4"});
    row("svg precision", {"set|Number precision for SVG:|2"}, {"--svg-precision=2"});
    // A precision of 0 is passed on as "--svg-precision=0" rather than dropped.
    row("precision 0 keeps every digit", {"set|Number precision for SVG:|0"}, {"--svg-precision=0"});
    // Clicked in reverse, arguments still in the table's order.
    QStringList all = allFlags;
    // Boxes 0 to 7 are the HTML and script flags, so the three precisions go at positions 8, 9 and
    // 10. "--xml-keep-whitespace" and "--svg-keep-comments" then move to 11 and 12, matching the
    // table's order.
    all.insert(8, QStringLiteral("--css-precision=3"));
    all.insert(9, QStringLiteral("--js-precision=4"));
    all.insert(10, QStringLiteral("--svg-precision=2"));
    row("all", allClicks + QStringList{"set|Number precision for SVG:|2", "set|Number precision for JavaScript:|4",
                                       "set|Number precision for CSS:|3"},
        all);
    // HTML Compressor's options stay its own.
    row("other tool's options hidden", {"click|HTML Compressor", "click|Preserve comments", "click|minify"}, {});
    // Going back to HTML Compressor gives its fresh list and its own compiler id. The minify box
    // ticked before does not appear.
    QTest::addRow("html: back to HTML Compressor")
        << int(TCPage::Html) << QStringList{"click|minify", "click|Keep comments", "click|HTML Compressor"}
        << kHtmlFresh << int(TCCompilerId::HtmlCompressor);
}

void TstPages::addHtmlArgumentRows()
{
    const int htmlTool = TCCompilerId::HtmlCompressor;
    const auto htmlOptionRow = [](const QString &tag) -> QTestData & {
        return QTest::addRow("html: %s", qPrintable(tag)) << int(TCPage::Html);
    };
    // For example html({"--preserve-comments"}) gives ["--type", "html", "--preserve-comments",
    // "--remove-surrounding-spaces", "min"]. The second list goes after the spaces pair.
    auto html = [](const QStringList &afterFlags, const QStringList &afterSpaces = {}) {
        return QStringList{"--type", "html"} + afterFlags + QStringList{"--remove-surrounding-spaces", "min"}
            + afterSpaces;
    };

    htmlOptionRow("fresh") << QStringList() << kHtmlFresh << htmlTool;
    const QVector<QPair<QString, QString>> boxes{
        {"Preserve comments", "--preserve-comments"},
        {"Preserve multiple spaces", "--preserve-multi-spaces"},
        {"Preserve line breaks", "--preserve-line-breaks"},
        {"Remove intertag spaces", "--remove-intertag-spaces"},
        {"Remove unneeded quotes", "--remove-quotes"},
        {"Change doctype to <!DOCTYPE html>", "--simple-doctype"},
        {"Remove TYPE attribute from STYLE tags", "--remove-style-attr"},
        {"Remove TYPE attribute from LINK tags", "--remove-link-attr"},
        {"Remove TYPE and LANGUAGE from SCRIPT tags", "--remove-script-attr"},
        {"Remove METHOD=\"GET\" from FORM tags", "--remove-form-attr"},
        {"Remove TYPE=\"TEXT\" from INPUT tags", "--remove-input-attr"},
        {"Remove values from boolean tag attributes", "--simple-bool-attr"},
        {"Remove \"javascript:\" from inline event handlers", "--remove-js-protocol"},
        {"Remove \"http:\" from tag attributes", "--remove-http-protocol"},
        {"Remove \"https:\" from tag attributes", "--remove-https-protocol"},
    };
    QStringList allClicks;
    QStringList allFlags;
    for (const auto &box : boxes) {
        // The flag itself is the row tag, and each box adds its flag just before the
        // surrounding-spaces pair.
        htmlOptionRow(qPrintable(box.second)) << QStringList{"click|" + box.first} << html({box.second}) << htmlTool;
        allClicks.prepend("click|" + box.first);
        allFlags << box.second;
    }
    // The chosen value replaces "min" in the surrounding-spaces pair.
    htmlOptionRow("surrounding spaces") << QStringList{"set|Remove Surrounding Spaces:|custom_list"}
                                        << QStringList{"--type", "html", "--remove-surrounding-spaces", "custom_list"}
                                        << htmlTool;
    // Compressing JavaScript names YUI as the compressor by default.
    htmlOptionRow("compress js") << QStringList{"click|Compress Javascript"}
                                 << html({}, {"--compress-js", "--js-compressor", "yui"}) << htmlTool;
    htmlOptionRow("yui in html")
        << QStringList{"click|Compress Javascript", "click|Disable all micro optimizations",
                       "click|Preserve all semicolons", "click|Minify only, do not obfuscate"}
        << html({}, {"--compress-js", "--js-compressor", "yui", "--nomunge", "--preserve-semi",
                     "--disable-optimizations"}) << htmlTool;
    // Choosing Closure inside the HTML page sends its level "whitespace" by default.
    htmlOptionRow("closure in html") << QStringList{"click|Compress Javascript", "click|Closure Compiler"}
                                     << html({}, {"--compress-js", "--js-compressor", "closure",
                                                  "--closure-opt-level", "whitespace"}) << htmlTool;
    htmlOptionRow("closure options")
        << QStringList{"click|Compress Javascript", "click|Closure Compiler", "click|Disable default built-in externs",
                       "set|Custom externs file:|/lib/externs.js", "set|Compilation level:|advanced"}
        << html({}, {"--compress-js", "--js-compressor", "closure", "--closure-opt-level", "advanced",
                     "--closure-externs", "/lib/externs.js", "--closure-custom-externs-only"}) << htmlTool;
    // YUI options set first are not read once Closure is the script compressor, and the next row
    // checks the reverse.
    htmlOptionRow("yui options unread under closure")
        << QStringList{"click|Compress Javascript", "click|Minify only, do not obfuscate", "click|Closure Compiler"}
        << html({}, {"--compress-js", "--js-compressor", "closure", "--closure-opt-level", "whitespace"}) << htmlTool;
    htmlOptionRow("closure options unread under yui")
        << QStringList{"click|Compress Javascript", "click|Closure Compiler", "set|Compilation level:|simple",
                       "click|YUI"}
        << html({}, {"--compress-js", "--js-compressor", "yui"}) << htmlTool;
    // Script options ticked while compression was on are not sent after it is unticked.
    htmlOptionRow("js options unread when unchecked")
        << QStringList{"click|Compress Javascript", "click|Minify only, do not obfuscate", "click|Compress Javascript"}
        << kHtmlFresh << htmlTool;
    htmlOptionRow("compress css") << QStringList{"click|Compress CSS"} << html({}, {"--compress-css"}) << htmlTool;
    htmlOptionRow("css options unread when unchecked")
        << QStringList{"click|Compress CSS", "click|Compress CSS"} << kHtmlFresh << htmlTool;
    htmlOptionRow("preserve php") << QStringList{"click|Preserve <?php ... ?> tags"} << html({}, {"--preserve-php"})
        << htmlTool;
    htmlOptionRow("preserve server script")
        << QStringList{"click|Preserve <% ... %> tags"} << html({}, {"--preserve-server-script"}) << htmlTool;
    htmlOptionRow("preserve ssi") << QStringList{"click|Preserve <!--# ... --> tags"} << html({}, {"--preserve-ssi"})
        << htmlTool;
    htmlOptionRow("custom rules")
        << QStringList{"set|Read regular expressions that define custom preservation rules from file:|/r/rules.txt"}
        << html({}, {"--preserve", "/r/rules.txt"}) << htmlTool;

    // The flags follow the table's order whatever the click order. The tail has its own fixed
    // order: spaces, script, CSS, the three preserve boxes, then the custom rules file.
    htmlOptionRow("html all")
        << QStringList{"set|Read regular expressions that define custom preservation rules from file:|/r.txt",
                       "click|Preserve <!--# ... --> tags", "click|Preserve <% ... %> tags",
                       "click|Preserve <?php ... ?> tags", "click|Compress CSS", "click|Compress Javascript",
                       "set|Remove Surrounding Spaces:|max"}
               + allClicks
        << QStringList{"--type", "html"} + allFlags
               + QStringList{"--remove-surrounding-spaces", "max", "--compress-js", "--js-compressor", "yui",
                             "--compress-css", "--preserve-php", "--preserve-server-script", "--preserve-ssi",
                             "--preserve", "/r.txt"} << htmlTool;

    // XML documents send only "--type xml" unless an XML box is ticked.
    htmlOptionRow("xml fresh") << QStringList{"click|XML Documents"} << QStringList{"--type", "xml"} << htmlTool;
    htmlOptionRow("xml comments") << QStringList{"click|XML Documents", "click|Preserve comments"}
                                  << QStringList{"--type", "xml", "--preserve-comments"} << htmlTool;
    htmlOptionRow("xml all") << QStringList{"click|XML Documents", "click|Preserve intertag spaces",
                                            "click|Preserve comments"}
                             << QStringList{"--type", "xml", "--preserve-comments", "--preserve-intertag-spaces"}
                             << htmlTool;
    // HTML options ticked before switching to XML are not sent, and the next row checks the
    // reverse.
    htmlOptionRow("html options unread for xml")
        << QStringList{"click|Preserve comments", "click|Compress Javascript", "click|Remove intertag spaces",
                       "click|XML Documents"}
        << QStringList{"--type", "xml"} << htmlTool;
    htmlOptionRow("xml options unread for html")
        << QStringList{"click|XML Documents", "click|Preserve comments", "click|HTML Documents"} << kHtmlFresh
        << htmlTool;
}

void TstPages::htmlVisibility()
{
    TCHTMLPage page;
    QString why;
    // An option counts as shown when the driver finds it; the reason for a miss is ignored. A name
    // with " > " is used where the label alone would be ambiguous, since both compression groups
    // have a Column Number.
    auto shown = [&](const QString &name) {
        QString unused;
        return TCPageDriver::option(&page, name, &unused) != nullptr;
    };
    QVERIFY(shown("Compress Javascript"));
    QVERIFY(!shown("Preserve intertag spaces"));
    QVERIFY(!shown("YUI"));
    QVERIFY(!shown("CSS Compression > Column Number"));

    // Ticking script compression shows the YUI options and keeps the Closure level hidden until
    // Closure is chosen.
    QVERIFY(applyAll(&page, {"click|Compress Javascript"}).isEmpty());
    QVERIFY(shown("Minify only, do not obfuscate"));
    QVERIFY(!shown("Compilation level:"));
    QVERIFY(applyAll(&page, {"click|Closure Compiler"}).isEmpty());
    QVERIFY(!shown("Minify only, do not obfuscate"));
    QVERIFY(shown("Compilation level:"));
    QVERIFY(!shown("CSS Compression > Column Number"));

    // Ticking CSS compression and unticking script compression shows the CSS column and hides the
    // Closure level again.
    QVERIFY(applyAll(&page, {"click|Compress CSS", "click|Compress Javascript"}).isEmpty());
    QVERIFY(shown("CSS Compression > Column Number"));
    QVERIFY(!shown("Compilation level:"));

    // The document types show one group each and keep what was set in the other.
    QVERIFY(applyAll(&page, {"click|XML Documents"}).isEmpty());
    QVERIFY(shown("Preserve intertag spaces"));
    QVERIFY(!shown("Compress CSS"));
    QVERIFY(applyAll(&page, {"click|HTML Documents"}).isEmpty());
    QVERIFY(!shown("Preserve intertag spaces"));
    // CSS compression, ticked before the trip to XML, is still sent after returning to HTML.
    QCOMPARE(page.arguments(), kHtmlFresh + QStringList{"--compress-css"});
}

void TstPages::unsupportedOptions_data()
{
    QTest::addColumn<int>("page");
    // What shows the option, the option, and the page's whole list with the option forced on.
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("expected");

    const QString closure = QStringLiteral("click|Closure Compiler");
    // The three JavaScript rows name the action that reveals the option, and the list stays the
    // same whatever the option's state.
    QTest::newRow("const keyword") << int(TCPage::Javascript) << QStringList{closure} << "Accept \"const\" keyword."
                                   << kClosureFresh;
    QTest::newRow("name map files") << int(TCPage::Javascript) << QStringList{closure} << "Create Name Map Files"
                                    << kClosureFresh;
    QTest::newRow("jquery primitives")
        << int(TCPage::Javascript)
        << QStringList{closure, "click|Compile into one file", "click|Process CommonJS modules."}
        << "Process jQuery primitives." << kClosureFresh + QStringList{"--process_common_js_modules"};
    // These two HTML options use " > " to pick the Column Number of one group.
    QTest::newRow("script line break")
        << int(TCPage::Html) << QStringList{"click|Compress Javascript"} << "Javascript Compression > Column Number"
        << kHtmlFresh + QStringList{"--compress-js", "--js-compressor", "yui"};
    QTest::newRow("style line break") << int(TCPage::Html) << QStringList{"click|Compress CSS"}
                                      << "CSS Compression > Column Number" << kHtmlFresh + QStringList{"--compress-css"};
}

void TstPages::unsupportedOptions()
{
    QFETCH(int, page);
    QFETCH(QStringList, actions);
    QFETCH(QString, option);
    QFETCH(QStringList, expected);
    const std::unique_ptr<QWidget> widget = makePage(page);
    QString why = applyAll(widget.get(), actions);
    QVERIFY2(why.isEmpty(), qPrintable(why));

    // Shown in its place, but the user cannot choose it.
    QWidget *field = TCPageDriver::option(widget.get(), option, &why);
    QVERIFY2(field, qPrintable(why));
    QVERIFY(!field->isEnabled());
    // Each such option is disabled and says why in a tool tip beginning "Not available: the
    // bundled ".
    QVERIFY(field->toolTip().startsWith(QStringLiteral("Not available: the bundled ")));
    // A checkbox is driven by a click and a line edit by setting "80". The driver answers
    // "<action>: not enabled" rather than changing it.
    const QString action = qobject_cast<QCheckBox *>(field) ? "click|" + option : "set|" + option + "|80";
    QCOMPARE(TCPageDriver::apply(widget.get(), action), action + QStringLiteral(": not enabled"));

    // The reason still shows on hover.
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    // A tool-tip help event is sent directly to the disabled field at a point inside it.
    // QTRY_VERIFY retries until the tip is visible, and hideText clears it so no tip remains for
    // later tests.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), field->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(field, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), field->toolTip());
    QToolTip::hideText();

    // Whatever state it gets in, it never reaches the tool.
    auto arguments = [&] {
        // Only JavaScript and HTML rows exist here, so the static_cast is chosen by the page
        // value.
        return page == TCPage::Javascript ? static_cast<TCJSPage *>(widget.get())->arguments()
                                  : static_cast<TCHTMLPage *>(widget.get())->arguments();
    };
    // The state is forced in code, past the disabled widget, to show that even then the list does
    // not change.
    if (auto *box = qobject_cast<QCheckBox *>(field))
        box->setChecked(true);
    else
        qobject_cast<QLineEdit *>(field)->setText(QStringLiteral("80"));
    QCOMPARE(arguments(), expected);
}

void TstPages::pageStack_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("outputPath");
    QTest::addColumn<int>("compilerId");
    QTest::addColumn<QStringList>("arguments");
    // The home page has no compiler: it answers 0.
    QTest::newRow("home") << int(TCPage::Home) << QStringList() << QString() << 0 << QStringList();
    QTest::newRow("javascript yui") << int(TCPage::Javascript) << QStringList{"set|Output Folder|/out/js"} << "/out/js"
                                    << int(TCCompilerId::Yui) << QStringList{"--type", "js"};
    QTest::newRow("javascript merged")
        << int(TCPage::Javascript)
        << QStringList{"set|Output Folder|/out/js", "click|Compile into one file", "set|Output File|/out/all.js",
                       "click|Closure Compiler"}
        << "/out/all.js" << int(TCCompilerId::Closure) << kClosureFresh;
    QTest::newRow("css yui") << int(TCPage::Css) << QStringList{"set|Output Folder|/out/css"} << "/out/css"
                             << int(TCCompilerId::Yui) << QStringList{"--type", "css"};
    QTest::newRow("css stylesheets") << int(TCPage::Css) << QStringList{"click|Closure Stylesheet"} << QString()
                                     << int(TCCompilerId::Stylesheets) << kStylesheetsFresh;
    QTest::newRow("html") << int(TCPage::Html) << QStringList{"set|Output Folder|/out/html"} << "/out/html"
                          << int(TCCompilerId::HtmlCompressor) << kHtmlFresh;
    QTest::newRow("xml") << int(TCPage::Html) << QStringList{"click|XML Documents"} << QString()
                         << int(TCCompilerId::HtmlCompressor) << QStringList{"--type", "xml"};
    QTest::newRow("php") << int(TCPage::Php) << QStringList() << QString() << int(TCCompilerId::Php) << QStringList();
}

void TstPages::pageStack()
{
    QFETCH(int, page);
    QFETCH(QStringList, actions);
    QFETCH(QString, outputPath);
    QFETCH(int, compilerId);
    QFETCH(QStringList, arguments);
    TCPageWidget stack;
    // The actions run before the page is made current, so the pages keep their state while not
    // shown.
    const QString why = applyAll(stack.widget(page), actions);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    stack.setPage(page);
    QCOMPARE(stack.outputPath(), outputPath);
    QCOMPARE(stack.compilerId(), compilerId);
    QCOMPARE(stack.arguments(), arguments);

    // Only the current page answers.
    stack.setPage(page == TCPage::Php ? TCPage::Javascript : TCPage::Php);
    QCOMPARE(stack.outputPath(), QString());
    QCOMPARE(stack.arguments(), page == TCPage::Php ? (QStringList{"--type", "js"}) : QStringList());
}

void TstPages::everyOption_data()
{
    QTest::addColumn<TCOptionTable::Language>("language");
    QTest::addColumn<TCOptionTable::Tool>("tool");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    // The names are picked by the Language enum's value, so their order must follow Javascript,
    // Css, Html.
    static const char *const languages[] = {"javascript", "css", "html"};
    for (const TCOptionTable::ToolEntry &entry : TCOptionTable::tools()) {
        for (const TCOptionTable::Option *option : TCOptionTable::options(entry.language, entry.tool)) {
            const QString section = QLatin1String(option->section);
            // One row per table option per tool the table lists. The tag reads "<language> <tool
            // name>: <section>/<key>", without the slash when the section is empty.
            QTest::addRow("%s %s: %s%s%s", languages[int(entry.language)], entry.name, option->section,
                          section.isEmpty() ? "" : "/", option->key)
                << entry.language << entry.tool << section << QString::fromLatin1(option->key);
        }
    }
}

// Each option set through its widget reaches the page's values, and the page's tool
// arguments are the table's for those values; a page given those values gives them again.
void TstPages::everyOption()
{
    QFETCH(TCOptionTable::Language, language);
    QFETCH(TCOptionTable::Tool, tool);
    QFETCH(QString, section);
    QFETCH(QString, key);
    const TCOptionTable::Option *option = TCOptionTable::option(language, tool, section, key);
    QVERIFY(option);
    const std::unique_ptr<TCOptionPage> page = makeOptionPage(language);
    // setTool succeeds only for tools the page offers, and the page must then report that tool.
    QVERIFY(page->setTool(tool));
    QCOMPARE(page->tool(), tool);
    // The driver's actions make the option visible first, such as ticking the box that reveals it.
    QString why = applyAll(page.get(), TCPageDriver::actionsToReach(*option));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const QStringList before = page->toolArguments();
    // Before the option is touched, the page's values hold the table's default for it.
    const QVariant defaultValue = TCOptionTable::value(page->values(tool), *option);
    QCOMPARE(defaultValue, TCOptionTable::defaultValue(*option));

    // otherValue gives a value differing from the default, and actionFor turns it into a click or
    // set action.
    const QString action = TCPageDriver::actionFor(*option, TCPageDriver::otherValue(*option));
    if (option->refusal) {
        // Shown but not for use, and whatever state it gets in, the tool never hears of it.
        QCOMPARE(TCPageDriver::apply(page.get(), action), action + QStringLiteral(": not enabled"));
        QWidget *field = TCPageDriver::option(page.get(), TCPageDriver::nameOf(*option), &why);
        QVERIFY2(field, qPrintable(why));
        if (auto *box = qobject_cast<QCheckBox *>(field))
            box->setChecked(true);
        else
            qobject_cast<QLineEdit *>(field)->setText(QStringLiteral("80"));
        // A forced state changes the stored value, yet toolArguments keeps its earlier list.
        QVERIFY(TCOptionTable::value(page->values(tool), *option) != defaultValue);
        QCOMPARE(page->toolArguments(), before);
    } else {
        why = TCPageDriver::apply(page.get(), action);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY(TCOptionTable::value(page->values(tool), *option) != defaultValue);
        const QStringList after = page->toolArguments();
        QVERIFY2(after != before, qPrintable(after.join(QLatin1Char(' '))));
        // A flag on by default goes when it is unticked; one sent for "off" comes then.
        const bool flagOff = option->kind == TCOptionTable::Kind::Flag && option->on;
        const QString flag = QLatin1String(flagOff ? option->offFlag : option->flag);
        const auto sends = [](const QStringList &arguments, const QString &flag) {
            return std::any_of(arguments.begin(), arguments.end(),
                               [&](const QString &arg) { return arg.startsWith(flag); });
        };
        // The flag is matched as a prefix, so a flag sent as "--name=value" counts, as does one
        // sent as a separate element.
        if (!flag.isEmpty())
            QVERIFY2(sends(after, flag), qPrintable(after.join(QLatin1Char(' '))));
        // For a default-on flag with a non-empty on-flag, the flag was sent before unticking and
        // is gone after.
        if (flagOff && *option->flag)
            QVERIFY2(sends(before, QLatin1String(option->flag)) && !sends(after, QLatin1String(option->flag)),
                     qPrintable(after.join(QLatin1Char(' '))));
    }
    // Whatever branch ran, the page's list must equal what the table builds from the page's
    // values.
    QCOMPARE(page->toolArguments(), TCOptionTable::arguments(language, tool, page->values(tool)));

    // A second page given the same values must report them back unchanged and build the same list.
    const std::unique_ptr<TCOptionPage> copy = makeOptionPage(language);
    QVERIFY(copy->setTool(tool));
    copy->setValues(tool, page->values(tool));
    QCOMPARE(copy->values(tool), page->values(tool));
    QCOMPARE(copy->toolArguments(), page->toolArguments());
}

void TstPages::everyWidgetHasAnOption_data()
{
    QTest::addColumn<TCOptionTable::Language>("language");
    QTest::newRow("javascript") << TCOptionTable::Language::Javascript;
    QTest::newRow("css") << TCOptionTable::Language::Css;
    QTest::newRow("html") << TCOptionTable::Language::Html;
}

// As many widgets of each kind as the table has options of the kinds they show.
void TstPages::everyWidgetHasAnOption()
{
    QFETCH(TCOptionTable::Language, language);
    QMap<QString, int> expected;
    for (const TCOptionTable::Option &option : TCOptionTable::options()) {
        if (option.language != language)
            continue;
        switch (option.kind) {
        case TCOptionTable::Kind::Flag: ++expected["QCheckBox"]; break;
        case TCOptionTable::Kind::Text:
        case TCOptionTable::Kind::Digits:
        case TCOptionTable::Kind::Commas: ++expected["QLineEdit"]; break;
        case TCOptionTable::Kind::Notice:
        case TCOptionTable::Kind::Lines: ++expected["QTextEdit"]; break;
        case TCOptionTable::Kind::Choice: ++expected["QComboBox"]; break;
        case TCOptionTable::Kind::Switch: expected["QRadioButton"] += option.choices.size(); break;
        case TCOptionTable::Kind::File:
        case TCOptionTable::Kind::Files: ++expected["TCFilePicker"]; break;
        }
    }
    const std::unique_ptr<TCOptionPage> page = makeOptionPage(language);
    QCOMPARE(optionWidgets(page.get()), countsOf(expected));
}

// Whether all files go into one and whether renaming maps are written are the run's own
// choices: a request says them in its own fields, never among the tool's arguments.
void TstPages::markersStayOutOfToolArguments()
{
    TCJSPage js;
    QVERIFY(!js.isMerged());
    QCOMPARE(applyAll(&js, {"set|Output Folder|/out", "click|Compile into one file", "set|Output File|/out/all.js",
                            "click|Closure Compiler"}),
             QString());
    QVERIFY(js.isMerged());
    // After merging into one file, neither list has anything for it, but isMerged reports it.
    QCOMPARE(js.toolArguments(), kClosureFresh);
    QCOMPARE(js.arguments(), kClosureFresh);
    QCOMPARE(applyAll(&js, {"click|Create Source Map"}), QString());
    TCRunRequest request;
    // describeRun writes the merge and source-map choices into the request's own fields, next to
    // the same tool arguments.
    js.describeRun(request);
    QVERIFY(request.merged);
    QVERIFY(request.sourceMap);
    QCOMPARE(request.toolArguments, js.toolArguments());
    // Under YUI the request has no source map, since that box belongs to Closure.
    QVERIFY(js.setTool(TCOptionTable::Tool::Yui));
    js.describeRun(request);
    QVERIFY(!request.sourceMap);
    QCOMPARE(request.toolArguments, (QStringList{"--type", "js"}));
    QVERIFY(js.setTool(TCOptionTable::Tool::Closure));
    QCOMPARE(applyAll(&js, {"click|Create Source Map"}), QString());
    // Unlike setting the checkbox in jsDestination, setMerged(false) brings the output path back
    // to the folder.
    js.setMerged(false);
    QVERIFY(!js.isMerged());
    QCOMPARE(js.outputPath(), QStringLiteral("/out"));
    QCOMPARE(js.arguments(), kClosureFresh);

    TCCSSPage css;
    // A text that spells the format's flag does not move the map's flag.
    QCOMPARE(applyAll(&css, {"click|Closure Stylesheet", "click|Output Renaming Map",
                             "set|Allowed non-standard function:|--output-renaming-map-format"}),
             QString());
    QVERIFY(css.renamingMap());
    // The text field's value spells the format flag, yet the real format pair still appears
    // exactly once, in its own place after the orientations.
    const QStringList front{"--allowed-non-standard-function", "--output-renaming-map-format",
                            "--input-orientation", "LTR", "--output-orientation", "NOCHANGE"};
    const QStringList map{"--output-renaming-map-format", "CLOSURE_COMPILED"};
    const QStringList back{"--rename", "NONE", "--vendor", "WEBKIT"};
    QCOMPARE(css.toolArguments(), front + map + back);
    QCOMPARE(css.arguments(), css.toolArguments());
    request = TCRunRequest();
    css.describeRun(request);
    QVERIFY(request.renamingMap);
    QCOMPARE(request.toolArguments, front + map + back);
    // YUI Compressor writes no map, whatever the hidden box says.
    QVERIFY(css.setTool(TCOptionTable::Tool::Yui));
    QVERIFY(!css.renamingMap());
    QCOMPARE(css.arguments(), (QStringList{"--type", "css"}));
}

// A project's values set every option: what they leave out goes back to its default, and a
// tool the page does not offer is refused.
void TstPages::setValuesSetsEveryOption()
{
    TCHTMLPage page;
    QCOMPARE(applyAll(&page, {"click|Compress Javascript", "click|Closure Compiler", "click|Preserve comments",
                              "set|Compilation level:|advanced"}),
             QString());
    const TCOptionTable::Tool tool = TCOptionTable::Tool::HtmlCompressor;
    // The HTML page does not offer YUI as its tool, so setTool fails and the tool stays
    // HtmlCompressor.
    QVERIFY(!page.setTool(TCOptionTable::Tool::Yui));
    QCOMPARE(page.tool(), tool);

    // Values are nested by group ("xml", "html"). Every key left out goes back to its default, so
    // the Closure settings and preserved comments set above are gone.
    page.setValues(tool, {{"documentType", "xml"}, {"xml", QVariantMap{{"preserveIntertagSpaces", true}}}});
    QCOMPARE(page.arguments(), (QStringList{"--type", "xml", "--preserve-intertag-spaces"}));
    QString why;
    QVERIFY2(TCPageDriver::option(&page, "Preserve intertag spaces", &why), qPrintable(why));

    // jsCompressor "closure" is kept in the values, but script compression is off by default, so
    // no script arguments are sent and the Closure level stays hidden.
    page.setValues(tool, {{"html", QVariantMap{{"compressCss", true}, {"jsCompressor", "closure"}}}});
    QCOMPARE(page.arguments(), kHtmlFresh + QStringList{"--compress-css"});
    QVERIFY2(TCPageDriver::option(&page, "CSS Compression > Column Number", &why), qPrintable(why));
    QVERIFY(!TCPageDriver::option(&page, "Compilation level:", &why));
    // The page's values are exactly the table's defaults with the two given keys put into the
    // "html" group.
    QCOMPARE(page.values(tool), [] {
        QVariantMap values = TCOptionTable::defaults(TCOptionTable::Language::Html, TCOptionTable::Tool::HtmlCompressor);
        QVariantMap html = values.value("html").toMap();
        html.insert("compressCss", true);
        html.insert("jsCompressor", "closure");
        values.insert("html", html);
        return values;
    }());

    TCJSPage js;
    QVERIFY(!js.setTool(TCOptionTable::Tool::Stylesheets));
    QCOMPARE(js.tool(), TCOptionTable::Tool::Yui);
    // Values can be set for Closure while YUI is current, and they are used once Closure is
    // chosen. A name containing ';' stays one externs file because a list is given.
    js.setValues(TCOptionTable::Tool::Closure, {{"externs", QStringList{"/lib/jquery;1.7.js", "/lib/b.js"}}});
    QVERIFY(js.setTool(TCOptionTable::Tool::Closure));
    QCOMPARE(js.arguments(), (QStringList{"--charset=UTF-8", "--compilation_level=WHITESPACE_ONLY", "--externs=/lib/jquery;1.7.js",
                                          "--externs=/lib/b.js", "--language_in=ECMASCRIPT3"}));
}

// QTEST_MAIN defines main, which creates the application and runs every slot of TstPages. The
// definitions that follow still belong to the class declared above.
QTEST_MAIN(TstPages)
void TstPages::valuesLikeMarkers_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("sent"); // what the value gives the tool; %1 is the value

    // Values that spell run markers or command-line options. Each has no spaces, because the test
    // reads the value back as the last word of the row name.
    const QStringList values{"__merged__", "__DEBUG__", "--output-renaming-map", "--", "-o"};
    for (const QString &value : values) {
        QTest::newRow(qPrintable("JavaScript define " + value))
            << int(TCPage::Javascript) << QStringList{"click|Closure Compiler"} << "Define:" << QStringList{"--define=%1"};
        QTest::newRow(qPrintable("CSS define " + value))
            << int(TCPage::Css) << QStringList{"click|Closure Stylesheet"} << "Define:" << QStringList{"--define", "%1"};
        QTest::newRow(qPrintable("CSS excluded class " + value))
            << int(TCPage::Css) << QStringList{"click|Closure Stylesheet"} << "Excluded Classes from renaming:"
            << QStringList{"--excluded-classes-from-renaming", "%1"};
    }
}

void TstPages::outputCheckBox_data()
{
    // One row per option page. Each has a "Check the output" box.
    QTest::addColumn<int>("page");
    QTest::newRow("javascript") << int(TCPage::Javascript);
    QTest::newRow("css") << int(TCPage::Css);
    QTest::newRow("html") << int(TCPage::Html);
}

// "Check the output" is ticked on a fresh page and the run follows it; it is the program's own
// choice, so the tool's arguments do not change with it.
void TstPages::outputCheckBox()
{
    QFETCH(int, page);
    TCPageWidget stack;
    stack.setPage(page);
    TCFileSet files;
    files.setFiles({QStringLiteral("/site/in.src")});
    files.setDestination(QStringLiteral("/out"));
    // The run request is built from a file set and the current page. On a fresh page it asks for
    // the output to be checked.
    const TCRunRequest ticked = stack.runRequest(files);
    QVERIFY(ticked.checkOutput);
    QCOMPARE(applyAll(stack.widget(page), {"click|Check the output"}), QString());
    const TCRunRequest unticked = stack.runRequest(files);
    QVERIFY(!unticked.checkOutput);
    // Unticking changes only the request's checkOutput field, not the tool arguments.
    QCOMPARE(unticked.toolArguments, ticked.toolArguments);
    auto *optionPage = qobject_cast<TCOptionPage *>(stack.widget(page));
    QVERIFY(optionPage && !optionPage->checksOutput());
    // Setting the state in code is also followed by the next request.
    optionPage->setChecksOutput(true);
    QVERIFY(stack.runRequest(files).checkOutput);
}

void TstPages::valuesLikeMarkers()
{
    QFETCH(int, page);
    QFETCH(QStringList, actions);
    QFETCH(QString, field);
    QFETCH(QStringList, sent);

    // The value is the last word of the row's name.
    const QString value = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), -1);
    TCPageWidget stack;
    QCOMPARE(applyAll(stack.widget(page), actions + QStringList{"set|" + field + "|" + value}), QString());
    stack.setPage(page);
    // The file set type and mode follow the page and its chosen tool, so the request matches what
    // a real run would send.
    TCFileSet files(page == TCPage::Javascript ? TCFileType::Javascript : TCFileType::Css);
    files.setMode(stack.compilerId());
    files.setFiles({QStringLiteral("/site/in.src")});
    files.setDestination(QStringLiteral("/out"));
    const TCRunRequest request = stack.runRequest(files);

    // Reaches the tool's command line as it stands, and changes nothing of the run.
    QVERIFY(!request.merged);
    QVERIFY(!request.renamingMap);
    QStringList expected;
    for (const QString &part : sent)
        expected << part.arg(value);
    // TCRun builds the command line for one input and output. This is where markers would be read
    // if they leaked into the arguments.
    const QStringList command = TCRun(request).toolArguments(QStringLiteral("/site/in.src"), QStringLiteral("out.src"));
    // std::search finds the expected elements as one run in order. For a CSS define of "--" that
    // means "--define" directly followed by "--".
    QVERIFY2(std::search(command.begin(), command.end(), expected.begin(), expected.end()) != command.end(),
             qPrintable(command.join(QLatin1Char(' '))));
    // The value's element appears once, so it is neither duplicated nor taken for a marker and
    // removed. With "--" the command holds exactly one "--".
    QCOMPARE(command.count(expected.last()), 1);
}

#include "tst_pages.moc"
