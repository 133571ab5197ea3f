// zivi-cli generate --db and zivi-cli import, run as a script runs them, checked in the database
// file itself.
#include "LockHolder.h"
#include "records/RecordFile.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int code;
    QByteArray out, err;
};
// Runs zivi-cli from the game folder and waits up to two minutes for it to end. A run that ends by
// crashing reports code -1, so it can pass neither as success (0) nor as the refusal code 2 that
// the tests expect.
Run cli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ZIVI_GAME_DIR "/zivi-cli"), args);
    p.waitForStarted();
    // Input is closed at once, so a tool that reads standard input sees end of file instead of
    // waiting for a test that never writes.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// The output is trimmed first so that a trailing newline does not leave an empty last line:
// "a\nb\n" gives "b".
QByteArray lastLine(const QByteArray& out) {
    const QList<QByteArray> lines = out.trimmed().split('\n');
    return lines.isEmpty() ? QByteArray() : lines.last();
}

// A file that cannot be opened gives the marker "<unreadable>" and not an empty array, so a
// deleted file never compares equal to the expected empty content.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Queries on the file through a connection of the test's own.
class Db {
  public:
    // A counter shared by every Db gives each one its own connection name (check-1, check-2, …),
    // so two checkers never clash in Qt's list of connections. A failed open is not reported here;
    // the queries then return the "<error: …>" text instead.
    explicit Db(const QString& file) : name_(QStringLiteral("check-%1").arg(++counter())) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(file);
        db.open();
    }
    // Drops the named connection when the checker goes out of scope, so a later run of the tool
    // gets the file without this connection still open on it.
    ~Db() { QSqlDatabase::removeDatabase(name_); }
    // The first column of the first row.
    QString value(const QString& sql, const QVariantList& binds = {}) const {
        // The query runs on the named connection and uses positional placeholders, so binds[i]
        // fills the i-th "?".
        QSqlQuery q(QSqlDatabase::database(name_));
        q.prepare(sql);
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, binds[i]);
        // A failing query gives readable text instead of aborting, so a failed comparison shows
        // the SQL error in its message.
        if (!q.exec()) return QStringLiteral("<error: %1>").arg(q.lastError().text());
        return q.next() ? q.value(0).toString() : QStringLiteral("<no row>");
    }
    // Text that is not a number, such as the error or "<no row>" markers, converts to 0.
    qint64 number(const QString& sql, const QVariantList& binds = {}) const {
        return value(sql, binds).toLongLong();
    }

  private:
    // A function-local static shared by all instances. Its first use gives 1.
    static int& counter() {
        static int n = 0;
        return n;
    }
    QString name_;
};

// How many rows hold exactly the fields a record file gives (memo and homepage are not stored
// from a file).
qint64 rowsLike(const Db& db, const GameRecord& r) {
    // The ten fields are bound in the same order as the placeholders. A result of 1 means the
    // record is stored exactly once with every one of these fields equal.
    return db.number(
        QStringLiteral("SELECT count(*) FROM gdata WHERE wtime = ? AND P1 = ? AND P2 = ? AND whatoo = ? AND "
                       "runs = ? AND cont = ? AND options = ? AND id = ? AND gos = ? AND tags = ?"),
        {r.wtime, r.P1, r.P2, r.whatoo, r.runs, r.cont, r.options, r.id, r.gos, r.tags});
}

} // namespace

