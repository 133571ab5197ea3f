// Starting a replay, the deal, one move of the stream per step, the end button, and the
// presentation operations that turn into timeline actions.
#include "replay/Replay.h"

#include "records/AppConfig.h"
#include "records/Numbers.h"

#include <algorithm>
#include <cstring>

namespace {

// These are indexed by Snd. The static_assert keeps the list and Snd::Count the same length.
constexpr const char16_t* SoundNameTexts[] = {
    u"AHH", u"BOMB", u"CHAK", u"CHODAN", u"CHONG", u"CHUNGDAN", u"DDAK", u"GODORI", u"GOOD", u"HMM",
    u"HOLD", u"HONGDAN", u"JJOK", u"KISS", u"LOSE", u"MISSION", u"NOTGOOD", u"NOWIN", u"PANSL", u"SANDA",
    u"SANGPI", u"START", u"STOP", u"TUCK", u"WAVE", u"WINNER", u"1EA", u"2EA", u"3EA", u"GO1", u"GO2",
    u"GO3", u"GO4", u"GO5", u"GO6", u"GO7", u"GO8", u"GO9"};
static_assert(sizeof(SoundNameTexts) / sizeof(SoundNameTexts[0]) == size_t(Snd::Count));

// Slots of every name for no voice, "M" and "F", looked up once.
struct SlotCache {
    // The second index is the voice: 0 for none, 1 for "M" and 2 for "F".
    uint8_t slot[size_t(Snd::Count)][3];
    SlotCache() {
        const char16_t* voices[3] = {u"", u"M", u"F"};
        for (size_t n = 0; n < size_t(Snd::Count); ++n)
            for (int v = 0; v < 3; ++v)
                slot[n][v] = uint8_t(ResolveSoundSlot(QStringView(SoundNameTexts[n]), QStringView(voices[v])));
    }
};
// This is built once during static initialisation, which calls ResolveSoundSlot three times per
// sound name.
const SlotCache SoundSlotCache;

// True when a two-letter item is exactly the code a b.
inline bool is2(QStringView item, char a, char b) {
    // The item must be exactly two characters, so "PSX" or "P" matches nothing.
    return item.size() == 2 && item[0] == QLatin1Char(a) && item[1] == QLatin1Char(b);
}

// The kinds of move the stream holds, by their first item.
enum class MoveCode { Other, PlayCard, Bomb, Shake, BonusCard, BombCard };

// An unknown code gives Other. ReplayStep still counts the entry as a move of its player, but
// plays nothing.
MoveCode ReadMoveCode(QStringView code) {
    if (is2(code, 'P', 'S')) return MoveCode::PlayCard;  // a card from the hand
    if (is2(code, 'B', 'O')) return MoveCode::Bomb;      // three of a month onto the fourth
    if (is2(code, 'W', 'A')) return MoveCode::Shake;     // three of a month shown, one played
    if (is2(code, 'S', 'P')) return MoveCode::BonusCard; // a bonus card from the hand
    if (is2(code, 'B', 'C')) return MoveCode::BombCard;  // a bomb card left from a bomb
    return MoveCode::Other;
}

} // namespace

QStringView SoundName(Snd s) { return QStringView(SoundNameTexts[size_t(s)]); }

// ---- presentation ----

int SoundSlotFor(Snd s, int v) { return SoundSlotCache.slot[size_t(s)][v]; }

void Replay::soundInOtherVoice(Snd name, bool wait, QChar voice, double seconds) {
    // A voice outside the cache is resolved again on every call.
    Sound_PlaySlot(ResolveSoundSlot(SoundName(name), QStringView(&voice, 1)), wait, true, seconds);
}

void Replay::recordSound(int slot, bool wait, bool voice, double seconds) {
    // A sound that does not wait adds no time to the timeline.
    record(act::Sound{int16_t(slot), voice, wait ? seconds : 0});
}

void Replay::recordPlace(int card, int x, int y) {
    if (ValidCard(card)) record(act::CardPlace{int16_t(card), int16_t(x), int16_t(y), false});
}

void Replay::Pause(double seconds) {
    if (recording()) record(act::Pause{seconds});
}

void Replay::recordMove(int card, float fromX, float fromY, int toX, int toY, bool faceUp, int w, int h, bool flash) {
    record(act::MoveCard{int16_t(card), int16_t(fromX), int16_t(fromY), int16_t(toX), int16_t(toY), int16_t(w),
                         int16_t(h), faceUp, flash});
}

