// tavinad: registers a player's advertisement in the game's settings and images folder.
#include "admanager/AdServices.h"
#include "admanager/frmPartner.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// --version and --help, before the application exists (so no display is needed); -1 otherwise.
// The program takes no arguments of its own: Qt's options (-platform, -style, ...) stay Qt's.
int InfoOption(int argc, char** argv) {
    if (argc != 2) return -1;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("tavinad %s\n", ZIVI_VERSION);
        return 0;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::printf("tavinad %s - the ad manager of the Matgo game\n\n"
                    "usage: tavinad\n\n"
                    "Registers a player's advertisement: a 210 x 70 JPG picture copied to the game folder's\n"
                    "images/name.jpg, a link and a nickname in $XDG_CONFIG_HOME/TavinMatgo.ini ([Setup] URL,\n"
                    "NICK). The game's folder comes from the key PATH of that section.\n\n"
                    "  -h, --help     this text\n"
                    "  --version      the version\n",
                    ZIVI_VERSION);
        return 0;
    }
    return -1;
}

// While the application starts, the platform's complaints are held back: a platform that cannot
// start (no display, a display that does not answer) ends the program with one line and exit code
// 2 instead of the platform's lines and an abort.
QtMessageHandler PreviousHandler = nullptr;

void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        const QByteArray display = qgetenv("DISPLAY");
        const QByteArray why = !platform.isEmpty() ? "QT_QPA_PLATFORM=" + platform
                               : display.isEmpty() ? QByteArray("DISPLAY is not set")
                                                   : "DISPLAY=" + display;
        std::fprintf(stderr, "tavinad: cannot open its window: no display to show it on (%s)\n", why.constData());
        std::_Exit(2);
    }
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0) return;
    if (PreviousHandler)
        PreviousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

int main(int argc, char* argv[]) {
    if (const int status = InfoOption(argc, argv); status >= 0) return status;
    PreviousHandler = qInstallMessageHandler(StartupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(PreviousHandler);
    // An option Qt did not take for itself is a mistake: the program has none of its own.
    for (const QString& word : QCoreApplication::arguments().mid(1))
        if (word.startsWith(QLatin1Char('-'))) {
            std::fprintf(stderr, "tavinad: unknown option '%s' (tavinad --help tells the usage)\n", qPrintable(word));
            return 2;
        }
    DesktopMessageBoxes boxes;
    DesktopFileChooser files;
    DesktopWebOpener web;
    frmPartner form(AdServices{&boxes, &files, &web});
    if (!form.Form_Load()) return 1;
    form.show();
    return app.exec();
}
