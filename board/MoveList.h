#pragma once
// The moves of the replay in lines of Korean, key moments marked, the move on the board
// highlighted and kept in view; a click shows the board after that move.

#include <QAbstractListModel>
#include <QListView>

class ReplayController;

class MoveListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit MoveListModel(ReplayController* replay, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The row of the move shown last (-1 after the deal).
    int current() const { return current_; }

private:
    void reload();
    void setCurrent(int row);
    ReplayController* replay_;
    int rows_ = 0;
    int current_ = -1;
};

class MoveList : public QListView {
    Q_OBJECT
public:
    explicit MoveList(ReplayController* replay, QWidget* parent = nullptr);
    MoveListModel* moves() const { return model_; }

private:
    ReplayController* replay_;
    MoveListModel* model_;
};
