#pragma once
// The summaries of the stored hands: what replaying a record found (who won, the points, the
// money, the go calls and the events of each player), kept in a table of our own beside `gdata`
// in the same file, `gdata_summary`, one row per record number. `gdata` itself is never altered.
//
// Triggers on `gdata` drop a row's summary when the row is deleted or what the summary depends on
// is rewritten (whichever program does it), and copy a title, keywords or a memo written, so that
// what the table holds is either right or missing. A row also carries a hash of the record's
// content (dropChanged() finds rows changed while the triggers were away), and the table's index
// names carry the format's version: a file summarized by another version has its table made
// again. The summaries themselves are computed above this layer (the engine replays the records:
// browser/stats); this class only stores and finds them.
//
//     RecordDb db(file);
//     SummaryCache cache(db);                      // makes the table and triggers when missing
//     QList<qint64> todo = cache.missing();        // rows without a current summary
//     cache.store(summaries);                      // one transaction
//
// The same rules as RecordDb's: values travel as bound parameters; nothing reports to the user.

#include "browser/store/RecordDb.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>

// What a player did or suffered in a hand, as bits. The doublings belong to the player they
// count for: 광박, 피박, 멍박 and 고박 to the loser who suffered them, 멍따 and the 첫뻑 doubling
// to the winner who won with them.
enum SummaryEvent : uint32_t {
    SumBomb = 1u << 0,          // 폭탄: played a bomb of three
    SumShake = 1u << 1,         // 흔들기: showed three of a month
    SumChongtong = 1u << 2,     // 총통: won by four of a month in the hand
    SumThreePpeok = 1u << 3,    // 3뻑: won by a third ppeok
    SumPpeok = 1u << 4,         // made a ppeok (뻑)
    SumFirstPpeok = 1u << 5,    // 첫뻑: a ppeok on his first move
    SumKiss = 1u << 6,          // 쪽
    SumTtadak = 1u << 7,        // 따닥
    SumSweep = 1u << 8,         // 싹쓸이
    SumGwangbak = 1u << 9,      // lost with 광박
    SumPibak = 1u << 10,        // lost with 피박
    SumMeongbak = 1u << 11,     // lost with 멍박
    SumGobak = 1u << 12,        // lost with 고박 (called go, then lost)
    SumMeongtta = 1u << 13,     // won with 멍따 (many animals)
    SumFirstPpeokWin = 1u << 14, // won with the 첫뻑 doubling
    SumMissionKept = 1u << 15,  // won with the mission kept
    SumGo = 1u << 16,           // called go at least once
    SumStop = 1u << 17,         // called stop
    SumLed = 1u << 18,          // moved first
    SumFiveBrights = 1u << 19,  // won with five brights
};

// The result of a hand for one player.
enum class Outcome : int8_t { Loss = -1, Draw = 0, Win = 1 };

struct SeatSummary {
    QString nick, id;
    Outcome result = Outcome::Draw;
    int go = 0;          // go calls
    uint32_t events = 0; // SummaryEvent bits
    double money = 0;    // won (positive) or lost (negative)
};

struct HandSummary {
    qint64 nums = 0;
    quint64 hash = 0; // RecordHash of the record summarized
    int version = 0;  // the format's version it was made with
    // How the hand ended (Ending of model/HandState.h: 0 unfinished, 1 win, 2 총통, 3 3뻑, 4 draw);
    // a record the engine cannot replay to its settlement stays 0 (unfinished).
    int ending = 0;
    int winner = -1;  // seat 0 or 1, -1 for none
    int leader = 0;   // the seat that moved first
    int points = 0;   // the winner's points (0 for a special win or none)
    double money = 0; // the money the winner won
    uint16_t items = 0; // the settlement's items (ResultItem bits)
    int owner = 0;    // the seat of the record's owner (its id); 0 when neither seat has it
    std::array<SeatSummary, 2> seats;

    // The owner's side, which the list shows.
    const SeatSummary& own() const { return seats[size_t(owner)]; }
    const SeatSummary& opponent() const { return seats[size_t(1 - owner)]; }
    // Both players' events.
    uint32_t events() const { return (seats[0].events | seats[1].events) & ~uint32_t(SumLed); }
};

// A hash of what a summary depends on: the players' lines, the deal, the moves, the options,
// the owner and the result text.
quint64 RecordHash(const GameRecord& record);

class SummaryCache {
  public:
    static constexpr const char* Table = "gdata_summary";
    // Bumped whenever what a summary holds or how it is computed changes (with the index names
    // of schemaStatements()): the table is made again and every row computed again.
    static constexpr int Version = 1;
    // How much of the file a connection that reads summaries maps into memory.
    static constexpr qint64 MapBytes = 256ll << 20;

    // Makes the table, its indexes and triggers when they are missing (not in a read-only file;
    // there the table is used as it is, or the cache stays empty).
    explicit SummaryCache(RecordDb& db);

    bool isReady() const { return ready_; }
    QString lastError() const { return error_; }

    // The record numbers of `gdata` that have no summary, in ascending order.
    QList<qint64> missing() const;
    qint64 missingCount() const;
    // Summaries stored and rows of `gdata`.
    qint64 storedCount() const;

    // Stores summaries (replacing the rows of the same numbers) in one transaction (or in the
    // database's batch when one is open). A summary whose record has meanwhile gone from `gdata`
    // is not kept. What one seat won the other lost: the second seat's money is stored as the
    // first's, negated, and the winner's as its size. False when nothing was stored.
    bool store(const QList<HandSummary>& summaries);
    // The stored summary of a record number; nums 0 when there is none.
    HandSummary find(qint64 nums) const;
    // Drops every stored summary (they are computed again).
    bool clear();
    // Drops the summaries whose records no longer hash as stored: reads every row of `gdata`.
    // Returns how many were dropped, -1 on failure.
    qint64 dropChanged();

    // The statements that make the table, its indexes and triggers.
    static QStringList schemaStatements();

  private:
    RecordDb& db_;
    bool ready_ = false;
    mutable QString error_;
};
