#include "browser/store/RecordDb.h"

#include "records/RecordFile.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QVariant>

#include <limits>

namespace {

// The columns every row query reads, by position.
constexpr const char* RowColumns =
    "nums, ctime, send, P1, P2, wtime, whatoo, runs, options, cont, memo, gos, myurl, id, tags";
enum RowColumn {
    CNums,
    CCtime,
    CSend,
    CP1,
    CP2,
    CWtime,
    CWhatoo,
    CRuns,
    COptions,
    CCont,
    CMemo,
    CGos,
    CMyurl,
    CId,
    CTags
};

QString rowSelect(const char* where) {
    return QStringLiteral("SELECT %1 FROM gdata %2").arg(QLatin1String(RowColumns), QLatin1String(where));
}

// A text as a bound value: empty text is stored as empty text, never as NULL (Qt binds a null
// QString as NULL, and NULL would match nothing in the duplicate check).
QVariant text(const QString& s) {
    static const QString empty = QStringLiteral("");
    return s.isNull() ? QVariant(empty) : QVariant(s);
}

// A day as the table holds it, YYYY-MM-DD; a day written with fewer digits ("2026-3-1") means the
// same day. Anything else is looked for as it is (and finds nothing).
QVariant dayText(const QString& day) {
    const QDate d = QDate::fromString(day, QStringLiteral("yyyy-M-d"));
    return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : text(day);
}

// The header every SQLite database file starts with.
constexpr char SqliteMagic[] = "SQLite format 3";
constexpr qint64 SqliteHeaderSize = 100;

bool hasSqliteHeader(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    if (f.size() < SqliteHeaderSize) return false;
    const QByteArray head = f.read(16);
    return head.size() == 16 && head == QByteArray(SqliteMagic, 16);
}

QString nextConnectionName() {
    static QAtomicInt counter;
    const int n = counter.fetchAndAddRelaxed(1);
    const QString base = QStringLiteral("RecordDb");
    return n == 0 && !QSqlDatabase::contains(base) ? base : QStringLiteral("RecordDb-%1").arg(n);
}

} // namespace

QStringList RecordDb::schemaStatements() {
    return {
        QStringLiteral(
            "CREATE TABLE gdata (nums INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT, cont TEXT, whatoo TEXT, "
            "runs TEXT, memo TEXT, myurl TEXT, wtime TEXT, tags TEXT, ctime TEXT, send TEXT, "
            "options TEXT, gos TEXT, P1 TEXT, P2 TEXT)"),
        // The date list and one day's rows (the index holds the record number too).
        QStringLiteral("CREATE INDEX gdata_ctime ON gdata (ctime)"),
        // The date list of one owner's rows.
        QStringLiteral("CREATE INDEX gdata_owner_day ON gdata (id, ctime)"),
        // The duplicate check before an insert: the time of play nearly tells a record alone.
        QStringLiteral("CREATE INDEX gdata_wtime ON gdata (wtime)"),
    };
}

