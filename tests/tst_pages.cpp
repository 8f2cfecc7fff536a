#include "tcpagedriver.h"

#include "pages/tccsspage.h"
#include "pages/tcfilepicker.h"
#include "pages/tchomepage.h"
#include "pages/tchtmlpage.h"
#include "pages/tcjspage.h"
#include "pages/tclabelelited.h"
#include "pages/tcphppage.h"
#include "pages/tcscrollarea.h"
#include "pages/tcsubwidget.h"
#include "widgets/tclineframe.h"
#include "widgets/tcpagewidget.h"

#include <QCheckBox>
#include <QHelpEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using TCPageDriver::applyAll;

namespace {

enum Page { Home = 0, Javascript = 1, Css = 2, Html = 3, Php = 4 };

std::unique_ptr<QWidget> makePage(int page)
{
    switch (page) {
    case Javascript: return std::make_unique<TCJSPage>();
    case Css: return std::make_unique<TCCSSPage>();
    case Html: return std::make_unique<TCHTMLPage>();
    case Php: return std::make_unique<TCPHPPage>();
    default: return std::make_unique<TCHomePage>();
    }
}

// The text the user reads, whether the widget can be used, and its tool tip.
QString withTip(const QString &text, QWidget *widget)
{
    QString line = text;
    if (!widget->isEnabled())
        line += QStringLiteral(" | disabled");
    if (!widget->toolTip().isEmpty())
        line += QStringLiteral(" | tip: ") + widget->toolTip();
    return line;
}

QStringList describeLayout(QLayout *layout);

// One line per widget as the user meets it: kind, texts, and what a combo box sends.
QStringList describeWidget(QWidget *widget)
{
    const QString kind = QString::fromLatin1(widget->metaObject()->className());
    if (auto *box = qobject_cast<TCSubWidget *>(widget)) {
        QStringList lines{QStringLiteral("box: ") + box->title()};
        for (const QString &line : describeLayout(box->layout())) {
            if (line != QStringLiteral("label: ") + box->title())
                lines << QStringLiteral("  ") + line;
        }
        return lines;
    }
    if (auto *picker = qobject_cast<TCFilePicker *>(widget)) {
        static const char *const modes[] = {"SelectFile", "SelectFiles", "SelectFolder", "SaveAs"};
        return {QStringLiteral("picker %1: %2 | %3")
                    .arg(QLatin1String(modes[picker->mode()]), picker->placeholderText(), picker->filter())};
    }
    if (auto *stack = qobject_cast<QStackedWidget *>(widget)) {
        QStringList lines{QStringLiteral("stack")};
        for (int i = 0; i < stack->count(); ++i)
            lines << QStringLiteral("  ") + describeWidget(stack->widget(i)).join(QLatin1Char('\n'));
        return lines;
    }
    if (kind == QLatin1String("TCWidget") && widget->layout()) {
        QStringList lines{QStringLiteral("group")};
        for (const QString &line : describeLayout(widget->layout()))
            lines << QStringLiteral("  ") + line;
        return lines;
    }
    if (qobject_cast<TCLineFrame *>(widget))
        return {QStringLiteral("line")};
    if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
        const QByteArray property = radio->dynamicPropertyNames().value(0);
        return {QStringLiteral("radio: %1 (%2=%3)")
                    .arg(radio->text(), QString::fromLatin1(property), radio->property(property).toString())};
    }
    if (auto *check = qobject_cast<QCheckBox *>(widget))
        return {withTip(QStringLiteral("check: ") + check->text(), check)};
    if (auto *label = qobject_cast<QLabel *>(widget))
        return {withTip((label->wordWrap() ? QStringLiteral("wrapped label: ") : QStringLiteral("label: ")) + label->text(),
                        label)};
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return {withTip(QStringLiteral("edit: ") + edit->placeholderText(), edit)};
    if (auto *edit = qobject_cast<QTextEdit *>(widget))
        return {QStringLiteral("text %1: %2").arg(edit->maximumHeight()).arg(edit->placeholderText())};
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) {
            const QString tip = combo->itemData(i, Qt::ToolTipRole).toString();
            items << combo->itemText(i) + QLatin1Char('=') + combo->itemData(i).toString()
                       + (tip.isEmpty() ? QString() : QStringLiteral(" (tip: ") + tip + QLatin1Char(')'));
        }
        return {QStringLiteral("combo: ") + items.join(QStringLiteral("; "))};
    }
    return {kind};
}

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
            QStringList row;
            for (int j = 0; j < item->layout()->count(); ++j)
                row << describeWidget(item->layout()->itemAt(j)->widget()).join(QLatin1Char('\n'));
            lines << QStringLiteral("row: ") + row.join(QStringLiteral(", "));
        }
    }
    return lines;
}

TCWidget *formOf(QWidget *page)
{
    return page->findChild<TCWidget *>(QStringLiteral("form"));
}

const QString kSourceMapTip = QStringLiteral(
    "If specified, a source map file mapping the generated source files back to the original source file will be "
    "output to the specified path. The %outname% placeholder will expand to the name of the output file that the "
    "source map corresponds to.");
const QString kDefinePlaceholder = QStringLiteral(
    "Override the value of a variable annotated @define. The format is <name>[=<val>], where <name> is the name of "
    "a @define variable and <val> is a boolean, number, or a single-quot ed string that contains no single quotes. "
    "If [=<val>] is omitted, the variable is marked true");

const QString kClosureRefuses =
    QStringLiteral("Not available: the bundled Closure Compiler does not support this option.");
const QString kHtmlCompressorRefuses = QStringLiteral(
    "Not available: the bundled HTML Compressor does not support this option (it stops with an error on every file).");

