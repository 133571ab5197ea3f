/*
 * Lists the local database's records for the local tab: a table model that reads them a page at a
 * time, a model of days with their record counts for the date box, and the tab widget that places
 * the date box, search bar, list, filter, delete button, failure line and preview. A chosen day or
 * a search goes through fillRecordList to showDay or showSearch, which reset the model through
 * reread and nextPage. Further pages come when the view asks through canFetchMore and fetchMore,
 * and a header click has the database sort again. A failed read emits readFailed, and the tab then
 * shows a grey line and retries on a timer while the database is open. A chosen row is announced
 * through rowChosen, except while reselect moves the selection with quiet_ set.
 */
#include "browser/RecordList.h"

#include "browser/SearchBar.h"
#include "browser/TabPage.h"
#include "records/DisplayText.h"
#include "records/MoneyText.h"
#include "art/ArtNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QAbstractItemView>
#include <QTreeView>

#include <cmath>

namespace {

using tabs::px;
using tabs::twips;

// The date box reaches a little nearer to "오늘" than designed, so that an entry's count shows whole.
const QRect DateBoxAt = twips(120, 495, 1815 + 75, 300);
const QRect TodayAt = twips(2040, 480, 855, 300);
// The list's designed place; layOut lets it grow with the tab and then cuts the search bar from
// its top and the preview from its foot.
const QRect ListAt = twips(120, 960, 2775, 7095);
const QRect OwnFilterAt = twips(240, 8250, 1455, 285); // a little taller than designed: the text's height
const QRect DeleteAt = twips(1920, 8200, 975, 360);
// Below the delete button the designed tab ends; a taller tab gives its extra height to the list.
constexpr int DesignBottom = px(8200 + 360) + 8;
// These two are designed sizes converted by px; the widths on the next line are already pixels.
constexpr int KindWidth = px(700), ContentWidth = px(1800);
// The columns right of "내용", read by scrolling the list sideways.
constexpr int DayWidth = 74, TimeWidth = 40, OpponentWidth = 76, PointsWidth = 34, MoneyWidth = 80, EventsWidth = 90;

// Red marks a lost game's content and a negative amount of money.
const QColor LostColour(255, 0, 0);

} // namespace

// ---- the model ----

RecordListModel::RecordListModel(QObject* parent)
    : QAbstractTableModel(parent), own_(QString::fromLatin1(zivi::art::kListOwn)),
      other_(QString::fromLatin1(zivi::art::kListOther)) {}

// A result text without '-' is a win, with '-' a loss, and any digits count the go calls: "" or
// "0" gives "(승),", "3" gives "(3고승),", "-" gives "(패),", "-2" gives "(2고패),". The trailing comma
// joins the result to StopScoreText in ContentText.
QString RecordListModel::ResultText(const QString& gos) {
    if (!gos.contains(QLatin1Char('-'))) {
        if (gos.isEmpty() || gos == QLatin1String("0")) return QStringLiteral("(승),");
        return QStringLiteral("(") + gos + QStringLiteral("고승),");
    }
    const QString left = QString(gos).remove(QLatin1Char('-'));
    if (left.isEmpty()) return QStringLiteral("(패),");
    return QStringLiteral("(") + left + QStringLiteral("고패),");
}

QString RecordListModel::ContentText(const QString& gos, const QString& options) {
    return ResultText(gos) + StopScoreText(options);
}

// go comes first as e.g. "2고" when above zero, followed by the event marks, all joined by spaces;
// a go of 0 with no marks gives an empty text.
QString RecordListModel::MarksText(int go, uint32_t handEvents) {
    QStringList marks;
    if (go > 0) marks << QString::number(go) + QStringLiteral("고");
    marks << RecordSearch::EventMarks(handEvents);
    return marks.join(QLatin1Char(' '));
}

// Zero has no sign; any other amount gets '+' or '-' in front of its formatted absolute value.
QString RecordListModel::MoneyText(double money) {
    if (money == 0) return QStringLiteral("0");
    return (money > 0 ? QStringLiteral("+") : QStringLiteral("-")) + FormatMoney(MoneyDigits(std::abs(money)));
}

