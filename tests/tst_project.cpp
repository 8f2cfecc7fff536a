// The project file without a window: reading, writing, what it runs.
#include "core/tcfolderwalk.h"
#include "core/tcproject.h"
#include "tcfixtures.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using Section = TCProject::Section;

// Each private slot is one Qt Test case, and a slot ending in _data fills the rows that its
// namesake runs once per row. All cases share one temporary folder, but each writes below a
// subfolder of its own name, so files from one case never meet another's.
class TstProject : public QObject {
    Q_OBJECT

private slots:
    void everyOptionRoundTrips();
    void writtenFormIsFixed();
    void badProjects_data();
    void badProjects();
    void closureCharset_data();
    void closureCharset();
    void unknownKeysAreKeptAndWarned();
    void pathsRelativeToTheProject();
    void pathsAsWritten_data();
    void pathsAsWritten();
    void failedSaveKeepsTheOldFile();
    void sourcesInRunOrder();
    void requestTakesTheTablesArguments();
    void outputCheckKey_data();
    void outputCheckKey();
    void manualListsEveryKey();
    void documentedExamplesAreProjects_data();
    void documentedExamplesAreProjects();

private:
    // Made with the test object and removed with it, so every file the cases write below it goes
    // away after the run.
    QTemporaryDir m_dir;
};

namespace {

// A value of the option unlike its default, of the kind the table gives it.
QVariant otherValue(const TCOptionTable::Option &option, const QString &folder)
{
    // Each kind gets a value that the fresh table value is expected not to hold, so that a round
    // trip through the file shows the value was written and not just defaulted.
    switch (option.kind) {
    case TCOptionTable::Kind::Flag: return true;
    case TCOptionTable::Kind::Text: return QStringLiteral("some value");
    case TCOptionTable::Kind::Digits: return QStringLiteral("80");
    // Leading and trailing spaces and a line break inside, so the notice kind is checked to keep
    // its text exactly as written.
    case TCOptionTable::Kind::Notice: return QStringLiteral("  (c) Example\n  All rights reserved.  ");
    case TCOptionTable::Kind::Lines: return QStringList{"ONE=1", "two"};
    case TCOptionTable::Kind::Choice:
    // Takes the option's last listed choice, so every Choice or Switch option must list at least
    // one choice.
    case TCOptionTable::Kind::Switch: return QString::fromLatin1(option.choices.last().value);
    // A space in the name checks that paths survive being written. The given folder makes this
    // path absolute below the caller's folder.
    case TCOptionTable::Kind::File: return folder + QStringLiteral("/conf/file one.txt");
    // One path below the given folder and one absolute path elsewhere, so both ways a path can be
    // written are exercised.
    case TCOptionTable::Kind::Files: return QStringList{folder + "/lib/a b.js", "/elsewhere/c.js"};
    case TCOptionTable::Kind::Commas: return QStringLiteral("chrome109, safari15.6");
    }
    // Reached only if the kind holds a value outside the listed enumerators; every listed kind
    // returns above.
    return QVariant();
}

// Builds a version 1 project file around section text that has no leading comma. For example,
// "\"css\": []" gives "{\n  \"tcProject\": 1,\n\"css\": []\n}\n", and an empty argument gives the
// version key alone.
QByteArray projectText(const QByteArray &sections)
{
    return "{\n  \"tcProject\": 1" + (sections.isEmpty() ? QByteArray() : ",\n" + sections) + "\n}\n";
}

} // namespace

void TstProject::everyOptionRoundTrips()
{
    // Every option of every tool at a value of its own, each read back as it was set.
    const QString path = m_dir.filePath("all/site.tcproj");
    // The project's folder is made first, so the save below has a folder to write into.
    QDir().mkpath(m_dir.filePath("all"));
    TCProject project;
    project.setPath(path);
    // Every language gets a section, each with one source file and an output folder below the
    // project's folder.
    for (const TCLanguageId language : TCProject::languages()) {
        Section section = Section::fresh(language);
        section.files = QStringList{m_dir.filePath("all/src/a.js")};
        section.output = m_dir.filePath("all/dist");
        // Walks the tools that the fresh section holds option maps for, and sets each option the
        // table lists for that language and tool to a non-default value.
        for (auto it = section.options.begin(); it != section.options.end(); ++it) {
            for (const TCOptionTable::Option *option : TCOptionTable::options(language, it.key()))
                TCOptionTable::setValue(it.value(), *option, otherValue(*option, m_dir.filePath("all")));
        }
        // The tool is changed too, so the compiler key is written and compared along with the
        // options.
        section.tool = section.options.lastKey();
        project.setSection(section);
    }
    QString error;
    // On failure, save fills error, and QVERIFY2 prints it as the reason.
    QVERIFY2(project.save(path, &error), qPrintable(error));

    TCProject read;
    QVERIFY2(read.load(path, &error), qPrintable(error));
    // A file the program has just written must read back without a single warning.
    QCOMPARE(read.warnings(), QStringList());
    int checked = 0;
    for (const TCLanguageId language : TCProject::languages()) {
        const Section written = project.section(language);
        const Section back = read.section(language);
        QCOMPARE(back.tool, written.tool);
        QCOMPARE(back.output, written.output);
        for (auto it = written.options.begin(); it != written.options.end(); ++it) {
            for (const TCOptionTable::Option *option : TCOptionTable::options(language, it.key())) {
                // The expected value is the normalized form of what was set, since that is what a
                // read must give back, not the raw value passed to setValue.
                const QVariant expected = TCOptionTable::normalized(*option, TCOptionTable::value(it.value(), *option));
                QVERIFY2(TCOptionTable::value(back.options.value(it.key()), *option) == expected,
                         qPrintable(TCProject::sectionKey(language) + "." + option->key));
                ++checked;
            }
        }
    }
    // Counts the options compared. Matching the table's full list shows that each option belongs
    // to a language and tool the loops reached, so none went unchecked.
    QCOMPARE(checked, TCOptionTable::options().size());
    // Open and save without a change: the same bytes.
    const QByteArray bytes = TCFixtures::readFile(path);
    // Saving a project that was read and left unchanged must reproduce the file byte for byte, so
    // opening a project never changes it on disk.
    QVERIFY2(read.save(path, &error), qPrintable(error));
    QCOMPARE(TCFixtures::readFile(path), bytes);
}

