// The record database on real SQLite files: which rows each statement selects, saving with the
// duplicate rule, memo and homepage, the five deletes, export, awkward texts, full-width record
// numbers, files that are not databases, read-only files and locks held by another program.
#include "LockHolder.h"
#include "browser/store/RecordDb.h"
#include "records/RecordFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <memory>

namespace {

// The two owner ids of every fixture: Me is passed wherever a test needs the user's own id (owner
// filters, Mine and Others deletes), Other owns the remaining rows, so a filter on either gives a
// known part of the nine rows.
const QString Me = QStringLiteral("tv0001");
const QString Other = QStringLiteral("tv5555");

// A record with its own moves and time, owned by `id`.
GameRecord makeRecord(int n, const QString& id) {
    // Each n gives its own wtime and runs, and the duplicate rule compares id, runs and wtime, so
    // records with different n never count as duplicates. Example for n = 3: day 1 + 3 % 28 = 4,
    // minute 3 % 60 = 3, giving "2026-03-04 10:03:00", and runs starting "PS*0*3*^". Because the
    // fixture saves record i + 1 as row i + 1, a stored row n can be checked against makeRecord(n,
    // its owner).
    GameRecord r;
    r.wtime = QStringLiteral("2026-03-%1 10:%2:00")
                  .arg(1 + n % 28, 2, 10, QLatin1Char('0'))
                  .arg(n % 60, 2, 10, QLatin1Char('0'));
    // The owner id is written into P1 too, so the same n under two owners differs in P1 as well as
    // in id.
    r.P1 = QString::fromUtf8("바람돌이^%1^M^1500000^10^5^1^").arg(id);
    r.P2 = QString::fromUtf8("꽃순이^flower^F^-35000^3^2^0^");
    r.whatoo = QStringLiteral("0^1^2^3^");
    r.runs = QStringLiteral("PS*0*%1*^PS*1*5*^").arg(n);
    r.options = QStringLiteral("JD*100^EN*7^ED*7^");
    r.cont = QString::fromUtf8("한판 %1").arg(n);
    // gos alternates with n: "-1" for odd n, "2" for even, so the list's gos column is not the
    // same on every row.
    r.gos = n % 2 ? QStringLiteral("-1") : QStringLiteral("2");
    r.id = id;
    r.tags = QString::fromUtf8("연습");
    return r;
}

// A file that cannot be opened reads as the marker text, not as empty bytes, so a missing file
// never compares equal to an expected empty content such as the "empty file" case of notADatabase.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A plain connection of the test's own, to look at the file without RecordDb.
class RawDb {
  public:
    // Every instance takes a new connection name from the shared counter ("raw-1", "raw-2", ...),
    // so several RawDb on the same file can be open at once, including temporaries such as
    // RawDb(path).exec(...) next to a longer-lived one. A failed open is not reported here: later
    // statements fail and column() returns its error text, which no expected value matches.
    explicit RawDb(const QString& file) : name_(QStringLiteral("raw-%1").arg(++counter())) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(file);
        db.open();
    }
    // Drops the named connection; the constructor's local handle and every query made in column()
    // and exec() are gone by then, since each lives only inside its own call.
    ~RawDb() { QSqlDatabase::removeDatabase(name_); }
    // The first column of every row of `sql`, as text joined by ",".
    QString column(const QString& sql, int column = 0) const {
        // `column` picks the result column to read; the query plan check reads column 3, the
        // detail text of EXPLAIN QUERY PLAN. NULL becomes the word NULL so it is told apart from
        // an empty text. Example: rows 3 and 5 give "3,5"; no rows give an empty string.
        QSqlQuery q(QSqlDatabase::database(name_));
        // A failing statement returns its error text instead of an empty result, so a broken query
        // can never pass as "no rows".
        if (!q.exec(sql)) return QStringLiteral("<error: %1>").arg(q.lastError().text());
        QStringList out;
        while (q.next())
            out << (q.value(column).isNull() ? QStringLiteral("NULL") : q.value(column).toString());
        return out.join(QLatin1Char(','));
    }
    // Only reports whether the statement ran; any rows it returns are discarded.
    bool exec(const QString& sql) const {
        QSqlQuery q(QSqlDatabase::database(name_));
        return q.exec(sql);
    }

  private:
    // A function-local static, shared by all RawDb instances for the whole run, so names never
    // repeat.
    static int& counter() {
        static int n = 0;
        return n;
    }
    QString name_;
};

