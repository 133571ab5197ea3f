// zivi: the record viewer. It runs from the game's folder (the program's own folder) and takes the
// path of a record file on its command line.
#include "board/Dialogs.h"
#include "board/ProgramInfo.h"
#include "board/Startup.h"

#include <QApplication>
#include <QFont>

int main(int argc, char* argv[]) {
    // --help and --version need no display.
    if (const int status = HandleInfoOption(argc, argv); status != kNotAnInfoOption) return status;
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9));
    DesktopDialogs dialogs;
    ViewerStartup startup;
    startup.arguments = QCoreApplication::arguments().mid(1);
    startup.programFile = QCoreApplication::applicationFilePath();
    int exitCode = 0;
    const std::unique_ptr<Viewer> viewer = Viewer::start(startup, dialogs, &exitCode);
    if (!viewer) return exitCode;
    return app.exec();
}