void TstProject::writtenFormIsFixed()
{
    TCProject project;
    // The path is set before toJson, so the source and merged output below are written relative to
    // the form folder.
    project.setPath(m_dir.filePath("form/site.tcproj"));
    Section js = Section::fresh(TCLanguageId::Javascript);
    js.files = QStringList{m_dir.filePath("form/js/app.js")};
    js.output = m_dir.filePath("form/dist/all.min.js");
    // Merged with a file as output, so the section is written with "mergeInto" in place of
    // "output".
    js.merged = true;
    js.tool = TCToolId::Closure;
    project.setSection(js);
    const QByteArray text = project.toJson();
    // Two spaces a level, the keys in their fixed order, one option a line.
    QVERIFY(text.startsWith("{\n  \"tcProject\": 1,\n  \"javascript\": {\n    \"files\": [\n      \"js/app.js\"\n    ],\n"
                            "    \"folders\": [],\n    \"mergeInto\": \"dist/all.min.js\",\n    \"compiler\": \"closure\",\n"
                            "    \"options\": {\n      \""));
    // Eight spaces put the key four levels deep: root, section, options, tool. A fresh Closure
    // option appears at its default, so defaults are written out too, not only changed values.
    QVERIFY(text.contains("\n        \"compilationLevel\": \"WHITESPACE_ONLY\",\n"));
    // Only sections given to setSection are written; no style sheet section was set.
    QVERIFY(!text.contains("\"css\""));
    QVERIFY(text.endsWith("}\n"));
    // The same project gives the same bytes, whatever order its values were set in.
    TCProject again;
    // parse reads bytes without a file, so the path is set first to resolve the relative paths
    // against the same folder.
    again.setPath(project.path());
    QString error;
    QVERIFY2(again.parse(text, &error), qPrintable(error));
    // Reading the written text and writing it again must give identical bytes.
    QCOMPARE(again.toJson(), text);
}

