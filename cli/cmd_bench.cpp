// zivi-cli bench DIR [--repeat N]: replays every record file of DIR N times headlessly, the record
// text read from memory each time, and prints the rate: each pass over the folder is timed on the
// process's CPU clock, and the passes' minimum, median and maximum are given per record and per move
// before the overall rate on the last line.

#include "cli/Command.h"
#include "records/RecordFile.h"
#include "replay/Session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

int bench(const QStringList& args) {
    QString dir;
    long long repeat = 1;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--repeat") && i + 1 < args.size()) {
            bool ok = false;
            repeat = args[++i].toLongLong(&ok);
            if (!ok || repeat < 1) {
                PrintError(QStringLiteral("--repeat needs a whole number of at least 1"));
                return 2;
            }
        } else if (dir.isEmpty()) {
            dir = args[i];
        } else {
            dir.clear();
            break;
        }
    }
    if (dir.isEmpty() || !QDir(dir).exists()) {
        PrintError(QStringLiteral("usage: zivi-cli bench DIR [--repeat N]"));
        return 2;
    }
    // Every file of the folder, read once; the timed part starts from the bytes.
    QList<QByteArray> files;
    const QDir d(dir);
    for (const QString& name : d.entryList(QDir::Files, QDir::Name)) {
        QFile f(d.filePath(name));
        if (f.size() <= MaxRecordFileSize && f.open(QIODevice::ReadOnly)) files.append(f.readAll());
    }
    if (files.isEmpty()) {
        PrintError(QStringLiteral("%1: no record files").arg(dir));
        return 2;
    }

    ReplaySession session;
    session.setRulesOnly(true);
    std::vector<uint8_t> sounds;
    session.setSoundLog(&sounds);
    sounds.reserve(1024);
    GameRecord record;
    long long records = 0, moves = 0, refused = 0;
    auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
    };
    std::vector<double> passMicros; // CPU microseconds of each pass
    QElapsedTimer timer;
    timer.start();
    for (long long n = 0; n < repeat; ++n) {
        const double passStart = cpuNow();
        for (const QByteArray& bytes : files) {
            if (!ReadRecordBytes(bytes, record)) {
                ++refused;
                continue;
            }
            sounds.clear();
            session.load(std::move(record));
            while (session.next()) {
            }
            ++records;
            moves += session.movesPerformed();
        }
        passMicros.push_back(cpuNow() - passStart);
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (refused) PrintOut(QStringLiteral("%1 files were not records\n").arg(refused / repeat));
    if (records > 0 && moves > 0) {
        std::sort(passMicros.begin(), passMicros.end());
        const double perPassRecords = double(records) / double(repeat), perPassMoves = double(moves) / double(repeat);
        const double median = passMicros[passMicros.size() / 2];
        auto figures = [&](double count) {
            return QStringLiteral("min %1, median %2, max %3")
                .arg(passMicros.front() / count, 0, 'f', 2)
                .arg(median / count, 0, 'f', 2)
                .arg(passMicros.back() / count, 0, 'f', 2);
        };
        PrintOut(QStringLiteral("CPU time over %1 passes: µs per record %2; µs per move %3\n")
                     .arg(repeat)
                     .arg(figures(perPassRecords), figures(perPassMoves)));
    }
    PrintOut(QStringLiteral("replayed %1 records, %2 moves in %3 s: %4 records/s\n")
                 .arg(records)
                 .arg(moves)
                 .arg(seconds, 0, 'f', 3)
                 .arg(seconds > 0 ? double(records) / seconds : 0.0, 0, 'f', 0));
    return 0;
}

const Command benchCmd("bench", "bench DIR [--repeat N]", bench);

} // namespace
