#pragma once
// The record database: the table `gdata` of the game's file gdata.jpm, one row per finished hand.
// One named Qt SQL connection (SQLite) lives as long as its RecordDb. Every value travels as a
// bound parameter, so quotes, "^", "@@" and Hangul are stored and found like any other character.
//
// Nothing here reports to the user: a database that cannot be opened or read gives empty results,
// a statement that fails changes nothing and says so by its result. A database locked by another
// program is waited for up to two seconds per statement, then the statement fails.

#include "records/GameRecord.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <array>
#include <optional>

// One row of `gdata`: the record number, the day it was stored, the flag and the twelve fields
// (a field that is null in the database reads as empty text).
struct StoredRecord {
    qint64 nums = 0;
    QString ctime; // the day the row was stored, YYYY-MM-DD
    QString send;  // "T" for rows the viewer added
    GameRecord record;
};

// One entry of the date list: a day and the number of its rows.
struct DayCount {
    QString day; // YYYY-MM-DD; empty for rows without a day
    qint64 count = 0;
    bool operator==(const DayCount&) const = default;
};

// What the record list shows of a row: its number, its owner and its result.
struct ListRow {
    qint64 nums = 0;
    QString id, gos, options;
};

class RecordDb {
  public:
    // The database file's name in the game folder and its table.
    static constexpr const char* FileName = "gdata.jpm";
    static constexpr const char* Table = "gdata";
    // How long a statement waits for a lock that another program holds.
    static constexpr int BusyTimeoutMs = 2000;

    enum class Open {
        ExistingOnly,    // a missing file stays missing: the database is not open
        CreateIfMissing, // a missing file becomes a new database with the table
    };
    enum class SaveResult { Saved, Duplicate, Failed };
    enum class DeleteKind {
        One,    // the row with a record number
        Day,    // every row stored on a day, whoever owns it
        Mine,   // every row whose id is the user's
        Others, // every other row (rows without an id included)
        All,
    };

    // Opens `file`. The table and its indexes are created only in a new file or in a database
    // that holds no table at all; an existing table is never altered. A file that does not start
    // with the SQLite header is not opened (and so never written). A file without write
    // permission is opened read-only.
    explicit RecordDb(const QString& file, Open mode = Open::ExistingOnly);
    ~RecordDb();
    RecordDb(const RecordDb&) = delete;
    RecordDb& operator=(const RecordDb&) = delete;

    bool isOpen() const { return db_.isOpen(); }
    bool isReadOnly() const { return readOnly_; }
    QString fileName() const { return file_; }
    QString connectionName() const { return name_; }
    // Why the last operation (or the opening) failed; empty after a success.
    QString lastError() const { return error_; }
    // The same in words a player knows ("다른 프로그램이 기록 파일을 쓰고 있습니다", ...).
    QString lastReason() const { return ReasonText(error_); }
    static QString ReasonText(const QString& error);

    // The date list: one entry per stored day, newest day first, with its number of rows; all
    // rows, or only the rows whose id is `ownerId`.
    QList<DayCount> dayCounts() const;
    QList<DayCount> dayCounts(const QString& ownerId) const;
    // The rows stored on `day` (YYYY-MM-DD; "2026-3-1" is the same day), newest record number
    // first; all, or only the owner's.
    QList<StoredRecord> dayRecords(const QString& day) const;
    QList<StoredRecord> dayRecords(const QString& day, const QString& ownerId) const;
    // One page of a day's rows for the list, newest record number first: at most `limit` rows
    // whose number is below `below` (the last number of the page before; 0 for the first page),
    // all, or only the rows whose id is `*ownerId`. Reads only the columns the list shows.
    QList<ListRow> dayPage(const QString& day, const QString* ownerId, qint64 below, int limit) const;
    // The row with a record number.
    std::optional<StoredRecord> record(qint64 nums) const;
    // The number of rows of the table; -1 when it cannot be read.
    qint64 count() const;