// Any column not listed, such as -1 when no header shows a sort arrow, sorts by record number.
RecordQuery::Sort RecordListModel::SortOf(int column) {
    switch (column) {
    case KindColumn: return RecordQuery::SortKind;
    case ContentColumn: return RecordQuery::SortContent;
    case DayColumn: return RecordQuery::SortDay;
    case TimeColumn: return RecordQuery::SortTime;
    case OpponentColumn: return RecordQuery::SortOpponent;
    case PointsColumn: return RecordQuery::SortPoints;
    case MoneyColumn: return RecordQuery::SortMoney;
    case EventsColumn: return RecordQuery::SortEvents;
    default: return RecordQuery::SortNumber;
    }
}

// A fresh query for the day and optional owner, keeping the current sort and direction so that a
// header's choice survives a change of day.
bool RecordListModel::showDay(RecordDb* db, const QString& day, const QString* ownerId, const QString& myId) {
    RecordQuery q;
    q.day = day;
    if (ownerId) q.owner = *ownerId;
    q.sort = query_.sort;
    q.descending = query_.descending;
    query_ = q;
    searching_ = false;
    return reread(db, myId);
}

// With no database the query goes to reread as given; reread then reads nothing.
bool RecordListModel::showSearch(RecordDb* db, const RecordQuery& query, const QString& myId) {
    // A word naming a player becomes the side the rows show, here as in the database's answer.
    RecordQuery q = db ? RecordSearch(*db).resolve(query) : query;
    q.sort = query_.sort;
    q.descending = query_.descending;
    query_ = q;
    searching_ = true;
    return reread(db, myId);
}

// Returns false only when the first page fails; with a null database no page is read and the
// result is true with an empty list.
bool RecordListModel::reread(RecordDb* db, const QString& myId) {
    beginResetModel();
    rows_.clear();
    myId_ = myId;
    db_ = db;
    error_.clear();
    matches_ = total_ = 0;
    // The summaries' table is made when the file can be written; a read-only file without it is
    // listed without them.
    summaries_ = db && SummaryCache(*db).isReady();
    more_ = db != nullptr;
    // rows_ was just cleared, so nextPage reads the first page (offset 0, or 0 as the number to
    // page below).
    std::optional<QList<QueryRow>> first = more_ ? nextPage() : QList<QueryRow>();
    if (first) rows_ = std::move(*first);
    endResetModel();
    return first.has_value();
}

// Keeps the query and its sort, so a later showDay or showSearch sorts as before.
void RecordListModel::clear() {
    beginResetModel();
    rows_.clear();
    db_ = nullptr;
    more_ = false;
    searching_ = false;
    matches_ = total_ = 0;
    endResetModel();
}

// Both totals stay 0 when the file has no summaries' table, since only the summary path sets them.
QString RecordListModel::countText() const {
    QueryResult r;
    r.total = total_;
    r.matches = matches_;
    return r.countText();
}

// Two ways to read a page. Without the summaries' table it pages by record number below the last
// row already read, and can only list a day. With it, RecordSearch runs the query from an offset
// of the rows already read and also gives the total and match counts.
std::optional<QList<QueryRow>> RecordListModel::nextPage() {
    if (!summaries_) {
        // The table as it is: a day's rows by their numbers, nothing of a summary.
        const qint64 below = rows_.isEmpty() ? 0 : rows_.last().nums;
        const QList<ListRow> page =
            db_->dayPage(query_.day, query_.owner.isEmpty() ? nullptr : &query_.owner, below, PageSize);
        // A search needs the summaries' table: the page just read is dropped and the read fails
        // with its own error.
        if (!db_->lastError().isEmpty() || searching_) {
            error_ = searching_ ? QStringLiteral("no summary table") : db_->lastError();
            more_ = false;
            return std::nullopt;
        }
        QList<QueryRow> rows;
        rows.reserve(page.size());
        for (const ListRow& r : page) {
            QueryRow row;
            row.nums = r.nums;
            row.id = r.id;
            row.gos = r.gos;
            row.options = r.options;
            row.day = query_.day;
            rows.append(std::move(row));
        }
        // A full page leaves more_ set; if no rows remain, the next fetch returns an empty page,
        // which fetchMore ignores.
        more_ = page.size() == PageSize;
        return rows;
    }
    RecordQuery q = query_;
    q.offset = int(rows_.size());
    q.limit = PageSize;
    QueryResult r = RecordSearch(*db_).run(q);
    if (!r.ok) {
        error_ = r.error;
        more_ = false;
        return std::nullopt;
    }
    error_.clear();
    total_ = r.total;
    matches_ = r.matches;
    more_ = r.rows.size() == PageSize;
    return std::move(r.rows);
}

