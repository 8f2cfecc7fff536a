#include "compilers/tcjavascriptcompiler.h"

#include "app/tcevents.h"
#include "compilers/tcprocessjavascript.h"

#include <QDir>
#include <QFileInfo>

TCJavascriptCompiler::TCJavascriptCompiler(QWidget *parent) : TCRootCompiler(parent)
{
    setWindowTitle(tr("Javascript Compiler"));
}

TCProcess *TCJavascriptCompiler::createProcess() const
{
    return new TCProcessJavascript;
}

CompileResult TCJavascriptCompiler::compile(QWidget *parent, const TCFileSet &files,
                                            const QStringList &arguments)
{
    return runDialog<TCJavascriptCompiler>(parent, files, arguments);
}

QStringList TCJavascriptCompiler::jobArguments(const QString &file, const QString &output) const
{
    if (compilerId() == TCCompilerId::Closure)
        return sourceMapArguments(file, output)
             + QStringList{QStringLiteral("--js"), file, QStringLiteral("--js_output_file"), output};
    return {QStringLiteral("-o"), output, file};
}

QStringList TCJavascriptCompiler::sourceMapArguments(const QString &file, const QString &output) const
{
    // A merged run's maps would each cover one piece: they go with the pieces.
    if (!createsSourceMap() || isMerged())
        return {};
    // Browsers need the map named at the output's end, and its sources relative to the map,
    // not by local absolute path.
    const QFileInfo source(file);
    const QFileInfo target(output);
    QString relative = QDir(target.absolutePath()).relativeFilePath(source.absolutePath());
    if (relative.isEmpty())
        relative = QStringLiteral(".");
    return {QStringLiteral("--source_map_location_mapping=%1/|%2/").arg(source.path(), relative),
            QStringLiteral("--output_wrapper=%output%\n//# sourceMappingURL=%1.map").arg(target.fileName())};
}

bool TCJavascriptCompiler::createsSourceMap() const
{
    for (const QString &argument : arguments()) {
        if (argument.startsWith(QLatin1String("--create_source_map")))
            return true;
    }
    return false;
}

QStringList TCJavascriptCompiler::runNotes() const
{
    if (isMerged() && createsSourceMap())
        return {tr("A merged output has no source map: Closure Compiler makes one map per file, "
                   "so none is written.")};
    return {};
}

QString TCJavascriptCompiler::completionText() const
{
    return tr("Javascript Compiler Completed!");
}
