/*
 * Plays a recorded hand on the board scene as a paced replay, with pause, stepping, seeking and a
 * timed end. start() first runs a silent pass over the record to collect each move's events and
 * line, then loads the real session and plays the deal. Each move is a loop: the single-shot order
 * timer calls nextMove(), which advances the session and hands its step to the TimelinePlayer; the
 * player's finished signal reaches stepPlayed(), which shows the position and arms the timer
 * again. The phase decides what a finished step means: Dealing becomes Moving, and Closing becomes
 * Idle and emits ended(). The end button goes through Ending, where the repeating wait timer
 * counts down, then finish().
 */
#include "board/ReplayController.h"

#include "board/BoardScene.h"
#include "board/SoundBank.h"
#include "board/TimelinePlayer.h"
#include "board/Timings.h"
#include "replay/MoveText.h"

#include <QTimer>

namespace {

const QString EndingText = QStringLiteral("기보 끝내는 중입니다...잠시만 기다리세요");
// Indexed by waitTicks, one entry per quiet countdown tick, so it needs exactly timings::WaitTicks
// entries.
const QString CountdownTexts[timings::WaitTicks] = {
    QStringLiteral("기다리세요 정리중입니다 (4초)...."), QStringLiteral("기다리세요 정리중입니다 (3초)..."),
    QStringLiteral("기다리세요 정리중입니다 (2초).."), QStringLiteral("기다리세요 정리중입니다 (1초)."),
    QStringLiteral("기다리세요 정리중입니다 (완료)")};

} // namespace

// What the replay is doing.
enum class Phase { Idle, Dealing, Moving, Ending, Closing };

struct ReplayController::State {
    BoardScene* scene = nullptr;
    SoundBank* sounds = nullptr;
    TimelinePlayer* player = nullptr;
    ReplaySession session;
    Phase phase = Phase::Idle;
    // Single-shot: it is armed again only after a move's step has finished playing, so two moves
    // never animate at once.
    QTimer order; // the replay timer: the next move
    QTimer wait;  // the end button's countdown
    int interval = timings::MoveIntervalMs;
    double scale = 1;
    bool soundOn = true;
    bool hideOnNextTick = false; // the first countdown tick hides what the stopped replay left
    int waitTicks = 0;
    // The zero-based row of the move in play, taken before next(): with 3 moves performed, the
    // fourth move is row 3.
    int playing = -1; // the move whose step is being played
    bool paused = false;
    bool opponentOpen = false, deckPeek = false;
    GameRecord record;
    // Both filled by start(): index m describes move m + 1, the move that shows as row m in the
    // list.
    std::vector<uint32_t> events; // per move
    QStringList lines;            // per move
};

ReplayController::ReplayController(BoardScene* scene, SoundBank* sounds, QObject* parent)
    : QObject(parent), d(std::make_unique<State>()) {
    d->scene = scene;
    d->sounds = sounds;
    d->player = new TimelinePlayer(scene, sounds, this);
    d->session.setRecording(true);
    d->order.setSingleShot(true);
    d->wait.setSingleShot(false);
    connect(&d->order, &QTimer::timeout, this, &ReplayController::nextMove);
    connect(&d->wait, &QTimer::timeout, this, &ReplayController::waitTick);
    // The player's end of a step drives the whole phase machine in stepPlayed().
    connect(d->player, &TimelinePlayer::finished, this, &ReplayController::stepPlayed);
    connect(scene, &BoardScene::menuPressed, this, &ReplayController::menu);
    connect(scene, &BoardScene::resultClosePressed, this, [this] {
        if (d->sounds) d->sounds->play(BoardSound::ButtonClick);
    });
    connect(scene, &BoardScene::resultCloseReleased, this, &ReplayController::closeResult);
    connect(scene, &BoardScene::replayAgainClicked, this, [this] {
        if (d->sounds) d->sounds->play(BoardSound::ButtonClick);
        replayAgain();
    });
    scene->setSoundCaption(soundCaption());
}

ReplayController::~ReplayController() = default;

void ReplayController::setSpeed(int speed) { d->player->setSpeed(speed); }