QStringList RecordDb::dayCountStatements(const QString& idType) {
    // One row per stored day with its number of rows, kept by triggers, so that every program
    // that writes the file keeps it right. A row without a day (ctime NULL) counts under
    // nulls = 1; the day keeps the type it was stored with, as a GROUP BY over the table would.
    // Plain statements only (no upsert): an older SQLite that writes the file must read them.
    // Every write of a trigger is "OR IGNORE": a statement whose triggers cannot stop halfway on
    // a constraint needs no journal of its own inside a transaction, which an import of many
    // saves would otherwise write for every row (a NOT NULL column updated plainly is such a
    // constraint, though n + 1 is never NULL).
    // The same per owner and day (gdata_owner_days), for the date list of one owner's rows: the
    // owner is the row's id, in a column of the id column's type, so that it compares as the id
    // does; a row without an id belongs to no owner and is not counted. Keyed by the day first,
    // so that the saves of one day change rows that lie together.
    const QString day = QStringLiteral("nulls = (%1.ctime IS NULL) AND day IS ifnull(%1.ctime, '')");
    const QString ownerDay = day + QStringLiteral(" AND owner = %1.id");
    const QString oldDay = day.arg(QLatin1String("OLD")), newDay = day.arg(QLatin1String("NEW"));
    const QString oldOwnerDay = ownerDay.arg(QLatin1String("OLD")), newOwnerDay = ownerDay.arg(QLatin1String("NEW"));
    const QString takeDay = QStringLiteral("UPDATE OR IGNORE gdata_days SET n = n - 1 WHERE %1; "
                                           "DELETE FROM gdata_days WHERE %1 AND n <= 0; ")
                                .arg(oldDay);
    const QString addDay = QStringLiteral("INSERT OR IGNORE INTO gdata_days VALUES (NEW.ctime IS NULL, ifnull(NEW.ctime, ''), 0); "
                                          "UPDATE OR IGNORE gdata_days SET n = n + 1 WHERE %1; ")
                               .arg(newDay);
    const QString takeOwner = QStringLiteral("UPDATE OR IGNORE gdata_owner_days SET n = n - 1 WHERE %1; "
                                             "DELETE FROM gdata_owner_days WHERE %1 AND n <= 0; ")
                                  .arg(oldOwnerDay);
    const QString addOwner =
        QStringLiteral("INSERT OR IGNORE INTO gdata_owner_days SELECT NEW.ctime IS NULL, ifnull(NEW.ctime, ''), NEW.id, 0 "
                       "WHERE NEW.id IS NOT NULL; "
                       "UPDATE OR IGNORE gdata_owner_days SET n = n + 1 WHERE %1; ")
            .arg(newOwnerDay);
    const QString owner = idType.isEmpty() ? QStringLiteral("owner") : QStringLiteral("owner ") + idType;
    return {
        QStringLiteral("CREATE TABLE gdata_days (nulls INTEGER NOT NULL, day, n INTEGER NOT NULL, "
                       "PRIMARY KEY (nulls, day))"),
        QStringLiteral("CREATE TRIGGER gdata_days_insert AFTER INSERT ON gdata BEGIN ") + addDay + QStringLiteral("END"),
        QStringLiteral("CREATE TRIGGER gdata_days_delete AFTER DELETE ON gdata BEGIN ") + takeDay + QStringLiteral("END"),
        QStringLiteral("CREATE TRIGGER gdata_days_update AFTER UPDATE OF ctime ON gdata BEGIN ") + addDay + takeDay +
            QStringLiteral("END"),
        QStringLiteral("INSERT INTO gdata_days SELECT ctime IS NULL, ifnull(ctime, ''), count(*) FROM gdata "
                       "GROUP BY ctime"),
        QStringLiteral("CREATE TABLE gdata_owner_days (nulls INTEGER NOT NULL, day, %1, n INTEGER NOT NULL, "
                       "PRIMARY KEY (nulls, day, owner))")
            .arg(owner),
        // A save: one row looked up (made first when the owner has none on that day).
        QStringLiteral("CREATE TRIGGER gdata_owner_days_insert AFTER INSERT ON gdata WHEN NEW.id IS NOT NULL BEGIN "
                       "INSERT OR IGNORE INTO gdata_owner_days VALUES (NEW.ctime IS NULL, ifnull(NEW.ctime, ''), NEW.id, 0); "
                       "UPDATE OR IGNORE gdata_owner_days SET n = n + 1 WHERE %1; END")
            .arg(newOwnerDay),
        QStringLiteral("CREATE TRIGGER gdata_owner_days_delete AFTER DELETE ON gdata WHEN OLD.id IS NOT NULL BEGIN ") +
            takeOwner + QStringLiteral("END"),
        QStringLiteral("CREATE TRIGGER gdata_owner_days_update AFTER UPDATE OF ctime, id ON gdata BEGIN ") + addOwner +
            takeOwner + QStringLiteral("END"),
        // Sorted by the key, the rows go in at the end of the table one after another.
        QStringLiteral("INSERT INTO gdata_owner_days SELECT ctime IS NULL, ifnull(ctime, ''), id, count(*) FROM gdata "
                       "WHERE id IS NOT NULL GROUP BY ctime, id ORDER BY 1, 2, 3"),
    };
}

RecordDb::RecordDb(const QString& file, Open mode) : file_(file), name_(nextConnectionName()) {
    const QFileInfo info(file);
    const bool exists = info.exists();
    if (exists && !info.isFile()) {
        error_ = QStringLiteral("%1: not a file").arg(file);
        return;
    }
    if (!exists && mode == Open::ExistingOnly) {
        error_ = QStringLiteral("%1: no such file").arg(file);
        return;
    }
    if (exists && !info.isReadable()) {
        error_ = QStringLiteral("%1: permission denied").arg(file);
        return;
    }
    if (exists && !hasSqliteHeader(file)) {
        error_ = QStringLiteral("%1: not a database").arg(file);
        return;
    }
    // A file without write permission is kept as it is, even for a user that could write anyway.
    readOnly_ = exists && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner));

    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(file);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs);
    if (readOnly_) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db_.setConnectOptions(options);
    if (!db_.open()) {
        error_ = db_.lastError().text();
        if (!exists) QFile::remove(file); // nothing of ours is left behind
        return;
    }
    createTableIfEmpty();
    if (error_.isEmpty()) keepDayCounts();
    // A new file whose table could not be made is not left behind: as an empty file it would be
    // refused from then on.
    if (!exists && !error_.isEmpty()) {
        const QString why = error_;
        db_.close();
        QFile::remove(file);
        error_ = why;
    }
}

