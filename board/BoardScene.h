#pragma once
// The board: a fixed 800 x 575 scene holding one item per card, the bomb pictures, the effect
// sprites, the players' labels and counters, the mission, shuffle and common boxes, the result
// panel, the menu buttons and the wait panel of the end button. Typed methods with plain
// arguments change what it shows; during a replay only the timeline player calls them, and
// snapTo() sets everything from the engine's state at once. The scene is the face of the board's
// parts: its pictures (BoardPictures.h), its items (CardItem.h, BoardItems.h, EffectSprite.h), its
// panels (BoardPanels.h), its places and sizes (BoardLayout.h) and the snap (BoardSnap.cpp).

#include "records/AppConfig.h"
#include "model/HandState.h"
#include "replay/Replay.h"
#include "replay/Timeline.h"

#include <QGraphicsScene>
#include <QImage>
#include <QRect>
#include <memory>
#include <optional>
#include <span>

class AnimationCounter;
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
    // A card glides from `from` to `to` in `ms` (0: at once) and on arrival takes `size`, its
    // face when `faceUp` and the landing flash when `flash`. A move that goes nowhere only
    // brings the card to the front. Returns the running glide, or null when it is done already.
    QAbstractAnimation* moveCard(int card, QPoint from, QPoint to, QSize size, bool faceUp, bool flash, int ms);
    // Cards glide together from where they lie to their places in `ms` (0: at once) and on
    // arrival take `size`, face up or down. True while they glide.
    bool dealCards(std::span<const int16_t> cards, std::span<const QPoint> places, QSize size, bool faceUp, int ms);
    void hideFlash();
    void markPpeok(int card, int player);
    // Effect picture `picture` (a go count or an EffectPicture) over `place`: over a card
    // (`overCard`), beside the hand (a go count), or one of the pictures of what ends a turn
    // (`ofTurn`).
    void showEffect(int picture, QRect place, bool overCard, bool ofTurn);
    void hideEffect();
    // A label's text and visibility, moved to `at` when given. The result panel's title and text
    // are labels of the board (player -1).
    void setLabel(LabelId id, int player, const QString& text, bool visible, std::optional<QPoint> at = std::nullopt);
    // The voice icon beside a player's nickname.
    void showVoiceIcon(int player, bool male);
    void showResultPanel(bool visible);
    void showCommonPanel(CommonBox box, std::span<const int16_t> cards);
    void showMissionFrame(int frame);
    void showMission(int rate, std::span<const int16_t> cards);
    void showMissionMark(MissionMarkKind mark);
    void placeBombMarker(int image, int player, QRect place);
    void hideBomb(int image, int player);
    // Player 0's bomb picture bursts, frame by frame, and is hidden at the end.
    QAbstractAnimation* burstBomb(int image, int player, int frameMs);

    // The owner of the running animations: it says allFinished() once the last one has ended.
    AnimationCounter* animations() const;
    // Stops every running animation where it is.
    void stopAnimations();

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
    // A card outlined (the better play the analysis found, while the replay is paused at that
    // decision); the outline goes with the card. -1 removes it.
    void setOutlinedCard(int card);
    int outlinedCard() const;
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
    void snapCards(const HandState& s);
    void snapLabels(const HandState& s);
    void snapPanels(const HandState& s);
};
