// The fixed card set: each card's month, kind and mark.
#include "model/CardSet.h"

// The lambda builds the table once, on the first call, and later calls return the same array.
const std::array<CardInfo, CardCount>& CardTable() {
    static const std::array<CardInfo, CardCount> table = [] {
        std::array<CardInfo, CardCount> t{};
        // Per month: kind and mark of its four cards, most valuable first.
        const CardInfo rows[12][4] = {
            {{1, 1, 0}, {1, 3, 1}, {1, 4, 0}, {1, 4, 0}},   {{2, 2, 5}, {2, 3, 1}, {2, 4, 0}, {2, 4, 0}},
            {{3, 1, 0}, {3, 3, 1}, {3, 4, 0}, {3, 4, 0}},   {{4, 2, 5}, {4, 3, 3}, {4, 4, 0}, {4, 4, 0}},
            {{5, 2, 0}, {5, 3, 3}, {5, 4, 0}, {5, 4, 0}},   {{6, 2, 0}, {6, 3, 2}, {6, 4, 0}, {6, 4, 0}},
            {{7, 2, 0}, {7, 3, 3}, {7, 4, 0}, {7, 4, 0}},   {{8, 1, 0}, {8, 2, 5}, {8, 4, 0}, {8, 4, 0}},
            {{9, 2, 4}, {9, 3, 2}, {9, 4, 0}, {9, 4, 0}},   {{10, 2, 0}, {10, 3, 2}, {10, 4, 0}, {10, 4, 0}},
            {{11, 1, 0}, {11, 4, 4}, {11, 4, 0}, {11, 4, 0}}, {{12, 1, 6}, {12, 2, 7}, {12, 3, 0}, {12, 4, 4}},
        };
        // Card 4*m+i is the i-th card of month m+1, so March (m 2) holds cards 8-11, the bits
        // MonthMask(3) selects.
        for (int m = 0; m < 12; ++m)
            for (int i = 0; i < 4; ++i) t[size_t(4 * m + i)] = rows[m][i];
        // Bonus cards 48-52 get months 13-17, outside 1-12, so MonthMask leaves them out, and each
        // is a pi with the double-pi mark.
        for (int b = 48; b < CardCount; ++b) t[size_t(b)] = {int16_t(b - 35), KindPi, MarkDoublePi};
        return t;
    }();
    return table;
}
