#include "board/Startup.h"

#include "board/Dialogs.h"
#include "board/MainWindow.h"
#include "records/RecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QStandardPaths>
#include <cmath>

QString CommandLinePath(const QStringList& arguments) {
    QString path = arguments.join(QLatin1Char(' '));
    path.remove(QLatin1Char('"'));
    return path;
}

QByteArray CommandLinePath(const QList<QByteArray>& arguments) {
    QByteArray path = arguments.join(' ');
    path.replace("\"", "");
    return path;
}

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

bool RunningCopyLock::tryLock() { return lock_->isLocked() || lock_->tryLock(0); }

Viewer::~Viewer() = default;

std::unique_ptr<Viewer> Viewer::start(const ViewerStartup& startup, Dialogs& dialogs, int* exitCode) {
    std::unique_ptr<Viewer> v(new Viewer);
    auto end = [exitCode](int code) {
        if (exitCode) *exitCode = code;
        return std::unique_ptr<Viewer>();
    };
    if (exitCode) *exitCode = 0;

    // A record file named on the command line; anything else named there is dropped quietly.
    // It is opened by its bytes: a name that is not UTF-8 has no exact text.
    const QByteArray path = startup.rawArguments.isEmpty() ? QFile::encodeName(CommandLinePath(startup.arguments))
                                                           : CommandLinePath(startup.rawArguments);
    GameRecord record;
    const bool opened = !path.isEmpty() && ReadRecordFileAt(path, record);

    // One running copy: a second one ends at once, saying nothing, and leaves its file unopened.
    v->lock_ = std::make_unique<RunningCopyLock>(startup.lockFolder);
    if (!v->lock_->tryLock()) return end(0);

    v->urls_ = MakeServerUrls(ReadServerBase());
    AppFolders& f = v->folders_;
    f = MakeAppFolders(QFileInfo(startup.programFile).absolutePath());
    if (!QFileInfo(f.DownloadDir).isDir()) QDir().mkpath(f.DownloadDir);
    QGuiApplication::setApplicationDisplayName(f.Title);

    if (!QFileInfo::exists(f.DatabaseFile)) {
        dialogs.critical(nullptr, f.Title, QString::fromUtf8(MissingDatabaseMessage));
        return end(1);
    }

    const QString option = QStringLiteral("OPTION");
    WriteSetting(f.RegistryApp, option, QStringLiteral("EXENAME"), QFileInfo(startup.programFile).absoluteFilePath());
    const QString exportDir = ReadSetting(f.RegistryApp, option, QStringLiteral("GIBODIR"));
    if (!exportDir.isEmpty() && QFileInfo(exportDir).isDir()) {
        f.ExportDir = exportDir.endsWith(QLatin1Char('/')) ? exportDir : exportDir + QLatin1Char('/');
    } else {
        WriteSetting(f.RegistryApp, option, QStringLiteral("GIBODIR"), f.AppDir);
        f.ExportDir = f.AppDir;
    }
    f.MyId = ReadSetting(QStringLiteral("TavinMatgo"), QStringLiteral("Setup"), QStringLiteral("MYID"));
    v->speed_ = int(std::lround(ReadReplaySpeed().toDouble()));

    v->window_ = std::make_unique<frmGame>(f, v->speed_, dialogs);
    v->window_->show();
    if (opened) v->window_->openRecordAtStart(record);
    return v;
}
