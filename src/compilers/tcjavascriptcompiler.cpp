#include "compilers/tcjavascriptcompiler.h"

#include "app/tcevents.h"
#include "compilers/tcprocessjavascript.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
        return sourceMapArguments(output)
             + QStringList{QStringLiteral("--js"), file, QStringLiteral("--js_output_file"), output};
    return {QStringLiteral("-o"), output, file};
}

QStringList TCJavascriptCompiler::sourceMapArguments(const QString &output) const
{
    // A merged run's maps would each cover one piece: they go with the pieces.
    if (!createsSourceMap() || isMerged())
        return {};
    // Browsers need the map named at the output's end.
    return {QStringLiteral("--output_wrapper=%output%\n//# sourceMappingURL=%1.map").arg(QFileInfo(output).fileName())};
}

QString TCJavascriptCompiler::finishOutput(const QString &file, const QString &toolOutput, const QString &output) const
{
    if (compilerId() != TCCompilerId::Closure || !createsSourceMap() || isMerged())
        return QString();
    // The tool names the source as it was given, and its way of renaming paths in the map
    // cannot express every name (it splits at "|"): the map's sources are written here,
    // relative to the map, as a browser resolves them.
    QFile map(toolOutput + QStringLiteral(".map"));
    if (!map.open(QIODevice::ReadWrite))
        return QString();
    QJsonParseError error;
    QJsonObject content = QJsonDocument::fromJson(map.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError)
        return tr("The source map \"%1\" could not be read (%2).").arg(map.fileName(), error.errorString());
    const QFileInfo target(output);
    content.insert(QStringLiteral("sources"),
                   QJsonArray{QDir(target.absolutePath()).relativeFilePath(QFileInfo(file).absoluteFilePath())});
    content.insert(QStringLiteral("file"), target.fileName());
    const QByteArray json = QJsonDocument(content).toJson(QJsonDocument::Compact);
    map.resize(0);
    map.seek(0);
    if (map.write(json) != json.size())
        return tr("The source map \"%1\" could not be written (%2).").arg(map.fileName(), map.errorString());
    return QString();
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