// Only the top level has rows, and nothing is fetched without a database.
bool RecordListModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && more_ && db_; }

// A failed page keeps the rows already shown and leaves more_ false, so the view stops asking
// until the next reread.
void RecordListModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    std::optional<QList<QueryRow>> page = nextPage();
    if (!page) {
        emit readFailed();
        return;
    }
    if (page->isEmpty()) return;
    const int first = int(rows_.size());
    beginInsertRows(QModelIndex(), first, first + int(page->size()) - 1);
    rows_.append(std::move(*page));
    endInsertRows();
}

// The same sort and direction again returns at once, without a reread. Without the summaries'
// table only the choice is stored.
void RecordListModel::sort(int column, Qt::SortOrder order) {
    const RecordQuery::Sort sort = SortOf(column);
    const bool descending = order == Qt::DescendingOrder;
    if (sort == query_.sort && descending == query_.descending) return;
    query_.sort = sort;
    query_.descending = descending;
    // Only the database knows every row: it sorts them, and the list reads its first page again.
    if (db_ && summaries_ && !reread(db_, myId_)) emit readFailed();
}

// Fills only rows not yet summarized, opening the cache once at the first such row; a row the
// cache has no summary for is skipped and tried again on the next call. Returns how many rows were
// filled, each announced across its whole width.
int RecordListModel::fillSummaries() {
    if (!db_ || !summaries_) return 0;
    int filled = 0;
    std::optional<SummaryCache> cache;
    for (int i = 0; i < rows_.size(); ++i) {
        QueryRow& r = rows_[i];
        if (r.summarized) continue;
        if (!cache) cache.emplace(*db_);
        const HandSummary s = cache->find(r.nums);
        if (s.nums != r.nums) continue;
        // The side shown: the searched player's, else the owner's.
        int seat = s.owner;
        // Seat 0 when its id or nick equals the searched player, otherwise seat 1 without checking
        // it.
        if (!query_.player.isEmpty())
            seat = s.seats[0].id == query_.player || s.seats[0].nick == query_.player ? 0 : 1;
        const SeatSummary& own = s.seats[size_t(seat)];
        const SeatSummary& other = s.seats[size_t(1 - seat)];
        r.summarized = true;
        r.seat = seat;
        r.nick = own.nick;
        r.opponentNick = other.nick;
        r.opponentId = other.id;
        r.result = own.result;
        r.ending = s.ending;
        r.points = s.points;
        r.money = own.money;
        r.go = own.go;
        r.events = own.events;
        r.handEvents = s.events();
        emit dataChanged(index(i, 0), index(i, ColumnCount - 1));
        ++filled;
    }
    return filled;
}

// Only a record on a row already read is found; its whole record is then read from the database.
std::optional<StoredRecord> RecordListModel::find(qint64 nums) const {
    if (rowOf(nums) < 0 || !db_) return std::nullopt;
    return db_->record(nums);
}

int RecordListModel::rowOf(qint64 nums) const {
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].nums == nums) return i;
    return -1;
}

// Reads further pages until the number's row appears or no page remains. Newest first, it stops
// once the last row read is below the number: looking for 500 with the last row at 480, no later
// page can hold it, and -1 is returned.
int RecordListModel::reach(qint64 nums) {
    int row = rowOf(nums);
    // Newest first: a number above the last one read lies on a page already read.
    const bool byNumber = query_.sort == RecordQuery::SortNumber && query_.descending;
    while (row < 0 && canFetchMore(QModelIndex()) && (!byNumber || rows_.isEmpty() || rows_.last().nums > nums)) {
        fetchMore(QModelIndex());
        row = rowOf(nums);
    }
    return row;
}

int RecordListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int RecordListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// NumsRole answers for every column; the kind column has only its icon, own when the row's id is
// the user's.
QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const QueryRow& r = rows_[index.row()];
    if (role == NumsRole) return r.nums;
    const int column = index.column();
    if (column == KindColumn) {
        if (role == Qt::DecorationRole) return r.id == myId_ ? own_ : other_;
        return {};
    }
    if (role == Qt::ForegroundRole) {
        if (column == ContentColumn && IsLost(r.gos)) return LostColour;
        if (column == MoneyColumn && r.summarized && r.money < 0) return LostColour;
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        if (column == PointsColumn || column == MoneyColumn) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (column) {
    case ContentColumn: return DisplayText(ContentText(r.gos, r.options));
    case DayColumn: return r.day;
    case TimeColumn: {
        // "2026-12-01 10:04:05": the hour and minute.
        const qsizetype space = r.wtime.indexOf(QLatin1Char(' '));
        // Five characters after the first space; a time without a space is shown whole.
        return space >= 0 ? r.wtime.mid(space + 1, 5) : r.wtime;
    }
    case OpponentColumn: return DisplayText(r.opponentNick);
    case PointsColumn:
        // A win by points; a special win (총통, 3뻑) and a draw have none.
        if (!r.summarized || r.ending != 1) return {};
        return r.points;
    case MoneyColumn:
        // An ending of 0 shows no money; an unsummarized row shows none either.
        if (!r.summarized || r.ending == 0) return {};
        return MoneyText(r.money);
    case EventsColumn:
        if (!r.summarized) return {};
        return MarksText(r.go, r.handEvents);
    default: return {};
    }
}

// The row's caption in one line: the time (and the day while searching), the opponent, the points
// with "점", the money and the marks, leaving out empty parts and joined by " · ". Not searching, a
// row may read "10:04 · 상대 X · 7점" followed by its money and marks.
QString RecordListModel::captionOf(int row) const {
    if (row < 0 || row >= rows_.size()) return {};
    QStringList parts;
    for (int column : {int(DayColumn), int(TimeColumn)}) parts << index(row, column).data().toString();
    // Outside a search the day column is hidden and the date box names the day, so the day is
    // dropped.
    if (!searching_) parts.removeFirst();
    const QueryRow& r = rows_[row];
    if (!r.opponentNick.isEmpty()) parts << QStringLiteral("상대 ") + DisplayText(r.opponentNick);
    const QString points = index(row, PointsColumn).data().toString();
    if (!points.isEmpty()) parts << points + QStringLiteral("점");
    for (int column : {int(MoneyColumn), int(EventsColumn)}) parts << index(row, column).data().toString();
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case KindColumn: return QStringLiteral("구분");
    case ContentColumn: return QStringLiteral("내용");
    case DayColumn: return QStringLiteral("날짜");
    case TimeColumn: return QStringLiteral("시각");
    case OpponentColumn: return QStringLiteral("상대");
    case PointsColumn: return QStringLiteral("점수");
    case MoneyColumn: return QStringLiteral("금액");
    case EventsColumn: return QStringLiteral("표시");
    default: return {};
    }
}

// ---- the days ----

DayListModel::DayListModel(QObject* parent) : QAbstractListModel(parent) {}

// The day followed by its count, such as "(3개)" for three records; day() reads the day back as the
// entry's first ten characters.
QString DayListModel::EntryText(const QString& day, qint64 count) {
    return day + QStringLiteral("(") + QString::number(count) + QStringLiteral("개)");
}

void DayListModel::setDays(QList<DayCount> days) {
    beginResetModel();
    days_ = std::move(days);
    endResetModel();
}

int DayListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(days_.size()); }

QVariant DayListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= days_.size()) return {};
    const DayCount& d = days_[index.row()];
    switch (role) {
    case Qt::DisplayRole: return EntryText(d.day, d.count);
    case DayRole: return d.day;
    case CountRole: return d.count;
    default: return {};
    }
}

// ---- the tab ----

