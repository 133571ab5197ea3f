// zivi-cli import DIR --db FILE: every record file of DIR (".gbo" in any case) stored in the
// record database as the viewer's "기보저장" stores one, in one transaction: a record whose id, moves
// and time equal a stored row's is skipped; files that are no record file are refused and named.

#include "browser/store/RecordDb.h"
#include "cli/Command.h"
#include "records/RecordFile.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

int usage() {
    PrintError(QStringLiteral("usage: zivi-cli import DIR --db FILE"));
    return 2;
}

int import(const QStringList& args) {
    QString dirPath, dbPath;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--db") && i + 1 < args.size())
            dbPath = args[++i];
        else if (dirPath.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            dirPath = args[i];
        else
            return usage();
    }
    if (dirPath.isEmpty() || dbPath.isEmpty()) return usage();
    const QDir dir(dirPath);
    if (!QFileInfo(dirPath).isDir()) {
        PrintError(QStringLiteral("%1: no such folder").arg(dirPath));
        return 2;
    }
    // Files only, by name, so that record numbers follow the names.
    QFileInfoList records;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        if (f.suffix().compare(QLatin1String("gbo"), Qt::CaseInsensitive) == 0) records.append(f);

    RecordDb db(dbPath, RecordDb::Open::CreateIfMissing);
    if (!db.isOpen()) {
        PrintError(QStringLiteral("%1: cannot open the record database: %2").arg(dbPath, db.lastError()));
        return 2;
    }
    if (!db.beginBatch()) {
        PrintError(QStringLiteral("%1: cannot write the record database: %2").arg(dbPath, db.lastError()));
        return 2;
    }

    const bool progress = isatty(fileno(stderr));
    const QDate today = QDate::currentDate();
    long long imported = 0, skipped = 0;
    QStringList refused;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QFileInfo& f = records[i];
        if (progress && (i % 200 == 0 || i + 1 == records.size())) {
            std::fprintf(stderr, "\rimporting %lld/%lld", (long long)(i + 1), (long long)records.size());
            std::fflush(stderr);
        }
        GameRecord record;
        QString why;
        if (!ReadRecordFile(f.filePath(), record, &why)) {
            refused.append(QStringLiteral("%1: %2").arg(f.filePath(), why));
            continue;
        }
        switch (db.saveRecord(record, today)) {
        case RecordDb::SaveResult::Saved:
            ++imported;
            break;
        case RecordDb::SaveResult::Duplicate:
            ++skipped;
            break;
        case RecordDb::SaveResult::Failed:
            db.rollbackBatch();
            if (progress) std::fprintf(stderr, "\n");
            PrintError(QStringLiteral("%1: cannot store %2: %3; nothing was imported")
                           .arg(dbPath, f.filePath(), db.lastError()));
            return 2;
        }
    }
    if (progress && !records.isEmpty()) std::fprintf(stderr, "\n");
    if (!db.commitBatch()) {
        PrintError(QStringLiteral("%1: cannot store the records: %2; nothing was imported")
                       .arg(dbPath, db.lastError()));
        return 2;
    }
    for (const QString& line : refused)
        PrintError(line);
    PrintOut(QStringLiteral("imported %1, skipped %2 duplicates, refused %3 files\n")
                 .arg(imported)
                 .arg(skipped)
                 .arg(refused.size()));
    return 0;
}

const Command importCmd("import", "import DIR --db FILE", import);

} // namespace
