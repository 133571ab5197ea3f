#pragma once
// The moves of the replay in lines of Korean, key moments marked, the move on the board
// highlighted from the moment it starts and kept in view; a click shows the board after that
// move. Moves the board has not shown yet are dimmed and, unless the preview is on, say nothing
// of themselves, so that the list never tells how the hand goes on before the board does.

#include <QAbstractListModel>
#include <QListView>

#include <vector>

class ReplayController;
struct HandAnalysis;

class MoveListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit MoveListModel(ReplayController* replay, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The row of the move on the board: the one being shown or shown last (-1 after the deal).
    int current() const { return current_; }
    // Whether the moves not shown yet say what they are ("수순 미리 보기").
    void setPreview(bool on);
    bool preview() const { return preview_; }
    // The analysis of the hand (kept by its owner; null: none): a move shown marks its rated
    // decision ("?" 실수, "??" 악수) and says the better play in a second line.
    void setAnalysis(const HandAnalysis* analysis);
    // The mark and the better play of a move's worst decision; empty for a good one.
    QString markOf(int row) const;
    QString adviceOf(int row) const;

private:
    void reload();
    void setCurrent(int row);
    ReplayController* replay_;
    int rows_ = 0;
    int current_ = -1;
    bool preview_ = false;
    std::vector<QString> marks_, advice_; // by row, from the analysis
};

class MoveList : public QListView {
    Q_OBJECT
public:
    explicit MoveList(ReplayController* replay, QWidget* parent = nullptr);
    MoveListModel* moves() const { return model_; }
    void setPreview(bool on);

private:
    void follow();
    ReplayController* replay_;
    MoveListModel* model_;
};
