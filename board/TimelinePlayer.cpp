/*
 * Plays a list of timeline actions onto the board scene one at a time, each through show(), which
 * returns how long to wait before the next: 0 to go straight on, a positive time for the
 * single-shot timer, or -1 when animations were started and the scene's all-finished signal must
 * resume. run() loops while busy_ is set and actions remain, and both the timer and
 * animationsFinished() come back through resume(), which enters run() only when it is not already
 * running. An effect picture stays up for its wait and is hidden on resume, or at once when it has
 * no wait. finished() is emitted only when the list runs out, not after stop().
 */
#include "board/TimelinePlayer.h"

#include "board/Animations.h"
#include "board/BoardScene.h"
#include "board/SoundBank.h"
#include "board/Timings.h"

#include <QAbstractAnimation>
#include <QTime>
#include <algorithm>

TimelinePlayer::TimelinePlayer(BoardScene* scene, SoundBank* sounds, QObject* parent)
    : QObject(parent), scene_(scene), sounds_(sounds) {
    // Single-shot because run() starts each wait anew; the scene's animation counter ends the
    // other kind of wait.
    wait_.setSingleShot(true);
    connect(&wait_, &QTimer::timeout, this, &TimelinePlayer::resume);
    connect(scene_->animations(), &AnimationCounter::allFinished, this, &TimelinePlayer::animationsFinished);
}

void TimelinePlayer::play(std::span<const Action> actions) {
    // Any playback in progress is stopped first, so its effect is hidden and its animations cut
    // short before the copied actions start from the first.
    stop();
    actions_.assign(actions.begin(), actions.end());
    next_ = 0;
    busy_ = true;
    run();
}

// Emits nothing; the scene's animations are stopped only when this player was waiting for them.
void TimelinePlayer::stop() {
    wait_.stop();
    if (waitingAnimations_) {
        waitingAnimations_ = false;
        scene_->stopAnimations();
    }
    if (hideEffectAfterWait_) scene_->hideEffect();
    hideEffectAfterWait_ = false;
    actions_.clear();
    next_ = 0;
    busy_ = false;
}

void TimelinePlayer::resume() {
    if (hideEffectAfterWait_) {
        scene_->hideEffect();
        hideEffectAfterWait_ = false;
    }
    // running_ keeps a resume that arrives while run() is still under way from starting a second
    // loop over the same actions.
    if (!running_) run();
}

// Only while they run: from the last one's end to the saying that all finished, the board shows
// them at rest.
bool TimelinePlayer::animating() const { return waitingAnimations_ && scene_->animations()->running() > 0; }

// The real-pace wait of an action and the wait at the player's time scale.
int TimelinePlayer::wait(int naturalMs) {
    // natural_ keeps the unscaled time, which run() reports through actionShown; the scaled time
    // returned is what is actually waited.
    natural_ = naturalMs;
    return timings::Scaled(scale_, naturalMs);
}

void TimelinePlayer::animationsFinished() {
    // Ignored unless this player is waiting for animations; actionShown(0) marks their end, which
    // has no wait of its own, before the list goes on.
    if (!waitingAnimations_) return;
    waitingAnimations_ = false;
    emit actionShown(0);
    resume();
}

void TimelinePlayer::run() {
    running_ = true;
    while (busy_ && next_ < actions_.size()) {
        // Reset for each action, so one that never calls wait() reports 0.
        natural_ = 0;
        const int waitMs = show(actions_[next_++]);
        if (waitMs < 0) {
            running_ = false;
            return; // the animations' end resumes
        }
        emit actionShown(natural_);
        // A positive wait leaves the loop; the timer's timeout returns through resume(), which
        // hides any effect first.
        if (waitMs > 0) {
            wait_.start(waitMs);
            running_ = false;
            return;
        }
        // With no wait, an effect just shown is hidden at once, before the next action.
        if (hideEffectAfterWait_) {
            scene_->hideEffect();
            hideEffectAfterWait_ = false;
        }
    }
    running_ = false;
    // busy_ is still set only when the list ran to its end; a stop() during an action clears it,
    // so finished() is not emitted then.
    if (busy_) {
        busy_ = false;
        actions_.clear();
        emit finished();
    }
}

namespace {

// Seconds to whole milliseconds, rounding halves up for positive values; anything under half a
// millisecond, such as 0.0004 s, becomes 0 and so no wait.
int Millis(double seconds) { return int(seconds * 1000 + 0.5); }

// One call operator per action type, from lambdas.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The first `count` entries of a fixed array of cards, never more than it holds.
template <size_t N>
std::span<const int16_t> firstCards(const std::array<int16_t, N>& cards, int count) {
    // A negative count gives an empty span and one above N gives all N; e.g. a count of 12 on an
    // array of 10 gives 10 cards.
    return std::span<const int16_t>(cards.data(), size_t(std::clamp(count, 0, int(N))));
}

} // namespace

