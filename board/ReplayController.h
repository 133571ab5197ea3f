#pragma once
// A record replayed on the board: the replay session, the timeline player, the replay timer
// between moves, the menu buttons, the result panel's close button and the end button's
// countdown. The controller alone keeps the replay's speed and its sound switch.

#include "records/GameRecord.h"
#include <QStringList>
#include "replay/Session.h"

#include <QObject>
#include <memory>
#include <vector>

class BoardScene;
class SoundBank;
class TimelinePlayer;

class ReplayController : public QObject {
    Q_OBJECT
public:
    ReplayController(BoardScene* scene, SoundBank* sounds, QObject* parent = nullptr);
    ~ReplayController() override;

    // The card speed setting (40-350, the "SPD" setting); larger is faster.
    void setSpeed(int speed);
    // 1 plays at the real pace; 0 plays everything at once (tests).
    void setTimeScale(double scale);
    // Starts replaying a record: the shuffle, the deal, then one move per tick of the replay
    // timer, to the result panel. Refused while a replay runs.
    void start(const GameRecord& record);
    // Whether a replay runs (the emblem's tag "1"): opening another record is refused then.
    bool running() const;
    // The time between two moves, 200-1800 ms ("<<" and ">>" change it by 200).
    int moveInterval() const;
    // The sound button's switch (effects and voices together; on at first) and its caption:
    // "소리켬" while the sound is on, "소리끔" while it is off.
    void setSoundOn(bool on);
    bool soundOn() const;
    QString soundCaption() const;
    static QString SoundCaption(bool on);

    const ReplaySession& session() const;
    TimelinePlayer* player() const;

    // ---- navigation: none of it changes a replay that is left alone ----
    // Stops after the move being shown (the board shows that move's end at once) / plays on.
    void pause();
    void resume();
    bool paused() const;
    // The time between moves, as ">>" and "<<" change it.
    void faster() { menu(MenuButton::Faster); }
    void slower() { menu(MenuButton::Slower); }
    // One move forward, animated; the replay stays paused. Pressed while a move is still being
    // shown, that move ends at once and the next one starts, so each press counts.
    void stepForward();
    // The board after the deal and `move` moves, at once (clamped to the stream); a replay that
    // was playing plays on from there.
    void seek(int move);
    void stepBack() { seek(session().movesPerformed() - 1); }
    void toStart() { seek(0); }
    void toEnd() { seek(session().moveCount()); }
    // "다시 보기" on the result panel: back to the start of the hand, playing.
    void replayAgain();
    // The next and the previous move with a key moment (ppeok, kiss, 따닥, sweep, bomb, shake,
    // bonus card, go, stop), from the current position; -1 when there is none.
    int nextKeyMoment() const;
    int previousKeyMoment() const;
    // What happens in each move of the record (MoveEvent bits) and the move in a line of Korean,
    // known from the start.
    const std::vector<uint32_t>& moveEvents() const;
    const QStringList& moveLines() const;
    // The upper player's hand shown face up, the deck's next card shown beside the deck.
    void setOpponentHandOpen(bool open);
    bool opponentHandOpen() const;
    void setDeckPeek(bool on);
    bool deckPeek() const;
    // The quiet line the result panel shows when the replayed result is not the one the record
    // keeps (who won, the owner's go count); empty when they agree.
    static QString RecordCheck(const GameRecord& record, const HandState& end);
    // The MoveEvent bits that make a key moment.
    static constexpr uint32_t KeyMoments = EvPpeok | EvKiss | EvTtadak | EvSweep | EvBomb | EvShake | EvBombCard |
                                           EvBonusFromHand | EvBonusFlipped | EvGo | EvStop;

signals:
    void started();
    void moveStarted(int move); // a move's step begins to play (the move's index, from 0)
    void movePlayed(int move); // a move's step has been played to its end
    void positionChanged(int movesPerformed); // after a move, a seek or a step back
    void settled();            // the result panel is shown
    void ended();               // the board is idle again, the emblem shown
    void ending();              // the end button was pressed: the countdown runs
    void pausedChanged(bool paused);
    void intervalChanged(int ms); // the time between two moves

private:
    void menu(MenuButton button);
    void closeResult();
    void nextMove();
    void stepPlayed();
    void waitTick();
    void finish();
    void showPosition();
    void endShownMove();
    void setPaused(bool paused);

    struct State;
    std::unique_ptr<State> d;
};
