// The fixed card set and board geometry, the small queries the rules ask of the table, the deal,
// the hand layout and the straightening of the table before a move.
#include "replay/Replay.h"

#include "records/Numbers.h"

namespace {

// Slot i of the table lies at (SlotX[i], SlotY[i]). The first six slots are inner pairs in three
// rows (y 150, 243, 334), and the last six are outer pairs at the same three heights. The deal
// fills slots in index order, so the first eight table cards take the inner block and then the
// first outer pair.
constexpr int16_t SlotX[SlotCount] = {227, 316, 187, 339, 217, 307, 137, 407, 97, 429, 127, 397};
constexpr int16_t SlotY[SlotCount] = {150, 150, 243, 243, 334, 334, 150, 150, 243, 243, 334, 334};

} // namespace

Replay::Replay() { InitCardTable(); }

// Only the fixed data is set here: month, kind and special from CardTable(), slot places, hand
// places and pile places. Places and sets that change during a round are cleared by ResetState and
// LoadDeal.
void Replay::InitCardTable() {
    const auto& table = CardTable();
    for (int c = 0; c < CardCount; ++c) {
        CardState& k = s.Cards[size_t(c)];
        k.Month = table[size_t(c)].month;
        k.Kind = table[size_t(c)].kind;
        k.Special = table[size_t(c)].special;
        k.X = 0;
        k.Y = 0;
    }
    for (int i = 0; i < SlotCount; ++i) {
        s.TableSlots[size_t(i)].X = SlotX[i];
        s.TableSlots[size_t(i)].Y = SlotY[i];
        s.TableSlots[size_t(i)].Used = 0;
    }
    for (int i = 0; i < HandPlaces; ++i) {
        // Each player has two rows of five hand places. For player 0, place 7 is column 2 of the
        // second row, so it lies at (389 + 78, 514) = (467, 514). Player 1's small cards sit 17 px
        // apart on the top rows, y 27 and 52.
        const int col = i % 5;
        s.Boards[0].HandPos[size_t(i)] = {int16_t(389 + 39 * col), int16_t(i < 5 ? 456 : 514)};
        s.Boards[1].HandPos[size_t(i)] = {int16_t(399 + 17 * col), int16_t(i < 5 ? 27 : 52)};
        s.Boards[0].Hand[size_t(i)] = -1;
        s.Boards[1].Hand[size_t(i)] = -1;
        s.Boards[0].HandSet = s.Boards[1].HandSet = 0;
    }
    // Pile places are indexed 1 to 4, and entry 0 is never copied. Player 0's piles run along the
    // bottom (y 515 and 457) and player 1's along the top (y 66 and 8).
    const Point16 pile0[5] = {{0, 0}, {4, 515}, {95, 515}, {245, 515}, {4, 457}};
    const Point16 pile1[5] = {{0, 0}, {4, 66}, {95, 66}, {245, 66}, {4, 8}};
    for (int k = 1; k <= 4; ++k) {
        s.Boards[0].PilePos[size_t(k)] = pile0[k];
        s.Boards[1].PilePos[size_t(k)] = pile1[k];
    }
    for (auto& b : s.Boards)
        for (auto& row : b.Captured) row.fill(-1);
}

// The mate is the lowest-numbered other table card of the card's month. Its number goes into
// `mate` only when the caller passed -1, so a mate the caller already chose is kept. The slot of
// the lowest-numbered card is returned either way. The result is -1 for an invalid card, a card
// whose month is outside 1 to 12, or a month with no other card on the table.
int Replay::FindTableMate(int card, int& mate) const {
    if (!ValidCard(card)) return -1;
    // Only the four cards of the card's own month can be its mates.
    const int month = s.Cards[size_t(card)].Month;
    if (month < 1 || month > 12) return -1;
    const uint64_t mates = s.Where[2] & MonthMask(month) & ~(uint64_t(1) << card);
    if (!mates) return -1;
    const int c = std::countr_zero(mates);
    if (mate == -1) mate = c;
    return s.Cards[size_t(c)].Slot;
}

TableMatches Replay::ListTableMatches(int card) const {
    // An invalid card is asked about as month 0.
    return MatchesOnTable(s, ValidCard(card) ? int(s.Cards[size_t(card)].Month) : 0);
}

int Replay::FirstFreeSlot() const { return ::FirstFreeSlot(s); }

// Cards come off the deck in the order LoadDeal stored them. DeckTop only grows, and -1 means the
// deck is used up.
int Replay::DeckPop() {
    if (s.Round.DeckTop >= s.Round.DeckEnd) return -1;
    return s.Round.Deck[size_t(s.Round.DeckTop++)];
}

bool Replay::CheckSweep(int player) {
    // Only month cards are counted, so bonus cards left on the table do not prevent a sweep.
    // EvSweep stays in MoveEvents until ReplayStep clears it at the next move.
    if (s.Where[2] & MonthCards) return false;
    s.MoveEvents |= EvSweep;
    Sound_Play(Snd::PANSL, false, s.Players[size_t(player)].Voice, 0);
    ShowTurnEffect(player, EffectPicture::Sweep);
    return true;
}