void Replay::moveOnBoard(int card, float fromX, float fromY, int toX, int toY, bool faceUp, int w, int h, bool flash) {
    // The move is recorded whenever a timeline exists, even when no one checks recording().
    if (timeline) recordMove(card, fromX, fromY, toX, toY, faceUp, w, h, flash);
    CardPicture& pic = s.View.Pictures[size_t(card)];
    pic.Visible = true;
    // A move that goes nowhere draws nothing and changes neither size, face nor position.
    if (fromX == float(toX) && fromY == float(toY)) return;
    pic.W = int16_t(w);
    pic.H = int16_t(h);
    if (flash) s.View.FlashShown = true;
    if (faceUp) pic.Face = true;
    s.Cards[size_t(card)].X = float(toX);
    s.Cards[size_t(card)].Y = float(toY);
}

void Replay::HideFlash() {
    s.View.FlashShown = false;
    if (recording()) record(act::FlashHide{});
}

void Replay::ShowCardFace(int card) {
    if (!ValidCard(card) || boardless()) return;
    CardPicture& pic = s.View.Pictures[size_t(card)];
    pic.Visible = true;
    pic.Face = true;
    if (recording()) record(act::CardFace{int16_t(card)});
}

// The picture is recorded at the card's current place, before it moves. Ppeok plays SANDA, and
// kiss plays JJOK for an "M" voice and HMM otherwise. Every other effect plays AHH.
void Replay::ShowCardEffect(int player, int card, EffectPicture effect) {
    if (ValidCard(card) && recording()) {
        const CardState& k = s.Cards[size_t(card)];
        record(act::Effect{int16_t(effect), int8_t(player), int16_t(card), int16_t(k.X), int16_t(k.Y), size::EffectW,
                           size::EffectH, timing::CardEffect});
    }
    const QChar voice = s.Players[size_t(player)].Voice;
    if (effect == EffectPicture::Ppeok) Sound_Play(Snd::SANDA, false, voice, 0);
    else if (effect == EffectPicture::Kiss) Sound_Play(voice == QLatin1Char('M') ? Snd::JJOK : Snd::HMM, false, voice, 0);
    else Sound_Play(Snd::AHH, false, voice, 0);
}

void Replay::ShowGoNumber(int player, int goCount) {
    if (!recording()) return;
    // The go picture sits beside the mover's hand: y 128 for player 1 and y 310 for player 0.
    record(act::Effect{GoPicture(goCount), int8_t(player), -1, place::GoEffectX,
                       int16_t(player == 1 ? place::GoEffectY1 : place::GoEffectY0), size::EffectW, size::EffectH,
                       timing::GoEffect});
}

void Replay::ShowTurnEffect(int player, EffectPicture effect, int card) {
    if (!recording()) return;
    // A sweep is shown over the middle of the table. Other effects are shown on their card when it
    // is valid, and otherwise beside the hand like the go picture.
    int x = place::GoEffectX, y = player == 1 ? place::GoEffectY1 : place::GoEffectY0;
    if (effect == EffectPicture::Sweep) {
        x = place::SweepEffectX;
        y = place::SweepEffectY;
    } else if (ValidCard(card)) {
        x = int(s.Cards[size_t(card)].X);
        y = int(s.Cards[size_t(card)].Y);
    }
    record(act::Effect{int16_t(effect), int8_t(player), int16_t(ValidCard(card) ? card : -1), int16_t(x), int16_t(y),
                       size::EffectW, size::EffectH, timing::TurnEffect, true});
}

void Replay::PlaceBombMarker(int image, int player, int handSlot) {
    // The marker's state is kept whether or not a timeline is being recorded.
    s.View.BombTag[size_t(player)][size_t(image)] = int16_t(player);
    s.View.BombVisible[size_t(player)][size_t(image)] = true;
    if (recording()) {
        const Point16 pos = s.Boards[size_t(player)].HandPos[size_t(handSlot)];
        record(act::BombMarker{int8_t(image), int8_t(player), pos.x, pos.y, size::BombW, size::BombH});
    }
}

// Unlike most presentation calls here, this one records without checking recording(), and game_END
// checks before calling it.
void Replay::SetLabel(LabelId id, int player, const QString& text, bool visible) {
    act::Label l;
    l.id = id;
    l.player = int8_t(player);
    l.text = text;
    l.visible = visible;
    record(std::move(l));
}

