/*
 * Reads and writes analysis blobs keyed by record number and key, in a table on a named Qt SQL
 * connection. find gives nothing when the connection, the table or the row is absent. store
 * creates the table on first use and overwrites any earlier row for the same pair.
 */
#include "browser/store/AnalysisCache.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

AnalysisCache::AnalysisCache(QString connectionName) : connection_(std::move(connectionName)) {}

std::optional<QByteArray> AnalysisCache::find(qint64 nums, const QString& key) const {
    if (!QSqlDatabase::contains(connection_)) return std::nullopt;
    // Passing false does not open a closed connection, so a closed one yields nothing.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // Checking for the table avoids a query error before the first store has created it.
    if (!db.isOpen() || !db.tables().contains(QLatin1String(Table))) return std::nullopt;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT data FROM %1 WHERE nums = ? AND key = ?").arg(QLatin1String(Table)));
    q.addBindValue(nums);
    q.addBindValue(key);
    if (!q.exec() || !q.next()) return std::nullopt;
    return q.value(0).toByteArray();
}

bool AnalysisCache::store(qint64 nums, const QString& key, const QByteArray& data) {
    if (!QSqlDatabase::contains(connection_)) return false;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isOpen()) return false;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (nums INTEGER NOT NULL, key TEXT NOT NULL, data BLOB NOT NULL, "
                               "made TEXT NOT NULL, PRIMARY KEY (nums, key))")
                    .arg(QLatin1String(Table))))
        return false;
    // Because of the primary key, a repeat store for the same nums and key replaces data and made.
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (nums, key, data, made) VALUES (?, ?, ?, ?)").arg(QLatin1String(Table)));
    q.addBindValue(nums);
    q.addBindValue(key);
    q.addBindValue(data);
    q.addBindValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return q.exec();
}
