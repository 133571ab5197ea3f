#pragma once
// Every size, place and duration of the board, by name. Places are pixels of the 800 x 575 board;
// durations are seconds at the normal speed. The rules write theirs into the timeline; the board
// reads the rest (in milliseconds, through board/Timings.h).

#include <cstdint>

namespace size {
constexpr int16_t CardW = 36, CardH = 55;           // a card on the table, in a pile, in player 0's hand
constexpr int16_t SmallCardW = 15, SmallCardH = 23; // a card in player 1's hand
constexpr int16_t EffectW = 130, EffectH = 90;      // the effect pictures
constexpr int16_t BombW = 36, BombH = 55;           // a bomb card's picture in the hand
} // namespace size

namespace place {
// A pile of a month on the table: each card lies this far right and down of the one beneath.
constexpr int StackDX = 10, StackDY = 8;
// The three cards of a bomb over their table card.
constexpr int BombDX = 7, BombDY = 5;
// Where a flipped bonus card waits, and how far the next one lies from it.
constexpr int FlippedBonusX = 153, FlippedBonusY = 300;
// The deck: card d of the deal lies at (DeckX - d / 2, DeckY - d / 2).
constexpr int DeckX = 285, DeckY = 260;
// Where every card waits before the deal.
constexpr float IdleCardX = 258, IdleCardY = 230;
// The go picture beside a player's hand (and the picture of pi taken by that player).
constexpr int GoEffectX = 424, GoEffectY0 = 310, GoEffectY1 = 128;
// The sweep picture over the middle of the table.
constexpr int SweepEffectX = 232, SweepEffectY = 228;
// The leader's marker.
constexpr int LeaderX = 768, LeaderY0 = 459, LeaderY1 = 8;
// The players' panels: nickname, money and record lines.
constexpr int PanelX = 625;
constexpr int NickY0 = 464, NickY1 = 15;
constexpr int MoneyY0 = 496, MoneyY1 = 45;
constexpr int RecordY0 = 525, RecordY1 = 73;
// The pi counter sits this far right of and below the last pi card of a column.
constexpr int PiLabelDX = 37, PiLabelDY = 12;
} // namespace place

namespace timing {
// What the rules write into the timeline.
constexpr double ShuffleTick = 0.2;   // one picture of the shuffle show
constexpr double DealSettle = 0.8;    // after the deck is stacked
constexpr double CardSound = 0.3;     // after a card lands with a sound that waits
constexpr double StackSound = 0.5;    // after a card lands on a pile with its flash
constexpr double FlipLook = 0.5;      // the flipped card shown before it moves
constexpr double CardEffect = 0.5;    // a card effect picture
constexpr double GoEffect = 1.5;      // the go picture
constexpr double TurnEffect = 0.5;    // a sweep, 따닥 or pi-taken picture
constexpr double ChongtongShown = 1.5; // the four cards of a 총통 before the result covers them
constexpr double MissionFrame = 0.1;  // one frame of the mission panel opening or closing
constexpr double MissionShown = 0.8;  // after the mission is shown
constexpr double ShakePanel = 2.0;    // the shaken cards shown
constexpr double StopCall = 1.0;      // after a stop call
constexpr double ChoiceThink0 = 0.8;  // before player 0's double-pi choice is filed
constexpr double ChoiceThink1 = 0.5;  // before player 1's double-pi choice is filed
constexpr double ChoiceLook1 = 1.0;   // player 1 looks at the September animal before choosing

// What the board adds of its own.
// A single card's glide at the fastest card speed and at the slowest.
constexpr double GlideFast = 0.25, GlideSlow = 0.7;
// The deal's groups of four or five cards gliding together.
constexpr double DealFast = 0.3, DealSlow = 0.8;
// One frame of the bomb burst, and how many frames it has.
constexpr double BombBurstFrame = 0.06;
constexpr int BombBurstFrames = 4;
// The time between two moves: at first, its range, and the step of "<<" and ">>".
constexpr double MoveInterval = 1.0, MoveIntervalMin = 0.2, MoveIntervalMax = 1.8, MoveIntervalStep = 0.2;
// The end button's countdown: one tick a second, five quiet ticks.
constexpr double WaitTick = 1.0;
constexpr int WaitTicks = 5;
// How long the board waits after the window was resized before it scales the board.
constexpr double ResizeSettle = 0.06;
} // namespace timing
