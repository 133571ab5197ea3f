#pragma once
// Every duration the board uses, by name, and how the card speed setting ("SPD", 40-350, larger
// is faster) and a time scale (1 normally; tests play at 0) turn them into milliseconds. The
// rules' own pauses and waits come with the timeline in seconds; these are the board's.

#include <algorithm>

namespace timings {

constexpr int SlowestSpeed = 40, FastestSpeed = 350;

// A single card's glide at the fastest setting and at the slowest.
constexpr int GlideFastMs = 250, GlideSlowMs = 700;
// The deal's groups of four or five cards gliding together.
constexpr int DealFastMs = 300, DealSlowMs = 800;
// One frame of the bomb burst (four frames).
constexpr int BombBurstFrameMs = 60;
constexpr int BombBurstFrames = 4;
// The replay timer between two moves: at first, its range, and the step of "<<" and ">>".
constexpr int MoveIntervalMs = 1000, MoveIntervalMinMs = 200, MoveIntervalMaxMs = 1800, MoveIntervalStepMs = 200;
// The end button's countdown: one tick a second, five quiet ticks.
constexpr int WaitTickMs = 1000;
constexpr int WaitTicks = 5;
// How long the board waits after the window was resized before it scales the board.
constexpr int ResizeSettleMs = 60;

// A duration between `fast` (at the fastest setting) and `slow` (at the slowest), straight in
// between; a larger setting is never slower.
constexpr int BySpeed(int speed, int fastMs, int slowMs) {
    const int s = std::clamp(speed, SlowestSpeed, FastestSpeed);
    return fastMs + (slowMs - fastMs) * (FastestSpeed - s) / (FastestSpeed - SlowestSpeed);
}

// Milliseconds of `ms` at a time scale (0 plays everything at once).
constexpr int Scaled(double scale, double ms) { return scale <= 0 ? 0 : int(ms * scale + 0.5); }

} // namespace timings
