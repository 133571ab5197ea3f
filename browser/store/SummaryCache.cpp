#include "browser/store/SummaryCache.h"

#include <algorithm>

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

// The columns of a row, in the order of the table (after nums). The list's own columns (the day,
// the time, the owner, the title, the result text and the options) are copied from `gdata`, and
// `text` holds what a search looks through (title, keywords, memo, both nicknames, in lower case),
// so that a search and a sort read this table alone.
constexpr const char* Columns =
    "hash, version, day, wtime, owner_id, title, gos, options, text, ending, winner, leader, points, money, "
    "items, owner, events, nick0, id0, result0, go0, ev0, money0, nick1, id1, result1, go1, ev1, money1";

// The search text of a row of `gdata` (its columns prefixed by `row`) and two nicknames.
QString SearchText(const char* row, const QString& nick0, const QString& nick1) {
    const QString r = QLatin1String(row);
    return QStringLiteral("lower(ifnull(%1cont, '')) || char(1) || lower(ifnull(%1tags, '')) || char(1) || "
                          "lower(ifnull(%1memo, '')) || char(1) || lower(%2) || char(1) || lower(%3)")
        .arg(r, nick0, nick1);
}

// The objects of ours in the file; the index's name carries the format's version, so that a file
// summarized by another version is summarized again.
constexpr const char* Ours = "'gdata_summary', 'gdata_summary_v1_id0', 'gdata_summary_v1_id1', 'gdata_summary_delete', "
                             "'gdata_summary_update', 'gdata_summary_text'";
constexpr int OurCount = 6;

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
    static_assert(Version == 1, "the index names carry the version");
    return {
        QStringLiteral("CREATE TABLE gdata_summary (nums INTEGER PRIMARY KEY, hash INTEGER NOT NULL, "
                       "version INTEGER NOT NULL, day TEXT, wtime TEXT, owner_id TEXT, title TEXT, gos TEXT, "
                       "options TEXT, text TEXT, ending INTEGER, winner INTEGER, leader INTEGER, points INTEGER, "
                       "money REAL, items INTEGER, owner INTEGER, events INTEGER, "
                       "nick0 TEXT, id0 TEXT, result0 INTEGER, go0 INTEGER, ev0 INTEGER, money0 REAL, "
                       "nick1 TEXT, id1 TEXT, result1 INTEGER, go1 INTEGER, ev1 INTEGER, money1 REAL)"),
        // A player's hands over a range of days, from either seat.
        QStringLiteral("CREATE INDEX gdata_summary_v1_id0 ON gdata_summary (id0, day)"),
        QStringLiteral("CREATE INDEX gdata_summary_v1_id1 ON gdata_summary (id1, day)"),
        // What a summary depends on changes, or the row goes: the summary goes with it, whichever
        // program does it. A title, keywords or a memo written are copied.
        QStringLiteral("CREATE TRIGGER gdata_summary_delete AFTER DELETE ON gdata BEGIN "
                       "DELETE FROM gdata_summary WHERE nums = OLD.nums; END"),
        QStringLiteral("CREATE TRIGGER gdata_summary_update "
                       "AFTER UPDATE OF nums, id, whatoo, runs, options, gos, P1, P2, ctime, wtime ON gdata BEGIN "
                       "DELETE FROM gdata_summary WHERE nums = OLD.nums; END"),
        QStringLiteral("CREATE TRIGGER gdata_summary_text AFTER UPDATE OF cont, tags, memo ON gdata BEGIN "
                       "UPDATE gdata_summary SET title = NEW.cont, text = %1 WHERE nums = NEW.nums; END")
            .arg(SearchText("NEW.", QStringLiteral("nick0"), QStringLiteral("nick1"))),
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
    const qint64 have = count(Ours);
    if (have != OurCount && have >= 0 && !db_.isReadOnly() && count("'gdata'") == 1) {
        // Made (again, when a part is missing or of another version) in one transaction, inside
        // the caller's batch when one is open.
        // Not waited for: a file another program is writing gets its table at a later opening.
        const bool own = !db_.inBatch();
        if (own) probe.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        bool ok = !own || probe.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (own) probe.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(RecordDb::BusyTimeoutMs));
        QStringList drop;
        if (ok && probe.exec(QStringLiteral("SELECT type, name FROM sqlite_master WHERE tbl_name = 'gdata_summary' OR "
                                            "(type = 'trigger' AND name LIKE 'gdata\\_summary%' ESCAPE '\\')"))) {
            while (probe.next())
                if (probe.value(0).toString() != QLatin1String("index"))
                    drop << QStringLiteral("DROP %1 IF EXISTS %2").arg(probe.value(0).toString().toUpper(), probe.value(1).toString());
            probe.finish();
        }
        std::sort(drop.begin(), drop.end(), [](const QString& a, const QString& b) {
            return a.startsWith(QLatin1String("DROP TRIGGER")) && !b.startsWith(QLatin1String("DROP TRIGGER"));
        });
        for (const QString& sql : drop + schemaStatements()) {
            if (!ok) break;
            ok = probe.exec(sql);
        }
        if (!ok) error_ = probe.lastError().text();
        if (own) probe.exec(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    }
    ready_ = count("'gdata_summary'") == 1;
    // Searches and statistics scan the summaries: read through a memory map, a scan goes without
    // a system call per page (this connection's setting only; the file is not changed by it).
    probe.exec(QStringLiteral("PRAGMA mmap_size = %1").arg(MapBytes));
    if (!ready_ && db_.isReadOnly()) {
        // A read-only file without summaries: an empty table of this connection's own stands in,
        // so that every row reads as not summarized yet.
        QString table = schemaStatements().constFirst();
        table.replace(QLatin1String("CREATE TABLE"), QLatin1String("CREATE TEMP TABLE IF NOT EXISTS"));
        ready_ = probe.exec(table);
        if (!ready_) error_ = probe.lastError().text();
    }
    if (ready_) error_.clear();
    else if (error_.isEmpty()) error_ = QStringLiteral("no summary table");
}