bool Replay::IsOwnPpeok(int player, int month) const {
    if (month < 1 || month > 12) return false;
    // A ppeok counts as the player's own only while they have made at most nine moves and
    // PpeokOwner of the month holds their number.
    return s.Players[size_t(player)].MoveCount <= 9 && s.PpeokOwner[size_t(month)] == player;
}

// `whatoo` lists card numbers, each ended by "^", in deal order. Positions 0 to 7 go to the table
// in slot order, 8 to 17 to player 1, 18 to 27 to player 0, and the rest into the deck in order. A
// skipped position still uses up its index d, so a later card keeps the destination of its own
// position.
void Replay::LoadDeal(QStringView whatoo) {
    s.Round.DeckTop = s.Round.DeckEnd = 0;
    // Cards the deal does not name lie nowhere.
    for (CardState& k : s.Cards) {
        k.Place = InDeck;
        k.Slot = -1;
        k.Triple = -1;
    }
    s.Where.fill(0);
    uint64_t dealt = 0;
    int tableCount = 0;
    std::array<int, 2> handCount{};
    const int total = s.Round.CardTotal;
    const char16_t* const text = reinterpret_cast<const char16_t*>(whatoo.utf16());
    const char16_t* p = text;
    const char16_t* const end = text + whatoo.size();
    const bool board = !boardless();
    for (int d = 0; d < total; ++d) {
        // A position is its digits up to the next "^"; anything else in it is read as a number
        // would be, or leaves the position out. Mostly it is one or two digits.
        int value;
        // The fast paths read p[1] and p[2], so they are tried only when three characters remain.
        // Otherwise d0 is 10 and the general loop below runs, which also accepts a last position
        // with no "^".
        const bool three = end - p >= 3;
        const unsigned d0 = three ? unsigned(p[0]) - u'0' : 10u, d1 = three ? unsigned(p[1]) - u'0' : 10u;
        if (d0 <= 9 && p[1] == u'^') {
            value = int(d0);
            p += 2;
        } else if (d0 <= 9 && d1 <= 9 && p[2] == u'^') {
            value = int(d0 * 10 + d1);
            p += 3;
        } else {
            const char16_t* const from = p;
            unsigned card = 0;
            bool plain = true;
            for (; p < end && *p != u'^'; ++p) {
                const unsigned digit = unsigned(*p) - u'0';
                // The cap of 1000 keeps the sum from growing without bound. A longer or non-digit
                // text, or an empty position, is marked not plain and is read by ReadWhole
                // instead. When ReadWhole fails, it stays -1 and is skipped.
                if (digit <= 9 && card < 1000) card = card * 10 + digit;
                else plain = false;
            }
            value = int(card);
            if (!plain || p == from) {
                value = -1;
                ReadWhole(QStringView(from, p - from), value);
            }
            if (p < end) ++p;
        }
        // A position whose text is no card, or repeats a card dealt before, is left out.
        if (!ValidCard(value) || (dealt >> value & 1)) continue;
        const uint64_t bit = uint64_t(1) << value;
        dealt |= bit;
        CardState& k = s.Cards[size_t(value)];
        k.StackIndex = 0;
        if (d < 8) {
            k.Place = OnTable;
            s.Where[2] |= bit;
            k.Slot = int16_t(tableCount++);
        } else if (d < 28) {
            const int pl = d < 18 ? 1 : 0;
            k.Place = int16_t(pl);
            s.Where[size_t(pl)] |= bit;
            // A hand beyond HandPlaces cards still has the extra cards in the player's Where set,
            // but gives them no hand place.
            if (handCount[size_t(pl)] < HandPlaces) {
                s.Boards[size_t(pl)].Hand[size_t(handCount[size_t(pl)]++)] = int16_t(value);
                s.Boards[size_t(pl)].HandSet |= bit;
            }
        } else {
            s.Round.Deck[size_t(s.Round.DeckEnd++)] = int8_t(value);
        }
        if (!board) continue;
        // The deal stacks the deck diagonally: position 10 lies at (285 - 5, 260 - 5) = (280,
        // 255).
        k.X = float(place::DeckX - d / 2);
        k.Y = float(place::DeckY - d / 2);
        CardPicture& pic = s.View.Pictures[size_t(value)];
        pic.Visible = true;
        pic.Face = false;
        if (recording()) record(act::CardPlace{int16_t(value), int16_t(k.X), int16_t(k.Y), true});
    }
    Pause(timing::DealSettle);
}