// The sound button: effects and voices together.
void ReplayController::setSoundOn(bool on) {
    d->soundOn = on;
    if (d->sounds) d->sounds->setSwitches(on, on);
    d->scene->setSoundCaption(soundCaption());
}

void ReplayController::setTimeScale(double scale) {
    d->scale = scale;
    d->player->setTimeScale(scale);
}

bool ReplayController::running() const { return d->phase != Phase::Idle; }
int ReplayController::moveInterval() const { return d->interval; }
bool ReplayController::soundOn() const { return d->soundOn; }
QString ReplayController::soundCaption() const { return SoundCaption(d->soundOn); }
QString ReplayController::SoundCaption(bool on) { return on ? QStringLiteral("소리켬") : QStringLiteral("소리끔"); }
const ReplaySession& ReplayController::session() const { return d->session; }
TimelinePlayer* ReplayController::player() const { return d->player; }

void ReplayController::start(const GameRecord& record) {
    // A second start is ignored until the replay is back to Idle.
    if (running()) return;
    // What every move brings, from a silent pass over the record.
    {
        ReplaySession pass;
        pass.load(record);
        d->events.clear();
        d->lines.clear();
        // Each line is worked out from the state before and after its move, and from the move's
        // own slice of Runs.
        HandState before = pass.state();
        while (pass.next()) {
            const HandState::Span span = pass.state().MoveList[size_t(pass.movesPerformed() - 1)];
            d->events.push_back(pass.lastEvents());
            d->lines << DescribeMove(before, pass.state(), QStringView(pass.state().Runs).mid(span.from, span.length),
                                     pass.lastEvents());
            before = pass.state();
        }
    }
    // The shown session is loaded only after the separate pass, so that pass leaves it untouched.
    d->session.load(record);
    d->record = record;
    setPaused(false);
    d->phase = Phase::Dealing;
    emit started();
    // The deal's step: its end moves the phase to Moving in stepPlayed().
    d->player->play(d->session.lastStep());
}

void ReplayController::stepPlayed() {
    d->session.clearTimeline();
    switch (d->phase) {
    case Phase::Dealing:
        d->phase = Phase::Moving;
        showPosition();
        // A paused replay arms nothing; resume() or stepForward() moves it on.
        if (!d->paused) d->order.start(timings::Scaled(d->scale, d->interval));
        break;
    case Phase::Moving:
        emit movePlayed(d->playing);
        showPosition();
        // The replay stops here. Only closeResult() or replayAgain() continue it.
        if (d->session.settled() && d->scene->resultPanelVisible()) {
            // The result panel waits for its close button; later moves would only count.
            emit settled();
            break;
        }
        // A stream that ends without a settlement leaves the board as it is, and says so.
        if (d->session.atEnd()) d->scene->setNotice(QStringLiteral("이 기보는 정산 없이 끝납니다"));
        else if (!d->paused) d->order.start(timings::Scaled(d->scale, d->interval));
        break;
    // The finish step played by finish() has ended, so the replay is over.
    case Phase::Closing:
        d->phase = Phase::Idle;
        emit ended();
        break;
    case Phase::Idle:
    case Phase::Ending: break;
    }
}

void ReplayController::nextMove() {
    if (d->phase != Phase::Moving) return;
    d->playing = d->session.movesPerformed();
    // At the end of the stream nothing is emitted and the timer stays off.
    if (!d->session.next()) return;
    emit moveStarted(d->playing);
    d->player->play(d->session.lastStep());
}