RecordDb::~RecordDb() {
    for (auto& q : queries_)
        q.reset();
    if (db_.isValid()) {
        if (batch_) exec(QStringLiteral("ROLLBACK"));
        db_.close();
    }
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

void RecordDb::createTableIfEmpty() {
    QSqlQuery probe(db_);
    probe.setForwardOnly(true);
    // Looked at without waiting: a file another program holds has its table already, and the
    // first list read waits for the lock (once) anyway.
    probe.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    const bool read = probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && probe.next();
    if (!read) error_ = probe.lastError().text();
    const qint64 objects = read ? probe.value(0).toLongLong() : 0;
    probe.finish();
    probe.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(BusyTimeoutMs));
    if (!read) return;
    if (objects != 0 || readOnly_) return;
    // Checked again under the write lock: another program may have made its table meanwhile.
    if (!exec(QStringLiteral("BEGIN IMMEDIATE"))) return;
    bool ok = probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && probe.next();
    if (!ok) error_ = probe.lastError().text();
    const bool empty = ok && probe.value(0).toLongLong() == 0;
    probe.finish();
    if (empty)
        for (const QString& sql : schemaStatements())
            ok = ok && exec(sql);
    if (!ok || !exec(QStringLiteral("COMMIT"))) exec(QStringLiteral("ROLLBACK"));
}

void RecordDb::keepDayCounts() {
    QSqlQuery probe(db_);
    probe.setForwardOnly(true);
    const auto objects = [&](const char* names) {
        const bool read = probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN (%1)")
                                         .arg(QLatin1String(names))) &&
                          probe.next();
        const qint64 n = read ? probe.value(0).toLongLong() : -1;
        probe.finish();
        return n;
    };
    static constexpr const char* Triggers[] = {"gdata_days_insert",       "gdata_days_delete",
                                               "gdata_days_update",       "gdata_owner_days_insert",
                                               "gdata_owner_days_delete", "gdata_owner_days_update"};
    static constexpr const char* Tables[] = {"gdata_days", "gdata_owner_days"};
    constexpr const char* Ours = "'gdata_days', 'gdata_days_insert', 'gdata_days_delete', 'gdata_days_update', "
                                 "'gdata_owner_days', 'gdata_owner_days_insert', 'gdata_owner_days_delete', "
                                 "'gdata_owner_days_update'";
    constexpr qint64 All = std::size(Triggers) + std::size(Tables);
    // Asked without waiting: a file another program holds is read by scanning the table this time.
    probe.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    qint64 have = objects(Ours);
    if (have != All && have >= 0 && !readOnly_ && objects("'gdata'") == 1 && exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        // Made (or made again, when a part is missing) under the write lock, in one transaction.
        bool ok = true;
        QString idType;
        for (const Column& c : columnsOf(QString::fromLatin1(Table), &ok))
            if (c.name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) idType = c.type;
        for (const char* name : Triggers)
            ok = ok && exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(name)));
        for (const char* name : Tables)
            ok = ok && exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(name)));
        for (const QString& sql : dayCountStatements(idType))
            ok = ok && exec(sql);
        if (ok && exec(QStringLiteral("COMMIT"))) {
            have = All;
        } else {
            exec(QStringLiteral("ROLLBACK"));
            have = -1;
        }
    }
    probe.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(BusyTimeoutMs));
    dayTable_ = have == All;
    error_.clear();
}

bool RecordDb::exec(const QString& sql) const {
    if (!db_.isOpen()) return false;
    QSqlQuery q(db_);
    if (!q.exec(sql)) {
        error_ = q.lastError().text();
        return false;
    }
    return true;
}

