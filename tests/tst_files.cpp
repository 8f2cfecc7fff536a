/*
 * Tests, with Qt Test, the file handling: the file set's type filters, its folder-containment and
 * destination rules, the lister's folder walk and what it leaves out, the tree section's picking,
 * lazy filling, removal, refresh and footer, and the file info panel's sizes, values and
 * placement. Each test builds real files in a QTemporaryDir with makeTree. It then drives the
 * widgets directly and compares file lists, tree item texts or label texts with expected values.
 * The helpers find widgets and actions by object name or visible text, so the tests depend on
 * those names. Where a message box may appear, a ModalAnswerer with a chosen button is in scope,
 * and its recorded texts and count are checked.
 */
#include "app/tcevents.h"
#include "compilers/tclogwidget.h"
#include "core/compileresult.h"
#include "compilers/compileresultviewer.h"
#include "files/tcfileindex.h"
#include "files/tcfileinfo.h"
#include "files/tcfilelister.h"
#include "core/tcfileset.h"
#include "files/tcfiletree.h"
#include "files/tcoverlay.h"
#include "files/tctreesection.h"
#include "app/tclabelelited.h"
#include "tcfixtures.h"
#include "tcmodal.h"
#include "widgets/tcrightwidget.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidgetItem>
#include <QtTest>

#include <cmath>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using TCFixtures::under;

namespace {
// Creates the given files (and their folders) below root; an entry ending in "/" is an empty folder.
bool makeTree(const QString &root, const QStringList &entries)
{
    // Only the mkpath results fold into made; writeFile's outcome is not checked, so true means
    // only that every empty folder was made. Calling mkpath before "&& made" keeps later folders
    // being made after an earlier one failed, which "made && mkpath" would skip.
    bool made = true;
    for (const QString &entry : entries) {
        // Entries are relative: root "/tmp/t" with entry "w/a.js" gives "/tmp/t/w/a.js".
        const QString path = root + QLatin1Char('/') + entry;
        // A trailing "/" marks a folder to create; anything else becomes a file holding the single
        // byte "x".
        if (entry.endsWith(QLatin1Char('/')))
            made = QDir().mkpath(path) && made;
        else
            TCFixtures::writeFile(path, "x");
    }
    return made;
}

// Gives column-0 texts of the direct children in the tree's current order; a lazily filled folder
// that was never expanded gives an empty list.
QStringList childTexts(const QTreeWidgetItem *item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

// Matches column-0 text exactly and returns the first hit, or null so the caller's QVERIFY can
// fail cleanly.
QTreeWidgetItem *childNamed(QTreeWidgetItem *item, const QString &name)
{
    for (int i = 0; i < item->childCount(); ++i) {
        if (item->child(i)->text(0) == name)
            return item->child(i);
    }
    return nullptr;
}

// findChild searches recursively by object name; a missing footer yields an empty string, so a
// comparison fails instead of dereferencing null.
QString footerText(const TCTreeSection &section)
{
    auto *footer = section.findChild<TCLabelElited *>(QStringLiteral("footer"));
    return footer ? footer->text() : QString();
}

// Uses isHidden rather than isVisible because most tests never show the section, and isVisible
// would then be false even for an overlay that is meant to show.
bool overlayShown(const TCTreeSection &section)
{
    auto *overlay = section.findChild<TCTreeOverlay *>();
    return overlay && !overlay->isHidden();
}

// Matches the full text including the "&" mnemonic marker, so callers pass "&Remove" and not
// "Remove"; gives null when no action has that text.
QAction *menuAction(const TCFileTree &tree, const QString &text)
{
    for (QAction *action : tree.findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Walks the three texts in a fixed order, so the result reads Expand, Collapse, Remove whatever
// order the actions were created in; actions not found are skipped.
QStringList visibleMenuTexts(const TCFileTree &tree)
{
    QStringList texts;
    for (const char *text : {"&Expand", "&Collapse", "&Remove"}) {
        QAction *action = menuAction(tree, QLatin1String(text));
        if (action && action->isVisible())
            texts << action->text();
    }
    return texts;
}

// The four value labels of the panel, in row order (captions are named "label").
QList<TCLabelElited *> panelValues(const TCFileInfo &panel)
{
    QList<TCLabelElited *> values;
    for (TCLabelElited *label : panel.findChildren<TCLabelElited *>()) {
        // Captions share the object name "label"; dropping them leaves the value labels that
        // panelShowsFile expects to number four.
        if (label->objectName() != QLatin1String("label"))
            values << label;
    }
    return values;
}
}

// Each private slot is a test case; a slot ending in _data supplies the rows for the slot of the
// same name, which reads them with QFETCH.
class TstFiles : public QObject {
    Q_OBJECT

private slots:
    void fileTypeStrings_data();
    void fileTypeStrings();
    void filesUnderFolder_data();
    void filesUnderFolder();
    void nestedDestination_data();
    void nestedDestination();

    void walkOrder();
    void scanPatterns_data();
    void scanPatterns();
    void emptyFolderClosesItself();
    void closeRefusedDuringWalk();
    void linksNotFollowed();
    void unreadableFolderSkipped();
    void undecodableNamesReported();
    void scanSkipsOutputPath_data();
    void scanSkipsOutputPath();

    void pickFiles();
    void lazyFilling();
    void removeItems();
    void repickSameFolder();
    void collapseKeepsRefreshRereads();
    void footerCount_data();
    void footerCount();
    void contextMenu();
    void treesShowEveryChosenFile_data();
    void treesShowEveryChosenFile();
    void removeVanishedEntry_data();
    void removeVanishedEntry();
    void overlayLeavesHeaderFree();

    void formatSize_data();
    void formatSize();
    void panelShowsFile();
    void panelFollowsPages();
};

// Types go in as int because the TCFileSet constructor below takes the type as an int.
void TstFiles::fileTypeStrings_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("openFilter");
    QTest::addColumn<QStringList>("nameFilters");
    QTest::addColumn<QString>("iconPath");

    QTest::newRow("any") << int(TCFileType::AnyFile) << "All Files (*.*)" << QStringList{"*.*"} << ":/icons/";
    QTest::newRow("all supported")
        << int(TCFileType::AllSupported) << "All Supported Files (*.js *.css *.html *.htm *.php *.php)"
        << QStringList{"*.js", "*.css", "*.html", "*.htm", "*.php", "*.php"} << ":/icons/";
    QTest::newRow("javascript") << int(TCFileType::Javascript) << "Javascript Files (*.js)" << QStringList{"*.js"}
                                << ":/icons/javascript";
    QTest::newRow("css") << int(TCFileType::Css) << "CSS Files (*.css)" << QStringList{"*.css"} << ":/icons/css";
    // The HTML open filter offers a second XML and SVG entry, while the name filters keep only the
    // three HTML patterns; treesShowEveryChosenFile relies on this split.
    QTest::newRow("html") << int(TCFileType::Html) << "HTML Files (*.html *.htm *.php);;XML and SVG Files (*.xml *.svg)"
                          << QStringList{"*.html", "*.htm", "*.php"} << ":/icons/html";
    QTest::newRow("php") << int(TCFileType::Php) << "PHP Files (*.php)" << QStringList{"*.php"} << ":/icons/php";
    // 9 is outside the listed types; the expected result is an empty filter, no name filters, and
    // the bare ":/icons/" prefix as for AnyFile.
    QTest::newRow("unknown") << 9 << "" << QStringList() << ":/icons/";
}

void TstFiles::fileTypeStrings()
{
    QFETCH(int, type);
    QFETCH(QString, openFilter);
    QFETCH(QStringList, nameFilters);
    QFETCH(QString, iconPath);

    const TCFileSet set(type);
    QCOMPARE(set.openFilter(), openFilter);
    QCOMPARE(set.nameFilters(), nameFilters);
    QCOMPARE(set.iconPath(), iconPath);
}

// Paths here are plain strings and never touch the disk. A file lies under a folder only when its
// path starts with the folder followed by "/", so "C:/a/bc/x.js" is not under "C:/a/b". In the two
// empty-folder rows, containsUnder("") is true for "/x.js" but false for "C:/a/x.js", and removal
// keeps "/x.js" either way.
void TstFiles::filesUnderFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("contains");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<bool>("rootEmptied");

    QTest::newRow("sibling with longer name") << "C:/a/b" << QStringList{"C:/a/bc/x.js"} << false
                                              << QStringList{"C:/a/bc/x.js"} << false;
    QTest::newRow("direct child next to sibling")
        << "C:/a/b" << QStringList{"C:/a/b/x.js", "C:/a/bc/y.js"} << true
        << QStringList{"C:/a/bc/y.js"} << false;
    QTest::newRow("deep, last file") << "C:/a" << QStringList{"C:/a/b/c/d.js"} << true
                                     << QStringList() << true;
    QTest::newRow("second file under a shared parent")
        << "C:/a/c" << QStringList{"C:/a/b/x.js", "C:/a/c/y.js"} << true
        << QStringList{"C:/a/b/x.js"} << false;
    QTest::newRow("pattern characters are literal")
        << "C:/a+b" << QStringList{"C:/aab/x.js", "C:/a+b/y.js"} << true
        << QStringList{"C:/aab/x.js"} << false;
    QTest::newRow("file is not a folder") << "C:/a/x.js" << QStringList{"C:/a/x.js"} << false
                                          << QStringList{"C:/a/x.js"} << false;
    QTest::newRow("case-sensitive") << "C:/A" << QStringList{"C:/a/x.js"} << false
                                    << QStringList{"C:/a/x.js"} << false;
    QTest::newRow("empty folder keeps files") << "" << QStringList{"C:/a/x.js"} << false
                                              << QStringList{"C:/a/x.js"} << false;
    QTest::newRow("empty folder over an absolute path")
        << "" << QStringList{"/x.js"} << true << QStringList{"/x.js"} << false;
    QTest::newRow("empty folder, no files") << "" << QStringList() << false << QStringList()
                                            << true;
}

// The same containment answer is checked on the file set and on a TCFileIndex built from the same
// list. contains() is an exact path match, so it is true only in rows where the folder string
// equals one of the files.
void TstFiles::filesUnderFolder()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, files);
    QFETCH(bool, contains);
    QFETCH(QStringList, remaining);
    QFETCH(bool, rootEmptied);

    TCFileSet set(TCFileType::Javascript);
    // The root is cleared only when removal leaves no files. In "deep, last file" the single file
    // under "C:/a" goes, so the root empties; in "empty folder, no files" the list was already
    // empty.
    set.setRoot(QStringLiteral("C:/a"));
    set.setFiles(files);
    QCOMPARE(set.containsUnder(folder), contains);
    const TCFileIndex index(files);
    QCOMPARE(index.containsUnder(folder), contains);
    QCOMPARE(index.contains(folder), files.contains(folder));
    set.removeFilesUnder(folder);
    QCOMPARE(set.files(), remaining);
    QCOMPARE(set.root().isEmpty(), rootEmptied);
}

