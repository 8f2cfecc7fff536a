#include "core/tctools.h"

#include <QCoreApplication>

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

using Start = TCToolSpec::Start;
const TCToolSpec Tools[] = {
    // id, name, start, program, job arguments, plain output name, replaces invalid text,
    // reads input patterns, writes source maps, breaks calc()
    {TCToolId::Yui, "YUI Compressor", Start::JavaArchive, "yuicompressor.jar", yuiArguments, true, true, false, false,
     true},
    {TCToolId::Closure, "Closure Compiler", Start::JavaArchive, "jscompiler.jar", closureArguments, false, false, true,
     true, false},
    {TCToolId::Stylesheets, "Closure Stylesheets", Start::JavaArchive, "csscompiler.jar", stylesheetsArguments, false,
     true, false, false, false},
    {TCToolId::HtmlCompressor, "HTML Compressor", Start::JavaArchive, "htmlcompressor.jar", htmlArguments, false, true,
     false, false, false},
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
    return servicesPath(QLatin1String(entry(id).program));
}

} // namespace TCTools