int TimelinePlayer::show(const Action& action) {
    BoardScene& b = *scene_;
    // Animations started: wait for the scene to say they all finished.
    auto waitForAnimations = [this](bool started) {
        // The flag is set only after the scene call has returned, so run() stops with -1 only when
        // something was started; when nothing started, the action counts as having no wait.
        waitingAnimations_ = started;
        return started ? -1 : 0;
    };
    // One lambda per action type and none that takes any action: an action type added to the
    // timeline without its lambda here does not compile.
    return std::visit(
        Overloaded{
            [&](const act::Sound& a) {
                // Without a sound bank every sound counts as heard and its pause is kept; a sound
                // not heard because of the switches or a minimised window skips its pause too.
                const bool heard = sounds_ ? sounds_->play(a.slot, a.voice) : true;
                return heard ? wait(Millis(a.seconds)) : 0;
            },
            [&](const act::Pause& a) { return wait(Millis(a.seconds)); },
            [&](const act::PauseByClock&) { return wait(Millis(ClockPauseSeconds(QTime::currentTime().second()))); },
            [&](const act::ResetBoard& a) {
                b.resetBoard(a.x, a.y);
                return 0;
            },
            [&](const act::OpenSprite& a) {
                b.setEmblemVisible(a.visible);
                return 0;
            },
            [&](const act::Shuffle& a) {
                b.showShuffle(a.picture);
                return 0;
            },
            [&](const act::CardPlace& a) {
                b.placeCard(a.card, a.x, a.y, a.faceDown);
                return 0;
            },
            [&](const act::CardFace& a) {
                b.showCardFace(a.card);
                return 0;
            },
            [&](const act::MoveCard& a) {
                // The glide time is chosen by speed; wait() keeps it unscaled for actionShown and
                // returns the scaled length the animation runs for.
                const int ms = wait(timings::BySpeed(speed_, timings::GlideFastMs, timings::GlideSlowMs));
                return waitForAnimations(b.moveCard(a.card, QPoint(a.fromX, a.fromY), QPoint(a.toX, a.toY), QSize(a.w, a.h),
                                                    a.faceUp, a.flash, ms) != nullptr);
            },
            [&](const act::FlashHide&) {
                b.hideFlash();
                return 0;
            },
            [&](const act::DealGroup& a) {
                const int ms = wait(timings::BySpeed(speed_, timings::DealFastMs, timings::DealSlowMs));
                const std::span<const int16_t> cards = firstCards(a.cards, a.count);
                std::vector<QPoint> places;
                // Positions are read only for as many cards as the clamped count, so places pairs
                // with cards one for one.
                for (size_t i = 0; i < cards.size(); ++i) places.emplace_back(a.xs[i], a.ys[i]);
                return waitForAnimations(b.dealCards(cards, places, QSize(a.w, a.h), a.faceUp, ms));
            },
            [&](const act::PpeokMark& a) {
                b.markPpeok(a.card, a.player);
                return 0;
            },
            [&](const act::Effect& a) {
                b.showEffect(a.picture, QRect(a.x, a.y, a.w, a.h), a.card >= 0, a.ofTurn);
                // The effect is hidden after its wait, in resume(), or at once in run() when that
                // wait is 0.
                hideEffectAfterWait_ = true;
                return wait(Millis(a.seconds));
            },
            [&](const act::Label& a) {
                b.setLabel(a.id, a.player, a.text, a.visible, a.hasPos ? std::optional<QPoint>(QPoint(a.x, a.y)) : std::nullopt);
                // A nickname shows the voice icon of its player beside it.
                if (a.id == LabelId::Nick) b.showVoiceIcon(a.player, a.maleVoice);
                return 0;
            },
            [&](const act::ResultPanel& a) {
                b.showResultPanel(a.visible);
                return 0;
            },
            [&](const act::CommonPanel& a) {
                b.showCommonPanel(a.box, firstCards(a.cards, a.count));
                return 0;
            },
            [&](const act::MissionFrame& a) {
                b.showMissionFrame(a.frame);
                return 0;
            },
            [&](const act::MissionShow& a) {
                b.showMission(a.rate, firstCards(a.cards, a.count));
                return 0;
            },
            [&](const act::MissionMark& a) {
                b.showMissionMark(a.mark);
                return 0;
            },
            [&](const act::BombMarker& a) {
                b.placeBombMarker(a.image, a.player, QRect(a.x, a.y, a.w, a.h));
                return 0;
            },
            [&](const act::BombBurst& a) {
                // The whole burst is scaled as one span and then shared out per frame, so every
                // frame gets the same length; integer division drops any remainder.
                const int frameMs = wait(timings::BombBurstFrameMs * timings::BombBurstFrames) / timings::BombBurstFrames;
                return waitForAnimations(b.burstBomb(a.image, a.player, frameMs) != nullptr);
            },
            [&](const act::BombHide& a) {
                b.hideBomb(a.image, a.player);
                return 0;
            },
        },
        action);
}
