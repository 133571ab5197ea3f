#include "board/MoveList.h"

#include "analysis/Analysis.h"
#include "board/ReplayController.h"
#include "records/DisplayText.h"

#include <QBrush>
#include <QFont>

#include <algorithm>

namespace {
// A move's line is a few dozen characters; a wrapped row of this many still lays out at once.
constexpr qsizetype MoveLineLength = 300;
} // namespace

MoveListModel::MoveListModel(ReplayController* replay, QObject* parent) : QAbstractListModel(parent), replay_(replay) {
    connect(replay, &ReplayController::started, this, &MoveListModel::reload);
    connect(replay, &ReplayController::moveStarted, this, &MoveListModel::setCurrent);
    connect(replay, &ReplayController::positionChanged, this, [this](int moves) { setCurrent(moves - 1); });
    connect(replay, &ReplayController::ended, this, [this] {
        beginResetModel();
        rows_ = 0;
        current_ = -1;
        endResetModel();
    });
}

void MoveListModel::reload() {
    beginResetModel();
    rows_ = int(replay_->moveLines().size());
    current_ = -1;
    endResetModel();
}

// Every row between the old and the new current one changes: it turns from a move to come into
// one shown, or back.
void MoveListModel::setCurrent(int row) {
    if (row == current_) return;
    const int from = std::max(std::min(current_, row), 0), to = std::min(std::max(current_, row), rows_ - 1);
    current_ = row;
    if (from <= to) emit dataChanged(index(from), index(to));
}

void MoveListModel::setPreview(bool on) {
    if (on == preview_) return;
    preview_ = on;
    if (rows_ > 0) emit dataChanged(index(0), index(rows_ - 1));
}

void MoveListModel::setAnalysis(const HandAnalysis* analysis) {
    marks_.clear();
    advice_.clear();
    if (analysis) {
        std::vector<Rating> worst;
        for (const Decision& d : analysis->decisions) {
            if (d.move < 0 || d.rating == Rating::Good) continue;
            const size_t row = size_t(d.move);
            if (row >= worst.size()) {
                worst.resize(row + 1, Rating::Good);
                marks_.resize(row + 1);
                advice_.resize(row + 1);
            }
            if (d.rating <= worst[row] && !advice_[row].isEmpty()) continue;
            worst[row] = d.rating;
            marks_[row] = RatingMark(d.rating);
            advice_[row] = d.advice();
        }
    }
    if (rows_ > 0) emit dataChanged(index(0), index(rows_ - 1));
}

QString MoveListModel::markOf(int row) const { return row >= 0 && size_t(row) < marks_.size() ? marks_[size_t(row)] : QString(); }

QString MoveListModel::adviceOf(int row) const {
    return row >= 0 && size_t(row) < advice_.size() ? advice_[size_t(row)] : QString();
}

int MoveListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant MoveListModel::data(const QModelIndex& index, int role) const {
    const int r = index.row();
    if (!index.isValid() || r < 0 || r >= rows_) return {};
    const bool key = replay_->moveEvents()[size_t(r)] & ReplayController::KeyMoments;
    const bool toCome = r > current_;
    const bool told = !toCome || preview_;
    switch (role) {
    // A line names the players: shown by its beginning, however long their names.
    case Qt::DisplayRole: {
        if (!told) return QStringLiteral("%1. ···").arg(r + 1);
        // A rated decision: its mark after the number, the better play on a line of its own.
        const QString mark = markOf(r), advice = adviceOf(r);
        QString line = QStringLiteral("%1.%2 %3%4")
                           .arg(r + 1)
                           .arg(mark, key ? QStringLiteral("★ ") : QString(), DisplayText(replay_->moveLines()[r], MoveLineLength));
        if (!advice.isEmpty()) line += QStringLiteral("\n    → ") + advice;
        return line;
    }
    case Qt::ToolTipRole: return told ? QVariant(DisplayText(replay_->moveLines()[r], MoveLineLength)) : QVariant();
    case Qt::ForegroundRole:
        if (toCome) return QBrush(QColor(160, 160, 160));
        if (markOf(r) == u"??") return QBrush(QColor(190, 20, 20));
        if (!markOf(r).isEmpty()) return QBrush(QColor(200, 110, 0));
        return key ? QBrush(QColor(150, 90, 0)) : QVariant();
    case Qt::BackgroundRole: return r == current_ ? QBrush(QColor(255, 236, 170)) : QVariant();
    case Qt::FontRole: {
        if (r != current_) return {};
        QFont f;
        f.setBold(true);
        return f;
    }
    default: return {};
    }
}

MoveList::MoveList(ReplayController* replay, QWidget* parent)
    : QListView(parent), replay_(replay), model_(new MoveListModel(replay, this)) {
    setModel(model_);
    setWordWrap(true);
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The keys are the replay's, and the move on the board is the only one marked: the list
    // takes no keyboard focus, so no focus frame stays on a line clicked earlier.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { replay_->seek(index.row() + 1); });
    connect(replay, &ReplayController::moveStarted, this, &MoveList::follow);
    connect(replay, &ReplayController::positionChanged, this, &MoveList::follow);
}

void MoveList::setPreview(bool on) {
    model_->setPreview(on);
    scheduleDelayedItemsLayout();
}

// Lines change length as their moves are shown: laid out again, then the move on the board kept
// in view (the top of the list at the start of the hand).
void MoveList::follow() {
    scheduleDelayedItemsLayout();
    const int row = model_->current();
    if (row >= 0) scrollTo(model_->index(row), QAbstractItemView::EnsureVisible);
    else scrollToTop();
}
