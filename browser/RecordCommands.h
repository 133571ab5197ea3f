#pragma once
// The record management commands of the local tab and the record info panel: the five deletes,
// export to a record file, the memo and the homepage address of the user's own records, the
// export folder, and storing a record opened from a file. Each command asks and tells the user
// through message boxes of the program's title; after a change to the table the date list and the
// record list are rebuilt (after a memo or homepage only the list). The commands see the list and
// the panel only through RecordSelection and ShownRecord.
//
// The memo and the homepage are written only into the list row the panel shows, and only while
// that row is the list's selected row. A statement that fails is told as such, never as done.

#include "browser/RecordSelection.h"
#include "records/AppConfig.h"
#include "records/GameRecord.h"

#include <QObject>
#include <QPointer>

#include <optional>

class Dialogs;
class QWidget;
class RecordDb;
class UrlReachable;

class RecordCommands : public QObject {
    Q_OBJECT
public:
    // Every message of the commands, as the user reads it.
    static const char* const NoRowToDelete;
    static const char* const DeletedOne;
    static const char* const NoRecordsOnDay;
    static const char* const DeletedDay;
    static const char* const Done;
    static const char* const NoRowToExport;
    static const char* const AskExport;
    static const char* const Exported;
    static const char* const ExportFailed;
    static const char* const MemoNotYours;
    static const char* const NoRowForMemo;
    static const char* const MemoLength;
    static const char* const AskMemo;
    static const char* const MemoSaved;
    static const char* const MemoFailed;
    static const char* const HomepageNotYours;
    static const char* const HomepageForm;
    static const char* const HomepageUnreachable;
    static const char* const AskHomepage;
    static const char* const HomepageSaved;
    static const char* const HomepageFailed;
    static const char* const FolderTitle;
    static const char* const AskSave;
    static const char* const SaveFailed;
    static const char* const DeleteFailed;
    static const char* const NothingToDelete;
    static const char* const NothingToUndo;
    static const char* const UndoFailed;
    static const char* const CanUndo;
    static const char* const ExportFolderUnwritable;
    // The questions before a delete: what goes, in the player's words, and how many records.
    // One record: its title and time of play.
    static QString AskDeleteOne(const GameRecord& record);
    // A day's records.
    static QString AskDeleteDay(const QString& day, qint64 count);
    // "내기록 모두삭제", "남기록 모두삭제", "모두삭제".
    static QString AskDeleteMine(qint64 count);
    static QString AskDeleteOthers(qint64 count);
    static QString AskDeleteAll(qint64 count);
    // The first line of every delete question: "남기록 모두삭제: 127개의 기보를 삭제합니다".
    static QString DeleteHeadline(const QString& command, qint64 count);
    // After "되돌리기".
    static QString Restored(qint64 count);
    // The question when the export folder cannot be written: it offers "설정".
    static QString AskOtherExportFolder(const QString& folder);

    // The memo's length rule: empty, or 20 to 200 bytes in the Korean code page.
    static constexpr int MemoMinBytes = 20, MemoMaxBytes = 200;
    static bool MemoLengthAllowed(const QString& memo);

    // `folders` is the window's own: the export folder changes there. `db` may be null. `owner`
    // owns the commands and the message boxes; `list` and `shown` outlive them.
    RecordCommands(QWidget* owner, Dialogs& dialogs, RecordDb* db, AppFolders& folders, RecordSelection* list,
                   ShownRecord* shown);
    ~RecordCommands() override;
    // The window's unload: the database goes away, later commands find none.
    void setDatabase(RecordDb* db) { db_ = db; }

    // "선택한 기보삭제" and the panel's "기보삭제".
    void deleteSelected();
    // "선택한 날짜모두삭제".
    void deleteDay();
    // "내기록 모두삭제", "남기록 모두삭제", "모두삭제".
    void deleteMine();
    void deleteOthers();
    void deleteAll();
    // "되돌리기": the rows of the last delete back in the table.
    void undoDelete();
    // "내보내기": the selected row as a record file in the export folder, which is then opened.
    void exportSelected();
    // " 메 모   저 장".
    void saveMemo();
    // "내홈피주소입력": checked for reachability first; the rest of the command follows the answer.
    void saveHomepage();
    // A click on the read-only homepage box: a reachable address opens in the browser.
    void openHomepage();
    // "설정": the export folder.
    void chooseExportFolder();
    // The storing part of "기보저장": asks, then stores the record under today (a duplicate is
    // told and not stored). The caller starts the replay whatever the answer.
    void offerToSave(const GameRecord& record);

    // Whether a homepage address is being checked (its command waits for the answer).
    bool checkingHomepage() const { return !check_.isNull(); }
    // How long a reachability check may take (3 seconds; tests shorten it).
    void setReachTimeout(int ms) { reachTimeoutMs_ = ms; }

signals:
    // A homepage command's check has been answered and the command has run to its end.
    void homepageCommandFinished();

private:
    // The record number of the list row that the panel shows while that row is selected.
    std::optional<qint64> shownSelectedRow() const;
    void afterDelete(qint64 deleted, const QString& doneMessage, bool hidePanel);
    // Counts what a delete would remove; false (and told) when there is nothing or it cannot be read.
    bool countForDelete(qint64 count, bool nothingIsAnError);
    void deleteKind(int kind, const QString& question);
    void exportTo(qint64 nums);
    void homepageChecked(qint64 nums, const QString& address, bool reachable);
    void information(const QString& text);
    void critical(const QString& text);

    QWidget* owner_;
    Dialogs& dialogs_;
    RecordDb* db_;
    AppFolders& folders_;
    RecordSelection* list_;
    ShownRecord* shown_;
    QPointer<UrlReachable> check_;
    QPointer<UrlReachable> openCheck_;
    int reachTimeoutMs_;
};
