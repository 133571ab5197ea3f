/*
 * Gets the viewer running: it joins the command line into one record path, installs Qt's own
 * Korean catalogue when the first UI language asks for it, and keeps one running copy through a
 * lock file. Viewer::start reads the named record first, then takes the lock, so a second copy
 * ends with code 0 before it touches settings or opens a window. Only after the lock does it set
 * up folders and server addresses, check the database file, write and read the settings, and show
 * the window, handing it the record read earlier.
 */
#include "board/Startup.h"

#include "board/Dialogs.h"
#include "board/MainWindow.h"
#include "records/RecordFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTranslator>
#include <cmath>

// The arguments are joined with spaces, so a path split at its spaces comes back whole, and every
// quote mark is dropped; e.g. "My and Game.rec" joined give My Game.rec. An empty list gives an
// empty path.
QString CommandLinePath(const QStringList& arguments) {
    QString path = arguments.join(QLatin1Char(' '));
    path.remove(QLatin1Char('"'));
    return path;
}

// Only the first preferred language counts: "ko", "ko-KR", "ko_KR" or "ko.UTF-8" match, while
// "kok" does not because no separator follows its "ko". An empty list means no.
bool WantsKoreanDialogs(const QStringList& uiLanguages) {
    if (uiLanguages.isEmpty()) return false;
    const QString first = uiLanguages.first();
    return first == QLatin1String("ko") || first.startsWith(QLatin1String("ko-")) || first.startsWith(QLatin1String("ko_")) ||
           first.startsWith(QLatin1String("ko."));
}

// Returns the installed translator, whose parent is the application object, or null when Korean is
// not wanted or the catalogue fails to load or install; on failure the unique_ptr deletes the
// translator.
QTranslator* InstallQtTranslations(const QStringList& uiLanguages) {
    if (!WantsKoreanDialogs(uiLanguages)) return nullptr;
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    // "qt_ko" gathers the catalogues of every Qt module (qtbase_ko, qtmultimedia_ko, ...).
    if (!translator->load(QStringLiteral("qt_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator.release();
}

// The lock file goes in the given folder, else in the runtime folder, which is created if missing;
// with neither it goes in the temporary folder, named per user so different users' copies do not
// block each other.
RunningCopyLock::RunningCopyLock(const QString& folder) {
    QString dir = folder;
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) {
        // No runtime folder: the temporary folder, with the user's name in the file's.
        QString user = qEnvironmentVariable("USER");
        if (user.isEmpty()) user = QStringLiteral("user");
        file_ = QDir::temp().filePath(QStringLiteral("zivi-%1.lock").arg(user));
    } else {
        QDir().mkpath(dir);
        file_ = QDir(dir).filePath(QStringLiteral("zivi.lock"));
    }
    lock_ = std::make_unique<QLockFile>(file_);
    // A running copy's mark never grows stale with age; one left by a copy that no longer runs is
    // taken over.
    lock_->setStaleLockTime(0);
}

RunningCopyLock::~RunningCopyLock() = default;

// Already holding the lock counts as success, so a second call in the same copy does not fail;
// otherwise there is one attempt with no waiting.
bool RunningCopyLock::tryLock() { return lock_->isLocked() || lock_->tryLock(0); }

Viewer::~Viewer() = default;

std::unique_ptr<Viewer> Viewer::start(const ViewerStartup& startup, Dialogs& dialogs, int* exitCode) {
    std::unique_ptr<Viewer> v(new Viewer);
    // Every early exit goes through end, which stores the code when a place for it was given and
    // returns no viewer.
    auto end = [exitCode](int code) {
        if (exitCode) *exitCode = code;
        return std::unique_ptr<Viewer>();
    };
    if (exitCode) *exitCode = 0;

    // A record file named on the command line; anything else named there is dropped quietly.
    QString path = CommandLinePath(startup.arguments);
    GameRecord record;
    // A path that is not a file, or a file that does not read as a record, is cleared, so the
    // window opens without a record instead of failing.
    if (!path.isEmpty() && !QFileInfo(path).isFile()) path.clear();
    if (!path.isEmpty() && !ReadRecordFile(path, record)) path.clear();

    // One running copy: a second one ends at once, saying nothing, and leaves its file unopened.
    v->lock_ = std::make_unique<RunningCopyLock>(startup.lockFolder);
    if (!v->lock_->tryLock()) return end(0);

    v->urls_ = MakeServerUrls(ReadServerBase());
    AppFolders& f = v->folders_;
    f = MakeAppFolders(QFileInfo(startup.programFile).absolutePath());
    if (!QFileInfo(f.DownloadDir).isDir()) QDir().mkpath(f.DownloadDir);
    QGuiApplication::setApplicationDisplayName(f.Title);

    // Without the database file an error is shown and the copy ends with code 1.
    if (!QFileInfo::exists(f.DatabaseFile)) {
        dialogs.critical(nullptr, f.Title, QString::fromUtf8(MissingDatabaseMessage));
        return end(1);
    }

    const QString option = QStringLiteral("OPTION");
    WriteSetting(f.RegistryApp, option, QStringLiteral("EXENAME"), QFileInfo(startup.programFile).absoluteFilePath());
    const QString exportDir = ReadSetting(f.RegistryApp, option, QStringLiteral("GIBODIR"));
    // A saved export folder that still exists is used, with a trailing slash added; otherwise the
    // program's folder becomes the export folder and is written back as the setting.
    if (!exportDir.isEmpty() && QFileInfo(exportDir).isDir()) {
        f.ExportDir = exportDir.endsWith(QLatin1Char('/')) ? exportDir : exportDir + QLatin1Char('/');
    } else {
        WriteSetting(f.RegistryApp, option, QStringLiteral("GIBODIR"), f.AppDir);
        f.ExportDir = f.AppDir;
    }
    f.MyId = ReadSetting(QStringLiteral("TavinMatgo"), QStringLiteral("Setup"), QStringLiteral("MYID"));
    // The stored replay speed is rounded to the nearest whole number, halves away from zero; e.g.
    // 2.5 gives 3.
    v->speed_ = int(std::lround(ReadReplaySpeed().toDouble()));

    v->window_ = std::make_unique<frmGame>(f, v->speed_, dialogs);
    v->window_->show();
    // The record is handed over only after the window is shown.
    if (!path.isEmpty()) v->window_->openRecordAtStart(record);
    return v;
}