// Every row of a table with every column as stored (its storage class and value), in order of
// the record number; and the table's own definition. What a delete followed by its undo must give
// back unchanged.
QStringList snapshot(const QString& path, const QString& table = QStringLiteral("gdata")) {
    // The single connection name means one snapshot at a time; the inner block makes sure the
    // database handle and both queries are destroyed before removeDatabase runs. Opened read-only,
    // so taking a snapshot writes nothing, even on a file made read-only or locked by LockHolder.
    // A file that does not open gives an empty list.
    QStringList rows;
    const QString name = QStringLiteral("snapshot");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery schema(db);
            // Lists every schema object whose tbl_name is the table, by name: the table and
            // anything SQLite attaches to it such as indexes and triggers, each as "type name
            // sql", so a changed definition, index or trigger shows as a difference.
            schema.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = '%1' ORDER BY name").arg(table));
            while (schema.next()) rows << schema.value(0).toString() + QLatin1Char(' ') + schema.value(1).toString() +
                                              QLatin1Char(' ') + schema.value(2).toString();
            QSqlQuery q(db);
            QStringList columns;
            q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
            while (q.next()) columns << q.value(1).toString();
            QStringList typed;
            // Each column becomes typeof || ':' || quote(value), so the storage class is compared
            // as well as the value: the number 123 gives "integer:123" while the text '123' gives
            // "text:'123'", and a NULL gives "null:NULL".
            for (const QString& c : columns) typed << QStringLiteral("typeof(\"%1\") || ':' || coalesce(quote(\"%1\"), '')").arg(c);
            // Columns are joined with '|' into one text per row, ordered by record number, so a
            // row given back under another number or in another shape changes the list.
            q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY nums").arg(typed.join(QStringLiteral(" || '|' || ")), table));
            while (q.next()) rows << q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// The record numbers in the order the list has them, e.g. "3,2,1"; an empty list gives an empty
// string, which is what the tests expect for no rows.
QString numsOf(const QList<StoredRecord>& rows) {
    QStringList out;
    for (const StoredRecord& r : rows)
        out << QString::number(r.nums);
    return out.join(QLatin1Char(','));
}

// A date list as text: "day:count,..." in its order.
QString daysText(const QList<DayCount>& days) {
    QStringList out;
    for (const DayCount& d : days) out << d.day + QLatin1Char(':') + QString::number(d.count);
    return out.join(QLatin1Char(','));
}

// Each owner's date list as `db` gives it, against a count over the table, for every id the table
// holds and a few it may not: the first owner whose lists differ, or empty text.
QString ownerListsDiffer(const RecordDb& db, const RawDb& raw) {
    // Every id as text, as the list asks for it.
    QStringList owners =
        raw.column(QStringLiteral("SELECT DISTINCT quote(CAST(id AS TEXT)) FROM gdata WHERE id IS NOT NULL"))
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    // These ids are added even when the table holds none of them, so an owner without rows must
    // get an empty list from RecordDb too. They are written in quote() form ('tv0001') so
    // contains() matches the ids already read from the table.
    for (const char* id : {"'tv0001'", "'tv5555'", "''", "'x'", "'nobody'"})
        if (!owners.contains(QLatin1String(id))) owners << QLatin1String(id);
    for (const QString& quoted : owners) {
        // Turns the quoted form back into the id: drops the outer quotes and undoes doubled
        // quotes, e.g. 'it''s' becomes it's.
        const QString id = quoted.mid(1, quoted.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        // The counting scan compares the id column with the same quoted literal, so it follows
        // that column's own comparison rules, including affinity conversion on a numeric id
        // column. Rows with a NULL day sort last under DESC and print with an empty day.
        const QString scan = raw.column(
            QStringLiteral("SELECT ifnull(ctime, '') || ':' || count(*) FROM gdata WHERE id = %1 GROUP BY ctime ORDER BY ctime DESC")
                .arg(quoted));
        // The same owner id, unquoted, is what RecordDb gets, so both sides ask for one owner the
        // same way.
        const QString listed = daysText(db.dayCounts(id));
        // Stops at the first mismatch and names the owner in quoted form with both lists, so a
        // failing QVERIFY2 shows where the counts went wrong.
        if (listed != scan) return QStringLiteral("owner %1: listed %2, counted %3").arg(quoted, listed, scan);
    }
    return QString();
}

} // namespace

// Each test builds its own database file under dir_ via newPath() or fixture(), so no test sees
// another test's rows, trash or counts; the temporary directory goes when the object does.
class TestRecordDb : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    int fileNo_ = 0;

    // Only a name; nothing is created. The first call gives "db1.jpm", the next "db2.jpm", and so
    // on.
    QString newPath() { return dir_.filePath(QStringLiteral("db%1.jpm").arg(++fileNo_)); }

    // Nine rows over three days: numbers 1-9 in this order.
    //   2026-03-01: 1 me, 2 other, 3 me
    //   2026-03-02: 4 other, 5 "" (no owner), 6 me
    //   2026-03-03: 7 other, 8 NULL id (written by some other program), 9 me
    QString fixture() {
        // A fresh file, so RecordDb needs CreateIfMissing; it lives in the inner block, so its
        // connection is closed before RawDb changes the file.
        const QString path = newPath();
        {
            RecordDb db(path, RecordDb::Open::CreateIfMissing);
            // "<null>" marks the row whose owner must be NULL: saveRecord stores ids as text
            // (savedRow shows even an empty id stored as text), so that row is saved under "x" and
            // set to NULL directly afterwards.
            const QString owners[] = {Me, Other, Me, Other, QString(), Me, Other, QStringLiteral("<null>"),
                                      Me};
            for (int i = 0; i < 9; ++i) {
                // i / 3 puts three rows on each day: i 0-2 on March 1, 3-5 on March 2, 6-8 on
                // March 3. Record n = i + 1 is saved into an empty table, so its row number is n
                // as well.
                const QDate day(2026, 3, 1 + i / 3);
                const bool isNull = owners[i] == QLatin1String("<null>");
                // Any save that is not Saved gives an empty path, which the tests that check it
                // reject with QVERIFY(!path.isEmpty()).
                if (db.saveRecord(makeRecord(i + 1, isNull ? QStringLiteral("x") : owners[i]), day) !=
                    RecordDb::SaveResult::Saved)
                    return QString();
            }
        }
        // The same file is reopened without RecordDb, so row 8 gets a NULL id as a row written by
        // another program would have it.
        RawDb(path).exec(QStringLiteral("UPDATE gdata SET id = NULL WHERE nums = 8"));
        return path;
    }

  private slots:
    // Every test writes inside dir_, so a directory that could not be made fails the whole run at
    // once.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void newFileGetsTheTableAndItsIndexes() {
        const QString path = newPath();
        {
            // The inner block closes RecordDb before RawDb reads the file, so the schema checked
            // below is what the file holds.
            RecordDb db(path, RecordDb::Open::CreateIfMissing);
            QVERIFY2(db.isOpen(), qPrintable(db.lastError()));
            QVERIFY(!db.isReadOnly());
            // Each RecordDb registers its own named Qt SQL connection; connections() checks that
            // the name goes away again.
            QVERIFY(QSqlDatabase::connectionNames().contains(db.connectionName()));
            QCOMPARE(db.count(), 0);
            QVERIFY(db.dayCounts().isEmpty());
        }
        RawDb raw(path);
        // All fifteen column names, sorted, must be present exactly: another name or a missing
        // column changes the joined text.
        QCOMPARE(
            raw.column(QStringLiteral("SELECT name FROM pragma_table_info('gdata') ORDER BY name")),
            QStringLiteral("P1,P2,cont,ctime,gos,id,memo,myurl,nums,options,runs,send,tags,whatoo,wtime"));
        // nums is the table's primary key column.
        QCOMPARE(raw.column(QStringLiteral("SELECT pk FROM pragma_table_info('gdata') WHERE name = 'nums'")),
                 QStringLiteral("1"));
        // The statements that must not read the whole table use an index.
        const char* statements[] = {
            "SELECT ctime, count(nums) FROM gdata GROUP BY ctime ORDER BY ctime DESC",
            "SELECT ctime, count(nums) FROM gdata WHERE id = 'a' GROUP BY ctime ORDER BY ctime DESC",
            "SELECT * FROM gdata WHERE ctime = '2026-01-01' ORDER BY nums DESC",
            "SELECT * FROM gdata WHERE ctime = '2026-01-01' AND +id = 'a' ORDER BY nums DESC",
            "SELECT nums, id, gos, options FROM gdata WHERE ctime = 'd' AND nums < 9 ORDER BY nums DESC LIMIT 200",
            "SELECT nums FROM gdata WHERE wtime = 'c' AND +id = 'a' AND runs = 'b'",
        };
        for (const char* sql : statements) {
            // Column 3 of EXPLAIN QUERY PLAN is its detail text; all plan rows of one statement
            // are joined into one text.
            const QString plan =
                raw.column(QStringLiteral("EXPLAIN QUERY PLAN %1").arg(QLatin1String(sql)), 3);
            // "TEMP B-TREE" appears when SQLite has to sort or group in a temporary tree, so each
            // GROUP BY and ORDER BY must also come straight from an index, not only the WHERE.
            QVERIFY2(plan.contains(QLatin1String("INDEX")) && !plan.contains(QLatin1String("TEMP B-TREE")),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(sql), plan)));
        }
    }

    // The default open mode only opens an existing file: the database stays closed, lists are
    // empty, a save fails, and no file is created on disk.
    void missingFileStaysMissing() {
        const QString path = newPath();
        RecordDb db(path);
        QVERIFY(!db.isOpen());
        QVERIFY(db.dayCounts().isEmpty());
        QCOMPARE(db.saveRecord(makeRecord(1, Me)), RecordDb::SaveResult::Failed);
        QVERIFY(!QFile::exists(path));
    }

    // An empty database (a header, no table) gets the table; a database with a table of its own
    // is never changed, and neither is a gdata table of another shape.
    void existingDatabases() {
        // The file gets the header of an SQLite database but no table, so it is neither missing
        // nor of a foreign shape.
        const QString empty = newPath();
        {
            RawDb raw(empty);
            // Setting user_version writes the file header and nothing else; the size check below
            // confirms the file is no longer empty.
            QVERIFY(raw.exec(QStringLiteral("PRAGMA user_version = 3"))); // writes the header only
        }
        QVERIFY(QFileInfo(empty).size() > 0);
        {
            // Default open mode, since the file exists: RecordDb opens it and creates its table
            // there, as the count of 1 shows.
            RecordDb db(empty);
            QVERIFY(db.isOpen());
            QCOMPARE(db.saveRecord(makeRecord(1, Me)), RecordDb::SaveResult::Saved);
        }
        QCOMPARE(RawDb(empty).column(QStringLiteral("SELECT count(*) FROM gdata")), QStringLiteral("1"));

        // Two databases RecordDb must leave alone: one with an unrelated table and one whose gdata
        // has only two of the columns.
        const char* others[] = {"CREATE TABLE notes (a TEXT)",
                                "CREATE TABLE gdata (nums INTEGER PRIMARY KEY, id TEXT)"};
        for (const char* create : others) {
            const QString path = newPath();
            {
                RawDb raw(path);
                QVERIFY(raw.exec(QLatin1String(create)));
            }
            // The bytes before and after are compared, so not even an index, trigger or count
            // table may be added to such a file.
            const QByteArray before = fileBytes(path);
            {
                RecordDb db(path);
                QVERIFY(db.isOpen());
                QVERIFY(db.dayCounts().isEmpty());
                // The file opens, but a save fails with an error text instead of writing into a
                // table it does not recognise.
                QCOMPARE(db.saveRecord(makeRecord(1, Me)), RecordDb::SaveResult::Failed);
                QVERIFY(!db.lastError().isEmpty());
            }
            QCOMPARE(fileBytes(path), before);
        }
    }

    // Files that exist but are not SQLite databases of any use; each must open as closed and stay
    // byte for byte the same.
    void notADatabase_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("text") << QByteArray("nums,id,cont\n1,tv0001,hello\n");
        // Exactly the sixteen bytes of an SQLite header's opening text, including the trailing
        // NUL, and nothing after it.
        QTest::newRow("header only") << QByteArray("SQLite format 3\0", 16);
        // 4096 bytes all of one value, a page-sized file with no database header.
        QTest::newRow("other binary") << QByteArray(4096, '\x5a');
        // A page of zeros with another engine's signature text written at offset 4.
        QByteArray access(4096, '\0');
        access.replace(4, 15, "Standard Jet DB");
        QTest::newRow("another engine's file") << access;
    }
    void notADatabase() {
        QFETCH(QByteArray, content);
        const QString path = newPath();
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Both modes are tried, so even CreateIfMissing must not replace a file that exists but is
        // not a database.
        for (RecordDb::Open mode : {RecordDb::Open::ExistingOnly, RecordDb::Open::CreateIfMissing}) {
            // Every call on a closed database answers with its failure value: empty lists, no
            // record, -1 for counts and deletes, Failed for a save, false for a memo or a batch.
            RecordDb db(path, mode);
            QVERIFY(!db.isOpen());
            QVERIFY(!db.lastError().isEmpty());
            QVERIFY(db.dayCounts().isEmpty());
            QVERIFY(db.dayRecords(QStringLiteral("2026-03-01")).isEmpty());
            QVERIFY(!db.record(1));
            QCOMPARE(db.count(), -1);
            QCOMPARE(db.saveRecord(makeRecord(1, Me)), RecordDb::SaveResult::Failed);
            QVERIFY(!db.updateMemo(1, QStringLiteral("m")));
            QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::All), -1);
            QVERIFY(!db.beginBatch());
        }
        // The file content must be exactly what was written, so opening it wrote nothing.
        QCOMPARE(fileBytes(path), content);
        // No file named after the database plus "-" (SQLite's -journal, -wal or -shm) may be left
        // next to it.
        QCOMPARE(QDir(dir_.path()).entryList({QFileInfo(path).fileName() + QLatin1String("-*")}),
                 QStringList());
    }

    void dateList() {
        const QString path = fixture();
        QVERIFY(!path.isEmpty());
        RecordDb db(path);
        // Three rows on each day, newest day first.
        const QList<DayCount> all{{QStringLiteral("2026-03-03"), 3},
                                  {QStringLiteral("2026-03-02"), 3},
                                  {QStringLiteral("2026-03-01"), 3}};
        QCOMPARE(db.dayCounts(), all);
        // Me owns rows 1 and 3 on March 1, row 6 on March 2 and row 9 on March 3.
        const QList<DayCount> mine{{QStringLiteral("2026-03-03"), 1},
                                   {QStringLiteral("2026-03-02"), 1},
                                   {QStringLiteral("2026-03-01"), 2}};
        QCOMPARE(db.dayCounts(Me), mine);
        // An empty id is an id like any other: it owns row 5 only (row 8 has none at all).
        QCOMPARE(db.dayCounts(QString()), QList<DayCount>({{QStringLiteral("2026-03-02"), 1}}));
    }

    // The date list comes from the per-day counts, and they stay equal to a count over the
    // table through every kind of write: saves, each delete, undo, and writes of another program.
    void dayCountsFollowEveryWrite() {
        const QString path = fixture();
        QVERIFY(!path.isEmpty());
        // The all-rows date list in daysText form, e.g. "2026-03-03:3,2026-03-02:3".
        const auto listed = [](const RecordDb& db) {
            QStringList out;
            for (const DayCount& d : db.dayCounts()) out << d.day + QLatin1Char(':') + QString::number(d.count);
            return out.join(QLatin1Char(','));
        };
        // The expected list counted directly from gdata; a NULL day prints as empty and, under
        // DESC, sorts after every other day.
        const QString scan = QStringLiteral(
            "SELECT ifnull(ctime, '') || ':' || count(*) FROM gdata GROUP BY ctime ORDER BY ctime DESC");
        RecordDb db(path);
        // A writable file gets its per-day counts on opening.
        QVERIFY(db.hasDayCounts());
        RawDb raw(path);
        QCOMPARE(listed(db), QStringLiteral("2026-03-03:3,2026-03-02:3,2026-03-01:3"));
        struct Step {
            const char* what;
            std::function<bool()> run;
        };
        // The steps run in this order and each builds on the last: the day delete removes rows
        // 1-3, undo brings back exactly those 3, and the later undos each give back the most
        // recent delete still in the trash.
        const Step steps[] = {
            {"save on a new day", [&] { return db.saveRecord(makeRecord(20, Me), QDate(2026, 3, 9)) == RecordDb::SaveResult::Saved; }},
            {"delete one", [&] { return db.deleteRecords(RecordDb::DeleteKind::One, 4) == 1; }},
            {"delete a day", [&] { return db.deleteRecords(RecordDb::DeleteKind::Day, 0, QStringLiteral("2026-03-01")) == 3; }},
            {"undo", [&] { return db.undoLastDelete() == 3; }},
            {"delete mine", [&] { return db.deleteRecords(RecordDb::DeleteKind::Mine, 0, QString(), Me) > 0; }},
            {"another program: rows without a day, an empty day, a number",
             [&] {
                 // Rows of another program with a NULL day, an empty day and a number as day, so
                 // the counts must treat each as a day of its own the way GROUP BY does.
                 return raw.exec(QStringLiteral("INSERT INTO gdata (id, ctime) VALUES ('a', NULL), ('b', NULL), "
                                                "('c', ''), ('d', 20260310)"));
             }},
            {"another program moves a row to another day",
             [&] { return raw.exec(QStringLiteral("UPDATE gdata SET ctime = '2026-03-02' WHERE ctime IS NULL AND id = 'a'")); }},
            {"undo", [&] { return db.undoLastDelete() > 0; }},
            {"another program deletes a day", [&] { return raw.exec(QStringLiteral("DELETE FROM gdata WHERE ctime = '2026-03-03'")); }},
            {"delete all", [&] { return db.deleteRecords(RecordDb::DeleteKind::All) > 0; }},
            {"undo", [&] { return db.undoLastDelete() > 0; }},
        };
        // After every step both the all-rows list and each owner's list must equal a fresh count
        // over the table.
        for (const Step& step : steps) {
            QVERIFY2(step.run(), step.what);
            QCOMPARE(listed(db), raw.column(scan));
            const QString differ = ownerListsDiffer(db, raw);
            QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(step.what), differ)));
        }
        QVERIFY(listed(db).endsWith(QLatin1String(",:1,:1"))); // the empty day, then the rows without one

        // A file of an older viewer (or one whose counts another tool dropped) gets them again on
        // its next opening, counted from the table; a read-only one is counted by the scan.
        QVERIFY(raw.exec(QStringLiteral("DROP TRIGGER gdata_days_delete")));
        QVERIFY(raw.exec(QStringLiteral("DELETE FROM gdata WHERE nums = 2")));
        {
            // Opened again on a writable file: the counts are rebuilt from the table and match the
            // scan again.
            RecordDb again(path);
            QVERIFY(again.hasDayCounts());
            QCOMPARE(listed(again), raw.column(scan));
            QCOMPARE(ownerListsDiffer(again, raw), QString());
        }
        // Without the counts table and without write permission, RecordDb cannot rebuild them and
        // must fall back to scanning the table.
        QVERIFY(raw.exec(QStringLiteral("DROP TABLE gdata_days")));
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        {
            RecordDb readOnly(path);
            QVERIFY(readOnly.isReadOnly());
            QVERIFY(!readOnly.hasDayCounts());
            QCOMPARE(listed(readOnly), raw.column(scan));
            QCOMPARE(ownerListsDiffer(readOnly, raw), QString());
        }
        // Gives the owner write permission back, as the file had before.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // One owner's date list is read from the per-owner counts, which the triggers keep equal to a
    // count over the table whatever another program writes: each case is a few statements of its
    // own on the fixture's file.
    void ownerDayCounts_data() {
        QTest::addColumn<QStringList>("statements");
        // Each case is a named list of statements to run in order on the fixture file.
        const auto row = [](const char* name, std::initializer_list<const char*> sql) {
            QStringList list;
            for (const char* s : sql) list << QLatin1String(s);
            QTest::newRow(name) << list;
        };
        // Rows for an owner already counted on a day, for two owners on a new day, and for an
        // owner not yet in the counts.
        row("inserts on a day and a new day", {"INSERT INTO gdata (id, ctime) VALUES ('tv0001', '2026-03-01'), "
                                               "('tv0001', '2026-03-05'), ('tv5555', '2026-03-05'), ('new', '2026-03-05')"});
        row("delete one of an owner's two rows", {"DELETE FROM gdata WHERE nums = 1"});
        // Row 4 is Other's only row on March 2, so that owner's count for the day must disappear,
        // not stay at zero.
        row("delete an owner's last row of a day", {"DELETE FROM gdata WHERE nums = 4"});
        // Rows 7 and 8 go first, then row 9, the last row of March 3, so the day itself drops out
        // of the lists.
        row("delete a day's last row", {"DELETE FROM gdata WHERE ctime = '2026-03-03' AND nums <> 9",
                                        "DELETE FROM gdata WHERE nums = 9"});
        row("delete everything", {"DELETE FROM gdata"});
        row("ctime changed", {"UPDATE gdata SET ctime = '2026-03-02' WHERE nums IN (1, 7)"});
        // The update changes nothing, so a trigger that counted it as both a removal and an
        // addition must still end with the same numbers.
        row("ctime changed to its own day", {"UPDATE gdata SET ctime = ctime WHERE nums = 4"});
        row("ctime to NULL and back", {"UPDATE gdata SET ctime = NULL WHERE nums IN (3, 4)",
                                       "UPDATE gdata SET ctime = '2026-03-09' WHERE nums = 3"});
        row("id changed", {"UPDATE gdata SET id = 'tv5555' WHERE nums = 1", "UPDATE gdata SET id = '' WHERE nums = 9"});
        // Row 6 loses its owner and row 8, NULL in the fixture, gets one: counts must leave and
        // enter an owner's list.
        row("id to NULL and from NULL", {"UPDATE gdata SET id = NULL WHERE nums = 6", "UPDATE gdata SET id = 'tv0001' WHERE nums = 8"});
        // Both columns change in one statement, for all of Me's rows at once.
        row("id and ctime at once", {"UPDATE gdata SET id = 'tv5555', ctime = '2026-03-04' WHERE id = 'tv0001'"});
        row("rows without a day", {"INSERT INTO gdata (id, ctime) VALUES ('tv0001', NULL), ('tv0001', NULL), ('tv5555', NULL)",
                                   "DELETE FROM gdata WHERE ctime IS NULL AND id = 'tv5555'"});
        row("rows without an id", {"INSERT INTO gdata (id, ctime) VALUES (NULL, '2026-03-01'), (NULL, NULL)",
                                   "DELETE FROM gdata WHERE nums = 8"});
        row("an empty day and a number", {"INSERT INTO gdata (id, ctime) VALUES ('tv0001', ''), ('tv0001', 20260310), "
                                          "('tv0001', NULL)",
                                          "UPDATE gdata SET ctime = 20260310 WHERE nums = 1"});
        // An update touching neither id nor day; the counts must not move.
        row("a memo written", {"UPDATE gdata SET memo = 'm', myurl = 'u' WHERE nums = 1"});
    }
    void ownerDayCounts() {
        QFETCH(QStringList, statements);
        const QString path = fixture();
        QVERIFY(!path.isEmpty());
        RecordDb db(path);
        QVERIFY(db.hasDayCounts());
        RawDb raw(path);
        // The fixture's list for Me before any statement runs.
        QCOMPARE(daysText(db.dayCounts(Me)), QStringLiteral("2026-03-03:1,2026-03-02:1,2026-03-01:2"));
        // Each statement is checked on its own, so a failure names the statement after which the
        // counts went wrong.
        for (const QString& sql : statements) {
            QVERIFY2(raw.exec(sql), qPrintable(sql));
            const QString differ = ownerListsDiffer(db, raw);
            QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("after %1: %2").arg(sql, differ)));
        }
        // No row is left with a count of nothing, and none is kept for a row without an id.
        QCOMPARE(raw.column(QStringLiteral("SELECT count(*) FROM gdata_owner_days WHERE n <= 0 OR owner IS NULL")),
                 QStringLiteral("0"));
        // Made again from the table, the counts are the same rows.
        const QString kept = QStringLiteral("SELECT nulls || typeof(day) || day || '|' || owner || ':' || n FROM gdata_owner_days ORDER BY 1");
        const QString before = raw.column(kept);
        // Only the counts table is dropped; the next opening must make it again from the table.
        QVERIFY(raw.exec(QStringLiteral("DROP TABLE gdata_owner_days")));
        {
            RecordDb again(path);
            QVERIFY(again.hasDayCounts());
        }
        // The rebuilt rows must be the same rows the triggers had kept.
        QCOMPARE(raw.column(kept), before);
    }

    // A table the game made with other column types: the counts keep each day as it is stored (a
    // number and the same digits as text are two days, as they are to a GROUP BY) and compare an
    // owner as the id column does (a numeric id column finds 123 for "0123").
    void ownerCountsInOtherColumnTypes_data() {
        QTest::addColumn<QString>("idType");
        QTest::addColumn<QString>("ctimeType");
        QTest::newRow("date column") << "TEXT" << "DATE";
        QTest::newRow("columns without types") << "" << "";
        QTest::newRow("numeric id") << "NUMERIC" << "DATETIME";
    }
    // Runs once per column typing from the data table; each case builds gdata itself.
    void ownerCountsInOtherColumnTypes() {
        QFETCH(QString, idType);
        QFETCH(QString, ctimeType);
        const QString path = newPath();
        RawDb raw(path);
        // The table is made here with the column types of the case and every column RecordDb
        // expects, so RecordDb opens an existing table instead of making one.
        QVERIFY(raw.exec(QStringLiteral("CREATE TABLE gdata (nums INTEGER PRIMARY KEY AUTOINCREMENT, id %1, cont TEXT, "
                                        "whatoo TEXT, runs TEXT, memo TEXT, myurl TEXT, wtime TEXT, tags TEXT, ctime %2, "
                                        "send TEXT, options TEXT, gos TEXT, P1 TEXT, P2 TEXT)")
                             .arg(idType, ctimeType)));
        // Days as text, as a number, as the same digits in text, NULL and empty; owners as text,
        // as digits with and without a leading zero, as a number and as a blob.
        const QString rows = QStringLiteral(
            "INSERT INTO gdata (id, ctime) VALUES ('tv0001', '2026-03-01'), ('tv0001', 20260310), ('tv0001', '20260310'), "
            "('tv0001', 20260310), ('tv0001', NULL), ('tv0001', ''), ('0123', 20260310), (123, '2026-03-01'), "
            "('123', NULL), (x'7476', '2026-03-01')");
        // The rows exist before RecordDb first opens the file, so the counts are made from the
        // table on opening.
        QVERIFY(raw.exec(rows)); // counted when the file is opened
        RecordDb db(path);
        QVERIFY(db.hasDayCounts());
        QCOMPARE(ownerListsDiffer(db, raw), QString());
        // The same rows again after opening, now counted by the triggers; both ways must match the
        // scan.
        QVERIFY(raw.exec(rows)); // counted by the triggers
        QCOMPARE(ownerListsDiffer(db, raw), QString());
        // Rows 1 and 6 move to the numeric day and to the owner written with a leading zero, which
        // a numeric id column stores as the number 123.
        QVERIFY(raw.exec(QStringLiteral("UPDATE gdata SET ctime = 20260310, id = '0123' WHERE nums IN (1, 6)")));
        QVERIFY(raw.exec(QStringLiteral("DELETE FROM gdata WHERE nums IN (2, 5, 8)")));
        QCOMPARE(ownerListsDiffer(db, raw), QString());
        // A number is a day of its own, before the rows without a day.
        QVERIFY2(daysText(db.dayCounts(Me)).contains(QRegularExpression(QStringLiteral(",20260310:\\d+,:1$"))),
                 qPrintable(daysText(db.dayCounts(Me))));
    }

    // A file of a viewer that kept only the counts of all rows gets the owners' counts at its
    // next opening, counted from the table. One that cannot be written then (another program
    // writes it, or it is read-only) is counted by the scan, the same lists.
    void ownerCountsAddedToAnOlderFile() {
        const QString path = fixture();
        QVERIFY(!path.isEmpty());
        RawDb raw(path);
        // Removes the three owner triggers and the owner table, leaving a file shaped as an older
        // viewer left it, with only the all-rows counts.
        for (const char* sql : {"DROP TRIGGER gdata_owner_days_insert", "DROP TRIGGER gdata_owner_days_delete",
                                "DROP TRIGGER gdata_owner_days_update", "DROP TABLE gdata_owner_days"})
            QVERIFY(raw.exec(QLatin1String(sql)));
        // Rows the older viewer wrote meanwhile.
        QVERIFY(raw.exec(QStringLiteral("INSERT INTO gdata (id, ctime) VALUES ('tv0001', '2026-03-07'), ('tv0001', NULL), "
                                        "('tv5555', '2026-03-01')")));
        QVERIFY(raw.exec(QStringLiteral("DELETE FROM gdata WHERE nums = 3")));
        // Me's rows after these changes: row 3 is gone, so March 1 keeps only row 1, plus rows 6,
        // 9, the new March 7 row and one row without a day.
        const QString mine = QStringLiteral("2026-03-07:1,2026-03-03:1,2026-03-02:1,2026-03-01:1,:1");
        {
            // Another connection holds a write lock, so RecordDb can open and read but cannot
            // create the owner table and triggers.
            LockHolder holder(path, "IMMEDIATE");
            QVERIFY2(holder.locked(), qPrintable(holder.error()));
            RecordDb busy(path);
            QVERIFY(busy.isOpen());
            // No counts while the file is locked, yet the owner list below matches the scan
            // anyway.
            QVERIFY(!busy.hasDayCounts());
            QCOMPARE(daysText(busy.dayCounts(Me)), mine);
            QCOMPARE(ownerListsDiffer(busy, raw), QString());
            QVERIFY(holder.release());
        }
        // Nothing was half-made during the lock: no object named gdata_owner_days exists yet.
        QCOMPARE(raw.column(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'gdata_owner_days%'")),
                 QStringLiteral("0"));
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        {
            RecordDb readOnly(path);
            QVERIFY(readOnly.isReadOnly());
            QVERIFY(!readOnly.hasDayCounts());
            QCOMPARE(daysText(readOnly.dayCounts(Me)), mine);
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        {
            // Writable and unlocked again: this opening adds the owner counts.
            RecordDb db(path);
            QVERIFY(db.hasDayCounts());
            QCOMPARE(daysText(db.dayCounts(Me)), mine);
            QCOMPARE(ownerListsDiffer(db, raw), QString());
        }
        // The owner table and its three triggers, the four objects whose names begin with
        // gdata_owner_days.
        QCOMPARE(raw.column(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'gdata_owner_days%'")),
                 QStringLiteral("4"));
        // Every row with an owner is counted exactly once in the owner counts, and rows with a
        // NULL id in none.
        QCOMPARE(raw.column(QStringLiteral("SELECT sum(n) FROM gdata_owner_days")),
                 raw.column(QStringLiteral("SELECT count(*) FROM gdata WHERE id IS NOT NULL")));
    }

    // The list's pages: newest first, each page after the last number of the one before, the
    // owner's rows only when asked, the list's columns as the whole rows hold them.
    void dayPages() {
        const QString path = fixture();
        QVERIFY(!path.isEmpty());
        RecordDb db(path);
        // The record numbers of a page, in the order the page gives them.
        const auto nums = [](const QList<ListRow>& rows) {
            QStringList out;
            for (const ListRow& r : rows) out << QString::number(r.nums);
            return out.join(QLatin1Char(','));
        };
        const QString day = QStringLiteral("2026-03-02");
        // March 2 holds rows 4, 5 and 6; with 0 as the starting number and a page size of 2, the
        // newest two come back: 6, 5.
        QCOMPARE(nums(db.dayPage(day, nullptr, 0, 2)), QStringLiteral("6,5"));
        // A page after 5 gives only the numbers below 5 on that day: 4.
        QCOMPARE(nums(db.dayPage(day, nullptr, 5, 2)), QStringLiteral("4"));
        // Nothing is below 4 on that day, so the page after it is empty.
        QCOMPARE(nums(db.dayPage(day, nullptr, 4, 2)), QString());
        // A day without leading zeros finds the same rows as its ISO form.
        QCOMPARE(nums(db.dayPage(QStringLiteral("2026-3-2"), nullptr, 0, 10)), QStringLiteral("6,5,4"));
        // A pointer to an owner filters by that owner; nullptr means every owner.
        QCOMPARE(nums(db.dayPage(day, &Me, 0, 10)), QStringLiteral("6"));
        const QString none;
        // A pointer to an empty id filters by the empty id, which only row 5 has; row 8's NULL id
        // does not match it.
        QCOMPARE(nums(db.dayPage(day, &none, 0, 10)), QStringLiteral("5"));
        QCOMPARE(nums(db.dayPage(QStringLiteral("2026-03-04"), nullptr, 0, 10)), QString());
        // A page size of 0 gives no rows.
        QCOMPARE(nums(db.dayPage(day, nullptr, 0, 0)), QString());
        // The page's columns must equal those of the whole rows read for the same day, row for
        // row.
        const QList<StoredRecord> whole = db.dayRecords(day);
        const QList<ListRow> page = db.dayPage(day, nullptr, 0, 10);
        QCOMPARE(page.size(), whole.size());
        for (int i = 0; i < page.size(); ++i) {
            QCOMPARE(page[i].id, whole[i].record.id);
            QCOMPARE(page[i].gos, whole[i].record.gos);
            QCOMPARE(page[i].options, whole[i].record.options);
        }
    }

    void dayRows_data() {
        QTest::addColumn<QString>("day");
        // "*" means no owner filter, so the empty owner of row 5 can still be asked for as "".
        QTest::addColumn<QString>("owner"); // "*": all rows
        QTest::addColumn<QString>("nums");
        QTest::newRow("a day, all") << "2026-03-02"
                                    << "*"
                                    << "6,5,4";
        QTest::newRow("a day, own") << "2026-03-01" << Me << "3,1";
        QTest::newRow("a day, other's") << "2026-03-03" << Other << "7";
        QTest::newRow("a day, no owner") << "2026-03-02"
                                         << ""
                                         << "5";
        QTest::newRow("a day without rows") << "2026-03-04"
                                            << "*"
                                            << "";
        QTest::newRow("own filter, only others that day") << "2026-03-03"
                                                          << "nobody"
                                                          << "";
        QTest::newRow("a day without leading zeros") << "2026-3-1"
                                                     << "*"
                                                     << "3,2,1";
        // Only a day with "-" between its parts is read as that day; slashes find nothing.
        QTest::newRow("a day written otherwise") << "2026/03/01"
                                                 << "*"
                                                 << "";
        // The day and owner are matched as values, so text that would change a statement if pasted
        // into one finds no row.
        QTest::newRow("quote in the day") << "2026-03-01' OR '1'='1"
                                          << "*"
                                          << "";
        QTest::newRow("quote in the owner") << "2026-03-01"
                                            << "x' OR '1'='1"
                                            << "";
    }
    void dayRows() {
        QFETCH(QString, day);
        QFETCH(QString, owner);
        QFETCH(QString, nums);
        RecordDb db(fixture());
        const QList<StoredRecord> rows =
            owner == QLatin1String("*") ? db.dayRecords(day) : db.dayRecords(day, owner);
        QCOMPARE(numsOf(rows), nums);
        // Even a day that matches nothing reads without error.
        QVERIFY2(db.lastError().isEmpty(), qPrintable(db.lastError()));
        for (const StoredRecord& r : rows) {
            // The requested day is parsed leniently ("2026-3-1" becomes 2026-03-01), and each
            // row's stored day must be that date in ISO form.
            QCOMPARE(QDate::fromString(r.ctime, Qt::ISODate),
                     QDate::fromString(day, QStringLiteral("yyyy-M-d")));
            // Fixture row n was saved from makeRecord(n, owner), so each read row must be that
            // record again.
            QCOMPARE(r.record, makeRecord(int(r.nums), r.record.id));
        }
    }

    void oneRowAndItsFields() {
        RecordDb db(fixture());
        const std::optional<StoredRecord> r = db.record(4);
        QVERIFY(r);
        // Row 4 is Other's first row on March 2.
        QCOMPARE(r->nums, 4);
        QCOMPARE(r->ctime, QStringLiteral("2026-03-02"));
        // A saved row is always marked "T", and its homepage is empty because the save does not
        // write one.
        QCOMPARE(r->send, QStringLiteral("T"));
        QCOMPARE(r->record, makeRecord(4, Other));
        QVERIFY(r->record.myurl.isEmpty());
        // The fixture has rows 1 to 9 only, so 10 and a negative number find nothing.
        QVERIFY(!db.record(10));
        QVERIFY(!db.record(-4));
        // A row without an owner reads with an empty id.
        QCOMPARE(db.record(8)->record.id, QString());
    }

    // What a saved row holds: every field, send "T", the given day, no homepage; empty texts are
    // stored as empty texts (not NULL), so the duplicate check finds them too.
    void savedRow() {
        const QString path = newPath();
        RecordDb db(path, RecordDb::Open::CreateIfMissing);
        GameRecord r = makeRecord(3, Me);
        r.memo = QStringLiteral("memo");
        r.myurl = QStringLiteral("http://not.stored/");
        qint64 nums = 0;
        // The first save into a new file gets row number 1, given back through the pointer.
        QCOMPARE(db.saveRecord(r, QDate(2025, 12, 31), &nums), RecordDb::SaveResult::Saved);
        QCOMPARE(nums, 1);
        RawDb raw(path);
        // The homepage given in the record is not written: myurl stays NULL while day, send and
        // memo are stored.
        QCOMPARE(raw.column(QStringLiteral(
                     "SELECT ctime || '|' || send || '|' || memo || '|' || typeof(myurl) FROM gdata")),
                 QStringLiteral("2025-12-31|T|memo|null"));
        // A record with every field empty, stored as empty texts.
        GameRecord blank;
        QCOMPARE(db.saveRecord(blank, QDate(2026, 1, 1), &nums), RecordDb::SaveResult::Saved);
        QCOMPARE(raw.column(QStringLiteral(
                     "SELECT typeof(id) || typeof(runs) || typeof(wtime) FROM gdata WHERE nums = 2")),
                 QStringLiteral("texttexttext"));
        // The same blank record on another day is a Duplicate: the day is not part of the rule,
        // and empty texts compare equal where NULLs would not.
        QCOMPARE(db.saveRecord(blank, QDate(2026, 1, 2)), RecordDb::SaveResult::Duplicate);
        // The record read back is the one saved, without the homepage that was never written.
        r.myurl.clear();
        QCOMPARE(db.record(1)->record, r);
    }

    void duplicateRule_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("added");
        QTest::newRow("same id, runs and wtime") << "" << false;
        QTest::newRow("same three, other title and players") << "rest" << false;
        QTest::newRow("other id") << "id" << true;
        QTest::newRow("other runs") << "runs" << true;
        QTest::newRow("other wtime") << "wtime" << true;
        // Ids are compared as they are written, so an id differing only in letter case is another
        // owner.
        QTest::newRow("id differs in case") << "ID" << true;
    }
    void duplicateRule() {
        QFETCH(QString, change);
        QFETCH(bool, added);
        RecordDb db(fixture());
        // The same id, runs and wtime as fixture row 2.
        GameRecord r = makeRecord(2, Other); // stored as row 2
        if (change == QLatin1String("rest")) {
            r.cont = QStringLiteral("another title");
            r.P1 = r.P2;
            r.memo = QStringLiteral("a memo");
        } else if (change == QLatin1String("id"))
            r.id = Me;
        else if (change == QLatin1String("runs"))
            r.runs += QStringLiteral("PS*0*1*^");
        else if (change == QLatin1String("wtime"))
            r.wtime = QStringLiteral("2026-03-03 10:02:01");
        else if (change == QLatin1String("ID"))
            r.id = Other.toUpper();
        // Saved on March 4, a day with no rows, so the day list below shows whether a row was
        // added.
        QCOMPARE(db.saveRecord(r, QDate(2026, 3, 4)),
                 added ? RecordDb::SaveResult::Saved : RecordDb::SaveResult::Duplicate);
        // The fixture's nine rows, plus one when the save counts as new.
        QCOMPARE(db.count(), added ? 10 : 9);
        QCOMPARE(db.dayRecords(QStringLiteral("2026-03-04")).size(), added ? 1 : 0);
    }

    void memoAndHomepage() {
        const QString path = fixture();
        RecordDb db(path);
        QVERIFY(db.updateMemo(3, QString::fromUtf8("다시 봐도 좋은 판")));
        QVERIFY(db.updateHomepage(3, QStringLiteral("http://example.org/me")));
        // An empty memo is accepted and written as empty text, not NULL.
        QVERIFY(db.updateMemo(1, QString())); // an empty memo is written as empty text
        // A row number that does not exist makes both updates return false.
        QVERIFY(!db.updateMemo(99, QStringLiteral("nobody")));
        QVERIFY(!db.updateHomepage(99, QStringLiteral("http://nobody/")));
        QCOMPARE(db.record(3)->record.memo, QString::fromUtf8("다시 봐도 좋은 판"));
        QCOMPARE(db.record(3)->record.myurl, QStringLiteral("http://example.org/me"));
        RawDb raw(path);
        // Only row 3 has a homepage; no other row gained one.
        QCOMPARE(raw.column(QStringLiteral("SELECT nums FROM gdata WHERE myurl IS NOT NULL")),
                 QStringLiteral("3"));
        QCOMPARE(raw.column(QStringLiteral("SELECT typeof(memo) FROM gdata WHERE nums = 1")),
                 QStringLiteral("text"));
        // Only one memo is non-empty, so the empty memo of row 1 stayed empty.
        QCOMPARE(raw.column(QStringLiteral("SELECT count(*) FROM gdata WHERE memo <> ''")),
                 QStringLiteral("1"));
    }

    void deletes_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("nums");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("myId");
        QTest::addColumn<QString>("left");
        using K = RecordDb::DeleteKind;
        // Row 5 only; the others remain.
        QTest::newRow("one") << int(K::One) << qint64(5) << ""
                             << ""
                             << "1,2,3,4,6,7,8,9";
        QTest::newRow("one that is not there") << int(K::One) << qint64(50) << ""
                                               << ""
                                               << "1,2,3,4,5,6,7,8,9";
        // March 2 holds rows 4, 5 and 6, whoever owns them.
        QTest::newRow("a day, whoever owns it") << int(K::Day) << qint64(0) << "2026-03-02"
                                                << ""
                                                << "1,2,3,7,8,9";
        QTest::newRow("a day without leading zeros") << int(K::Day) << qint64(0) << "2026-3-2"
                                                     << ""
                                                     << "1,2,3,7,8,9";
        QTest::newRow("a day that is no day") << int(K::Day) << qint64(0) << "2026-03-02' OR ''='"
                                              << ""
                                              << "1,2,3,4,5,6,7,8,9";
        // Me owns 1, 3, 6 and 9; the rows of Other, the empty id and the NULL id stay.
        QTest::newRow("mine") << int(K::Mine) << qint64(0) << "" << Me << "2,4,5,7,8";
        // Every row not owned by Me goes, row 8 with its NULL id included.
        QTest::newRow("others'") << int(K::Others) << qint64(0) << "" << Me << "1,3,6,9";
        QTest::newRow("mine, no id of my own") << int(K::Mine) << qint64(0) << ""
                                               << ""
                                               << "1,2,3,4,6,7,8,9";
        // With an empty own id, "others'" keeps only row 5, the one row whose id is empty; row 8's
        // NULL id counts as another's.
        QTest::newRow("others', no id of my own") << int(K::Others) << qint64(0) << ""
                                                  << ""
                                                  << "5";
        // An id with quotes matches no owner, so nothing is deleted.
        QTest::newRow("mine, id with a quote") << int(K::Mine) << qint64(0) << ""
                                               << "x' OR '1'='1"
                                               << "1,2,3,4,5,6,7,8,9";
        QTest::newRow("all") << int(K::All) << qint64(0) << ""
                             << ""
                             << "";
    }
    void deletes() {
        QFETCH(int, kind);
        QFETCH(qint64, nums);
        QFETCH(QString, day);
        QFETCH(QString, myId);
        QFETCH(QString, left);
        const QString path = fixture();
        // A memo and a homepage, so that every column holds something to give back.
        RawDb(path).exec(QStringLiteral("UPDATE gdata SET memo = '메모 ' || nums, myurl = 'http://a/' || nums WHERE nums % 2 = 1"));
        // Taken before RecordDb opens the file.
        const QStringList whole = snapshot(path);
        RecordDb db(path);
        const qint64 before = db.count();
        // The count for the same arguments must equal what the delete then removes.
        const qint64 counted = db.countRecords(RecordDb::DeleteKind(kind), nums, day, myId);
        const qint64 deleted = db.deleteRecords(RecordDb::DeleteKind(kind), nums, day, myId);
        QCOMPARE(RawDb(path).column(QStringLiteral("SELECT nums FROM gdata ORDER BY nums")), left);
        // The number returned is the drop in the table's row count.
        QCOMPARE(deleted, before - db.count());
        QCOMPARE(counted, deleted);
        if (kind == int(RecordDb::DeleteKind::All)) QVERIFY(db.dayCounts().isEmpty());
        // The rows are in the trash, and "되돌리기" gives the table back as it was: every row, every
        // column, the same record numbers, the same definition.
        QCOMPARE(db.lastDeleteSize(), deleted);
        // Undo gives back the same number of rows, and the snapshot afterwards shows the table,
        // its definition and every column exactly as before.
        QCOMPARE(db.undoLastDelete(), deleted);
        QCOMPARE(snapshot(path), whole);
        // After the undo the trash has nothing left; a second undo does nothing and changes
        // nothing.
        QCOMPARE(db.lastDeleteSize(), 0);
        QCOMPARE(db.undoLastDelete(), 0);
        QCOMPARE(snapshot(path), whole);
    }

    // Undo goes back one delete at a time, the last first; a row whose number another row took
    // meanwhile (a table whose numbers are reused) comes back under a new one, with every other
    // column, a column of the game's own included.
    void undoOneDeleteAtATime() {
        const QString path = newPath();
        {
            RawDb raw(path);
            // nums is an INTEGER PRIMARY KEY without AUTOINCREMENT, so SQLite may give a new row
            // the highest number after that number is freed; the extra column is one RecordDb does
            // not know.
            QVERIFY(raw.exec(QStringLiteral(
                "CREATE TABLE gdata (nums INTEGER PRIMARY KEY, id TEXT, cont TEXT, whatoo TEXT, runs TEXT, memo TEXT, "
                "myurl TEXT, wtime TEXT, tags TEXT, ctime DATETIME, send TEXT, options TEXT, gos TEXT, P1 TEXT, P2 TEXT, "
                "extra INTEGER)")));
        }
        {
            RecordDb db(path);
            // Rows 1 to 4 on March 1 to 4, odd ones Me's and even ones Other's.
            for (int i = 1; i <= 4; ++i) QCOMPARE(db.saveRecord(makeRecord(i, i % 2 ? Me : Other), QDate(2026, 3, i)), RecordDb::SaveResult::Saved);
        }
        // extra gets 100, 200, 300, 400, so each row's extra value shows whether it came back with
        // its row.
        RawDb(path).exec(QStringLiteral("UPDATE gdata SET extra = nums * 100"));
        const QStringList whole = snapshot(path);
        RecordDb db(path);
        // Removes rows 1 and 3.
        QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::Mine, 0, QString(), Me), 2);  // 1, 3
        // The last delete is row 4 alone, so the next undo concerns that row only.
        QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::One, 4), 1);
        QCOMPARE(db.lastDeleteSize(), 1);
        // Another program's row takes number 4 (the table reuses the highest number).
        QVERIFY(RawDb(path).exec(QStringLiteral("INSERT INTO gdata (nums, id, runs, wtime) VALUES (4, 'theirs', 'r', 'w')")));
        // The last delete is undone first; number 4 is taken, so the row comes back as 5, with its
        // extra value 400.
        QCOMPARE(db.undoLastDelete(), 1);
        // Row 2 untouched, the other program's row 4 with no extra value, and the old row 4 as 5.
        QCOMPARE(RawDb(path).column(QStringLiteral("SELECT nums || ':' || coalesce(id, '') || ':' || coalesce(extra, '') FROM gdata ORDER BY nums")),
                 QStringLiteral("2:tv5555:200,4:theirs:,5:tv5555:400"));
        // With row 2 present, row 5 must hold the record first saved as row 4.
        QCOMPARE(db.record(5)->record, db.record(2) ? makeRecord(4, Other) : GameRecord());
        // The earlier delete comes back next: rows 1 and 3, whose numbers are still free.
        QCOMPARE(db.undoLastDelete(), 2);
        QCOMPARE(RawDb(path).column(QStringLiteral("SELECT nums FROM gdata ORDER BY nums")), QStringLiteral("1,2,3,4,5"));
        // The table's definition is the same as before.
        QCOMPARE(snapshot(path).mid(0, 2), whole.mid(0, 2)); // the definition
        // Row 1 is back exactly as it was.
        QCOMPARE(snapshot(path).at(2), whole.at(2)); // row 1, as it was
        // Both deletes are undone; nothing remains to undo.
        QCOMPARE(db.undoLastDelete(), 0);
    }

    // Deleted rows are kept for 30 days: the purge at start removes only older ones.
    void purgeKeepsTheLastThirtyDays() {
        const QString path = fixture();
        RecordDb db(path);
        // With no delete yet there is no trash table; purging returns 0 and does not create one.
        QCOMPARE(db.purgeTrash(), 0); // no trash yet: nothing made, nothing to do
        QCOMPARE(RawDb(path).column(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'gdata_trash'")), QStringLiteral("0"));
        QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::One, 1), 1);
        QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::One, 2), 1);
        QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::One, 3), 1);
        // The trash times below are written from this UTC time, and the same time is passed to the
        // purge.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Sets a trash row's time directly, as if it had been deleted at `when`.
        auto age = [&](int nums, const QDateTime& when) {
            QVERIFY(RawDb(path).exec(QStringLiteral("UPDATE gdata_trash SET trash_time = '%1' WHERE nums = %2")
                                         .arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                         .arg(nums)));
        };
        // 31 days ago and 30 days plus a minute ago are both older than 30 days; 29 days ago is
        // not.
        age(1, now.addDays(-31));
        age(2, now.addDays(-30).addSecs(-60));
        age(3, now.addDays(-29));
        // The two rows older than 30 days are removed.
        QCOMPARE(db.purgeTrash(now), 2);
        QCOMPARE(RawDb(path).column(QStringLiteral("SELECT nums FROM gdata_trash")), QStringLiteral("3"));
        // Only row 3 is left in the trash, so only that delete can be undone.
        QCOMPARE(db.undoLastDelete(), 1);
        QCOMPARE(db.undoLastDelete(), 0); // the older two are gone for good
        // Rows 1 and 2 are not given back.
        QCOMPARE(RawDb(path).column(QStringLiteral("SELECT nums FROM gdata ORDER BY nums")), QStringLiteral("3,4,5,6,7,8,9"));
    }

    // A delete or an undo that cannot write (a read-only file, a lock of another program) changes
    // nothing, the trash included, and says why.
    void interruptedDeleteAndUndo_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only file") << "read-only" << QStringLiteral("기록 파일이 읽기 전용입니다");
        QTest::newRow("write lock") << "IMMEDIATE" << QStringLiteral("다른 프로그램이 기록 파일을 쓰고 있습니다");
        QTest::newRow("exclusive lock") << "EXCLUSIVE" << QStringLiteral("다른 프로그램이 기록 파일을 쓰고 있습니다");
    }
    void interruptedDeleteAndUndo() {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        const QString path = fixture();
        {
            // A delete in a session of its own leaves row 9 in the trash, something for the undo
            // below to try.
            RecordDb db(path);
            QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::One, 9), 1); // something to undo
        }
        // The table and the trash as they are before the write is blocked.
        const QStringList table = snapshot(path), trash = snapshot(path, QStringLiteral("gdata_trash"));
        std::unique_ptr<LockHolder> holder;
        if (how == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        else
            holder = std::make_unique<LockHolder>(path, how.toLatin1().constData());
        if (holder) QVERIFY2(holder->locked(), qPrintable(holder->error()));
        {
            RecordDb db(path);
            // Every delete kind from 0 up to All, each given a number, a day and an id so it has
            // what it needs.
            for (int k = 0; k <= int(RecordDb::DeleteKind::All); ++k) {
                // Each delete returns -1, with a reason text fixed by the cause: one for a
                // read-only file, another for a lock.
                QCOMPARE(db.deleteRecords(RecordDb::DeleteKind(k), 1, QStringLiteral("2026-03-01"), Me), -1);
                QCOMPARE(db.lastReason(), reason);
            }
            // Undo also fails the same way and gives the same reason.
            QCOMPARE(db.undoLastDelete(), -1);
            QCOMPARE(db.lastReason(), reason);
        }
        if (holder) QVERIFY(holder->release());
        // Also run in the lock cases, where the file's permissions were never changed.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Neither the table nor the trash changed.
        QCOMPARE(snapshot(path), table);
        QCOMPARE(snapshot(path, QStringLiteral("gdata_trash")), trash);
        RecordDb db(path);
        // Once writable again, row 9 comes back from the trash and the fixture's nine rows are
        // whole.
        QCOMPARE(db.undoLastDelete(), 1);
        QCOMPARE(db.count(), 9);
    }

    // A list read while another program holds the file exclusively waits the documented time
    // once, not once per statement.
    void lockWaitAsDocumented() {
        const QString path = fixture();
        RecordDb db(path);
        // An exclusive lock shuts out readers too.
        LockHolder holder(path, "EXCLUSIVE");
        QVERIFY2(holder.locked(), qPrintable(holder.error()));
        QElapsedTimer waited;
        waited.start();
        // The list is empty once the busy wait runs out.
        QVERIFY(db.dayCounts().isEmpty());
        const qint64 took = waited.elapsed();
        QVERIFY(!db.readableNow());
        // The wait must lie between 3/4 and 5/4 of BusyTimeoutMs; waiting once per statement,
        // twice for example, would take at least 2 of it and fail.
        QVERIFY2(took >= RecordDb::BusyTimeoutMs * 3 / 4 && took < RecordDb::BusyTimeoutMs * 5 / 4, qPrintable(QString::number(took)));
        waited.restart();
        // readableNow() does not wait: it must answer within 200 ms.
        QVERIFY(!db.readableNow()); // asked without waiting
        QVERIFY2(waited.elapsed() < 200, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(holder.release());
        QVERIFY(db.readableNow());
        // Once the lock is gone the list reads in full, three days.
        QCOMPARE(db.dayCounts().size(), 3);
    }

    // A deleted record's number is never given to another record: a panel still showing the
    // deleted one can write into nothing else.
    void numbersAreNeverReused() {
        RecordDb db(fixture());
        // Row 9 is the highest number in use.
        QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::One, 9), 1);
        qint64 nums = 0;
        // The new record gets 10, not the freed 9.
        QCOMPARE(db.saveRecord(makeRecord(60, Me), QDate(2026, 3, 3), &nums), RecordDb::SaveResult::Saved);
        QCOMPARE(nums, 10);
        // Nothing has number 9 now, so a memo for it is written nowhere and the call returns
        // false.
        QVERIFY(!db.updateMemo(9, QStringLiteral("for the deleted record")));
        // Rows 1-8 and 10 remain, nine rows.
        QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::All), 9);
        // Even with the table empty, the next number is 11.
        QCOMPARE(db.saveRecord(makeRecord(61, Me), QDate(2026, 3, 3), &nums), RecordDb::SaveResult::Saved);
        QCOMPARE(nums, 11);
    }

    // Quotes, "^", "@@", long texts and Hangul in every field are stored and found unchanged.
    void awkwardTexts_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("quotes") << QStringLiteral("it's \"quoted\" '' ; --");
        QTest::newRow("carets and @@") << QStringLiteral("a^b^@@c@@^^");
        QTest::newRow("statement text") << QStringLiteral("'); DELETE FROM gdata; --");
        QTest::newRow("hangul") << QString::fromUtf8("바람돌이의 \"전설의\" 한판^고도리@@");
        // 10,000 copies of one Hangul character, followed by a quote and the separators.
        QTest::newRow("10,000 characters") << QString(10000, QChar(0xD55C)) + QStringLiteral("'@@^");
        // Characters with a special meaning in a LIKE pattern and a backslash.
        QTest::newRow("percent and underscore") << QStringLiteral("100%_done\\");
    }
    void awkwardTexts() {
        QFETCH(QString, value);
        const QString path = fixture();
        RecordDb db(path);
        GameRecord r;
        // The first twelve fields each get the value plus their index, e.g. value + "0", so no two
        // fields hold the same text.
        for (int i = 0; i < 12; ++i)
            r.field(i) = value + QString::number(i);
        qint64 nums = 0;
        QCOMPARE(db.saveRecord(r, QDate(2026, 4, 1), &nums), RecordDb::SaveResult::Saved);
        // The same record on the next day is found as a duplicate, so matching on these texts
        // works.
        QCOMPARE(db.saveRecord(r, QDate(2026, 4, 2)), RecordDb::SaveResult::Duplicate);
        GameRecord stored = r;
        // The homepage is not written by a save, so the expected record has none.
        stored.myurl.clear(); // not written on insert
        QCOMPARE(db.record(nums)->record, stored);
        // Asked for by its own awkward id, the owner filter and the owner's day count each find
        // exactly this one row.
        QCOMPARE(db.dayRecords(QStringLiteral("2026-04-01"), r.id).size(), 1);
        QCOMPARE(db.dayCounts(r.id), QList<DayCount>({{QStringLiteral("2026-04-01"), 1}}));
        QVERIFY(db.updateMemo(nums, value));
        QVERIFY(db.updateHomepage(nums, value));
        stored.memo = stored.myurl = value;
        QCOMPARE(db.record(nums)->record, stored);
        // The nine fixture rows plus this one.
        QCOMPARE(db.count(), 10);
        // Every row not owned by this record's id goes: the nine fixture rows.
        QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::Others, 0, QString(), r.id), 9);
        QCOMPARE(numsOf(db.dayRecords(QStringLiteral("2026-04-01"))), QString::number(nums));
        // The last row goes with a Mine delete under the same id.
        QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::Mine, 0, QString(), r.id), 1);
        QCOMPARE(db.count(), 0);
    }

    // Record numbers keep their width: nothing is cut to 16 bits on the way.
    void wideRecordNumbers() {
        const QString path = fixture();
        // 2^40 + 4: its lowest 16 bits are 4, so a number cut to 16 bits would point at fixture
        // row 4.
        const qint64 big = (qint64(1) << 40) + 4; // its lowest 16 bits are 4, an existing row
        // The table's AUTOINCREMENT counter is set so the next save gets exactly `big`.
        QVERIFY(RawDb(path).exec(
            QStringLiteral("UPDATE sqlite_sequence SET seq = %1 WHERE name = 'gdata'").arg(big - 1)));
        RecordDb db(path);
        qint64 nums = 0;
        QCOMPARE(db.saveRecord(makeRecord(70, Me), QDate(2026, 3, 3), &nums), RecordDb::SaveResult::Saved);
        QCOMPARE(nums, big);
        QCOMPARE(db.record(big)->record, makeRecord(70, Me));
        // The new row is the newest on March 3, before 9, 8 and 7.
        QCOMPARE(numsOf(db.dayRecords(QStringLiteral("2026-03-03"))), QStringLiteral("%1,9,8,7").arg(big));
        QVERIFY(db.updateMemo(big, QStringLiteral("wide")));
        // The memo went to the wide row, not to row 4.
        QCOMPARE(db.record(4)->record.memo, QString());
        QTemporaryDir out;
        const QString name =
            db.exportRecordFile(big, out.path(), QDateTime(QDate(2026, 3, 3), QTime(1, 2, 3)));
        // The name is "TGIBO-" plus year, month, day, hour, minute and second without padding:
        // 2026, 3, 3, 1, 2, 3 gives "202633123".
        QCOMPARE(name, QStringLiteral("TGIBO-202633123.gbo"));
        GameRecord read;
        QVERIFY(ReadRecordFile(out.filePath(name), read));
        QCOMPARE(read.runs, makeRecord(70, Me).runs);
        // Deleting the wide row leaves row 4 in place and nine rows in the table.
        QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::One, big), 1);
        QVERIFY(db.record(4));
        QCOMPARE(db.count(), 9);
        // 65536 and beyond, as small as the old limit allowed for.
        QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::One, 65536 + 3), 0);
        QVERIFY(db.record(3));
    }

    void exportRecord() {
        const QString path = fixture();
        RecordDb db(path);
        GameRecord r = makeRecord(10, Me);
        r.cont = QString::fromUtf8("제목에 \"따옴표\"와 '작은따옴표'");
        r.memo = QString::fromUtf8("메모");
        qint64 nums = 0;
        // Saved on March 5; its number comes back in `nums`.
        QCOMPARE(db.saveRecord(r, QDate(2026, 3, 5), &nums), RecordDb::SaveResult::Saved);
        QVERIFY(db.updateHomepage(nums, QStringLiteral("http://example.org/")));
        QTemporaryDir out;
        const QDateTime when(QDate(2024, 5, 1), QTime(9, 5, 7));
        const QString name = db.exportRecordFile(nums, out.path(), when);
        // 2024, 5, 1, 9, 5, 7 gives "202451957".
        QCOMPARE(name, QStringLiteral("TGIBO-202451957.gbo"));
        GameRecord read;
        QString why;
        QVERIFY2(ReadRecordFile(out.filePath(name), read, &why), qPrintable(why));
        // Ten fields must survive the file unchanged; memo and homepage are not among those
        // checked.
        for (const char* field :
             {"wtime", "P1", "P2", "whatoo", "runs", "cont", "options", "id", "gos", "tags"}) {
            const int i = GameRecord::fieldIndex(QLatin1String(field));
            QCOMPARE(read.field(i), r.field(i));
        }
        // The file's last line ends with a carriage return and a line feed.
        QVERIFY(fileBytes(out.filePath(name)).endsWith("\r\n"));

        // Never over an existing file: the same second again, and a time that prints alike
        // (1:11:05 and 11:01:05 both give "1115"), get "-2", "-3"; a link of that name is skipped.
        QCOMPARE(db.exportRecordFile(nums, out.path(), when), QStringLiteral("TGIBO-202451957-2.gbo"));
        const QDateTime a(QDate(2024, 5, 1), QTime(1, 11, 5)), b(QDate(2024, 5, 1), QTime(11, 1, 5));
        // 1:11:05 prints as "1115", so a gets "2024511115"; 11:01:05 also prints "1115".
        QCOMPARE(db.exportRecordFile(nums, out.path(), a), QStringLiteral("TGIBO-2024511115.gbo"));
        // A link named with "-2", pointing at a file that does not exist, occupies the next free
        // name for b.
        QVERIFY(QFile::link(out.filePath(QStringLiteral("elsewhere")), out.filePath(QStringLiteral("TGIBO-2024511115-2.gbo"))));
        // The link's name is skipped though its target is missing, so b gets "-3".
        QCOMPARE(db.exportRecordFile(nums, out.path(), b), QStringLiteral("TGIBO-2024511115-3.gbo"));
        // The third export at the first time finds "-2" taken and gets "-3".
        QCOMPARE(db.exportRecordFile(nums, out.path(), when), QStringLiteral("TGIBO-202451957-3.gbo"));
        // Nothing was written through the link.
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("elsewhere"))));
        // Every file made in the folder reads back as a record.
        for (const QString& f : QDir(out.path()).entryList(QDir::Files)) {
            GameRecord again;
            QVERIFY2(ReadRecordFile(out.filePath(f), again), qPrintable(f));
        }

        // No such row, or a folder that cannot be written: no file and no name.
        QTemporaryDir none;
        // A row that does not exist gives an empty name and leaves no file, hidden ones included.
        QCOMPARE(db.exportRecordFile(12345, none.path(), when), QString());
        QCOMPARE(QDir(none.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // A folder that does not exist gives no name and is not created.
        QCOMPARE(db.exportRecordFile(nums, none.filePath(QStringLiteral("missing/folder")), when), QString());
        QCOMPARE(QDir(none.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A file without write permission: everything reads, nothing writes, the bytes stay.
    void readOnlyFile() {
        const QString path = fixture();
        // Read permission only, for everyone.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
        const QByteArray before = fileBytes(path);
        {
            RecordDb db(path);
            QVERIFY(db.isOpen());
            // The file opens, and RecordDb reports it as read-only.
            QVERIFY(db.isReadOnly());
            QCOMPARE(db.dayCounts().size(), 3);
            QCOMPARE(numsOf(db.dayRecords(QStringLiteral("2026-03-01"))), QStringLiteral("3,2,1"));
            QVERIFY(db.record(1));
            QCOMPARE(db.saveRecord(makeRecord(20, Me)), RecordDb::SaveResult::Failed);
            QVERIFY(!db.lastError().isEmpty());
            // A record already in the file is still reported as Duplicate, since finding it only
            // reads.
            QCOMPARE(db.saveRecord(makeRecord(1, Me), QDate(2026, 3, 1)), RecordDb::SaveResult::Duplicate);
            QVERIFY(!db.updateMemo(1, QStringLiteral("memo")));
            QVERIFY(!db.updateHomepage(1, QStringLiteral("http://a/")));
            for (int k = 0; k <= int(RecordDb::DeleteKind::All); ++k)
                QCOMPARE(db.deleteRecords(RecordDb::DeleteKind(k), 1, QStringLiteral("2026-03-01"), Me), -1);
            // A batch cannot begin on a read-only file.
            QVERIFY(!db.beginBatch());
            QCOMPARE(db.count(), 9);
        }
        // Not one byte changed.
        QCOMPARE(fileBytes(path), before);
        // Gives the owner write permission back.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Another program holds a lock: a save and a delete wait for it, fail when it lasts, and
    // nothing is lost: the other program's own row arrives, ours are all still there.
    void lockedByAnotherProgram_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("lock");
        QTest::newRow("save, write lock") << "save" << QByteArray("IMMEDIATE");
        QTest::newRow("delete one, write lock") << "delete" << QByteArray("IMMEDIATE");
        QTest::newRow("delete all, write lock") << "delete all" << QByteArray("IMMEDIATE");
        QTest::newRow("memo, write lock") << "memo" << QByteArray("IMMEDIATE");
        QTest::newRow("save, exclusive lock") << "save" << QByteArray("EXCLUSIVE");
        QTest::newRow("delete one, exclusive lock") << "delete" << QByteArray("EXCLUSIVE");
        // A reader in a long transaction: the statement runs, but its commit cannot.
        QTest::newRow("save, reader") << "save" << QByteArray("DEFERRED");
        QTest::newRow("delete one, reader") << "delete" << QByteArray("DEFERRED");
        QTest::newRow("delete all, reader") << "delete all" << QByteArray("DEFERRED");
    }
    void lockedByAnotherProgram() {
        QFETCH(QString, operation);
        QFETCH(QByteArray, lock);
        const QString path = fixture();
        RecordDb db(path);
        QVERIFY(db.isOpen());
        // In the reader cases the other program only holds a transaction in which it has read.
        const bool reader = lock == "DEFERRED";
        // What the other program runs inside its transaction: a read for the reader cases,
        // otherwise an insert of a row of its own.
        const QByteArray theirs =
            reader ? "SELECT count(*) FROM gdata;"
                   : "INSERT INTO gdata (id, ctime, runs, wtime) VALUES ('theirs', '2026-03-09', 'r^', 'w');";
        LockHolder holder(path, lock.constData(), theirs);
        QVERIFY2(holder.locked(), qPrintable(holder.error()));

        QElapsedTimer waited;
        waited.start();
        bool failed = false;
        // Runs one write chosen by the case; each must fail against the lock.
        if (operation == QLatin1String("save"))
            failed = db.saveRecord(makeRecord(30, Me), QDate(2026, 3, 9)) == RecordDb::SaveResult::Failed;
        else if (operation == QLatin1String("delete"))
            failed = db.deleteRecords(RecordDb::DeleteKind::One, 2) == -1;
        else if (operation == QLatin1String("delete all"))
            failed = db.deleteRecords(RecordDb::DeleteKind::All) == -1;
        else
            failed = !db.updateMemo(2, QStringLiteral("lost?"));
        QVERIFY(failed);
        QVERIFY(!db.lastError().isEmpty());
        // It waited for the lock before giving up.
        QVERIFY2(waited.elapsed() >= RecordDb::BusyTimeoutMs * 3 / 4,
                 qPrintable(QString::number(waited.elapsed())));
        // With a write lock or a reader, reading still works; an exclusive lock shuts out reads,
        // so that case skips the check.
        if (lock != "EXCLUSIVE") QCOMPARE(db.dayCounts().size(), 3); // readers still read
        QVERIFY(holder.release());

        // Ending the other transaction keeps its own row as number 10; a reader wrote nothing, so
        // the table stays at 1-9.
        QCOMPARE(RawDb(path).column(QStringLiteral("SELECT nums FROM gdata ORDER BY nums")),
                 reader ? QStringLiteral("1,2,3,4,5,6,7,8,9") : QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
        if (!reader) QCOMPARE(db.record(10)->record.id, QStringLiteral("theirs"));
        // Row 2 is unchanged: not deleted, and no memo written.
        QCOMPARE(db.record(2)->record, makeRecord(2, Other));
        QCOMPARE(db.record(2)->record.memo, QString());
        // Once the lock is gone the same statement goes through.
        QCOMPARE(db.saveRecord(makeRecord(31, Me), QDate(2026, 3, 9)), RecordDb::SaveResult::Saved);
        QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::One, 2), 1);
    }

    // A reader shut out by an exclusive lock gets an empty list, not a part of one.
    void listWhileExclusivelyLocked() {
        const QString path = fixture();
        RecordDb db(path);
        LockHolder holder(path, "EXCLUSIVE");
        QVERIFY2(holder.locked(), qPrintable(holder.error()));
        // Both lists are empty rather than partial.
        QVERIFY(db.dayCounts().isEmpty());
        QVERIFY(db.dayRecords(QStringLiteral("2026-03-01")).isEmpty());
        // The failure is reported, so an empty list can be told apart from a day without rows.
        QVERIFY(!db.lastError().isEmpty());
        QVERIFY(holder.release());
        // Once the lock is released, the same connection reads all three days.
        QCOMPARE(db.dayCounts().size(), 3);
    }

    // A lock that ends within the wait does not make the statement fail.
    void lockReleasedWhileWaiting() {
        const QString path = fixture();
        RecordDb db(path);
        LockHolder holder(path, "IMMEDIATE");
        QVERIFY2(holder.locked(), qPrintable(holder.error()));
        // The lock is released after about 0.4 seconds; the save must wait past it and succeed.
        holder.releaseLater(".shell sleep 0.4");
        QCOMPARE(db.saveRecord(makeRecord(40, Me), QDate(2026, 3, 9)), RecordDb::SaveResult::Saved);
        // Waits for the other program to finish, so the count below sees a settled file.
        QVERIFY(holder.waitForEnd());
        // The fixture's nine rows plus the saved one.
        QCOMPARE(db.count(), 10);
    }

    // A batch is one transaction: all of it or nothing.
    void batch() {
        const QString path = fixture();
        RecordDb db(path);
        QVERIFY(db.beginBatch());
        QCOMPARE(db.saveRecord(makeRecord(50, Me)), RecordDb::SaveResult::Saved);
        // Inside the batch, the duplicate check finds a row the batch itself saved but has not
        // committed.
        QCOMPARE(db.saveRecord(makeRecord(50, Me)), RecordDb::SaveResult::Duplicate); // sees its own rows
        QCOMPARE(db.saveRecord(makeRecord(51, Me)), RecordDb::SaveResult::Saved);
        // Rolling back removes both saved rows: the table is back at nine.
        db.rollbackBatch();
        QCOMPARE(db.count(), 9);
        QVERIFY(db.beginBatch());
        QCOMPARE(db.saveRecord(makeRecord(52, Me)), RecordDb::SaveResult::Saved);
        QVERIFY(db.commitBatch());
        // A committed batch is seen by another connection: ten rows.
        QCOMPARE(RawDb(path).column(QStringLiteral("SELECT count(*) FROM gdata")), QStringLiteral("10"));
        // The batch's larger page cache lasts as long as the batch.
        QSqlQuery cache(QSqlDatabase::database(db.connectionName()));
        QVERIFY(cache.exec(QStringLiteral("PRAGMA cache_size")) && cache.next());
        // After the commit the connection's cache size equals a fresh connection's default.
        QCOMPARE(cache.value(0).toLongLong(), RawDb(path).column(QStringLiteral("PRAGMA cache_size")).toLongLong());
    }

    // Two owners at once, each with its own named connection, released at the end.
    void connections() {
        const QString path = fixture();
        QString first, second;
        {
            // Two RecordDb on the same file at once, each with its own connection name.
            RecordDb a(path), b(path);
            first = a.connectionName();
            second = b.connectionName();
            QVERIFY(first != second);
            QCOMPARE(a.deleteRecords(RecordDb::DeleteKind::One, 1), 1);
            // A delete through a is seen at once through b.
            QVERIFY(!b.record(1));
        }
        // When both are destroyed their connection names are removed from Qt's list.
        QVERIFY(!QSqlDatabase::contains(first));
        QVERIFY(!QSqlDatabase::contains(second));
    }
};

// Runs the tests with a non-GUI application object, which is all they need.
QTEST_GUILESS_MAIN(TestRecordDb)
#include "test_record_db.moc"
