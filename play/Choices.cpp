#include "play/Choices.h"

#include "model/CardSet.h"

#include <algorithm>
#include <charconv>

namespace {

bool isBonus(int c) {
    return c >= 48;
}

// The cards of the deal: the bonus cards in play are those below the total.
int cardTotal(const HandState& s) {
    return std::clamp(s.Round.CardTotal, 0, CardCount);
}

struct EntryWriter {
    EntryText& e;
    EntryWriter& add(int n) {
        e.size = int(std::to_chars(e.text + e.size, e.text + sizeof e.text - 1, n).ptr - e.text);
        e.text[e.size++] = '*';
        return *this;
    }
    EntryWriter& add(const char* label) {
        while (*label && e.size < int(sizeof e.text) - 1)
            e.text[e.size++] = *label++;
        e.text[e.size++] = '*';
        return *this;
    }
    EntryWriter& add(const char* label, int n) { return add(label).add(n); }
};

// The card a play lays from the hand; -1 for a bomb card or a bonus card.
int handCardOf(const Play& play) {
    return play.kind == Play::Card || play.kind == Play::Bomb || play.kind == Play::Shake ? play.card : -1;
}

// The move as it stands before the answer for card 32 and the call.
Move beforeDoublePi(Move move) {
    move.doublePi = -1;
    move.call = Call::None;
    return move;
}

} // namespace

EntryText WriteEntry(const Move& move) {
    EntryText e;
    EntryWriter w{e};
    const Play& p = move.play;
    switch (p.kind) {
    case Play::Card:
        w.add("PS", p.player).add(p.card);
        break;
    case Play::Bomb:
        w.add("BO", p.player).add(p.card).add(p.others[0]).add(p.others[1]);
        break;
    case Play::Shake:
        w.add("WA", p.player).add(p.card).add(p.others[0]).add(p.others[1]);
        break;
    case Play::BombCard:
        w.add("BC", p.player).add(p.card);
        break;
    case Play::BonusCard:
        w.add("SP", p.player).add(p.card);
        return e; // it asks nothing
    }
    if (move.handTake >= 0) w.add("CH", move.handTake);
    if (move.flipTake >= 0) w.add("CB", move.flipTake);
    if (move.doublePi >= 0) w.add("GU", move.doublePi);
    if (move.call == Call::Go)
        w.add("GO");
    else if (move.call == Call::Stop)
        w.add("ST");
    return e;
}

int PlayerToMove(const HandState& s) {
    const int first = s.FirstSeat == 1 ? 1 : 0;
    return s.Players[size_t(first)].MoveCount > s.Players[size_t(1 - first)].MoveCount ? 1 - first : first;
}

int NextFlip(const HandState& s) {
    for (int i = s.Round.DeckTop; i < s.Round.DeckEnd; ++i)
        if (const int c = s.Round.Deck[size_t(i)]; !isBonus(c)) return c;
    return -1;
}

std::vector<Play> LegalPlays(const HandState& s) {
    std::vector<Play> plays;
    if (s.End != Ending::Unfinished) return plays;
    const int m = PlayerToMove(s);
    const int total = cardTotal(s);
    int16_t hand[16];
    int count = 0;
    for (int c = 0; c < std::min(total, 48) && count < 16; ++c)
        if (s.Cards[size_t(c)].Place == m) hand[count++] = int16_t(c);
    plays.reserve(size_t(count) + 8);
    for (int i = 0; i < count; ++i) {
        const int c = hand[i];
        const int month = s.Cards[size_t(c)].Month;
        Play p;
        p.player = int8_t(m);
        p.card = int16_t(c);
        int partners = 0;
        for (int j = 0; j < count && partners < 3; ++j)
            if (j != i && s.Cards[size_t(hand[j])].Month == month) {
                if (partners < 2) p.others[size_t(partners)] = hand[j];
                ++partners;
            }
        // Three of a month in hand, as the hand's layout marked them.
        if (s.Cards[size_t(c)].Triple == 1 && partners == 2) {
            if (MatchesOnTable(s, month).count >= 1) {
                p.kind = Play::Bomb;
                plays.push_back(p);
                continue;
            }
            // Shown once: after a shake one card of the month lies on the table, so holding
            // three of it again makes a bomb.
            p.kind = Play::Shake;
            plays.push_back(p);
        }
        p.kind = Play::Card;
        p.others = {-1, -1};
        plays.push_back(p);
    }
    for (int i = 0; i < BombImages; ++i) {
        if (s.View.BombTag[size_t(m)][size_t(i)] != m) continue;
        Play p;
        p.kind = Play::BombCard;
        p.player = int8_t(m);
        p.card = int16_t(i);
        plays.push_back(p);
        break;
    }
    for (int c = 48; c < total; ++c) {
        if (s.Cards[size_t(c)].Place != m) continue;
        Play p;
        p.kind = Play::BonusCard;
        p.player = int8_t(m);
        p.card = int16_t(c);
        plays.push_back(p);
    }
    return plays;
}