QSqlQuery* RecordDb::prepared(Statement s) const {
    if (!db_.isOpen()) {
        if (error_.isEmpty()) error_ = QStringLiteral("the database is not open");
        return nullptr;
    }
    std::optional<QSqlQuery>& slot = queries_[size_t(s)];
    if (slot) return &*slot;
    QString sql;
    switch (s) {
    case DaysAll:
        // The same list as the scan gives, newest day first and the rows without a day last.
        sql = dayTable_ ? QStringLiteral("SELECT day, n FROM gdata_days ORDER BY nulls, day DESC")
                        : QStringLiteral("SELECT ctime, count(nums) FROM gdata GROUP BY ctime ORDER BY ctime DESC");
        break;
    case DaysOwner:
        // The owner's count of each stored day, looked up day by day: as many lookups as days.
        sql = dayTable_ ? QStringLiteral("SELECT o.day, o.n FROM gdata_days d CROSS JOIN gdata_owner_days o "
                                         "WHERE o.nulls = d.nulls AND o.day = d.day AND o.owner = ? "
                                         "ORDER BY d.nulls, d.day DESC")
                        : QStringLiteral(
                              "SELECT ctime, count(nums) FROM gdata WHERE id = ? GROUP BY ctime ORDER BY ctime DESC");
        break;
    case DayAll:
        sql = rowSelect("WHERE ctime = ? ORDER BY nums DESC");
        break;
    case DayOwner:
        sql = rowSelect("WHERE ctime = ? AND +id = ? ORDER BY nums DESC");
        break; // by day, then owner
    case PageAll:
        sql = QStringLiteral("SELECT nums, id, gos, options FROM gdata WHERE ctime = ? AND nums < ? "
                             "ORDER BY nums DESC LIMIT ?");
        break;
    case PageOwner:
        sql = QStringLiteral("SELECT nums, id, gos, options FROM gdata WHERE ctime = ? AND nums < ? AND +id = ? "
                             "ORDER BY nums DESC LIMIT ?");
        break;
    case OneRow:
        sql = rowSelect("WHERE nums = ?");
        break;
    case CountRows:
        sql = QStringLiteral("SELECT count(*) FROM gdata");
        break;
    case DuplicateCheck:
        sql = QStringLiteral("SELECT nums FROM gdata WHERE wtime = ? AND +id = ? AND runs = ? LIMIT 1");
        break;
    case Insert:
        sql = QStringLiteral(
            "INSERT INTO gdata (wtime, P1, P2, whatoo, runs, options, memo, id, gos, ctime, tags, cont, "
            "send) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'T')");
        break;
    case SetMemo:
        sql = QStringLiteral("UPDATE gdata SET memo = ? WHERE nums = ?");
        break;
    case SetHomepage:
        sql = QStringLiteral("UPDATE gdata SET myurl = ? WHERE nums = ?");
        break;
    case DeleteOne:
        sql = QStringLiteral("DELETE FROM gdata WHERE nums = ?");
        break;
    case DeleteDay:
        sql = QStringLiteral("DELETE FROM gdata WHERE ctime = ?");
        break;
    case DeleteMine:
        sql = QStringLiteral("DELETE FROM gdata WHERE id = ?");
        break;
    case DeleteOthers:
        sql = QStringLiteral("DELETE FROM gdata WHERE id IS NOT ?");
        break;
    case DeleteAll:
        sql = QStringLiteral("DELETE FROM gdata");
        break;
    case StatementCount:
        return nullptr;
    }
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        error_ = q.lastError().text();
        return nullptr;
    }
    slot.emplace(std::move(q));
    return &*slot;
}

bool RecordDb::run(QSqlQuery& q) const {
    if (q.exec()) {
        error_.clear();
        return true;
    }
    error_ = q.lastError().text();
    q.finish();
    return false;
}

QList<DayCount> RecordDb::readDays(QSqlQuery* q) const {
    QList<DayCount> days;
    if (!q || !run(*q)) return days;
    while (q->next())
        days.append({q->value(0).toString(), q->value(1).toLongLong()});
    // A read that stopped on an error (a lock, a damaged file) gives nothing, not a part.
    if (q->lastError().isValid()) {
        error_ = q->lastError().text();
        days.clear();
    }
    q->finish();
    return days;
}

QList<StoredRecord> RecordDb::readRows(QSqlQuery* q) const {
    QList<StoredRecord> rows;
    if (!q || !run(*q)) return rows;
    while (q->next()) {
        StoredRecord r;
        r.nums = q->value(CNums).toLongLong();
        r.ctime = q->value(CCtime).toString();
        r.send = q->value(CSend).toString();
        GameRecord& g = r.record;
        g.P1 = q->value(CP1).toString();
        g.P2 = q->value(CP2).toString();
        g.wtime = q->value(CWtime).toString();
        g.whatoo = q->value(CWhatoo).toString();
        g.runs = q->value(CRuns).toString();
        g.options = q->value(COptions).toString();
        g.cont = q->value(CCont).toString();
        g.memo = q->value(CMemo).toString();
        g.gos = q->value(CGos).toString();
        g.myurl = q->value(CMyurl).toString();
        g.id = q->value(CId).toString();
        g.tags = q->value(CTags).toString();
        rows.append(std::move(r));
    }
    if (q->lastError().isValid()) {
        error_ = q->lastError().text();
        rows.clear();
    }
    q->finish();
    return rows;
}

QList<DayCount> RecordDb::dayCounts() const {
    return readDays(prepared(DaysAll));
}

QList<DayCount> RecordDb::dayCounts(const QString& ownerId) const {
    QSqlQuery* q = prepared(DaysOwner);
    if (q) q->bindValue(0, text(ownerId));
    return readDays(q);
}

QList<StoredRecord> RecordDb::dayRecords(const QString& day) const {
    QSqlQuery* q = prepared(DayAll);
    if (q) q->bindValue(0, dayText(day));
    return readRows(q);
}

QList<StoredRecord> RecordDb::dayRecords(const QString& day, const QString& ownerId) const {
    QSqlQuery* q = prepared(DayOwner);
    if (q) {
        q->bindValue(0, dayText(day));
        q->bindValue(1, text(ownerId));
    }
    return readRows(q);
}

QList<ListRow> RecordDb::dayPage(const QString& day, const QString* ownerId, qint64 below, int limit) const {
    QList<ListRow> rows;
    QSqlQuery* q = prepared(ownerId ? PageOwner : PageAll);
    if (!q) return rows;
    int at = 0;
    q->bindValue(at++, dayText(day));
    q->bindValue(at++, below > 0 ? below : std::numeric_limits<qint64>::max());
    if (ownerId) q->bindValue(at++, text(*ownerId));
    q->bindValue(at, std::max(limit, 0));
    if (!run(*q)) return rows;
    while (q->next())
        rows.append({q->value(0).toLongLong(), q->value(1).toString(), q->value(2).toString(), q->value(3).toString()});
    if (q->lastError().isValid()) {
        error_ = q->lastError().text();
        rows.clear();
    }
    q->finish();
    return rows;
}

