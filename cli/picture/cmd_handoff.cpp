// zivi-cli without the board: png and gif are run by zivi-cli-pictures, the program beside it that
// links the board's drawing code, so that every other command starts without loading the GUI
// libraries. The hand-over replaces this process with that one (same arguments, same standard
// streams, its exit status), so a caller cannot tell the difference.
#include "cli/Command.h"
#include "cli/picture/PictureUsage.h"

namespace {
// Never called: main() hands these commands over before any application exists.
int handedOver(const QStringList&) { return 2; }
const Command pngCmd("png", picture_usage::Png, handedOver, Command::HandedOver);
const Command gifCmd("gif", picture_usage::Gif, handedOver, Command::HandedOver);
} // namespace