PlayChoices ChoicesOf(const HandState& s, const Play& play) {
    PlayChoices out;
    if (play.kind == Play::BonusCard) return out;
    const int H = handCardOf(play);
    const int hMonth = H >= 0 ? s.Cards[size_t(H)].Month : -1;
    const TableMatches mates = MatchesOnTable(s, hMonth);
    const int a = mates.count;
    if (play.kind == Play::Card && a == 2) out.hand.cards = {mates.cards[0], mates.cards[1]};
    const int flip = NextFlip(s);
    if (flip < 0) return out;
    const int fMonth = s.Cards[size_t(flip)].Month;
    // The flipped card's matches once the played cards lie on the table (a bomb's month has no
    // fourth card left to flip).
    const TableMatches onTable = MatchesOnTable(s, fMonth);
    int16_t fm[5];
    int f = onTable.count;
    std::copy_n(onTable.cards.begin(), f, fm);
    if (H >= 0 && hMonth == fMonth && play.kind != Play::Bomb) fm[f++] = int16_t(H);
    // Flipping the third card of a month the played card matched once makes a ppeok pile, which
    // takes nothing, except on the mover's last move.
    const bool lastMove = s.Players[size_t(play.player)].MoveCount + 1 > 9;
    const bool ppeok = play.kind != Play::Bomb && a == 1 && hMonth == fMonth && !lastMove;
    if (f == 2 && !ppeok) out.flip.cards = {fm[0], fm[1]};
    return out;
}

bool AsksDoublePi(const ReplaySession& at, const Move& move) {
    const Play& play = move.play;
    if (play.kind == Play::BonusCard) return false;
    const HandState& s = at.state();
    const int H = handCardOf(play);
    // Only a move that can take card 32 from the table, the hand or the flip: from a pile it
    // comes with its choice made.
    const bool reaches = s.Cards[32].Place == OnTable || H == 32 || NextFlip(s) == 32 ||
                         (play.kind == Play::Bomb && s.Cards[size_t(H)].Month == 9);
    if (!reaches) return false;
    ReplaySession trial = at;
    trial.perform(WriteEntry(beforeDoublePi(move)).toString());
    return trial.state().Cards[32].Place == CapturedBase + play.player;
}

bool CallOpenAfter(const ReplaySession& after, const Play& play) {
    if (play.kind == Play::BonusCard) return false;
    const HandState& t = after.state();
    return !after.settled() && MayCallGoStop(t, play.player) && t.Players[size_t(play.player)].MoveCount < 10;
}

bool AsksCall(const ReplaySession& at, const Move& move) {
    ReplaySession trial = at;
    Move plain = move;
    plain.call = Call::None;
    Perform(trial, plain);
    return CallOpenAfter(trial, move.play);
}

std::vector<Move> LegalMoves(const ReplaySession& at) {
    std::vector<Move> moves;
    const HandState& s = at.state();
    // A choice not asked has the one answer -1.
    auto answers = [](const TablePair& pair) {
        return pair.open() ? std::vector<int16_t>{pair.cards[0], pair.cards[1]} : std::vector<int16_t>{-1};
    };
    for (const Play& play : LegalPlays(s)) {
        const PlayChoices choices = ChoicesOf(s, play);
        for (const int16_t hand : answers(choices.hand)) {
            for (const int16_t flip : answers(choices.flip)) {
                Move m;
                m.play = play;
                m.handTake = hand;
                m.flipTake = flip;
                const std::vector<int8_t> doublePi =
                    AsksDoublePi(at, m) ? std::vector<int8_t>{0, 1} : std::vector<int8_t>{-1};
                for (const int8_t d : doublePi) {
                    m.doublePi = d;
                    m.call = Call::None;
                    if (!AsksCall(at, m)) {
                        moves.push_back(m);
                        continue;
                    }
                    for (const Call call : {Call::Go, Call::Stop}) {
                        m.call = call;
                        moves.push_back(m);
                    }
                }
            }
        }
    }
    return moves;
}

bool Perform(ReplaySession& at, const Move& move) {
    return at.perform(WriteEntry(move).toString());
}
