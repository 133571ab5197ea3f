#include "app/Startup.h"

#include "browser/Dialogs.h"
#include "app/MainWindow.h"
#include "records/RecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QDataStream>
#include <QFile>
#include <QLibraryInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTranslator>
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

bool WantsKoreanDialogs(const QStringList& uiLanguages) {
    if (uiLanguages.isEmpty()) return false;
    const QString first = uiLanguages.first();
    return first == QLatin1String("ko") || first.startsWith(QLatin1String("ko-")) || first.startsWith(QLatin1String("ko_")) ||
           first.startsWith(QLatin1String("ko."));
}

QTranslator* InstallQtTranslations(const QStringList& uiLanguages) {
    if (!WantsKoreanDialogs(uiLanguages)) return nullptr;
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    // "qt_ko" gathers the catalogues of every Qt module (qtbase_ko, qtmultimedia_ko, ...).
    if (!translator->load(QStringLiteral("qt_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator.release();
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

QString RunningCopyLock::socketName() const {
    QString name = file_;
    if (name.endsWith(QLatin1String(".lock"))) name.chop(5);
    return name + QStringLiteral(".socket");
}

// ---- the hand-over of a later start's command line ----

namespace {

// What a later start sends: a mark, then the words' bytes.
constexpr quint32 HandOverMark = 0x7a495631; // "zIV1"
// More than any command line holds: a longer message is no hand-over.
constexpr qint64 MaxHandOver = 1 << 20;

} // namespace

bool HandOverToRunningCopy(const QString& socketName, const QList<QByteArray>& arguments, int timeoutMs) {
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << HandOverMark << arguments;
    }
    // No window exists in this copy: it asks once, blocking on the socket alone. The running copy
    // opens its door the moment it takes the lock, so a copy that holds the lock answers.
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(message);
    const bool sent = socket.waitForBytesWritten(timeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
    return sent;
}

RunningCopyDoor::RunningCopyDoor(const QString& socketName, QObject* parent) : QObject(parent), name_(socketName) {}

RunningCopyDoor::~RunningCopyDoor() = default;

bool RunningCopyDoor::open() {
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // The running copy's mark is ours: a socket left there belongs to a copy that no longer runs.
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) return false;
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            auto* received = new QByteArray;
            connect(socket, &QObject::destroyed, socket, [received] { delete received; });
            auto take = [socket, received] {
                *received += socket->readAll();
                if (received->size() > MaxHandOver) socket->abort();
            };
            connect(socket, &QLocalSocket::readyRead, socket, take);
            // The whole message has come once the later start has closed its end.
            connect(socket, &QLocalSocket::disconnected, this, [this, take, received] {
                take();
                if (received->size() > MaxHandOver) return;
                QDataStream in(*received);
                in.setVersion(QDataStream::Qt_6_0);
                quint32 mark = 0;
                QList<QByteArray> arguments;
                in >> mark >> arguments;
                if (in.status() == QDataStream::Ok && mark == HandOverMark) emit handedOver(arguments);
            });
        }
    });
    return true;
}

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

    // One running copy: a later one hands its command line to it and ends, saying nothing.
    v->lock_ = std::make_unique<RunningCopyLock>(startup.lockFolder);
    if (!v->lock_->tryLock()) {
        QList<QByteArray> words = startup.rawArguments;
        if (words.isEmpty())
            for (const QString& a : startup.arguments) words.append(QFile::encodeName(a));
        HandOverToRunningCopy(v->lock_->socketName(), words);
        return end(0);
    }
    // Later starts knock here from now on; what they hand over is read once the window runs.
    v->door_ = std::make_unique<RunningCopyDoor>(v->lock_->socketName());
    v->door_->open();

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

    v->window_ = std::make_unique<MainWindow>(f, v->speed_, dialogs);
    v->window_->show();
    if (opened) v->window_->openRecordAtStart(record);
    // A later start's file: the window comes to the front and opens it.
    QObject::connect(v->door_.get(), &RunningCopyDoor::handedOver, v->window_.get(),
                     [w = v->window_.get()](const QList<QByteArray>& words) { w->openFromSecondStart(CommandLinePath(words)); });
    return v;
}
