#pragma once
// What the mission panel shows of a hand's mission: the title line over it, the rate and the
// mission's cards. The rules show it when the mission opens and the board when it is set to a
// position at once, both from here.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

struct MissionDisplay {
    QString title; // "승리시 [N배] 획득~"
    int16_t rate = 0;
    int8_t count = 0; // cards drawn, at most five
    std::array<int16_t, 5> cards{{-1, -1, -1, -1, -1}};
};

// The display of mission `missionNo` of the table; none when there is no such mission.
std::optional<MissionDisplay> MissionDisplayOf(int missionNo);