const QStringList kClosureFresh{"--compilation_level=WHITESPACE_ONLY", "--language_in=ECMASCRIPT3"};
const QStringList kStylesheetsFresh{"--input-orientation", "LTR", "--output-orientation", "NOCHANGE",
                                    "--rename", "NONE", "--vendor", "WEBKIT"};
const QStringList kHtmlFresh{"--type", "html", "--remove-surrounding-spaces", "min"};

} // namespace

class TstPages : public QObject {
    Q_OBJECT

private slots:
    void pickerModes_data();
    void pickerModes();
    void pickerValue_data();
    void pickerValue();
    void pickerClear();
    void subWidgetTitle();
    void elidedTitle();

    void skeleton_data();
    void skeleton();
    void formContents_data();
    void formContents();
    void phpAndHomePages();

    void jsArguments_data();
    void jsArguments();
    void jsDestination();
    void cssArguments_data();
    void cssArguments();
    void cssRenamingMapFormatFollowsCheckBox();
    void htmlArguments_data();
    void htmlArguments();
    void htmlVisibility();
    void unsupportedOptions_data();
    void unsupportedOptions();

    void pageStack_data();
    void pageStack();
};

void TstPages::pickerModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("browse");
    QTest::newRow("file") << 0 << "Select File" << "Browse...";
    QTest::newRow("files") << 1 << "Select Files" << "Browse...";
    QTest::newRow("folder") << 2 << "Select Folder" << "Browse...";
    QTest::newRow("save as") << 3 << "Save as" << "Save...";
}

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

    picker.setPlaceholderText(QStringLiteral("Output Folder"));
    QCOMPARE(edit->placeholderText(), QStringLiteral("Output Folder"));
}

void TstPages::pickerValue_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("file") << 0 << "/a/b c.js" << QVariant(QStringLiteral("/a/b c.js"));
    QTest::newRow("folder") << 2 << "/out" << QVariant(QStringLiteral("/out"));
    QTest::newRow("save as") << 3 << "/out/all.js" << QVariant(QStringLiteral("/out/all.js"));
    QTest::newRow("empty file") << 0 << "" << QVariant(QString());
    QTest::newRow("three files") << 1 << "/a.js;/b.js;/c.js" << QVariant(QStringList{"/a.js", "/b.js", "/c.js"});
    QTest::newRow("one file") << 1 << "/a.js" << QVariant(QStringList{"/a.js"});
    QTest::newRow("empty parts kept") << 1 << ";/a.js;" << QVariant(QStringList{"", "/a.js", ""});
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
    QCOMPARE(value.isValid(), expected.isValid());
    QCOMPARE(value.userType(), expected.userType());
    QCOMPARE(value, expected);
}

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

void TstPages::skeleton_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("title");
    QTest::newRow("javascript") << int(Javascript) << "Javascript Compiler";
    QTest::newRow("css") << int(Css) << "CSS Minifier";
    QTest::newRow("html") << int(Html) << "HTML/XML Minifier";
}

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

