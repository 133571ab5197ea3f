// The mission table and the rate a winner earns from it.
#include "scoring/Scoring.h"

#include "records/Numbers.h"

#include <QStringList>

const std::array<Mission, MissionCount>& Missions() {
    // Built by the lambda on the first call only; every later call returns the same static table.
    static const std::array<Mission, MissionCount> table = [] {
        std::array<Mission, MissionCount> t{};
        const QString text = QStringLiteral(
            "1광과 8광잡기/0,28,/2/*고도리 잡기/4,12,29,/3/*청단을 성공하라/21,33,37,/2/*"
            "홍단을 성공하라/1,5,9,/2/*초단을 성공하라/13,17,25,/2/*쌍피군단을 잡아랏/32,41,47,/3/*"
            "풍껍데기를 사수하라/38,39,/2/*7열 4열 사수하기/38,39,/2/*똥광 획득하기/40,/2/*"
            "밤에피는 장미보기/20,28,21,/3/*홍단 청단 초단/1,13,33,/3/*단풍속에 학잡기/38,0,39,/2/*"
            "단풍속에 학잡기/38,0,39,/2/*향기로운 봄꽃축제/10,4,11,/2/*노을이 지는풍경/2,28,3,/2/*"
            "꼭꼭숨어라 다보인다/18,24,19,/2/*");
        // Each entry ends with '*', so the split leaves one empty piece after the last; the loop
        // stops before that piece and at 16, so slot 16 keeps its empty Goal, empty CardList and
        // Rate 0.
        const QStringList entries = text.split(QLatin1Char('*'));
        for (int i = 0; i + 1 < entries.size() && i < 16; ++i) {
            const QStringList parts = entries[i].split(QLatin1Char('/'));
            t[size_t(i)].Goal = parts.value(0);
            t[size_t(i)].CardList = parts.value(1);
            int rate = 0;
            ReadWhole(parts.value(2), rate);
            t[size_t(i)].Rate = int16_t(rate);
        }
        return t;
    }();
    return table;
}

// Reads only numbers that are followed by a comma: "38,0,39," gives 38, 0 and 39 and returns 3. An
// empty list returns 0, and a list longer than max is cut at max.
int MissionCards(const Mission& m, int16_t* out, int max) {
    int n = 0;
    const QStringView list(m.CardList);
    qsizetype from = 0;
    while (n < max) {
        const qsizetype at = list.indexOf(QLatin1Char(','), from);
        if (at < 0) break;
        int c = -1;
        ReadWhole(list.mid(from, at - from), c);
        out[n++] = int16_t(c);
        from = at + 1;
    }
    return n;
}

int MissionRateFor(const HandState& s, int player) {
    const int no = s.Round.MissionNo;
    if (no < 0 || no >= MissionCount) return 0;
    const Mission& m = Missions()[size_t(no)];
    int16_t cards[8];
    const int n = MissionCards(m, cards, 8);
    int have = 0;
    for (int i = 0; i < n; ++i)
        if (cards[i] >= 0 && cards[i] < CardCount && s.Cards[size_t(cards[i])].Place == CapturedBase + player) ++have;
    // An empty card list, as in slot 16, makes n and have both 0, so the call returns that
    // mission's Rate, which is 0.
    return have == n ? m.Rate : 0;
}
