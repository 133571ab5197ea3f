// One turn: a card from the hand (or a bomb of three, a bonus card, a bomb card), the flip of the
// deck's top card, and what the player takes for it.
//
// What a turn takes depends on how many table cards the played card matched (a: 0-3, or a bomb)
// and how many the flipped card matched once the played card lay on the table (f: 0-3):
//   a bomb             takeBomb: the three cards and their table card, then the flip's matches
//   a = 0              takeUnmatched: the flip's matches; 쪽 when the flip is of the played card
//   a = 1, 2           takeOneMatch: the played card's match and the flip's; 뻑 when the flip is
//                      of the played card's month with one match
//   a = 2, f = 3 of the played card's month: takeTtadak (따닥)
//   a = 3              takePile: the played card takes a pile of three
// Each ends early on the mover's last turn where the table says so ("last?").
#include "replay/Replay.h"

namespace {

constexpr int Bomb = -2; // the kind of play of a bomb

} // namespace

// The state of one turn while its outcome is worked out.
struct Replay::Turn {
    int mover = 0;
    int H = -1;                 // the card played from the hand; -1 for a bomb card
    const int16_t* T = nullptr; // the table cards the played card matched
    int tCount = 0;
    int a = 0;                  // how many table cards the played card matched, or Bomb
    int F = -1;                 // the flipped card
    TableMatches M;             // the table cards the flipped card matched
    int f = 0;
    int choiceFlip = -1;        // the chosen match of the flipped card, when it lies on the table
    int handMate = -1;          // the played card's match
    bool early = false;         // within the mover's first nine moves

    int T1() const { return tCount > 0 ? T[0] : -1; }
    int M1() const { return M.cards[0]; }
};

namespace {

int monthOf(const HandState& s, int c) { return Replay::ValidCard(c) ? int(s.Cards[size_t(c)].Month) : -1; }

// A choice names a card only when that card lies on the table.
int onTable(const HandState& s, int c) { return Replay::ValidCard(c) && s.Cards[size_t(c)].Place == OnTable ? c : -1; }

} // namespace

void Replay::PlayHandCard(int mover, int card) {
    if (s.p_GAMEEND == -1) {
        s.TimerOn = false;
        return;
    }
    if (s.View.ResultShown || !ValidCard(card)) return;
    if (card >= 48) {
        PlayBonusCard(mover, card);
        return;
    }
    if (s.Cards[size_t(card)].Triple != 1) {
        LayHandCard(mover, card);
        return;
    }
    int mate = -1;
    const int d = FindTableMate(card, mate);
    const int month = s.Cards[size_t(card)].Month;
    int others[3] = {-1, -1, -1};
    int otherCount = 0;
    for (uint64_t bits = s.Where[size_t(mover)] & MonthMask(month); bits; bits &= bits - 1) {
        const int c = std::countr_zero(bits);
        s.Cards[size_t(c)].Triple = 3;
        if (c != card && otherCount < 3) others[otherCount++] = c;
    }
    // Without its two partners or without a table card of its month the card is simply laid.
    if (otherCount != 2 || d < 0 || d >= SlotCount) {
        LayHandCard(mover, card);
        return;
    }
    s.MoveEvents |= EvBomb;
    const TableSlot& slot = s.TableSlots[size_t(d)];
    const int three[3] = {card, others[0], others[1]};
    for (int i = 0; i < 3; ++i) {
        CardState& k = s.Cards[size_t(three[i])];
        k.Slot = int16_t(d);
        setPlace(three[i], OnTable);
        k.StackIndex = int16_t(i);
        MoveCard(three[i], k.X, k.Y, slot.X + place::BombDX * (i + 1), slot.Y + place::BombDY * (i + 1), true, size::CardW,
                 size::CardH, false);
    }
    PlayerState& pl = s.Players[size_t(mover)];
    ++pl.ShakeCount;
    game_DRAWNUM(Counter::Shake, mover);
    ShowCardEffect(mover, card, EffectPicture::Bomb);
    Sound_Play(Snd::BOMB, true, QChar(), timing::CardSound);
    // Two bomb cards wait in the first free pair of bomb pictures.
    auto& tags = s.View.BombTag[size_t(mover)];
    for (int pair = 0; pair < BombImages; pair += 2) {
        if (tags[size_t(pair)] != BombFree || tags[size_t(pair + 1)] != BombFree) continue;
        tags[size_t(pair)] = tags[size_t(pair + 1)] = int16_t(mover);
        if (mover == 0) {
            PlaceBombMarker(pair, 0, 9 - pair);
            PlaceBombMarker(pair + 1, 0, 8 - pair);
        }
        break;
    }
    const int16_t T[3] = {int16_t(others[0]), int16_t(others[1]), int16_t(mate)};
    FlipAndCapture(mover, card, T, 3, Bomb);
}