void TstProject::badProjects_data()
{
    // Each row gives the whole file text and a part of the message its load must fail with.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    // A section body that has files and an output, so rows aimed at later checks do not stop at a
    // missing output.
    const QByteArray output = "\"files\": [], \"output\": \"dist\"";
    // "oops" sits on the third line of the text, and the message names that line.
    QTest::newRow("not JSON") << QByteArray("{\n  \"tcProject\": 1,\n  \"javascript\": oops\n}\n")
                              << "site.tcproj, line 3: not valid JSON";
    QTest::newRow("no object") << QByteArray("[1, 2]") << "site.tcproj: not a TC Compiler project";
    QTest::newRow("no version") << QByteArray("{}") << "\"tcProject\": missing";
    QTest::newRow("version as text") << QByteArray("{\"tcProject\": \"1\"}") << "\"tcProject\": must be a whole number";
    QTest::newRow("newer version") << QByteArray("{\"tcProject\": 2}") << "\"tcProject\": version 2 is newer";
    // A list where a section object belongs; the message names the type that was found.
    QTest::newRow("section not an object") << projectText("\"css\": []") << "\"css\": must be an object, not a list";
    QTest::newRow("both output and mergeInto")
        << projectText("\"javascript\": {\"output\": \"a\", \"mergeInto\": \"b.js\"}")
        << "\"javascript\": has both \"output\" and \"mergeInto\"";
    QTest::newRow("neither output nor mergeInto") << projectText("\"javascript\": {\"files\": []}")
                                                  << "\"javascript\": has neither \"output\" nor \"mergeInto\"";
    // mergeInto is accepted only in the javascript section.
    QTest::newRow("merging style sheets") << projectText("\"css\": {\"mergeInto\": \"a.css\"}")
                                          << "\"css.mergeInto\": only the javascript section";
    QTest::newRow("files not a list") << projectText("\"html\": {\"files\": \"index.html\", \"output\": \"d\"}")
                                      << "\"html.files\": must be a list of paths, not a string";
    QTest::newRow("exclude not a list") << projectText("\"css\": {\"exclude\": \"a.css\", \"output\": \"d\"}")
                                        << "\"css.exclude\": must be a list of paths, not a string";
    QTest::newRow("output not a path") << projectText("\"html\": {\"output\": 3}") << "\"html.output\": must be a path";
    // The message goes on to list the compilers the section accepts.
    QTest::newRow("unknown compiler") << projectText("\"css\": {" + output + ", \"compiler\": \"sass\"}")
                                      << "\"css.compiler\": unknown compiler \"sass\": this section's are yui, stylesheets";
    QTest::newRow("flag of the wrong type")
        << projectText("\"javascript\": {" + output + ", \"options\": {\"yui\": {\"noMunge\": \"yes\"}}}")
        << "\"javascript.options.yui.noMunge\": must be true or false, not a string";
    // Only the start of the allowed list is checked, since badProjects checks with contains and
    // the message may go on.
    QTest::newRow("choice outside the combo's")
        << projectText("\"javascript\": {" + output + ", \"options\": {\"closure\": {\"compilationLevel\": \"FAST\"}}}")
        << "\"javascript.options.closure.compilationLevel\": \"FAST\" is not one of \"WHITESPACE_ONLY\"";
    QTest::newRow("column as words")
        << projectText("\"css\": {" + output + ", \"options\": {\"yui\": {\"lineBreak\": \"eighty\"}}}")
        << "\"css.options.yui.lineBreak\": must be a whole number, not \"eighty\"";
    QTest::newRow("list holding a number")
        << projectText("\"css\": {" + output + ", \"options\": {\"stylesheets\": {\"defines\": [1]}}}")
        << "\"css.options.stylesheets.defines\": must be a list of strings; it holds a number";
    // The html tool's "html" key is a nested group of options, so a plain value in its place is
    // rejected.
    QTest::newRow("nested section not an object")
        << projectText("\"html\": {" + output + ", \"options\": {\"html\": {\"xml\": true}}}")
        << "\"html.options.html.xml\": must be an object";
    QTest::newRow("output check as text") << projectText("\"css\": {" + output + ", \"checkOutput\": \"no\"}")
                                          << "\"css.checkOutput\": must be true or false, not a string";
    QTest::newRow("switch outside its choices")
        << projectText("\"html\": {" + output + ", \"options\": {\"html\": {\"documentType\": \"svg\"}}}")
        << "\"html.options.html.documentType\": \"svg\" is not one of \"html\", \"xml\"";
    // Read as a path, "newdir/" would be written as a file named "newdir".
    QTest::newRow("merged into a folder") << projectText("\"javascript\": {\"mergeInto\": \"newdir/\"}")
                                          << "\"javascript.mergeInto\": \"newdir/\" names a folder";
    // The parser keeps one of two keys of the same name without a word.
    QTest::newRow("section given twice")
        << projectText("\"css\": {\"output\": \"a\"},\n  \"css\": {\"output\": \"b\"}") << "\"css\": given twice";
    // Duplicates are caught inside a section as well as at the top.
    QTest::newRow("key given twice inside a section")
        << projectText("\"html\": {\"output\": \"a\", \"files\": [\"x.html\"], \"output\": \"b\"}")
        << "\"html.output\": given twice";
    // And at the deepest level, between two options of one tool.
    QTest::newRow("option given twice")
        << projectText("\"css\": {" + output + ", \"options\": {\"yui\": {\"lineBreak\": \"1\", \"lineBreak\": \"2\"}}}")
        << "\"css.options.yui.lineBreak\": given twice";
    // Numbers past what a whole number holds are said as written, not as another number.
    QTest::newRow("version past whole numbers") << QByteArray("{\"tcProject\": 1e308}")
                                                << "\"tcProject\": version 1e+308 is newer";
    // Here too, the number appears in the message as 1e+300 rather than some other value.
    QTest::newRow("column past whole numbers")
        << projectText("\"css\": {" + output + ", \"options\": {\"yui\": {\"lineBreak\": 1e300}}}")
        << "\"css.options.yui.lineBreak\": must be a whole number, not \"1e+300\"";
}

