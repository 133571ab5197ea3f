// The texts of the players' panels: money, record with its win rate, the stake line.
#include "scoring/Scoring.h"

#include "records/MoneyText.h"

#include <charconv>

QString WinRateText(int32_t wins, int32_t losses, int32_t draws) {
    const long long total = (long long)wins + losses + draws;
    if (total <= 0) return QStringLiteral("(0%)");
    // Worked out exactly, then held as a single-precision value.
    const float rate = float(double(wins) / double(total) * 100.0);
    // The shortest text that reads back as the same single-precision value, without exponent.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, rate, std::chars_format::fixed);
    const QString text = QString::fromLatin1(buf, res.ptr - buf);
    if (text.size() < 6) return QLatin1Char('(') + text + QStringLiteral("%)");
    return QLatin1Char('(') + text.left(5) + QStringLiteral("%)");
}

QString MoneyLabelText(const PlayerLabels& l) {
    const QString t = FormatMoney(MoneyDigits(l.DrawnMoney));
    return t.isEmpty() ? QStringLiteral("0") : t;
}

QString RecordLabelText(const PlayerLabels& l) {
    return QString::number(l.DrawnWins) + QStringLiteral("승 ") + QString::number(l.DrawnLosses) +
           QStringLiteral("패 ") + QString::number(l.DrawnDraws) + QStringLiteral("무 ") +
           WinRateText(l.DrawnWins, l.DrawnLosses, l.DrawnDraws);
}

QString StakeInfoText(const RoundState& r) {
    return QStringLiteral("점당 ") + r.PointValue + QStringLiteral("점, 서비스피: ") + QString::number(r.BonusCount) +
           QStringLiteral("장");
}
