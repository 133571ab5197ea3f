/*
 * Carries out the record list's commands against the RecordDb: deleting one record, a day, the
 * user's own, the others' or all records, undoing a delete, exporting a record file, saving a memo
 * or a homepage address, opening a homepage, choosing the export folder, and offering to save a
 * record. Each command reads the selection from the RecordSelection and the shown record from the
 * ShownRecord, asks through Dialogs, and then refills or refreshes the list. A null db_ makes each
 * database step count as failed (-1, an empty name, false or Failed). Homepage addresses are first
 * checked for reachability by UrlReachable, and the answer arrives later in homepageChecked.
 */
#include "browser/RecordCommands.h"

#include "browser/Dialogs.h"
#include "browser/UrlReachable.h"
#include "browser/store/RecordDb.h"
#include "records/Cp949.h"
#include "records/RecordFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

// The messages are UTF-8 text, decoded by text() when shown; their trailing spaces are part of the
// message.
const char* const RecordCommands::NoRowToDelete = "삭제하실 기보를 선택해 주세요  ";
const char* const RecordCommands::DeletedOne = "선택하신 기보가 삭제되었습니다  ";
const char* const RecordCommands::NoRecordsOnDay = "해당 날짜에 타빈기보가 존재하지 않습니다  ";
const char* const RecordCommands::DeletedDay = "선택하신 날짜의 기보가 모두 삭제되었습니다  ";
const char* const RecordCommands::Done = "정상적으로 처리되었습니다  ";
const char* const RecordCommands::NoRowToExport = "내보내실 기보파일을 선택해 주시기 바랍니다   ";
const char* const RecordCommands::AskExport = "선택하신 타빈 기보파일을 파일로 저장하시겠습니까?   ";
const char* const RecordCommands::Exported = "타빈맞고 기보파일이 저장되었습니다 \r\n파일명 : ";
const char* const RecordCommands::ExportFailed = "기보파일을 저장하지 못했습니다";
const char* const RecordCommands::MemoNotYours = "메모남기기는 자신의 기보기록에만 입력할 수 있습니다  ";
const char* const RecordCommands::NoRowForMemo = "메모를 하시려면 먼저 기보를 선택해 주세요 ";
const char* const RecordCommands::MemoLength =
    "메모는 한글기준 10글자이상(영문20자) 100글자 이하로 입력해주세요 ";
const char* const RecordCommands::AskMemo = "입력하신 메모를 선택하신 기보에 저장하시겠습니까?   ";
const char* const RecordCommands::MemoSaved = "선택하신 기보에 메모가 저장되었습니다  ";
const char* const RecordCommands::MemoFailed = "메모를 저장하지 못했습니다";
const char* const RecordCommands::HomepageNotYours = "홈페이지 주소는 자신의 기록에만 입력할 수 있습니다  ";
const char* const RecordCommands::HomepageForm =
    "홈페이지 및 블로그등의 주소를 http:// 를 포함하여 입력해주세요 ";
const char* const RecordCommands::HomepageUnreachable =
    "입력하신 주소는 존재하지 않는 주소입니다\r\n다시 확인후 입력해 주세요";
const char* const RecordCommands::AskHomepage = "입력하신 인터넷주소를 본 기보에 저장하시겠습니까?";
const char* const RecordCommands::HomepageSaved = "저장되었습니다  ";
const char* const RecordCommands::HomepageFailed = "홈페이지 주소를 저장하지 못했습니다";
const char* const RecordCommands::FolderTitle = "타빈기보를 내보낼 폴더설정.";
const char* const RecordCommands::AskSave = "타빈기보를 저장하시고 보시겠습니까?  ";
const char* const RecordCommands::SaveFailed = "타빈기보를 저장하지 못했습니다";
const char* const RecordCommands::DeleteFailed = "타빈기보를 삭제하지 못했습니다";
const char* const RecordCommands::NothingToDelete = "삭제할 타빈기보가 없습니다  ";
const char* const RecordCommands::NothingToUndo = "되돌릴 삭제가 없습니다  ";
const char* const RecordCommands::UndoFailed = "삭제를 되돌리지 못했습니다";
const char* const RecordCommands::CanUndo = "삭제한 기보는 되돌리기(Ctrl+Z)로 되살릴 수 있습니다";
const char* const RecordCommands::ExportFolderUnwritable = "내보낼 폴더에 기보파일을 저장할 수 없습니다";

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

