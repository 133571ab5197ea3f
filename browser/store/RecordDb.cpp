#include "browser/store/RecordDb.h"

#include "records/RecordFile.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QVariant>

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
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !probe.next()) {
        error_ = probe.lastError().text();
        return;
    }
    const qint64 objects = probe.value(0).toLongLong();
    probe.finish();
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
        sql = QStringLiteral("SELECT ctime, count(nums) FROM gdata GROUP BY ctime ORDER BY ctime DESC");
        break;
    case DaysOwner:
        sql = QStringLiteral(
            "SELECT ctime, count(nums) FROM gdata WHERE id = ? GROUP BY ctime ORDER BY ctime DESC");
        break;
    case DayAll:
        sql = rowSelect("WHERE ctime = ? ORDER BY nums DESC");
        break;
    case DayOwner:
        sql = rowSelect("WHERE ctime = ? AND +id = ? ORDER BY nums DESC");
        break; // by day, then owner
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

qint64 RecordDb::deleteRecords(DeleteKind kind, qint64 nums, const QString& day, const QString& myId) {
    switch (kind) {
    case DeleteKind::One:
        return runWrite(DeleteOne, {nums});
    case DeleteKind::Day:
        return runWrite(DeleteDay, {dayText(day)});
    case DeleteKind::Mine:
        return runWrite(DeleteMine, {text(myId)});
    case DeleteKind::Others:
        return runWrite(DeleteOthers, {text(myId)});
    case DeleteKind::All:
        return runWrite(DeleteAll, {});
    }
    return -1;
}

QString RecordDb::exportRecordFile(qint64 nums, const QString& dir, const QDateTime& when) const {
    const std::optional<StoredRecord> row = record(nums);
    if (!row) {
        if (error_.isEmpty()) error_ = QStringLiteral("no record number %1").arg(nums);
        return QString();
    }
    const QString name = RecordFileName(when);
    QString why;
    if (!WriteRecordFile(QDir(dir).filePath(name), row->record, &why)) {
        error_ = why;
        return QString();
    }
    return name;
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
    batch_ = exec(QStringLiteral("BEGIN IMMEDIATE"));
    return batch_;
}

bool RecordDb::commitBatch() {
    if (!batch_) return false;
    batch_ = false;
    if (exec(QStringLiteral("COMMIT"))) return true;
    const QString why = error_;
    exec(QStringLiteral("ROLLBACK"));
    error_ = why;
    return false;
}

void RecordDb::rollbackBatch() {
    if (!batch_) return;
    batch_ = false;
    exec(QStringLiteral("ROLLBACK"));
}