void TstProject::badProjects()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    // writeFile returns the path it wrote, used both to load and to check where the message
    // starts.
    const QString path = TCFixtures::writeFile(m_dir.filePath("bad/site.tcproj"), text);
    TCProject project;
    QString error;
    QVERIFY(!project.load(path, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // Every message starts with the file's path, so the user can see which file failed.
    QVERIFY2(error.startsWith(path), qPrintable(error));
}

void TstProject::closureCharset_data()
{
    QTest::addColumn<QByteArray>("options");
    // Says whether the run request keeps non-ASCII characters, which it does by passing
    // --charset=UTF-8.
    QTest::addColumn<bool>("kept");
    // No charset key at all behaves as ticked.
    QTest::newRow("fresh") << QByteArray() << true;
    QTest::newRow("ticked") << QByteArray(", \"options\": {\"closure\": {\"charset\": true}}") << true;
    QTest::newRow("unticked") << QByteArray(", \"options\": {\"closure\": {\"charset\": false}}") << false;
}

void TstProject::closureCharset()
{
    // Closure Compiler keeps non-ASCII characters unless the project says otherwise, and
    // the project says it back as it was read.
    QFETCH(QByteArray, options);
    QFETCH(bool, kept);
    TCProject project;
    project.setPath(m_dir.filePath("charset/site.tcproj"));
    QString error;
    // The closure compiler is chosen, so the run request is built from Closure's arguments.
    QVERIFY2(project.parse(projectText("\"javascript\": {\"output\": \"d\", \"compiler\": \"closure\"" + options + "}"),
                           &error),
             qPrintable(error));
    const Section section = project.section(TCLanguageId::Javascript);
    TCFileSet files;
    files.setFiles({m_dir.filePath("charset/a.js")});
    // runRequest turns the section and file set into a run, whose tool arguments carry the charset
    // flag only when it is kept.
    QCOMPARE(TCProject::runRequest(section, files).toolArguments.contains("--charset=UTF-8"), kept);
    // The fresh row writes "charset": true as well, since every option is written.
    QVERIFY(project.toJson().contains(kept ? "\"charset\": true" : "\"charset\": false"));
}

void TstProject::unknownKeysAreKeptAndWarned()
{
    // Unknown keys at each depth: an option of a known tool (future), a whole unknown tool (sass),
    // a section key (watch), a key in a nested group (later), and a top-level section (zzz).
    const QByteArray text = projectText(
        "\"css\": {\"files\": [], \"output\": \"dist\", \"compiler\": \"stylesheets\",\n"
        "  \"options\": {\"stylesheets\": {\"prettyPrint\": true, \"future\": 1}, \"sass\": {\"x\": 2}},\n"
        "  \"watch\": true},\n"
        "\"html\": {\"output\": \"d\", \"options\": {\"html\": {\"html\": {\"preserveComments\": true, \"later\": \"x\"}}}},\n"
        "\"zzz\": {\"a\": [1, 2]}");
    const QString path = TCFixtures::writeFile(m_dir.filePath("unknown/site.tcproj"), text);
    TCProject project;
    QString error;
    QVERIFY2(project.load(path, &error), qPrintable(error));
    QStringList keys;
    // Each warning must end in one of two phrases, and names its key between its first pair of
    // double quotes, which section('"', 1, 1) cuts out.
    for (const QString &warning : project.warnings()) {
        QVERIFY2(warning.endsWith("unknown key, kept as it is.") || warning.endsWith("unknown compiler, kept as it is."),
                 qPrintable(warning));
        keys << warning.section('"', 1, 1);
    }
    // Sorted, since the order of the warnings is not what is checked.
    keys.sort();
    QCOMPARE(keys, (QStringList{"css.options.sass", "css.options.stylesheets.future", "css.watch",
                                "html.options.html.html.later", "zzz"}));
    // A known option next to unknown ones is still read into the section.
    QVERIFY(project.section(TCLanguageId::Css).options.value(TCToolId::Stylesheets).value("prettyPrint").toBool());

    // Written back where they were, and read again the same.
    QVERIFY2(project.save(path, &error), qPrintable(error));
    // The saved file is read with QJsonDocument rather than TCProject, so the check is on the file
    // itself.
    const QJsonObject saved = QJsonDocument::fromJson(TCFixtures::readFile(path)).object();
    QCOMPARE(saved.value("zzz").toObject().value("a").toArray().size(), 2);
    const QJsonObject css = saved.value("css").toObject();
    QCOMPARE(css.value("watch"), QJsonValue(true));
    QCOMPARE(css.value("options").toObject().value("sass").toObject().value("x"), QJsonValue(2));
    QCOMPARE(css.value("options").toObject().value("stylesheets").toObject().value("future"), QJsonValue(1));
    QCOMPARE(saved.value("html").toObject().value("options").toObject().value("html").toObject().value("html")
                 .toObject().value("later"),
             QJsonValue("x"));
    TCProject again;
    QVERIFY2(again.load(path, &error), qPrintable(error));
    // After a save and reload the unknown keys still warn, as many as before, and the written text
    // matches the file on disk.
    QCOMPARE(again.warnings().size(), project.warnings().size());
    QCOMPARE(again.toJson(), TCFixtures::readFile(path));
}

void TstProject::pathsRelativeToTheProject()
{
    const QString folder = m_dir.filePath("paths");
    // Files in three spellings (relative below, relative through "..", absolute), the folder ".",
    // relative externs and an absolute flag file outside the test's folder.
    const QString path = TCFixtures::writeFile(
        folder + "/site/site.tcproj",
        projectText("\"javascript\": {\"files\": [\"js/a.js\", \"../shared/b.js\", \"" + folder.toUtf8()
                    + "/site/js/c.js\"], \"folders\": [\".\"], \"output\": \"dist\",\n"
                      "  \"options\": {\"closure\": {\"externs\": [\"externs/x.js\"], \"flagFile\": \"/etc/flags\"}}}"));
    TCProject project;
    QString error;
    QVERIFY2(project.load(path, &error), qPrintable(error));
    const Section js = project.section(TCLanguageId::Javascript);
    // Held absolute, whatever the file says.
    QCOMPARE(js.files, (QStringList{folder + "/site/js/a.js", folder + "/shared/b.js", folder + "/site/js/c.js"}));
    // "." resolves to the project's folder itself, with no trailing dot.
    QCOMPARE(js.folders, QStringList{folder + "/site"});
    QCOMPARE(js.output, folder + "/site/dist");
    QCOMPARE(js.options.value(TCToolId::Closure).value("externs").toStringList(),
             QStringList{folder + "/site/externs/x.js"});
    // Written as the file spelled them: relative stays relative, absolute stays absolute.
    QJsonObject saved = QJsonDocument::fromJson(project.toJson()).object().value("javascript").toObject();
    QCOMPARE(saved.value("files").toArray().toVariantList(),
             (QVariantList{"js/a.js", "../shared/b.js", folder + "/site/js/c.js"}));
    QCOMPARE(saved.value("folders").toArray().toVariantList(), QVariantList{"."});
    const QJsonObject closure = saved.value("options").toObject().value("closure").toObject();
    QCOMPARE(closure.value("externs").toArray().toVariantList(), QVariantList{"externs/x.js"});
    QCOMPARE(closure.value("flagFile"), QJsonValue("/etc/flags"));
    // A path the file did not hold: relative when under the project's folder, absolute otherwise.
    Section changed = js;
    changed.files = QStringList{folder + "/site/js/new.js", folder + "/other/d.js"};
    project.setSection(changed);
    saved = QJsonDocument::fromJson(project.toJson()).object().value("javascript").toObject();
    QCOMPARE(saved.value("files").toArray().toVariantList(), (QVariantList{"js/new.js", folder + "/other/d.js"}));
}

void TstProject::pathsAsWritten_data()
{
    QTest::addColumn<QByteArray>("section"); // %DIR% is the test's folder
    QTest::addColumn<QString>("movedTo");    // the project saved again there, below the test's folder
    QTest::addColumn<QStringList>("movedPaths");

    // The project moves two levels deeper, so relative paths are rewritten to reach the same
    // files. For example, ../shared/lib.js from folder/site is folder/shared/lib.js, and from
    // folder/elsewhere/deeper it is ../../shared/lib.js.
    QTest::newRow("leaving the project's folder")
        << QByteArray(R"("javascript": {"files": ["../shared/lib.js", "js/app.js"], "output": "../public/js",
                         "options": {"closure": {"externs": ["../shared/externs.js"]}}})")
        << "elsewhere/deeper/site.tcproj"
        << QStringList{"../../shared/lib.js", "../../site/js/app.js", "../../public/js", "../../shared/externs.js"};
    // Absolute paths stay absolute after the move, even those that lay below the old project's
    // folder.
    QTest::newRow("absolute, also under the project's folder")
        << QByteArray(R"("javascript": {"files": ["%DIR%/site/js/app.js", "%DIR%/shared/lib.js"], "output": "%DIR%/site/dist",
                         "options": {"closure": {"externs": ["%DIR%/site/externs.js"]}}})")
        << "elsewhere/site.tcproj"
        << QStringList{"%DIR%/site/js/app.js", "%DIR%/shared/lib.js", "%DIR%/site/dist", "%DIR%/site/externs.js"};
    // "./js/app.js" and "js/../js/b.js" stay as spelled until the move. From site/sub they are
    // written cleaned, as ../js/app.js and ../js/b.js.
    QTest::newRow("merged outside")
        << QByteArray(R"("javascript": {"files": ["./js/app.js", "js/../js/b.js"], "mergeInto": "../public/all.js"})")
        << "site/sub/site.tcproj" << QStringList{"../js/app.js", "../js/b.js", "../../public/all.js"};
}

