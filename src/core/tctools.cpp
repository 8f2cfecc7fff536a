#include "core/tctools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QRegularExpression>

namespace {
QStringList yuiArguments(const TCToolJob &job)
{
    return {QStringLiteral("-o"), job.output, job.input};
}

QStringList closureArguments(const TCToolJob &job)
{
    QStringList list;
    // Browsers need the map named at the output's end; a merged run's maps would each cover
    // one piece, so it makes none that count.
    if (job.sourceMap && !job.merged)
        list << QStringLiteral("--output_wrapper=%output%\n//# sourceMappingURL=%1.map").arg(job.output);
    return list << QStringLiteral("--js") << job.input << QStringLiteral("--js_output_file") << job.output;
}

QStringList stylesheetsArguments(const TCToolJob &job)
{
    QStringList list;
    if (job.renamingMap)
        list << QStringLiteral("--output-renaming-map") << job.output + QStringLiteral(".map.js");
    return list << job.input << QStringLiteral("--output-file") << job.output;
}

QStringList htmlArguments(const TCToolJob &job)
{
    return {QStringLiteral("--output"), job.output, job.input};
}

// The messages and their form for a file's log, in a batch as in a start per file.
QStringList esbuildLogArguments()
{
    return {QStringLiteral("--color=false"), QStringLiteral("--log-level=warning"), QStringLiteral("--log-limit=0"),
            QStringLiteral("--abs-paths=log")};
}

// The file's own extension picks esbuild's loader: one it does not know as the page's
// language is named.
QStringList esbuildReadArguments(TCLanguageId language, const QString &suffix, bool sourceMap, bool merged)
{
    const bool css = language == TCLanguageId::Css;
    const QStringList known = css ? QStringList{QStringLiteral("css")}
                                  : QStringList{QStringLiteral("js"), QStringLiteral("mjs"), QStringLiteral("cjs")};
    QStringList list;
    if (!suffix.isEmpty() && !known.contains(suffix))
        list << QStringLiteral("--loader:.%1=%2").arg(suffix, css ? QStringLiteral("css") : QStringLiteral("js"));
    // A piece of a merged output names no map: its map covers that piece only and is not kept.
    // The later flag wins over the page's.
    if (sourceMap && merged)
        list << QStringLiteral("--sourcemap=external");
    return list;
}

// Colour off and every message, for the file's log.
QStringList esbuildArguments(const TCToolJob &job)
{
    return QStringList{job.input, QStringLiteral("--outfile=") + job.output} + esbuildLogArguments()
         + esbuildReadArguments(job.language, QFileInfo(job.input).suffix(), job.sourceMap, job.merged);
}

// minify knows a file's type by its name only for some names: the type is always given, from
// the extension, and the HTML section's other names (.php) are HTML.
QStringList minifyArguments(const TCToolJob &job)
{
    const QString suffix = QFileInfo(job.input).suffix().toLower();
    QString type = QStringLiteral("html");
    if (suffix == QLatin1String("xml") || suffix == QLatin1String("svg"))
        type = suffix;
    return {QStringLiteral("--type"), type, QStringLiteral("-o"), job.output, job.input};
}

// An entry "name=input" writes the name plus the loader's extension below the folder, whatever
// the name holds but "=", and never outside the folder: files share a start when their outputs
// end alike in a plain extension, which picks the loader as the source's does.
QString esbuildBatchGroup(const TCToolJob &job)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    const QString suffix = QFileInfo(job.output).suffix();
    if (!plain.match(suffix).hasMatch() || job.output.contains(QLatin1Char('=')) || QDir::isAbsolutePath(job.output)
        || job.output.startsWith(QLatin1String("../")) || QFileInfo(job.input).suffix() != suffix)
        return QString();
    return suffix;
}