const QString HttpPrefix = QStringLiteral("http://");

} // namespace

// For example, ("모두삭제", 3) gives "모두삭제: 3개의 기보를 삭제합니다".
QString RecordCommands::DeleteHeadline(const QString& command, qint64 count) {
    return command + QStringLiteral(": ") + QString::number(count) + QStringLiteral("개의 기보를 삭제합니다");
}

namespace {

// A delete question: the headline, what goes, the question itself and how to get it back.
QString deleteQuestion(const char* command, qint64 count, const QString& what, const QString& question) {
    // The parts are joined with \r\n. An empty what adds no line, and a blank line always sets the
    // question apart from the headline.
    QString out = RecordCommands::DeleteHeadline(text(command), count) + QStringLiteral("\r\n");
    if (!what.isEmpty()) out += what + QStringLiteral("\r\n");
    return out + QStringLiteral("\r\n") + question + QStringLiteral("\r\n") + text(RecordCommands::CanUndo);
}

// A record's title as one short line.
QString shortTitle(const QString& cont) {
    // Only the first line counts, with carriage returns removed and spaces trimmed. A title of 41
    // characters or more is cut to 39 and ends with an ellipsis, so it is 40 long.
    QString title = cont.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r')).trimmed();
    constexpr int Longest = 40;
    if (title.size() > Longest) title = title.left(Longest - 1) + QChar(0x2026);
    return title.isEmpty() ? QStringLiteral("(제목 없음)") : title;
}

} // namespace

// The question names the record by its short title and its game time.
QString RecordCommands::AskDeleteOne(const GameRecord& record) {
    return deleteQuestion("선택한 기보삭제", 1,
                          QStringLiteral("제목: ") + shortTitle(record.cont) + QStringLiteral("\r\n대결시간: ") + record.wtime,
                          QStringLiteral("선택하신 기보를 삭제하시겠습니까?  "));
}

QString RecordCommands::AskDeleteDay(const QString& day, qint64 count) {
    return deleteQuestion("선택한 날짜모두삭제", count, QString(),
                          QStringLiteral("<") + day + QStringLiteral("> 날짜의 기보를 모두 삭제하시겠습니까?  "));
}

QString RecordCommands::AskDeleteMine(qint64 count) {
    return deleteQuestion("내기록 모두삭제", count, QString(), QStringLiteral("나의 타빈기보 목록을 모두 삭제하시겠습니까?  "));
}

QString RecordCommands::AskDeleteOthers(qint64 count) {
    return deleteQuestion("남기록 모두삭제", count, QString(), QStringLiteral("상대의 타빈기보 목록을 모두 삭제하시겠습니까?  "));
}

QString RecordCommands::AskDeleteAll(qint64 count) {
    return deleteQuestion("모두삭제", count, QString(), QStringLiteral("타빈기보 목록을 모두 삭제하시겠습니까?  "));
}

QString RecordCommands::Restored(qint64 count) {
    return QStringLiteral("되돌리기: ") + QString::number(count) + QStringLiteral("개의 기보를 되살렸습니다  ");
}

// The folder is shown with the platform's native separators.
QString RecordCommands::AskOtherExportFolder(const QString& folder) {
    return text(ExportFolderUnwritable) + QStringLiteral("\r\n") + QDir::toNativeSeparators(folder) +
           QStringLiteral("\r\n설정에서 다른 폴더를 고르시겠습니까?");
}

// An empty memo is always allowed. The length is measured in CP949 bytes, where a Hangul syllable
// takes two bytes and an ASCII letter one, so "가나다" counts as 6.
bool RecordCommands::MemoLengthAllowed(const QString& memo) {
    if (memo.isEmpty()) return true;
    const qsizetype bytes = cp949::encode(memo).size();
    return bytes >= MemoMinBytes && bytes <= MemoMaxBytes;
}