void TstProject::pathsAsWritten()
{
    QFETCH(QByteArray, section);
    QFETCH(QString, movedTo);
    QFETCH(QStringList, movedPaths);
    // Each row has its own folder, named by its data tag, so rows never share files.
    const QString folder = m_dir.filePath(QString("written/") + QTest::currentDataTag());
    // %DIR% in the section text is replaced with the row's folder before the file is written.
    const QByteArray text = projectText(QByteArray(section).replace("%DIR%", folder.toUtf8()));
    const QString path = TCFixtures::writeFile(folder + "/site/site.tcproj", text);
    TCProject project;
    QString error;
    QVERIFY2(project.load(path, &error), qPrintable(error));

    // Every path as the file spelled it.
    auto paths = [](const QByteArray &json) {
        const QJsonObject js = QJsonDocument::fromJson(json).object().value("javascript").toObject();
        QStringList list;
        for (const QJsonValue &file : js.value("files").toArray())
            list << file.toString();
        list << js.value(js.contains("mergeInto") ? "mergeInto" : "output").toString();
        for (const QJsonValue &file : js.value("options").toObject().value("closure").toObject().value("externs").toArray())
            list << file.toString();
        return list;
    };
    // The first write keeps each path as the file spelled it, "./" and ".." included.
    QCOMPARE(paths(project.toJson()), paths(text));
    // Saved and opened again: the same bytes.
    QVERIFY2(project.save(path, &error), qPrintable(error));
    const QByteArray saved = TCFixtures::readFile(path);
    TCProject again;
    QVERIFY2(again.load(path, &error), qPrintable(error));
    QCOMPARE(again.toJson(), saved);
    QVERIFY2(again.save(path, &error), qPrintable(error));
    QCOMPARE(TCFixtures::readFile(path), saved);

    // Saved elsewhere, relative ones lead to the same files from there.
    const QString moved = folder + "/" + movedTo;
    QVERIFY(QDir().mkpath(QFileInfo(moved).path()));
    QVERIFY2(again.save(moved, &error), qPrintable(error));
    // %DIR% in the expected paths is replaced too, for the row whose paths stay absolute.
    QCOMPARE(paths(TCFixtures::readFile(moved)), movedPaths.replaceInStrings("%DIR%", folder));
}

