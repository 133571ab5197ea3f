#pragma once
// Plays the actions of a timeline step on the board, one after another: card glides and the
// deal's groups as animations on the display's frame clock, pauses and sound waits as
// single-shot timers. It moves on from an action only when that action is over (the scene's
// animations all finished, or the timer's wait done), and says finished() once the step's last
// action is. It is the one reader of the timeline's actions: each becomes calls of the scene's
// typed methods.

#include "replay/Timeline.h"

#include <QObject>
#include <QTimer>
#include <vector>

class BoardScene;
class SoundBank;

class TimelinePlayer : public QObject {
    Q_OBJECT
public:
    TimelinePlayer(BoardScene* scene, SoundBank* sounds, QObject* parent = nullptr);

    // The card speed setting (40-350; larger is faster).
    void setSpeed(int speed) { speed_ = speed; }
    // 1 plays at the real pace; 0 plays everything at once (tests); in between, faster.
    void setTimeScale(double scale) { scale_ = scale; }
    double timeScale() const { return scale_; }

    // Plays these actions (a step of the timeline) from the first; a step still playing is
    // stopped first.
    void play(std::span<const Action> actions);
    // Stops at once: the running animation ends where it is, nothing more is shown.
    void stop();
    bool busy() const { return busy_; }
    // Whether a card glide, a deal group or a burst is running now.
    bool animating() const;

signals:
    void finished();
    // An action has been shown; at the real pace the board would now wait `naturalMs` (a pause,
    // a sound's wait, an effect's time, a glide's length) before the next one.
    void actionShown(int naturalMs);

private:
    // Performs actions until one has to be waited for; returns when it must wait or is done.
    void run();
    // Shows one action; returns the milliseconds to wait after it (0: none), or -1 when
    // animations were started and the end of the last of them is waited for.
    int show(const Action& a);
    void animationsFinished();
    int wait(int naturalMs);
    void resume();

    BoardScene* scene_;
    SoundBank* sounds_;
    int speed_ = 350;
    double scale_ = 1;
    std::vector<Action> actions_;
    size_t next_ = 0;
    bool busy_ = false;
    bool running_ = false; // inside run(): resume() only marks the wait as over
    QTimer wait_;
    bool waitingAnimations_ = false; // for the scene's animations to say they all finished
    // What an effect picture waits for before it is hidden.
    bool hideEffectAfterWait_ = false;
    int natural_ = 0; // the real-pace wait of the action shown last
};