LocalTab::LocalTab(RecordDb* db, const QString& myId, QWidget* parent) : QWidget(parent), db_(db), myId_(myId) {
    setObjectName(QStringLiteral("localTab"));

    days_ = new DayListModel(this);
    dates_ = new QComboBox(this);
    dates_->setObjectName(QStringLiteral("cmbCTIME"));
    dates_->setEditable(false);
    dates_->setModel(days_);
    QFont small = dates_->font();
    small.setPixelSize(11);
    dates_->setFont(small);
    // The open list is as wide as the record list, for the longest entries.
    dates_->view()->setMinimumWidth(px(2775));

    today_ = new QPushButton(QStringLiteral("오늘"), this);
    today_->setObjectName(QStringLiteral("btnGLIST7"));
    today_->setFocusPolicy(Qt::NoFocus);

    model_ = new RecordListModel(this);
    // readFailed comes from fetchMore or a sort's reread; the failure line then shows the reason.
    connect(model_, &RecordListModel::readFailed, this, [this] { showReadResult(true); });
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("lvwGLIST0"));
    list_->setModel(model_);
    tabs::SetUpRecordList(list_, KindWidth);
    list_->header()->setStretchLastSection(false);
    list_->header()->resizeSection(RecordListModel::ContentColumn, ContentWidth);
    for (const auto& [column, width] : {std::pair{RecordListModel::DayColumn, DayWidth}, {RecordListModel::TimeColumn, TimeWidth},
                                        {RecordListModel::OpponentColumn, OpponentWidth}, {RecordListModel::PointsColumn, PointsWidth},
                                        {RecordListModel::MoneyColumn, MoneyWidth}, {RecordListModel::EventsColumn, EventsWidth}})
        list_->header()->resizeSection(column, width);
    list_->setColumnHidden(RecordListModel::DayColumn, true);
    // A header click sorts by its column (the database sorts every row of the day); at first the
    // newest record number comes first, and no column shows an arrow.
    list_->header()->setSortIndicator(-1, Qt::DescendingOrder);
    list_->setSortingEnabled(true);
    list_->header()->setSortIndicatorShown(true);
    list_->header()->setSectionsClickable(true);

    search_ = new SearchBar(this);
    connect(search_, &SearchBar::searchRequested, this, &LocalTab::search);
    connect(search_, &SearchBar::searchEnded, this, &LocalTab::endSearch);
    connect(search_, &SearchBar::heightChanged, this, [this] { layOut(); });

    own_ = new QCheckBox(QStringLiteral("내경기만보기"), this);
    own_->setObjectName(QStringLiteral("chkZIVI"));
    own_->setFocusPolicy(Qt::NoFocus);

    delete_ = new QPushButton(QStringLiteral("기보삭제"), this);
    delete_->setObjectName(QStringLiteral("btnGLIST2"));
    delete_->setFocusPolicy(Qt::NoFocus);

    // A new day chosen by the user (which ends a search); the program's own choices fill the
    // list themselves.
    connect(dates_, &QComboBox::activated, this, [this] { endSearch(); });
    connect(own_, &QCheckBox::clicked, this, [this] { fillRecordList(); });
    connect(today_, &QPushButton::clicked, this, [this] {
        searching_ = false;
        fillDateList();
    });
    connect(delete_, &QPushButton::clicked, this, &LocalTab::deleteMenuRequested);
    // A click chooses a row (again, if it is already selected); the keyboard chooses the row it
    // moves to, so that the selected row is always the one last chosen.
    connect(list_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit rowChosen(index.data(RecordListModel::NumsRole).toLongLong());
    });
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The row must be selected as well as current, so a current-row move that leaves
                // it unselected chooses nothing; quiet_ keeps reselect's own move silent.
                if (!quiet_ && current.isValid() && list_->selectionModel()->isRowSelected(current.row()))
                    emit rowChosen(current.data(RecordListModel::NumsRole).toLongLong());
            });

    // The database's failure, over the list, in a quiet grey.
    failure_ = new QLabel(this);
    failure_->setObjectName(QStringLiteral("lblREADFAIL"));
    failure_->setWordWrap(true);
    failure_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    failure_->setStyleSheet(QStringLiteral("QLabel { color: rgb(96, 96, 96); background: transparent; }"));
    failure_->setAttribute(Qt::WA_TransparentForMouseEvents);
    failure_->hide();
    // The timer runs only while the failure line shows; showReadResult starts and stops it.
    retry_.setInterval(RetryMs);
    connect(&retry_, &QTimer::timeout, this, &LocalTab::retryRead);

    // The preview: its switch, and the pane under the list that follows the chosen row.
    previewToggle_ = new QCheckBox(QStringLiteral("미리보기"), this);
    previewToggle_->setObjectName(QStringLiteral("chkPREVIEW"));
    previewToggle_->setFocusPolicy(Qt::NoFocus);
    previewToggle_->setToolTip(QStringLiteral("고른 판의 마지막 모습을 목록 아래에 보입니다"));
    previewToggle_->hide();
    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("lblPREVIEW"));
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setFrameShape(QFrame::StyledPanel);
    preview_->hide();
    connect(previewToggle_, &QCheckBox::toggled, this, [this](bool on) {
        preview_->setVisible(on);
        layOut();
        showPreview();
    });
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { showPreview(); });
    // A reset may remove the previewed row, so the preview is drawn again.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { showPreview(); });
    layOut();
}

