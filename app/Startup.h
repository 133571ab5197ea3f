#pragma once
// The viewer's entry routine: the record file named on the command line, one running copy per
// user, the game folder and its database, the settings the viewer writes and reads at start, and
// the main window with the command line's record in its info panel.

#include "records/AppConfig.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <memory>

class Dialogs;
class QLocalServer;
class QLockFile;
class QTranslator;
class MainWindow;

// The path named on the command line: everything after the program's name is one path (words
// joined by single blanks), with every double quote removed.
QString CommandLinePath(const QStringList& arguments);
// The same on the words' bytes.
QByteArray CommandLinePath(const QList<QByteArray>& arguments);

// The mark of the running copy: a lock file in a folder of the user's own (the runtime folder),
// held as long as this object lives. A copy that ended without removing it does not block the
// next one.
class RunningCopyLock {
public:
    // `folder` empty: the user's runtime folder.
    explicit RunningCopyLock(const QString& folder = QString());
    ~RunningCopyLock();
    // Takes the mark; false when another running copy holds it.
    bool tryLock();
    QString fileName() const { return file_; }
    // The running copy's door for later starts: a local socket beside the mark.
    QString socketName() const;

private:
    QString file_;
    std::unique_ptr<QLockFile> lock_;
};

struct ViewerStartup {
    QStringList arguments; // the command line after the program's name
    // The same as the bytes the system gave (a file's name need not be UTF-8); when given, the
    // record file is named by these.
    QList<QByteArray> rawArguments;
    QString programFile;   // the running program's full path; its folder is the game folder
    QString lockFolder;    // where the running copy's mark lies; empty: the user's runtime folder
};

// A later start hands its command line (the words' bytes, unchanged) to the running copy through
// the door `socketName` and ends. False when no running copy took it within `timeoutMs` (one that
// is still starting opens its door after taking its mark).
bool HandOverToRunningCopy(const QString& socketName, const QList<QByteArray>& arguments, int timeoutMs = 5000);

// The running copy's door: a local socket, for the user alone, through which a later start hands
// over its command line.
class RunningCopyDoor : public QObject {
    Q_OBJECT
public:
    explicit RunningCopyDoor(const QString& socketName, QObject* parent = nullptr);
    ~RunningCopyDoor() override;
    // Opens the door (a stale socket of a copy that no longer runs is replaced); false when it
    // cannot be opened.
    bool open();

signals:
    // A later start's command line, each word as its bytes.
    void handedOver(const QList<QByteArray>& arguments);

private:
    QString name_;
    std::unique_ptr<QLocalServer> server_;
};

// The running viewer: the running copy's mark and the main window.
class Viewer {
public:
    // The entry routine. Returns null when the program is to end at once: another copy runs
    // (its command line handed over to that copy, which raises its window and opens the file
    // named there; nothing shown here; exit code 0) or the game folder has no database (after
    // telling the user so; exit code 1).
    static std::unique_ptr<Viewer> start(const ViewerStartup& startup, Dialogs& dialogs, int* exitCode = nullptr);
    ~Viewer();

    MainWindow* window() const { return window_.get(); }
    const AppFolders& folders() const { return folders_; }
    const ServerUrls& urls() const { return urls_; }
    int speed() const { return speed_; }

private:
    Viewer() = default;
    std::unique_ptr<RunningCopyLock> lock_;
    std::unique_ptr<RunningCopyDoor> door_;
    AppFolders folders_;
    ServerUrls urls_;
    int speed_ = 350;
    std::unique_ptr<MainWindow> window_;
};

// Whether Qt's own dialogs (the Yes/No/OK/Cancel buttons, the file dialogs) should speak Korean:
// the user's first interface language (QLocale::uiLanguages(), which follows $LANGUAGE, then the
// locale) is Korean.
bool WantsKoreanDialogs(const QStringList& uiLanguages);
// Installs Qt's Korean translations (Debian's qt6-translations-l10n) on the application when
// WantsKoreanDialogs(uiLanguages); returns the installed translator (deleting it removes it), or
// null when none was wanted or the catalogue is missing.
QTranslator* InstallQtTranslations(const QStringList& uiLanguages);

// The message of a game folder without its database.
inline constexpr const char* MissingDatabaseMessage =
    "타빈기보 데이터파일에 오류가 있습니다 \r\n타빈맞고를 다시 설치해 주시기 바랍니다  ";