// ---- starting a replay ----

namespace {

// How many "^" a text holds, four characters at a time: a lane equal to "^" becomes zero, and
// the zero lanes are found exactly (no borrow runs from one lane into the next).
qsizetype countCaret(QStringView text) {
    // Example: "1^2^" gives zero lanes 1 and 3. (x & Low) + Low sets a lane's top bit exactly when
    // its low 15 bits are nonzero, at most 0x7FFF + 0x7FFF, so there is no carry. OR-ing x adds
    // lanes whose own top bit is set. Inverting and masking with High leaves only the zero lanes,
    // and the multiplication sums the four lanes into the top 16 bits, which gives 2.
    constexpr uint64_t Caret = 0x005E005E005E005Eull, Low = 0x7FFF7FFF7FFF7FFFull, High = 0x8000800080008000ull;
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    qsizetype i = 0, count = 0;
    for (; i + 4 <= n; i += 4) {
        uint64_t w;
        // memcpy reads the four characters with no alignment needs. The lane order does not
        // matter, since all lanes are summed.
        std::memcpy(&w, p + i, 8);
        const uint64_t x = w ^ Caret;
        // One bit per matching lane at its lane's bottom, the lanes summed by one multiplication.
        count += qsizetype(((~(((x & Low) + Low) | x) & High) >> 15) * 0x0001000100010001ull >> 48);
    }
    for (; i < n; ++i) count += p[i] == u'^';
    return count;
}

} // namespace

// `runs` is cut at each "^", and the piece after the last "^" is always added. For example,
// "PS*0*5^PS*1*7" gives spans (0,6) and (7,6), and a text ending in "^" gives a final empty span,
// where ReplayStep stops.
void Replay::PrepareReplay(const GameRecord& record) {
    s.MoveIndex = 0;
    s.Runs = record.runs;
    s.MoveList.clear();
    {
        // (The list keeps its room from the record before: a session replays many.)
        const QStringView runs(s.Runs);
        const char16_t* text = reinterpret_cast<const char16_t*>(runs.utf16());
        const qsizetype size = runs.size();
        qsizetype from = 0;
        for (qsizetype i = 0; i < size; ++i) {
            if (text[i] != u'^') continue;
            s.MoveList.push_back({int32_t(from), int32_t(i - from)});
            from = i + 1;
        }
        s.MoveList.push_back({int32_t(from), int32_t(size - from)});
    }
    // CardTotal is the number of "^" in the deal, and everything past 48 counts as a bonus card.
    // For example, 50 carets give 2 bonus cards.
    s.Round.CardTotal = int(countCaret(record.whatoo));
    s.Round.BonusCount = s.Round.CardTotal - 48;

    RoundState& r = s.Round;
    r.MissionOn.clear();
    r.MissionNo = -1;
    // These defaults stand when an option is absent. An option that is present with an empty value
    // falls back to the same text, except that FT gets "1".
    r.PointValue = QStringLiteral("100");
    r.StopScore = QStringLiteral("7");
    r.StopPoints = 7;
    r.StreakOption.clear();
    r.PointValueNumber = 100;
    // The options before the final "^".
    OptionReader options(record.options);
    for (OptionView o; options.next(o);) {
        if (o.code == u"MI") {
            r.MissionOn = QStringLiteral("1");
            int no;
            // MI turns the mission on even when its value is not a whole number. In that case
            // MissionNo stays -1.
            if (ReadWhole(o.value, no)) r.MissionNo = no;
        } else if (o.code == u"JD") {
            r.PointValue = o.value.isEmpty() ? QStringLiteral("100") : o.value.toString();
            r.PointValueNumber = ReadNumber(r.PointValue);
        } else if (o.code == u"ED") {
            r.StopScore = o.value.isEmpty() ? QStringLiteral("7") : o.value.toString();
            r.StopPoints = LeadingWhole(r.StopScore);
        } else if (o.code == u"FT") {
            r.StreakOption = o.value.isEmpty() ? QStringLiteral("1") : o.value.toString();
        }
    }
}

void Replay::game_START(const GameRecord& record) {
    s.p_GAMEEND = 0;
    // TopLeads is set before game_END, because game_END picks the seats from it. A "-" in gos
    // makes player 1 the first seat.
    s.TopLeads = record.gos.contains(QLatin1Char('-')) ? 1 : 0;
    game_END(0);
    game_INITUSER(0, record.P1);
    game_INITUSER(1, record.P2);
    game_DRAWNIC();
    game_DRAWJUMSU(0);
    game_DRAWJUMSU(1);
    game_RINFO();
    DealSequence(record.whatoo);
    countStaleScores();
}

