#pragma once
// A player's statistics over the stored hands, read from the summaries (gdata_summary) by SQL:
// his hands, results and money over a range of days, against one opponent or all, with the
// running total of his money hand by hand for a plot.
//
//     RecordDb db(file);
//     StatsQuery q;  q.player = myId;  q.from = QDate(2026, 12, 1);
//     PlayerStats s = ComputePlayerStats(db, q);
//     s.hands, s.winRate(), s.moneyNet, s.series ...
//
// Hands whose summary is not computed yet are left out and counted in `pending` (run the
// SummaryJob; the viewer shows a progress bar meanwhile). Rates are fractions 0..1 of the
// hands they name (0 when there are none).

#include "browser/store/RecordDb.h"
#include "browser/store/SummaryCache.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

struct StatsQuery {
    QString player;   // id (as `id` and MYID hold it) or nickname
    QString opponent; // id or nickname; empty: every opponent
    QDate from, to;   // stored days (ctime), inclusive; invalid: open
    bool withSeries = true;
};

// How often a doubling was won (the player won with it) and suffered (lost with it).
struct DoublingCount {
    qint64 won = 0, suffered = 0;
};

// One point of the running total: after the n-th hand (in the order of storing).
struct MoneyPoint {
    qint64 nums = 0;
    QString day;
    double money = 0; // this hand's
    double total = 0; // the running total after it
};

struct PlayerStats {
    QString player;       // as asked
    QStringList ids;      // the ids the name stands for
    qint64 hands = 0;     // summarized hands of the player in the range
    qint64 pending = 0;   // his hands (or, when unknown, all hands) in the range without a summary yet
    qint64 wins = 0, losses = 0, draws = 0;
    qint64 unfinished = 0; // hands the engine could not settle (counted in hands, not in results)
    double moneyWon = 0, moneyLost = 0; // both positive
    double moneyNet = 0;
    qint64 winPoints = 0; // the points of all his wins, for the average
    // Go: hands where he called go, those of them he won; his stop calls.
    qint64 goHands = 0, goWon = 0, goLost = 0, goCalls = 0, stops = 0;
    // The doublings, by their kind.
    enum Doubling { Gwangbak, Pibak, Meongbak, Gobak, Meongtta, FirstPpeok, DoublingCount_ };
    std::array<DoublingCount, DoublingCount_> doublings{};
    // Hands in which he made each event.
    qint64 ppeok = 0, firstPpeok = 0, kiss = 0, ttadak = 0, sweep = 0, bomb = 0, shake = 0,
           chongtong = 0, threePpeok = 0, missionsKept = 0, fiveBrights = 0;
    // Results by who led: [0] when he moved first, [1] when the opponent did.
    struct Led {
        qint64 hands = 0, wins = 0, losses = 0, draws = 0;
        double money = 0;
    };
    std::array<Led, 2> byLead{};
    QList<MoneyPoint> series;
    bool ok = true;
    QString error;

    double rate(qint64 n) const { return hands > 0 ? double(n) / double(hands) : 0; }
    double winRate() const { return rate(wins); }
    double goRate() const { return rate(goHands); }
    double goWinRate() const { return goHands > 0 ? double(goWon) / double(goHands) : 0; }
    double stopRate() const { return rate(stops); }
    double averageWinPoints() const { return wins > 0 ? double(winPoints) / double(wins) : 0; }
    static const char* DoublingName(int d); // "광박", "피박", "멍박", "고박", "멍따", "첫뻑"
};

PlayerStats ComputePlayerStats(RecordDb& db, const StatsQuery& q);

// A player met in the summarized hands, with his record against (or of) the player asked.
struct PlayerCount {
    QString id;
    QString nick;   // the nickname of his latest hand
    qint64 hands = 0;
    qint64 wins = 0, losses = 0, draws = 0; // of the player asked for (Opponents) or his own (Players)
    double money = 0;                       // the same side's
};

// Every opponent of `player` (id or nickname) over the days of `q` (its opponent is ignored),
// most hands first; those with fewer than `minHands` hands are left out.
QList<PlayerCount> Opponents(RecordDb& db, const StatsQuery& q, int minHands = 1);
// Every player of the summarized hands (either seat), most hands first, with his own results;
// those with fewer than `minHands` hands are left out.
QList<PlayerCount> Players(RecordDb& db, int minHands = 1);