void ReplayController::menu(MenuButton button) {
    switch (button) {
    case MenuButton::Sound: setSoundOn(!d->soundOn); break;
    case MenuButton::Slower:
        d->interval = std::min(d->interval + timings::MoveIntervalStepMs, timings::MoveIntervalMaxMs);
        // A running timer restarts with the new interval from now; an idle one picks it up when it
        // is next armed.
        if (d->order.isActive()) d->order.start(timings::Scaled(d->scale, d->interval));
        emit intervalChanged(d->interval);
        break;
    case MenuButton::Faster:
        d->interval = std::max(d->interval - timings::MoveIntervalStepMs, timings::MoveIntervalMinMs);
        if (d->order.isActive()) d->order.start(timings::Scaled(d->scale, d->interval));
        emit intervalChanged(d->interval);
        break;
    case MenuButton::End:
        // Nothing runs, or the end is already under way.
        if (d->phase == Phase::Idle || d->phase == Phase::Ending || d->phase == Phase::Closing) break;
        d->player->stop();
        d->order.stop();
        d->phase = Phase::Ending;
        // The session is told of the end before the board is cleared for the countdown.
        d->session.pressEnd();
        d->scene->showWaitPanel(EndingText);
        d->scene->showResultPanel(false);
        d->scene->showShuffle(0);
        // What the stopped replay counted is stale from now on: the counters go at once.
        d->scene->hidePlayerLabels();
        emit ending();
        d->hideOnNextTick = true;
        d->waitTicks = 0;
        // Kept at 1 ms or more, whatever Scaled gives for the current time scale.
        d->wait.start(std::max(1, timings::Scaled(d->scale, timings::WaitTickMs)));
        break;
    }
}

// The end button's countdown: the first tick clears what the stopped replay left on the board,
// then five quiet ticks count down before the board is reset.
void ReplayController::waitTick() {
    // A tick left over after the phase changed only stops the timer.
    if (d->phase != Phase::Ending) {
        d->wait.stop();
        return;
    }
    if (d->hideOnNextTick) {
        d->hideOnNextTick = false;
        d->scene->hideAllCards();
        d->scene->hidePlayerLabels();
        return;
    }
    // The countdown advances only on ticks where hideAllCards reports that nothing was still
    // visible. Otherwise the same text repeats and waitTicks stays where it is.
    const bool anyVisible = d->scene->hideAllCards();
    d->scene->showWaitPanel(CountdownTexts[d->waitTicks]);
    if (anyVisible) return;
    if (++d->waitTicks < timings::WaitTicks) return;
    d->waitTicks = 0;
    d->wait.stop();
    d->scene->hideWaitPanel();
    finish();
}

void ReplayController::closeResult() {
    // The close button counts only while a move has left the result panel up.
    if (d->phase != Phase::Moving || !d->scene->resultPanelVisible()) return;
    d->scene->showResultPanel(false);
    finish();
}

// game_END(1): the board back to idle, the mission panel closing as the replay ended.
void ReplayController::finish() {
    d->order.stop();
    d->player->stop();
    // Closing makes the end of the finish step emit ended() in stepPlayed().
    d->phase = Phase::Closing;
    d->session.finish(true);
    d->player->play(d->session.lastStep());
}

// ---- navigation ----

bool ReplayController::paused() const { return d->paused; }

const std::vector<uint32_t>& ReplayController::moveEvents() const { return d->events; }
const QStringList& ReplayController::moveLines() const { return d->lines; }

void ReplayController::setPaused(bool paused) {
    // No signal is emitted when the value does not change.
    if (d->paused == paused) return;
    d->paused = paused;
    emit pausedChanged(paused);
}

// The move being shown (or the deal) ends at once: its animations stop and the board is set
// from the engine's state, which is what the move's end would have shown.
void ReplayController::endShownMove() {
    // Between moves nothing is playing, so there is nothing to cut short.
    if (!d->player->busy()) return;
    const bool moving = d->phase == Phase::Moving;
    d->player->stop();
    d->session.clearTimeline();
    d->scene->snapTo(d->session.state());
    // A deal cut short leaves the replay in Moving, as its normal end would.
    if (d->phase == Phase::Dealing) d->phase = Phase::Moving;
    if (moving) emit movePlayed(d->playing);
    showPosition();
    if (d->session.settled() && d->scene->resultPanelVisible()) emit settled();
}

void ReplayController::pause() {
    if (d->phase != Phase::Moving && d->phase != Phase::Dealing) return;
    setPaused(true);
    d->order.stop();
    endShownMove();
}

void ReplayController::resume() {
    if (!d->paused) return;
    setPaused(false);
    // The timer is armed only when nothing else will arm it or hold the replay: no step playing,
    // since its end arms it; no result panel; not at the end.
    if (d->phase == Phase::Moving && !d->player->busy() && !d->scene->resultPanelVisible() && !d->session.atEnd())
        d->order.start(timings::Scaled(d->scale, d->interval));
}