// Rows pin when the destination moves one level down. "out" holding a folder "src", named like the
// root's last part, becomes "out/src". It stays "out" when "src" there is a file, absent or only
// other entries. Nesting never goes deeper than one level. The destination is left alone when it
// is already named "src", missing, or empty, when the root is empty, or when the root ends with a
// slash.
void TstFiles::nestedDestination_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty output folder") << "proj/src" << "out" << QStringList{"out/"} << "out";
    QTest::newRow("output holds the root's name")
        << "proj/src" << "out" << QStringList{"out/src/"} << "out/src";
    QTest::newRow("one level only")
        << "proj/src" << "out" << QStringList{"out/src/src/"} << "out/src";
    QTest::newRow("output holds other entries")
        << "proj/src" << "out" << QStringList{"out/other/", "out/a.js"} << "out";
    QTest::newRow("same name is a file") << "proj/src" << "out" << QStringList{"out/src"}
                                         << "out";
    QTest::newRow("output already named like the root")
        << "proj/src" << "x/src" << QStringList{"x/src/src/"} << "x/src";
    QTest::newRow("missing output folder") << "proj/src" << "none" << QStringList() << "none";
    QTest::newRow("empty path") << "proj/src" << "" << QStringList{"src/"} << "";
    QTest::newRow("empty root") << "" << "out" << QStringList{"out/src/"} << "out";
    QTest::newRow("root ends with a slash")
        << "proj/src/" << "out" << QStringList{"out/src/"} << "out";
}