std::optional<StoredRecord> RecordDb::record(qint64 nums) const {
    QSqlQuery* q = prepared(OneRow);
    if (q) q->bindValue(0, nums);
    QList<StoredRecord> rows = readRows(q);
    if (rows.isEmpty()) return std::nullopt;
    return std::move(rows.first());
}

qint64 RecordDb::count() const {
    QSqlQuery* q = prepared(CountRows);
    if (!q || !run(*q)) return -1;
    const qint64 n = q->next() ? q->value(0).toLongLong() : -1;
    if (n < 0) error_ = q->lastError().text();
    q->finish();
    return n;
}

qint64 RecordDb::runWrite(Statement s, const QVariantList& values) {
    QSqlQuery* q = prepared(s);
    if (!q) return -1;
    for (int i = 0; i < values.size(); ++i)
        q->bindValue(i, values[i]);
    if (!run(*q)) return -1;
    const qint64 n = q->numRowsAffected();
    q->finish();
    return n;
}

RecordDb::SaveResult RecordDb::saveRecord(const GameRecord& r, const QDate& day, qint64* nums) {
    if (!db_.isOpen()) {
        prepared(Insert); // sets the error
        return SaveResult::Failed;
    }
    // The check and the insert under one write lock, so that no other writer slips a copy in
    // between.
    // (A read-only database takes no write lock: the check still tells a duplicate.)
    const bool own = !batch_ && !readOnly_;
    if (own && !exec(QStringLiteral("BEGIN IMMEDIATE"))) return SaveResult::Failed;
    auto fail = [&] {
        if (own) {
            const QString why = error_;
            exec(QStringLiteral("ROLLBACK"));
            error_ = why;
        }
        return SaveResult::Failed;
    };

    QSqlQuery* check = prepared(DuplicateCheck);
    if (!check) return fail();
    check->bindValue(0, text(r.wtime));
    check->bindValue(1, text(r.id));
    check->bindValue(2, text(r.runs));
    if (!run(*check)) return fail();
    const bool duplicate = check->next();
    const bool readFailed = !duplicate && check->lastError().isValid();
    if (readFailed) error_ = check->lastError().text();
    check->finish();
    if (readFailed) return fail();
    if (duplicate) {
        if (own) exec(QStringLiteral("ROLLBACK"));
        error_.clear();
        return SaveResult::Duplicate;
    }

    QSqlQuery* insert = prepared(Insert);
    if (!insert) return fail();
    const QString ctime = day.toString(Qt::ISODate);
    const QString* values[] = {&r.wtime, &r.P1, &r.P2,  &r.whatoo, &r.runs, &r.options,
                               &r.memo,  &r.id, &r.gos, &ctime,    &r.tags, &r.cont};
    for (int i = 0; i < int(std::size(values)); ++i)
        insert->bindValue(i, text(*values[i]));
    if (!run(*insert)) return fail();
    const qint64 added = insert->lastInsertId().toLongLong();
    insert->finish();
    if (own && !exec(QStringLiteral("COMMIT"))) return fail();
    if (nums) *nums = added;
    return SaveResult::Saved;
}

bool RecordDb::updateMemo(qint64 nums, const QString& memo) {
    return runWrite(SetMemo, {text(memo), nums}) > 0;
}

bool RecordDb::updateHomepage(qint64 nums, const QString& url) {
    return runWrite(SetHomepage, {text(url), nums}) > 0;
}

