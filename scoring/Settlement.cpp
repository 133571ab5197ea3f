// The end of a hand: a normal win's multipliers, a special win's money, and the result panel's
// texts.
#include "scoring/Scoring.h"

#include <cmath>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Multiplies the points unless the result leaves the 16-bit range, which keeps them as they were.
void multiply(int& points, double factor) {
    // Worked in double so the range test sees the true product: 20000 times 2 gives 40000, which
    // is out of range, so points stay 20000. int(r) drops any fraction toward zero.
    const double r = double(points) * factor;
    if (r >= -32768.0 && r <= 32767.0) points = int(r);
}

} // namespace

// Rounds the magnitude and writes it without exponent, then puts a comma before each digit that
// has a multiple of three digits from it to the end: 1234567 has n = 7, with commas before i = 1
// and i = 4, giving "1,234,567". Non-finite amounts and amounts that round to 0, such as -0.4,
// give an empty text; the minus sign comes from the unrounded amount.
QString FormatThousands(double amount) {
    if (!std::isfinite(amount)) return QString();
    const double r = std::round(std::fabs(amount));
    if (r == 0) return QString();
    const QString digits = QString::number(r, 'f', 0);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (amount < 0) out += QLatin1Char('-');
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

QString ResultTitleText(const HandState& s) {
    // A negative Winner leaves the nickname empty; an End outside the four handled endings gives
    // an empty title.
    const QString nick = s.Winner >= 0 ? s.Players[size_t(s.Winner)].Nick : QString();
    switch (s.End) {
    case Ending::Win: return QStringLiteral("(") + nick + QStringLiteral(")님 승리~ 짝짝!");
    case Ending::Chongtong: return nick + QStringLiteral("님 총통승!");
    case Ending::ThreePpeok: return nick + QStringLiteral("님 3뻑승!");
    case Ending::Draw: return QStringLiteral("<무승부>");
    default: return QString();
    }
}

QString ResultBodyText(const HandState& s) {
    QString t;
    const uint16_t items = s.ResultItems;
    switch (s.End) {
    case Ending::Win:
        if (items & ItemGo) t += QStringLiteral("(고") + QString::number(s.ResultGo) + QStringLiteral("회) ");
        if (items & ItemFiveBrights) t += QStringLiteral("(오광 20점추가) ");
        if (items & ItemShake) t += QStringLiteral("(흔듬X") + QString::number(s.ResultShake) + QStringLiteral("회) ");
        if (items & ItemFirstPpeok) t += QStringLiteral("(첫뻑X2배) ");
        if (items & ItemManyAnimals) t += QStringLiteral("(멍따x2) ");
        if (items & ItemGoPenalty) t += QStringLiteral("(고박x2) ");
        if (items & ItemMission) t += QStringLiteral("(미션x") + QString::number(s.ResultMission) + QStringLiteral("배) ");
        if (items & ItemNoBright) t += QStringLiteral("(광박x2) ");
        if (items & ItemNoPi) t += QStringLiteral("(피박x2) ");
        if (items & ItemNoAnimal) t += QStringLiteral("(멍박x2) ");
        if (items & ItemStreak) t += QStringLiteral("(5연승성공x10배) ");
        // After the items come the points-times-stake line and then the booked money;
        // FormatThousands turns money of 0 into an empty number.
        return t + CrLf + QString::number(s.Points) + QStringLiteral(" x ") + s.Round.PointValue + QStringLiteral("점") +
               CrLf + FormatThousands(s.MoneyBooked) + QStringLiteral("점 획득");
    case Ending::Chongtong:
    case Ending::ThreePpeok:
        // Both special wins share the streak item and the money line; only their opening lines
        // differ.
        if (s.End == Ending::Chongtong)
            t = QStringLiteral("총통으로 승리") + CrLf + QStringLiteral("<") + QString::number(s.Round.ChongtongRate) +
                QStringLiteral("배> 적용") + CrLf + CrLf;
        else
            t = QStringLiteral("3뻑으로 승리") + CrLf + QStringLiteral("점당점수x100배적용") + CrLf + CrLf;
        if (items & ItemStreak) t += QStringLiteral("(5연승성공x10배) ");
        return t + FormatThousands(s.MoneyBooked) + QStringLiteral("점 획득") + CrLf;
    case Ending::Draw:
        return QStringLiteral("아쉽네요!") + CrLf + CrLf + QStringLiteral("게임이 무승부로 처리되었습니다");
    default: return QString();
    }
}

WinPoints SettleNormalWin(const HandState& s, int w, int m, bool streak) {
    const PlayerState& win = s.Players[size_t(w)];
    const PlayerState& lose = s.Players[size_t(1 - w)];
    const int g = win.GoCount, sh = win.ShakeCount, bp = win.BrightPoints;
    // Each item is listed before it multiplies.
    uint16_t items = 0;
    // The go count is added to the score, and go multiplies only from the third: g = 3 doubles and
    // g = 4 quadruples. Example: score 7 with g = 3 gives 10, then 20, and one shake doubles it to
    // 40.
    int P = win.Score + g;
    if (g > 0) {
        items |= ItemGo;
        if (g >= 3) multiply(P, std::pow(2.0, g - 2));
    }
    if (bp == 20) {
        items |= ItemFiveBrights;
        // Twenty points are added only while the sum stays within 32767.
        if (P + 20 <= 32767) P += 20;
    }
    if (sh > 0) {
        items |= ItemShake;
        multiply(P, std::pow(2.0, sh));
    }
    if (win.FirstPpeok == 1) {
        items |= ItemFirstPpeok;
        multiply(P, 2);
    }
    if (win.AnimalDouble == 1) {
        items |= ItemManyAnimals;
        multiply(P, 2);
    }
    // Penalty when another seat made the last go; a LastGoSeat of -1 never triggers it.
    if (s.Round.LastGoSeat != -1 && s.Round.LastGoSeat != w) {
        items |= ItemGoPenalty;
        multiply(P, 2);
    }
    if (m > 0) {
        items |= ItemMission;
        multiply(P, m);
    }
    // A loser with no captured cards sets the points to 0 and skips the three loser items; a
    // streak still lists its item and multiplies 0.
    if (lose.CardCount < 1) {
        P = 0;
    } else {
        if (bp >= 2 && lose.BrightCount == 0) {
            items |= ItemNoBright;
            multiply(P, 2);
        }
        // PiCount is the loser's card count in the pi column, not the doubled value held in
        // piValue.
        if (win.PiPoints >= 1 && lose.PiCount <= 7) {
            items |= ItemNoPi;
            multiply(P, 2);
        }
        if (win.AnimalCount >= 5 && lose.AnimalCount == 0) {
            items |= ItemNoAnimal;
            multiply(P, 2);
        }
    }
    if (streak) {
        items |= ItemStreak;
        multiply(P, 10);
    }
    return {P, items};
}

// The stake is multiplied by the round's ChongtongRate for 총통, otherwise by 100, and a streak
// multiplies by 10: PointValueNumber 100 with three ppeok gives 10000, or 100000 with a streak.
double SpecialWinMoney(const RoundState& r, bool chongtong, bool streak) {
    const double M = r.PointValueNumber * (chongtong ? double(r.ChongtongRate) : 100.0);
    return streak ? M * 10 : M;
}