QList<qint64> SummaryCache::missing() const {
    QList<qint64> out;
    QSqlQuery q(Database(db_));
    q.setForwardOnly(true);
    const QString sql = ready_ ? QStringLiteral("SELECT g.nums FROM gdata g LEFT JOIN gdata_summary s ON s.nums = g.nums "
                                                "WHERE s.nums IS NULL ORDER BY g.nums")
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
    if (!ready_) {
        if (!q.exec(QStringLiteral("SELECT count(*) FROM gdata")) || !q.next()) return -1;
        return q.value(0).toLongLong();
    }
    // Every summary belongs to a row (the delete trigger and store() see to it): equal counts,
    // both read from the tables' trees, mean none is missing.
    if (!q.exec(QStringLiteral("SELECT (SELECT count(*) FROM gdata), (SELECT count(*) FROM gdata_summary)")) || !q.next()) {
        error_ = q.lastError().text();
        return -1;
    }
    if (q.value(0).toLongLong() == q.value(1).toLongLong()) return 0;
    q.finish();
    if (!q.exec(QStringLiteral("SELECT count(*) FROM gdata g LEFT JOIN gdata_summary s ON s.nums = g.nums "
                               "WHERE s.nums IS NULL")) ||
        !q.next()) {
        error_ = q.lastError().text();
        return -1;
    }
    return q.value(0).toLongLong();
}

qint64 SummaryCache::storedCount() const {
    if (!ready_) return 0;
    QSqlQuery q(Database(db_));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM gdata_summary")) || !q.next()) return -1;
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
    // Only rows still in gdata get a summary, with the list's columns copied: a row deleted
    // meanwhile gets none. The small numbers of a summary travel packed into two integers and
    // are taken apart by SQLite: every bound value costs, nine per row instead of thirty.
    //   a: ending (3 bits), winner + 1 (2), leader (1), owner (1), points (24 from bit 8), items
    //      (16 from bit 32)
    //   b: per seat, 30 bits from bit 0 and 30: result + 1 (2), go (8), events (20)
    // The second seat's money is the first's, lost or won; the winner's is its size.
    static const QString sql =
        QStringLiteral(
            "INSERT OR REPLACE INTO gdata_summary (nums, %1) SELECT g.nums, v.h, %2, g.ctime, g.wtime, g.id, g.cont, "
            "g.gos, g.options, %3, v.a & 7, ((v.a >> 3) & 3) - 1, (v.a >> 5) & 1, (v.a >> 8) & 16777215, abs(v.m0), "
            "(v.a >> 32) & 65535, (v.a >> 6) & 1, ((v.b >> 10) | (v.b >> 40)) & %4, "
            "v.n0, v.id0, (v.b & 3) - 1, (v.b >> 2) & 255, (v.b >> 10) & 1048575, v.m0, "
            "v.n1, v.id1, ((v.b >> 30) & 3) - 1, (v.b >> 32) & 255, (v.b >> 40) & 1048575, "
            "CASE WHEN v.m0 = 0 THEN 0.0 ELSE -v.m0 END "
            "FROM (SELECT ? AS nums, ? AS h, ? AS n0, ? AS n1, ? AS id0, ? AS id1, ? AS m0, ? AS a, ? AS b) v "
            "JOIN gdata g ON g.nums = v.nums")
            .arg(QLatin1String(Columns))
            .arg(Version)
            .arg(SearchText("g.", QStringLiteral("v.n0"), QStringLiteral("v.n1")))
            .arg(0xFFFFF & ~uint32_t(SumLed));
    bool ok = q.prepare(sql);
    for (const HandSummary& s : summaries) {
        if (!ok) break;
        const auto seat = [&](int p) {
            const SeatSummary& st = s.seats[size_t(p)];
            return quint64(int(st.result) + 1) | quint64(std::clamp(st.go, 0, 255)) << 2 | quint64(st.events & 0xFFFFF) << 10;
        };
        const quint64 a = quint64(std::clamp(s.ending, 0, 7)) | quint64(std::clamp(s.winner + 1, 0, 2)) << 3 |
                          quint64(s.leader & 1) << 5 | quint64(s.owner & 1) << 6 |
                          quint64(std::clamp(s.points, 0, 0xFFFFFF)) << 8 | quint64(s.items) << 32;
        const quint64 b = seat(0) | seat(1) << 30;
        q.bindValue(0, s.nums);
        q.bindValue(1, qint64(s.hash));
        q.bindValue(2, s.seats[0].nick);
        q.bindValue(3, s.seats[1].nick);
        q.bindValue(4, s.seats[0].id);
        q.bindValue(5, s.seats[1].id);
        q.bindValue(6, s.seats[0].money);
        q.bindValue(7, qint64(a));
        q.bindValue(8, qint64(b));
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
    for (int copied = 0; copied < 7; ++copied)
        next(); // the day, the time, the owner, the title, the result text, the options, the text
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
