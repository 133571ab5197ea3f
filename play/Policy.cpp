/*
 * Scores cards by fixed weights from their kind and mark in the card table, and scores a play as
 * the worth of what it captures. When the flip is known, that flip also counts: it adds a bonus or
 * penalty when it lands in the played month, or its own capture when it matches another month.
 */
#include "play/Policy.h"

#include "model/CardSet.h"

int CardWorth(int card) {
    if (card < 0) return 0;
    // Numbers from 48 up are not looked up in the table and count 2.
    if (card >= 48) return 2;
    const CardInfo& k = CardTable()[size_t(card)];
    switch (k.kind) {
    case KindBright: return 6;
    case KindAnimal: return k.special == MarkGodori ? 4 : 3;
    case KindRibbon: return k.special >= MarkHongdan && k.special <= MarkChodan ? 3 : 2;
    default: return k.special == MarkDoublePi ? 2 : 1;
    }
}

int BestCardOf(const int16_t* cards, int n) {
    int best = cards[0];
    for (int i = 1; i < n; ++i)
        if (CardWorth(cards[i]) > CardWorth(best)) best = cards[i];
    return best;
}

int PlayGain(const HandState& s, const Play& play, int flip, bool ppeokLover) {
    const int fMonth = flip >= 0 ? s.Cards[size_t(flip)].Month : -1;
    const int c = play.card;
    const int month = s.Cards[size_t(c)].Month;
    const TableMatches mates = MatchesOnTable(s, month);
    const int a = mates.count;
    int gain = 0;
    // A bomb scores 10, plus three times the played card's worth, plus the first table mate's
    // worth: a ribbon worth 2 over a bright gives 10+6+6=22.
    if (play.kind == Play::Bomb) gain = 10 + CardWorth(c) * 3 + CardWorth(mates.cards[0]);
    else if (a >= 1)
        gain = CardWorth(c) + (a == 3 ? CardWorth(mates.cards[0]) + CardWorth(mates.cards[1]) + CardWorth(mates.cards[2]) + 4
                                      : CardWorth(BestCardOf(mates.cards.data(), a)));
    if (flip < 0) {
    } else if (fMonth == month && play.kind != Play::Bomb) {
        // A flip in the played month scores +5 with no mate, a ppeok with one mate, and +6 with
        // two.
        if (a == 0) gain += 5;                         // kiss
        else if (a == 1) gain += ppeokLover ? 12 : -4; // ppeok
        else if (a == 2) gain += 6;                    // 따닥
    } else if (fMonth > 0) {
        const TableMatches fm = MatchesOnTable(s, fMonth);
        if (fm.count >= 1) gain += CardWorth(flip) + CardWorth(BestCardOf(fm.cards.data(), fm.count));
    }
    return gain;
}
