// A player's statistics, the search and a sorted day over a big record database, as zivi-cli
// generate --db makes it. Prints figures; asserts nothing.
//
//   bench_stats [--records N] [--days D] [--day-rows M] [--repeat R]
//   (defaults: 100000 records over 365 days for the statistics and the search, a day of 50000
//   rows for the sort, 20 repeats)
#include "browser/stats/PlayerStats.h"
#include "browser/stats/RecordQuery.h"
#include "browser/stats/SummaryJob.h"
#include "browser/stats/Summarize.h"
#include "replay/Session.h"
#include "browser/store/RecordDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <sys/resource.h>

namespace {

// MyId is given to the generator as --myid and is then the player of the statistics and some of
// the searches.
const QString Cli = QStringLiteral(ZIVI_GAME_DIR "/zivi-cli");
const QString MyId = QStringLiteral("tv0001");

// Runs the generator synchronously with no timeout, and fails on a crash or a nonzero exit code
// after printing its error output. On success it prints the build time and the database's size.
bool generate(const QString& db, long long records, int days, int seed) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(Cli, {QStringLiteral("generate"), QStringLiteral("--count"), QString::number(records), QStringLiteral("--seed"),
                  QString::number(seed), QStringLiteral("--days"), QString::number(days), QStringLiteral("--myid"), MyId,
                  QStringLiteral("--db"), db});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "zivi-cli generate failed:\n%s\n", p.readAllStandardError().constData());
        return false;
    }
    std::printf("  %lld records over %d days built in %.1f s, %.1f MB\n", records, days, t.nsecsElapsed() / 1e9,
                QFile(db).size() / 1e6);
    return true;
}

// The first run is kept apart from the rest, because it pays for cold caches.
struct Figures {
    double first, median, best;
};
// Runs the work repeat + 1 times and sorts all but the first run. With repeat 20 that makes 21
// runs, and the median is the 11th of the 20 sorted ones. With repeat 0 all three figures equal
// the single run.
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
    std::printf("%-46s first %8.2f ms, median %8.2f ms, best %8.2f ms  (target %g ms)\n", what, f.first, f.median,
                f.best, target);
}

