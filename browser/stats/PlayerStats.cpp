/*
 * Computes a player's record statistics from the gdata_summary table of a RecordDb, reached
 * through a SummaryCache that must report ready before any query. Each hand has two seats, with
 * columns ending in 0 and 1. SeatWhere builds one seat's conditions, and the queries join the two
 * seats' selects with UNION ALL, so each hand is seen from the player's side. ComputePlayerStats
 * folds those rows through Count, then counts hands not yet summarized and resolves which ids the
 * name stands for. Opponents and Players sum rows per id through SumById.
 */
#include "browser/stats/PlayerStats.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

// Indexes follow the doublings array as Count fills it: 0 to 3 are the loser's doublings, 4 and 5
// the winner's. Any other index gives an empty string.
const char* PlayerStats::DoublingName(int d) {
    static const char* const names[] = {"광박", "피박", "멍박", "고박", "멍따", "첫뻑"};
    return d >= 0 && d < DoublingCount_ ? names[d] : "";
}

namespace {

// The conditions of seat k's rows: the player there (and not in the other seat, so that a hand
// against oneself counts once), the opponent, the days.
QString SeatWhere(int k, const StatsQuery& q, QVariantList& values) {
    // Placeholders are positional, so values must be appended in the order of the ? marks; callers
    // pass one list for both seats, filled in UNION order. NOT (... IS ?) drops seat-1 hands where
    // the player also sat in seat 0, and IS rather than = keeps a NULL id0 or nick0 from making
    // the NOT unknown. Days are bound as ISO text.
    const QString K = QString::number(k), O = QString::number(1 - k);
    QString w = QStringLiteral("(id%1 = ? OR nick%1 = ?)").arg(K);
    values << q.player << q.player;
    if (k == 1) {
        w += QStringLiteral(" AND NOT (id0 IS ? OR nick0 IS ?)");
        values << q.player << q.player;
    }
    if (!q.opponent.isEmpty()) {
        w += QStringLiteral(" AND (id%1 = ? OR nick%1 = ?)").arg(O);
        values << q.opponent << q.opponent;
    }
    if (q.from.isValid()) {
        w += QStringLiteral(" AND day >= ?");
        values << q.from.toString(Qt::ISODate);
    }
    if (q.to.isValid()) {
        w += QStringLiteral(" AND day <= ?");
        values << q.to.toString(Qt::ISODate);
    }
    return w;
}

// Binds by position in list order. On a prepare or exec failure, the driver's error text goes into
// error and false is returned.
bool Exec(QSqlQuery& q, const QString& sql, const QVariantList& values, QString& error) {
    if (!q.prepare(sql)) {
        error = q.lastError().text();
        return false;
    }
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec()) {
        error = q.lastError().text();
        return false;
    }
    return true;
}

// One hand of the player, as the summaries hold it from his side.
struct SeatRow {
    int ending = 0, points = 0, result = 0, go = 0;
    uint32_t ev = 0, other = 0; // his events and the opponent's
    double money = 0;
};

void Count(PlayerStats& s, const SeatRow& r) {
    // A win or loss counts only for a finished hand (ending not 0), and ending 4 counts as a draw.
    // Example: ending 0 with result 1 adds an unfinished hand and no win.
    const bool won = r.ending != 0 && r.result == 1, lost = r.ending != 0 && r.result == -1;
    const bool draw = r.ending == 4;
    ++s.hands;
    if (r.ending == 0) ++s.unfinished;
    s.wins += won;
    s.losses += lost;
    s.draws += draw;
    // Money is split by sign, and a loss adds its absolute value to moneyLost, so moneyNet is
    // computed later as won minus lost.
    if (r.money > 0) s.moneyWon += r.money;
    else s.moneyLost -= r.money;
    if (won) s.winPoints += r.points;
    // go is the number of calls in the hand; any positive count makes a go hand, with its own win
    // and loss counts.
    if (r.go > 0) {
        ++s.goHands;
        s.goWon += won;
        s.goLost += lost;
        s.goCalls += r.go;
    }
    const auto has = [](uint32_t ev, uint32_t bit) { return (ev & bit) != 0; };
    s.stops += has(r.ev, SumStop);
    // The doublings: 광박, 피박, 멍박 and 고박 are the loser's, 멍따 and 첫뻑 the winner's.
    const uint32_t losers[] = {SumGwangbak, SumPibak, SumMeongbak, SumGobak};
    // For the loser's doublings, won counts the ones the opponent carried in a hand the player
    // won, and suffered counts the player's own flags whatever the outcome. The winner's doublings
    // at 4 and 5 mirror this.
    for (int d = 0; d < 4; ++d) {
        s.doublings[size_t(d)].won += won && has(r.other, losers[d]);
        s.doublings[size_t(d)].suffered += has(r.ev, losers[d]);
    }
    const uint32_t winners[] = {SumMeongtta, SumFirstPpeokWin};
    for (int d = 0; d < 2; ++d) {
        s.doublings[size_t(4 + d)].won += has(r.ev, winners[d]);
        s.doublings[size_t(4 + d)].suffered += lost && has(r.other, winners[d]);
    }
    s.ppeok += has(r.ev, SumPpeok);
    s.firstPpeok += has(r.ev, SumFirstPpeok);
    s.kiss += has(r.ev, SumKiss);
    s.ttadak += has(r.ev, SumTtadak);
    s.sweep += has(r.ev, SumSweep);
    s.bomb += has(r.ev, SumBomb);
    s.shake += has(r.ev, SumShake);
    s.chongtong += has(r.ev, SumChongtong);
    s.threePpeok += has(r.ev, SumThreePpeok);
    s.missionsKept += has(r.ev, SumMissionKept);
    s.fiveBrights += has(r.ev, SumFiveBrights);
    // byLead[0] collects hands with the SumLed flag and byLead[1] all others.
    PlayerStats::Led& led = s.byLead[has(r.ev, SumLed) ? 0 : 1];
    ++led.hands;
    led.wins += won;
    led.losses += lost;
    led.draws += draw;
    led.money += r.money;
}

} // namespace

