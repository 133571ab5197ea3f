// The commands that draw a hand offscreen with the viewer's own board:
//   zivi-cli png FILE [--move N] --out F.png: the board after the deal and the first N moves;
//   zivi-cli gif FILE --out F.gif [--from N] [--to M]: the hand as an animated picture, a frame
//   whenever the board has changed and a person would see it stay, the last board held for five
//   seconds, each frame storing only the rectangle that changed.

#include "board/HandPictures.h"
#include "cli/Command.h"
#include "cli/picture/PictureUsage.h"
#include "records/AppConfig.h"
#include "records/RecordFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QSaveFile>

namespace {

// The game folder whose pictures the board uses: the one zivi-cli lies in.
AppFolders pictureFolders() { return MakeAppFolders(QCoreApplication::applicationDirPath() + QLatin1Char('/')); }

// Reads the record file a picture command draws; says why on stderr when it is none.
bool readRecord(const QString& file, GameRecord& record) {
    QString why;
    if (ReadRecordFile(file, record, &why)) return true;
    PrintError(QStringLiteral("%1: not a record file: %2").arg(file, why));
    return false;
}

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
    if (!readRecord(file, record)) return 2;
    const QImage img = BoardPicture(record, pictureFolders(), int(std::min<long long>(move, 1 << 20)));
    if (!img.save(out, "PNG")) {
        PrintError(QStringLiteral("%1: cannot be written").arg(out));
        return 2;
    }
    return 0;
}

const Command pngCmd("png", picture_usage::Png, png, Command::NeedsPictures);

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
    if (ok && to >= 0 && to < from) {
        PrintError(QStringLiteral("zivi-cli gif: --to %1 comes before --from %2: the moves run from N to M, N not after M")
                       .arg(to)
                       .arg(from));
        return 2;
    }
    if (!ok || file.isEmpty() || out.isEmpty()) {
        PrintError(QStringLiteral("usage: zivi-cli gif FILE --out F.gif [--from N] [--to M]"));
        return 2;
    }
    GameRecord record;
    if (!readRecord(file, record)) return 2;
    const HandAnimation animation =
        AnimateHand(record, pictureFolders(), int(from), int(to));
    const QByteArray& bytes = animation.gif;
    QSaveFile f(out);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        PrintError(QStringLiteral("%1: cannot be written").arg(out));
        return 2;
    }
    PrintOut(QStringLiteral("%1 frames, %2 bytes\n").arg(animation.frames).arg(bytes.size()));
    return 0;
}

const Command gifCmd("gif", picture_usage::Gif, gif, Command::NeedsPictures);

} // namespace
