#include "browser/RecordList.h"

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

namespace {

using tabs::px;
using tabs::twips;

// The date box reaches a little nearer to "오늘" than designed, so that an entry's count shows whole.
const QRect DateBoxAt = twips(120, 495, 1815 + 75, 300);
const QRect TodayAt = twips(2040, 480, 855, 300);
const QRect ListAt = twips(120, 960, 2775, 7095);
const QRect OwnFilterAt = twips(240, 8250, 1455, 285); // a little taller than designed: the text's height
const QRect DeleteAt = twips(1920, 8200, 975, 360);
// Below the delete button the designed tab ends; a taller tab gives its extra height to the list.
constexpr int DesignBottom = px(8200 + 360) + 8;
constexpr int KindWidth = px(700), ContentWidth = px(1800);

const QColor LostColour(255, 0, 0);

} // namespace

// ---- the model ----

RecordListModel::RecordListModel(QObject* parent)
    : QAbstractTableModel(parent), own_(QString::fromLatin1(zivi::art::kListOwn)),
      other_(QString::fromLatin1(zivi::art::kListOther)) {}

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

bool RecordListModel::showDay(const RecordDb* db, const QString& day, const QString* ownerId, const QString& myId) {
    beginResetModel();
    rows_.clear();
    myId_ = myId;
    db_ = db;
    day_ = day;
    owner_ = ownerId ? std::optional<QString>(*ownerId) : std::nullopt;
    more_ = db != nullptr;
    std::optional<QList<ListRow>> first = more_ ? nextPage() : QList<ListRow>();
    if (first) rows_ = std::move(*first);
    endResetModel();
    return first.has_value();
}

void RecordListModel::clear() {
    beginResetModel();
    rows_.clear();
    db_ = nullptr;
    more_ = false;
    endResetModel();
}

std::optional<QList<ListRow>> RecordListModel::nextPage() {
    const qint64 below = rows_.isEmpty() ? 0 : rows_.last().nums;
    QList<ListRow> page = db_->dayPage(day_, owner_ ? &*owner_ : nullptr, below, PageSize);
    if (!db_->lastError().isEmpty()) {
        more_ = false;
        return std::nullopt;
    }
    more_ = page.size() == PageSize;
    return page;
}

bool RecordListModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && more_ && db_; }

void RecordListModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    std::optional<QList<ListRow>> page = nextPage();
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

std::optional<StoredRecord> RecordListModel::find(qint64 nums) const {
    if (rowOf(nums) < 0 || !db_) return std::nullopt;
    return db_->record(nums);
}

int RecordListModel::rowOf(qint64 nums) const {
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].nums == nums) return i;
    return -1;
}

int RecordListModel::reach(qint64 nums) {
    int row = rowOf(nums);
    // Newest first: a number above the last one read lies on a page already read.
    while (row < 0 && canFetchMore(QModelIndex()) && (rows_.isEmpty() || rows_.last().nums > nums)) {
        fetchMore(QModelIndex());
        row = rowOf(nums);
    }
    return row;
}

int RecordListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int RecordListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const ListRow& r = rows_[index.row()];
    if (role == NumsRole) return r.nums;
    if (index.column() == KindColumn) {
        if (role == Qt::DecorationRole) return r.id == myId_ ? own_ : other_;
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return DisplayText(ContentText(r.gos, r.options));
    case Qt::ForegroundRole:
        if (IsLost(r.gos)) return LostColour;
        return {};
    default:
        return {};
    }
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == KindColumn) return QStringLiteral("구분");
    if (section == ContentColumn) return QStringLiteral("내용");
    return {};
}

// ---- the days ----

