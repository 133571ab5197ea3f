#pragma once
// The local tab (" 내컴퓨터 "): the date box with one entry per stored day and its count, the
// button "오늘", the search bar, the record list of the chosen day (or of a search across days),
// the own-games filter "내경기만보기" and the button that opens the delete menu. To the record
// commands it is the selection (RecordSelection).
//
// The date box is a model over the days and their counts; the list is a model over the day's rows
// (newest record number first, or in the order of the column clicked, sorted by the database),
// read a page at a time: the first page when the day is chosen, the next ones as the view scrolls
// to them, so that a day of hundreds of thousands of rows shows at once. Beside the result the
// rows show what replaying the hand found (the opponent, the points, the money, the events), from
// the summaries kept in the database; a row whose summary is not computed yet shows what the
// table holds and is filled in when the summaries arrive. A chosen row's whole record is read by
// its number. Nothing survives a rebuild: every change of day, of the filter, of the order and
// every refresh reads the table again.

#include "browser/HandPreview.h"
#include "browser/RecordSelection.h"
#include "browser/stats/RecordQuery.h"
#include "browser/store/RecordDb.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QIcon>
#include <QTimer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeView;
class SearchBar;

class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        KindColumn = 0,    // "구분": the owner's icon
        ContentColumn = 1, // "내용": the result and stop-score texts
        DayColumn,         // "날짜": the stored day (shown while searching)
        TimeColumn,        // "시각": the time of play
        OpponentColumn,    // "상대": the other player's nickname
        PointsColumn,      // "점수": the winner's points
        MoneyColumn,       // "금액": the money the owner won or lost
        EventsColumn,      // "표시": the go calls and the hand's marks
        ColumnCount
    };
    // The record number of a row, in every column.
    static constexpr int NumsRole = Qt::UserRole + 1;

    explicit RecordListModel(QObject* parent = nullptr);

    // The result text of a row from its go count: "(승)," "(3고승)," "(패)," "(2고패),".
    static QString ResultText(const QString& gos);
    // The "내용" cell: the result text and the stop-score text of the options.
    static QString ContentText(const QString& gos, const QString& options);
    // A lost hand is drawn in red.
    static bool IsLost(const QString& gos) { return ResultText(gos).contains(QStringLiteral("패")); }
    // The "표시" cell: "3고" for the owner's go calls, then the hand's marks ("폭", "흔", "총통",
    // "3뻑", "광박", "피박", "멍박", "고박").
    static QString MarksText(int go, uint32_t handEvents);
    // The "금액" cell: "+1만2000", "-300", "0".
    static QString MoneyText(double money);
    // The order of a column's header click; the record number for -1.
    static RecordQuery::Sort SortOf(int column);

    // The rows read at a time.
    static constexpr int PageSize = 500;

    // Replaces every row with the first page of the rows of `day` in `db` (all, or only the rows
    // whose id is `*ownerId`); `myId` tells the user's own rows. `db` must outlive the model's use
    // of it or be given again. False when the table could not be read (lastError() says why).
    bool showDay(RecordDb* db, const QString& day, const QString* ownerId, const QString& myId);
    // Replaces every row with the first page of the rows that match `query` across days (its
    // order and paging are the model's).
    bool showSearch(RecordDb* db, const RecordQuery& query, const QString& myId);
    void clear();
    // The database goes away: the rows read so far stay listed, nothing more is read.
    void forgetDatabase() {
        db_ = nullptr;
        more_ = false;
    }
    // Whether the rows are a search's.
    bool searching() const { return searching_; }
    // The last search's counts: "312개 중 27개".
    QString countText() const;
    qint64 matches() const { return matches_; }
    // Why the last read failed (the database's words); empty after a success.
    QString lastError() const { return error_; }
    // The rows read so far.
    const QList<QueryRow>& rows() const { return rows_; }
    // The whole stored row of a listed record number, read from the table; none when the number
    // is not listed or the row is gone.
    std::optional<StoredRecord> find(qint64 nums) const;
    // The row index of a record number, -1 when it is not among the rows read so far.
    int rowOf(qint64 nums) const;
    // Reads pages until the row of a record number is read (or the rows are all read); its row
    // index, -1 when the list does not hold it.
    int reach(qint64 nums);
    // Fills in the rows read so far whose summaries have been computed since; the rows stay where
    // they are. Returns how many were filled in.
    int fillSummaries();

    // What a row holds in one line, for the picture's pop-up: "12-13 09:41 · 상대 꽃순이 · 7점 ·
    // +3만 · 2고 피박" (the day only while searching).
    QString captionOf(int row) const;

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // A header click: the rows read again from the first page, in the column's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A later page could not be read (lastError() says why).
    void readFailed();

private:
    bool reread(RecordDb* db, const QString& myId);
    // The page after the rows read so far; none when it cannot be read.
    std::optional<QList<QueryRow>> nextPage();

    QList<QueryRow> rows_;
    QString myId_;
    QIcon own_, other_;
    RecordDb* db_ = nullptr;
    // What the rows are: a day's (query_.day set) or a search's.
    RecordQuery query_;
    bool searching_ = false;
    // Without a summary table (a read-only file that has none) the day's rows are read as the
    // table holds them, in the order of their numbers.
    bool summaries_ = false;
    bool more_ = false;
    qint64 matches_ = 0, total_ = 0;
    QString error_;
};