// The mission panel is hidden at once when the game was ended, and otherwise closes only when
// r_MISSION is 1. The closing takes five frames from 5 down to 1, each 0.1 s. After that, seats
// are chosen, the board is reset and ResetBoard moves the leader marker.
void Replay::game_END(int r_MISSION) {
    s.TimerOn = false;
    s.View.ResultMark = -1;
    if (s.Round.MissionOn == u"1") {
        if (s.p_GAMEEND != 0) {
            s.View.MissionHidden = true;
            if (recording()) record(act::MissionFrame{0});
        } else if (r_MISSION == 1) {
            s.View.MissionTitle.clear();
            if (recording()) {
                SetLabel(LabelId::MissionTitle, -1, QString());
                for (int f = 5; f >= 1; --f) {
                    record(act::MissionFrame{int8_t(f)});
                    Pause(timing::MissionFrame);
                }
            }
        }
    }
    if (s.TopLeads == 1) {
        s.FirstSeat = 1;
        s.SecondSeat = 0;
    } else {
        s.FirstSeat = 0;
        s.SecondSeat = 1;
    }
    for (auto& l : s.View.Labels) l = PlayerLabels{};
    ResetState();
    s.View.Mission = MissionTag::NotShown;
    s.View.ResultShown = false;
    s.End = Ending::Unfinished;
    s.Winner = -1;
    s.ResultItems = 0;
    s.View.MissionTitle.clear();
    for (auto& tags : s.View.BombTag) tags.fill(BombFree);
    for (auto& v : s.View.BombVisible) v.fill(false);
    s.View.CommonPanel = 0;
    s.View.FlashShown = false;
    s.View.Shuffle = 0;
    s.View.ReplayRunning = false;
    s.View.OpenSpriteShown = true;
    if (recording()) record(act::ResetBoard{place::LeaderX, int16_t(s.TopLeads == 1 ? place::LeaderY1 : place::LeaderY0)});
}

void Replay::DealSequence(QStringView whatoo) {
    s.View.OpenSpriteShown = false;
    s.View.ReplayRunning = true;
    if (recording()) record(act::OpenSprite{false});
    // The shuffle show: nine ticks of 200 ms, the two pictures in turn, a click on the second.
    for (int tick = 0; tick < 9; ++tick) {
        Pause(timing::ShuffleTick);
        if (recording()) record(act::Shuffle{int8_t(tick % 2 == 0 ? 1 : 2)});
        if (tick % 2 == 1) Sound_Play(Snd::CHAK, false, QChar(), 0);
    }
    if (recording()) record(act::Shuffle{0});
    // The deal is drawn in this order: table cards 1 to 4, then five cards to each hand starting
    // with the second seat, then table cards 5 to 8, then the other five of each hand. Bonus cards
    // dealt to the table are settled last.
    LoadDeal(whatoo);
    DealTableCards(1);
    Sound_Play(Snd::TUCK, false, QChar(), 0);
    DealHandCards(1, s.SecondSeat);
    DealHandCards(1, s.FirstSeat);
    Sound_Play(Snd::TUCK, true, QChar(), timing::CardSound);
    DealTableCards(2);
    DealHandCards(2, s.SecondSeat);
    DealHandCards(2, s.FirstSeat);
    Sound_Play(Snd::TUCK, true, QChar(), timing::CardSound);
    SettleDealtTable();
    // Both hands are laid out, so that the triples of either player are marked from the start.
    LayoutHand(0);
    LayoutHand(1);
    Sound_Play(Snd::START, false, QChar(), 0);
    s.TimerOn = true;
}