    // Adds a record as a new row stored on `day`, unless a row with the same id, runs and wtime
    // exists (Duplicate). The row gets send "T"; myurl is left unset. `nums` receives the new
    // record number.
    SaveResult saveRecord(const GameRecord& record, const QDate& day = QDate::currentDate(),
                          qint64* nums = nullptr);
    // Writes the memo or the homepage address of one row; false when no row was changed.
    bool updateMemo(qint64 nums, const QString& memo);
    bool updateHomepage(qint64 nums, const QString& url);
    // Deletes rows of one kind: `nums` for One, `day` for Day, `myId` for Mine and Others.
    // The rows are not lost: in the same transaction they move, every column as it was, into the
    // trash table gdata_trash (made by the first delete), marked with the delete and its time, so
    // that undoLastDelete() can give them back. `gdata` itself is never altered.
    // Returns the number of rows deleted, -1 when the delete failed (nothing changed then).
    qint64 deleteRecords(DeleteKind kind, qint64 nums = 0, const QString& day = QString(),
                         const QString& myId = QString());
    // The number of rows the same delete would remove; -1 when the table cannot be read.
    qint64 countRecords(DeleteKind kind, qint64 nums = 0, const QString& day = QString(),
                        const QString& myId = QString()) const;
    // Gives back the rows of the last delete still in the trash, with all their columns and
    // record numbers (a row whose number has been taken meanwhile gets a new one), in one
    // transaction. Returns the number of rows restored, 0 when the trash is empty, -1 on failure.
    qint64 undoLastDelete();
    // The number of rows the last delete put in the trash (0 when none, -1 when unreadable).
    qint64 lastDeleteSize() const;
    // Removes for good the rows deleted more than TrashDays days before `now`. Returns the number
    // removed, -1 on failure.
    qint64 purgeTrash(const QDateTime& now = QDateTime::currentDateTimeUtc());
    static constexpr const char* TrashTable = "gdata_trash";
    static constexpr int TrashDays = 30;

    // Whether the table can be read at this moment, asked without waiting for a lock.
    bool readableNow() const;

    // Writes the row with a record number as a record file into `dir`, named after `when`
    // ("TGIBO-...gbo"; "TGIBO-...-2.gbo", "-3", ... when that name is taken: an existing file is
    // never overwritten). Returns the file name without folder, or empty text when there is no
    // such row or the file cannot be written (no file is left behind then).
    QString exportRecordFile(qint64 nums, const QString& dir,
                             const QDateTime& when = QDateTime::currentDateTime()) const;

    // One write transaction around many saves (an import): the write lock is taken at once.
    // Saves inside it do not commit by themselves. Commit returns false (and rolls back) when the
    // changes could not be stored. While it lasts the connection keeps up to BatchCacheKiB of
    // the file's pages in memory.
    bool beginBatch();
    bool commitBatch();
    void rollbackBatch();
    bool inBatch() const { return batch_; }
    static constexpr int BatchCacheKiB = 16384;

    // The statements that make the table and its indexes in a new database.
    static QStringList schemaStatements();
    // The statements that make the tables of per-day counts (gdata_days: all rows;
    // gdata_owner_days: each owner's rows, by the id column, whose declared type is `idType`)
    // and the triggers that keep them, and fill them from `gdata`. `gdata` itself is not altered.
    static QStringList dayCountStatements(const QString& idType = QStringLiteral("TEXT"));
    // Whether both date lists are read from the per-day counts (false: by scanning the table, as
    // in a read-only file that has none).
    bool hasDayCounts() const { return dayTable_; }

    // Messages of the commands that use the database, as the user sees them.
    static constexpr const char* DuplicateMessage = "이미 저장된 타빈기보 파일입니다   ";

  private:
    enum Statement {
        DaysAll,
        DaysOwner,
        DayAll,
        DayOwner,
        PageAll,
        PageOwner,
        OneRow,
        CountRows,
        DuplicateCheck,
        Insert,
        SetMemo,
        SetHomepage,
        DeleteOne,
        DeleteDay,
        DeleteMine,
        DeleteOthers,
        DeleteAll,
        StatementCount
    };
    // The prepared statement, or nullptr when the database is not open or it cannot be prepared.
    QSqlQuery* prepared(Statement s) const;
    bool run(QSqlQuery& q) const;
    bool exec(const QString& sql) const;
    QList<DayCount> readDays(QSqlQuery* q) const;
    QList<StoredRecord> readRows(QSqlQuery* q) const;
    qint64 runWrite(Statement s, const QVariantList& values);
    void createTableIfEmpty();
    void keepDayCounts();
    struct Column {
        QString name, type;
        bool key = false; // the table's integer primary key (its row id)
    };
    // The columns of `table` in order; empty when it does not exist. `ok` is false when the
    // schema could not be read.
    QList<Column> columnsOf(const QString& table, bool* ok = nullptr) const;
    bool hasTrash(bool* ok) const;
    bool ensureTrash(const QList<Column>& columns);
    bool beginWrite(bool& own);
    void setBatchCache(bool on);
    qint64 endWrite(bool own, qint64 result);

    QString file_;
    QString name_;
    QSqlDatabase db_;
    bool readOnly_ = false;
    bool dayTable_ = false;
    bool batch_ = false;
    std::optional<qint64> cacheSize_; // the page cache's size before the batch
    mutable QString error_;
    mutable std::array<std::optional<QSqlQuery>, StatementCount> queries_;
};