// Entries in the existing column are created under the temporary folder before the set looks at
// it.
void TstFiles::nestedDestination()
{
    QFETCH(QString, root);
    QFETCH(QString, destination);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeTree(dir.path(), existing));
    // Empty strings stay empty, so the "empty path" and "empty root" rows really pass empty values
    // rather than the temporary folder itself.
    const auto absolute = [&](const QString &relative) {
        return relative.isEmpty() ? relative : dir.path() + QLatin1Char('/') + relative;
    };
    TCFileSet set(TCFileType::Javascript);
    // The root is set before the destination, the order this test relies on for the nesting rule.
    set.setRoot(absolute(root));
    set.setDestination(absolute(destination));
    QCOMPARE(set.destination(), absolute(expected));

    // Assignment goes through the same rule.
    TCFileSet copy(TCFileType::Css);
    // The copy starts as a CSS set, so the type check below shows that assignment also carries the
    // type.
    copy = set;
    QCOMPARE(copy.destination(), absolute(expected));
    QCOMPARE(copy.type(), int(TCFileType::Javascript));
}

void TstFiles::walkOrder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeTree(dir.path(), {"a.js", "b.js", "x/x1.js", "y/y1.js", "y/z/z1.js", "y/z/z2.js"}));

    // The static call walks without a parent window and returns the finished set; a walked set
    // records its start folder as root and fromFolder as true.
    const TCFileSet set = TCFileLister::listFiles(nullptr, dir.path(), TCFileType::Javascript);
    // A folder's files by ascending name, then its sub-folders, each the same way.
    QCOMPARE(set.files(), under(dir.path(), {"a.js", "b.js", "x/x1.js", "y/y1.js",
                                                "y/z/z1.js", "y/z/z2.js"}));
    QCOMPARE(set.root(), dir.path());
    QCOMPARE(set.fromFolder(), true);
    QCOMPARE(set.type(), int(TCFileType::Javascript));
}

// Extensions match case-insensitively but only as whole suffixes: "F.HTM" is taken, while
// "e.xhtml", "app.js.map", "a.scss" and "b.css.map" are not. "js/readme.txt" checks that a folder
// named like the type adds nothing.
void TstFiles::scanPatterns_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("onDisk");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("html takes php, never xml")
        << int(TCFileType::Html)
        << QStringList{"a.html", "b.htm", "c.php", "d.xml", "e.xhtml", "F.HTM", "sub/g.xml"}
        << QStringList{"F.HTM", "a.html", "b.htm", "c.php"};
    QTest::newRow("javascript full names only")
        << int(TCFileType::Javascript)
        << QStringList{"data.json", "app.js.map", "app.js", "lib.min.js", "js/readme.txt"}
        << QStringList{"app.js", "lib.min.js"};
    QTest::newRow("css") << int(TCFileType::Css) << QStringList{"a.css", "a.scss", "b.css.map"}
                         << QStringList{"a.css"};
}

void TstFiles::scanPatterns()
{
    QFETCH(int, type);
    QFETCH(QStringList, onDisk);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeTree(dir.path(), onDisk));
    // Sorted because only membership is tested here; walkOrder covers the order.
    QStringList found = TCFileLister::listFiles(nullptr, dir.path(), type).files();
    found.sort();
    QCOMPARE(found, under(dir.path(), expected));
}

void TstFiles::emptyFolderClosesItself()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeTree(dir.path(), {"empty/"}));

    // Shown without exec, so the walk runs while the event loop spins; QTRY_VERIFY keeps the loop
    // running until the dialog hides itself after finding nothing.
    TCFileLister lister(nullptr, dir.path(), TCFileType::Javascript);
    lister.show();
    QTRY_VERIFY(!lister.isVisible());
    QVERIFY(lister.fileSet().isEmpty());

    const TCFileSet set = TCFileLister::listFiles(nullptr, dir.path(), TCFileType::Javascript);
    QVERIFY(set.isEmpty());
    QCOMPARE(set.root(), dir.path());

    // A start folder that does not exist must not leave the dialog waiting.
    const QString missing = dir.path() + QStringLiteral("/missing");
    // A missing start folder still gives an empty set whose root is the path that was asked for.
    const TCFileSet none = TCFileLister::listFiles(nullptr, missing, TCFileType::Javascript);
    QVERIFY(none.isEmpty());
    QCOMPARE(none.root(), missing);
}

void TstFiles::closeRefusedDuringWalk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeTree(dir.path(), {"a.js", "sub/b.js"}));

    TCFileLister lister(nullptr, dir.path(), TCFileType::Javascript);
    lister.show();
    // Right after show the walk is still running, which is the state these checks need.
    QVERIFY(lister.isRunning());
    // close() is refused while walking, and the Escape key, checked at once after, leaves the
    // dialog up too.
    QVERIFY(!lister.close());
    QTest::keyClick(&lister, Qt::Key_Escape);
    QVERIFY(lister.isVisible());
    // Once the walk ends the dialog closes itself, holding both files: the top-level one and the
    // one in "sub".
    QTRY_VERIFY(!lister.isVisible());
    QCOMPARE(lister.fileSet().files().size(), 2);

    TCFileLister stopped(nullptr, dir.path(), TCFileType::Javascript);
    stopped.show();
    // forceClose hides the dialog at once and leaves it not running, unlike close() during a walk.
    stopped.forceClose();
    QVERIFY(!stopped.isVisible());
    QVERIFY(!stopped.isRunning());
}

void TstFiles::linksNotFollowed()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeTree(dir.path(), {"real/a.js"}));
    // "real/loop" points back at the root and would recurse forever if followed; "alias.js" is a
    // link to a real script. Where links cannot be made the test is skipped.
    if (!QFile::link(dir.path(), dir.path() + QStringLiteral("/real/loop"))
        || !QFile::link(dir.path() + QStringLiteral("/real/a.js"),
                        dir.path() + QStringLiteral("/alias.js")))
        QSKIP("symbolic links cannot be made here");

    const TCFileSet set = TCFileLister::listFiles(nullptr, dir.path(), TCFileType::Javascript);
    QCOMPARE(set.files(), under(dir.path(), {"real/a.js"}));
    // Not followed, but named with why.
    QStringList links;
    // Left-out entries are grouped, so paths are gathered over every entry, and each entry must
    // carry the Link reason.
    for (const TCFileSet::LeftOut &left : set.leftOut()) {
        QCOMPARE(left.reason, TCFileSet::LeftOut::Link);
        links << left.paths;
    }
    links.sort();
    QCOMPARE(links, under(dir.path(), {"alias.js", "real/loop"}));
    // The activity log says so.
    TCRightWidget workspace;
    // Setting the directory makes the workspace scan and write its log. contains is used because
    // "real/loop" sits in another folder and gets a line of its own.
    workspace.setCurrentDirectory(dir.path());
    const QString log = workspace.logWidget()->currentPage()->toPlainText();
    QVERIFY2(log.contains(QStringLiteral("1 file in \"%1\" left out of the scan: it is a link, and links are not "
                                         "followed.").arg(dir.path())),
             qPrintable(log));
}

