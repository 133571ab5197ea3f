// zivi: the record viewer. It runs from the game's folder (the program's own folder) and takes the
// path of a record file on its command line.
#include "app/AdPanel.h"
#include "browser/Dialogs.h"
#include "app/ProgramInfo.h"
#include "app/Startup.h"

#include <QApplication>
#include <QFont>
#include <QLocale>

int main(int argc, char* argv[]) {
    // --help and --version need no display.
    if (const int status = HandleInfoOption(argc, argv); status != kNotAnInfoOption) return status;
    // The ad panel's web engine wants its settings made before the application object exists:
    // shared drawing contexts, and as root Chromium's sandbox turned off (Chromium would otherwise
    // end the program the moment the panel starts).
    AdPanel::prepareEngine();
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9));
    // Qt's own dialogs in Korean on a Korean desktop.
    InstallQtTranslations(QLocale::system().uiLanguages());
    DesktopDialogs dialogs;
    ViewerStartup startup;
    startup.arguments = QCoreApplication::arguments().mid(1);
    // What the application left of the command line, as bytes.
    for (int i = 1; i < argc; ++i) startup.rawArguments.append(QByteArray(argv[i]));
    startup.programFile = QCoreApplication::applicationFilePath();
    int exitCode = 0;
    const std::unique_ptr<Viewer> viewer = Viewer::start(startup, dialogs, &exitCode);
    if (!viewer) return exitCode;
    return app.exec();
}