DayListModel::DayListModel(QObject* parent) : QAbstractListModel(parent) {}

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
    connect(model_, &RecordListModel::readFailed, this, [this] { showReadResult(true); });
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("lvwGLIST0"));
    list_->setModel(model_);
    tabs::SetUpRecordList(list_, KindWidth);
    list_->header()->setStretchLastSection(false);
    list_->header()->resizeSection(RecordListModel::ContentColumn, ContentWidth);

    own_ = new QCheckBox(QStringLiteral("내경기만보기"), this);
    own_->setObjectName(QStringLiteral("chkZIVI"));
    own_->setFocusPolicy(Qt::NoFocus);

    delete_ = new QPushButton(QStringLiteral("기보삭제"), this);
    delete_->setObjectName(QStringLiteral("btnGLIST2"));
    delete_->setFocusPolicy(Qt::NoFocus);

    // A new day chosen by the user; the program's own choices fill the list themselves.
    connect(dates_, &QComboBox::activated, this, [this] { fillRecordList(); });
    connect(own_, &QCheckBox::clicked, this, [this] { fillRecordList(); });
    connect(today_, &QPushButton::clicked, this, [this] { fillDateList(); });
    connect(delete_, &QPushButton::clicked, this, &LocalTab::deleteMenuRequested);
    // A click chooses a row (again, if it is already selected); the keyboard chooses the row it
    // moves to, so that the selected row is always the one last chosen.
    connect(list_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit rowChosen(index.data(RecordListModel::NumsRole).toLongLong());
    });
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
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
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { showPreview(); });
    layOut();
}

void LocalTab::setThumbnailSource(ThumbnailSource source) {
    thumbnails_ = std::move(source);
    if (!popup_)
        popup_ = new HandPreviewPopup(list_, [this](const QModelIndex& row) {
            return thumbnailOf(row.data(RecordListModel::NumsRole).toLongLong());
        });
    previewToggle_->setVisible(bool(thumbnails_));
    layOut();
}

QImage LocalTab::thumbnailOf(qint64 nums) const {
    if (!thumbnails_) return {};
    const std::optional<StoredRecord> row = model_->find(nums);
    return row ? thumbnails_(nums, row->record) : QImage();
}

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

void LocalTab::showReadResult(bool failed) {
    if (!failed) {
        failure_->hide();
        retry_.stop();
        return;
    }
    failure_->setText(UnreadableText(db_ ? db_->lastReason() : QString()));
    failure_->show();
    failure_->raise();
    if (db_ && db_->isOpen() && !retry_.isActive()) retry_.start();
}

void LocalTab::retryRead() {
    if (failure_->isHidden()) return;
    if (db_ && db_->readableNow()) fillDateList();
}

void LocalTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) retryRead();
}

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
    showReadResult(failed);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    int chosen = -1;
    for (int i = 0; i < days.size(); ++i) {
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

void LocalTab::fillRecordList() {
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

void LocalTab::refreshRow(qint64 nums) {
    fillRecordList();
    reselect(nums);
}

std::optional<StoredRecord> LocalTab::listedRecord(qint64 nums) const { return model_->find(nums); }

std::optional<qint64> LocalTab::selectedNums() const {
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    return rows.first().data(RecordListModel::NumsRole).toLongLong();
}

QString LocalTab::dateText() const { return dates_->currentText(); }

// The day as the entry's text begins with it.
QString LocalTab::day() const { return dateText().left(10); }

bool LocalTab::dayHasNoRecords() const {
    const int entry = dates_->currentIndex();
    return entry >= 0 && days_->index(entry).data(DayListModel::CountRole).toLongLong() == 0;
}

bool LocalTab::listsNoRecords() const { return model_->rowCount() == 0 || dayHasNoRecords(); }

bool LocalTab::ownOnly() const { return own_->isChecked(); }

void LocalTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void LocalTab::layOut() {
    const tabs::Placement at(this, DesignBottom);
    at.place(dates_, DateBoxAt);
    at.place(today_, TodayAt);
    at.grow(list_, ListAt);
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
    failure_->setGeometry(list.left() + 6, list.top() + top + 6, list.width() - 12, 64);
}