void Replay::LayHandCard(int mover, int card) {
    if (s.p_GAMEEND == -1) {
        s.TimerOn = false;
        return;
    }
    if (s.View.ResultShown || !ValidCard(card)) return;
    const TableMatches m = ListTableMatches(card);
    const int a = m.count > 3 ? 3 : m.count;
    CardState& k = s.Cards[size_t(card)];
    k.Slot = int16_t(m.slot);
    k.StackIndex = int16_t(a);
    setPlace(card, OnTable);
    const TableSlot& slot = s.TableSlots[size_t(m.slot)];
    s.TableSlots[size_t(m.slot)].Used = 1;
    ShowCardFace(card);
    if (a == 0) {
        MoveCard(card, k.X, k.Y, slot.X, slot.Y, true, size::CardW, size::CardH, false);
        Sound_Play(Snd::TUCK, true, QChar(), timing::CardSound);
    } else {
        MoveCard(card, k.X, k.Y, slot.X + place::StackDX * a, slot.Y + place::StackDY * a, true, size::CardW, size::CardH,
                 true);
        Sound_Play(Snd::CHAK, true, QChar(), timing::StackSound);
        HideFlash();
    }
    // The table cards the played card matched: its one mate, the chosen one of two, or the pile.
    int16_t T[3] = {-1, -1, -1};
    int tCount = 0;
    if (a == 1) {
        T[0] = m.cards[0];
        tCount = 1;
    } else if (a == 2) {
        T[0] = s.ChoiceHand;
        tCount = 1;
    } else if (a == 3) {
        for (int i = 0; i < 3; ++i) T[i] = m.cards[size_t(i)];
        tCount = 3;
    }
    FlipAndCapture(mover, card, T, tCount, a);
    if (s.p_GAMEEND == -1) s.TimerOn = false;
}

void Replay::PlayBonusCard(int mover, int card) {
    if (!ValidCard(card)) return;
    s.MoveEvents |= EvBonusFromHand;
    ShowCardFace(card);
    CaptureCard(mover, card);
    // The deck's top card replaces it in the hand, and the move does not count.
    const int r = DeckPop();
    PlayerState& pl = s.Players[size_t(mover)];
    if (pl.MoveCount > 0) --pl.MoveCount;
    if (ValidCard(r)) {
        CardState& k = s.Cards[size_t(r)];
        setPlace(r, mover);
        PlayerBoard& b = s.Boards[size_t(mover)];
        for (int i = 0; i < HandPlaces; ++i) {
            if (b.Hand[size_t(i)] != -1) continue;
            b.Hand[size_t(i)] = int16_t(r);
            b.HandSet |= CardBit(r);
            const Point16 pos = b.HandPos[size_t(i)];
            if (mover == 1) MoveCard(r, k.X, k.Y, pos.x, pos.y, false, size::SmallCardW, size::SmallCardH, false);
            else MoveCard(r, k.X, k.Y, pos.x, pos.y, true, size::CardW, size::CardH, false);
            break;
        }
    }
    Sound_Play(Snd::SANGPI, true, QChar(), timing::CardSound);
    CountScore(mover);
    LayoutHand(mover);
    CheckChongtong(mover);
}

void Replay::PlayBombCard(int mover, int index) {
    if (index < 0 || index >= BombImages) return;
    s.MoveEvents |= EvBombCard;
    Sound_Play(Snd::BOMB, false, QChar(), 0);
    s.View.BombTag[size_t(mover)][size_t(index)] = BombPlayed;
    s.View.BombVisible[size_t(mover)][size_t(index)] = false;
    if (recording()) {
        if (mover == 0) record(act::BombBurst{int8_t(index), int8_t(mover)});
        else record(act::BombHide{int8_t(index), int8_t(mover)});
    }
    FlipAndCapture(mover, -1, nullptr, 0, 0);
}

void Replay::takePiWithVoice(int mover, int n) {
    const QChar voice = s.Players[size_t(mover)].Voice;
    if (voice == QLatin1Char('M') && n >= 1 && n <= 3)
        Sound_Play(n == 1 ? Snd::EA1 : n == 2 ? Snd::EA2 : Snd::EA3, false, voice, 0);
    TakePi(mover, n);
}

