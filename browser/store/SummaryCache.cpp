#include "browser/store/SummaryCache.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// FNV-1a over the UTF-16 code units of the fields, each closed by a code unit no text holds.
quint64 Mix(quint64 h, const QString& text) {
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 0x100000001b3ULL;
    }
    h ^= 0xFFFF;
    h *= 0x100000001b3ULL;
    return h;
}

// The columns of a row, in the order of the table (after nums).
constexpr const char* Columns =
    "hash, version, day, ending, winner, leader, points, money, items, owner, events, "
    "nick0, id0, result0, go0, ev0, money0, nick1, id1, result1, go1, ev1, money1, "
    "own_result, own_money, own_go, own_events, opp_nick, opp_id";

QSqlDatabase Database(const RecordDb& db) { return QSqlDatabase::database(db.connectionName(), false); }

} // namespace

quint64 RecordHash(const GameRecord& r) {
    quint64 h = 0xcbf29ce484222325ULL;
    for (const QString* f : {&r.P1, &r.P2, &r.whatoo, &r.runs, &r.options, &r.id, &r.gos})
        h = Mix(h, *f);
    // SQLite's integers are signed: the top bit is left out so that every hash reads back as
    // the same number.
    return h & 0x7FFFFFFFFFFFFFFFULL;
}

QStringList SummaryCache::schemaStatements() {
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS gdata_summary (nums INTEGER PRIMARY KEY, hash INTEGER NOT NULL, "
                       "version INTEGER NOT NULL, day TEXT, ending INTEGER, winner INTEGER, leader INTEGER, "
                       "points INTEGER, money REAL, items INTEGER, owner INTEGER, events INTEGER, "
                       "nick0 TEXT, id0 TEXT, result0 INTEGER, go0 INTEGER, ev0 INTEGER, money0 REAL, "
                       "nick1 TEXT, id1 TEXT, result1 INTEGER, go1 INTEGER, ev1 INTEGER, money1 REAL, "
                       "own_result INTEGER, own_money REAL, own_go INTEGER, own_events INTEGER, "
                       "opp_nick TEXT, opp_id TEXT)"),
        // A player's hands over a range of days, from either seat.
        QStringLiteral("CREATE INDEX IF NOT EXISTS gdata_summary_id0 ON gdata_summary (id0, day)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS gdata_summary_id1 ON gdata_summary (id1, day)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS gdata_summary_nick0 ON gdata_summary (nick0)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS gdata_summary_nick1 ON gdata_summary (nick1)"),
        // What a summary depends on changes, or the row goes: the summary goes with it, whichever
        // program does it. (A memo, a title or keywords do not change a summary.)
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS gdata_summary_delete AFTER DELETE ON gdata BEGIN "
                       "DELETE FROM gdata_summary WHERE nums = OLD.nums; END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS gdata_summary_update "
                       "AFTER UPDATE OF nums, id, whatoo, runs, options, gos, P1, P2, ctime ON gdata BEGIN "
                       "DELETE FROM gdata_summary WHERE nums = OLD.nums; END"),
    };
}

SummaryCache::SummaryCache(RecordDb& db) : db_(db) {
    QSqlDatabase d = Database(db_);
    if (!d.isOpen()) {
        error_ = QStringLiteral("the database is not open");
        return;
    }
    QSqlQuery probe(d);
    probe.setForwardOnly(true);
    const auto count = [&](const char* names) {
        const bool read = probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN (%1)")
                                         .arg(QLatin1String(names))) &&
                          probe.next();
        const qint64 n = read ? probe.value(0).toLongLong() : -1;
        probe.finish();
        return n;
    };
    constexpr const char* Ours = "'gdata_summary', 'gdata_summary_id0', 'gdata_summary_id1', 'gdata_summary_nick0', "
                                 "'gdata_summary_nick1', 'gdata_summary_delete', 'gdata_summary_update'";
    qint64 have = count(Ours);
    if (have != 7 && have >= 0 && !db_.isReadOnly() && count("'gdata'") == 1) {
        // Made in one transaction (inside the caller's batch when one is open).
        const bool own = !db_.inBatch();
        bool ok = !own || probe.exec(QStringLiteral("BEGIN IMMEDIATE"));
        for (const QString& sql : schemaStatements()) {
            if (!ok) break;
            ok = probe.exec(sql);
        }
        if (!ok) error_ = probe.lastError().text();
        if (own) probe.exec(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        have = count(Ours);
    }
    ready_ = count("'gdata_summary'") == 1;
    if (ready_) error_.clear();
    else if (error_.isEmpty()) error_ = QStringLiteral("no summary table");
}

QList<qint64> SummaryCache::missing() const {
    QList<qint64> out;
    QSqlQuery q(Database(db_));
    q.setForwardOnly(true);
    const QString sql =
        ready_ ? QStringLiteral("SELECT g.nums FROM gdata g LEFT JOIN gdata_summary s ON s.nums = g.nums "
                                "WHERE s.nums IS NULL OR s.version <> %1 ORDER BY g.nums")
                     .arg(Version)
               : QStringLiteral("SELECT nums FROM gdata ORDER BY nums");
    if (!q.exec(sql)) {
        error_ = q.lastError().text();
        return out;
    }
    while (q.next())
        out.append(q.value(0).toLongLong());
    return out;
}

