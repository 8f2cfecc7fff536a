#include "app/tcapplication.h"
#include "core/tccommandline.h"
#include "widgets/tccompiler.h"
#include "widgets/tcprojectcontroller.h"

int main(int argc, char *argv[])
{
    // Chosen before anything of the window exists: a run without a window needs no display.
    if (TCCommandLine::wanted(argc, argv))
        return TCCommandLine::exec(argc, argv);
    TCApplication app(argc, argv);
    TCCompiler window;
    window.showMaximized();
    // The window's own arguments are taken out; what is left names a project to open.
    const QStringList arguments = app.arguments().mid(1);
    if (!arguments.isEmpty())
        window.projects()->openProject(arguments.first());
    return app.exec();
}
