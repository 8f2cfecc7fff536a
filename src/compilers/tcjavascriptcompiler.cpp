#include "compilers/tcjavascriptcompiler.h"

#include "compilers/tcprocess.h"

#include <QDir>
#include <QFileInfo>

TCJavascriptCompiler::TCJavascriptCompiler(QWidget *parent) : TCRootCompiler(parent)
{
    setWindowTitle(QStringLiteral("Javascript Compiler"));
    m_process = new TCProcessJavascript;
    setToolProcess(m_process);
}

CompileResult TCJavascriptCompiler::compile(QWidget *parent, const TCFileSet &files,
                                            const QStringList &arguments)
{
    return runDialog<TCJavascriptCompiler>(parent, files, arguments);
}

void TCJavascriptCompiler::setFileSet(const TCFileSet &files)
{
    TCRootCompiler::setFileSet(files);
    m_process->setCompilerId(files.mode());
}

QStringList TCJavascriptCompiler::jobArguments(const QString &file, const QString &output) const
{
    if (m_process->compilerId() == 1)
        return sourceMapArguments(file, output)
             + QStringList{QStringLiteral("--js"), file, QStringLiteral("--js_output_file"), output};
    return {QStringLiteral("-o"), output, file};
}

QStringList TCJavascriptCompiler::sourceMapArguments(const QString &file, const QString &output) const
{
    // A merged run writes one map per piece into the temporary file's folder: nothing to point at.
    bool sourceMap = false;
    for (const QString &argument : arguments())
        sourceMap = sourceMap || argument.startsWith(QLatin1String("--create_source_map"));
    if (!sourceMap || isMerged())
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

QString TCJavascriptCompiler::completionText() const
{
    return QStringLiteral("Javascript Compiler Completed!");
}