qint64 SummaryCache::missingCount() const {
    QSqlQuery q(Database(db_));
    q.setForwardOnly(true);
    const QString sql =
        ready_ ? QStringLiteral("SELECT count(*) FROM gdata g LEFT JOIN gdata_summary s ON s.nums = g.nums "
                                "WHERE s.nums IS NULL OR s.version <> %1")
                     .arg(Version)
               : QStringLiteral("SELECT count(*) FROM gdata");
    if (!q.exec(sql) || !q.next()) {
        error_ = q.lastError().text();
        return -1;
    }
    return q.value(0).toLongLong();
}

qint64 SummaryCache::storedCount() const {
    if (!ready_) return 0;
    QSqlQuery q(Database(db_));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM gdata_summary WHERE version = %1").arg(Version)) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

bool SummaryCache::store(const QList<HandSummary>& summaries) {
    if (!ready_ || db_.isReadOnly()) return false;
    if (summaries.isEmpty()) return true;
    QSqlDatabase d = Database(db_);
    QSqlQuery q(d);
    const bool own = !db_.inBatch();
    if (own && !q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        error_ = q.lastError().text();
        return false;
    }
    // Only rows still in gdata, with their stored day: a row deleted meanwhile gets no summary.
    bool ok = q.prepare(QStringLiteral("INSERT OR REPLACE INTO gdata_summary (nums, %1) "
                                       "SELECT nums, ?, ?, ctime, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                       "?, ?, ?, ?, ?, ?, ?, ? FROM gdata WHERE nums = ?")
                                    .arg(QLatin1String(Columns)));
    for (const HandSummary& s : summaries) {
        if (!ok) break;
        int i = 0;
        const auto bind = [&](const QVariant& v) { q.bindValue(i++, v); };
        bind(qint64(s.hash));
        bind(s.version);
        bind(s.ending);
        bind(s.winner);
        bind(s.leader);
        bind(s.points);
        bind(s.money);
        bind(int(s.items));
        bind(s.owner);
        bind(qint64(s.events()));
        for (const SeatSummary& seat : s.seats) {
            bind(seat.nick);
            bind(seat.id);
            bind(int(seat.result));
            bind(seat.go);
            bind(qint64(seat.events));
            bind(seat.money);
        }
        bind(int(s.own().result));
        bind(s.own().money);
        bind(s.own().go);
        bind(qint64(s.own().events));
        bind(s.opponent().nick);
        bind(s.opponent().id);
        bind(s.nums);
        ok = q.exec();
    }
    if (!ok) error_ = q.lastError().text();
    q.finish();
    if (own) {
        QSqlQuery end(d);
        if (!ok || !end.exec(QStringLiteral("COMMIT"))) {
            if (ok) error_ = end.lastError().text();
            end.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
    }
    return ok;
}

HandSummary SummaryCache::find(qint64 nums) const {
    HandSummary s;
    if (!ready_) return s;
    QSqlQuery q(Database(db_));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM gdata_summary WHERE nums = ?").arg(QLatin1String(Columns)));
    q.addBindValue(nums);
    if (!q.exec() || !q.next()) return s;
    int i = 0;
    const auto next = [&] { return q.value(i++); };
    s.nums = nums;
    s.hash = quint64(next().toLongLong());
    s.version = next().toInt();
    next(); // day
    s.ending = next().toInt();
    s.winner = next().toInt();
    s.leader = next().toInt();
    s.points = next().toInt();
    s.money = next().toDouble();
    s.items = uint16_t(next().toInt());
    s.owner = next().toInt() == 1 ? 1 : 0;
    next(); // events
    for (SeatSummary& seat : s.seats) {
        seat.nick = next().toString();
        seat.id = next().toString();
        seat.result = Outcome(next().toInt());
        seat.go = next().toInt();
        seat.events = uint32_t(next().toLongLong());
        seat.money = next().toDouble();
    }
    return s;
}

bool SummaryCache::clear() {
    if (!ready_) return false;
    QSqlQuery q(Database(db_));
    if (!q.exec(QStringLiteral("DELETE FROM gdata_summary"))) {
        error_ = q.lastError().text();
        return false;
    }
    return true;
}

qint64 SummaryCache::dropChanged() {
    if (!ready_) return -1;
    QSqlDatabase d = Database(db_);
    QList<qint64> changed;
    {
        QSqlQuery q(d);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT g.nums, s.hash, g.P1, g.P2, g.whatoo, g.runs, g.options, g.id, g.gos "
                                   "FROM gdata_summary s JOIN gdata g ON g.nums = s.nums"))) {
            error_ = q.lastError().text();
            return -1;
        }
        while (q.next()) {
            GameRecord r;
            r.P1 = q.value(2).toString();
            r.P2 = q.value(3).toString();
            r.whatoo = q.value(4).toString();
            r.runs = q.value(5).toString();
            r.options = q.value(6).toString();
            r.id = q.value(7).toString();
            r.gos = q.value(8).toString();
            if (quint64(q.value(1).toLongLong()) != RecordHash(r)) changed.append(q.value(0).toLongLong());
        }
    }
    if (changed.isEmpty()) return 0;
    QSqlQuery del(d);
    del.prepare(QStringLiteral("DELETE FROM gdata_summary WHERE nums = ?"));
    for (qint64 n : changed) {
        del.bindValue(0, n);
        if (!del.exec()) {
            error_ = del.lastError().text();
            return -1;
        }
    }
    return changed.size();
}
