#pragma once
// The board's durations in milliseconds, from the one table of durations (timing:: in
// replay/BoardMetrics.h, in seconds), and how the card speed setting ("SPD", 40-350, larger is
// faster) and a time scale (1 normally; tests play at 0) turn them into the waits the board uses.

#include "replay/BoardMetrics.h"

#include <algorithm>

namespace timings {

// Milliseconds of a duration in seconds, to the nearest one.
constexpr int Ms(double seconds) { return int(seconds * 1000 + 0.5); }

constexpr int SlowestSpeed = 40, FastestSpeed = 350;

constexpr int GlideFastMs = Ms(timing::GlideFast), GlideSlowMs = Ms(timing::GlideSlow);
constexpr int DealFastMs = Ms(timing::DealFast), DealSlowMs = Ms(timing::DealSlow);
constexpr int BombBurstFrameMs = Ms(timing::BombBurstFrame);
constexpr int BombBurstFrames = timing::BombBurstFrames;
constexpr int MoveIntervalMs = Ms(timing::MoveInterval), MoveIntervalMinMs = Ms(timing::MoveIntervalMin),
              MoveIntervalMaxMs = Ms(timing::MoveIntervalMax), MoveIntervalStepMs = Ms(timing::MoveIntervalStep);
constexpr int WaitTickMs = Ms(timing::WaitTick);
constexpr int WaitTicks = timing::WaitTicks;
constexpr int ResizeSettleMs = Ms(timing::ResizeSettle);

// A duration between `fast` (at the fastest setting) and `slow` (at the slowest), straight in
// between; a larger setting is never slower.
constexpr int BySpeed(int speed, int fastMs, int slowMs) {
    const int s = std::clamp(speed, SlowestSpeed, FastestSpeed);
    return fastMs + (slowMs - fastMs) * (FastestSpeed - s) / (FastestSpeed - SlowestSpeed);
}

// Milliseconds of `ms` at a time scale (0 plays everything at once).
constexpr int Scaled(double scale, double ms) { return scale <= 0 ? 0 : int(ms * scale + 0.5); }

} // namespace timings
