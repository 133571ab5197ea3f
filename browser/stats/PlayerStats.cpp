#include "browser/stats/PlayerStats.h"

const char* PlayerStats::DoublingName(int d) {
    static const char* const names[] = {"광박", "피박", "멍박", "고박", "멍따", "첫뻑"};
    return d >= 0 && d < DoublingCount_ ? names[d] : "";
}

PlayerStats ComputePlayerStats(RecordDb&, const StatsQuery& q) {
    PlayerStats s;
    s.player = q.player;
    return s;
}