// db_ may be null; the commands then report their database steps as failed.
RecordCommands::RecordCommands(QWidget* owner, Dialogs& dialogs, RecordDb* db, AppFolders& folders,
                               RecordSelection* list, ShownRecord* shown)
    : QObject(owner), owner_(owner), dialogs_(dialogs), db_(db), folders_(folders), list_(list), shown_(shown),
      reachTimeoutMs_(UrlReachable::DefaultTimeoutMs) {
    // Deleted rows are kept for TrashDays days, then go for good.
    if (db_) db_->purgeTrash();
}

RecordCommands::~RecordCommands() = default;

void RecordCommands::information(const QString& message) { dialogs_.information(owner_, folders_.Title, message); }

void RecordCommands::critical(const QString& message) { dialogs_.critical(owner_, folders_.Title, message); }

// The row counts only when the shown record is the selected row, so a memo or homepage is never
// written to a different record than the one on screen.
std::optional<qint64> RecordCommands::shownSelectedRow() const {
    const std::optional<qint64> shown = shown_->listRow();
    if (!shown || list_->selectedNums() != shown) return std::nullopt;
    return shown;
}

// A negative count is a failure and shows the database's reason. The list is refilled in every
// case, and the shown panel is dismissed when hidePanel is set.
void RecordCommands::afterDelete(qint64 deleted, const QString& doneMessage, bool hidePanel) {
    if (deleted < 0) critical(text(DeleteFailed) + QStringLiteral("\r\n") + (db_ ? db_->lastReason() : QString()));
    else information(doneMessage);
    if (hidePanel) shown_->dismiss();
    list_->fillDateList();
}

// A negative count reports the database failure. Zero reports NoRecordsOnDay as an error when
// nothingIsAnError is set, and NothingToDelete as information otherwise. Only a positive count
// lets the delete go on.
bool RecordCommands::countForDelete(qint64 count, bool nothingIsAnError) {
    if (count < 0) {
        critical(text(DeleteFailed) + QStringLiteral("\r\n") + (db_ ? db_->lastReason() : QString()));
        return false;
    }
    if (count == 0) {
        if (nothingIsAnError) critical(text(NoRecordsOnDay));
        else information(text(NothingToDelete));
        return false;
    }
    return true;
}

// A listed record without a game time shows its ctime in the question instead. When the row cannot
// be read, an empty record is used and the title shows the placeholder.
void RecordCommands::deleteSelected() {
    const std::optional<qint64> nums = list_->selectedNums();
    if (!nums) {
        critical(text(NoRowToDelete));
        return;
    }
    const std::optional<StoredRecord> row = list_->listedRecord(*nums);
    GameRecord shown = row ? row->record : GameRecord();
    if (shown.wtime.isEmpty() && row) shown.wtime = row->ctime;
    if (!dialogs_.question(owner_, folders_.Title, AskDeleteOne(shown))) return;
    const qint64 deleted = db_ ? db_->deleteRecords(RecordDb::DeleteKind::One, *nums) : -1;
    afterDelete(deleted, text(DeletedOne), true);
}

// The list is checked for records before the database is counted, so an empty day is reported
// without a query.
void RecordCommands::deleteDay() {
    if (list_->listsNoRecords()) {
        critical(text(NoRecordsOnDay));
        return;
    }
    const QString day = list_->day();
    // Every record of the day goes, whoever owns it: the count is the table's, not the list's.
    const qint64 count = db_ ? db_->countRecords(RecordDb::DeleteKind::Day, 0, day) : -1;
    if (!countForDelete(count, true)) return;
    if (!dialogs_.question(owner_, folders_.Title, AskDeleteDay(day, count))) return;
    const qint64 deleted = db_ ? db_->deleteRecords(RecordDb::DeleteKind::Day, 0, day) : -1;
    afterDelete(deleted, text(DeletedDay), true);
}

