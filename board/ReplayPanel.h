#pragma once
// What stands beside the board while a replay runs: the navigation buttons (to the start, the
// previous key moment, one move back, pause and play, one move on, the next key moment, to the
// end), a bar over the moves with a mark at every key moment, the switches that open the upper
// player's hand and the deck's next card, the speed, and the move list. Keys: Space, Left,
// Right, Home, End, Page Up, Page Down, + and -, while a replay runs and no text box has the
// keyboard.

#include <QSlider>
#include <QWidget>

#include <vector>

class AnalysisRunner;
class EvalGraph;
class MoveList;
class QCheckBox;
class QProgressBar;
class QLabel;
class QPushButton;
class QShortcut;
class ReplayController;

// The bar over the moves: one step per move, the key moments marked above the groove in the
// colour and letter of their kind. A click on the bar or on a mark goes to that move.
class MoveSlider : public QSlider {
    Q_OBJECT
public:
    struct Mark {
        int move = 0;         // the position the mark stands for (moves performed)
        uint32_t events = 0;  // the move's MoveEvent bits
        QString tip;          // its tooltip
    };
    explicit MoveSlider(QWidget* parent = nullptr);
    void setMarks(std::vector<Mark> marks) {
        marks_ = std::move(marks);
        update();
    }
    const std::vector<Mark>& marks() const { return marks_; }
    // Where a position of the bar is drawn (the handle's middle), in the bar's pixels.
    int xOf(int value) const;
    // The letter and colour of a key moment's kind, and its name ("고", "싹쓸이", ...).
    static QString Letter(uint32_t events);
    static QColor Colour(uint32_t events);
    static QString KindNames(uint32_t events);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    int valueAt(int x) const;
    const Mark* markNear(int x) const;
    std::vector<Mark> marks_;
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
    QCheckBox* movePreview() const { return preview_; }
    QLabel* speed() const { return speed_; }
    // The speed shown beside the controls for a time between moves: "×1.0" at 1000 ms.
    static QString SpeedText(int intervalMs);

    // 분석: the replayed hand's decisions weighed by worker threads ("분석" here and in the menu),
    // with a progress bar and "취소"; then the evaluation graph under the bar, the marks in the
    // move list, a summary per player and, paused before a rated decision, the better card
    // outlined on the board.
    void analyse();
    AnalysisRunner* analyser() const { return analyser_; }
    QPushButton* analyseButton() const { return analyse_; }
    QPushButton* cancelButton() const { return cancelAnalysis_; }
    QProgressBar* analysisProgress() const { return progress_; }
    EvalGraph* graph() const { return graph_; }
    QLabel* summary() const { return summary_; }
    // The card the board outlines now: the better play of the decision the paused replay stands
    // before, -1 when there is none.
    int betterCard() const;

signals:
    void outlineCard(int card); // -1: none

private:
    void togglePause();
    void refresh();
    void enableKeys(bool on);
    void showAnalysis();
    void forgetAnalysis();

    ReplayController* replay_;
    QPushButton* pause_ = nullptr;
    MoveSlider* slider_ = nullptr;
    MoveList* list_ = nullptr;
    QCheckBox* openHand_ = nullptr;
    QCheckBox* deckPeek_ = nullptr;
    QCheckBox* preview_ = nullptr;
    QLabel* speed_ = nullptr;
    AnalysisRunner* analyser_ = nullptr;
    QPushButton* analyse_ = nullptr;
    QPushButton* cancelAnalysis_ = nullptr;
    QProgressBar* progress_ = nullptr;
    EvalGraph* graph_ = nullptr;
    QLabel* summary_ = nullptr;
    int outlined_ = -1;
    std::vector<QShortcut*> keys_;
    bool syncing_ = false;
};