void ReplayController::stepForward() {
    if (d->phase != Phase::Moving && d->phase != Phase::Dealing) return;
    // Either way the shown move is ended first. The replay is then paused, so stepPlayed() does
    // not arm the timer and only one move plays.
    if (!d->paused) pause();
    else endShownMove();
    if (d->session.atEnd() || d->scene->resultPanelVisible()) return;
    nextMove();
}

void ReplayController::replayAgain() {
    if (d->phase != Phase::Moving || !d->scene->resultPanelVisible()) return;
    setPaused(false);
    // Back to the board after the deal, snapped there without playing the deal again.
    seek(0);
}

void ReplayController::seek(int move) {
    if (d->phase != Phase::Moving && d->phase != Phase::Dealing) return;
    d->order.stop();
    d->player->stop();
    // `move` counts moves performed: 0 is the board after the deal, and n is the board after move
    // n.
    d->session.seek(move);
    d->session.clearTimeline();
    d->phase = Phase::Moving;
    d->scene->snapTo(d->session.state());
    d->scene->setNotice(QString());
    showPosition();
    if (d->session.settled() && d->scene->resultPanelVisible()) emit settled();
    else if (!d->paused && !d->session.atEnd()) d->order.start(timings::Scaled(d->scale, d->interval));
}

int ReplayController::nextKeyMoment() const {
    // Scans only the moves not yet shown and returns a seek target. With 4 performed and move
    // index 5 a key moment, it returns 6.
    for (int m = d->session.movesPerformed(); m < int(d->events.size()); ++m)
        if (d->events[size_t(m)] & KeyMoments) return m + 1;
    return -1;
}

int ReplayController::previousKeyMoment() const {
    // Starts two back to skip the move now on the board. With 6 performed, index 5 is skipped and
    // the scan starts at 4.
    for (int m = d->session.movesPerformed() - 2; m >= 0; --m)
        if (d->events[size_t(m)] & KeyMoments) return m + 1;
    return -1;
}

// ---- study aids ----

void ReplayController::showPosition() {
    const HandState& s = d->session.state();
    const bool deckLeft = s.Round.DeckTop < s.Round.DeckEnd;
    // The card at DeckTop is shown only while the deck still holds one; -1 shows none.
    d->scene->setNextDeckCard(d->deckPeek && deckLeft ? s.Round.Deck[size_t(s.Round.DeckTop)] : -1);
    d->scene->setUpperBombCards(UpperBombCards(s));
    // The check against the record is made only once the hand is settled.
    d->scene->setResultNote(d->session.settled() ? RecordCheck(d->record, s) : QString());
    emit positionChanged(d->session.movesPerformed());
}

void ReplayController::setOpponentHandOpen(bool open) {
    d->opponentOpen = open;
    d->scene->setOpponentHandOpen(open);
}

bool ReplayController::opponentHandOpen() const { return d->opponentOpen; }

void ReplayController::setDeckPeek(bool on) {
    d->deckPeek = on;
    // Outside Moving, turning the peek on waits for the next showPosition(); turning it off clears
    // the card at once.
    if (d->phase == Phase::Moving) showPosition();
    else if (!on) d->scene->setNextDeckCard(-1);
}

bool ReplayController::deckPeek() const { return d->deckPeek; }

QString ReplayController::RecordCheck(const GameRecord& record, const HandState& end) {
    // A hand that did not end has nothing to compare.
    if (end.End == Ending::Unfinished) return {};
    // Player 0 counts as the record's owner, and a draw is not a win.
    const bool ownerWon = end.End != Ending::Draw && end.Winner == 0;
    const bool keptWon = !ResultIsLoss(record.gos);
    const int keptGo = ResultGoCount(record.gos);
    // No note when both the win or loss and the go count agree with the record.
    if (ownerWon == keptWon && keptGo == end.Players[0].GoCount) return {};
    const QString kept = (keptWon ? QStringLiteral("승") : QStringLiteral("패")) +
                         (keptGo > 0 ? QStringLiteral(" %1고").arg(keptGo) : QString());
    return QStringLiteral("기보에 적힌 결과(%1)와 다르게 끝났습니다").arg(kept);
}
