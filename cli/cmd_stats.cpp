// zivi-cli stats --db FILE [--player ID] [--opponent ID] [--from DATE] [--to DATE] [--json] [--series]:
// a player's figures over the stored hands, as text or as one JSON object (the count of hands
// under "hands"). zivi-cli search --db FILE QUERY... [--limit N] [--offset N]: the rows that match,
// with the count of all and of the matches first. Both summarize the records not summarized yet
// (replaying them on every core, kept in the database file) before they answer.

#include "browser/stats/PlayerStats.h"
#include "browser/stats/RecordQuery.h"
#include "browser/stats/SummaryJob.h"
#include "cli/Command.h"
#include "cli/JsonOut.h"
#include "records/AppConfig.h"

#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

// The same strings serve the usage messages and the command registrations at the end.
constexpr const char* StatsUsage =
    "stats --db FILE [--player ID] [--opponent ID] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json] [--series]";
constexpr const char* SearchUsage = "search --db FILE [--limit N] [--offset N] QUERY...";

// Every usage and input error of both commands exits with status 2 through here or the same value
// elsewhere.
int usage(const char* text) {
    PrintError(QStringLiteral("usage: zivi-cli %1").arg(QString::fromUtf8(text)));
    return 2;
}

// Brings the summaries up to date; false (with a line on stderr) when the file cannot be used.
bool summarize(const QString& db) {
    // A missing path, or one naming a folder, is refused here before any summary work starts.
    if (!QFileInfo(db).isFile()) {
        PrintError(QStringLiteral("%1: no such database").arg(db));
        return false;
    }
    const bool terminal = isatty(fileno(stderr));
    // Progress goes to stderr, and only on a terminal, so stdout carries nothing but the answer;
    // "\r" rewrites one line, for example "summarizing 40/120".
    const SummaryUpdateResult r = UpdateSummaries(db, {}, [terminal](qint64 done, qint64 total) {
        if (terminal && total > 0) std::fprintf(stderr, "\rsummarizing %lld/%lld", (long long)done, (long long)total);
    });
    // The callback prints only when total is positive, so the closing newline is written on the
    // same condition.
    if (terminal && r.total > 0) std::fprintf(stderr, "\n");
    // A read-only file is answered from what it holds already.
    if (!r.ok && !r.error.contains(QLatin1String("read-only"))) {
        PrintError(QStringLiteral("%1: %2").arg(db, r.error));
        return false;
    }
    return true;
}

// percent turns a fraction into a one-decimal percentage, e.g. 0.4567 gives "45.7%"; money rounds
// to whole units, e.g. 1234.6 gives "1235".
QString percent(double rate) { return QString::number(rate * 100, 'f', 1) + QLatin1Char('%'); }
QString money(double m) { return QString::number(m, 'f', 0); }

// Indexed by d up to PlayerStats::DoublingCount_, so these six JSON keys must match that count and
// the order of the doublings in PlayerStats.
const char* const DoublingKeys[] = {"gwangbak", "pibak", "meongbak", "gobak", "meongtta", "firstppeok"};