namespace {

QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The rows of a delete kind: the condition and its one value (none for All).
std::pair<QString, QVariant> deleteCondition(RecordDb::DeleteKind kind, qint64 nums, const QString& day,
                                             const QString& myId) {
    using K = RecordDb::DeleteKind;
    switch (kind) {
    case K::One:
        return {QStringLiteral("nums = ?"), nums};
    case K::Day:
        return {QStringLiteral("ctime = ?"), dayText(day)};
    case K::Mine:
        return {QStringLiteral("id = ?"), text(myId)};
    case K::Others:
        return {QStringLiteral("id IS NOT ?"), text(myId)};
    case K::All:
        break;
    }
    return {QStringLiteral("1"), QVariant()};
}

// The trash's own columns, before those of gdata.
constexpr const char* TrashBatch = "trash_batch";
constexpr const char* TrashTime = "trash_time";

QString trashTime(const QDateTime& when) {
    return when.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

QList<RecordDb::Column> RecordDb::columnsOf(const QString& table, bool* ok) const {
    QList<Column> columns;
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    const bool done = db_.isOpen() && q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
    if (!done) {
        if (db_.isOpen()) error_ = q.lastError().text();
        if (ok) *ok = false;
        return columns;
    }
    // A declared type is copied only when it is a plain type name.
    static const QRegularExpression plainType(QStringLiteral("^[A-Za-z0-9_ (),]*$"));
    while (q.next()) {
        Column c;
        c.name = q.value(1).toString();
        c.type = q.value(2).toString();
        if (!plainType.match(c.type).hasMatch()) c.type.clear();
        c.key = q.value(5).toInt() == 1 && c.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        columns.append(c);
    }
    if (ok) *ok = !q.lastError().isValid();
    if (q.lastError().isValid()) error_ = q.lastError().text();
    return columns;
}

bool RecordDb::hasTrash(bool* ok) const {
    bool read = false;
    const bool exists = !columnsOf(QString::fromLatin1(TrashTable), &read).isEmpty();
    if (ok) *ok = read;
    return exists;
}

bool RecordDb::ensureTrash(const QList<Column>& columns) {
    bool ok = false;
    const QList<Column> have = columnsOf(QString::fromLatin1(TrashTable), &ok);
    if (!ok) return false;
    if (have.isEmpty()) {
        QStringList defs = {QStringLiteral("%1 INTEGER NOT NULL").arg(QLatin1String(TrashBatch)),
                            QStringLiteral("%1 TEXT NOT NULL").arg(QLatin1String(TrashTime))};
        for (const Column& c : columns)
            defs << (c.type.isEmpty() ? quoted(c.name) : quoted(c.name) + QLatin1Char(' ') + c.type);
        return exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(TrashTable), defs.join(QStringLiteral(", ")))) &&
               exec(QStringLiteral("CREATE INDEX gdata_trash_batch ON %1 (%2)")
                        .arg(QLatin1String(TrashTable), QLatin1String(TrashBatch)));
    }
    // A column the game added to gdata since the trash was made.
    QStringList known;
    for (const Column& c : have) known << c.name.toLower();
    for (const Column& c : columns) {
        if (known.contains(c.name.toLower())) continue;
        const QString def = c.type.isEmpty() ? quoted(c.name) : quoted(c.name) + QLatin1Char(' ') + c.type;
        if (!exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(QLatin1String(TrashTable), def))) return false;
    }
    return true;
}

bool RecordDb::beginWrite(bool& own) {
    own = false;
    if (!db_.isOpen()) {
        prepared(Insert); // sets the error
        return false;
    }
    if (readOnly_) {
        error_ = QStringLiteral("%1: the file is read-only").arg(file_);
        return false;
    }
    own = !batch_;
    return !own || exec(QStringLiteral("BEGIN IMMEDIATE"));
}

qint64 RecordDb::endWrite(bool own, qint64 result) {
    if (result >= 0 && (!own || exec(QStringLiteral("COMMIT")))) {
        error_.clear();
        return result;
    }
    if (own) {
        const QString why = error_;
        exec(QStringLiteral("ROLLBACK"));
        error_ = why;
    }
    return -1;
}

qint64 RecordDb::deleteRecords(DeleteKind kind, qint64 nums, const QString& day, const QString& myId) {
    bool own = false;
    if (!beginWrite(own)) return -1;
    const auto [where, value] = deleteCondition(kind, nums, day, myId);
    qint64 result = -1;
    bool ok = false;
    const QList<Column> columns = columnsOf(QString::fromLatin1(Table), &ok);
    if (ok && columns.isEmpty()) error_ = QStringLiteral("no table gdata");
    if (!columns.isEmpty() && ensureTrash(columns)) {
        QStringList names;
        for (const Column& c : columns) names << quoted(c.name);
        const QString list = names.join(QStringLiteral(", "));
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        qint64 batch = 0;
        if (q.exec(QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(QLatin1String(TrashBatch), QLatin1String(TrashTable))) &&
            q.next())
            batch = q.value(0).toLongLong();
        else
            error_ = q.lastError().text();
        q.finish();
        QSqlQuery move(db_);
        if (batch > 0 && move.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4) SELECT ?, ?, %4 FROM gdata WHERE %5")
                                          .arg(QLatin1String(TrashTable), QLatin1String(TrashBatch),
                                               QLatin1String(TrashTime), list, where))) {
            move.addBindValue(batch);
            move.addBindValue(trashTime(QDateTime::currentDateTimeUtc()));
            if (value.isValid()) move.addBindValue(value);
            if (move.exec()) {
                const qint64 moved = move.numRowsAffected();
                QSqlQuery del(db_);
                if (del.prepare(QStringLiteral("DELETE FROM gdata WHERE ") + where)) {
                    if (value.isValid()) del.addBindValue(value);
                    if (del.exec()) {
                        result = del.numRowsAffected();
                        if (result != moved) {
                            error_ = QStringLiteral("the trash holds %1 rows of %2 deleted").arg(moved).arg(result);
                            result = -1;
                        }
                    } else {
                        error_ = del.lastError().text();
                    }
                } else {
                    error_ = del.lastError().text();
                }
            } else {
                error_ = move.lastError().text();
            }
        } else if (batch > 0) {
            error_ = move.lastError().text();
        }
    }
    return endWrite(own, result);
}