void TstPages::formContents_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("javascript") << int(Javascript) << QStringList{
        "spacing 15",
        "row: label: Destination:, check: Compile into one file",
        "stack",
        "  picker SelectFolder: Output Folder | All Files (*.*)",
        "  picker SaveAs: Output File | All Files (*.*)",
        "spacing 15",
        "line",
        "spacing 15",
        "row: label: Compiler: , radio: YUI (compiler=0), radio: Closure Compiler (compiler=1)",
        "spacing 15",
        "group",
        "  check: Minify only, do not obfuscate",
        "  check: Preserve all semicolons",
        "  check: Disable all micro optimizations",
        "  spacing 15",
        "  label: Insert a line break after:",
        "  edit: Column Number",
        "group",
        "  check: Accept \"const\" keyword. | disabled | tip: " + kClosureRefuses,
        "  check: AngularJS pass | tip: Generate $inject properties for AngularJS for functions annotated with @ngInject",
        "  spacing 15",
        "  label: Compilation Level:",
        "  combo: Whitespaces Only=WHITESPACE_ONLY; Simple Optimizations=SIMPLE_OPTIMIZATIONS; "
        "Advanced Optimizations (not recommended)=ADVANCED_OPTIMIZATIONS",
        "  spacing 15",
        "  check: Create Name Map Files | disabled | tip: " + kClosureRefuses,
        "  check: Create Source Map | tip: " + kSourceMapTip,
        "  check: Enable Debugging Options.",
        "  spacing 15",
        "  label: Define:",
        "  text 70: " + kDefinePlaceholder,
        "  spacing 15",
        "  label: Externs:",
        "  picker SelectFiles: The file containing JavaScript externs. You may specify multiple. | All Files (*.*)",
        "  spacing 15",
        "  label: Extra Annotation Names:",
        "  text 70: A whitelist of tag names in JSDoc. You may specify multiple.",
        "  spacing 15",
        "  label: Flag File: | tip: A file containing additional command-line options.",
        "  picker SelectFile: Select File | All Files (*.*)",
        "  spacing 15",
        "  label: Formatting:",
        "  combo: PRETTY_PRINT=PRETTY_PRINT; PRINT_INPUT_DELIMITER=PRINT_INPUT_DELIMITER; SINGLE_QUOTES=SINGLE_QUOTES",
        "  spacing 15",
        "  check: Generate Export Codes | tip: Generates export code for those marked with @export",
        "  spacing 15",
        "  label: Language:",
        "  combo: ECMAScript 3=ECMASCRIPT3; ECMAScript 5=ECMASCRIPT5; ECMAScript 5 (Strict)=ECMASCRIPT5_STRICT; "
        "ECMAScript 2015=ECMASCRIPT_2015; ECMAScript 2017=ECMASCRIPT_2017; ECMAScript 2020=ECMASCRIPT_2020; "
        "ECMAScript 2021=ECMASCRIPT_2021; Latest=ECMASCRIPT_NEXT",
        "  spacing 15",
        "  label: Output Language:",
        "  combo: Same as input= (tip: Keeps the language of the sources: nothing is rewritten for older browsers.); "
        "ECMAScript 5=ECMASCRIPT5 (tip: Rewrites newer syntax (let and const, arrow functions, classes, async "
        "functions, optional chaining, ...) as ECMAScript 5, for older browsers such as Internet Explorer 11. Some of "
        "it (async functions, for-of loops) needs helper code that \"Whitespaces Only\" does not add: choose an "
        "optimization level for it.); "
        "ECMAScript 2015=ECMASCRIPT_2015 (tip: Rewrites syntax newer than ECMAScript 2015 (async functions, optional "
        "chaining, \"??\", ...), for browsers that know ECMAScript 2015 but not its later editions.)",
        "  spacing 15",
        "  check: Process CommonJS modules. | tip: Process CommonJS modules to a concatenable form.",
        "  check: Process jQuery primitives. | disabled | tip: " + kClosureRefuses,
        "spacing 15",
    };

    QTest::newRow("css") << int(Css) << QStringList{
        "spacing 15",
        "label: Destination:",
        "picker SelectFolder: Output Folder | All Files (*.*)",
        "spacing 15",
        "line",
        "spacing 15",
        "row: label: Compiler: , radio: YUI (compiler=0), radio: Closure Stylesheet (compiler=2)",
        "spacing 15",
        "group",
        "  label: Insert a line break after:",
        "  edit: Column Number",
        "group",
        "  label: Copyright Notice:",
        "  text 120: Copyright notice to prepend to the output",
        "  spacing 15",
        "  check: Allow Unrecognized functions",
        "  check: Allow Unrecognized properties",
        "  spacing 15",
        "  label: Allowed non-standard function:",
        "  edit: Specify a non-standard function to whitelist, like alpha()",
        "  spacing 15",
        "  label: Allowed unrecognized property:",
        "  edit: Specify an unrecognized property to whitelist",
        "  spacing 15",
        "  label: Define:",
        "  text 70: Specifies the name of a true condition. The condition name can be used in @if boolean expressions. "
        "The conditions are ignored if GSS extensions are not enabled.",
        "  spacing 15",
        "  label: Excluded Classes from renaming:",
        "  text 70: Pass a list of CSS class names that shouldn't be renamed.",
        "  spacing 15",
        "  label: GSS Function Map provider",
        "  edit: The fully qualified class name of a map provider of custom GSS functions to resolve.",
        "  spacing 15",
        "  label: Input Orientation:",
        "  combo: Left to Right (LTR)=LTR; Right to Left (RTL)=RTL",
        "  spacing 15",
        "  label: Output Orientation:",
        "  combo: No Change (NOCHANGE)=NOCHANGE; Left to Right (LTR)=LTR; Right to Left (RTL)=RTL",
        "  spacing 15",
        "  check: Output Renaming Map | tip: Whether to output renaming map",
        "  spacing 15",
        "  label: Output Renaming Map Format:",
        "  combo: Closure Compiled=CLOSURE_COMPILED; Closure Uncompiled=CLOSURE_UNCOMPILED; Json format=JSON; "
        "Properties=PROPERTIES",
        "  spacing 15",
        "  check: Pretty Print | tip: Whether to format the output with newlines and indents so that it is more "
        "readable.",
        "  spacing 15",
        "  label: Rename:",
        "  combo: None=NONE; Debug=DEBUG; Closure=CLOSURE",
        "  spacing 15",
        "  label: Vendor",
        "  combo: Webkit=WEBKIT; Mozilla=MOZILLA; Microsoft=MICROSOFT; Opera=OPERA; Konqueror=KONQUEROR",
    };

    QTest::newRow("html") << int(Html) << QStringList{
        "spacing 15",
        "label: Destination:",
        "picker SelectFolder: Output Folder | All Files (*.*)",
        "spacing 15",
        "line",
        "spacing 15",
        "row: label: Type: , radio: HTML Documents (type=0), radio: XML Documents (type=1)",
        "spacing 15",
        "group",
        "  check: Preserve comments",
        "  check: Preserve multiple spaces",
        "  check: Preserve line breaks",
        "  check: Remove intertag spaces",
        "  check: Remove unneeded quotes",
        "  check: Change doctype to <!DOCTYPE html>",
        "  check: Remove TYPE attribute from STYLE tags",
        "  check: Remove TYPE attribute from LINK tags",
        "  check: Remove TYPE and LANGUAGE from SCRIPT tags",
        "  check: Remove METHOD=\"GET\" from FORM tags",
        "  check: Remove TYPE=\"TEXT\" from INPUT tags",
        "  check: Remove values from boolean tag attributes",
        "  check: Remove \"javascript:\" from inline event handlers",
        "  check: Remove \"http:\" from tag attributes",
        "  check: Remove \"https:\" from tag attributes",
        "  spacing 15",
        "  label: Remove Surrounding Spaces:",
        "  combo: min=min; max=max; all=all; custom_list=custom_list",
        "  spacing 15",
        "  check: Compress Javascript",
        "  box: Javascript Compression",
        "    row: label: Compiler: , radio: YUI (compiler=0), radio: Closure Compiler (compiler=1)",
        "    spacing 15",
        "    group",
        "      check: Minify only, do not obfuscate",
        "      check: Preserve all semicolons",
        "      check: Disable all micro optimizations",
        "      spacing 15",
        "      wrapped label: Insert a line break after (optional): | disabled | tip: " + kHtmlCompressorRefuses,
        "      edit: Column Number | disabled | tip: " + kHtmlCompressorRefuses,
        "    group",
        "      label: Compilation level:",
        "      combo: Whitespace only=whitespace; Simple Optimization=simple; "
        "Advanced Optimization (not recommended)=advanced",
        "      spacing 15",
        "      label: Custom externs file:",
        "      picker SelectFile: Select File | All Files (*.*)",
        "      spacing 15",
        "      check: Disable default built-in externs",
        "  check: Compress CSS",
        "  box: CSS Compression",
        "    spacing 15",
        "    label: Insert a line break after (optional): | disabled | tip: " + kHtmlCompressorRefuses,
        "    edit: Column Number | disabled | tip: " + kHtmlCompressorRefuses,
        "  check: Preserve <?php ... ?> tags",
        "  check: Preserve <% ... %> tags",
        "  check: Preserve <!--# ... --> tags",
        "  spacing 15",
        "  wrapped label: Read regular expressions that define custom preservation rules from file:",
        "  picker SelectFile: Select File | Plain Text (*.txt)",
        "group",
        "  check: Preserve comments",
        "  check: Preserve intertag spaces",
    };
}

