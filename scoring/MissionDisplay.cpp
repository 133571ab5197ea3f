/*
 * Turns a mission number into what its panel shows: bounds are checked, the title carries the
 * rate, and MissionCards fills at most five cards.
 */
#include "scoring/MissionDisplay.h"

#include "scoring/Scoring.h"

std::optional<MissionDisplay> MissionDisplayOf(int missionNo) {
    if (missionNo < 0 || missionNo >= MissionCount) return std::nullopt;
    const Mission& m = Missions()[size_t(missionNo)];
    MissionDisplay d;
    d.title = QStringLiteral("승리시 [") + QString::number(m.Rate) + QStringLiteral("배] 획득~");
    d.rate = m.Rate;
    // count is whatever MissionCards reports writing into the array.
    d.count = int8_t(MissionCards(m, d.cards.data(), int(d.cards.size())));
    return d;
}
