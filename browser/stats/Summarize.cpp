/*
 * Replays a record through a rules-only ReplaySession from the deal to settlement, gathering event
 * bits for each seat from every step. It then fills a HandSummary with the seats' nicks, ids and
 * go counts, the leader, the owner and the ending. For a settled win it also records the winner,
 * points, money and result items. MoverEvents maps the engine's per-move event bits to summary
 * bits.
 */
#include "browser/stats/Summarize.h"

#include "play/Choices.h"
#include "replay/Session.h"
#include "scoring/Scoring.h"

namespace {

// What a move's events say of its mover.
uint32_t MoverEvents(uint32_t ev) {
    // Each row maps one engine event bit to its summary bit, and any event bit without a row is
    // dropped. For example, an event holding EvBomb and EvSweep gives SumBomb | SumSweep.
    const struct {
        uint32_t bit;
        uint32_t sum;
    } table[] = {{EvBomb, SumBomb},   {EvShake, SumShake},         {EvChongtong, SumChongtong},
                 {EvPpeok, SumPpeok}, {EvFirstMovePpeok, SumFirstPpeok}, {EvKiss, SumKiss},
                 {EvTtadak, SumTtadak}, {EvSweep, SumSweep},       {EvStop, SumStop}};
    uint32_t out = 0;
    for (const auto& row : table)
        if (ev & row.bit) out |= row.sum;
    return out;
}

} // namespace

HandSummary SummarizeRecord(const GameRecord& record, qint64 nums) {
    HandSummary out;
    out.nums = nums;
    out.hash = RecordHash(record);
    out.version = SummaryCache::Version;

    ReplaySession session;
    session.setRulesOnly(true);
    session.load(record);
    std::array<uint32_t, 2> events{};
    while (!session.settled()) {
        // The mover is read before next() because a step's events belong to the seat that made it,
        // which may no longer be the seat to move afterwards.
        const int mover = PlayerToMove(session.state());
        if (!session.next()) break;
        events[size_t(mover)] |= MoverEvents(session.lastEvents());
    }

    const HandState& s = session.state();
    out.leader = s.FirstSeat == 1 ? 1 : 0;
    events[size_t(out.leader)] |= SumLed;
    for (int p = 0; p < 2; ++p) {
        SeatSummary& seat = out.seats[size_t(p)];
        seat.nick = s.Players[size_t(p)].Nick;
        seat.id = s.Players[size_t(p)].Id;
        seat.go = s.Players[size_t(p)].GoCount;
        if (seat.go > 0) events[size_t(p)] |= SumGo;
    }
    // Owner is 1 only when the record's id is non-empty, equals seat 1's id and differs from seat
    // 0's id. Two seats with the same id give 0.
    out.owner = !record.id.isEmpty() && out.seats[1].id == record.id && out.seats[0].id != record.id ? 1 : 0;
    out.ending = int(s.End);

    const bool won = s.End == Ending::Win || s.End == Ending::Chongtong || s.End == Ending::ThreePpeok;
    // A winning ending whose Winner is outside 0..1 falls to the else branch, so no winner is
    // recorded.
    if (won && (s.Winner == 0 || s.Winner == 1)) {
        const int w = s.Winner, l = 1 - s.Winner;
        out.winner = w;
        // Only a plain Win carries points; chongtong and three-ppeok wins record 0.
        out.points = s.End == Ending::Win ? s.Points : 0;
        out.money = s.MoneyBooked;
        out.items = s.ResultItems;
        if (s.End == Ending::Chongtong) events[size_t(w)] |= SumChongtong;
        if (s.End == Ending::ThreePpeok) events[size_t(w)] |= SumThreePpeok;
        const struct {
            uint16_t item;
            uint32_t sum;
            bool winners;
        } items[] = {{ItemNoBright, SumGwangbak, false},     {ItemNoPi, SumPibak, false},
                     {ItemNoAnimal, SumMeongbak, false},     {ItemGoPenalty, SumGobak, false},
                     {ItemManyAnimals, SumMeongtta, true},   {ItemFirstPpeok, SumFirstPpeokWin, true},
                     {ItemMission, SumMissionKept, true},    {ItemFiveBrights, SumFiveBrights, true}};
        // Items with winners false are penalties and mark the loser. For example, ItemNoPi sets
        // SumPibak on seat l.
        for (const auto& it : items)
            if (s.ResultItems & it.item) events[size_t(it.winners ? w : l)] |= it.sum;
        out.seats[size_t(w)].result = Outcome::Win;
        out.seats[size_t(l)].result = Outcome::Loss;
        out.seats[size_t(w)].money = s.MoneyBooked;
        out.seats[size_t(l)].money = -s.MoneyBooked;
    } else {
        // A draw, or a record the engine could not settle: nobody won or lost anything.
        out.ending = s.End == Ending::Draw ? int(Ending::Draw) : int(Ending::Unfinished);
    }
    // Events are copied last so the leader, go and result bits are included.
    for (int p = 0; p < 2; ++p)
        out.seats[size_t(p)].events = events[size_t(p)];
    return out;
}