qint64 RecordDb::countRecords(DeleteKind kind, qint64 nums, const QString& day, const QString& myId) const {
    if (!db_.isOpen()) {
        prepared(CountRows);
        return -1;
    }
    const auto [where, value] = deleteCondition(kind, nums, day, myId);
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT count(*) FROM gdata WHERE ") + where)) {
        error_ = q.lastError().text();
        return -1;
    }
    if (value.isValid()) q.addBindValue(value);
    if (!q.exec() || !q.next()) {
        error_ = q.lastError().text();
        return -1;
    }
    error_.clear();
    return q.value(0).toLongLong();
}

qint64 RecordDb::lastDeleteSize() const {
    if (!db_.isOpen()) {
        prepared(CountRows);
        return -1;
    }
    bool ok = false;
    if (!hasTrash(&ok)) return ok ? 0 : -1;
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = (SELECT max(%2) FROM %1)")
                    .arg(QLatin1String(TrashTable), QLatin1String(TrashBatch))) ||
        !q.next()) {
        error_ = q.lastError().text();
        return -1;
    }
    return q.value(0).toLongLong();
}

qint64 RecordDb::undoLastDelete() {
    bool own = false;
    if (!beginWrite(own)) return -1;
    qint64 result = -1;
    bool ok = false;
    const bool trash = hasTrash(&ok);
    if (ok && !trash) result = 0;
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    qint64 batch = 0;
    if (trash) {
        if (q.exec(QStringLiteral("SELECT max(%1) FROM %2").arg(QLatin1String(TrashBatch), QLatin1String(TrashTable))) &&
            q.next()) {
            batch = q.value(0).toLongLong();
            if (batch == 0) result = 0;
        } else {
            error_ = q.lastError().text();
        }
        q.finish();
    }
    if (batch > 0) {
        // The columns of gdata the trash holds, in gdata's order.
        const QList<Column> table = columnsOf(QString::fromLatin1(Table), &ok);
        QStringList inTrash;
        for (const Column& c : columnsOf(QString::fromLatin1(TrashTable))) inTrash << c.name.toLower();
        QStringList all, withoutKey;
        QString key;
        for (const Column& c : table) {
            if (!inTrash.contains(c.name.toLower())) continue;
            all << quoted(c.name);
            if (c.key) key = c.name;
            else withoutKey << quoted(c.name);
        }
        // Rows whose record number another row has taken since the delete (only where the number
        // is the row id): they come back under a new number.
        QStringList taken;
        if (!key.isEmpty()) {
            if (q.exec(QStringLiteral("SELECT rowid FROM %1 WHERE %2 = %3 AND %4 IN (SELECT %4 FROM gdata)")
                           .arg(QLatin1String(TrashTable), QLatin1String(TrashBatch), QString::number(batch), quoted(key)))) {
                while (q.next()) taken << QString::number(q.value(0).toLongLong());
            } else {
                ok = false;
                error_ = q.lastError().text();
            }
            q.finish();
        }
        const QString takenList = taken.join(QLatin1Char(','));
        const QString from = QStringLiteral(" FROM %1 WHERE %2 = %3").arg(QLatin1String(TrashTable), QLatin1String(TrashBatch),
                                                                         QString::number(batch));
        qint64 restored = 0;
        auto insert = [&](const QStringList& columns, const QString& which) {
            const QString list = columns.join(QStringLiteral(", "));
            QSqlQuery in(db_);
            if (!in.exec(QStringLiteral("INSERT INTO gdata (%1) SELECT %1").arg(list) + from + which +
                         QStringLiteral(" ORDER BY rowid"))) {
                error_ = in.lastError().text();
                return false;
            }
            restored += in.numRowsAffected();
            return true;
        };
        if (ok && !all.isEmpty() &&
            insert(all, QStringLiteral(" AND rowid NOT IN (%1)").arg(takenList)) &&
            (taken.isEmpty() || insert(withoutKey, QStringLiteral(" AND rowid IN (%1)").arg(takenList)))) {
            QSqlQuery del(db_);
            if (del.exec(QStringLiteral("DELETE") + from)) {
                result = del.numRowsAffected() == restored ? restored : -1;
                if (result < 0) error_ = QStringLiteral("the trash gave %1 rows, restored %2").arg(del.numRowsAffected()).arg(restored);
            } else {
                error_ = del.lastError().text();
            }
        } else if (ok && all.isEmpty()) {
            error_ = QStringLiteral("the trash holds no column of gdata");
        }
    }
    return endWrite(own, result);
}

qint64 RecordDb::purgeTrash(const QDateTime& now) {
    bool ok = false;
    if (!db_.isOpen()) return -1;
    // Never waited for: a file another program holds is purged at a later start.
    if (readOnly_ || !readableNow()) return -1;
    if (!hasTrash(&ok)) return ok ? 0 : -1;
    bool own = false;
    if (!beginWrite(own)) return -1;
    QSqlQuery q(db_);
    qint64 result = -1;
    if (q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 < ?").arg(QLatin1String(TrashTable), QLatin1String(TrashTime)))) {
        q.addBindValue(trashTime(now.addDays(-TrashDays)));
        if (q.exec()) result = q.numRowsAffected();
    }
    if (result < 0) error_ = q.lastError().text();
    return endWrite(own, result);
}