void TstFiles::unreadableFolderSkipped()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeTree(dir.path(), {"a.js", "locked/b.js"}));
    const QString locked = dir.path() + QStringLiteral("/locked");
    // Clearing every permission should make the folder unreadable to its owner.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    const bool stillReadable = !QDir(locked).entryList(QDir::Files).isEmpty();
    // Some users, such as a superuser, can still read it; permissions are restored first so the
    // temporary folder can be deleted, then the test is skipped.
    if (stillReadable) {
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
        QSKIP("permissions do not restrict this user");
    }

    // Answers any message box with Ok; the count of zero below shows the unreadable folder is
    // skipped without asking.
    ModalAnswerer answerer(QMessageBox::Ok);
    const TCFileSet set = TCFileLister::listFiles(nullptr, dir.path(), TCFileType::Javascript);
    // Permissions are restored before the comparisons, since a failing QCOMPARE returns at once
    // and would leave a folder that cannot be cleaned up.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(set.files(), under(dir.path(), {"a.js"}));
    QCOMPARE(answerer.count(), 0);
}

void TstFiles::undecodableNamesReported()
{
#ifndef Q_OS_UNIX
    QSKIP("file names are bytes on Unix only");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeTree(dir.path(), {"ok.js", "sub/b.js"}));
    // Latin-1 names, as an older system or an archive may leave them: "café.js", a folder
    // "dép" holding a script, "noté.txt" (no script), and "sub/é.js".
    const QByteArray root = QFile::encodeName(dir.path());
    // Raw POSIX calls take byte names and bypass QString's decoding. If the file system refuses
    // such a folder name, the test is skipped.
    if (::mkdir(root + "/d\xE9p", 0700) != 0)
        QSKIP("this file system takes no name that is not UTF-8");
    const QList<QByteArray> names = {"/caf\xE9.js", "/d\xE9p/inner.js", "/not\xE9.txt", "/sub/\xE9.js"};
    // Qt cannot name these to delete them with the folder.
    const auto remove = qScopeGuard([&] {
        for (const QByteArray &name : names)
            ::unlink(root + name);
        ::rmdir(root + "/d\xE9p");
    });
    for (const QByteArray &name : names) {
        // Each name is created as an empty owner-only file, and its descriptor is closed at once.
        const int file = ::open(root + name, O_CREAT | O_WRONLY, 0600);
        QVERIFY(file >= 0);
        ::close(file);
    }

    const TCFileSet set = TCFileLister::listFiles(nullptr, dir.path(), TCFileType::Javascript);
    QCOMPARE(set.files(), under(dir.path(), {"ok.js", "sub/b.js"}));
    const QList<TCFileSet::LeftOut> leftOut = set.leftOut();
    // Two entries: one for the root and one for "sub", in walk order. The script inside the
    // skipped folder gets none of its own. The root counts one file and one folder, so the
    // non-script file with such a name is not counted.
    QCOMPARE(leftOut.size(), 2);
    QCOMPARE(leftOut.at(0).folder, dir.path());
    QCOMPARE(leftOut.at(0).reason, TCFileSet::LeftOut::NameNotText);
    QCOMPARE(leftOut.at(0).files, 1);
    QCOMPARE(leftOut.at(0).folders, 1);
    QCOMPARE(leftOut.at(1).folder, dir.path() + QStringLiteral("/sub"));
    QCOMPARE(leftOut.at(1).files, 1);
    QCOMPARE(leftOut.at(1).folders, 0);

    // The activity log names each folder, how many were left out, and why.
    TCRightWidget workspace;
    workspace.setCurrentDirectory(dir.path());
    // Only the two readable scripts reach the section's file set.
    QCOMPARE(workspace.currentSection()->fileSet().count(), 2);
    const QString log = workspace.logWidget()->currentPage()->toPlainText();
    // Split on newlines, the log must hold exactly these two lines, with "their names are" for
    // several items and "its name is" for one.
    QCOMPARE(log.split(QLatin1Char('\n')),
             QStringList({QStringLiteral("1 file and 1 folder in \"%1\" left out of the scan: their names are not "
                                         "valid UTF-8 text, so they cannot be opened.")
                              .arg(dir.path()),
                          QStringLiteral("1 file in \"%1/sub\" left out of the scan: its name is not valid UTF-8 "
                                         "text, so it cannot be opened.")
                              .arg(dir.path())}));
#endif
}

// The output path is skipped only when it lies inside the root. It is compared after tidying, so a
// trailing slash or a ".." detour names the same folder. "lib/min/d.js" is kept in every row, so
// only the exact output folder is skipped, not folders sharing its name. An output equal to the
// root would otherwise skip everything, so then nothing is skipped.
void TstFiles::scanSkipsOutputPath_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("expected");
    const QStringList outside{"a.js", "all.min.js", "lib/c.js", "lib/min/d.js"};
    const QStringList everything = outside + QStringList{"min/a.js", "min/lib/c.js"};
    QTest::newRow("output folder inside") << "site/min" << outside;
    QTest::newRow("typed with a trailing slash") << "site/min/" << outside;
    QTest::newRow("typed with a detour") << "site/lib/../min" << outside;
    // A merged output file inside the root drops just that file, and "min" is scanned as usual.
    QTest::newRow("merged output file inside")
        << "site/all.min.js" << (QStringList{"a.js", "lib/c.js", "lib/min/d.js", "min/a.js", "min/lib/c.js"});
    QTest::newRow("output outside the root") << "out" << everything;
    QTest::newRow("output is the root itself") << "site" << everything;
    QTest::newRow("no output chosen") << "" << everything;
}