void TstPages::formContents()
{
    QFETCH(int, page);
    QFETCH(QStringList, expected);
    const std::unique_ptr<QWidget> widget = makePage(page);
    TCWidget *form = formOf(widget.get());
    QVERIFY(form);
    const QStringList actual = describeLayout(form->layout());
    for (int i = 0; i < qMin(actual.size(), expected.size()); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
    QCOMPARE(actual.size(), expected.size());

    // Tool choices and document types are clicked with the pointing hand.
    for (QRadioButton *radio : widget->findChildren<QRadioButton *>())
        QCOMPARE(radio->cursor().shape(), Qt::PointingHandCursor);
}

void TstPages::phpAndHomePages()
{
    TCPHPPage php;
    QCOMPARE(php.outputPath(), QString());
    QCOMPARE(php.compilerId(), 4);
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

    TCHomePage home;
    QVERIFY(home.layout());
    QCOMPARE(home.layout()->count(), 0);
}

void TstPages::jsArguments_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("compilerId");
    const QString closure = QStringLiteral("click|Closure Compiler");
    auto withClosure = [&](const QStringList &actions) { return QStringList{closure} + actions; };
    // The fresh Closure list with elements inserted before the language element.
    auto closureList = [](const QStringList &beforeLevel, const QStringList &beforeLanguage) {
        return beforeLevel + QStringList{"--compilation_level=WHITESPACE_ONLY"} + beforeLanguage
            + QStringList{"--language_in=ECMASCRIPT3"};
    };

    QTest::newRow("fresh") << QStringList() << QStringList{"--type", "js"} << 0;
    QTest::newRow("nomunge") << QStringList{"click|Minify only, do not obfuscate"}
                             << QStringList{"--type", "js", "--nomunge"} << 0;
    QTest::newRow("preserve semi") << QStringList{"click|Preserve all semicolons"}
                                   << QStringList{"--type", "js", "--preserve-semi"} << 0;
    QTest::newRow("no optimizations") << QStringList{"click|Disable all micro optimizations"}
                                      << QStringList{"--type", "js", "--disable-optimizations"} << 0;
    QTest::newRow("column of blanks") << QStringList{"set|Column Number|   "} << QStringList{"--type", "js"} << 0;
    QTest::newRow("padded column") << QStringList{"set|Column Number| 80 "}
                                   << QStringList{"--type", "js", "--line-break", "80"} << 0;
    QTest::newRow("yui all") << QStringList{"set|Column Number|120", "click|Disable all micro optimizations",
                                            "click|Preserve all semicolons", "click|Minify only, do not obfuscate"}
                             << QStringList{"--type", "js", "--nomunge", "--preserve-semi",
                                            "--disable-optimizations", "--line-break", "120"}
                             << 0;
    QTest::newRow("yui merged") << QStringList{"click|Compile into one file"}
                                << QStringList{"__merged__", "--type", "js"} << 0;
    QTest::newRow("unchecked again") << QStringList{"click|Preserve all semicolons", "click|Preserve all semicolons"}
                                     << QStringList{"--type", "js"} << 0;
    QTest::newRow("closure options hidden")
        << QStringList{closure, "click|AngularJS pass", "set|Define:|A=1", "click|YUI"} << QStringList{"--type", "js"}
        << 0;

    QTest::newRow("closure fresh") << withClosure({}) << kClosureFresh << 1;
    QTest::newRow("closure merged") << QStringList{"click|Compile into one file", closure}
                                    << QStringList{"__merged__"} + kClosureFresh << 1;
    QTest::newRow("yui options hidden")
        << QStringList{"click|Minify only, do not obfuscate", "set|Column Number|80", closure} << kClosureFresh << 1;
    QTest::newRow("angular") << withClosure({"click|AngularJS pass"}) << closureList({"--angular_pass"}, {}) << 1;
    QTest::newRow("simple level") << withClosure({"set|Compilation Level:|SIMPLE_OPTIMIZATIONS"})
                                  << QStringList{"--compilation_level=SIMPLE_OPTIMIZATIONS", "--language_in=ECMASCRIPT3"}
                                  << 1;
    QTest::newRow("advanced level")
        << withClosure({"set|Compilation Level:|ADVANCED_OPTIMIZATIONS"})
        << QStringList{"--compilation_level=ADVANCED_OPTIMIZATIONS", "--language_in=ECMASCRIPT3"} << 1;
    QTest::newRow("source map with its path") << withClosure({"click|Create Source Map"})
                                              << closureList({}, {"--create_source_map=%outname%.map"}) << 1;
    QTest::newRow("debug brings formatting") << withClosure({"click|Enable Debugging Options."})
                                             << closureList({}, {"--debug", "--formatting=PRETTY_PRINT"}) << 1;
    QTest::newRow("formatting needs debug")
        << withClosure({"click|Enable Debugging Options.", "set|Formatting:|SINGLE_QUOTES",
                        "click|Enable Debugging Options."})
        << kClosureFresh << 1;
    QTest::newRow("debug with chosen formatting")
        << withClosure({"click|Enable Debugging Options.", "set|Formatting:|PRINT_INPUT_DELIMITER"})
        << closureList({}, {"--debug", "--formatting=PRINT_INPUT_DELIMITER"}) << 1;
    QTest::newRow("source map keeps formatting")
        << withClosure({"click|Enable Debugging Options.", "click|Create Source Map"})
        << closureList({}, {"--create_source_map=%outname%.map", "--debug", "--formatting=PRETTY_PRINT"}) << 1;
    QTest::newRow("one define") << withClosure({"set|Define:|DEBUG=false"})
                                << closureList({}, {"--define=DEBUG=false"}) << 1;
    QTest::newRow("define per line") << withClosure({"set|Define:|  DEBUG=false \n\n\tNAME='x y'\n"})
                                     << closureList({}, {"--define=DEBUG=false", "--define=NAME='x y'"}) << 1;
    QTest::newRow("define of blanks") << withClosure({"set|Define:| \n \n"}) << kClosureFresh << 1;
    QTest::newRow("one externs file") << withClosure({"set|Externs:|/lib/jquery externs.js"})
                                      << closureList({}, {"--externs=/lib/jquery externs.js"}) << 1;
    QTest::newRow("externs per file")
        << withClosure({"set|Externs:|/lib/b.js;/lib/a.js;/lib/c.js"})
        << closureList({}, {"--externs=/lib/b.js", "--externs=/lib/a.js", "--externs=/lib/c.js"}) << 1;
    QTest::newRow("annotation per line")
        << withClosure({"set|Extra Annotation Names:|ngInject\n  jsx  \n"})
        << closureList({}, {"--extra_annotation_name=ngInject", "--extra_annotation_name=jsx"}) << 1;
    QTest::newRow("flag file") << withClosure({"set|Flag File:|/etc/closure flags.txt"})
                               << closureList({}, {"--flagfile=/etc/closure flags.txt"}) << 1;
    QTest::newRow("exports") << withClosure({"click|Generate Export Codes"})
                             << closureList({}, {"--generate_exports"}) << 1;
    QTest::newRow("strict language")
        << withClosure({"set|Language:|ECMASCRIPT5_STRICT"})
        << QStringList{"--compilation_level=WHITESPACE_ONLY", "--language_in=ECMASCRIPT5_STRICT"} << 1;
    QTest::newRow("common js") << withClosure({"click|Process CommonJS modules."})
                               << kClosureFresh + QStringList{"--process_common_js_modules"} << 1;
    const QVector<QPair<QString, QString>> languages{
        {"ECMASCRIPT5", "ECMAScript 5"},         {"ECMASCRIPT_2015", "ECMAScript 2015"},
        {"ECMASCRIPT_2017", "ECMAScript 2017"}, {"ECMASCRIPT_2020", "ECMAScript 2020"},
        {"ECMASCRIPT_2021", "ECMAScript 2021"}, {"ECMASCRIPT_NEXT", "Latest"}};
    for (const auto &language : languages) {
        QTest::newRow(qPrintable("language " + language.second))
            << withClosure({"set|Language:|" + language.first})
            << QStringList{"--compilation_level=WHITESPACE_ONLY", "--language_in=" + language.first} << 1;
    }
    QTest::newRow("output ECMAScript 5") << withClosure({"set|Output Language:|ECMASCRIPT5"})
                                         << kClosureFresh + QStringList{"--language_out=ECMASCRIPT5"} << 1;
    QTest::newRow("output ECMAScript 2015")
        << withClosure({"set|Language:|ECMASCRIPT_NEXT", "set|Output Language:|ECMASCRIPT_2015"})
        << QStringList{"--compilation_level=WHITESPACE_ONLY", "--language_in=ECMASCRIPT_NEXT",
                       "--language_out=ECMASCRIPT_2015"}
        << 1;
    QTest::newRow("output same as input again")
        << withClosure({"set|Output Language:|ECMASCRIPT5", "set|Output Language:|"}) << kClosureFresh << 1;
    QTest::newRow("output language hidden under yui")
        << QStringList{closure, "set|Output Language:|ECMASCRIPT5", "click|YUI"} << QStringList{"--type", "js"} << 0;
    QTest::newRow("closure all")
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
        << QStringList{"__merged__",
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
        << 1;
}

void TstPages::jsArguments()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, expected);
    QFETCH(int, compilerId);
    TCJSPage page;
    const QString why = applyAll(&page, actions);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(page.arguments(), expected);
    QCOMPARE(page.compilerId(), compilerId);
    // Reading the list changes nothing.
    QCOMPARE(page.arguments(), expected);
}

