#pragma once
// The decisions of a hand: what the player to move may do in a position, in the move stream's
// own terms, and doing it. A turn is a play (a card from the hand, a bomb, a shake, a bomb card;
// before it, any bonus cards he holds, each a move of its own), the answers to what the play
// leaves open (which of two table cards the played card and the flipped card take, animal or
// double pi for card 32) and, when his points allow it, go or stop.
//
//     for (const Move& m : LegalMoves(session)) {   // every alternative of the next move
//         ReplaySession trial = session;
//         Perform(trial, m);
//         ...
//     }
//
// The generator (Generator.h) is a policy over these calls.

#include "replay/Session.h"

#include <QString>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// What a player puts down.
struct Play {
    enum Kind : uint8_t {
        Card,      // a card from the hand: "PS"
        Bomb,      // three cards of a month onto the fourth on the table: "BO"
        Shake,     // three cards of a month shown, the first of them played: "WA"
        BombCard,  // a bomb card left from an earlier bomb: "BC"
        BonusCard, // a bonus card from the hand, replaced from the deck; the turn goes on: "SP"
    };
    Kind kind = Card;
    int8_t player = 0;
    int16_t card = -1;                     // the hand card; for a bomb card the index of its picture
    std::array<int16_t, 2> others{-1, -1}; // a bomb's or a shake's two other cards of the month

    bool operator==(const Play&) const = default;
};

// One entry of the move stream: a play and its answers.
struct Move {
    Play play;
    int16_t handTake = -1;  // of two table cards of the played card's month, the one it takes
    int16_t flipTake = -1;  // of two table cards of the flipped card's month, the one it takes
    int8_t doublePi = -1;   // card 32 taken for the first time: 1 counted as double pi, 0 as an animal
    Call call = Call::None; // Go or Stop, when the move leaves the mover free to call

    bool operator==(const Move&) const = default;
};

// A move's entry as the stream writes it: plain ASCII items, each followed by "*".
struct EntryText {
    char text[64];
    int size = 0;

    std::string_view view() const { return {text, size_t(size)}; }
    QString toString() const { return QString::fromLatin1(text, size); }
};
EntryText WriteEntry(const Move& move);

// Two table cards to choose from; none when cards[0] is -1.
struct TablePair {
    std::array<int16_t, 2> cards{-1, -1};
    bool open() const { return cards[0] >= 0; }
};

// What a play leaves to choose, known before it is performed (the rules know the deck's order).
struct PlayChoices {
    TablePair hand; // the played card matches two table cards of its month
    TablePair flip; // so does the flipped card, the played card counted (unless it makes a ppeok pile)
};

// The player whose turn it is: the leader when both have made as many moves, else the other. A
// bonus card played from the hand does not count as a move, so its player stays to move.
int PlayerToMove(const HandState& s);

// The card the next turn flips: the first card of the deck that is not a bonus card (those are
// put aside as they turn up); -1 when the deck holds none.
int NextFlip(const HandState& s);

// Every play of the player to move, in this order: for each card of his hand (in number order)
// its plain play, or its bomb when he holds three of its month and the fourth lies on the table,
// or its shake and then its plain play when he holds three of its month and none lies there;
// then a waiting bomb card (they are alike: the first stands for all); then each bonus card in
// his hand. A bomb or a shake can be led by any card of its three. Empty once the hand is settled.
std::vector<Play> LegalPlays(const HandState& s);

// What `play` leaves to choose in the position `s`.
PlayChoices ChoicesOf(const HandState& s, const Play& play);

// Whether `move` takes card 32 into its player's pile for the first time, so that he says
// whether it counts as an animal or as double pi; tried on a copy of the session.
bool AsksDoublePi(const ReplaySession& at, const Move& move);

// Whether the move of `play`, just performed without a call on `after`, leaves its player free to
// call go or stop, which he then must: at least the stop score, more points than at his last go,
// the hand not over and not his last move. A bonus card never does: its entry holds no call.
bool CallOpenAfter(const ReplaySession& after, const Play& play);
// The same for `move` tried on a copy of the session.
bool AsksCall(const ReplaySession& at, const Move& move);

// Every complete move of the player to move: each legal play with every answer to what it asks.
std::vector<Move> LegalMoves(const ReplaySession& at);

// Performs `move` as the next entry of the session's stream (replacing any entries after the
// current one); false when nothing was performed.
bool Perform(ReplaySession& at, const Move& move);