void Replay::FlipAndCapture(int mover, int H, const int16_t* T, int tCount, int a) {
    if (s.p_GAMEEND == -1) {
        s.TimerOn = false;
        return;
    }
    if (s.View.ResultShown) return;

    Turn t;
    t.mover = mover;
    t.H = H;
    t.T = T;
    t.tCount = tCount;
    t.a = a;
    flipDeck(t);
    layFlippedCard(t);
    t.choiceFlip = onTable(s, s.ChoiceFlip);
    t.handMate = a == 2 ? onTable(s, s.ChoiceHand) : t.T1();
    t.early = s.Players[size_t(mover)].MoveCount <= 9;

    if (a == Bomb) takeBomb(t);
    else if (a == 0) takeUnmatched(t);
    else if (a == 3) takePile(t);
    else if (a == 2 && t.f == 3 && monthOf(s, t.F) == monthOf(s, H)) takeTtadak(t);
    else takeOneMatch(t);

    fileFlippedBonusCards(mover);
    // The go/stop decision; a double pi chosen for card 32 files it anew and asks again.
    for (int guard = 0; guard < 4; ++guard) {
        bool gukjin = false;
        CountScore(mover);
        const int r = DecideGoStop(mover, gukjin);
        if (r != -1) break;
        if (!gukjin) {
            LayoutHand(mover);
            break;
        }
    }
    if (s.p_GAMEEND == -1) s.TimerOn = false;
}

// The deck's top card is shown; bonus cards are put aside and the deck is flipped again.
void Replay::flipDeck(Turn& t) {
    s.FlippedBonusCount = 0;
    while (true) {
        t.F = DeckPop();
        ShowCardFace(t.F);
        Sound_Play(Snd::HOLD, false, QChar(), 0);
        Pause(timing::FlipLook);
        if (t.F < 48) break;
        s.MoveEvents |= EvBonusFlipped;
        const int k = s.FlippedBonusCount;
        if (k < int(s.FlippedBonus.size())) s.FlippedBonus[size_t(s.FlippedBonusCount++)] = int16_t(t.F);
        CardState& c = s.Cards[size_t(t.F)];
        setPlace(t.F, OnTable);
        c.Slot = -1;
        MoveCard(t.F, c.X, c.Y, place::FlippedBonusX + place::StackDX * k, place::FlippedBonusY + place::StackDY * k, true,
                 size::CardW, size::CardH, false);
        Sound_Play(Snd::SANGPI, true, QChar(), timing::CardSound);
    }
}

// The flipped card goes to its month's pile, or to a free slot.
void Replay::layFlippedCard(Turn& t) {
    t.M = ListTableMatches(t.F);
    t.f = t.M.count > 3 ? 3 : t.M.count;
    const TableSlot& slot = s.TableSlots[size_t(t.M.slot)];
    if (ValidCard(t.F)) {
        CardState& c = s.Cards[size_t(t.F)];
        c.Slot = int16_t(t.M.slot);
        setPlace(t.F, OnTable);
        s.TableSlots[size_t(t.M.slot)].Used = 1;
        if (t.f == 0) MoveCard(t.F, c.X, c.Y, slot.X, slot.Y, true, size::CardW, size::CardH, false);
        else MoveCard(t.F, c.X, c.Y, slot.X + place::StackDX * t.f, slot.Y + place::StackDY * t.f, true, size::CardW,
                      size::CardH, true);
    }
    if (t.f == 0) {
        Sound_Play(Snd::TUCK, true, QChar(), timing::CardSound);
    } else {
        Sound_Play(Snd::CHAK, true, QChar(), timing::StackSound);
        HideFlash();
    }
}

void Replay::takeCards(const Turn& t, const int16_t* cards, int n) {
    for (int i = 0; i < n; ++i) CaptureCard(t.mover, cards[i]);
}

// A pile of three of `month` was taken: the bonus cards waiting with a ppeok pile follow it.
void Replay::pileTaken(const Turn& t, int month) {
    s.Round.PpeokTaken = -1;
    if (month < 1 || month > 12 || !(s.PpeokPiles >> month & 1)) return;
    s.PpeokPiles &= uint16_t(~(1u << month));
    s.MoveEvents |= s.PpeokOwner[size_t(month)] == t.mover ? EvOwnPpeokTaken : EvOtherPpeokTaken;
}

