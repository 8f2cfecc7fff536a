/*
 * Builds the application, shows the main window maximized and runs the event loop.
 */
#include "app/tcapplication.h"
#include "widgets/tccompiler.h"

int main(int argc, char *argv[])
{
    TCApplication app(argc, argv);
    TCCompiler window;
    window.showMaximized();
    return app.exec();
}
