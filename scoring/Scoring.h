#pragma once
// Scoring worked out from the state of a hand: the points of the captured piles, a win's
// multipliers, the missions and the texts of the panels. Nothing here plays or shows anything:
// the rules (replay/) call these and show what they find.

#include "model/CardSet.h"
#include "model/HandState.h"

#include <QString>
#include <array>
#include <cstdint>

// ---- points ----

// The sets a player's piles complete.
enum CompletedSet : uint8_t { SetGodori = 1, SetHongdan = 2, SetChungdan = 4, SetChodan = 8 };

struct PointSummary {
    uint8_t sets = 0;    // CompletedSet bits
    int16_t piValue = 0; // the pi column's worth: a double pi counts two
};
// Counts a player's captured piles into his counters (bright, animal, ribbon and pi counts and
// points, cards, score); `captured` is the set of his captured cards. (Defined below: the rules
// count after every capture.)
inline PointSummary CountPoints(const PlayerBoard& board, uint64_t captured, PlayerState& player);

// ---- settlement ----

// A normal win's points and the items the result text lists. The multipliers apply in the order
// of the text: go, five brights, shake, first ppeok, many animals, go penalty, mission, then the
// loser's 광박, 피박 and 멍박 (none when he captured nothing), and the five-wins streak. Points
// that would leave the 16-bit range stay as they were.
struct WinPoints {
    int points = 0;
    uint16_t items = 0; // ResultItem bits
};
WinPoints SettleNormalWin(const HandState& s, int winner, int missionRate, bool streak);

// The money of a special win: 총통 at the round's rate, three ppeok at 100 times the stake.
double SpecialWinMoney(const RoundState& r, bool chongtong, bool streak);

// ---- missions ----

struct Mission {
    QString Goal;
    QString CardList; // card numbers, each followed by ","
    int16_t Rate = 0;
};
constexpr int MissionCount = 17; // 0-15 filled, 16 empty
const std::array<Mission, MissionCount>& Missions();
// The cards of a mission's list, at most `max`; returns how many.
int MissionCards(const Mission& m, int16_t* out, int max);
// The rate the hand's mission pays a player who captured all its cards, else 0.
int MissionRateFor(const HandState& s, int player);

// ---- texts ----

// Whole-number money grouped by thousands with ","; 0 gives an empty text.
QString FormatThousands(double amount);
// The result panel's title and body (lines separated by CR LF), empty before a settlement.
QString ResultTitleText(const HandState& s);
QString ResultBodyText(const HandState& s);
// The texts the players' panels show.
QString MoneyLabelText(const PlayerLabels& l);
QString RecordLabelText(const PlayerLabels& l);
QString StakeInfoText(const RoundState& r);
QString WinRateText(int32_t wins, int32_t losses, int32_t draws);

// ---- the count itself ----

namespace points {

// The cards that make each set.
constexpr uint64_t RainBright = CardBit(44);
constexpr uint64_t Birds = CardBit(4) | CardBit(12) | CardBit(29);
constexpr uint64_t Hongdan = CardBit(1) | CardBit(5) | CardBit(9);
constexpr uint64_t Chungdan = CardBit(21) | CardBit(33) | CardBit(37);
constexpr uint64_t Chodan = CardBit(13) | CardBit(17) | CardBit(25);

// Double pi among a pi column's cards: 32, 41, 47 and the bonus cards 48-52.
inline int doublePiCount(uint64_t pis) { return int(pis >> 32 & 1) + int(pis >> 41 & 1) + BitCount(pis >> 47 & 0x3F); }

} // namespace points

inline PointSummary CountPoints(const PlayerBoard& b, uint64_t captured, PlayerState& pl) {
    using namespace points;
    PointSummary out;
    const int n = b.CapturedCount[KindBright];
    int brightPoints = 0;
    if (n == 5) brightPoints = 20;
    else if (n == 4) brightPoints = 4;
    else if (n == 3) brightPoints = b.CapturedSet[KindBright] & RainBright ? 2 : 3;
    pl.BrightPoints = int16_t(brightPoints);
    pl.BrightCount = int16_t(n);

    const int a = b.CapturedCount[KindAnimal];
    int animalPoints = a >= 5 ? a - 4 : 0;
    // 고도리: the three birds captured (their kind never changes).
    if ((captured & Birds) == Birds) {
        animalPoints += 5;
        out.sets |= SetGodori;
    }
    pl.AnimalDouble = a > 6 ? 1 : 0;
    pl.AnimalCount = int16_t(a);

    const int r = b.CapturedCount[KindRibbon];
    int ribbonPoints = r >= 5 ? r - 4 : 0;
    const uint64_t ribbons = b.CapturedSet[KindRibbon];
    if ((ribbons & Hongdan) == Hongdan) {
        ribbonPoints += 3;
        out.sets |= SetHongdan;
    }
    if ((ribbons & Chungdan) == Chungdan) {
        ribbonPoints += 3;
        out.sets |= SetChungdan;
    }
    if ((ribbons & Chodan) == Chodan) {
        ribbonPoints += 3;
        out.sets |= SetChodan;
    }
    pl.RibbonCount = int16_t(r);

    // Pi: each card of the column counts 1, a double pi 2 (a column never holds a card twice).
    const int k = b.CapturedCount[KindPi];
    pl.PiCount = int16_t(k);
    out.piValue = int16_t(k + doublePiCount(b.CapturedSet[KindPi]));
    pl.PiPoints = int16_t(out.piValue >= 10 ? out.piValue - 9 : 0);
    pl.CardCount = int16_t(n + a + r + k);
    pl.Score = int16_t(brightPoints + animalPoints + ribbonPoints + pl.PiPoints);
    return out;
}
