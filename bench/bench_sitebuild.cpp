// Builds a generated site of about 1,000 files (a few hundred compiled, the rest copied,
// text precompressed) twice, and prints the time of the first build and of the up-to-date one.
#include "core/tcproject.h"
#include "core/tcrun.h"
#include "core/tcsitebuild.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
QTextStream out(stdout);

// Each file of every kind goes to folder part(i modulo kFolders), so part0 to part9 each get a
// tenth of every kind.
constexpr int kScripts = 200;
constexpr int kStyleSheets = 100;
constexpr int kPages = 30;
constexpr int kImages = 500;
constexpr int kOthers = 170; // fonts, data, vendor files
constexpr int kFolders = 10;

// Creates the parent folders first; the mkpath result is not checked, so a missing folder surfaces
// as a failed open.
bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Each script holds 40 exported functions whose selector embeds n, so no two scripts have the same
// text.
QByteArray script(int n)
{
    QByteArray text;
    for (int i = 0; i < 40; ++i)
        text += "export function handler" + QByteArray::number(i) + "(event, options) {\n"
                "    const target = event.target.closest('[data-part=\"" + QByteArray::number(n) + "\"]');\n"
                "    if (!target) { return null; }\n    return target.dataset.value + options.suffix;\n}\n";
    return text;
}

QByteArray styleSheet(int n)
{
    QByteArray text;
    for (int i = 0; i < 60; ++i)
        text += ".block-" + QByteArray::number(n) + "-" + QByteArray::number(i)
              + " {\n    margin: 0px auto;\n    width: calc(100% - " + QByteArray::number(i) + "px);\n"
                "    color: #ffffff;\n}\n";
    return text;
}

QByteArray page(int n)
{
    // Titles and paragraphs carry runs of spaces around their text.
    QByteArray text = "<!DOCTYPE html>\n<html>\n  <head>\n    <title> Page " + QByteArray::number(n) + " </title>\n"
                      "  </head>\n  <body>\n";
    for (int i = 0; i < 80; ++i)
        text += "    <p class=\"text\">   A paragraph of the page,   number " + QByteArray::number(i) + ".   </p>\n";
    return text + "  </body>\n</html>\n";
}

// Fills size bytes from n with a linear congruential generator, taking the top byte of each 32-bit
// state, so the same n always gives the same bytes. For n = 0 the seed is 1, the next state is
// 1,015,568,748, and the first byte is 1,015,568,748 >> 24 = 60.
QByteArray binary(int n, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = quint32(n) * 2654435761u + 1;
    for (char &byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

bool makeSite(const QString &root)
{
    auto folder = [&root](int n) { return root + QStringLiteral("/part%1").arg(n % kFolders); };
    for (int i = 0; i < kScripts; ++i) {
        if (!write(folder(i) + QStringLiteral("/js/script%1.js").arg(i), script(i)))
            return false;
    }
    for (int i = 0; i < kStyleSheets; ++i) {
        if (!write(folder(i) + QStringLiteral("/css/style%1.css").arg(i), styleSheet(i)))
            return false;
    }
    for (int i = 0; i < kPages; ++i) {
        if (!write(folder(i) + QStringLiteral("/page%1.html").arg(i), page(i)))
            return false;
    }
    for (int i = 0; i < kImages; ++i) {
        if (!write(folder(i) + QStringLiteral("/img/image%1.png").arg(i), binary(i, 8192)))
            return false;
    }
    // Odd i writes a JSON file of 2,000 digits, and even i writes 16,384 binary bytes as a font,
    // 85 of each.
    for (int i = 0; i < kOthers; ++i) {
        const QString name = i % 2 ? QStringLiteral("/data/data%1.json").arg(i) : QStringLiteral("/fonts/font%1.woff2").arg(i);
        const QByteArray bytes = i % 2 ? QByteArray("{\"items\": [") + QByteArray(2000, '1') + "]}" : binary(i, 16384);
        if (!write(folder(i) + name, bytes))
            return false;
    }
    // The project asks for gzip and brotli copies of the output and gives empty settings for
    // javascript, css and html.
    return write(root + QStringLiteral("/site.tcproj"),
                 R"({"tcProject": 1, "site": {"output": "dist", "precompress": ["gzip", "brotli"]},
                     "javascript": {}, "css": {}, "html": {}})");
}

// Results of one build, where failed is -1 when the project could not be loaded and otherwise the
// build's own failed count.
struct Figures {
    qint64 ms = 0;
    int compiled = 0;
    int copied = 0;
    int upToDate = 0;
    int failed = 0;
};

Figures build(const QString &projectPath)
{
    TCProject project;
    QString error;
    Figures figures;
    if (!project.load(projectPath, &error)) {
        out << error << Qt::endl;
        figures.failed = -1;
        return figures;
    }
    QElapsedTimer clock;
    // The clock starts after the project loads, so loading is not timed.
    clock.start();
    TCSiteBuild build(project);
    QObject::connect(&build, &TCSiteBuild::copied, [&figures] { ++figures.copied; });
    QObject::connect(&build, &TCSiteBuild::upToDate, [&figures] { ++figures.upToDate; });
    // Compiled files are counted per run as each run ends, adding the number of files its result
    // lists as successful.
    QObject::connect(&build, &TCSiteBuild::runStarting, [&figures](TCRun *run) {
        QObject::connect(run, &TCRun::ended, [&figures, run] { figures.compiled += run->result().successful().size(); });
    });
    QEventLoop loop;
    QObject::connect(&build, &TCSiteBuild::ended, &loop, &QEventLoop::quit);
    build.start();
    // The build may finish inside start, so the loop is entered only when it has not ended,
    // avoiding a wait for an ended signal already emitted.
    if (!build.hasEnded())
        loop.exec();
    figures.ms = clock.elapsed();
    figures.failed = build.failedCount();
    return figures;
}

void print(const char *name, const Figures &figures)
{
    out << name << ": " << figures.ms << " ms; " << figures.compiled << " compiled, " << figures.upToDate
        << " up to date, " << figures.copied << " copied, " << figures.failed << " failed" << Qt::endl;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Test mode points standard locations at test folders, so the builds do not touch the user's
    // own settings or caches.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    if (!dir.isValid() || !makeSite(dir.path())) {
        out << "The site could not be written." << Qt::endl;
        return 1;
    }
    out << "Site: " << kScripts << " scripts, " << kStyleSheets << " style sheets, " << kPages << " pages compiled; "
        << kImages + kOthers << " other files copied; gzip and brotli." << Qt::endl;
    const QString project = dir.filePath(QStringLiteral("site.tcproj"));
    // The same project is built twice in a row, and the second build meets the output of the
    // first, which the up-to-date count reports.
    print("First build", build(project));
    print("Up-to-date build", build(project));
    return 0;
}
