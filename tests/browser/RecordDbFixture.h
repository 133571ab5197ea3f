#pragma once
// A game folder of the tests' own for the record list and its commands: a temporary folder with
// its own record database, download and export folders, and the demo game folder's pictures and
// sounds. Rows are stored through the database class; the tests read the file back with a
// connection of their own.

#include "browser/store/RecordDb.h"
#include "records/AppConfig.h"
#include "records/RecordFile.h"

#include <QDate>
#include <QMap>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace fixture {

inline const QString Me = QStringLiteral("me");
inline const QString You = QStringLiteral("you");

inline GameRecord sampleRecord() {
    GameRecord r;
    if (!ReadRecordFile(QStringLiteral(ZIVI_FIXTURES "/sample.gbo"), r)) qFatal("sample record unreadable");
    return r;
}

// The sample hand as its own record: owner, go count, option list and a time of play of its own.
inline GameRecord record(int n, const QString& id, const QString& gos = QStringLiteral("2"),
                         const QString& options = QString()) {
    GameRecord r = sampleRecord();
    r.id = id;
    r.gos = gos;
    if (!options.isNull()) r.options = options;
    r.wtime = QStringLiteral("2026-12-01 10:%1:%2").arg(n / 60, 2, 10, QLatin1Char('0')).arg(n % 60, 2, 10, QLatin1Char('0'));
    r.cont = QStringLiteral("판 %1").arg(n);
    return r;
}

inline QDate daysAgo(int n) { return QDate::currentDate().addDays(-n); }
inline QString dayText(int n) { return daysAgo(n).toString(Qt::ISODate); }

// Runs `read` on a read-only connection of the test's own to the database file, closed and
// removed again afterwards; nothing is read when the file does not open.
template <typename Read>
void readStored(const QString& file, Read read) {
    const QString name = QStringLiteral("fixture-check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) read(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The rows of the database file: record number -> id.
inline QMap<qint64, QString> storedRows(const QString& file) {
    QMap<qint64, QString> rows;
    readStored(file, [&](const QSqlDatabase& db) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT nums, id FROM gdata ORDER BY nums")))
            while (q.next())
                rows.insert(q.value(0).toLongLong(), q.value(1).toString());
    });
    return rows;
}

// One column of one row.
inline QString storedField(const QString& file, qint64 nums, const QString& column) {
    QString value;
    readStored(file, [&](const QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT %1 FROM gdata WHERE nums = ?").arg(column));
        q.addBindValue(nums);
        if (q.exec() && q.next()) value = q.value(0).toString();
    });
    return value;
}

// A game folder in a temporary folder.
struct GameFolder {
    QTemporaryDir dir;
    AppFolders folders;

    GameFolder() {
        if (!dir.isValid()) qFatal("no temporary folder");
        folders = MakeAppFolders(QStringLiteral(ZIVI_GAME_DIR "/"));
        folders.DatabaseFile = dir.filePath(QStringLiteral("gdata.jpm"));
        folders.DownloadDir = dir.filePath(QStringLiteral("gibos/"));
        folders.ExportDir = dir.filePath(QStringLiteral("export/"));
        folders.MyId = Me;
        QDir().mkpath(folders.DownloadDir);
        QDir().mkpath(folders.ExportDir);
    }
    QString db() const { return folders.DatabaseFile; }

    // Stores records on the days given (days ago); returns their record numbers in order.
    QList<qint64> store(const QList<std::pair<GameRecord, int>>& rows) {
        QList<qint64> nums;
        RecordDb db(folders.DatabaseFile, RecordDb::Open::CreateIfMissing);
        for (const auto& [r, ago] : rows) {
            qint64 n = 0;
            if (db.saveRecord(r, daysAgo(ago), &n) != RecordDb::SaveResult::Saved) qFatal("cannot store a record");
            nums << n;
        }
        return nums;
    }
    // An empty table.
    void create() { RecordDb db(folders.DatabaseFile, RecordDb::Open::CreateIfMissing); }
};

// The rows every delete starts from: today two of mine and one of yours, yesterday one of each,
// three days ago one without an owner.
struct Rows {
    qint64 myToday1, yourToday, myToday2, myYesterday, yourYesterday, nobody;
};
inline Rows storeRows(GameFolder& game) {
    const QList<qint64> n = game.store({{record(1, Me), 0},
                                        {record(2, You), 0},
                                        {record(3, Me), 0},
                                        {record(4, Me), 1},
                                        {record(5, You), 1},
                                        {record(6, QString()), 3}});
    return {n[0], n[1], n[2], n[3], n[4], n[5]};
}

} // namespace fixture