void TstPages::jsDestination()
{
    TCJSPage page;
    QString why = applyAll(&page, {"set|Output Folder|/work/out"});
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(page.outputPath(), QStringLiteral("/work/out"));

    why = applyAll(&page, {"click|Compile into one file", "set|Output File|/work/all.min.js"});
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(page.outputPath(), QStringLiteral("/work/all.min.js"));
    QCOMPARE(page.arguments().value(0), QStringLiteral("__merged__"));

    why = applyAll(&page, {"click|Compile into one file"});
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(page.outputPath(), QStringLiteral("/work/out"));
    QCOMPARE(page.arguments(), (QStringList{"--type", "js"}));

    // Only a click switches the destination; setting the state in code does not.
    auto *oneFile = qobject_cast<QCheckBox *>(TCPageDriver::option(&page, "Compile into one file", &why));
    QVERIFY(oneFile);
    oneFile->setChecked(true);
    QCOMPARE(page.outputPath(), QStringLiteral("/work/out"));
    QCOMPARE(page.arguments().value(0), QStringLiteral("__merged__"));
}

void TstPages::cssArguments_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("compilerId");
    const QString closure = QStringLiteral("click|Closure Stylesheet");
    auto withClosure = [&](const QStringList &actions) { return QStringList{closure} + actions; };
    // The fresh Closure Stylesheets list with elements before it, before the renaming
    // element and before the vendor pair.
    auto closureList = [](const QStringList &front, const QStringList &middle, const QStringList &beforeRename) {
        return front + QStringList{"--input-orientation", "LTR", "--output-orientation", "NOCHANGE"} + middle
            + beforeRename + QStringList{"--rename", "NONE", "--vendor", "WEBKIT"};
    };

    QTest::newRow("fresh") << QStringList() << QStringList{"--type", "css"} << 0;
    QTest::newRow("column of blanks") << QStringList{"set|Column Number|  "} << QStringList{"--type", "css"} << 0;
    QTest::newRow("padded column") << QStringList{"set|Column Number| 120 "}
                                   << QStringList{"--type", "css", "--line-break", "120"} << 0;
    QTest::newRow("stylesheets options hidden")
        << QStringList{closure, "click|Pretty Print", "set|Rename:|CLOSURE", "click|YUI"}
        << QStringList{"--type", "css"} << 0;

    QTest::newRow("stylesheets fresh") << withClosure({}) << kStylesheetsFresh << 2;
    QTest::newRow("yui options hidden") << QStringList{"set|Column Number|80", closure} << kStylesheetsFresh << 2;
    QTest::newRow("notice of blanks") << withClosure({"set|Copyright Notice:|  \n\t "}) << kStylesheetsFresh << 2;
    QTest::newRow("notice kept as written")
        << withClosure({"set|Copyright Notice:|  (c) 2024 Example\n  All rights reserved.  "})
        << closureList({"--copyright-notice", "  (c) 2024 Example\n  All rights reserved.  "}, {}, {}) << 2;
    QTest::newRow("allow functions") << withClosure({"click|Allow Unrecognized functions"})
                                     << closureList({"--allow-unrecognized-functions"}, {}, {}) << 2;
    QTest::newRow("allow properties") << withClosure({"click|Allow Unrecognized properties"})
                                      << closureList({"--allow-unrecognized-properties"}, {}, {}) << 2;
    QTest::newRow("allowed function")
        << withClosure({"set|Allowed non-standard function:|  alpha() "})
        << closureList({"--allowed-non-standard-function", "alpha()"}, {}, {}) << 2;
    QTest::newRow("allowed function of blanks") << withClosure({"set|Allowed non-standard function:|   "})
                                                << kStylesheetsFresh << 2;
    QTest::newRow("allowed property")
        << withClosure({"set|Allowed unrecognized property:| -webkit-foo"})
        << closureList({"--allowed-unrecognized-property", "-webkit-foo"}, {}, {}) << 2;
    QTest::newRow("one define") << withClosure({"set|Define:| IE "}) << closureList({"--define", "IE"}, {}, {}) << 2;
    QTest::newRow("define per line") << withClosure({"set|Define:|IE\n\n  MOBILE  \n"})
                                     << closureList({"--define", "IE", "--define", "MOBILE"}, {}, {}) << 2;
    QTest::newRow("define of blanks") << withClosure({"set|Define:| \n "}) << kStylesheetsFresh << 2;
    QTest::newRow("excluded class per line")
        << withClosure({"set|Excluded Classes from renaming:|keep-one\n keep-two \n"})
        << closureList({"--excluded-classes-from-renaming", "keep-one", "--excluded-classes-from-renaming",
                        "keep-two"},
                       {}, {})
        << 2;
    QTest::newRow("function map provider")
        << withClosure({"set|GSS Function Map provider| com.example.Functions "})
        << closureList({"--gss-function-map-provider", "com.example.Functions"}, {}, {}) << 2;
    QTest::newRow("orientations") << withClosure({"set|Input Orientation:|RTL", "set|Output Orientation:|LTR"})
                                  << QStringList{"--input-orientation", "RTL", "--output-orientation", "LTR",
                                                 "--rename", "NONE", "--vendor", "WEBKIT"}
                                  << 2;
    QTest::newRow("renaming map")
        << withClosure({"click|Output Renaming Map"})
        << closureList({}, {"--output-renaming-map", "--output-renaming-map-format", "CLOSURE_COMPILED"}, {}) << 2;
    QTest::newRow("renaming map as json")
        << withClosure({"click|Output Renaming Map", "set|Output Renaming Map Format:|JSON"})
        << closureList({}, {"--output-renaming-map", "--output-renaming-map-format", "JSON"}, {}) << 2;
    QTest::newRow("format without map")
        << withClosure({"click|Output Renaming Map", "set|Output Renaming Map Format:|JSON", "click|Output Renaming Map"})
        << kStylesheetsFresh << 2;
    QTest::newRow("pretty print") << withClosure({"click|Pretty Print"}) << closureList({}, {}, {"--pretty-print"})
                                  << 2;
    QTest::newRow("rename and vendor")
        << withClosure({"set|Rename:|DEBUG", "set|Vendor|KONQUEROR"})
        << QStringList{"--input-orientation", "LTR", "--output-orientation", "NOCHANGE", "--rename", "DEBUG",
                       "--vendor", "KONQUEROR"}
        << 2;
    QTest::newRow("stylesheets all")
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
                       "--output-orientation", "RTL", "--output-renaming-map", "--output-renaming-map-format",
                       "PROPERTIES", "--pretty-print", "--rename", "CLOSURE", "--vendor", "MOZILLA"}
        << 2;
}