QStringList esbuildBatchArguments(const TCToolBatch &batch)
{
    const bool css = batch.language == TCLanguageId::Css;
    const QString suffix = QFileInfo(batch.outputs.value(0)).suffix();
    QStringList list;
    for (int i = 0; i < batch.inputs.size(); ++i) {
        const QString &output = batch.outputs.at(i);
        list << output.left(output.size() - suffix.size() - 1) + QLatin1Char('=') + batch.inputs.at(i);
    }
    list << QStringLiteral("--outdir=") + batch.folder << esbuildLogArguments();
    const QString loaderOutput = css ? QStringLiteral(".css") : QStringLiteral(".js");
    if (QLatin1Char('.') + suffix != loaderOutput)
        list << QStringLiteral("--out-extension:%1=.%2").arg(loaderOutput, suffix);
    return list + esbuildReadArguments(batch.language, suffix, batch.sourceMap, batch.merged);
}

// Closure Compiler's pattern characters; esbuild's too, and its "name=path" entry form.
constexpr const char *kPatternCharacters = "[*?\\[\\]{}!]";
constexpr const char *kEntryCharacters = "[*?\\[\\]{}!=]";

using Start = TCToolSpec::Start;
const TCToolSpec Tools[] = {
    // id, name, start, program, job arguments, plain output name, replaces invalid text,
    // misread input characters, writes source maps, breaks calc(), also loads, system package,
    // misplaces inline errors, drops server code, batch group, batch arguments
    {TCToolId::Yui, "YUI Compressor", Start::JavaArchive, "yuicompressor.jar", yuiArguments, true, true, nullptr,
     false, true, nullptr},
    {TCToolId::Closure, "Closure Compiler", Start::JavaArchive, "jscompiler.jar", closureArguments, false, false,
     kPatternCharacters, true, false, nullptr},
    {TCToolId::Stylesheets, "Closure Stylesheets", Start::JavaArchive, "csscompiler.jar", stylesheetsArguments, false,
     true, nullptr, false, false, nullptr},
    // Its archive's class path names these for the scripts and styles inside a page.
    {TCToolId::HtmlCompressor, "HTML Compressor", Start::JavaArchive, "htmlcompressor.jar", htmlArguments, false, true,
     nullptr, false, true, "yuicompressor.jar compiler.jar"},
    {TCToolId::Esbuild, "esbuild", Start::Native, "esbuild", esbuildArguments, false, true, kEntryCharacters, true,
     false, nullptr, nullptr, false, false, esbuildBatchGroup, esbuildBatchArguments},
    {TCToolId::Minify, "minify", Start::Native, "minify", minifyArguments, false, false, nullptr, false, false,
     nullptr, "minify", true, true},
};
}

namespace TCTools {

const TCToolSpec &entry(TCToolId id)
{
    for (const TCToolSpec &tool : Tools) {
        if (tool.id == id)
            return tool;
    }
    return Tools[0];
}

QString servicesPath(const QString &name)
{
    QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/services");
    if (!name.isEmpty())
        path += QStringLiteral("/") + name;
    return path;
}

QString javaPath()
{
    // The launcher carries ".exe" only where the platform needs it.
#ifdef Q_OS_WIN
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tools/jre/bin/java.exe");
#else
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tools/jre/bin/java");
#endif
}

QString programPath(TCToolId id)
{
    const TCToolSpec &tool = entry(id);
    const QString program = QLatin1String(tool.program);
    if (!tool.systemPackage)
        return servicesPath(program);
    const QString found = QStandardPaths::findExecutable(program);
    return found.isEmpty() ? program : found;
}

QStringList loadedPrograms(TCToolId id)
{
    QStringList programs{programPath(id)};
    // The runtime's release file names its version: an update changes it.
    if (entry(id).start == TCToolSpec::Start::JavaArchive)
        programs << javaPath() << QCoreApplication::applicationDirPath() + QStringLiteral("/tools/jre/release");
    if (const char *also = entry(id).alsoLoads) {
        for (const QString &name : QString::fromLatin1(also).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            programs << servicesPath(name);
    }
    return programs;
}

} // namespace TCTools
