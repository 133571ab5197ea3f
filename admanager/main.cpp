// tavinad: registers a player's advertisement in the game's settings and images folder.
#include "admanager/AdServices.h"
#include "admanager/frmPartner.h"

#include <QApplication>
#include <cstdio>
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

} // namespace

int main(int argc, char* argv[]) {
    if (const int status = InfoOption(argc, argv); status >= 0) return status;
    QApplication app(argc, argv);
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
