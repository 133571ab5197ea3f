#pragma once
// The board: a fixed 800 x 575 scene holding one item per card, the bomb pictures, the effect
// sprites, the players' labels and counters, the mission, shuffle and common boxes, the result
// panel, the menu buttons and the wait panel of the end button. Typed methods change what it
// shows; during a replay only the timeline player calls them, and snapTo() sets everything from
// the engine's state at once.

#include "records/AppConfig.h"
#include "model/HandState.h"
#include "replay/Replay.h"
#include "replay/Timeline.h"

#include <QGraphicsScene>
#include <QImage>
#include <memory>

class QAbstractAnimation;
class QGraphicsProxyWidget;
class CardItem;

// The bomb cards the upper player holds (got by a bomb, not yet played).
int UpperBombCards(const HandState& s);

class BoardScene : public QGraphicsScene {
    Q_OBJECT
public:
    static constexpr int Width = 800, Height = 575;

    // Loads the board's pictures from the game folder's images; a missing picture leaves its
    // element without one.
    explicit BoardScene(const AppFolders& folders, QObject* parent = nullptr);
    ~BoardScene() override;

    // The board picture drawn now (what a panel's shadow darkens): the one of images/, or the
    // double-size one (devicePixelRatio 2) while the board is shown larger.
    const QImage& boardPicture() const;

    // The board is shown at `scale` times its size. Above DoubleSizeAbove it is drawn from the
    // double-size pictures (images/2x/ and the compiled-in ones, read the first time they are
    // needed; a picture missing there is drawn from its picture of images/), else from those of
    // images/. Nothing changes place or size on the board, and running animations go on.
    static constexpr qreal DoubleSizeAbove = 1.25;
    void setDisplayScale(qreal scale);
    // The pictures drawn now: 1, or 2 for the double-size set.
    int pictureScale() const;

    // A widget shown over the board with its top-left corner at `at` (the record info panel at
    // 183, 64); hidden until the caller shows it.
    QGraphicsProxyWidget* addPanel(QWidget* widget, QPoint at);
    // The slogan line at the bottom right of the board.
    void setSlogan(const QString& text);

    // ---- what the timeline shows ----
    void resetBoard(int leaderX, int leaderY);
    void setEmblemVisible(bool visible);
    void showShuffle(int picture); // 1 or 2; 0 hides
    void placeCard(int card, int x, int y, bool faceDown);
    void showCardFace(int card);
    // A card glides from one place to another in `ms` (0: at once) and takes its size, face and
    // flash on arrival. Returns the running animation, or null when it is done already.
    QAbstractAnimation* moveCard(const act::MoveCard& move, int ms);
    QAbstractAnimation* dealGroup(const act::DealGroup& group, int ms);
    void hideFlash();
    void markPpeok(int card, int player);
    void showEffect(const act::Effect& effect);
    void hideEffect();
    void setLabel(const act::Label& label);
    void showResultPanel(bool visible);
    void showCommonPanel(const act::CommonPanel& box);
    void showMissionFrame(int frame);
    void showMission(const act::MissionShow& mission);
    void showMissionMark(MissionMarkKind mark);
    void placeBombMarker(const act::BombMarker& marker);
    void hideBomb(int image, int player);
    // Player 0's bomb picture bursts, frame by frame, and is hidden at the end.
    QAbstractAnimation* burstBomb(int image, int player, int frameMs);

    // ---- the end button's countdown ----
    void showWaitPanel(const QString& text);
    void hideWaitPanel();
    // Hides every card; true when one was still visible.
    bool hideAllCards();
    // Hides the pi counters, names, money and record labels, the score, go, shake and ppeok
    // counters and the landing flash.
    void hidePlayerLabels();

    // ---- study aids ----
    // The upper player's hand drawn face up: at its small size in its place and, readable, at the
    // cards' own 36 x 55 in a band over his captured pi row, his bomb cards too.
    void setOpponentHandOpen(bool open);
    // What that band shows: each card (-1: a bomb card) with its place on the board.
    std::vector<std::pair<int, QRectF>> openHand() const;
    // The bomb cards the upper player holds now (UpperBombCards of the state).
    void setUpperBombCards(int count);
    // The deck's next card shown face up on the deck, clear of every table place and pile; -1
    // hides it.
    void setNextDeckCard(int card);
    int nextDeckCard() const;
    QRectF nextDeckCardRect() const; // empty when hidden
    // A quiet line at the foot of the result panel's text; empty removes it.
    void setResultNote(const QString& text);
    QString resultNote() const;
    // A line over the table (a replay that ends without a settlement); empty hides it.
    void setNotice(const QString& text);
    QString notice() const;

    // The menu buttons shown (the window) or left out (a picture of the board).
    void setMenuButtonsVisible(bool visible);

    // The sound button's caption ("소리켬" / "소리끔").
    void setSoundCaption(const QString& caption);

    // Everything as the engine's state has it, at once.
    void snapTo(const HandState& s);

    // ---- what the board shows now, for tests and the picture export ----
    CardItem* card(int card) const;
    QString labelText(LabelId id, int player) const;
    bool labelVisible(LabelId id, int player) const;
    bool resultPanelVisible() const;
    bool waitPanelVisible() const;
    bool commonPanelVisible() const;
    bool effectVisible() const;
    // The effect picture shown now (a go count 1-9 or an EffectPicture), -1 none.
    int effectShown() const;
    bool emblemVisible() const;
    bool missionBoxVisible() const;
    // The middle of the result panel's "다시 보기" button, on the board.
    QPointF replayAgainPos() const;
    QPointF resultPanelPos() const;
    QPointF emblemPos() const;

signals:
    void emblemPressed();      // a mouse button went down on the emblem
    void emblemClicked();      // the emblem was clicked: open a record
    void boardDoubleClicked(); // a double click on the board outside every item that takes it
    void boardPressed();       // a mouse button went down on the board outside the panels
    void menuPressed(MenuButton button);
    void resultClosePressed();  // a press on the result panel's close rectangle
    void resultCloseReleased(); // ... and its release there: the replay ends
    void replayAgainClicked();  // "다시 보기" on the result panel

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    struct Items;
    std::unique_ptr<Items> d;
    void raise(QGraphicsItem* item);
    void showPictures();
    void showOpenHand();
};