void TstProject::failedSaveKeepsTheOldFile()
{
    const QString folder = m_dir.filePath("readonly");
    const QByteArray old = projectText("\"html\": {\"files\": [], \"output\": \"old\"}");
    // The old file's text is kept in old, so the end of the case can compare the file on disk with
    // it.
    const QString path = TCFixtures::writeFile(folder + "/site.tcproj", old);
    TCProject project;
    QString error;
    QVERIFY2(project.load(path, &error), qPrintable(error));
    Section html = project.section(TCLanguageId::Html);
    // A change to save, so a save that went through would differ from the old bytes.
    html.output = folder + "/new";
    project.setSection(html);

    // Nothing may be created in the folder: not for the user, and for root not while immutable.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    bool immutable = false;
    // A probe file that can still be made means permissions are ignored, as they are for root. The
    // folder is then made immutable with chattr, and immutable records whether that worked.
    if (QFile probe(folder + "/probe"); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        immutable = QProcess::execute("chattr", {"+i", folder}) == 0;
    }
    // Restores write permission and clears the flag when the case ends, whether by a failed check
    // or a skip, so the temporary folder can be removed.
    const auto restore = qScopeGuard([&] {
        if (immutable)
            QProcess::execute("chattr", {"-i", folder});
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    // Still writable means the save cannot be made to fail here, so the case is skipped rather
    // than failed.
    if (QFile probe(folder + "/probe"); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QSKIP("this system lets every folder be written");
    }
    QVERIFY(!project.save(path, &error));
    // The message names the file, gives a reason in parentheses, and says the old file was not
    // touched.
    QVERIFY2(error.startsWith(path + " could not be saved (") && error.endsWith("the file on disk was left as it was."),
             qPrintable(error));
    QCOMPARE(TCFixtures::readFile(path), old);
    // A failed save leaves the project's path as it was.
    QCOMPARE(project.path(), path);
}

void TstProject::sourcesInRunOrder()
{
    const QString folder = m_dir.filePath("sources");
    const QStringList files = TCFixtures::writeSources(
        folder, {"js/app.js", "js/vendor/b.js", "js/vendor/a.js", "js/vendor/x/x.js", "js/vendor/out/old.js"});
    Section js = Section::fresh(TCLanguageId::Javascript);
    js.files = QStringList{folder + "/js/app.js", folder + "/js/vendor/a.js"};
    // js/gone does not exist; it is reported through missing rather than ending the collection.
    js.folders = QStringList{folder + "/js/vendor", folder + "/js/gone"};
    // The output folder lies inside a scanned folder, and its old.js must not be taken as a
    // source.
    js.output = folder + "/js/vendor/out";
    QStringList missing;
    // The folder walk is passed in as a function. Missing folders are gathered through the
    // optional pointer.
    const TCFileSet set = TCProject::sources(js, &TCFolderWalk::scan, &missing);
    // The files as listed, then the folder's scan order, each file once, the output left out.
    QCOMPARE(set.files(), (QStringList{folder + "/js/app.js", folder + "/js/vendor/a.js", folder + "/js/vendor/b.js",
                                       folder + "/js/vendor/x/x.js"}));
    QCOMPARE(missing, QStringList{folder + "/js/gone"});
    // The outputs keep the paths below the folder all sources share.
    QCOMPARE(set.root(), folder + "/js");
    // With no files, a single folder is its own root.
    QCOMPARE(TCProject::sourceRoot({}, {folder + "/css"}), folder + "/css");

    // What is excluded leaves the scans: a file, or a folder with everything in it; a listed file stays.
    js.exclude = QStringList{folder + "/js/vendor/b.js", folder + "/js/vendor/x", folder + "/js/app.js"};
    QCOMPARE(TCProject::sources(js, &TCFolderWalk::scan).files(),
             (QStringList{folder + "/js/app.js", folder + "/js/vendor/a.js"}));
    // Kept in the file relative to the project, read back as it was.
    TCProject project;
    project.setPath(folder + "/site.tcproj");
    project.setSection(js);
    TCProject again;
    QString error;
    again.setPath(project.path());
    QVERIFY2(again.parse(project.toJson(), &error), qPrintable(error));
    QCOMPARE(again.section(TCLanguageId::Javascript).exclude, js.exclude);
    // The excluded folder is written relative to the project's folder.
    QVERIFY(project.toJson().contains("\"js/vendor/x\""));
    // Without exclusions the key is not written: earlier projects keep their bytes.
    js.exclude.clear();
    project.setSection(js);
    // An empty exclude list writes no key, so files written without the key keep their bytes.
    QVERIFY(!project.toJson().contains("\"exclude\""));
    // Files in a and a/b share a, which becomes the root.
    QCOMPARE(TCProject::sourceRoot({folder + "/a/x.css", folder + "/a/b/y.css"}, {}), folder + "/a");
}

void TstProject::requestTakesTheTablesArguments()
{
    // For each tool in the table, every option is set to a non-default value. The run request must
    // carry exactly the table's arguments for those values, along with the section's tool,
    // language and output and the file set's root.
    for (const TCOptionTable::ToolEntry &entry : TCOptionTable::tools()) {
        Section section = Section::fresh(entry.language);
        section.tool = entry.tool;
        section.output = m_dir.filePath("request/out");
        // operator[] adds an empty map for the tool if there is none. values is a reference, so
        // setValue writes into the section itself.
        QVariantMap &values = section.options[entry.tool];
        for (const TCOptionTable::Option *option : TCOptionTable::options(entry.language, entry.tool))
            TCOptionTable::setValue(values, *option, otherValue(*option, m_dir.path()));
        TCFileSet files;
        files.setRoot(m_dir.filePath("request/src"));
        files.setFiles(QStringList{m_dir.filePath("request/src/a")});
        const TCRunRequest request = TCProject::runRequest(section, files);
        QCOMPARE(request.tool, entry.tool);
        QCOMPARE(request.language, entry.language);
        QCOMPARE(request.toolArguments, TCOptionTable::arguments(entry.language, entry.tool, values));
        QCOMPARE(request.destination, section.output);
        QCOMPARE(request.root, files.root());
    }
}

namespace {

QString escaped(const QString &text)
{
    // Escapes &, <, > and double quotes, so text from the table sits in the HTML as written.
    return text.toHtmlEscaped();
}

// What a key holds, as the manual says it.
QString valueText(const TCOptionTable::Option &option)
{
    // Gives the Value column's HTML for each kind. Choice and Switch fall through to list their
    // choices. For example, choices html and xml give: one of <code>"html"</code>,
    // <code>"xml"</code>.
    switch (option.kind) {
    case TCOptionTable::Kind::Flag: return QStringLiteral("<code>true</code> or <code>false</code>");
    case TCOptionTable::Kind::Text: return QStringLiteral("text");
    case TCOptionTable::Kind::Digits: return QStringLiteral("whole number, as text");
    case TCOptionTable::Kind::Notice: return QStringLiteral("text, kept as written");
    case TCOptionTable::Kind::Lines: return QStringLiteral("list of texts");
    case TCOptionTable::Kind::File: return QStringLiteral("path");
    case TCOptionTable::Kind::Files: return QStringLiteral("list of paths");
    case TCOptionTable::Kind::Commas: return QStringLiteral("text: entries separated by commas");
    case TCOptionTable::Kind::Choice:
    case TCOptionTable::Kind::Switch: break;
    }
    QStringList values;
    for (const TCOptionTable::Choice &choice : option.choices)
        values << QStringLiteral("<code>\"%1\"</code>").arg(escaped(QLatin1String(choice.value)));
    return QStringLiteral("one of ") + values.join(QStringLiteral(", "));
}

// The manual's table of project keys, one row per option of the table, in its order.
QString keyTable()
{
    // The text built here must appear in the manual character for character, so its markup and
    // line breaks are part of what is compared.
    QString html = QStringLiteral("<table id=\"project-keys\">\n<tr><th>Section</th><th>Compiler</th>"
                                  "<th>Key</th><th>Value</th><th>On the page</th></tr>\n");
    for (const TCOptionTable::Option &option : TCOptionTable::options()) {
        // An option with a section is keyed section.key; for example, section "html" and key "xml"
        // give "html.xml". An empty section string gives the bare key.
        const QString key = (*option.section ? QLatin1String(option.section) + QLatin1Char('.') : QString())
                            + QLatin1String(option.key);
        // The option's text is translated, trimmed and later escaped; an option without text gets
        // an empty cell.
        const QString text = option.text ? TCOptionTable::tr(option.text).trimmed() : QString();
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td><code>%3</code></td><td>%4</td><td>%5</td></tr>\n")
                    .arg(TCProject::sectionKey(option.language),
                         QLatin1String(TCOptionTable::tool(option.language, option.tool)->name), key,
                         valueText(option), escaped(text));
    }
    return html + QStringLiteral("</table>\n");
}

} // namespace

void TstProject::outputCheckKey_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("checked");
    // A section without the key checks its output.
    QTest::newRow("missing: on") << QByteArray() << true;
    QTest::newRow("true") << QByteArray(", \"checkOutput\": true") << true;
    QTest::newRow("false") << QByteArray(", \"checkOutput\": false") << false;
}

void TstProject::outputCheckKey()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, checked);
    for (const TCLanguageId language : TCProject::languages()) {
        // Each language's section key, used both in the file text and to find the section in the
        // written JSON.
        const QByteArray key = TCProject::sectionKey(language).toUtf8();
        TCProject project;
        project.setPath(m_dir.filePath("check/site.tcproj"));
        QString error;
        // A minimal section with only an output, plus the row's entry if it has one.
        QVERIFY2(project.parse(projectText("\"" + key + "\": {\"output\": \"dist\"" + entry + "}"), &error),
                 qPrintable(error));
        // checkOutput is a known key and must not warn.
        QCOMPARE(project.warnings(), QStringList());
        const Section section = project.section(language);
        QCOMPARE(section.checkOutput, checked);
        TCFileSet files;
        files.setFiles(QStringList{m_dir.filePath("check/a")});
        // The run request carries the section's setting unchanged.
        QCOMPARE(TCProject::runRequest(section, files).checkOutput, checked);
        // Written as it was read, and a section with the check off is not a fresh one.
        const QJsonObject saved = QJsonDocument::fromJson(project.toJson()).object().value(key).toObject();
        // The key is written even when the file lacked it, so the missing row writes true.
        QCOMPARE(saved.value("checkOutput"), QJsonValue(checked));
        Section fresh = Section::fresh(language);
        QVERIFY(fresh.checkOutput && fresh.isFresh());
        // isFresh takes checkOutput into account, so turning it off makes the section count as
        // changed.
        fresh.checkOutput = false;
        QVERIFY(!fresh.isFresh());
    }
}