void TstPages::cssArguments()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, expected);
    QFETCH(int, compilerId);
    TCCSSPage page;
    const QString why = applyAll(&page, actions);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(page.arguments(), expected);
    QCOMPARE(page.compilerId(), compilerId);
}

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

void TstPages::htmlArguments_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("expected");
    auto html = [](const QStringList &afterFlags, const QStringList &afterSpaces = {}) {
        return QStringList{"--type", "html"} + afterFlags + QStringList{"--remove-surrounding-spaces", "min"}
            + afterSpaces;
    };

    QTest::newRow("fresh") << QStringList() << kHtmlFresh;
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
        QTest::newRow(qPrintable(box.second)) << QStringList{"click|" + box.first} << html({box.second});
        allClicks.prepend("click|" + box.first);
        allFlags << box.second;
    }
    QTest::newRow("surrounding spaces") << QStringList{"set|Remove Surrounding Spaces:|custom_list"}
                                        << QStringList{"--type", "html", "--remove-surrounding-spaces", "custom_list"};
    QTest::newRow("compress js") << QStringList{"click|Compress Javascript"}
                                 << html({}, {"--compress-js", "--js-compressor", "yui"});
    QTest::newRow("yui in html")
        << QStringList{"click|Compress Javascript", "click|Disable all micro optimizations",
                       "click|Preserve all semicolons", "click|Minify only, do not obfuscate"}
        << html({}, {"--compress-js", "--js-compressor", "yui", "--nomunge", "--preserve-semi",
                     "--disable-optimizations"});
    QTest::newRow("closure in html") << QStringList{"click|Compress Javascript", "click|Closure Compiler"}
                                     << html({}, {"--compress-js", "--js-compressor", "closure",
                                                  "--closure-opt-level", "whitespace"});
    QTest::newRow("closure options")
        << QStringList{"click|Compress Javascript", "click|Closure Compiler", "click|Disable default built-in externs",
                       "set|Custom externs file:|/lib/externs.js", "set|Compilation level:|advanced"}
        << html({}, {"--compress-js", "--js-compressor", "closure", "--closure-opt-level", "advanced",
                     "--closure-externs", "/lib/externs.js", "--closure-custom-externs-only"});
    QTest::newRow("yui options unread under closure")
        << QStringList{"click|Compress Javascript", "click|Minify only, do not obfuscate", "click|Closure Compiler"}
        << html({}, {"--compress-js", "--js-compressor", "closure", "--closure-opt-level", "whitespace"});
    QTest::newRow("closure options unread under yui")
        << QStringList{"click|Compress Javascript", "click|Closure Compiler", "set|Compilation level:|simple",
                       "click|YUI"}
        << html({}, {"--compress-js", "--js-compressor", "yui"});
    QTest::newRow("js options unread when unchecked")
        << QStringList{"click|Compress Javascript", "click|Minify only, do not obfuscate", "click|Compress Javascript"}
        << kHtmlFresh;
    QTest::newRow("compress css") << QStringList{"click|Compress CSS"} << html({}, {"--compress-css"});
    QTest::newRow("css options unread when unchecked")
        << QStringList{"click|Compress CSS", "click|Compress CSS"} << kHtmlFresh;
    QTest::newRow("preserve php") << QStringList{"click|Preserve <?php ... ?> tags"} << html({}, {"--preserve-php"});
    QTest::newRow("preserve server script")
        << QStringList{"click|Preserve <% ... %> tags"} << html({}, {"--preserve-server-script"});
    QTest::newRow("preserve ssi") << QStringList{"click|Preserve <!--# ... --> tags"} << html({}, {"--preserve-ssi"});
    QTest::newRow("custom rules")
        << QStringList{"set|Read regular expressions that define custom preservation rules from file:|/r/rules.txt"}
        << html({}, {"--preserve", "/r/rules.txt"});

    QTest::newRow("html all")
        << QStringList{"set|Read regular expressions that define custom preservation rules from file:|/r.txt",
                       "click|Preserve <!--# ... --> tags", "click|Preserve <% ... %> tags",
                       "click|Preserve <?php ... ?> tags", "click|Compress CSS", "click|Compress Javascript",
                       "set|Remove Surrounding Spaces:|max"}
               + allClicks
        << QStringList{"--type", "html"} + allFlags
               + QStringList{"--remove-surrounding-spaces", "max", "--compress-js", "--js-compressor", "yui",
                             "--compress-css", "--preserve-php", "--preserve-server-script", "--preserve-ssi",
                             "--preserve", "/r.txt"};

    QTest::newRow("xml fresh") << QStringList{"click|XML Documents"} << QStringList{"--type", "xml"};
    QTest::newRow("xml comments") << QStringList{"click|XML Documents", "click|Preserve comments"}
                                  << QStringList{"--type", "xml", "--preserve-comments"};
    QTest::newRow("xml all") << QStringList{"click|XML Documents", "click|Preserve intertag spaces",
                                            "click|Preserve comments"}
                             << QStringList{"--type", "xml", "--preserve-comments", "--preserve-intertag-spaces"};
    QTest::newRow("html options unread for xml")
        << QStringList{"click|Preserve comments", "click|Compress Javascript", "click|Remove intertag spaces",
                       "click|XML Documents"}
        << QStringList{"--type", "xml"};
    QTest::newRow("xml options unread for html")
        << QStringList{"click|XML Documents", "click|Preserve comments", "click|HTML Documents"} << kHtmlFresh;
}

