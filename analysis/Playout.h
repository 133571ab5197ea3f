#pragma once
// The pieces of a weighed decision: a seeded random source, the hidden cards dealt again from one
// player's side, a fast policy for both players and a playout to the settlement.

#include "play/Choices.h"

#include <cstdint>

// splitmix64: the same numbers on every platform and standard library.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 1 ? 0 : int(next() % uint64_t(n)); }

private:
    uint64_t state_;
};

// A seed of its own for every part of a run, mixed from the run's seed and the part's numbers, so
// that a figure does not depend on the order in which threads take the parts.
uint64_t MixSeed(uint64_t seed, uint64_t a, uint64_t b = 0, uint64_t c = 0);

// The cards `viewer` cannot see, dealt again at random among themselves: the other player's hand
// (but for the cards he showed in a shake) and the deck below its first `keepDeck` cards (those
// already turned up in the move being decided). The other hand keeps its size, the deck its
// length; every card shown so far stays where it is.
void Determinize(ReplaySession& session, int viewer, int keepDeck, Rng& rng);

// How far a move is fixed when the policy completes it: the play and its hand take; then the
// flipped card's take; then card 32's answer; then the call.
enum class Fixed : uint8_t { Play, FlipTake, DoublePi, Call };

// Performs `move` as the next move with the parts after `fixed` chosen by the fast policy (the
// play and hand take are always the move's own). False when nothing was performed.
bool PerformCompleted(ReplaySession& session, Move move, Fixed fixed, Rng& rng);

// The fast policy's whole move for the player to move; false when he has nothing to play.
bool PolicyMove(ReplaySession& session, Rng& rng);

// The hand's settlement in points from `viewer`'s side: what the winner gets in 점 (the money
// divided by the stake), plus for `viewer`'s win, minus for his loss; 0 for a draw or an
// unsettled hand.
double SettlementValue(const HandState& s, int viewer);

// Plays the hand to its settlement with the fast policy for both players and returns its value
// from `viewer`'s side.
double Playout(ReplaySession& session, int viewer, Rng& rng);