void TstProject::manualListsEveryKey()
{
    // The manual's table is this table's: a key added, renamed or dropped shows here.
    const QString manual = QString::fromUtf8(TCFixtures::readFile(QStringLiteral(TC_MANUAL)));
    // An empty read fails here, rather than letting an empty manual reach the table check.
    QVERIFY(!manual.isEmpty());
    const QString table = keyTable();
    // The expected table is printed on a mismatch, so it can be copied into the manual as printed.
    if (!manual.contains(table))
        qInfo().noquote() << table;
    QVERIFY2(manual.contains(table), "the manual's table of project keys should read as printed above");
}

void TstProject::documentedExamplesAreProjects_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // The README's example is the first ```json block after this heading; the manual's is the
    // first <pre> after its heading.
    QTest::newRow("README") << QStringLiteral(TC_README) << "## Projects and the command line\n" << "```json\n";
    QTest::newRow("manual") << QStringLiteral(TC_MANUAL) << "<h3 id=\"projectfile\">" << "<pre>";
}

void TstProject::documentedExamplesAreProjects()
{
    // The examples users copy read as projects, without a warning.
    QFETCH(QString, document);
    QFETCH(QString, start);
    QFETCH(QString, end);
    const QString text = QString::fromUtf8(TCFixtures::readFile(document));
    // Finds the heading first, so the end marker is searched for only after it.
    const int section = text.indexOf(start);
    QVERIFY(section >= 0);
    // If the end marker is missing, indexOf gives -1 and from becomes end.size() - 1, which the
    // check below rejects.
    const int from = text.indexOf(end, section) + end.size();
    // The example closes with ``` in the Markdown README and with </pre> in the HTML manual.
    const int to = text.indexOf(end.startsWith('`') ? QStringLiteral("```") : QStringLiteral("</pre>"), from);
    QVERIFY(from > end.size() && to > from);
    TCProject project;
    project.setPath(m_dir.filePath("documented/site.tcproj"));
    QString error;
    // Only the example's own text is parsed, with the path set so its relative paths have a folder
    // to resolve against.
    QVERIFY2(project.parse(text.mid(from, to - from).toUtf8(), &error), qPrintable(error));
    QCOMPARE(project.warnings(), QStringList());
    // The examples are expected to merge JavaScript with Closure and to have css and html
    // sections.
    QCOMPARE(project.section(TCLanguageId::Javascript).tool, TCToolId::Closure);
    QVERIFY(project.section(TCLanguageId::Javascript).merged);
    QVERIFY(project.hasSection(TCLanguageId::Css) && project.hasSection(TCLanguageId::Html));
}

// Builds a main that runs every private slot under a QCoreApplication, with no window system
// needed.
QTEST_GUILESS_MAIN(TstProject)
#include "tst_project.moc"
