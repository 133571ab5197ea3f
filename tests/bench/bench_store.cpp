// The record database at a year's size, as zivi-cli generate --db makes it: how long the date list,
// the largest day's rows and an import of record files take. Prints figures; asserts nothing.
//
//   bench_store [--records N] [--days D] [--files F] [--repeat R]
//   (defaults: 100000 records over 365 days, an import of 10000 files, 20 repeats; the figures of
//   a million records: --records 1000000, and a week's: --records 1000000 --days 7)
#include "browser/store/RecordDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString Cli = QStringLiteral(ZIVI_GAME_DIR "/zivi-cli");
const QString MyId = QStringLiteral("tv0001");

// Runs zivi-cli and returns its wall time in ms, or -1 when it fails.
double runCli(const QStringList& args, QByteArray* out = nullptr) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(Cli, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "zivi-cli %s failed:\n%s\n", qPrintable(args.join(QLatin1Char(' '))),
                     p.readAllStandardError().constData());
        return -1;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    if (out) *out = p.readAllStandardOutput();
    return ms;
}

struct Figures {
    double first, median, best;
};
// The first run (statement prepared on the way) and the median and best of the repeats.
Figures measure(int repeat, const std::function<void()>& work) {
    std::vector<double> ms;
    for (int i = 0; i <= repeat; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    const double first = ms.front();
    ms.erase(ms.begin());
    std::sort(ms.begin(), ms.end());
    return {first, ms.empty() ? first : ms[ms.size() / 2], ms.empty() ? first : ms.front()};
}

void print(const char* what, const Figures& f, double target) {
    std::printf("%-44s first %8.2f ms, median %8.2f ms, best %8.2f ms  (target %g ms)\n", what, f.first,
                f.median, f.best, target);
}

QByteArray lastLine(const QByteArray& out) {
    return out.trimmed().split('\n').last();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    long long records = 100000, files = 10000;
    int days = 365, repeat = 20;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--records"))
            records = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--days"))
            days = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--files"))
            files = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--repeat"))
            repeat = args[i + 1].toInt();
    }
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("gdata.jpm"));

    std::printf("building a database of %lld records over %d days with zivi-cli generate --db ...\n", records,
                days);
    const double built =
        runCli({QStringLiteral("generate"), QStringLiteral("--count"), QString::number(records),
                QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--days"),
                QString::number(days), QStringLiteral("--myid"), MyId, QStringLiteral("--db"), big});
    if (built < 0) return 1;
    std::printf("  built in %.1f s, %.1f MB\n", built / 1000, QFile(big).size() / 1e6);

    // The viewer's own way: one connection, the statements re-run on every refresh.
    {
        QElapsedTimer t;
        t.start();
        RecordDb db(big);
        std::printf("%-44s %8.2f ms\n", "opening the database", t.nsecsElapsed() / 1e6);
        QList<DayCount> days;
        std::printf("  the date list %s\n", db.hasDayCounts() ? "is read from the per-day counts" : "scans the table");
        print("date list (all records)", measure(repeat, [&] { days = db.dayCounts(); }), 10);
        print("date list (own records only)", measure(repeat, [&] { db.dayCounts(MyId); }), 10);
        const auto largest = std::max_element(
            days.begin(), days.end(), [](const DayCount& a, const DayCount& b) { return a.count < b.count; });
        if (largest == days.end()) return 1;
        std::printf("  %lld days; the largest, %s, holds %lld records\n", (long long)days.size(),
                    qPrintable(largest->day), largest->count);
        qsizetype rows = 0;
        print("largest day listed (all records)",
              measure(repeat, [&] { rows = db.dayRecords(largest->day).size(); }), 30);
        print("largest day listed (own records only)",
              measure(repeat, [&] { db.dayRecords(largest->day, MyId); }), 30);
        if (rows != largest->count) std::printf("  !! listed %lld rows\n", (long long)rows);
        // What the list reads before it shows anything: the first page of the list's columns.
        print("largest day, first page of 200 rows", measure(repeat, [&] { db.dayPage(largest->day, nullptr, 0, 200); }), 100);
        print("largest day, first page (own records only)",
              measure(repeat, [&] { db.dayPage(largest->day, &MyId, 0, 200); }), 100);
        print("largest day, list columns of every row", measure(repeat, [&] {
                  qint64 below = 0, n = 0;
                  for (;;) {
                      const QList<ListRow> page = db.dayPage(largest->day, nullptr, below, 1000);
                      if (page.isEmpty()) break;
                      n += page.size();
                      below = page.last().nums;
                  }
                  if (n != largest->count) std::printf("  !! paged %lld rows\n", (long long)n);
              }), 30);
        print("one record by number", measure(repeat, [&] { db.record(records / 2); }), 30);
    }

    // A file of an older viewer, without the owners' counts: the first opening makes them.
    {
        {
            RecordDb db(big);
            QSqlQuery q(QSqlDatabase::database(db.connectionName()));
            for (const char* sql : {"DROP TRIGGER gdata_owner_days_insert", "DROP TRIGGER gdata_owner_days_delete",
                                    "DROP TRIGGER gdata_owner_days_update", "DROP TABLE gdata_owner_days"})
                q.exec(QLatin1String(sql));
        }
        QElapsedTimer t;
        t.start();
        RecordDb db(big);
        std::printf("%-44s %8.2f ms  (%s)\n", "opening it without the owners' counts", t.nsecsElapsed() / 1e6,
                    db.hasDayCounts() ? "made" : "not made");
    }

    // Import: record files generated first (not timed), then zivi-cli import into a new database
    // and into the year's database.
    const QString folder = dir.filePath(QStringLiteral("files"));
    if (runCli({QStringLiteral("generate"), QStringLiteral("--count"), QString::number(files),
                QStringLiteral("--seed"), QStringLiteral("2"), QStringLiteral("--out"), folder}) < 0)
        return 1;
    QByteArray out;
    const double intoNew = runCli(
        {QStringLiteral("import"), folder, QStringLiteral("--db"), dir.filePath(QStringLiteral("new.jpm"))},
        &out);
    std::printf("%-44s %8.0f ms  (target 3000 ms): %s\n",
                qPrintable(QStringLiteral("import of %1 files, new database").arg(files)), intoNew,
                lastLine(out).constData());
    const double intoBig = runCli({QStringLiteral("import"), folder, QStringLiteral("--db"), big}, &out);
    std::printf("%-44s %8.0f ms  (target 3000 ms): %s\n",
                qPrintable(QStringLiteral("import of %1 files, into the year's").arg(files)), intoBig,
                lastLine(out).constData());
    const double again = runCli({QStringLiteral("import"), folder, QStringLiteral("--db"), big}, &out);
    std::printf("%-44s %8.0f ms: %s\n", "the same again (all duplicates)", again, lastLine(out).constData());
    return 0;
}