void Replay::takeBomb(Turn& t) {
    const int m = t.mover;
    switch (t.f) {
    case 0:
        CaptureCard(m, t.H);
        takeCards(t, t.T, t.tCount);
        if (lastTurn(m)) return;
        takePiWithVoice(m, 1);
        break;
    case 1:
        ShowCardEffect(m, t.H, EffectPicture::PileTaken);
        CaptureCard(m, t.H);
        takeCards(t, t.T, t.tCount);
        CaptureCard(m, t.F);
        CaptureCard(m, t.M1());
        if (lastTurn(m)) return;
        takePiWithVoice(m, CheckSweep(m) ? 2 : 1);
        break;
    case 2:
        CaptureCard(m, t.F);
        CaptureCard(m, t.choiceFlip);
        CaptureCard(m, t.H);
        takeCards(t, t.T, t.tCount);
        if (lastTurn(m)) return;
        takePiWithVoice(m, 1);
        break;
    default:
        CaptureCard(m, t.H);
        takeCards(t, t.T, t.tCount);
        ShowCardEffect(m, t.F, EffectPicture::PileTaken);
        CaptureCard(m, t.F);
        takeCards(t, t.M.cards.data(), t.f);
        pileTaken(t, monthOf(s, t.F));
        if (lastTurn(m)) return;
        takePiWithVoice(m, CheckSweep(m) ? 3 : 2);
        break;
    }
}

void Replay::takeUnmatched(Turn& t) {
    const int m = t.mover;
    switch (t.f) {
    case 0: break;
    case 1:
        if (t.H < 0) {
            // A bomb card: the flip takes its match.
            CaptureCard(m, t.F);
            CaptureCard(m, t.M1());
            if (CheckSweep(m)) takePiWithVoice(m, 1);
        } else if (monthOf(s, t.H) == monthOf(s, t.F) && t.early) {
            // 쪽: the flip took the card just laid.
            s.MoveEvents |= EvKiss;
            Sound_Play(Snd::KISS, true, QChar(), timing::CardSound);
            ShowCardEffect(m, t.H, EffectPicture::Kiss);
            CaptureCard(m, t.H);
            CaptureCard(m, t.F);
            takePiWithVoice(m, CheckSweep(m) ? 2 : 1);
        } else {
            CaptureCard(m, t.F);
            CaptureCard(m, t.M1());
        }
        break;
    case 2:
        CaptureCard(m, t.F);
        CaptureCard(m, t.choiceFlip);
        break;
    default:
        ShowCardEffect(m, t.F, EffectPicture::PileTaken);
        CaptureCard(m, t.F);
        takeCards(t, t.M.cards.data(), t.f);
        pileTaken(t, monthOf(s, t.F));
        if (lastTurn(m)) return;
        takePiWithVoice(m, IsOwnPpeok(m, monthOf(s, t.F)) ? 2 : 1);
        break;
    }
}

void Replay::takeOneMatch(Turn& t) {
    const int m = t.mover;
    switch (t.f) {
    case 0:
        CaptureCard(m, t.H);
        CaptureCard(m, t.handMate);
        break;
    case 1:
        CaptureCard(m, t.H);
        CaptureCard(m, t.handMate);
        CaptureCard(m, t.F);
        CaptureCard(m, t.M1());
        if (lastTurn(m)) return;
        if (CheckSweep(m)) takePiWithVoice(m, 1);
        break;
    case 2:
        if (monthOf(s, t.F) == monthOf(s, t.H) && t.early) {
            makePpeok(t);
        } else {
            CaptureCard(m, t.F);
            CaptureCard(m, t.choiceFlip);
            CaptureCard(m, t.H);
            CaptureCard(m, t.handMate);
        }
        break;
    default: {
        const bool own = IsOwnPpeok(m, monthOf(s, t.F));
        ShowCardEffect(m, t.F, EffectPicture::PileTaken);
        CaptureCard(m, t.H);
        CaptureCard(m, t.handMate);
        CaptureCard(m, t.F);
        takeCards(t, t.M.cards.data(), t.f);
        pileTaken(t, monthOf(s, t.F));
        if (lastTurn(m)) return;
        if (CheckSweep(m)) takePiWithVoice(m, own ? 3 : 2);
        else takePiWithVoice(m, own ? 2 : 1);
        break;
    }
    }
}