void TstFiles::scanSkipsOutputPath()
{
    QFETCH(QString, output);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeTree(dir.path(), {"site/a.js", "site/all.min.js", "site/lib/c.js", "site/lib/min/d.js",
                                  "site/min/a.js", "site/min/lib/c.js", "out/x.js"}));
    const QString site = dir.path() + QStringLiteral("/site");
    // No output stays an empty string instead of becoming the temporary folder with a slash.
    const QString outputPath = output.isEmpty() ? QString() : dir.path() + QLatin1Char('/') + output;
    const auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };

    TCTreeSection section(TCFileType::Javascript);
    // The section gets the output path from this function; the refresh below must apply the same
    // rule again.
    section.setOutputPathSource([&] { return outputPath; });
    section.addFolder(site, false);
    QCOMPARE(sorted(section.fileSet().files()), under(site, expected));

    // A refresh after the next run wrote more outputs skips them the same way.
    QVERIFY(makeTree(site, {"min/new.js"}));
    // invokeMethod calls the button's click slot directly on this thread, so the rescan is done
    // before the next line reads the set.
    QMetaObject::invokeMethod(section.findChild<QPushButton *>(QStringLiteral("refresh")), "click");
    // "min/new.js" is expected only in rows where "min" was not skipped, which are exactly those
    // whose list holds "min/a.js".
    const QStringList again = expected.contains(QStringLiteral("min/a.js")) ? sorted(expected + QStringList{"min/new.js"})
                                                                            : expected;
    QCOMPARE(sorted(section.fileSet().files()), under(site, again));
}

void TstFiles::pickFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeTree(dir.path(), {"w/a.js", "w/b.js", "w/unchosen.js", "elsewhere/c.js"}));
    const QString w = dir.path() + QStringLiteral("/w");

    TCTreeSection section(TCFileType::Javascript);
    QVERIFY(overlayShown(section));
    // The picks come in unsorted and include a file outside "w".
    const QStringList picked = {w + "/b.js", w + "/a.js", dir.path() + "/elsewhere/c.js"};
    section.addFiles(picked, true);

    const TCFileSet set = section.fileSet();
    // The root is "w", the folder of the files picked there, even though "elsewhere/c.js" is
    // picked too.
    QCOMPARE(set.root(), w);
    // The list keeps the picked order, while the tree below sorts by name and shows only files
    // under the root; the footer still counts all 3.
    QCOMPARE(set.files(), picked);
    QCOMPARE(set.fromFolder(), false);
    QCOMPARE(section.tree()->topLevelItemCount(), 1);
    QTreeWidgetItem *top = section.tree()->topLevelItem(0);
    QCOMPARE(top->text(0), QStringLiteral("w"));
    QCOMPARE(top->data(0, Qt::ToolTipRole).toString(), w);
    QVERIFY(top->isExpanded());
    QCOMPARE(childTexts(top), (QStringList{"a.js", "b.js"}));
    QCOMPARE(top->child(0)->data(0, Qt::ToolTipRole).toString(), w + "/a.js");
    QVERIFY(!overlayShown(section));
    QCOMPARE(footerText(section), QStringLiteral("3 files"));

    // An empty pick changes nothing; without the flag the root stays.
    section.addFiles({}, true);
    QCOMPARE(section.fileSet().files(), picked);
    // Without the flag the list is replaced but the root stays "w", so the one file outside it
    // leaves the tree with no children.
    section.addFiles({dir.path() + "/elsewhere/c.js"}, false);
    QCOMPARE(section.fileSet().root(), w);
    QCOMPARE(section.fileSet().files().size(), 1);
    QCOMPARE(childTexts(section.tree()->topLevelItem(0)), QStringList());
}

void TstFiles::lazyFilling()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Only "z.js" and "deep/er/x.js" match; "none" holds only CSS and "b" is empty, so neither
    // appears in the tree.
    QVERIFY(makeTree(dir.path(), {"w/z.js", "w/deep/er/x.js", "w/deep/skip.txt", "w/none/y.css", "w/b/"}));
    const QString w = dir.path() + QStringLiteral("/w");

    TCTreeSection section(TCFileType::Javascript);
    section.addFolder(w, false);
    QCOMPARE(section.fileSet().files(), under(w, {"z.js", "deep/er/x.js"}));
    QTreeWidgetItem *top = section.tree()->topLevelItem(0);
    // Folders first; folders without a chosen file below them are left out.
    QCOMPARE(childTexts(top), (QStringList{"deep", "z.js"}));
    QTreeWidgetItem *deep = top->child(0);
    // An unexpanded folder shows an expand indicator but holds no children until it is opened.
    QCOMPARE(deep->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    QCOMPARE(deep->childCount(), 0);
    // Expanding fills exactly one level: "er" appears, and its own script waits until "er" is
    // expanded.
    deep->setExpanded(true);
    QCOMPARE(childTexts(deep), QStringList{"er"});
    QCOMPARE(deep->child(0)->childCount(), 0);
}

void TstFiles::removeItems()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeTree(dir.path(), {"w/a.js", "w/p/one.js", "w/p/two.js", "w/pp/three.js"}));
    const QString w = dir.path() + QStringLiteral("/w");

    TCTreeSection section(TCFileType::Javascript);
    TCFileTree *tree = section.tree();
    section.addFolder(w, false);
    QTreeWidgetItem *top = tree->topLevelItem(0);
    // Folders come before files, and "p" sorts before "pp".
    QCOMPARE(childTexts(top), (QStringList{"p", "pp", "a.js"}));

    tree->setCurrentItem(childNamed(top, "p"));
    // Remove acts on the current item. Removing "p" drops both scripts under "p/" but keeps
    // "pp/three.js", since containment needs the "/" after the folder name.
    menuAction(*tree, "&Remove")->trigger();
    QCOMPARE(section.fileSet().files(), under(w, {"a.js", "pp/three.js"}));
    QCOMPARE(childTexts(top), (QStringList{"pp", "a.js"}));
    QCOMPARE(footerText(section), QStringLiteral("2 files"));

    // A file gone from the disk is still removed from the list.
    QVERIFY(QFile::remove(w + "/a.js"));
    tree->setCurrentItem(childNamed(top, "a.js"));
    menuAction(*tree, "&Remove")->trigger();
    QCOMPARE(section.fileSet().files(), under(w, {"pp/three.js"}));
    QCOMPARE(section.fileSet().root(), w);

    // Removing the top item empties the list and the root, deletes the item and brings the overlay
    // back.
    tree->setCurrentItem(top);
    menuAction(*tree, "&Remove")->trigger();
    QVERIFY(section.fileSet().files().isEmpty());
    QVERIFY(section.fileSet().root().isEmpty());
    QCOMPARE(tree->topLevelItemCount(), 0);
    QVERIFY(overlayShown(section));
    QCOMPARE(footerText(section), QStringLiteral("0 files"));
}