// Every test's files live in dir_, which exists for as long as the test object, so names are
// chosen to differ between tests that share it.
class TestStoreCli : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString path(const QString& name) const { return dir_.filePath(name); }

    // Record files made by the generator in a folder of their own.
    QString recordFiles(const QString& name, int count, int seed) {
        const QString folder = path(name);
        const Run r = cli({QStringLiteral("generate"), QStringLiteral("--count"), QString::number(count),
                           QStringLiteral("--seed"), QString::number(seed), QStringLiteral("--out"), folder});
        // An empty path means the generator failed, and callers check for that before using the
        // folder.
        return r.code == 0 ? folder : QString();
    }

    // Stores records made by the generator in a database file; the generator's exit code.
    static int generateInto(const QString& db, int count, int seed) {
        return cli({QStringLiteral("generate"), QStringLiteral("--count"), QString::number(count),
                    QStringLiteral("--seed"), QString::number(seed), QStringLiteral("--db"), db})
            .code;
    }

  private slots:
    // Every path comes from dir_, so no test can run if the folder was not created.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void generateIntoNewDatabase() {
        const QString db = path(QStringLiteral("gen.jpm"));
        const QString files = path(QStringLiteral("gen-files"));
        const Run r = cli({QStringLiteral("generate"), QStringLiteral("--count"), QStringLiteral("150"),
                           QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--db"), db,
                           QStringLiteral("--days"), QStringLiteral("5"), QStringLiteral("--myid"),
                           QStringLiteral("tv0001"), QStringLiteral("--out"), files});
        // On failure, the tool's standard error becomes the message.
        QVERIFY2(r.code == 0, r.err.constData());
        QVERIFY(r.out.contains("stored 150 records in"));
        const QDate today = QDate::currentDate();
        Db check(db);
        QCOMPARE(check.number(QStringLiteral("SELECT count(*) FROM gdata")), 150);
        // The last five days, today included; every row played on the day it is stored, never later
        // than now, and numbered in the order of play.
        QVERIFY(check.value(QStringLiteral("SELECT min(ctime) FROM gdata")) >=
                today.addDays(-4).toString(Qt::ISODate));
        // ctime is ISO date text, which sorts the same way as the dates. With addDays(-4) and
        // today, the allowed range is five days: for the 10th, the 6th up to the 10th.
        QCOMPARE(check.value(QStringLiteral("SELECT max(ctime) FROM gdata")) <= today.toString(Qt::ISODate),
                 true);
        // At least three distinct days among the 150 rows shows that they are spread over the
        // range and not stored on one day.
        QVERIFY(check.number(QStringLiteral("SELECT count(DISTINCT ctime) FROM gdata")) >= 3);
        // A row counts as bad if its wtime is not 19 characters long ("yyyy-MM-dd HH:mm:ss") or
        // does not begin with its own ctime date.
        QCOMPARE(
            check.number(QStringLiteral("SELECT count(*) FROM gdata WHERE substr(wtime, 1, 10) <> ctime OR "
                                        "length(wtime) <> 19")),
            0);
        // The current time is formatted like wtime, so the text comparison works as a time
        // comparison.
        QCOMPARE(check.number(QStringLiteral("SELECT count(*) FROM gdata WHERE wtime > ?"),
                              {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}),
                 0);
        // The self-join counts every pair in which a lower nums has a later wtime. A count of 0
        // means nums follows the order of play.
        QCOMPARE(check.number(QStringLiteral("SELECT count(*) FROM gdata a JOIN gdata b ON a.nums < b.nums "
                                             "WHERE a.wtime > b.wtime")),
                 0);
        QCOMPARE(
            check.number(QStringLiteral("SELECT count(*) FROM gdata WHERE send <> 'T' OR myurl IS NOT NULL")),
            0);
        // About a third the user's own, as owner and as first player.
        const qint64 own = check.number(QStringLiteral("SELECT count(*) FROM gdata WHERE id = 'tv0001'"));
        // One third of 150 is 50; the bounds leave room of 20 on either side.
        QVERIFY2(own >= 30 && own <= 70, qPrintable(QString::number(own)));
        // Each owned row must carry the id as a caret-delimited item of P1.
        QCOMPARE(check.number(QStringLiteral(
                     "SELECT count(*) FROM gdata WHERE id = 'tv0001' AND P1 NOT LIKE '%^tv0001^%'")),
                 0);
        // The files written alongside are the same records.
        GameRecord first;
        // The generator names its files gen-00001.gbo onwards. The first file must match exactly
        // one row, and that row must have nums 1.
        QVERIFY(ReadRecordFile(QDir(files).filePath(QStringLiteral("gen-00001.gbo")), first));
        QCOMPARE(rowsLike(check, first), 1);
        QCOMPARE(check.number(QStringLiteral("SELECT nums FROM gdata WHERE runs = ?"), {first.runs}), 1);
    }

    void generateRefuses_data() {
        QTest::addColumn<QByteArray>("content"); // the database file's content beforehand
        QTest::addColumn<QStringList>("extra");
        QTest::newRow("not a database") << QByteArray("just text\n") << QStringList();
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("--days without --db")
            << QByteArray("<none>") << QStringList{QStringLiteral("--days"), QStringLiteral("3")};
    }
    void generateRefuses() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, extra);
        const QString db = path(QStringLiteral("refuse.jpm"));
        // Removes whatever an earlier data row left, so each row starts from its own content or
        // from no file.
        QFile::remove(db);
        QStringList args{QStringLiteral("generate"), QStringLiteral("--count"), QStringLiteral("3"),
                         QStringLiteral("--seed"), QStringLiteral("1")};
        if (content != "<none>") {
            QFile f(db);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
            f.close();
            args << QStringLiteral("--db") << db;
        }
        const Run r = cli(args + extra);
        // For every row: exit code 2, a message on standard error, and the file exactly as before,
        // or still absent.
        QCOMPARE(r.code, 2);
        QVERIFY(!r.err.isEmpty());
        if (content != "<none>")
            QCOMPARE(fileBytes(db), content);
        else
            QVERIFY(!QFile::exists(db));
    }

    void importFolder() {
        // Six record files from seed 21. These records are the ones imported below.
        const QString folder = recordFiles(QStringLiteral("import"), 6, 21);
        QVERIFY(!folder.isEmpty());
        QDir d(folder);
        // Any case of the extension; a copy of a record; a file that is no record; files that are
        // not record files by name and a sub-folder, which are not read.
        QVERIFY(d.rename(QStringLiteral("gen-00002.gbo"), QStringLiteral("GEN-00002.GBO")));
        // copy.Gbo has the same content as record 3, so it should be counted as a skipped
        // duplicate.
        QVERIFY(
            QFile::copy(d.filePath(QStringLiteral("gen-00003.gbo")), d.filePath(QStringLiteral("copy.Gbo"))));
        // record.txt holds a valid record but lacks the extension, so it is not read at all.
        QVERIFY(QFile::copy(d.filePath(QStringLiteral("gen-00004.gbo")),
                            d.filePath(QStringLiteral("record.txt"))));
        {
            // bad.gbo has the extension but no record in it, so it is the one refused file.
            QFile bad(d.filePath(QStringLiteral("bad.gbo")));
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write("not a record, not at all\r\n");
        }
        // A folder named like a record file, and a sub-folder holding a real record: neither is
        // read, so the import does not go into sub-folders.
        QVERIFY(d.mkdir(QStringLiteral("inner.gbo")));
        QVERIFY(d.mkdir(QStringLiteral("sub")));
        QVERIFY(QFile::copy(d.filePath(QStringLiteral("gen-00005.gbo")),
                            d.filePath(QStringLiteral("sub/x.gbo"))));

        const QString db = path(QStringLiteral("import.jpm"));
        Run r = cli({QStringLiteral("import"), folder, QStringLiteral("--db"), db});
        QCOMPARE(r.code, 0);
        // Eight .gbo files are read: six records imported, copy.Gbo skipped as a duplicate,
        // bad.gbo refused.
        QCOMPARE(lastLine(r.out), QByteArray("imported 6, skipped 1 duplicates, refused 1 files"));
        // The refused file, named on a line of its own; no progress line when not on a terminal.
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.err.startsWith(d.filePath(QStringLiteral("bad.gbo")).toUtf8() + ':'));

        {
            Db check(db);
            QCOMPARE(check.number(QStringLiteral("SELECT count(*) FROM gdata")), 6);
            // Imported rows get today's date as ctime, send 'T', an empty memo and no myurl.
            QCOMPARE(
                check.number(
                    QStringLiteral("SELECT count(*) FROM gdata WHERE ctime = ? AND send = 'T' AND memo = '' "
                                   "AND myurl IS NULL"),
                    {QDate::currentDate().toString(Qt::ISODate)}),
                6);
            // QDir::CaseSensitive is not given, so the filter also matches GEN-00002.GBO, and all
            // six generated files are checked.
            for (const QString& name : d.entryList({QStringLiteral("gen-*")}, QDir::Files)) {
                GameRecord rec;
                QVERIFY(ReadRecordFile(d.filePath(name), rec));
                QCOMPARE(rowsLike(check, rec), 1);
            }
            // Numbered in the order of the files' names (upper case sorts first).
            GameRecord second;
            // In byte order "GEN-…" comes before every lower-case name, so that file is imported
            // first and gets nums 1.
            QVERIFY(ReadRecordFile(d.filePath(QStringLiteral("GEN-00002.GBO")), second));
            QCOMPARE(check.number(QStringLiteral("SELECT nums FROM gdata WHERE runs = ?"), {second.runs}), 1);
        }

        // Again: every record is there already.
        r = cli({QStringLiteral("import"), folder, QStringLiteral("--db"), db});
        QCOMPARE(r.code, 0);
        // A second run skips seven: the six records now stored plus copy.Gbo. bad.gbo is refused
        // again.
        QCOMPARE(lastLine(r.out), QByteArray("imported 0, skipped 7 duplicates, refused 1 files"));
        // The temporary Db is destroyed at the end of this statement, which also removes its
        // connection.
        QCOMPARE(Db(db).number(QStringLiteral("SELECT count(*) FROM gdata")), 6);
    }

    void importIntoExistingDatabase() {
        const QString db = path(QStringLiteral("existing.jpm"));
        // Twenty rows already stored, numbered before the import.
        QCOMPARE(generateInto(db, 20, 8), 0);
        const QString folder = recordFiles(QStringLiteral("more"), 5, 9);
        const Run r = cli({QStringLiteral("import"), folder, QStringLiteral("--db"), db});
        QCOMPARE(r.code, 0);
        // The five records come from another seed, so none counts as a duplicate of the twenty.
        QCOMPARE(lastLine(r.out), QByteArray("imported 5, skipped 0 duplicates, refused 0 files"));
        Db check(db);
        QCOMPARE(check.number(QStringLiteral("SELECT count(*) FROM gdata")), 25);
        // New rows carry on the numbering: the smallest nums above 20 among today's rows is 21,
        // directly after the existing 20.
        QCOMPARE(check.number(QStringLiteral("SELECT min(nums) FROM gdata WHERE ctime = ? AND nums > 20"),
                              {QDate::currentDate().toString(Qt::ISODate)}),
                 21);
    }

    void importRefuses_data() {
        QTest::addColumn<QByteArray>("content");
        // The text names the table, yet the file must still not be taken for a database.
        QTest::newRow("not a database") << QByteArray("<html>gdata</html>\n");
        QTest::newRow("empty file") << QByteArray();
    }
    void importRefuses() {
        QFETCH(QByteArray, content);
        const QString folder = recordFiles(QStringLiteral("refused"), 2, 3);
        const QString db = path(QStringLiteral("notadb.jpm"));
        {
            QFile f(db);
            // Truncate, so that the empty row's content replaces what the earlier row wrote.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        const Run r = cli({QStringLiteral("import"), folder, QStringLiteral("--db"), db});
        QCOMPARE(r.code, 2);
        // Nothing on standard output, not even the summary line.
        QVERIFY(r.out.isEmpty());
        // The refused file is left byte for byte as it was.
        QCOMPARE(fileBytes(db), content);
        // A folder that does not exist is also refused with code 2.
        QCOMPARE(cli({QStringLiteral("import"), path(QStringLiteral("no-such-folder")),
                      QStringLiteral("--db"), db})
                     .code,
                 2);
        // An import without --db is refused with code 2 as well.
        QCOMPARE(cli({QStringLiteral("import"), folder}).code, 2);
    }

    // Another program holds the write lock all along: the import waits, gives up, and stores
    // nothing; the other program's row and every earlier row are there afterwards.
    void importWhileLocked() {
        const QString db = path(QStringLiteral("locked.jpm"));
        QCOMPARE(generateInto(db, 10, 4), 0);
        const QString folder = recordFiles(QStringLiteral("locked-files"), 4, 5);
        // The holder opens an IMMEDIATE transaction with one insert of its own. locked() must be
        // true before the import starts, or the test stops with the holder's error.
        LockHolder holder(db, "IMMEDIATE", "INSERT INTO gdata (id, ctime) VALUES ('theirs', '2026-01-01');");
        QVERIFY2(holder.locked(), qPrintable(holder.error()));
        const Run r = cli({QStringLiteral("import"), folder, QStringLiteral("--db"), db});
        QCOMPARE(r.code, 2);
        // Either wording counts as the refusal message.
        QVERIFY(r.err.contains("nothing was imported") || r.err.contains("cannot write"));
        QVERIFY(holder.release());
        Db check(db);
        // Eleven rows after release: the ten generated plus the holder's own. This shows the
        // holder's insert was kept and the import added none.
        QCOMPARE(check.number(QStringLiteral("SELECT count(*) FROM gdata")), 11);
        QCOMPARE(check.number(QStringLiteral("SELECT count(*) FROM gdata WHERE id = 'theirs'")), 1);
        // And once the lock is gone, the import goes through.
        const Run again = cli({QStringLiteral("import"), folder, QStringLiteral("--db"), db});
        // The same four files go in completely once the lock is gone.
        QCOMPARE(lastLine(again.out), QByteArray("imported 4, skipped 0 duplicates, refused 0 files"));
    }
};

QTEST_GUILESS_MAIN(TestStoreCli)
#include "test_store_cli.moc"