PlayerStats ComputePlayerStats(RecordDb& db, const StatsQuery& q) {
    PlayerStats s;
    s.player = q.player;
    // Builds a fresh result, so counts gathered before the failure never reach the caller.
    const auto fail = [&](const QString& why) {
        PlayerStats f;
        f.player = q.player;
        f.ok = false;
        f.error = why;
        return f;
    };
    SummaryCache cache(db);
    if (!cache.isReady()) return fail(cache.lastError());
    const QSqlDatabase d = QSqlDatabase::database(db.connectionName(), false);
    QSqlQuery query(d);
    query.setForwardOnly(true);
    QString error;

    // The player's hands from both seats, in the order of storing; summed here (one pass gives
    // the figures and the series).
    QVariantList values;
    QString sql;
    // SeatWhere appends to values in the same order as the two selects, seat 0 then seat 1.
    for (int k = 0; k < 2; ++k) {
        if (k) sql += QStringLiteral(" UNION ALL ");
        sql += QStringLiteral("SELECT nums, day, ending, points, result%1, go%1, ev%1, ev%2, money%1 FROM gdata_summary "
                              "WHERE %3")
                   .arg(k)
                   .arg(1 - k)
                   .arg(SeatWhere(k, q, values));
    }
    // Columns 2 and 1 are day and nums, so rows come by day and then by nums, and the series'
    // running total follows that order.
    sql += QStringLiteral(" ORDER BY 2, 1");
    if (!Exec(query, sql, values, error)) return fail(error);
    double total = 0;
    while (query.next()) {
        SeatRow r;
        r.ending = query.value(2).toInt();
        r.points = query.value(3).toInt();
        r.result = query.value(4).toInt();
        r.go = query.value(5).toInt();
        r.ev = uint32_t(query.value(6).toLongLong());
        r.other = uint32_t(query.value(7).toLongLong());
        r.money = query.value(8).toDouble();
        Count(s, r);
        // total is the running money after each hand; each series entry holds nums, day, that
        // hand's money and the total.
        if (q.withSeries) {
            total += r.money;
            s.series.append({query.value(0).toLongLong(), query.value(1).toString(), r.money, total});
        }
    }
    // A stepping error ends the loop just like the end of the rows, so it is checked after the
    // loop.
    if (query.lastError().isValid()) return fail(query.lastError().text());
    query.finish();
    s.moneyNet = s.moneyWon - s.moneyLost;

    // The hands in the range that are not summarized yet (whose they are is not known).
    const qint64 missing = cache.missingCount();
    if (missing < 0) return fail(cache.lastError());
    // missingCount covers every hand. With a date range, the hands that have no summary row are
    // counted again from gdata.ctime within the range; without one, the full count stands.
    if (missing > 0 && (q.from.isValid() || q.to.isValid())) {
        QVariantList v;
        QString w = QStringLiteral("s.nums IS NULL");
        if (q.from.isValid()) {
            w += QStringLiteral(" AND g.ctime >= ?");
            v << q.from.toString(Qt::ISODate);
        }
        if (q.to.isValid()) {
            w += QStringLiteral(" AND g.ctime <= ?");
            v << q.to.toString(Qt::ISODate);
        }
        if (!Exec(query, QStringLiteral("SELECT count(*) FROM gdata g LEFT JOIN gdata_summary s ON s.nums = g.nums "
                                        "WHERE %1").arg(w),
                  v, error) ||
            !query.next())
            return fail(error);
        s.pending = query.value(0).toLongLong();
        query.finish();
    } else {
        s.pending = missing;
    }

    // The ids the name stands for: itself when it is one, else those its nickname had.
    {
        QVariantList v{q.player, q.player};
        // The name counts as an id when it appears as an id in either seat. Otherwise the ids are
        // those ever seen with it as a nickname, and UNION drops duplicates.
        if (!Exec(query, QStringLiteral("SELECT EXISTS (SELECT 1 FROM gdata_summary WHERE id0 = ?) OR "
                                        "EXISTS (SELECT 1 FROM gdata_summary WHERE id1 = ?)"),
                  v, error) ||
            !query.next())
            return fail(error);
        const bool isId = query.value(0).toBool();
        query.finish();
        if (isId) {
            s.ids << q.player;
        } else {
            v = {q.player, q.player};
            if (!Exec(query, QStringLiteral("SELECT id0 FROM gdata_summary WHERE nick0 = ? UNION "
                                            "SELECT id1 FROM gdata_summary WHERE nick1 = ?"),
                      v, error))
                return fail(error);
            while (query.next())
                s.ids << query.value(0).toString();
        }
    }
    return s;
}

