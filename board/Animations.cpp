/*
 * Holds guarded pointers to the running animations and drops each one when it finishes, stops or
 * is destroyed. When the list empties, a zero-interval single-shot timer starts, and it emits
 * allFinished only if the list is still empty. An animation added in between stops the timer and
 * joins the same run.
 */
#include "board/Animations.h"

#include <QAbstractAnimation>

AnimationCounter::AnimationCounter(QObject* parent) : QObject(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(0);
    connect(&settle_, &QTimer::timeout, this, [this] {
        if (running_.isEmpty()) emit allFinished();
    });
}

void AnimationCounter::add(QAbstractAnimation* animation) {
    if (!animation) return;
    running_.push_back(animation);
    settle_.stop();
    connect(animation, &QAbstractAnimation::finished, this, [this, animation] { drop(animation); });
    connect(animation, &QAbstractAnimation::stateChanged, this, [this, animation](QAbstractAnimation::State now) {
        if (now == QAbstractAnimation::Stopped) drop(animation);
    });
    // A destroyed animation can no longer be compared, so drop(nullptr) removes every pointer that
    // QPointer has nulled.
    connect(animation, &QObject::destroyed, this, [this] { drop(nullptr); });
}

// Removes `animation` (and every deleted one); the last one gone starts the saying.
void AnimationCounter::drop(QAbstractAnimation* animation) {
    const auto removed = running_.removeIf([animation](const QPointer<QAbstractAnimation>& a) { return a.isNull() || a == animation; });
    if (removed > 0 && running_.isEmpty()) settle_.start();
}

void AnimationCounter::stopAll() {
    const QList<QPointer<QAbstractAnimation>> running = running_;
    running_.clear();
    settle_.stop();
    for (const QPointer<QAbstractAnimation>& a : running)
        if (a) {
            // Disconnecting first keeps the Stopped state change from calling drop and starting
            // the timer.
            a->disconnect(this);
            a->stop();
        }
}
