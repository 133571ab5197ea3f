// zivi-cli import DIR --db FILE: every record file of DIR (".gbo" in any case) stored in the
// record database as the viewer's "기보저장" stores one, in one transaction: a record whose id, moves
// and time equal a stored row's is skipped; files that are no record file are refused and named.
// Every file is read by the name the folder holds (a name need not be UTF-8), and the last line
// accounts for every file seen: imported, duplicates, refused and, when there are any, unreadable.

#include "browser/store/RecordDb.h"
#include "cli/Command.h"
#include "records/Cp949.h"
#include "records/RecordFile.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int usage() {
    PrintError(QStringLiteral("usage: zivi-cli import DIR --db FILE"));
    return 2;
}

struct FolderFile {
    QByteArray path; // as the system knows it
    QString shown;   // as it is written to the user
};

// A name as the user reads it: UTF-8, or else the Korean code page that files copied from Windows
// carry.
QString shownName(const QByteArray& path) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(path);
    return utf8.hasError() ? cp949::decode(path) : text;
}

// The files of a folder (hidden ones too, links to files followed) whose names end in ".gbo" in
// any case, by name; false when the folder cannot be listed.
bool recordFiles(const QByteArray& dir, QList<FolderFile>& out) {
    DIR* d = ::opendir(dir.constData());
    if (!d) return false;
    const QByteArray prefix = dir.endsWith('/') ? dir : dir + '/';
    while (const dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name.size() < 4 || name.right(4).toLower() != ".gbo") continue;
        const QByteArray path = prefix + name;
        struct stat st {};
        if (::stat(path.constData(), &st) != 0 || S_ISDIR(st.st_mode)) {
            // A dangling link or a name that vanished is still a file the folder listed.
            if (::lstat(path.constData(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        }
        out.append({path, shownName(path)});
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(), [](const FolderFile& a, const FolderFile& b) {
        const int c = a.shown.compare(b.shown);
        return c != 0 ? c < 0 : a.path < b.path;
    });
    return true;
}

int import(const QStringList& args) {
    QString dirPath, dbPath;
    QByteArray dirBytes;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--db") && i + 1 < args.size())
            dbPath = args[++i];
        else if (dirPath.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            dirPath = args[i];
            dirBytes = RawArguments().value(i, QFile::encodeName(args[i]));
        } else
            return usage();
    }
    if (dirPath.isEmpty() || dbPath.isEmpty()) return usage();
    struct stat st {};
    if (dirBytes.contains('\0') || ::stat(dirBytes.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        PrintError(QStringLiteral("%1: no such folder").arg(dirPath));
        return 2;
    }
    // Files only, by name, so that record numbers follow the names.
    QList<FolderFile> records;
    if (!recordFiles(dirBytes, records)) {
        PrintError(QStringLiteral("%1: cannot list the folder").arg(dirPath));
        return 2;
    }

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
    QStringList refused, unreadable;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const FolderFile& f = records[i];
        if (progress && (i % 200 == 0 || i + 1 == records.size())) {
            std::fprintf(stderr, "\rimporting %lld/%lld", (long long)(i + 1), (long long)records.size());
            std::fflush(stderr);
        }
        GameRecord record;
        QByteArray bytes;
        QString why;
        if (!ReadRecordFileBytes(f.path, bytes, &why)) {
            unreadable.append(QStringLiteral("%1: %2").arg(f.shown, why));
            continue;
        }
        if (!ReadRecordBytes(bytes, record, &why)) {
            refused.append(QStringLiteral("%1: %2").arg(f.shown, why));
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
                           .arg(dbPath, f.shown, db.lastError()));
            return 2;
        }
    }
    if (progress && !records.isEmpty()) std::fprintf(stderr, "\n");
    if (!db.commitBatch()) {
        PrintError(QStringLiteral("%1: cannot store the records: %2; nothing was imported")
                       .arg(dbPath, db.lastError()));
        return 2;
    }
    for (const QString& line : refused + unreadable)
        PrintError(line);
    QString last = QStringLiteral("imported %1, skipped %2 duplicates, refused %3 files")
                       .arg(imported)
                       .arg(skipped)
                       .arg(refused.size());
    if (!unreadable.isEmpty()) last += QStringLiteral(", %1 unreadable").arg(unreadable.size());
    PrintOut(last + QLatin1Char('\n'));
    return 0;
}

const Command importCmd("import", "import DIR --db FILE", import);

} // namespace