// The date box's entries: one per day with its count, as "2026-12-12(5개)".
class DayListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The day and the count of an entry.
    static constexpr int DayRole = Qt::UserRole + 1, CountRole = Qt::UserRole + 2;

    explicit DayListModel(QObject* parent = nullptr);

    // The text of a day's entry: "2026-12-12(5개)".
    static QString EntryText(const QString& day, qint64 count);

    // Replaces every entry.
    void setDays(QList<DayCount> days);
    const QList<DayCount>& days() const { return days_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<DayCount> days_;
};

class LocalTab : public QWidget, public RecordSelection {
    Q_OBJECT
public:
    // The text of a day's entry in the date box: "2026-12-12(5개)".
    static QString DayEntry(const QString& day, qint64 count) { return DayListModel::EntryText(day, count); }

    // `db` may be null or closed: the lists stay empty then. `myId` is the user's game id.
    LocalTab(RecordDb* db, const QString& myId, QWidget* parent = nullptr);
    // The window's unload: the database goes away; the lists stay as they are (a row of them
    // gives no record then).
    void setDatabase(RecordDb* db) {
        db_ = db;
        model_->forgetDatabase(); // until the lists are read from the new one
    }

    // The date box rebuilt from the table, newest day first, today's entry chosen
    // (added as "(0개)" when today has no rows), and the record list of today filled.
    void fillDateList() override;
    // The record list rebuilt with the rows of the day in the date box, or of the search while
    // one is listed.
    void fillRecordList();
    // The search bar's query listed across days, with its count; a day chosen in the date box
    // (or "목록으로") lists the day again.
    void search();
    void endSearch();
    bool searching() const { return searching_; }
    // The summaries computed since the rows were read filled into the list.
    void fillSummaries();

    // The record number of the list's selected row, if a row is selected.
    std::optional<qint64> selectedNums() const override;
    // Selects the row of a record number again after a rebuild (when it is still listed), without
    // choosing it anew.
    void reselect(qint64 nums);
    // The record list rebuilt and the row of a record number selected again.
    void refreshRow(qint64 nums) override;
    std::optional<StoredRecord> listedRecord(qint64 nums) const override;

    // The line over the list while the database cannot be read ("기록 파일을 읽을 수 없습니다:"
    // and the reason); hidden otherwise. While it shows, the lists are read again as soon as the
    // database can be read without waiting (looked at every RetryMs, and whenever the window
    // becomes active).
    static constexpr int RetryMs = 1500;
    static QString UnreadableText(const QString& reason);
    QLabel* failureLine() const { return failure_; }
    // The date box's text, and the day of its entry.
    QString dateText() const;
    QString day() const override;
    // The chosen day's entry counts no record.
    bool dayHasNoRecords() const;
    bool listsNoRecords() const override;
    bool ownOnly() const;

    QComboBox* dateBox() const { return dates_; }
    SearchBar* searchBar() const { return search_; }
    DayListModel* dayModel() const { return days_; }
    QTreeView* listView() const { return list_; }
    RecordListModel* model() const { return model_; }
    QCheckBox* ownFilter() const { return own_; }
    QPushButton* todayButton() const { return today_; }
    QPushButton* deleteButton() const { return delete_; }

    // The hands' thumbnails: shown while the mouse rests on a row, and in the preview pane under
    // the list ("미리보기", off at first) for the chosen row. Without a source neither shows.
    void setThumbnailSource(ThumbnailSource source);
    // The thumbnail of a listed record; null when there is none or no source.
    QImage thumbnailOf(qint64 nums) const;
    HandPreviewPopup* previewPopup() const { return popup_; }
    QCheckBox* previewToggle() const { return previewToggle_; }
    QLabel* previewPane() const { return preview_; }

signals:
    // A row chosen by a click, or the selection moved to another row by the keyboard.
    void rowChosen(qint64 nums);
    // The record list was rebuilt from a day's rows (`noRecords`: the day's entry says "(0개)").
    void listRebuilt(bool noRecords);
    // "기보삭제" under the list: the delete menu is wanted at the mouse position.
    void deleteMenuRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOut();
    // After a read: the failure line shown with the database's reason, or hidden.
    void showReadResult(bool failed);
    void retryRead();
    void showPreview();

    RecordDb* db_;
    QString myId_;
    QComboBox* dates_ = nullptr;    // the date box
    QPushButton* today_ = nullptr;  // "오늘"
    QTreeView* list_ = nullptr;     // the day's records
    QCheckBox* own_ = nullptr;      // "내경기만보기"
    QPushButton* delete_ = nullptr; // "기보삭제", the delete menu
    DayListModel* days_ = nullptr;
    RecordListModel* model_ = nullptr;
    QLabel* failure_ = nullptr;
    SearchBar* search_ = nullptr;
    bool searching_ = false;
    ThumbnailSource thumbnails_;
    HandPreviewPopup* popup_ = nullptr;
    QCheckBox* previewToggle_ = nullptr; // "미리보기"
    QLabel* preview_ = nullptr;          // the chosen row's final board, under the list
    QTimer retry_;
    bool quiet_ = false; // a selection made by the program, not a choice
};
