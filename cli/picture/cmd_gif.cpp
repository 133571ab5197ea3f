// zivi-cli gif FILE --out F.gif [--from N] [--to M]: the hand as an animated picture, drawn
// offscreen by the viewer's own board: one frame whenever the board has changed and a person
// would see it stay (a pause, a sound's wait, an effect, a glide, the time between moves), the
// last board held for five seconds, each frame storing only the rectangle that changed.

#include "board/HandPictures.h"
#include "cli/Command.h"
#include "records/RecordFile.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace {

int gif(const QStringList& args) {
    QString file, out;
    long long from = 0, to = -1;
    bool ok = true;
    for (int i = 0; i < args.size() && ok; ++i) {
        if ((args[i] == QLatin1String("--from") || args[i] == QLatin1String("--to")) && i + 1 < args.size()) {
            const long long v = args[i + 1].toLongLong(&ok);
            ok = ok && v >= 0;
            (args[i] == QLatin1String("--from") ? from : to) = v;
            ++i;
        } else if (args[i] == QLatin1String("--out") && i + 1 < args.size()) {
            out = args[++i];
        } else if (file.isEmpty()) {
            file = args[i];
        } else {
            ok = false;
        }
    }
    if (!ok || file.isEmpty() || out.isEmpty() || (to >= 0 && to < from)) {
        PrintError(QStringLiteral("usage: zivi-cli gif FILE --out F.gif [--from N] [--to M]"));
        return 2;
    }
    GameRecord record;
    QString why;
    if (!ReadRecordFile(file, record, &why)) {
        PrintError(QStringLiteral("%1: not a record file: %2").arg(file, why));
        return 2;
    }
    const HandAnimation animation =
        AnimateHand(record, MakeAppFolders(QCoreApplication::applicationDirPath() + QLatin1Char('/')), int(from), int(to));
    const QByteArray& bytes = animation.gif;
    QSaveFile f(out);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        PrintError(QStringLiteral("%1: cannot be written").arg(out));
        return 2;
    }
    PrintOut(QStringLiteral("%1 frames, %2 bytes\n").arg(animation.frames).arg(bytes.size()));
    return 0;
}

const Command gifCmd("gif", "gif FILE --out F.gif [--from N] [--to M]", gif, Command::NeedsPictures);

} // namespace
