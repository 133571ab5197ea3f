#pragma once
// What a sensible player sees in a card and in a play. The generator's players choose by these
// worths, and so do the analysis's playouts.

#include "play/Choices.h"

#include <cstdint>

// A rough worth of a card to the player who takes it: what a sensible player aims for.
int CardWorth(int card);

// Of `n` cards (at least one), the one of most worth; the first of equals.
int BestCardOf(const int16_t* cards, int n);

// The worth of playing `play` (a card, a bomb or a shake) in `s`: what it takes from the table.
// `flip` is the deck's next card for a player who looks at it (-1 for one who does not): then what
// the flip will make of the play counts as well, a ppeok pile for minus unless `ppeokLover`.
int PlayGain(const HandState& s, const Play& play, int flip, bool ppeokLover);
