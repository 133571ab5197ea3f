#include "analysis/Playout.h"

#include "model/CardSet.h"
#include "play/Policy.h"

#include <algorithm>
#include <bit>

uint64_t MixSeed(uint64_t seed, uint64_t a, uint64_t b, uint64_t c) {
    Rng r(seed ^ 0x6A09E667F3BCC909ull);
    uint64_t h = r.next();
    for (const uint64_t part : {a, b, c}) {
        Rng step(h ^ (part * 0xD6E8FEB86659FD93ull));
        h = step.next();
    }
    return h;
}

void Determinize(ReplaySession& session, int viewer, int keepDeck, Rng& rng) {
    Replay& r = session.engine();
    HandState& s = r.s;
    const int other = 1 - viewer;
    const int limit = std::clamp(s.Round.CardTotal, 0, CardCount);

    // Where each hidden card lies: the other hand's places and the deck's positions.
    struct Spot {
        int16_t place;
        float x, y;
        int16_t slot, stack;
        int deckIndex;
    };
    std::array<int16_t, CardCount> pool{};
    std::array<Spot, CardCount> spots{};
    std::array<int16_t, CardCount> shown{};
    int n = 0, shownCount = 0;
    for (int c = 0; c < limit; ++c) {
        const CardState& k = s.Cards[size_t(c)];
        if (k.Place != other) continue;
        // Shaken cards were shown to the table: they stay in his hand.
        if (k.Triple == 3) {
            shown[size_t(shownCount++)] = int16_t(c);
            continue;
        }
        pool[size_t(n)] = int16_t(c);
        spots[size_t(n++)] = {k.Place, k.X, k.Y, k.Slot, k.StackIndex, -1};
    }
    for (int i = std::max<int>(s.Round.DeckTop, s.Round.DeckTop + keepDeck); i < s.Round.DeckEnd; ++i) {
        const int c = s.Round.Deck[size_t(i)];
        if (c < 0 || c >= CardCount) continue;
        const CardState& k = s.Cards[size_t(c)];
        pool[size_t(n)] = int16_t(c);
        spots[size_t(n++)] = {k.Place, k.X, k.Y, k.Slot, k.StackIndex, i};
    }
    for (int i = n - 1; i > 0; --i) std::swap(pool[size_t(i)], pool[size_t(rng.below(i + 1))]);

    uint64_t hand = 0, moved = 0;
    for (int i = 0; i < n; ++i) {
        const int c = pool[size_t(i)];
        const Spot& at = spots[size_t(i)];
        CardState& k = s.Cards[size_t(c)];
        k.Place = at.place;
        k.X = at.x;
        k.Y = at.y;
        k.Slot = at.slot;
        k.StackIndex = at.stack;
        k.Triple = -1;
        if (at.deckIndex >= 0) s.Round.Deck[size_t(at.deckIndex)] = int8_t(c);
        if (at.place == other) hand |= CardBit(c);
        moved |= CardBit(c);
    }
    s.Where[size_t(other)] = (s.Where[size_t(other)] & ~moved) | hand;
    // The hand laid out again: its places in number order and its months of three marked.
    r.LayoutHand(other);
    for (int i = 0; i < shownCount; ++i) s.Cards[size_t(shown[size_t(i)])].Triple = 3;
}

namespace {

// Card 32 as double pi, unless its owner is near the animals' points.
int8_t policyDoublePi(const HandState& s, int mover) {
    return s.Players[size_t(mover)].AnimalCount >= 4 ? 0 : 1;
}

// A careful player: one go at most, early in the hand and only while the other player is far
// from winning; a stop at once when the other has called go (a stop then wins double from him).
Call policyCall(const HandState& s, int mover) {
    const PlayerState& me = s.Players[size_t(mover)];
    const PlayerState& him = s.Players[size_t(1 - mover)];
    if (s.Round.LastGoSeat == 1 - mover && him.GoCount > 0) return Call::Stop;
    if (me.GoCount >= 1 || me.MoveCount > 6) return Call::Stop;
    if (him.Score > 2) return Call::Stop;
    return Call::Go;
}

} // namespace

bool PerformCompleted(ReplaySession& session, Move move, Fixed fixed, Rng& rng) {
    (void)rng;
    const HandState& s = session.state();
    const int mover = move.play.player;
    if (fixed < Fixed::FlipTake) {
        move.flipTake = -1;
        const PlayChoices choices = ChoicesOf(s, move.play);
        if (choices.flip.open()) move.flipTake = int16_t(BestCardOf(choices.flip.cards.data(), 2));
    }
    // An answer for card 32 that the move does not ask for changes nothing.
    if (fixed < Fixed::DoublePi && move.play.kind != Play::BonusCard) move.doublePi = policyDoublePi(s, mover);
    const Call call = move.call;
    move.call = Call::None;
    if (!Perform(session, move)) return false;
    // The call is the last thing a turn does: made after the move, it leaves the hand as the
    // move's own call would.
    if (CallOpenAfter(session, move.play)) {
        const Call c = fixed < Fixed::Call ? policyCall(session.state(), mover) : call;
        if (c == Call::Go) session.engine().Go(mover);
        else if (c == Call::Stop) session.engine().Stop(mover);
    }
    return true;
}

bool PolicyMove(ReplaySession& session, Rng& rng) {
    const HandState& s = session.state();
    const std::vector<Play> legal = LegalPlays(s);
    if (legal.empty()) return false;
    // A bonus card is a free card: played first.
    for (const Play& p : legal)
        if (p.kind == Play::BonusCard) return PerformCompleted(session, Move{p}, Fixed::Play, rng);
    const Play* best = nullptr;
    int bestScore = -1 << 30;
    for (const Play& p : legal) {
        int score = 0;
        if (p.kind == Play::BombCard) score = 2; // a flip that keeps the hand's cards
        else score = PlayGain(s, p, -1, false) * 4 + (p.kind == Play::Shake ? 2 : 0);
        score = score * 4 + rng.below(4);
        if (score > bestScore) {
            bestScore = score;
            best = &p;
        }
    }
    Move move{*best};
    const PlayChoices choices = ChoicesOf(s, move.play);
    if (choices.hand.open()) move.handTake = int16_t(BestCardOf(choices.hand.cards.data(), 2));
    return PerformCompleted(session, move, Fixed::Play, rng);
}

double SettlementValue(const HandState& s, int viewer) {
    if (s.Winner < 0 || s.End == Ending::Unfinished || s.End == Ending::Draw) return 0;
    double points = 0;
    if (s.End == Ending::Win) points = s.Points;
    else if (s.Round.PointValueNumber > 0) points = s.MoneyBooked / s.Round.PointValueNumber;
    return s.Winner == viewer ? points : -points;
}

double Playout(ReplaySession& session, int viewer, Rng& rng) {
    for (int guard = 0; guard < 80 && !session.settled(); ++guard) {
        const HandState& s = session.state();
        if (s.Players[size_t(PlayerToMove(s))].MoveCount >= 10) break;
        if (!PolicyMove(session, rng)) break;
    }
    return SettlementValue(session.state(), viewer);
}