int stats(const QStringList& args) {
    StatsQuery q;
    QString db;
    bool json = false;
    // Turned off before parsing, so only --series asks for the money series.
    q.withSeries = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--db") && hasValue) db = args[++i];
        else if (a == QLatin1String("--player") && hasValue) q.player = args[++i];
        else if (a == QLatin1String("--opponent") && hasValue) q.opponent = args[++i];
        else if ((a == QLatin1String("--from") || a == QLatin1String("--to")) && hasValue) {
            // "yyyy-M-d" accepts one- or two-digit months and days, so padded and unpadded forms
            // both parse; a repeated --from or --to keeps the last value.
            const QDate d = QDate::fromString(args[++i], QStringLiteral("yyyy-M-d"));
            if (!d.isValid()) {
                PrintError(QStringLiteral("%1: not a date (YYYY-MM-DD): %2").arg(a, args[i]));
                return 2;
            }
            (a == QLatin1String("--from") ? q.from : q.to) = d;
        } else if (a == QLatin1String("--json")) json = true;
        else if (a == QLatin1String("--series")) q.withSeries = true;
        else return usage(StatsUsage);
    }
    if (db.isEmpty()) return usage(StatsUsage);
    // With no --player, the stored MYID setting names the player; an explicit --player always
    // wins.
    if (q.player.isEmpty())
        q.player = ReadSetting(QStringLiteral("TavinMatgo"), QStringLiteral("Setup"), QStringLiteral("MYID"));
    if (q.player.isEmpty()) {
        PrintError(QStringLiteral("no player: give --player ID (MYID is not set)"));
        return 2;
    }
    // Summaries are brought up to date before the database is read, so records imported since the
    // last run are counted; a read-only file leaves them under "pending".
    if (!summarize(db)) return 2;
    RecordDb rdb(db);
    const PlayerStats s = ComputePlayerStats(rdb, q);
    if (!s.ok) {
        PrintError(QStringLiteral("%1: %2").arg(db, s.error));
        return 2;
    }

    if (json) {
        JsonOut j;
        j.beginObject();
        j.key("player").value(s.player);
        j.key("ids").beginArray();
        for (const QString& id : s.ids)
            j.value(id);
        j.endArray();
        j.key("opponent").value(q.opponent);
        // An unset bound is written as an empty string, not as null.
        j.key("from").value(q.from.isValid() ? q.from.toString(Qt::ISODate) : QString());
        j.key("to").value(q.to.isValid() ? q.to.toString(Qt::ISODate) : QString());
        j.key("hands").value((long long)s.hands);
        j.key("pending").value((long long)s.pending);
        j.key("wins").value((long long)s.wins);
        j.key("losses").value((long long)s.losses);
        j.key("draws").value((long long)s.draws);
        j.key("unfinished").value((long long)s.unfinished);
        // The JSON carries each rate as PlayerStats returns it; only the text form scales it to a
        // percentage through percent().
        j.key("winRate").value(s.winRate());
        j.key("moneyWon").value(s.moneyWon);
        j.key("moneyLost").value(s.moneyLost);
        j.key("moneyNet").value(s.moneyNet);
        j.key("averageWinPoints").value(s.averageWinPoints());
        j.key("goHands").value((long long)s.goHands);
        j.key("goRate").value(s.goRate());
        j.key("goWon").value((long long)s.goWon);
        j.key("goLost").value((long long)s.goLost);
        j.key("goWinRate").value(s.goWinRate());
        j.key("goCalls").value((long long)s.goCalls);
        j.key("stops").value((long long)s.stops);
        j.key("stopRate").value(s.stopRate());
        j.key("doublings").beginObject();
        for (int d = 0; d < PlayerStats::DoublingCount_; ++d) {
            j.key(DoublingKeys[d]).beginObject();
            j.key("won").value((long long)s.doublings[size_t(d)].won);
            j.key("suffered").value((long long)s.doublings[size_t(d)].suffered);
            j.endObject();
        }
        j.endObject();
        j.key("events").beginObject();
        const struct {
            const char* key;
            qint64 n;
        } events[] = {{"ppeok", s.ppeok},         {"firstPpeok", s.firstPpeok}, {"kiss", s.kiss},
                      {"ttadak", s.ttadak},       {"sweep", s.sweep},           {"bomb", s.bomb},
                      {"shake", s.shake},         {"chongtong", s.chongtong},   {"threePpeok", s.threePpeok},
                      {"missionsKept", s.missionsKept}, {"fiveBrights", s.fiveBrights}};
        for (const auto& e : events) {
            j.key(e.key).beginObject();
            j.key("hands").value((long long)e.n);
            j.key("rate").value(s.rate(e.n));
            j.endObject();
        }
        j.endObject();
        j.key("byLead").beginObject();
        for (int led = 0; led < 2; ++led) {
            const PlayerStats::Led& l = s.byLead[size_t(led)];
            // byLead index 0 holds hands the player led, and index 1 hands the opponent led.
            j.key(led == 0 ? "led" : "followed").beginObject();
            j.key("hands").value((long long)l.hands);
            j.key("wins").value((long long)l.wins);
            j.key("losses").value((long long)l.losses);
            j.key("draws").value((long long)l.draws);
            j.key("money").value(l.money);
            j.endObject();
        }
        j.endObject();
        // The series, one object per point with its running total, is present only with --series.
        if (q.withSeries) {
            j.key("series").beginArray();
            for (const MoneyPoint& p : s.series) {
                j.beginObject();
                j.key("nums").value((long long)p.nums);
                j.key("day").value(p.day);
                j.key("money").value(p.money);
                j.key("total").value(p.total);
                j.endObject();
            }
            j.endArray();
        }
        j.endObject();
        PrintOut(j.text() + QLatin1Char('\n'));
        return 0;
    }

    QString t;
    const auto line = [&t](const QString& name, const QString& value) { t += name + QStringLiteral(": ") + value + QLatin1Char('\n'); };
    // The ids are added in parentheses only when they differ from the player alone: player "a"
    // with ids {"a", "b"} prints "player: a (a, b)", and with ids {"a"} prints "player: a".
    line(QStringLiteral("player"), s.player + (s.ids.isEmpty() || s.ids == QStringList{s.player}
                                                   ? QString()
                                                   : QStringLiteral(" (") + s.ids.join(QStringLiteral(", ")) + QLatin1Char(')')));
    if (!q.opponent.isEmpty()) line(QStringLiteral("opponent"), q.opponent);
    if (q.from.isValid() || q.to.isValid())
        line(QStringLiteral("days"), (q.from.isValid() ? q.from.toString(Qt::ISODate) : QString()) + QStringLiteral(" .. ") +
                                         (q.to.isValid() ? q.to.toString(Qt::ISODate) : QString()));
    // The count of hands not yet summarized is shown only when it is nonzero; the same holds for
    // the unsettled line below.
    line(QStringLiteral("hands"), QString::number(s.hands) +
                                      (s.pending ? QStringLiteral(" (%1 not summarized)").arg(s.pending) : QString()));
    line(QStringLiteral("wins/losses/draws"), QStringLiteral("%1/%2/%3, win rate %4")
                                                  .arg(s.wins).arg(s.losses).arg(s.draws).arg(percent(s.winRate())));
    if (s.unfinished) line(QStringLiteral("unsettled"), QString::number(s.unfinished));
    line(QStringLiteral("money"), QStringLiteral("won %1, lost %2, net %3")
                                      .arg(money(s.moneyWon), money(s.moneyLost), money(s.moneyNet)));
    line(QStringLiteral("average points of a win"), QString::number(s.averageWinPoints(), 'f', 2));
    line(QStringLiteral("go"), QStringLiteral("%1 hands (%2), won %3 (%4), lost %5, %6 calls")
                                   .arg(s.goHands).arg(percent(s.goRate())).arg(s.goWon).arg(percent(s.goWinRate()))
                                   .arg(s.goLost).arg(s.goCalls));
    line(QStringLiteral("stop"), QStringLiteral("%1 (%2)").arg(s.stops).arg(percent(s.stopRate())));
    for (int d = 0; d < PlayerStats::DoublingCount_; ++d)
        line(QString::fromUtf8(PlayerStats::DoublingName(d)),
             QStringLiteral("won %1, suffered %2").arg(s.doublings[size_t(d)].won).arg(s.doublings[size_t(d)].suffered));
    // The same eleven events as the JSON form, labelled in Korean; the two lists must be kept in
    // step.
    const struct {
        const char* name;
        qint64 n;
    } events[] = {{"뻑", s.ppeok},       {"첫뻑 (first move)", s.firstPpeok},   {"쪽", s.kiss},      {"따닥", s.ttadak},
                  {"싹쓸이", s.sweep},   {"폭탄", s.bomb},         {"흔들기", s.shake}, {"총통", s.chongtong},
                  {"3뻑", s.threePpeok}, {"미션", s.missionsKept}, {"오광", s.fiveBrights}};
    for (const auto& e : events)
        line(QString::fromUtf8(e.name), QStringLiteral("%1 (%2)").arg(e.n).arg(percent(s.rate(e.n))));
    for (int led = 0; led < 2; ++led) {
        const PlayerStats::Led& l = s.byLead[size_t(led)];
        line(led == 0 ? QStringLiteral("when he led") : QStringLiteral("when the opponent led"),
             QStringLiteral("%1 hands, %2/%3/%4, money %5").arg(l.hands).arg(l.wins).arg(l.losses).arg(l.draws).arg(money(l.money)));
    }
    PrintOut(t);
    return 0;
}

