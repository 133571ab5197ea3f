#pragma once
// Analyses kept in the record database's file, in a table of the viewer's own
// (`zivi_analysis`: record number, key, the analysis as JSON, when it was made), beside `gdata`,
// which it never touches. A record read from a file has the number 0: its key alone finds it.

#include <QByteArray>
#include <QString>
#include <optional>

class AnalysisCache {
public:
    static constexpr const char* Table = "zivi_analysis";

    // The cache in the database open under `connectionName` (RecordDb::connectionName()). The
    // table is made when the first analysis is stored.
    explicit AnalysisCache(QString connectionName);

    // The analysis kept for record `nums` under `key`, none when there is none.
    std::optional<QByteArray> find(qint64 nums, const QString& key) const;
    // Keeps `data` for record `nums` under `key`, in place of one kept before; false when the
    // database could not take it (closed, read-only, locked).
    bool store(qint64 nums, const QString& key, const QByteArray& data);

private:
    QString connection_;
};