void TstFiles::repickSameFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeTree(dir.path(), {"w/a.js", "w/b.js"}));
    const QString w = dir.path() + QStringLiteral("/w");

    TCTreeSection section(TCFileType::Javascript);
    section.addFolder(w, false);
    QTreeWidgetItem *top = section.tree()->topLevelItem(0);
    // "c.js" is added after the first scan, so a reload would find it.
    QVERIFY(makeTree(w, {"c.js"}));

    {
        // Scoped so this Cancel answerer is gone before the Yes answerer below is made.
        ModalAnswerer answerer(QMessageBox::Cancel);
        section.addFolder(w, false);
        QCOMPARE(answerer.texts(), QStringList{"This folder had already been selected. Do you "
                                               "want to reload entries?"});
        QCOMPARE(answerer.titles(), QStringList{"Open Folder"});
    }
    QCOMPARE(section.fileSet().files(), under(w, {"a.js", "b.js"}));
    // After Cancel even the top item is the same object, so the tree was not rebuilt.
    QCOMPARE(section.tree()->topLevelItem(0), top);
    QCOMPARE(childTexts(top), (QStringList{"a.js", "b.js"}));
    QCOMPARE(footerText(section), QStringLiteral("2 files"));

    ModalAnswerer answerer(QMessageBox::Yes);
    section.addFolder(w, false);
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(section.fileSet().files(), under(w, {"a.js", "b.js", "c.js"}));
    QCOMPARE(footerText(section), QStringLiteral("3 files"));

    // A refresh rescans without asking.
    QVERIFY(QFile::remove(w + "/c.js"));
    // The refresh button rescans; the count staying at 1 shows no question was asked.
    QMetaObject::invokeMethod(section.findChild<QPushButton *>("refresh"), "click");
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(section.fileSet().files(), under(w, {"a.js", "b.js"}));
}

void TstFiles::collapseKeepsRefreshRereads()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeTree(dir.path(), {"w/sub/x.js", "w/sub/y.js"}));
    const QString w = dir.path() + QStringLiteral("/w");

    TCTreeSection section(TCFileType::Javascript);
    auto *refresh = section.findChild<QPushButton *>(QStringLiteral("refresh"));
    QVERIFY(refresh);

    // Scanned folder: the refresh scans again.
    section.addFolder(w, false);
    QTreeWidgetItem *sub = section.tree()->topLevelItem(0)->child(0);
    sub->setExpanded(true);
    QCOMPARE(childTexts(sub), (QStringList{"x.js", "y.js"}));
    QVERIFY(QFile::remove(w + "/sub/y.js"));
    // Collapsing and expanding again reuses the children filled before, so the deleted "y.js" is
    // still listed; only a refresh reads the disk again.
    sub->setExpanded(false);
    sub->setExpanded(true);
    QCOMPARE(childTexts(sub), (QStringList{"x.js", "y.js"}));
    refresh->click();
    QCOMPARE(section.fileSet().files(), under(w, {"sub/x.js"}));
    // The refresh rebuilds the tree, so the item is fetched anew rather than reusing the old
    // pointer.
    sub = section.tree()->topLevelItem(0)->child(0);
    sub->setExpanded(true);
    QCOMPARE(childTexts(sub), QStringList{"x.js"});

    // Picked files: the list stays, the tree is read from the disk again.
    QVERIFY(makeTree(w, {"sub/y.js"}));
    // The same two files are now picked instead of scanned, which is the case where refresh keeps
    // the list.
    section.addFiles(under(w, {"sub/x.js", "sub/y.js"}), false);
    QTreeWidgetItem *top = section.tree()->topLevelItem(0);
    QCOMPARE(childTexts(top), QStringList{"sub"});
    QVERIFY(QDir(w + "/sub").removeRecursively());
    top->setExpanded(false);
    top->setExpanded(true);
    QCOMPARE(childTexts(top), QStringList{"sub"});
    // The list keeps both picked files although "sub" is gone; the rebuilt tree shows nothing
    // under the root, and the footer still says 2.
    refresh->click();
    QCOMPARE(section.fileSet().files(), under(w, {"sub/x.js", "sub/y.js"}));
    QCOMPARE(childTexts(section.tree()->topLevelItem(0)), QStringList());
    QCOMPARE(footerText(section), QStringLiteral("2 files"));
}

void TstFiles::footerCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("footer");
    QTest::newRow("none") << 0 << "0 files";
    QTest::newRow("one") << 1 << "1 file";
    QTest::newRow("two") << 2 << "2 files";
    // With US English as the default locale, 1234 groups as "1,234"; only a count of one takes the
    // singular "file".
    QTest::newRow("grouped") << 1234 << "1,234 files";
}

void TstFiles::footerCount()
{
    QFETCH(int, count);
    QFETCH(QString, footer);

    // The current default is saved before switching, and restored at the end.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TCTreeSection section(TCFileType::Css);
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << QStringLiteral("/nowhere/%1.css").arg(i);
    section.addFiles(files, true);
    QCOMPARE(footerText(section), footer);
    QCOMPARE(section.tree()->topLevelItemCount(), 0);
    QLocale::setDefault(previous);
}

