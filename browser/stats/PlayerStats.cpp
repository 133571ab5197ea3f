#include "browser/stats/PlayerStats.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

const char* PlayerStats::DoublingName(int d) {
    static const char* const names[] = {"광박", "피박", "멍박", "고박", "멍따", "첫뻑"};
    return d >= 0 && d < DoublingCount_ ? names[d] : "";
}

namespace {

// The figures of one seat, summed by SQL: `k` the player's seat, `o` the other. Each figure is
// one column, read in this order.
QString SeatFigures() {
    const auto has = [](const char* seat, uint32_t bit) {
        return QStringLiteral("((ev%1 & %2) <> 0)").arg(QLatin1String(seat)).arg(bit);
    };
    QStringList f;
    f << QStringLiteral("count(*)") << QStringLiteral("total(ending = 0)")
      << QStringLiteral("total(ending <> 0 AND resultK = 1)") << QStringLiteral("total(ending <> 0 AND resultK = -1)")
      << QStringLiteral("total(ending = 4)") << QStringLiteral("total(max(moneyK, 0))")
      << QStringLiteral("total(max(-moneyK, 0))") << QStringLiteral("total(CASE WHEN resultK = 1 THEN points END)")
      << QStringLiteral("total(goK > 0)") << QStringLiteral("total(goK > 0 AND resultK = 1)")
      << QStringLiteral("total(goK > 0 AND resultK = -1)") << QStringLiteral("total(goK)") << has("K", SumStop);
    // The doublings: 광박, 피박, 멍박 and 고박 belong to the loser, 멍따 and 첫뻑 to the winner.
    for (uint32_t bit : {SumGwangbak, SumPibak, SumMeongbak, SumGobak})
        f << QStringLiteral("total(resultK = 1 AND %1)").arg(has("O", bit)) << has("K", bit);
    for (uint32_t bit : {SumMeongtta, SumFirstPpeokWin})
        f << has("K", bit) << QStringLiteral("total(resultK = -1 AND %1)").arg(has("O", bit));
    for (uint32_t bit : {SumPpeok, SumFirstPpeok, SumKiss, SumTtadak, SumSweep, SumBomb, SumShake, SumChongtong,
                         SumThreePpeok, SumMissionKept, SumFiveBrights})
        f << has("K", bit);
    for (const char* led : {"<> 0", "= 0"}) {
        const QString cond = QStringLiteral("(evK & %1) %2").arg(SumLed).arg(QLatin1String(led));
        f << QStringLiteral("total(%1)").arg(cond)
          << QStringLiteral("total(%1 AND ending <> 0 AND resultK = 1)").arg(cond)
          << QStringLiteral("total(%1 AND ending <> 0 AND resultK = -1)").arg(cond)
          << QStringLiteral("total(%1 AND ending = 4)").arg(cond)
          << QStringLiteral("total(CASE WHEN %1 THEN moneyK END)").arg(cond);
    }
    for (QString& s : f)
        if (s.startsWith(QLatin1String("((ev"))) s = QStringLiteral("total(%1)").arg(s);
    return f.join(QStringLiteral(", "));
}

// The conditions of seat k's rows: the player there (and not in the other seat, so that a hand
// against oneself counts once), the opponent, the days.
QString SeatWhere(int k, const StatsQuery& q, QVariantList& values) {
    const QString K = QString::number(k), O = QString::number(1 - k);
    QString w = QStringLiteral("version = %1 AND (id%2 = ? OR nick%2 = ?)").arg(SummaryCache::Version).arg(K);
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

QString ForSeat(QString sql, int k) {
    sql.replace(QLatin1String("resultK"), QStringLiteral("result%1").arg(k));
    sql.replace(QLatin1String("moneyK"), QStringLiteral("money%1").arg(k));
    sql.replace(QLatin1String("goK"), QStringLiteral("go%1").arg(k));
    sql.replace(QLatin1String("evK"), QStringLiteral("ev%1").arg(k));
    sql.replace(QLatin1String("evO"), QStringLiteral("ev%1").arg(1 - k));
    return sql;
}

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

} // namespace

PlayerStats ComputePlayerStats(RecordDb& db, const StatsQuery& q) {
    PlayerStats s;
    s.player = q.player;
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

    // Both seats' sums at once.
    static const QString figures = SeatFigures();
    QVariantList values;
    QString sql;
    for (int k = 0; k < 2; ++k) {
        if (k) sql += QStringLiteral(" UNION ALL ");
        sql += QStringLiteral("SELECT %1 FROM gdata_summary WHERE %2")
                   .arg(ForSeat(figures, k), SeatWhere(k, q, values));
    }
    if (!Exec(query, sql, values, error)) return fail(error);
    while (query.next()) {
        int i = 0;
        const auto n = [&] { return qint64(query.value(i++).toDouble()); };
        const auto m = [&] { return query.value(i++).toDouble(); };
        s.hands += n();
        s.unfinished += n();
        s.wins += n();
        s.losses += n();
        s.draws += n();
        s.moneyWon += m();
        s.moneyLost += m();
        s.winPoints += n();
        s.goHands += n();
        s.goWon += n();
        s.goLost += n();
        s.goCalls += n();
        s.stops += n();
        for (DoublingCount& c : s.doublings) {
            c.won += n();
            c.suffered += n();
        }
        for (qint64* c : {&s.ppeok, &s.firstPpeok, &s.kiss, &s.ttadak, &s.sweep, &s.bomb, &s.shake, &s.chongtong,
                          &s.threePpeok, &s.missionsKept, &s.fiveBrights})
            *c += n();
        for (PlayerStats::Led& led : s.byLead) {
            led.hands += n();
            led.wins += n();
            led.losses += n();
            led.draws += n();
            led.money += m();
        }
    }
    query.finish();
    s.moneyNet = s.moneyWon - s.moneyLost;

    // The hands in the range that are not summarized yet (whose they are is not known).
    {
        QVariantList v;
        QString w = QStringLiteral("(s.nums IS NULL OR s.version <> %1)").arg(SummaryCache::Version);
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
    }

    // The ids the name stands for.
    {
        QVariantList v{q.player, q.player, q.player, q.player};
        if (!Exec(query, QStringLiteral("SELECT id0 FROM gdata_summary WHERE id0 = ? OR nick0 = ? UNION "
                                        "SELECT id1 FROM gdata_summary WHERE id1 = ? OR nick1 = ?"),
                  v, error))
            return fail(error);
        while (query.next())
            s.ids << query.value(0).toString();
        query.finish();
    }

    if (q.withSeries && s.hands > 0) {
        QVariantList v;
        QString series;
        for (int k = 0; k < 2; ++k) {
            if (k) series += QStringLiteral(" UNION ALL ");
            series += QStringLiteral("SELECT nums, day, money%1 FROM gdata_summary WHERE %2").arg(k).arg(SeatWhere(k, q, v));
        }
        series += QStringLiteral(" ORDER BY 2, 1");
        if (!Exec(query, series, v, error)) return fail(error);
        double total = 0;
        s.series.reserve(qsizetype(s.hands));
        while (query.next()) {
            MoneyPoint p;
            p.nums = query.value(0).toLongLong();
            p.day = query.value(1).toString();
            p.money = query.value(2).toDouble();
            total += p.money;
            p.total = total;
            s.series.append(std::move(p));
        }
    }
    return s;
}