// The kind arrives as an int and is cast back to DeleteKind. MyId is passed so the database can
// tell the user's records from the others'. The shown panel stays, unlike single or whole-day
// deletes.
void RecordCommands::deleteKind(int kind, const QString& question) {
    const auto k = RecordDb::DeleteKind(kind);
    if (!dialogs_.question(owner_, folders_.Title, question)) return;
    const qint64 deleted = db_ ? db_->deleteRecords(k, 0, QString(), folders_.MyId) : -1;
    afterDelete(deleted, text(Done), false);
}

void RecordCommands::deleteMine() {
    const qint64 count = db_ ? db_->countRecords(RecordDb::DeleteKind::Mine, 0, QString(), folders_.MyId) : -1;
    if (countForDelete(count, false)) deleteKind(int(RecordDb::DeleteKind::Mine), AskDeleteMine(count));
}

void RecordCommands::deleteOthers() {
    const qint64 count = db_ ? db_->countRecords(RecordDb::DeleteKind::Others, 0, QString(), folders_.MyId) : -1;
    if (countForDelete(count, false)) deleteKind(int(RecordDb::DeleteKind::Others), AskDeleteOthers(count));
}

void RecordCommands::deleteAll() {
    const qint64 count = db_ ? db_->countRecords(RecordDb::DeleteKind::All) : -1;
    if (countForDelete(count, false)) deleteKind(int(RecordDb::DeleteKind::All), AskDeleteAll(count));
}

// -1 is a failure, 0 means there is nothing to undo, and only a positive count refills the list.
void RecordCommands::undoDelete() {
    const qint64 restored = db_ ? db_->undoLastDelete() : -1;
    if (restored < 0) {
        critical(text(UndoFailed) + QStringLiteral("\r\n") + (db_ ? db_->lastReason() : QString()));
        return;
    }
    if (restored == 0) {
        information(text(NothingToUndo));
        return;
    }
    information(Restored(restored));
    list_->fillDateList();
}

// When the export folder is missing or not writable, the user may choose another. The record is
// exported only if the folder really changed and the new one is writable; a cancelled choice
// leaves ExportDir as before and exports nothing.
void RecordCommands::exportSelected() {
    const std::optional<qint64> nums = list_->selectedNums();
    if (!nums) {
        information(text(NoRowToExport));
        return;
    }
    // A folder that cannot be written (the program folder of an install for all users): one
    // question, which offers to choose another; the chosen folder gets the record at once.
    const QFileInfo folder(folders_.ExportDir);
    if (!folder.isDir() || !folder.isWritable()) {
        if (!dialogs_.question(owner_, folders_.Title, AskOtherExportFolder(folders_.ExportDir))) return;
        const QString before = folders_.ExportDir;
        chooseExportFolder();
        const QFileInfo chosen(folders_.ExportDir);
        if (folders_.ExportDir != before && chosen.isDir() && chosen.isWritable()) exportTo(*nums);
        return;
    }
    if (!dialogs_.confirm(owner_, folders_.Title, text(AskExport))) return;
    exportTo(*nums);
}

// An empty name means the export failed. The record is then read again and checked for a round
// trip, so a field that would not read back is named. Otherwise a plain failure message is shown.
// On success, the export folder is opened.
void RecordCommands::exportTo(qint64 nums) {
    const QString name = db_ ? db_->exportRecordFile(nums, folders_.ExportDir) : QString();
    if (name.isEmpty()) {
        // A record whose file would not read back as the record: said so, with the field and why.
        QString why;
        if (const auto row = db_ ? db_->record(nums) : std::nullopt; row && !CheckRecordRoundTrip(row->record, &why)) {
            critical(text(ExportFailed) + QStringLiteral("\r\n") + why);
            return;
        }
        critical(text(ExportFailed));
        return;
    }
    information(text(Exported) + name);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folders_.ExportDir));
}

// The steps run in order: not someone else's record, the shown row is the selected one, memo
// length, question, update. Each step stops the command with its own message.
void RecordCommands::saveMemo() {
    if (shown_->foreignRecordShown()) {
        critical(text(MemoNotYours));
        return;
    }
    const std::optional<qint64> nums = shownSelectedRow();
    if (!nums) {
        critical(text(NoRowForMemo));
        return;
    }
    const QString memo = shown_->memoText();
    if (!MemoLengthAllowed(memo)) {
        information(text(MemoLength));
        return;
    }
    if (!dialogs_.question(owner_, folders_.Title, text(AskMemo))) return;
    if (!db_ || !db_->updateMemo(*nums, memo)) {
        critical(text(MemoFailed));
        return;
    }
    information(text(MemoSaved));
    // The row stays the selected one, so that the other commands act on it.
    list_->refreshRow(*nums);
}

