#pragma once
// What stands beside the board while a replay runs: the navigation buttons (to the start, the
// previous key moment, one move back, pause and play, one move on, the next key moment, to the
// end), a bar over the moves with a mark at every key moment, the switches that open the upper
// player's hand and the deck's next card, and the move list. Keys: Space, Left, Right, Home,
// End, Page Up, Page Down, + and -.

#include <QSlider>
#include <QWidget>

class MoveList;
class QCheckBox;
class QPushButton;
class ReplayController;

// The bar over the moves: one step per move, the key moments marked above the groove.
class MoveSlider : public QSlider {
    Q_OBJECT
public:
    explicit MoveSlider(QWidget* parent = nullptr);
    void setMarks(std::vector<int> moves) {
        marks_ = std::move(moves);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<int> marks_;
};

class ReplayPanel : public QWidget {
    Q_OBJECT
public:
    explicit ReplayPanel(ReplayController* replay, QWidget* parent = nullptr);
    // The keys work anywhere in `window`.
    void installKeys(QWidget* window);

    QPushButton* pauseButton() const { return pause_; }
    MoveSlider* slider() const { return slider_; }
    MoveList* moves() const { return list_; }
    QCheckBox* openHand() const { return openHand_; }
    QCheckBox* deckPeek() const { return deckPeek_; }

private:
    void togglePause();
    void refresh();

    ReplayController* replay_;
    QPushButton* pause_ = nullptr;
    MoveSlider* slider_ = nullptr;
    MoveList* list_ = nullptr;
    QCheckBox* openHand_ = nullptr;
    QCheckBox* deckPeek_ = nullptr;
    bool syncing_ = false;
};