// The processor time of the whole process so far, in ms (all threads): on a machine shared with
// other work the wall time says less.
double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // User and system time together, with seconds and microseconds both turned into milliseconds.
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Summarizes a database from scratch and returns the wall time, which is returned and printed even
// if the update reports an error. The busy-core figure is processor time over wall time; for
// example, 4000 ms over 1000 ms gives 4.00.
double cold(const QString& file, qint64* computed) {
    QElapsedTimer t;
    t.start();
    const double cpu = cpuMs();
    const SummaryUpdateResult r = UpdateSummaries(file, {}, nullptr);
    if (!r.ok) std::printf("  !! %s\n", qPrintable(r.error));
    *computed = r.computed;
    const double wall = t.nsecsElapsed() / 1e6;
    std::printf("  summarizing: %.0f ms of processor time over %.0f ms (%.2f cores busy)\n", cpuMs() - cpu, wall,
                (cpuMs() - cpu) / wall);
    return wall;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    long long records = 100000, dayRows = 50000;
    int days = 365, repeat = 20;
    const QStringList args = app.arguments();
    // Unknown options skip their value too; toInt and toLongLong give 0 for text that is not a
    // number.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--records")) records = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--days")) days = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--day-rows")) dayRows = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--repeat")) repeat = args[i + 1].toInt();
    }
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("gdata.jpm"));
    std::printf("%d cores\n", QThread::idealThreadCount());
    // Seed 1 here and seed 2 for the one-day database, so the two differ.
    if (!generate(big, records, days, 1)) return 1;

    // What one record costs on one thread: the engine's replay alone, and the whole summary.
    {
        // Whole days are taken until at least 5000 records are in, so the sample can pass 5000 by
        // up to one day's rows.
        RecordDb db(big);
        QList<GameRecord> sample;
        for (const DayCount& d : db.dayCounts()) {
            for (const StoredRecord& r : db.dayRecords(d.day))
                sample.append(r.record);
            if (sample.size() >= 5000) break;
        }
        QElapsedTimer t;
        t.start();
        ReplaySession session;
        for (const GameRecord& r : sample) {
            session.load(r);
            // Steps until the hand settles or next() has no move left, which is the engine's full
            // replay of each record.
            while (!session.settled() && session.next()) {
            }
        }
        // Nanoseconds over 1000 give microseconds per record.
        const double replay = t.nsecsElapsed() / 1e3 / double(sample.size());
        t.start();
        for (const GameRecord& r : sample)
            SummarizeRecord(r);
        const double summary = t.nsecsElapsed() / 1e3 / double(sample.size());
        std::printf("%-46s replay %.1f us, summary %.1f us per record (%lld records, one thread)\n",
                    "one record", replay, summary, (long long)sample.size());
    }

    // Cold: no summary yet; every record replayed by the engine, stored, then the figures.
    {
        // The total covers summarizing, opening the database and computing the player's
        // statistics, which is what the 2000 ms target is set against.
        qint64 computed = 0;
        QElapsedTimer t;
        t.start();
        const double summaries = cold(big, &computed);
        RecordDb db(big);
        StatsQuery q;
        q.player = MyId;
        const PlayerStats s = ComputePlayerStats(db, q);
        const double total = t.nsecsElapsed() / 1e6;
        std::printf("%-46s %8.2f ms  (%lld records summarized in %.2f ms, %.1f us each; target 2000 ms)\n",
                    "statistics, cold", total, (long long)computed, summaries, summaries * 1000 / std::max<qint64>(1, computed));
        std::printf("  %s: %lld hands, %lld wins, net %.0f, %lld points in the series\n", qPrintable(MyId),
                    (long long)s.hands, (long long)s.wins, s.moneyNet, (long long)s.series.size());
    }
    // Warm: every summary cached.
    {
        // The summaries the cold step stored are now in the file, so every query here reads cached
        // figures.
        RecordDb db(big);
        StatsQuery q;
        q.player = MyId;
        print("statistics, warm (all days, with the series)", measure(repeat, [&] { ComputePlayerStats(db, q); }), 100);
        q.withSeries = false;
        print("statistics, warm (figures only)", measure(repeat, [&] { ComputePlayerStats(db, q); }), 100);
        q.withSeries = true;
        // Only records from the last 30 days, counted back from today's date.
        q.from = QDate::currentDate().addDays(-30);
        print("statistics, warm (the last 30 days)", measure(repeat, [&] { ComputePlayerStats(db, q); }), 100);
        // A second update with everything current measures only the cost of finding that nothing
        // is left to compute.
        print("summaries up to date (nothing to compute)", measure(repeat, [&] { UpdateSummaries(big, {}, nullptr); }), 100);

        RecordSearch search(db);
        const struct {
            const char* name;
            QStringList words;
        } searches[] = {
            {"search: a word of the titles", {QStringLiteral("역전")}},
            {"search: a nickname's part", {QStringLiteral("꽃")}},
            {"search: a player's id", {MyId}},
            {"search: a whole nickname (his hands)", {QStringLiteral("꽃순이")}},
            {"search: my losses with 피박", {QStringLiteral("player:") + MyId, QStringLiteral("result:패"), QStringLiteral("event:피박")}},
            {"search: a bomb, 2 go or more, by money", {QStringLiteral("event:폭탄"), QStringLiteral("go:2+"), QStringLiteral("sort:money")}},
            {"search: nothing matches", {QStringLiteral("없는말")}},
        };
        // The one-day list of the window: a day among hundreds, its first page.
        const QString largest = [&] {
            // Only a strictly larger count replaces the best day, so a tie keeps the day listed
            // first.
            DayCount best;
            for (const DayCount& d : db.dayCounts())
                if (d.count > best.count) best = d;
            std::printf("  the largest day, %s, holds %lld rows\n", qPrintable(best.day), (long long)best.count);
            return best.day;
        }();
        for (const char* sort : {"number", "money"}) {
            RecordQuery q = RecordSearch::Parse({QStringLiteral("day:") + largest, QStringLiteral("sort:") + QLatin1String(sort)});
            // Only the first 200 rows, one page of the list.
            q.limit = 200;
            const QByteArray name = "one day of many, first page by " + QByteArray(sort);
            print(name.constData(), measure(repeat, [&] { search.run(q); }), 100);
        }
        for (const auto& s : searches) {
            RecordQuery q = RecordSearch::Parse(s.words);
            // The result is kept outside the lambda, so the last run's count can be printed after
            // measuring.
            QueryResult r;
            print(s.name, measure(repeat, [&] { r = search.run(q); }), 50);
            std::printf("  %s\n", qPrintable(r.countText()));
        }
    }

    // A day of many rows, sorted by the list's columns.
    const QString day = dir.filePath(QStringLiteral("day.jpm"));
    // One day holding all dayRows records, to measure sorting on a single large day.
    if (!generate(day, dayRows, 1, 2)) return 1;
    {
        qint64 computed = 0;
        const double ms = cold(day, &computed);
        std::printf("%-46s %8.2f ms for %lld records\n", "summaries, cold", ms, (long long)computed);
        RecordDb db(day);
        // value(0) gives a default DayCount if the list is empty; the generated file is built with
        // one day.
        const QString today = db.dayCounts().value(0).day;
        std::printf("  the day %s holds %lld rows\n", qPrintable(today), (long long)db.dayCounts().value(0).count);
        RecordSearch search(db);
        for (const char* sort : {"number", "money", "-money", "opponent", "points", "time", "events"}) {
            RecordQuery q = RecordSearch::Parse({QStringLiteral("day:") + today, QStringLiteral("sort:") + QLatin1String(sort)});
            q.limit = 200;
            const QByteArray name = "a day's first page sorted by " + QByteArray(sort);
            print(name.constData(), measure(repeat, [&] { search.run(q); }), 100);
        }
    }
    return 0;
}
