#pragma once
// The evaluation graph under the bar over the moves: player 0's expected result in 점 after the
// deal and after every move (above the middle line he is ahead), the actual result at the end,
// a dot on each rated decision (orange for 실수, red for 악수) and a line at the move on the board.
// Its moves stand under the bar's; a click goes to the move under the pointer.

#include <QWidget>

struct HandAnalysis;
class MoveSlider;

class EvalGraph : public QWidget {
    Q_OBJECT
public:
    explicit EvalGraph(MoveSlider* slider, QWidget* parent = nullptr);
    // The analysis to draw (kept by its owner); null draws nothing.
    void setAnalysis(const HandAnalysis* analysis);
    // The move on the board (moves performed).
    void setPosition(int moves);
    int position() const { return position_; }
    // Where a position is drawn, and the position under an x, in the graph's pixels.
    int xOf(int moves) const;
    int moveAt(int x) const;
    // Where the curve's point of a position is drawn (its y: the middle for 0 점).
    QPoint pointOf(int moves) const;
    QSize sizeHint() const override { return {200, 56}; }

    static QColor MistakeColour();
    static QColor BlunderColour();

signals:
    void moveClicked(int moves);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    double scale() const;
    MoveSlider* slider_;
    const HandAnalysis* analysis_ = nullptr;
    int position_ = 0;
};