void TstFiles::contextMenu()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeTree(dir.path(), {"w/sub/x.js", "w/a.js"}));
    const QString w = dir.path() + QStringLiteral("/w");

    TCTreeSection section(TCFileType::Javascript);
    TCFileTree *tree = section.tree();
    section.addFolder(w, false);
    QTreeWidgetItem *top = tree->topLevelItem(0);
    QTreeWidgetItem *sub = childNamed(top, "sub");
    QTreeWidgetItem *file = childNamed(top, "a.js");
    QVERIFY(sub && file);

    // Emitting itemPressed directly sets which menu actions are visible. A file offers only
    // Remove, a collapsed folder adds Expand, and the expanded top item adds Collapse.
    emit tree->itemPressed(file, 0);
    QCOMPARE(visibleMenuTexts(*tree), QStringList{"&Remove"});
    emit tree->itemPressed(sub, 0);
    QCOMPARE(visibleMenuTexts(*tree), (QStringList{"&Expand", "&Remove"}));
    emit tree->itemPressed(top, 0);
    QCOMPARE(visibleMenuTexts(*tree), (QStringList{"&Collapse", "&Remove"}));

    // Expand and Collapse act on the current item, so it is set before triggering; expanding also
    // fills "sub" lazily.
    tree->setCurrentItem(sub);
    menuAction(*tree, "&Expand")->trigger();
    QVERIFY(sub->isExpanded());
    QCOMPARE(childTexts(sub), QStringList{"x.js"});
    menuAction(*tree, "&Collapse")->trigger();
    QVERIFY(!sub->isExpanded());
}

void TstFiles::treesShowEveryChosenFile_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("inFolder");
    // XML is not among the HTML name filters, and ".config.js" is a hidden file, yet both are
    // expected because they were chosen. "unchosen" files beside them must not show.
    QTest::newRow("xml beside html") << int(TCFileType::Html) << QStringList{"feed.xml", "index.html"}
                                     << QStringList{"feed.xml", "index.html"} << QString() << QStringList();
    QTest::newRow("xml in a sub-folder") << int(TCFileType::Html) << QStringList{"index.html", "feeds/rss.xml"}
                                         << QStringList{"feeds", "index.html"} << "feeds" << QStringList{"rss.xml"};
    QTest::newRow("hidden file") << int(TCFileType::Javascript) << QStringList{".config.js", "a.js"}
                                 << QStringList{".config.js", "a.js"} << QString() << QStringList();
}

// The section's tree and the results viewer's tree list what was chosen, not what
// the language's scan patterns would have found.
void TstFiles::treesShowEveryChosenFile()
{
    QFETCH(int, type);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, top);
    QFETCH(QString, folder);
    QFETCH(QStringList, inFolder);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path() + QStringLiteral("/site");
    QVERIFY(makeTree(root, chosen + QStringList{"unchosen.xml", "unchosen.html", "unchosen.js"}));
    const QStringList paths = under(root, chosen);

    TCTreeSection section(type);
    section.addFiles(paths, true);
    // Every path is first pending and then marked successful, so the Successful view's tree should
    // list them all.
    CompileResult result;
    result.setType(type);
    result.setRoot(root);
    result.setPending(paths);
    for (const QString &path : paths)
        result.markSuccessful(path);
    CompileResultWidget successful(result, CompileResultWidget::Successful);

    // Both trees get the same checks: top-level texts with folders first, then the contents of the
    // named folder after expanding it.
    for (TCFileTree *tree : {section.tree(), successful.tree()}) {
        QTreeWidgetItem *rootItem = tree->topLevelItem(0);
        QVERIFY(rootItem);
        QCOMPARE(childTexts(rootItem), top);
        if (!folder.isEmpty()) {
            QTreeWidgetItem *sub = childNamed(rootItem, folder);
            QVERIFY(sub);
            sub->setExpanded(true);
            QCOMPARE(childTexts(sub), inFolder);
        }
    }
}

void TstFiles::removeVanishedEntry_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("vanished");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<QStringList>("left");
    // An empty item means the top item, and an empty vanished means the whole folder "w" is
    // deleted. The menu still reflects the item's kind, so a vanished folder still offers Expand.
    QTest::newRow("folder") << "p" << "p" << QStringList{"&Expand", "&Remove"}
                            << QStringList{"a.js", "pp/three.js"};
    QTest::newRow("file") << "a.js" << "a.js" << QStringList{"&Remove"}
                          << QStringList{"p/one.js", "p/two.js", "pp/three.js"};
    QTest::newRow("root folder") << "" << "" << QStringList{"&Collapse", "&Remove"} << QStringList();
}

// What leaves the file set is decided by the item, also when the disk no longer
// holds what it names.
void TstFiles::removeVanishedEntry()
{
    QFETCH(QString, item);
    QFETCH(QString, vanished);
    QFETCH(QStringList, menu);
    QFETCH(QStringList, left);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeTree(dir.path(), {"w/a.js", "w/p/one.js", "w/p/two.js", "w/pp/three.js"}));
    const QString w = dir.path() + QStringLiteral("/w");

    TCTreeSection section(TCFileType::Javascript);
    TCFileTree *tree = section.tree();
    section.addFolder(w, false);
    QTreeWidgetItem *top = tree->topLevelItem(0);
    QTreeWidgetItem *target = item.isEmpty() ? top : childNamed(top, item);
    QVERIFY(target);
    const QString gone = vanished.isEmpty() ? w : w + QLatin1Char('/') + vanished;
    // Folders are deleted recursively and files singly, depending on what the path names.
    QVERIFY(QFileInfo(gone).isDir() ? QDir(gone).removeRecursively() : QFile::remove(gone));

    emit tree->itemPressed(target, 0);
    QCOMPARE(visibleMenuTexts(*tree), menu);
    tree->setCurrentItem(target);
    menuAction(*tree, "&Remove")->trigger();
    QStringList files = section.fileSet().files();
    files.sort();
    QCOMPARE(files, under(w, left));
    // The expected footer adds "s" unless exactly one file is left: 2 gives "2 files", and 0 gives
    // "0 files".
    QCOMPARE(footerText(section), QStringLiteral("%1 file%2").arg(left.size()).arg(left.size() == 1 ? "" : "s"));
    // The root is cleared exactly when no file is left, which here happens only when the top item
    // is removed.
    QCOMPARE(section.fileSet().root().isEmpty(), left.isEmpty());
}

