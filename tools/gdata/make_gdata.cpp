// zivi-gdata FILE: makes the game folder's record database, the table `gdata` without rows, when
// FILE does not exist yet. An existing file is never touched.
#include "browser/store/RecordDb.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: zivi-gdata FILE\n");
        return 2;
    }
    const QString file = args[1];
    if (QFileInfo::exists(file)) return 0;
    // Made under another name first, so that a failed run leaves no half-made database behind.
    const QString fresh = file + QStringLiteral(".new");
    QFile::remove(fresh);
    bool made = false;
    {
        RecordDb db(fresh, RecordDb::Open::CreateIfMissing);
        made = db.isOpen() && db.count() == 0;
        if (!made) std::fprintf(stderr, "zivi-gdata: %s\n", qPrintable(db.lastError()));
    }
    if (!made || !QFile::rename(fresh, file)) {
        QFile::remove(fresh);
        std::fprintf(stderr, "zivi-gdata: cannot make %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}