// 뻑: the played card, its match and the flipped card stay on the table as one pile.
void Replay::makePpeok(Turn& t) {
    const int m = t.mover;
    PlayerState& pl = s.Players[size_t(m)];
    ++pl.PpeokCount;
    s.MoveEvents |= EvPpeok;
    game_DRAWNUM(Counter::Ppeok, m);
    if (ValidCard(t.M.cards[0])) s.Cards[size_t(t.M.cards[0])].StackIndex = 0;
    if (ValidCard(t.M.cards[1])) s.Cards[size_t(t.M.cards[1])].StackIndex = 1;
    if (ValidCard(t.F)) {
        s.Cards[size_t(t.F)].StackIndex = 2;
        const int month = monthOf(s, t.F);
        if (month >= 1 && month <= 12) {
            s.PpeokOwner[size_t(month)] = int16_t(m);
            s.PpeokPiles |= uint16_t(1u << month);
        }
        CardPicture& pic = s.View.Pictures[size_t(t.F)];
        pic.Face = true;
        pic.PpeokMark = int8_t(m);
        if (recording()) record(act::PpeokMark{int16_t(t.F), int8_t(m)});
    }
    ShowCardEffect(m, t.M.cards[0], EffectPicture::Ppeok);
    if (pl.MoveCount == 1) {
        pl.FirstPpeok = 1;
        s.MoveEvents |= EvFirstMovePpeok;
    }
    // The bonus cards flipped in this turn wait with the pile for whoever takes it.
    for (int i = 0; i < s.FlippedBonusCount; ++i) s.View.Pictures[size_t(s.FlippedBonus[size_t(i)])].Tag = CardTag::AwaitsPpeokPile;
    s.FlippedBonusCount = 0;
}

// 따닥: the fourth card of the month took the played card's pile.
void Replay::takeTtadak(Turn& t) {
    const int m = t.mover;
    // Shown over the four cards of the month before they are taken.
    if (!lastTurn(m)) ShowTurnEffect(m, EffectPicture::Ttadak, t.F);
    CaptureCard(m, t.F);
    takeCards(t, t.M.cards.data(), t.f);
    if (lastTurn(m)) return;
    s.MoveEvents |= EvTtadak;
    const QChar voice = s.Players[size_t(m)].Voice;
    if (voice == QLatin1Char('M')) Sound_Play(Snd::DDAK, false, voice, 0);
    else if (voice == QLatin1Char('F')) Sound_Play(Snd::AHH, false, voice, 0);
    takePiWithVoice(m, CheckSweep(m) ? 2 : 1);
}

void Replay::takePile(Turn& t) {
    const int m = t.mover;
    const int hMonth = monthOf(s, t.H);
    const bool ownH = IsOwnPpeok(m, hMonth);
    switch (t.f) {
    case 0:
        ShowCardEffect(m, t.H, EffectPicture::PileTaken);
        CaptureCard(m, t.H);
        takeCards(t, t.T, t.tCount);
        pileTaken(t, hMonth);
        if (lastTurn(m)) return;
        takePiWithVoice(m, ownH ? 2 : 1);
        break;
    case 1:
        ShowCardEffect(m, t.H, EffectPicture::PileTaken);
        CaptureCard(m, t.H);
        takeCards(t, t.T, t.tCount);
        pileTaken(t, hMonth);
        CaptureCard(m, t.F);
        CaptureCard(m, t.M1());
        if (lastTurn(m)) return;
        if (CheckSweep(m)) takePiWithVoice(m, ownH ? 3 : 2);
        else takePiWithVoice(m, ownH ? 2 : 1);
        break;
    case 2:
        CaptureCard(m, t.F);
        CaptureCard(m, t.choiceFlip);
        CaptureCard(m, t.H);
        takeCards(t, t.T, t.tCount);
        pileTaken(t, hMonth);
        if (lastTurn(m)) return;
        takePiWithVoice(m, ownH ? 2 : 1);
        break;
    default: {
        const int fMonth = monthOf(s, t.F);
        const bool ownF = IsOwnPpeok(m, fMonth);
        CaptureCard(m, t.H);
        takeCards(t, t.T, t.tCount);
        pileTaken(t, hMonth);
        CaptureCard(m, t.F);
        takeCards(t, t.M.cards.data(), t.f);
        pileTaken(t, fMonth);
        if (lastTurn(m)) return;
        if (!CheckSweep(m)) takePiWithVoice(m, 2);
        else if (ownH && ownF) TakePi(m, 5);
        else if (ownH || ownF) TakePi(m, 4);
        else takePiWithVoice(m, 3);
        break;
    }
    }
}

// The bonus cards flipped in this turn go to the mover; those that waited with a ppeok pile go
// to whoever took the pile.
void Replay::fileFlippedBonusCards(int mover) {
    for (int i = 0; i < s.FlippedBonusCount; ++i) {
        const int c = s.FlippedBonus[size_t(i)];
        if (s.Cards[size_t(c)].Place < CapturedBase) CaptureCard(mover, c);
    }
    s.FlippedBonusCount = 0;
    if (s.Round.PpeokTaken == -1) {
        s.Round.PpeokTaken = 0;
        const int limit = cardLimit();
        for (int c = 48; c < limit; ++c) {
            if (s.View.Pictures[size_t(c)].Tag != CardTag::AwaitsPpeokPile) continue;
            s.View.Pictures[size_t(c)].Tag = CardTag::None;
            CaptureCard(mover, c);
        }
    }
}