namespace {

// Rows of (id, nick, nums, result, ending, money), one per hand and player, summed by id.
QList<PlayerCount> SumById(QSqlQuery& q, int minHands) {
    // at keeps each id's place in out, so ids stay in first-seen order until the sort. latest
    // holds the highest nums seen per id, and that hand's nick is kept; on a tie, the later row
    // wins.
    QHash<QString, qsizetype> at;
    QList<PlayerCount> out;
    QHash<QString, qint64> latest;
    while (q.next()) {
        const QString id = q.value(0).toString();
        qsizetype i = at.value(id, -1);
        if (i < 0) {
            i = out.size();
            at.insert(id, i);
            out.append(PlayerCount());
            out[i].id = id;
        }
        PlayerCount& c = out[i];
        const qint64 nums = q.value(2).toLongLong();
        if (nums >= latest.value(id, -1)) {
            latest[id] = nums;
            c.nick = q.value(1).toString();
        }
        const int result = q.value(3).toInt(), ending = q.value(4).toInt();
        ++c.hands;
        c.wins += ending != 0 && result == 1;
        c.losses += ending != 0 && result == -1;
        c.draws += ending == 4;
        c.money += q.value(5).toDouble();
    }
    // Ids below minHands are removed. The rest are sorted by hands, most first, with id as the
    // tie-break, so the order does not depend on row order.
    out.erase(std::remove_if(out.begin(), out.end(), [&](const PlayerCount& c) { return c.hands < minHands; }), out.end());
    std::stable_sort(out.begin(), out.end(), [](const PlayerCount& a, const PlayerCount& b) {
        return a.hands != b.hands ? a.hands > b.hands : a.id < b.id;
    });
    return out;
}

} // namespace

// The opponent filter is cleared so that every opponent is counted. Each seat's select gives the
// other seat's id and nick with this seat's result and money. A failure gives an empty list, the
// same as no opponents.
QList<PlayerCount> Opponents(RecordDb& db, const StatsQuery& asked, int minHands) {
    StatsQuery q = asked;
    q.opponent.clear();
    SummaryCache cache(db);
    if (!cache.isReady()) return {};
    QSqlQuery query(QSqlDatabase::database(db.connectionName(), false));
    query.setForwardOnly(true);
    QVariantList values;
    QString sql;
    for (int k = 0; k < 2; ++k) {
        if (k) sql += QStringLiteral(" UNION ALL ");
        sql += QStringLiteral("SELECT id%2, nick%2, nums, result%1, ending, money%1 FROM gdata_summary WHERE %3")
                   .arg(k)
                   .arg(1 - k)
                   .arg(SeatWhere(k, q, values));
    }
    QString error;
    if (!Exec(query, sql, values, error)) return {};
    return SumById(query, minHands);
}

// Every hand is counted once for each seat, from that seat's side. With no seat exclusion here, a
// hand with the same id in both seats counts twice for that id.
QList<PlayerCount> Players(RecordDb& db, int minHands) {
    SummaryCache cache(db);
    if (!cache.isReady()) return {};
    QSqlQuery query(QSqlDatabase::database(db.connectionName(), false));
    query.setForwardOnly(true);
    QString error;
    if (!Exec(query, QStringLiteral("SELECT id0, nick0, nums, result0, ending, money0 FROM gdata_summary UNION ALL "
                                    "SELECT id1, nick1, nums, result1, ending, money1 FROM gdata_summary"),
              {}, error))
        return {};
    return SumById(query, minHands);
}