// The hand is rebuilt from the player's Where set, within limitMask(), in card-number order. The
// previous hand order is dropped, and the cards are moved to the first places.
void Replay::LayoutHand(int player) {
    PlayerBoard& b = s.Boards[size_t(player)];
    b.Hand.fill(-1);
    b.HandSet = 0;
    int n = 0;
    const bool place = !boardless();
    for (uint64_t bits = s.Where[size_t(player)] & limitMask(); bits && n < HandPlaces; bits &= bits - 1) {
        const int c = std::countr_zero(bits);
        if (place) {
            CardState& k = s.Cards[size_t(c)];
            const Point16 pos = b.HandPos[size_t(n)];
            k.X = pos.x;
            k.Y = pos.y;
            PlaceCard(c, pos.x, pos.y);
        }
        b.Hand[size_t(n++)] = int16_t(c);
        b.HandSet |= uint64_t(1) << c;
    }
    // The hand places hold the cards in number order, so the cards of a month follow each other:
    // a run of three is a month of which the hand holds three or four cards. Each month is one
    // group of four bits; count the bits of every group at once and keep the groups of 3 or 4.
    const uint64_t held = b.HandSet & MonthCards;
    // This is a per-nibble popcount: first 2-bit pair sums, then the 4-bit sums 0 to 4 of each
    // month. Adding 5 turns 3 into 8 and 4 into 9, while 2 becomes 7. The nibble's top bit is
    // therefore set only for 3 or 4, with no carry, since 4 + 5 is below 16.
    uint64_t count = held - ((held >> 1) & 0x5555555555555555ull);
    count = (count & 0x3333333333333333ull) + ((count >> 2) & 0x3333333333333333ull);
    const uint64_t months = ((count + 0x5555555555555555ull) & 0x8888888888888888ull) >> 3;
    // months * 0xF widens each kept flag back to its month's four bits.
    for (uint64_t bits = held & (months * 0xF); bits; bits &= bits - 1) s.Cards[size_t(std::countr_zero(bits))].Triple = 1;
}

// Each table card marks its slot as used. A card that was stacked (StackIndex not 0) but is now
// alone in its month on the table goes back to the slot's base place.
void Replay::ResyncTable() {
    const uint64_t table = s.Where[2] & MonthCards;
    for (uint64_t bits = table; bits; bits &= bits - 1) {
        const int c = std::countr_zero(bits);
        CardState& k = s.Cards[size_t(c)];
        if (k.Slot >= 0 && k.Slot < SlotCount) s.TableSlots[size_t(k.Slot)].Used = 1;
        if (k.StackIndex != 0 && BitCount(table & MonthMask(k.Month)) == 1) {
            k.StackIndex = 0;
            if (k.Slot >= 0 && k.Slot < SlotCount) {
                const TableSlot& t = s.TableSlots[size_t(k.Slot)];
                k.X = t.X;
                k.Y = t.Y;
                PlaceCard(c, t.X, t.Y);
            }
        }
    }
}

// The card must be valid, because its bit is shifted by it. WhereIndex is negative for places
// without a set, so a card moved to or from such a place changes one set or none.
void Replay::setPlace(int card, int place) {
    const uint64_t bit = uint64_t(1) << card;
    const int old = WhereIndex(s.Cards[size_t(card)].Place);
    if (old >= 0) s.Where[size_t(old)] &= ~bit;
    const int i = WhereIndex(place);
    if (i >= 0) s.Where[size_t(i)] |= bit;
    s.Cards[size_t(card)].Place = int16_t(place);
}

void Replay::ResetState() {
    for (int p = 0; p < 2; ++p) {
        PlayerBoard& b = s.Boards[size_t(p)];
        for (auto& row : b.Captured) row.fill(-1);
        b.CapturedCount.fill(0);
        b.CapturedSet.fill(0);
        b.PileStale = 0;
        b.Hand.fill(-1);
        b.HandSet = 0;
        PlayerState& pl = s.Players[size_t(p)];
        pl.MoveCount = pl.GoCount = pl.GoScore = pl.Score = pl.ShakeCount = pl.PpeokCount = 0;
        pl.AnimalDouble = pl.BrightPoints = pl.PiPoints = pl.FirstPpeok = 0;
        pl.GodoriSaid = pl.ChungdanSaid = pl.ChodanSaid = pl.HongdanSaid = 0;
        pl.BrightCount = pl.AnimalCount = pl.RibbonCount = pl.PiCount = pl.CardCount = 0;
    }
    s.Round.LastGoSeat = -1;
    // Each round starts with a chongtong rate of 10.
    s.Round.ChongtongRate = 10;
    s.Round.PpeokTaken = 0;
    s.Round.DeckTop = s.Round.DeckEnd = 0;
    const int limit = cardLimit();
    // Only pictures below cardLimit() are reset. They become hidden, full size, face down and
    // untagged, waiting at the idle place.
    for (int c = 0; c < limit; ++c) {
        CardPicture& pic = s.View.Pictures[size_t(c)];
        pic.Visible = false;
        pic.W = size::CardW;
        pic.H = size::CardH;
        pic.Tag = CardTag::None;
        pic.Face = false;
        pic.PpeokMark = -1;
        s.Cards[size_t(c)].X = place::IdleCardX;
        s.Cards[size_t(c)].Y = place::IdleCardY;
    }
    // Each round starts with card 32 counted as an animal, with its picture tagged GukjinOpen.
    s.Cards[32].Kind = KindAnimal;
    s.View.Pictures[32].Tag = CardTag::GukjinOpen;
    for (auto& t : s.TableSlots) t.Used = 0;
    s.PpeokOwner.fill(0);
    s.PpeokPiles = 0;
}
