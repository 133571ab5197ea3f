#pragma once
// Generated hands stored in a record database of the tests' own, with what the generator says of
// each: who won, the points, the money, the events. Seat 0 is every record's owner (the
// generator gives the record the first player's id; some records are given the id "me"
// instead, which neither seat holds, so their owner's side is seat 0 as well).

#include "browser/stats/SummaryJob.h"
#include "play/Generator.h"
#include "records/GameRecord.h"
#include "tests/browser/RecordDbFixture.h"

namespace fixture {

struct CorpusHand {
    GeneratedHand g;
    qint64 nums = 0;
    int ago = 0; // stored that many days ago
    bool has(Event e) const { return g.events[size_t(e)]; }
    bool settled() const {
        return g.ending == Ending::Win || g.ending == Ending::Chongtong || g.ending == Ending::ThreePpeok;
    }
    bool won() const { return settled() && g.winner == 0; }
    bool lost() const { return settled() && g.winner == 1; }
    bool drawn() const { return g.ending == Ending::Draw; }
    // The owner's money: won, or lost (negative).
    double money() const { return won() ? g.money : lost() ? -g.money : 0; }
    int go() const { return ResultGoCount(g.record.gos); }
    // The seat that moved first, which the result text's "-" names.
    int leader() const { return g.record.gos.contains(QLatin1Char('-')) ? 1 : 0; }
    QString nick(int seat) const { return SplitPlayerLine(seat == 0 ? g.record.P1 : g.record.P2).value(ItemNick); }
    QString id(int seat) const { return SplitPlayerLine(seat == 0 ? g.record.P1 : g.record.P2).value(ItemId); }
};

struct HandCorpus {
    GameFolder game;
    QList<CorpusHand> hands;

    // `days[i]`: how many hands are stored i days ago. Every fifth hand is owned by "me". With
    // `player` (an id and a nickname), the first seat of every hand is that player's.
    HandCorpus(const QList<int>& days, uint64_t seed, std::pair<QString, QString> player = {}) {
        RecordGenerator gen(seed);
        QList<std::pair<GameRecord, int>> rows;
        for (int ago = 0; ago < days.size(); ++ago)
            for (int i = 0; i < days[ago]; ++i) {
                CorpusHand h;
                h.g = gen.next();
                h.ago = ago;
                if (!player.first.isEmpty()) {
                    QStringList items = h.g.record.P1.split(QLatin1Char('^'));
                    items[ItemNick] = player.second;
                    items[ItemId] = player.first;
                    h.g.record.P1 = items.join(QLatin1Char('^'));
                    h.g.record.id = player.first;
                }
                if (hands.size() % 5 == 0) h.g.record.id = Me;
                rows.append({h.g.record, ago});
                hands.append(std::move(h));
            }
        const QList<qint64> nums = game.store(rows);
        for (int i = 0; i < hands.size(); ++i) hands[i].nums = nums[i];
    }
    // Every summary computed and stored, as the viewer's background job does it.
    void summarize() {
        const SummaryUpdateResult r = UpdateSummaries(game.db(), {}, nullptr);
        if (!r.ok) qFatal("summaries not computed: %s", qPrintable(r.error));
    }
    const CorpusHand* byNums(qint64 nums) const {
        for (const CorpusHand& h : hands)
            if (h.nums == nums) return &h;
        return nullptr;
    }
};

} // namespace fixture