// Table cards are walked in number order, and `l` counts every one of them. Only the cards with l
// from b to b + 3 are drawn in this half, at slot l, so the first half takes slots 0 to 3 and the
// second half slots 4 to 7.
void Replay::DealTableCards(int half) {
    const int b = half == 1 ? 0 : 4;
    act::DealGroup group{-1, 0, size::CardW, size::CardH, true};
    int l = 0;
    for (uint64_t bits = s.Where[2] & limitMask(); bits && l < b + 4; bits &= bits - 1) {
        const int c = std::countr_zero(bits);
        CardState& k = s.Cards[size_t(c)];
        TableSlot& t = s.TableSlots[size_t(l)];
        if (l >= b) t.Used = 1;
        if (l >= b && !boardless()) {
            k.X = t.X;
            k.Y = t.Y;
            CardPicture& pic = s.View.Pictures[size_t(c)];
            pic.Visible = true;
            pic.Face = true;
            group.cards[size_t(group.count)] = int16_t(c);
            group.xs[size_t(group.count)] = t.X;
            group.ys[size_t(group.count)] = t.Y;
            ++group.count;
        }
        ++l;
    }
    if (recording()) record(group);
}

void Replay::DealHandCards(int half, int player) {
    // Player 1's cards are drawn small and face down, and player 0's full size and face up. Half 1
    // draws hand places 0 to 4 and half 2 draws places 5 to 9.
    if (boardless()) return; // the cards are in their hands already; this only draws them
    const int b = half == 1 ? 0 : 5;
    PlayerBoard& board = s.Boards[size_t(player)];
    const int16_t w = player == 1 ? size::SmallCardW : size::CardW, h = player == 1 ? size::SmallCardH : size::CardH;
    act::DealGroup group{int8_t(player), 0, w, h, player == 0};
    for (int i = b; i < b + 5; ++i) {
        const int c = board.Hand[size_t(i)];
        if (!ValidCard(c)) continue;
        const Point16 pos = board.HandPos[size_t(i)];
        s.Cards[size_t(c)].X = pos.x;
        s.Cards[size_t(c)].Y = pos.y;
        CardPicture& pic = s.View.Pictures[size_t(c)];
        pic.Visible = true;
        pic.W = w;
        pic.H = h;
        pic.Face = player == 0;
        group.cards[size_t(group.count)] = int16_t(c);
        group.xs[size_t(group.count)] = pos.x;
        group.ys[size_t(group.count)] = pos.y;
        ++group.count;
    }
    if (recording()) record(group);
}

// Each bonus card on the table goes to the first seat and is replaced from the deck. This is
// repeated because a replacement may itself be a bonus card. An empty deck yields -1, and nothing
// is placed.
void Replay::SettleDealtTable() {
    while (true) {
        std::array<int16_t, 5> taken{};
        int n = 0;
        for (uint64_t bits = s.Where[2] & BonusCards & limitMask(); bits; bits &= bits - 1) {
            const int c = std::countr_zero(bits);
            CaptureCard(s.FirstSeat, c);
            if (n < SlotCount) s.TableSlots[size_t(n)].Used = 0;
            if (n < 5) taken[size_t(n)] = int16_t(c);
            ++n;
        }
        if (n == 0) break;
        for (int i = 0; i < n; ++i) {
            const int r = DeckPop();
            Sound_Play(Snd::HOLD, true, QChar(), timing::CardSound);
            if (ValidCard(r)) {
                const int slot = FirstFreeSlot();
                CardState& k = s.Cards[size_t(r)];
                k.Slot = int16_t(slot);
                setPlace(r, OnTable);
                k.StackIndex = 0;
                s.TableSlots[size_t(slot)].Used = 1;
                MoveCard(r, k.X, k.Y, s.TableSlots[size_t(slot)].X, s.TableSlots[size_t(slot)].Y, true, size::CardW, size::CardH, false);
            }
            Sound_Play(Snd::TUCK, true, QChar(), timing::CardSound);
        }
    }
    // The table is then laid out again from scratch. Month cards are taken in number order, and
    // each new month takes the next slot. A repeated month stacks on the slot: two cards of a
    // month in slot 2 lie at (187, 243) and (197, 251).
    CountScore(s.FirstSeat);
    for (auto& t : s.TableSlots) t.Used = 0;
    int slot = -1, prevMonth = -1, stack = 0;
    for (uint64_t bits = s.Where[2] & MonthCards; bits; bits &= bits - 1) {
        const int c = std::countr_zero(bits);
        CardState& k = s.Cards[size_t(c)];
        if (k.Month != prevMonth || slot < 0) {
            ++slot;
            if (slot >= SlotCount) slot = SlotCount - 1; // cannot happen: twelve months
            stack = 0;
            s.TableSlots[size_t(slot)].Used = 1;
        } else {
            ++stack;
        }
        prevMonth = k.Month;
        k.Slot = int16_t(slot);
        k.StackIndex = int16_t(stack);
        if (boardless()) continue;
        k.X = float(s.TableSlots[size_t(slot)].X + place::StackDX * stack);
        k.Y = float(s.TableSlots[size_t(slot)].Y + place::StackDY * stack);
        PlaceCard(c, int(k.X), int(k.Y));
    }
}