QString RecordDb::ReasonText(const QString& error) {
    const QString e = error.toLower();
    if (e.contains(QLatin1String("locked")) || e.contains(QLatin1String("busy")))
        return QStringLiteral("다른 프로그램이 기록 파일을 쓰고 있습니다");
    if (e.contains(QLatin1String("read-only")) || e.contains(QLatin1String("readonly")))
        return QStringLiteral("기록 파일이 읽기 전용입니다");
    if (e.contains(QLatin1String("not a database")) || e.contains(QLatin1String("not a file")))
        return QStringLiteral("기록 파일이 아닙니다");
    if (e.contains(QLatin1String("malformed")) || e.contains(QLatin1String("corrupt")))
        return QStringLiteral("기록 파일이 손상되었습니다");
    if (e.contains(QLatin1String("no such file")))
        return QStringLiteral("기록 파일이 없습니다");
    if (e.contains(QLatin1String("no such table")) || e.contains(QLatin1String("no table")))
        return QStringLiteral("기록 파일에 기보 목록이 없습니다");
    if (e.contains(QLatin1String("unable to open")) || e.contains(QLatin1String("disk i/o")) ||
        e.contains(QLatin1String("permission")) || e.contains(QLatin1String("not open")))
        return QStringLiteral("기록 파일을 열 수 없습니다");
    return error.trimmed();
}

bool RecordDb::readableNow() const {
    if (!db_.isOpen()) return false;
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    const bool readable = q.exec(QStringLiteral("SELECT 1 FROM gdata LIMIT 1"));
    q.finish();
    q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(BusyTimeoutMs));
    return readable;
}

QString RecordDb::exportRecordFile(qint64 nums, const QString& dir, const QDateTime& when) const {
    const std::optional<StoredRecord> row = record(nums);
    if (!row) {
        if (error_.isEmpty()) error_ = QStringLiteral("no record number %1").arg(nums);
        return QString();
    }
    // The name the time gives; when a file (or link) of that name exists, the same with "-2",
    // "-3", ... before ".gbo". The name is taken by creating the file, so that no other export
    // can take it too; the record is then written over that empty file.
    const QString base = RecordFileName(when);
    const QString stem = base.endsWith(QLatin1String(".gbo")) ? base.chopped(4) : base;
    const QDir folder(dir);
    for (int n = 1; n <= 9999; ++n) {
        const QString name = n == 1 ? base : QStringLiteral("%1-%2.gbo").arg(stem).arg(n);
        const QString path = folder.filePath(name);
        const QFileInfo there(path);
        if (there.exists() || there.isSymLink()) continue;
        QFile reserve(path);
        if (!reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) continue; // taken meanwhile
            error_ = QStringLiteral("%1: %2").arg(path, reserve.errorString());
            return QString();
        }
        reserve.close();
        QString why;
        if (!WriteRecordFile(path, row->record, &why)) {
            QFile::remove(path);
            error_ = why;
            return QString();
        }
        return name;
    }
    error_ = QStringLiteral("%1: every name of %2 is taken").arg(dir, base);
    return QString();
}

bool RecordDb::beginBatch() {
    if (batch_) return true;
    if (!db_.isOpen()) {
        prepared(Insert);
        return false;
    }
    if (readOnly_) {
        error_ = QStringLiteral("%1: the file is read-only").arg(file_);
        return false;
    }
    setBatchCache(true);
    batch_ = exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!batch_) setBatchCache(false);
    return batch_;
}

bool RecordDb::commitBatch() {
    if (!batch_) return false;
    batch_ = false;
    const bool done = exec(QStringLiteral("COMMIT"));
    if (!done) {
        const QString why = error_;
        exec(QStringLiteral("ROLLBACK"));
        error_ = why;
    }
    setBatchCache(false);
    return done;
}

void RecordDb::rollbackBatch() {
    if (!batch_) return;
    batch_ = false;
    exec(QStringLiteral("ROLLBACK"));
    setBatchCache(false);
}

void RecordDb::setBatchCache(bool on) {
    // A batch adds rows all over the indexes and the per-day counts: in the default page cache
    // (2 MB) the pages it changes are written out and read back again many times before the
    // commit. The connection's own setting; the file is not changed by it.
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (on) {
        cacheSize_.reset();
        if (q.exec(QStringLiteral("PRAGMA cache_size")) && q.next()) cacheSize_ = q.value(0).toLongLong();
        q.finish();
        q.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(BatchCacheKiB));
    } else if (cacheSize_) {
        q.exec(QStringLiteral("PRAGMA cache_size = %1").arg(*cacheSize_));
        cacheSize_.reset();
    }
}
