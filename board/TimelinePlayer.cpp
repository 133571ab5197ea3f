#include "board/TimelinePlayer.h"

#include "board/BoardScene.h"
#include "board/SoundBank.h"
#include "board/Timings.h"

#include <QAbstractAnimation>
#include <QTime>

TimelinePlayer::TimelinePlayer(BoardScene* scene, SoundBank* sounds, QObject* parent)
    : QObject(parent), scene_(scene), sounds_(sounds) {
    wait_.setSingleShot(true);
    connect(&wait_, &QTimer::timeout, this, &TimelinePlayer::resume);
}

void TimelinePlayer::play(std::span<const Action> actions) {
    stop();
    actions_.assign(actions.begin(), actions.end());
    next_ = 0;
    busy_ = true;
    run();
}

void TimelinePlayer::stop() {
    wait_.stop();
    if (animation_) {
        QAbstractAnimation* a = animation_;
        animation_ = nullptr;
        a->disconnect(this);
        a->stop(); // deletes itself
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
    if (!running_) run();
}

// The real-pace wait of an action and the wait at the player's time scale.
int TimelinePlayer::wait(int naturalMs) {
    natural_ = naturalMs;
    return timings::Scaled(scale_, naturalMs);
}

void TimelinePlayer::waitFor(QAbstractAnimation* animation) {
    animation_ = animation;
    connect(animation, &QAbstractAnimation::finished, this, [this] {
        animation_ = nullptr;
        emit actionShown(0);
        resume();
    });
}

void TimelinePlayer::run() {
    running_ = true;
    while (busy_ && next_ < actions_.size()) {
        natural_ = 0;
        const int waitMs = show(actions_[next_++]);
        if (waitMs < 0) {
            running_ = false;
            return; // the animation's end resumes
        }
        emit actionShown(natural_);
        if (waitMs > 0) {
            wait_.start(waitMs);
            running_ = false;
            return;
        }
        if (hideEffectAfterWait_) {
            scene_->hideEffect();
            hideEffectAfterWait_ = false;
        }
    }
    running_ = false;
    if (busy_) {
        busy_ = false;
        actions_.clear();
        emit finished();
    }
}

namespace {

int Millis(double seconds) { return int(seconds * 1000 + 0.5); }

} // namespace

int TimelinePlayer::show(const Action& action) {
    BoardScene& b = *scene_;
    // One switch from the timeline's actions to the board's methods: nothing else reads them.
    return std::visit(
        [&](const auto& a) -> int {
            using T = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<T, act::Sound>) {
                const bool heard = sounds_ ? sounds_->play(a.slot, a.voice) : true;
                return heard ? wait(Millis(a.seconds)) : 0;
            } else if constexpr (std::is_same_v<T, act::Pause>) {
                return wait(Millis(a.seconds));
            } else if constexpr (std::is_same_v<T, act::PauseByClock>) {
                return wait(Millis(ClockPauseSeconds(QTime::currentTime().second())));
            } else if constexpr (std::is_same_v<T, act::ResetBoard>) {
                b.resetBoard(a.x, a.y);
            } else if constexpr (std::is_same_v<T, act::OpenSprite>) {
                b.setEmblemVisible(a.visible);
            } else if constexpr (std::is_same_v<T, act::Shuffle>) {
                b.showShuffle(a.picture);
            } else if constexpr (std::is_same_v<T, act::CardPlace>) {
                b.placeCard(a.card, a.x, a.y, a.faceDown);
            } else if constexpr (std::is_same_v<T, act::CardFace>) {
                b.showCardFace(a.card);
            } else if constexpr (std::is_same_v<T, act::MoveCard>) {
                const int ms = wait(timings::BySpeed(speed_, timings::GlideFastMs, timings::GlideSlowMs));
                if (QAbstractAnimation* anim = b.moveCard(a, ms)) {
                    waitFor(anim);
                    return -1;
                }
            } else if constexpr (std::is_same_v<T, act::FlashHide>) {
                b.hideFlash();
            } else if constexpr (std::is_same_v<T, act::DealGroup>) {
                const int ms = wait(timings::BySpeed(speed_, timings::DealFastMs, timings::DealSlowMs));
                if (QAbstractAnimation* anim = b.dealGroup(a, ms)) {
                    waitFor(anim);
                    return -1;
                }
            } else if constexpr (std::is_same_v<T, act::PpeokMark>) {
                b.markPpeok(a.card, a.player);
            } else if constexpr (std::is_same_v<T, act::Effect>) {
                b.showEffect(a);
                hideEffectAfterWait_ = true;
                return wait(Millis(a.seconds));
            } else if constexpr (std::is_same_v<T, act::Label>) {
                b.setLabel(a);
            } else if constexpr (std::is_same_v<T, act::ResultPanel>) {
                b.showResultPanel(a.visible);
            } else if constexpr (std::is_same_v<T, act::CommonPanel>) {
                b.showCommonPanel(a);
            } else if constexpr (std::is_same_v<T, act::MissionFrame>) {
                b.showMissionFrame(a.frame);
            } else if constexpr (std::is_same_v<T, act::MissionShow>) {
                b.showMission(a);
            } else if constexpr (std::is_same_v<T, act::MissionMark>) {
                b.showMissionMark(a.mark);
            } else if constexpr (std::is_same_v<T, act::BombMarker>) {
                b.placeBombMarker(a);
            } else if constexpr (std::is_same_v<T, act::BombBurst>) {
                if (QAbstractAnimation* anim = b.burstBomb(a.image, a.player, wait(timings::BombBurstFrameMs * timings::BombBurstFrames) / timings::BombBurstFrames)) {
                    waitFor(anim);
                    return -1;
                }
            } else if constexpr (std::is_same_v<T, act::BombHide>) {
                b.hideBomb(a.image, a.player);
            }
            return 0;
        },
        action);
}