void TstFiles::overlayLeavesHeaderFree()
{
    TCTreeSection section(TCFileType::Javascript);
    section.resize(240, 400);
    section.show();
    QVERIFY(QTest::qWaitForWindowExposed(&section));
    auto *overlay = section.findChild<TCTreeOverlay *>();
    auto *refresh = section.findChild<QPushButton *>(QStringLiteral("refresh"));
    QVERIFY(overlay && refresh);
    QVERIFY(overlayShown(section));
    // QTRY is used because the overlay reaches the tree's geometry after layout events; the
    // overlay covers the tree only, leaving the header with the refresh button free.
    QTRY_COMPARE(overlay->geometry(), section.tree()->geometry());

    // A click on the refresh button, delivered where the pointer is, reaches it.
    QSignalSpy clicked(refresh, &QPushButton::clicked);
    // The section is a top-level window, so section coordinates are also window coordinates for
    // the click sent through its window handle.
    const QPoint centre = refresh->mapTo(&section, refresh->rect().center());
    QTest::mouseClick(section.windowHandle(), Qt::LeftButton, {}, centre);
    QCOMPARE(clicked.count(), 1);

    section.resize(220, 500);
    QTRY_COMPARE(overlay->geometry(), section.tree()->geometry());
    // After a resize the overlay again matches the tree and still does not cover the button's old
    // centre.
    QVERIFY(!overlay->geometry().contains(centre));
}

void TstFiles::formatSize_data()
{
    QTest::addColumn<double>("bytes");
    QTest::addColumn<QString>("text");
    // Units change only when the value is above 1024, always with two decimals. 1024 stays
    // "1024.00 Bytes", 1025/1024 = 1.0009 gives "1.00 KB", and 1536/1024 gives "1.50 KB". 2^50 =
    // 1024 TB, and 2^60 stays in TB as 1048576.00 because TB is the last unit.
    QTest::newRow("zero") << 0.0 << "0.00 Bytes";
    QTest::newRow("1024 stays") << 1024.0 << "1024.00 Bytes";
    QTest::newRow("1025") << 1025.0 << "1.00 KB";
    QTest::newRow("1536") << 1536.0 << "1.50 KB";
    QTest::newRow("1024 KB stays") << 1048576.0 << "1024.00 KB";
    QTest::newRow("one byte more") << 1048577.0 << "1.00 MB";
    QTest::newRow("2^50") << std::ldexp(1.0, 50) << "1024.00 TB";
    QTest::newRow("2^60 stops at TB") << std::ldexp(1.0, 60) << "1048576.00 TB";
}

void TstFiles::formatSize()
{
    QFETCH(double, bytes);
    QFETCH(QString, text);
    // formatSize is called on a const panel that was never given a file.
    const TCFileInfo panel;
    QCOMPARE(panel.formatSize(bytes), text);
}

void TstFiles::panelShowsFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = TCFixtures::writeFile(dir.path() + QStringLiteral("/a rather long file name.js"),
                                               QByteArray(1025, 'x'));

    TCFileInfo panel;
    const QList<TCLabelElited *> values = panelValues(panel);
    QCOMPARE(values.size(), 4);
    panel.setFilePath(path);

    const QFileInfo info(path);
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    // No creation time on record means an empty value, never another time.
    const QString created =
        info.birthTime().isValid() ? info.birthTime().toString(format) : QString();
    const QString modified = info.lastModified().toString(format);
    QCOMPARE(values[0]->text(), info.fileName());
    QCOMPARE(values[0]->toolTip(), info.fileName());
    QCOMPARE(values[1]->text(), QStringLiteral("1.00 KB"));
    // Name and dates carry their text as tooltip too; the size has none.
    QCOMPARE(values[1]->toolTip(), QString());
    QCOMPARE(values[2]->text(), created);
    QCOMPARE(values[2]->toolTip(), created);
    QCOMPARE(values[3]->text(), modified);
    QCOMPARE(values[3]->toolTip(), modified);
    QVERIFY(!modified.isEmpty());

    for (const QString &other : {dir.path(), dir.path() + QStringLiteral("/missing"), QString()}) {
        // The file is set first each round, so clearing is checked from a filled panel for a
        // folder, a missing path and an empty path.
        panel.setFilePath(path);
        panel.setFilePath(other);
        for (TCLabelElited *value : values) {
            QVERIFY2(value->text().isEmpty(), qPrintable(other));
            QVERIFY2(value->toolTip().isEmpty(), qPrintable(other));
        }
    }
}

void TstFiles::panelFollowsPages()
{
    QWidget host;
    host.resize(800, 600);
    TCFileInfo panel(&host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // A child panel stays hidden until a page event arrives.
    QVERIFY(panel.isHidden());

    // Posts a page event and delivers only events of that type at once, so the panel has reacted
    // before the next check.
    const auto postPage = [&](unsigned int page) {
        tcPostEvent(&host, new TCPageEvent(page));
        QCoreApplication::sendPostedEvents(nullptr, TCPageEvent::EventType);
    };
    // The corner is 6 pixels in from the right edge and flush with the bottom: in an 800-wide
    // host, a panel W wide sits at x = 794 - W.
    const auto inCorner = [&] {
        return panel.pos()
               == QPoint(host.width() - panel.width() - 6, host.height() - panel.height());
    };

    // Visible on the JavaScript and CSS pages; hidden on Home and on 7.
    postPage(TCPage::Javascript);
    QVERIFY(panel.isVisible());
    QTRY_VERIFY(inCorner());
    host.resize(640, 480);
    QTRY_VERIFY(inCorner());

    auto *toggle = panel.findChild<QPushButton *>(QStringLiteral("close"));
    QVERIFY(toggle);
    // The content area is found as the parent of a caption label, which the toggle hides and
    // shows.
    QWidget *content = panel.findChild<TCLabelElited *>(QStringLiteral("label"))->parentWidget();
    const int fullHeight = panel.height();
    toggle->click();
    QVERIFY(content->isHidden());
    // The panel shrinks to its header and moves back into the corner.
    QTRY_VERIFY(panel.height() < fullHeight);
    QTRY_VERIFY(inCorner());

    postPage(TCPage::Home);
    QVERIFY(panel.isHidden());
    postPage(7); // beyond every page
    QVERIFY(panel.isHidden());
    postPage(TCPage::Css);
    QVERIFY(panel.isVisible());
    // The collapsed state outlasts page changes: back on a code page the content is still hidden
    // until the toggle is clicked again.
    QVERIFY(content->isHidden());
    toggle->click();
    QVERIFY(!content->isHidden());
}

// QTEST_MAIN makes the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstFiles)
#include "tst_files.moc"