// While a reachability check is pending, a new request is ignored. The row and the address are
// captured by value, because the selection and the text box may change before the answer.
void RecordCommands::saveHomepage() {
    if (checkingHomepage()) return; // the address being checked is answered first
    if (shown_->foreignRecordShown()) {
        critical(text(HomepageNotYours));
        return;
    }
    const std::optional<qint64> nums = shownSelectedRow();
    if (!nums) {
        critical(text(NoRowForMemo));
        return;
    }
    const QString address = shown_->homepageText();
    if (address.isEmpty() || !address.startsWith(HttpPrefix)) {
        information(text(HomepageForm));
        return;
    }
    const qint64 row = *nums;
    check_ = UrlReachable::check(
        address, this, [this, row, address](bool reachable) { homepageChecked(row, address, reachable); },
        reachTimeoutMs_);
}

// check_ is cleared first, so a later save can start a new check. A reachable address is saved
// only if the same row is still shown and selected, the text box still holds the same address, and
// the record is still the user's own; otherwise the answer is dropped silently.
// homepageCommandFinished is emitted on every path.
void RecordCommands::homepageChecked(qint64 nums, const QString& address, bool reachable) {
    check_.clear();
    if (!reachable) {
        information(text(HomepageUnreachable));
    } else if (shownSelectedRow() == nums && shown_->homepageText() == address && !shown_->foreignRecordShown()) {
        // Still the same row and address: the user may have moved on while the address was checked.
        if (dialogs_.confirm(owner_, folders_.Title, text(AskHomepage))) {
            if (!db_ || !db_->updateHomepage(nums, address)) {
                critical(text(HomepageFailed));
            } else {
                information(text(HomepageSaved));
                list_->refreshRow(nums);
            }
        }
    }
    emit homepageCommandFinished();
}

// "nourl", an empty text and non-http addresses open nothing. Only one check runs at a time, and
// an unreachable address is dropped without a message.
void RecordCommands::openHomepage() {
    const QString address = shown_->homepageText();
    if (address.isEmpty() || address == QLatin1String("nourl") || !address.startsWith(HttpPrefix)) return;
    if (!openCheck_.isNull()) return;
    openCheck_ = UrlReachable::check(
        address, this,
        [this, address](bool reachable) {
            openCheck_.clear();
            if (reachable) QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
        },
        reachTimeoutMs_);
}

// An empty choice is taken as cancelled and changes nothing. Otherwise a trailing '/' is added, so
// file names can be appended directly. The choice is then written to the settings, to folders_ (a
// reference shared with the owner) and to the shown record's panel.
void RecordCommands::chooseExportFolder() {
    QString folder = dialogs_.chooseFolder(owner_, text(FolderTitle), folders_.ExportDir);
    if (folder.isEmpty()) return;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    WriteSetting(folders_.RegistryApp, QStringLiteral("OPTION"), QStringLiteral("GIBODIR"), folder);
    folders_.ExportDir = folder;
    shown_->setExportFolder(folder);
}

// Only a Saved result refills the list. Duplicate and Failed each show their message, and a null
// db_ counts as Failed.
void RecordCommands::offerToSave(const GameRecord& record) {
    if (!dialogs_.confirm(owner_, folders_.Title, text(AskSave))) return;
    const RecordDb::SaveResult result = db_ ? db_->saveRecord(record) : RecordDb::SaveResult::Failed;
    switch (result) {
    case RecordDb::SaveResult::Saved:
        list_->fillDateList();
        break;
    case RecordDb::SaveResult::Duplicate:
        critical(text(RecordDb::DuplicateMessage));
        break;
    case RecordDb::SaveResult::Failed:
        critical(text(SaveFailed));
        break;
    }
}