// The popup is made once, with the first source; the "미리보기" switch shows only while a source is
// set, and the layout changes with it.
void LocalTab::setThumbnailSource(ThumbnailSource source) {
    thumbnails_ = std::move(source);
    if (!popup_)
        popup_ = new HandPreviewPopup(
            list_, [this](const QModelIndex& row) { return thumbnailOf(row.data(RecordListModel::NumsRole).toLongLong()); },
            [this](const QModelIndex& row) { return model_->captionOf(row.row()); });
    previewToggle_->setVisible(bool(thumbnails_));
    layOut();
}

// Only a record on a row already read has a thumbnail; any other number, or no source, gives a
// null image.
QImage LocalTab::thumbnailOf(qint64 nums) const {
    if (!thumbnails_) return {};
    const std::optional<StoredRecord> row = model_->find(nums);
    return row ? thumbnails_(nums, row->record) : QImage();
}

// Nothing is drawn while the pane is hidden; no selection or no image empties the pane, else the
// image is scaled into the pane keeping its shape.
void LocalTab::showPreview() {
    if (!preview_->isVisibleTo(this)) return;
    const std::optional<qint64> nums = selectedNums();
    const QImage image = nums ? thumbnailOf(*nums) : QImage();
    if (image.isNull()) {
        preview_->setPixmap(QPixmap());
        return;
    }
    const QSize room = preview_->contentsRect().size();
    preview_->setPixmap(QPixmap::fromImage(image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

QString LocalTab::UnreadableText(const QString& reason) {
    return QStringLiteral("기록 파일을 읽을 수 없습니다: ") + reason;
}

// The model's error comes first, then the database's; the retry starts only while the database is
// open and the timer is not already running.
void LocalTab::showReadResult(bool failed) {
    if (!failed) {
        failure_->hide();
        retry_.stop();
        return;
    }
    const QString error = !model_->lastError().isEmpty() ? model_->lastError() : db_ ? db_->lastError() : QString();
    failure_->setText(UnreadableText(RecordDb::ReasonText(error)));
    failure_->show();
    failure_->raise();
    if (db_ && db_->isOpen() && !retry_.isActive()) retry_.start();
}

// A readable database fills the date list again, which hides the line and stops the timer once the
// read succeeds.
void LocalTab::retryRead() {
    if (failure_->isHidden()) return;
    if (db_ && db_->readableNow()) fillDateList();
}

void LocalTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Coming back to the window also retries at once, without waiting for the timer.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) retryRead();
}

// reach may read further pages to find the row; quiet_ keeps this move from emitting rowChosen.
void LocalTab::reselect(qint64 nums) {
    const int row = model_->reach(nums);
    if (row < 0) return;
    quiet_ = true;
    list_->selectionModel()->setCurrentIndex(model_->index(row, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    quiet_ = false;
}

void LocalTab::fillDateList() {
    QList<DayCount> days = db_ ? db_->dayCounts() : QList<DayCount>();
    // A failed read shows today's empty entry and says why; the list is not read again then,
    // so that a locked database is waited for once.
    const bool failed = db_ && !db_->lastError().isEmpty();
    // After a failure the day list is empty, so today's zero entry is chosen below, and
    // fillRecordList clears the list without reading it again.
    showReadResult(failed);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    int chosen = -1;
    for (int i = 0; i < days.size(); ++i) {
        // The entry whose text holds today's ISO date; if none does, today is added with a count
        // of 0 and chosen.
        if (days[i].day.contains(today)) {
            chosen = i;
            break;
        }
    }
    if (chosen < 0) {
        days.append({today, 0});
        chosen = int(days.size()) - 1;
    }
    days_->setDays(std::move(days));
    dates_->setCurrentIndex(chosen);
    fillRecordList();
}

void LocalTab::search() {
    searching_ = true;
    fillRecordList();
}

void LocalTab::endSearch() {
    searching_ = false;
    fillRecordList();
}

void LocalTab::fillSummaries() { model_->fillSummaries(); }

// While searching, the day column shows and the search bar's query is read; otherwise the chosen
// day is listed. listRebuilt(true) only when the day has no records and the list was cleared
// without a read.
void LocalTab::fillRecordList() {
    list_->setColumnHidden(RecordListModel::DayColumn, !searching_);
    if (searching_) {
        QString unknown;
        RecordQuery q = search_->query(&unknown);
        // "내경기만보기" adds the user as owner only when the query names no owner of its own.
        if (ownOnly() && q.owner.isEmpty()) q.owner = myId_;
        const bool read = model_->showSearch(db_, q, myId_);
        // With no database no read result is shown, so the failure line keeps its state.
        if (db_) showReadResult(!read);
        // A word of the box that is no filter is left out of the search, and said so.
        QString count = read ? model_->countText() : QString();
        if (read && !unknown.isEmpty()) count += QStringLiteral(" (모르는 조건: %1)").arg(unknown);
        search_->showCount(count);
        emit listRebuilt(false);
        return;
    }
    search_->showCount(QString());
    // No day chosen: the list and its signals are left as they are.
    if (dates_->currentIndex() < 0) return;
    if (dayHasNoRecords()) {
        model_->clear();
        emit listRebuilt(true);
        return;
    }
    const bool read = model_->showDay(db_, day(), ownOnly() ? &myId_ : nullptr, myId_);
    if (db_) showReadResult(!read);
    emit listRebuilt(false);
}

// The list is read again from its first page, then the row is found and selected without
// announcing it.
void LocalTab::refreshRow(qint64 nums) {
    fillRecordList();
    reselect(nums);
}

std::optional<StoredRecord> LocalTab::listedRecord(qint64 nums) const { return model_->find(nums); }

// The first selected row's number, or none when nothing is selected.
std::optional<qint64> LocalTab::selectedNums() const {
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    return rows.first().data(RecordListModel::NumsRole).toLongLong();
}

QString LocalTab::dateText() const { return dates_->currentText(); }

// The day as the entry's text begins with it.
QString LocalTab::day() const { return dateText().left(10); }

// False when no entry is chosen; only an entry counting 0 records is empty.
bool LocalTab::dayHasNoRecords() const {
    const int entry = dates_->currentIndex();
    return entry >= 0 && days_->index(entry).data(DayListModel::CountRole).toLongLong() == 0;
}

// True when no row has been read yet or the chosen day counts none.
bool LocalTab::listsNoRecords() const { return model_->rowCount() == 0 || dayHasNoRecords(); }

bool LocalTab::ownOnly() const { return own_->isChecked(); }

void LocalTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

// Order matters: each step cuts from the list's geometry that the step before set. The designed
// places come first, then the search bar from the top, the switch and the preview from the foot,
// then the filter and button below, and last the failure line over the list.
void LocalTab::layOut() {
    const tabs::Placement at(this, DesignBottom);
    at.place(dates_, DateBoxAt);
    at.place(today_, TodayAt);
    at.grow(list_, ListAt);
    {
        // The search bar between the date box and the list: the list starts below it.
        QRect list = list_->geometry();
        const int top = dates_->geometry().bottom() + 5;
        const int h = search_->sizeHint().height();
        search_->setGeometry(list.left(), top, list.width(), h);
        list.setTop(top + h + 4);
        list_->setGeometry(list);
    }
    if (previewToggle_ && previewToggle_->isVisibleTo(this)) {
        // "미리보기" at the list's foot.
        QRect list = list_->geometry();
        const int h = previewToggle_->sizeHint().height();
        previewToggle_->setGeometry(list.left(), list.bottom() - h + 1, previewToggle_->sizeHint().width(), h);
        list.setBottom(list.bottom() - h - 2);
        list_->setGeometry(list);
    }
    if (preview_ && preview_->isVisibleTo(this)) {
        // The pane takes the list's foot, the board's shape at the list's width.
        QRect list = list_->geometry();
        // The board's height at the list's width, capped at half the list: a list 185 wide and 400
        // high gives 185*575/800 = 132, plus 4, so 136.
        const int h = std::min(list.width() * 575 / 800 + 4, list.height() / 2);
        preview_->setGeometry(list.left(), list.bottom() - h + 1, list.width(), h);
        list.setBottom(list.bottom() - h - 4);
        list_->setGeometry(list);
    }
    at.below(own_, OwnFilterAt);
    at.below(delete_, DeleteAt);
    // The failure line under the list's header.
    const QRect list = list_->geometry();
    const int top = list_->header()->isVisible() ? list_->header()->sizeHint().height() : 0;
    // Six pixels in from the list's sides and below its header, 64 high, room for a wrapped
    // reason.
    failure_->setGeometry(list.left() + 6, list.top() + top + 6, list.width() - 12, 64);
}