// ---- the move stream ----

bool Replay::ReplayStep() {
    // The result is false when every entry is used or the entry is empty, as with the empty last
    // span left by a trailing "^". Otherwise the entry is played and MoveIndex advances.
    if (s.MoveIndex < 0 || s.MoveIndex >= int(s.MoveList.size())) return false;
    const HandState::Span span = s.MoveList[size_t(s.MoveIndex)];
    if (span.length == 0) return false;
    s.MoveEvents = 0;
    const QStringView entry = QStringView(s.Runs).mid(span.from, span.length);

    // Items, each followed by "*"; the piece after the last "*" is the last item.
    constexpr int MaxItems = 16;
    QStringView items[MaxItems];
    int itemCount = 0;
    {
        const QChar* text = entry.data();
        const qsizetype size = entry.size();
        qsizetype from = 0;
        // For example, "PS*0*12" gives PS, 0 and 12, while a trailing "*" adds an empty last item.
        // itemCount counts every item, even those beyond the 16 that are kept.
        for (qsizetype i = 0; i <= size; ++i) {
            if (i < size && text[i] != QLatin1Char('*')) continue;
            if (itemCount < MaxItems) items[itemCount] = QStringView(text + from, i - from);
            ++itemCount;
            from = i + 1;
        }
    }

    // The mission panel opens once, before either player's first move.
    if (s.Players[0].MoveCount == 0 && s.Players[1].MoveCount == 0 && s.Round.MissionOn.size() == 1 && s.Round.MissionOn[0] == QLatin1Char('1') &&
        s.View.Mission != MissionTag::Shown) {
        ShowMission();
        Sound_Play(Snd::MISSION, false, QChar(), 0);
        Pause(timing::MissionShown);
    }
    ResyncTable();

    int player = -1;
    // An entry counts as a move only when item 1 is exactly "0" or "1". An entry without it
    // changes nothing but is still passed over.
    if (itemCount > 1 && items[1].size() == 1 && (items[1][0] == QLatin1Char('0') || items[1][0] == QLatin1Char('1')))
        player = items[1][0] == QLatin1Char('0') ? 0 : 1;
    if (player >= 0) {
        ++s.Players[size_t(player)].MoveCount;
        game_DRAWJUMSU(player);

        // The choices and the call start empty for each move, so a move that names none carries
        // none over from the move before.
        s.ChoiceHand = -1;
        s.ChoiceFlip = -1;
        s.ChoiceGukjin = 0;
        s.PendingCall = Call::None;
        DecodeChoices(items, itemCount);

        int card = -1;
        const bool haveCard = itemCount > 2 && ReadWhole(items[2], card) && ValidCard(card);
        // A card is played only from the mover's own hand.
        const bool inHand = haveCard && s.Cards[size_t(card)].Place == player;
        switch (ReadMoveCode(items[0])) {
        case MoveCode::PlayCard:
        case MoveCode::Bomb:
            if (inHand) PlayHandCard(player, card);
            break;
        case MoveCode::Shake: {
            int c2 = -1, c3 = -1;
            if (itemCount > 3) ReadWhole(items[3], c2);
            if (itemCount > 4) ReadWhole(items[4], c3);
            // A shake shows all three cards, but only the first one is played, and only from the
            // mover's hand.
            ShowShake(player, haveCard ? card : -1, ValidCard(c2) ? c2 : -1, ValidCard(c3) ? c3 : -1);
            if (inHand) LayHandCard(player, card);
            break;
        }
        case MoveCode::BonusCard:
            // Bonus cards are numbers 48 and up.
            if (inHand && card >= 48) PlayBonusCard(player, card);
            break;
        case MoveCode::BombCard: {
            int index = -1;
            // For a bomb card, item 2 is an index among the bomb pictures, not a card number.
            if (itemCount > 2 && ReadWhole(items[2], index) && index >= 0 && index < BombImages)
                PlayBombCard(player, index);
            break;
        }
        case MoveCode::Other: break;
        }
    }
    countStaleScores();
    ++s.MoveIndex;
    return true;
}