QString resultText(const QueryRow& r) {
    // A row not yet summarized, or one whose ending is 0, has no result; otherwise a win, a loss,
    // or anything else as a draw.
    if (!r.summarized || r.ending == 0) return QStringLiteral("-");
    return r.result == Outcome::Win ? QStringLiteral("승") : r.result == Outcome::Loss ? QStringLiteral("패") : QStringLiteral("무");
}

int search(const QStringList& args) {
    QString db;
    QStringList words;
    // Paging defaults to the first 100 rows; unknown "--" options are usage errors, and every
    // other argument, before or after the options, is a query word.
    int limit = 100, offset = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--db") && hasValue) db = args[++i];
        else if ((a == QLatin1String("--limit") || a == QLatin1String("--offset")) && hasValue) {
            bool ok = false;
            const int n = args[++i].toInt(&ok);
            if (!ok || n < 0) return usage(SearchUsage);
            (a == QLatin1String("--limit") ? limit : offset) = n;
        } else if (a.startsWith(QLatin1String("--"))) return usage(SearchUsage);
        else words << a;
    }
    if (db.isEmpty()) return usage(SearchUsage);
    QString bad;
    // Any text Parse could not understand is returned in bad and stops the command.
    RecordQuery q = RecordSearch::Parse(words, &bad);
    if (!bad.isEmpty()) {
        PrintError(QStringLiteral("not understood: %1").arg(bad));
        return 2;
    }
    // Paging is set on the parsed query, so the command-line values decide it.
    q.limit = limit;
    q.offset = offset;
    if (!summarize(db)) return 2;
    RecordDb rdb(db);
    const RecordSearch s(rdb);
    const QueryResult r = s.run(q);
    if (!r.ok) {
        PrintError(QStringLiteral("%1: %2").arg(db, r.error));
        return 2;
    }
    // The count line comes first, then one tab-separated line per row: nums, day, wtime, both
    // nicks, result, points, money, marks, and the title.
    QString t = r.countText() + QLatin1Char('\n');
    for (const QueryRow& row : r.rows) {
        QStringList marks;
        // Marks start with "N고" when the row has go calls, for example "2고", followed by the row's
        // event marks.
        if (row.go > 0) marks << QStringLiteral("%1고").arg(row.go);
        marks << RecordSearch::EventMarks(row.handEvents);
        t += QStringList{QString::number(row.nums), row.day, row.wtime, row.nick, row.opponentNick, resultText(row),
                         QString::number(row.points), money(row.money), marks.join(QLatin1Char(' ')), row.title}
                 .join(QLatin1Char('\t')) +
             QLatin1Char('\n');
    }
    PrintOut(t);
    return 0;
}

const Command statsCmd("stats", StatsUsage, stats);
const Command searchCmd("search", SearchUsage, search);

} // namespace
