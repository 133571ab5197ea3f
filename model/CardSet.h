#pragma once
// The fixed card set and the bit sets of cards the rules work with: bit n stands for card n.

#include "model/HandState.h"

#include <array>
#include <bit>
#include <cstdint>

// One card of the fixed card table: month, kind and special mark.
struct CardInfo {
    int16_t month, kind, special;
};
const std::array<CardInfo, CardCount>& CardTable();

// Number of set bits; without a popcount instruction in the target, a few shifts and adds.
inline int BitCount(uint64_t x) {
#if defined(__POPCNT__)
    return std::popcount(x);
#else
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((x * 0x0101010101010101ull) >> 56);
#endif
}

constexpr uint64_t CardBit(int card) { return uint64_t(1) << card; }
// The four cards of a month 1-12; nothing for any other month (the bonus cards' months).
constexpr uint64_t MonthMask(int month) {
    return month >= 1 && month <= 12 ? uint64_t(0xF) << (4 * (month - 1)) : 0;
}
constexpr uint64_t MonthCards = (uint64_t(1) << 48) - 1;
constexpr uint64_t BonusCards = ((uint64_t(1) << CardCount) - 1) & ~MonthCards;

// The index in HandState::Where of a location code, -1 for the deck.
constexpr int WhereIndex(int place) {
    return place == 0 || place == 1 ? place : place == OnTable ? 2 : place == CapturedBase ? 3 : place == CapturedBase + 1 ? 4 : -1;
}

// The cards of a month lying in a table slot, in number order, and the slot a card of that month
// goes to: the pile's own, else the first free one.
struct TableMatches {
    std::array<int16_t, 4> cards{{-1, -1, -1, -1}};
    int count = 0;
    int slot = 0;
};
// The first table slot not in use (0 when all are).
inline int FirstFreeSlot(const HandState& s) {
    for (int i = 0; i < SlotCount; ++i)
        if (!s.TableSlots[size_t(i)].Used) return i;
    return 0;
}
inline TableMatches MatchesOnTable(const HandState& s, int month) {
    TableMatches m;
    for (uint64_t bits = s.Where[2] & MonthMask(month); bits; bits &= bits - 1) {
        const int c = std::countr_zero(bits);
        if (s.Cards[size_t(c)].Slot >= 0) m.cards[size_t(m.count++)] = int16_t(c);
    }
    m.slot = m.count > 0 ? s.Cards[size_t(m.cards[0])].Slot : FirstFreeSlot(s);
    if (m.slot < 0 || m.slot >= SlotCount) m.slot = FirstFreeSlot(s);
    return m;
}
