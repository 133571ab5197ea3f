#include "board/MoveList.h"

#include "board/ReplayController.h"
#include "records/DisplayText.h"

#include <QBrush>
#include <QFont>

namespace {
// A move's line is a few dozen characters; a wrapped row of this many still lays out at once.
constexpr qsizetype MoveLineLength = 300;
} // namespace

MoveListModel::MoveListModel(ReplayController* replay, QObject* parent) : QAbstractListModel(parent), replay_(replay) {
    connect(replay, &ReplayController::started, this, &MoveListModel::reload);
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

void MoveListModel::setCurrent(int row) {
    const int old = current_;
    current_ = row;
    for (int r : {old, row})
        if (r >= 0 && r < rows_) emit dataChanged(index(r), index(r));
}

int MoveListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant MoveListModel::data(const QModelIndex& index, int role) const {
    const int r = index.row();
    if (!index.isValid() || r < 0 || r >= rows_) return {};
    const bool key = replay_->moveEvents()[size_t(r)] & ReplayController::KeyMoments;
    switch (role) {
    // A line names the players: shown by its beginning, however long their names.
    case Qt::DisplayRole:
        return QStringLiteral("%1. %2%3").arg(r + 1).arg(key ? QStringLiteral("★ ") : QString(),
                                                        DisplayText(replay_->moveLines()[r], MoveLineLength));
    case Qt::ToolTipRole: return DisplayText(replay_->moveLines()[r], MoveLineLength);
    case Qt::ForegroundRole: return key ? QBrush(QColor(150, 90, 0)) : QVariant();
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
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { replay_->seek(index.row() + 1); });
    connect(replay, &ReplayController::positionChanged, this, [this](int moves) {
        if (moves >= 1) scrollTo(model_->index(moves - 1), QAbstractItemView::EnsureVisible);
    });
}