void TstPages::htmlArguments()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, expected);
    TCHTMLPage page;
    const QString why = applyAll(&page, actions);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(page.arguments(), expected);
    QCOMPARE(page.compilerId(), 3);
}

void TstPages::htmlVisibility()
{
    TCHTMLPage page;
    QString why;
    auto shown = [&](const QString &name) {
        QString unused;
        return TCPageDriver::option(&page, name, &unused) != nullptr;
    };
    QVERIFY(shown("Compress Javascript"));
    QVERIFY(!shown("Preserve intertag spaces"));
    QVERIFY(!shown("YUI"));
    QVERIFY(!shown("CSS Compression > Column Number"));

    QVERIFY(applyAll(&page, {"click|Compress Javascript"}).isEmpty());
    QVERIFY(shown("Minify only, do not obfuscate"));
    QVERIFY(!shown("Compilation level:"));
    QVERIFY(applyAll(&page, {"click|Closure Compiler"}).isEmpty());
    QVERIFY(!shown("Minify only, do not obfuscate"));
    QVERIFY(shown("Compilation level:"));
    QVERIFY(!shown("CSS Compression > Column Number"));

    QVERIFY(applyAll(&page, {"click|Compress CSS", "click|Compress Javascript"}).isEmpty());
    QVERIFY(shown("CSS Compression > Column Number"));
    QVERIFY(!shown("Compilation level:"));

    // The document types show one group each and keep what was set in the other.
    QVERIFY(applyAll(&page, {"click|XML Documents"}).isEmpty());
    QVERIFY(shown("Preserve intertag spaces"));
    QVERIFY(!shown("Compress CSS"));
    QVERIFY(applyAll(&page, {"click|HTML Documents"}).isEmpty());
    QVERIFY(!shown("Preserve intertag spaces"));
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
    QTest::newRow("const keyword") << int(Javascript) << QStringList{closure} << "Accept \"const\" keyword."
                                   << kClosureFresh;
    QTest::newRow("name map files") << int(Javascript) << QStringList{closure} << "Create Name Map Files"
                                    << kClosureFresh;
    QTest::newRow("jquery primitives")
        << int(Javascript) << QStringList{closure, "click|Compile into one file", "click|Process CommonJS modules."}
        << "Process jQuery primitives." << QStringList{"__merged__"} + kClosureFresh + QStringList{"--process_common_js_modules"};
    QTest::newRow("script line break")
        << int(Html) << QStringList{"click|Compress Javascript"} << "Javascript Compression > Column Number"
        << kHtmlFresh + QStringList{"--compress-js", "--js-compressor", "yui"};
    QTest::newRow("style line break") << int(Html) << QStringList{"click|Compress CSS"}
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
    QVERIFY(field->toolTip().startsWith(QStringLiteral("Not available: the bundled ")));
    const QString action = qobject_cast<QCheckBox *>(field) ? "click|" + option : "set|" + option + "|80";
    QCOMPARE(TCPageDriver::apply(widget.get(), action), action + QStringLiteral(": not enabled"));

    // The reason still shows on hover.
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), field->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(field, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), field->toolTip());
    QToolTip::hideText();

    // Whatever state it gets in, it never reaches the tool.
    auto arguments = [&] {
        return page == Javascript ? static_cast<TCJSPage *>(widget.get())->arguments()
                                  : static_cast<TCHTMLPage *>(widget.get())->arguments();
    };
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
    QTest::newRow("home") << int(Home) << QStringList() << QString() << 0 << QStringList();
    QTest::newRow("javascript yui") << int(Javascript) << QStringList{"set|Output Folder|/out/js"} << "/out/js" << 0
                                    << QStringList{"--type", "js"};
    QTest::newRow("javascript merged")
        << int(Javascript)
        << QStringList{"set|Output Folder|/out/js", "click|Compile into one file", "set|Output File|/out/all.js",
                       "click|Closure Compiler"}
        << "/out/all.js" << 1 << QStringList{"__merged__"} + kClosureFresh;
    QTest::newRow("css yui") << int(Css) << QStringList{"set|Output Folder|/out/css"} << "/out/css" << 0
                             << QStringList{"--type", "css"};
    QTest::newRow("css stylesheets") << int(Css) << QStringList{"click|Closure Stylesheet"} << QString() << 2
                                     << kStylesheetsFresh;
    QTest::newRow("html") << int(Html) << QStringList{"set|Output Folder|/out/html"} << "/out/html" << 3 << kHtmlFresh;
    QTest::newRow("xml") << int(Html) << QStringList{"click|XML Documents"} << QString() << 3
                         << QStringList{"--type", "xml"};
    QTest::newRow("php") << int(Php) << QStringList() << QString() << 4 << QStringList();
}

void TstPages::pageStack()
{
    QFETCH(int, page);
    QFETCH(QStringList, actions);
    QFETCH(QString, outputPath);
    QFETCH(int, compilerId);
    QFETCH(QStringList, arguments);
    TCPageWidget stack;
    const QString why = applyAll(stack.widget(page), actions);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    stack.setPage(page);
    QCOMPARE(stack.outputPath(), outputPath);
    QCOMPARE(stack.compilerId(), compilerId);
    QCOMPARE(stack.arguments(), arguments);

    // Only the current page answers.
    stack.setPage(page == Php ? Javascript : Php);
    QCOMPARE(stack.outputPath(), QString());
    QCOMPARE(stack.arguments(), page == Php ? (QStringList{"--type", "js"}) : QStringList());
}

QTEST_MAIN(TstPages)
#include "tst_pages.moc"
