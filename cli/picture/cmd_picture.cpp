// zivi-cli png FILE --move N --out F.png: the board after the deal and the first N moves, drawn
// offscreen by the viewer's own board.

#include "board/HandPictures.h"
#include "cli/Command.h"
#include "records/AppConfig.h"
#include "records/RecordFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

namespace {

// The game folder whose pictures the board uses: the one zivi-cli lies in.
AppFolders pictureFolders() { return MakeAppFolders(QCoreApplication::applicationDirPath() + QLatin1Char('/')); }

int png(const QStringList& args) {
    QString file, out;
    long long move = -1;
    bool ok = true;
    for (int i = 0; i < args.size() && ok; ++i) {
        if (args[i] == QLatin1String("--move") && i + 1 < args.size()) {
            move = args[++i].toLongLong(&ok);
            ok = ok && move >= 0;
        } else if (args[i] == QLatin1String("--out") && i + 1 < args.size()) {
            out = args[++i];
        } else if (file.isEmpty()) {
            file = args[i];
        } else {
            ok = false;
        }
    }
    if (!ok || file.isEmpty() || out.isEmpty()) {
        PrintError(QStringLiteral("usage: zivi-cli png FILE [--move N] --out F.png"));
        return 2;
    }
    GameRecord record;
    QString why;
    if (!ReadRecordFile(file, record, &why)) {
        PrintError(QStringLiteral("%1: not a record file: %2").arg(file, why));
        return 2;
    }
    const QImage img = BoardPicture(record, pictureFolders(), int(std::min<long long>(move, 1 << 20)));
    if (!img.save(out, "PNG")) {
        PrintError(QStringLiteral("%1: cannot be written").arg(out));
        return 2;
    }
    return 0;
}

const Command pngCmd("png", "png FILE [--move N] --out F.png", png, Command::NeedsPictures);

} // namespace