// Items 0 to 2 are code, player and card, and after them come label and number pairs: CH for the
// hand choice, CB for the flip choice, GU for gukjin. Entries end in "*", so a final empty item is
// counted. For example, "PS*0*12*CH*3*GO*" has last 6, so the hand choice is 3 and the call is go.
// A number outside int16 leaves its field as ReplayStep set it.
void Replay::DecodeChoices(const QStringView* items, int itemCount) {
    const int last = itemCount - 1;
    auto item = [&](int i) -> QStringView { return i < itemCount && i < 16 ? items[i] : QStringView(); };
    auto number = [&](int i, int16_t& into) {
        int v;
        if (ReadWhole(item(i), v) && v >= INT16_MIN && v <= INT16_MAX) into = int16_t(v);
    };
    auto callAt = [&](int i) {
        const QStringView c = item(i);
        if (is2(c, 'G', 'O')) s.PendingCall = Call::Go;
        else if (is2(c, 'S', 'T')) s.PendingCall = Call::Stop;
    };
    // C5, C7, C9: the call when the entry has one more item after the pairs.
    auto callAfter = [&](int lastWithCall, int at) {
        if (last == lastWithCall) callAt(at);
    };
    const MoveCode code = ReadMoveCode(item(0));
    if (code == MoveCode::PlayCard) {
        if (last == 4) {
            const QStringView c = item(3);
            // With no pairs, item 3 is the call, and any other non-empty text there becomes
            // Call::Other.
            s.PendingCall = is2(c, 'G', 'O') ? Call::Go : is2(c, 'S', 'T') ? Call::Stop : c.isEmpty() ? Call::None : Call::Other;
        } else if (last == 5 || last == 6) {
            const QStringView l = item(3);
            if (is2(l, 'C', 'H')) number(4, s.ChoiceHand);
            else if (is2(l, 'C', 'B')) number(4, s.ChoiceFlip);
            else if (is2(l, 'G', 'U')) number(4, s.ChoiceGukjin);
            callAfter(6, 5);
        } else if (last == 7 || last == 8) {
            const QStringView l1 = item(3), l2 = item(5);
            if (is2(l1, 'C', 'H') && is2(l2, 'C', 'B')) {
                number(4, s.ChoiceHand);
                number(6, s.ChoiceFlip);
            } else if (is2(l1, 'C', 'H') && is2(l2, 'G', 'U')) {
                number(4, s.ChoiceHand);
                number(6, s.ChoiceGukjin);
            } else if (is2(l1, 'C', 'B') && is2(l2, 'G', 'U')) {
                number(4, s.ChoiceFlip);
                number(6, s.ChoiceGukjin);
            }
            callAfter(8, 7);
        } else if (last == 9 || last == 10) {
            // With three pairs, the order is fixed and the labels are not checked.
            number(4, s.ChoiceHand);
            number(6, s.ChoiceFlip);
            number(8, s.ChoiceGukjin);
            callAfter(10, 9);
        }
    } else if (code == MoveCode::Shake || code == MoveCode::Bomb) {
        if (last == 6) {
            callAt(5);
        } else if (last == 7 || last == 8) {
            const QStringView l = item(5);
            if (is2(l, 'C', 'B')) number(6, s.ChoiceFlip);
            else if (is2(l, 'G', 'U')) number(6, s.ChoiceGukjin);
            callAfter(8, 7);
        } else if (last == 9 || last == 10) {
            number(6, s.ChoiceFlip);
            number(8, s.ChoiceGukjin);
            callAfter(10, 9);
        }
    } else if (code == MoveCode::BombCard) {
        if (last == 4) {
            callAt(3);
        } else if (last == 5 || last == 6) {
            const QStringView l = item(3);
            if (is2(l, 'C', 'B')) number(4, s.ChoiceFlip);
            else if (is2(l, 'G', 'U')) number(4, s.ChoiceGukjin);
            callAfter(6, 5);
        } else if (last == 7 || last == 8) {
            number(4, s.ChoiceFlip);
            number(6, s.ChoiceGukjin);
            callAfter(8, 7);
        }
    }
}

void Replay::PressEnd() {
    // This has effect only while a replay runs. The nonzero p_GAMEEND makes the next game_END hide
    // the mission panel at once instead of closing it.
    if (!s.View.ReplayRunning) return;
    s.p_GAMEEND = -1;
    s.View.ResultShown = false;
    s.View.Shuffle = 0;
}
