// The records as a whole: each hand's summary, replayed by the engine and kept in the database
// file, the search over them and a player's statistics, checked against what the generator says
// of every hand it played.
//
// The fixture: hands generated and stored over two days. On the first day "me" (id tvme) plays
// the first seat, on the second the second seat; every opponent has the id tvyou and keeps the
// nickname the generator gave him. Most hands are owned by tvme, every fourth by tvyou; some have
// a memo or keywords.

#include "browser/stats/PlayerStats.h"
#include "browser/stats/RecordQuery.h"
#include "browser/stats/Summarize.h"
#include "browser/stats/SummaryJob.h"
#include "browser/store/RecordDb.h"
#include "browser/store/SummaryCache.h"
#include "play/Generator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// The id written into my seat of every hand, and the owner id of three hands in four. The filter
// rows and the command-line test spell it out as text, so a change here must be made there too.
const QString Me = QStringLiteral("tvme");
// Written over the generator's nickname in my seat of every hand. The statistics row "by nickname"
// therefore expects exactly the figures that the id gives.
const QString MyNick = QStringLiteral("나야나");
// The id put into the opponent's seat of every hand. Only the id is replaced; the opponent keeps
// the generator's nickname, which differs from hand to hand.
const QString You = QStringLiteral("tvyou");
// The hands at index 0 to 149 are stored on Day1 with me in seat 0, the rest on Day2 with me in
// seat 1. Several filter strings and the command-line arguments write these days out as text.
const QDate Day1(2026, 11, 2), Day2(2026, 11, 3);
// The fixture holds twice this many hands, 300 in all. The first-day counts in opponentsAndPlayers
// and in the command-line stats are compared against this number directly.
constexpr int HandsPerDay = 150;

// Item `item` of a player line replaced.
QString setItem(const QString& line, int item, const QString& value) {
    // Splits on '^', replaces one item and joins again, so empty items and a trailing '^' survive.
    // For example, "a^b^c^" with item 1 set to "x" gives "a^x^c^". The item index must exist in
    // the line.
    QStringList items = line.split(QLatin1Char('^'));
    items[item] = value;
    return items.join(QLatin1Char('^'));
}

// One generated hand together with what the fixture did to it. The members below derive every
// expected figure from the generator's own report rather than from the database, so the tests
// count independently of the code under test.
struct Hand {
    GeneratedHand g;
    // The row number that saveRecord hands back; it stays 0 until the hand is stored.
    qint64 nums = 0;
    int mySeat = 0;
    QDate day;
    // False for every fourth hand (i % 4 == 3), which gives 75 of the 300 hands. Those rows carry
    // tvyou as owner id.
    bool ownedByMe = true;
    // Reads the generator's event flags, indexed by the Event's value, so each Event must lie
    // within the flags' size.
    bool has(Event e) const { return g.events[size_t(e)]; }
    // Only endings that name a winner count. A draw, or any other ending, is neither won nor lost.
    // For example, ending Win with winner 1 on the second day, where mySeat is 1, is a win.
    bool won() const {
        return (g.ending == Ending::Win || g.ending == Ending::Chongtong || g.ending == Ending::ThreePpeok) &&
               g.winner == mySeat;
    }
    // The mirror of won(): the same three endings, with the winner in the other seat (1 - mySeat).
    bool lost() const {
        return (g.ending == Ending::Win || g.ending == Ending::Chongtong || g.ending == Ending::ThreePpeok) &&
               g.winner == 1 - mySeat;
    }
    // Money signed from my side. With g.money at 3000, a lost hand gives -3000, a won hand +3000,
    // and a draw 0.
    double myMoney() const { return won() ? g.money : lost() ? -g.money : 0; }
    // The first seat's go count, which the result text holds; the leader, whom its "-" names.
    int seat0Go() const { return ResultGoCount(g.record.gos); }
    // A '-' anywhere in the result text makes seat 1 the leader; otherwise seat 0 leads.
    int leader() const { return g.record.gos.contains(QLatin1Char('-')) ? 1 : 0; }
    // Picks the other seat's player line. value() gives an empty string when the line has no
    // nickname item.
    QString opponentNick() const { return SplitPlayerLine(mySeat == 0 ? g.record.P2 : g.record.P1).value(ItemNick); }
};

using Predicate = std::function<bool(const Hand&)>;
using SortKey = std::function<double(const QueryRow&)>;

} // namespace

// QFETCH can only take types known to the meta-type system. These two declarations let
// std::function values travel through the data columns.
Q_DECLARE_METATYPE(Predicate)
Q_DECLARE_METATYPE(SortKey)

class TestStats : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The shared fixture database. Tests that change a file work on a copy() of it, so the tests
    // that only read see the same 300 hands whatever order they run in.
    QString file_;
    // Kept in generation order. rowsShowTheSideAsked pairs its index with rows sorted by number,
    // so it relies on saveRecord numbering the rows in this same order.
    QList<Hand> hands_;

    // Counts over all 300 hands whatever the day; callers restrict by day inside the predicate.
    qint64 count(const Predicate& p) const { return std::count_if(hands_.begin(), hands_.end(), p); }
    // Runs one statement on a connection of its own and returns the first column of the first row,
    // or an invalid QVariant. It also serves for DROP and CREATE statements, which return no row;
    // an error only prints a warning.
    static QVariant scalar(const QString& file, const QString& sql) {
        const QString name = QStringLiteral("peek");
        QVariant v;
        {
            // The connection and the query live in a block so that both are destroyed before
            // removeDatabase. Otherwise Qt warns that the connection is still in use.
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            d.setDatabaseName(file);
            d.open();
            QSqlQuery q(d);
            if (q.exec(sql) && q.next()) v = q.value(0);
            if (q.lastError().isValid()) qWarning() << q.lastError().text();
        }
        // Frees the connection name, so the next call can add it again.
        QSqlDatabase::removeDatabase(name);
        return v;
    }
    // A copy of the fixture's database for a test that changes it.
    QString copy(const QString& name) const {
        const QString to = dir_.filePath(name);
        // QFile::copy does not overwrite an existing file, so any copy left by an earlier run is
        // removed first.
        QFile::remove(to);
        // A helper that returns a value cannot use QVERIFY, so a failed copy aborts the whole run
        // instead of testing against a missing file.
        if (!QFile::copy(file_, to)) qFatal("cannot copy the fixture");
        // Makes the copy writable by its owner, as the tests that change it need.
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return to;
    }

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        file_ = dir_.filePath(QStringLiteral("gdata.jpm"));
        // CreateIfMissing: the file does not exist yet in the fresh temporary folder.
        RecordDb db(file_, RecordDb::Open::CreateIfMissing);
        QVERIFY(db.isOpen());
        RecordGenerator gen(24);
        // All 300 saves go into one batch, committed once after the loop.
        QVERIFY(db.beginBatch());
        for (int i = 0; i < 2 * HandsPerDay; ++i) {
            Hand h;
            h.g = gen.next();
            // The first HandsPerDay hands go to Day1 with me in seat 0; the rest go to Day2 with
            // me in seat 1.
            h.day = i < HandsPerDay ? Day1 : Day2;
            h.mySeat = i < HandsPerDay ? 0 : 1;
            GameRecord& r = h.g.record;
            // These are references into the record's player lines, chosen by seat, so the setItem
            // results below are written into the record that gets stored.
            QString& mine = h.mySeat == 0 ? r.P1 : r.P2;
            QString& yours = h.mySeat == 0 ? r.P2 : r.P1;
            // My line gets both my nickname and my id; the opponent's line has only its id
            // replaced.
            mine = setItem(setItem(mine, ItemNick, MyNick), ItemId, Me);
            yours = setItem(yours, ItemId, You);
            h.ownedByMe = i % 4 != 3;
            // The record's id field is the owner, which the summary turns into an owner seat.
            r.id = h.ownedByMe ? Me : You;
            // i % 7 == 0 gives 43 hands with this memo (0, 7, …, 294). The memo-word filter and
            // the read-only test count them.
            if (i % 7 == 0) r.memo = QStringLiteral("복기 필요");
            // i % 5 == 0 gives 60 hands. The word "Practice" in the tags lets the lower-case
            // search "practice" check case folding.
            if (i % 5 == 0) r.tags = QStringLiteral("연습,Practice");
            // A distinct time for each hand: minute i / 60 and second i % 60, both zero-padded.
            // For example, i = 125 gives "12:02:05".
            r.wtime = h.day.toString(Qt::ISODate) + QStringLiteral(" 12:%1:%2").arg(i / 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
            // Fills h.nums. Any result other than Saved, such as a duplicate refusal, fails the
            // fixture.
            QCOMPARE(db.saveRecord(r, h.day, &h.nums), RecordDb::SaveResult::Saved);
            hands_.append(h);
        }
        QVERIFY(db.commitBatch());
        // Default options over the whole file. Every one of the 300 rows must be computed, so each
        // test starts with a full cache.
        const SummaryUpdateResult done = UpdateSummaries(file_, {}, nullptr);
        QVERIFY2(done.ok, qPrintable(done.error));
        QCOMPARE(done.computed, 2 * HandsPerDay);
    }

    // Each hand's summary agrees with what the generator computed while it played the hand.
    void summaryAgreesWithTheGenerator() {
        RecordDb db(file_);
        SummaryCache cache(db);
        // Nothing is missing, because initTestCase summarized every row.
        QCOMPARE(cache.missingCount(), 0);
        for (const Hand& h : hands_) {
            const HandSummary s = cache.find(h.nums);
            QCOMPARE(s.nums, h.nums);
            QCOMPARE(s.ending, int(h.g.ending));
            // For a draw the summary's winner is -1, whatever the generator left in its winner
            // field.
            QCOMPARE(s.winner, h.g.ending == Ending::Draw ? -1 : h.g.winner);
            // Points are compared only for a plain Win; Chongtong and ThreePpeok endings are left
            // out of this check.
            if (h.g.ending == Ending::Win) QCOMPARE(s.points, h.g.points);
            QCOMPARE(s.seats[size_t(h.mySeat)].money, h.myMoney());
            // Go is checked for seat 0 only, because the result text holds only the first seat's
            // go count.
            QCOMPARE(s.seats[0].go, h.seat0Go());
            QCOMPARE(s.leader, h.leader());
            QCOMPARE(s.owner, h.ownedByMe ? h.mySeat : 1 - h.mySeat);
            QCOMPARE(s.seats[size_t(h.mySeat)].id, Me);
            QCOMPARE(s.seats[size_t(h.mySeat)].nick, MyNick);
            QCOMPARE(s.hash, RecordHash(h.g.record));
        }
    }

    // Every figure of the statistics, against counts made from the generator's report.
    void statisticsAgreeWithAnIndependentCount_data() {
        QTest::addColumn<QString>("player");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // Picks the hands the row's day range should cover. It is applied together with each
        // figure's own predicate.
        QTest::addColumn<Predicate>("inRange");
        const Predicate all = [](const Hand&) { return true; };
        // Invalid dates leave the range open at both ends.
        QTest::newRow("all days") << Me << QDate() << QDate() << all;
        QTest::newRow("by nickname") << MyNick << QDate() << QDate() << all;
        QTest::newRow("first day: the first seat") << Me << Day1 << Day1
                                                   << Predicate([](const Hand& h) { return h.day == Day1; });
        // Only a from-day: the range is open at its end and covers the whole second day.
        QTest::newRow("second day: the second seat") << Me << Day2 << QDate()
                                                     << Predicate([](const Hand& h) { return h.day == Day2; });
        // A from-day after every stored day, so every expected figure is zero.
        QTest::newRow("no day in range") << Me << QDate(2027, 1, 1) << QDate() << Predicate([](const Hand&) { return false; });
    }
    void statisticsAgreeWithAnIndependentCount() {
        QFETCH(QString, player);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(Predicate, inRange);
        RecordDb db(file_);
        StatsQuery q;
        q.player = player;
        q.from = from;
        q.to = to;
        const PlayerStats s = ComputePlayerStats(db, q);
        QVERIFY2(s.ok, qPrintable(s.error));
        // Counts the hands that are both in range and satisfy p.
        const auto n = [&](const Predicate& p) { return count([&](const Hand& h) { return inRange(h) && p(h); }); };
        const auto sum = [&](const std::function<double(const Hand&)>& f) {
            double t = 0;
            for (const Hand& h : hands_)
                if (inRange(h)) t += f(h);
            return t;
        };
        const qint64 hands = n([](const Hand&) { return true; });
        QCOMPARE(s.hands, hands);
        QCOMPARE(s.pending, 0);
        // Even when asked by nickname, the statistics report the single id behind it.
        QCOMPARE(s.ids, QStringList{Me});
        QCOMPARE(s.wins, n([](const Hand& h) { return h.won(); }));
        QCOMPARE(s.losses, n([](const Hand& h) { return h.lost(); }));
        QCOMPARE(s.draws, n([](const Hand& h) { return h.g.ending == Ending::Draw; }));
        QCOMPARE(s.wins + s.losses + s.draws, hands);
        // Skipped when the range is empty, so the expected rate never divides by zero.
        if (hands) QCOMPARE(s.winRate(), double(s.wins) / double(hands));
        QCOMPARE(s.moneyWon, sum([](const Hand& h) { return std::max(0.0, h.myMoney()); }));
        QCOMPARE(s.moneyLost, sum([](const Hand& h) { return std::max(0.0, -h.myMoney()); }));
        QCOMPARE(s.moneyNet, sum([](const Hand& h) { return h.myMoney(); }));
        QCOMPARE(double(s.winPoints), sum([](const Hand& h) { return h.won() && h.g.ending == Ending::Win ? h.g.points : 0; }));
        QCOMPARE(s.stops, n([](const Hand& h) { return h.won() && h.has(Event::Stop); }));
        // The doublings: a 박 is the loser's, 멍따 the winner's.
        const struct {
            PlayerStats::Doubling d;
            Event e;
        } doublings[] = {{PlayerStats::Gwangbak, Event::Gwangbak}, {PlayerStats::Pibak, Event::Pibak},
                         {PlayerStats::Meongbak, Event::Meongbak}, {PlayerStats::Gobak, Event::Gobak},
                         {PlayerStats::Meongtta, Event::Meongtta}};
        for (const auto& d : doublings) {
            QCOMPARE(s.doublings[d.d].won, n([&](const Hand& h) { return h.won() && h.has(d.e); }));
            QCOMPARE(s.doublings[d.d].suffered, n([&](const Hand& h) { return h.lost() && h.has(d.e); }));
        }
        QCOMPARE(s.missionsKept, n([](const Hand& h) { return h.won() && h.has(Event::MissionKept); }));
        QCOMPARE(s.fiveBrights, n([](const Hand& h) { return h.won() && h.has(Event::FiveBrights); }));
        QCOMPARE(s.threePpeok, n([](const Hand& h) { return h.won() && h.g.ending == Ending::ThreePpeok; }));
        // By who led.
        QCOMPARE(s.byLead[0].hands, n([](const Hand& h) { return h.leader() == h.mySeat; }));
        QCOMPARE(s.byLead[0].wins, n([](const Hand& h) { return h.leader() == h.mySeat && h.won(); }));
        QCOMPARE(s.byLead[1].losses, n([](const Hand& h) { return h.leader() != h.mySeat && h.lost(); }));
        QCOMPARE(s.byLead[1].money, sum([](const Hand& h) { return h.leader() != h.mySeat ? h.myMoney() : 0; }));
        // Go: the result text holds the first seat's go calls, so the first seat's player is
        // counted: me on the first day, the opponent on the second.
        if (!inRange(hands_.last())) {
            QCOMPARE(s.goCalls, sum([](const Hand& h) { return h.seat0Go(); }));
            QCOMPARE(s.goHands, n([](const Hand& h) { return h.seat0Go() > 0; }));
            QCOMPARE(s.goWon, n([](const Hand& h) { return h.seat0Go() > 0 && h.won(); }));
            QCOMPARE(s.goLost, n([](const Hand& h) { return h.seat0Go() > 0 && h.lost(); }));
        }
        // Only the second-day row reaches this block. There tvyou holds seat 0, so his go calls
        // are the seat-0 sums, his go wins are my losses, and his net is the opposite of mine,
        // since every hand is between the two of us.
        if (!inRange(hands_.first()) && hands) {
            StatsQuery other = q;
            other.player = You;
            const PlayerStats y = ComputePlayerStats(db, other);
            QCOMPARE(y.hands, hands);
            QCOMPARE(y.goCalls, sum([](const Hand& h) { return h.seat0Go(); }));
            QCOMPARE(y.goWon, n([](const Hand& h) { return h.seat0Go() > 0 && h.lost(); }));
            QCOMPARE(y.moneyNet, -s.moneyNet);
        }
        // The series: every hand once, in the order of storing, ending at the net.
        QCOMPARE(s.series.size(), hands);
        if (hands) {
            QCOMPARE(s.series.last().total, s.moneyNet);
            for (qsizetype i = 1; i < s.series.size(); ++i)
                QVERIFY(s.series[i - 1].nums < s.series[i].nums);
        }
    }

    // The opponents of a player and the players of the file, with a cut-off of hands.
    void opponentsAndPlayers() {
        RecordDb db(file_);
        StatsQuery q;
        // Asked by nickname, with only a to-day: this covers every hand up to the first day, 150
        // of them.
        q.player = MyNick;
        q.to = Day1;
        const QList<PlayerCount> opponents = Opponents(db, q);
        QCOMPARE(opponents.size(), 1);
        QCOMPARE(opponents[0].id, You);
        QCOMPARE(opponents[0].hands, HandsPerDay);
        // The test expects the nickname from the last first-day hand, as the generator gave one
        // per hand.
        QCOMPARE(opponents[0].nick, hands_[HandsPerDay - 1].opponentNick());
        QCOMPARE(opponents[0].wins, count([](const Hand& h) { return h.day == Day1 && h.won(); }));
        QCOMPARE(opponents[0].losses, count([](const Hand& h) { return h.day == Day1 && h.lost(); }));
        // A cut-off of 151 hands drops the only opponent, who has 150.
        QVERIFY(Opponents(db, q, HandsPerDay + 1).isEmpty());

        const QList<PlayerCount> players = Players(db);
        // Exactly two players are in the file.
        QCOMPARE(players.size(), 2);
        // Both players are in all 300 hands, so the tie is broken by id, and "tvme" comes first.
        QCOMPARE(players[0].id, Me); // as many hands as tvyou: by id
        QCOMPARE(players[0].nick, MyNick);
        QCOMPARE(players[0].hands, hands_.size());
        // Each hand moves money between these two players only, so their totals cancel and one
        // player's wins are the other's losses.
        QCOMPARE(players[0].money, -players[1].money);
        QCOMPARE(players[1].wins, players[0].losses);
        // A cut-off one above the hand count leaves no player.
        QCOMPARE(Players(db, hands_.size() + 1).size(), 0);
    }

    // The events a move makes (either player's): the hands with each, found by the search, are
    // the hands the generator saw it in; the player's share never exceeds them.
    void handEventsAgreeWithTheGenerator_data() {
        // Each row pairs a search bit with the generator event it should find.
        QTest::addColumn<uint>("bit");
        QTest::addColumn<int>("event");
        QTest::newRow("bomb") << uint(SumBomb) << int(Event::Bomb);
        QTest::newRow("shake") << uint(SumShake) << int(Event::Shake);
        QTest::newRow("ppeok") << uint(SumPpeok) << int(Event::Ppeok);
        QTest::newRow("first ppeok") << uint(SumFirstPpeok) << int(Event::FirstMovePpeok);
        QTest::newRow("kiss") << uint(SumKiss) << int(Event::Kiss);
        QTest::newRow("ttadak") << uint(SumTtadak) << int(Event::Ttadak);
        QTest::newRow("sweep") << uint(SumSweep) << int(Event::Sweep);
        QTest::newRow("chongtong") << uint(SumChongtong) << int(Event::Chongtong);
        QTest::newRow("stop") << uint(SumStop) << int(Event::Stop);
        QTest::newRow("gwangbak") << uint(SumGwangbak) << int(Event::Gwangbak);
        QTest::newRow("pibak") << uint(SumPibak) << int(Event::Pibak);
        QTest::newRow("mission") << uint(SumMissionKept) << int(Event::MissionKept);
    }
    void handEventsAgreeWithTheGenerator() {
        QFETCH(uint, bit);
        QFETCH(int, event);
        RecordDb db(file_);
        RecordSearch search(db);
        RecordQuery q;
        q.handEvents = bit;
        // A limit of 0: only the match count is read.
        q.limit = 0;
        // The number of hands in which the event happened to either player.
        const qint64 expected = count([&](const Hand& h) { return h.g.events[size_t(event)]; });
        QCOMPARE(search.run(q).matches, expected);
        RecordQuery mine = q;
        mine.handEvents = 0;
        mine.events = bit;
        mine.player = Me;
        RecordQuery yours = mine;
        yours.player = You;
        const qint64 me = search.run(mine).matches, you = search.run(yours).matches;
        // Each player's share is within the hands with the event. Every such hand must be found
        // from at least one side, so the two shares together reach the total; a hand with the
        // event on both sides counts twice.
        QVERIFY(me <= expected && you <= expected);
        QVERIFY(me + you >= expected);
    }

    void theFixtureShowsTheEvents() {
        // A fixture without these would leave the checks above empty.
        for (Event e : {Event::Bomb, Event::Shake, Event::Ppeok, Event::Kiss, Event::Sweep, Event::Ttadak, Event::Pibak,
                        Event::Gwangbak, Event::Meongbak, Event::Gobak, Event::Stop, Event::Draw, Event::MissionKept})
            QVERIFY2(count([&](const Hand& h) { return h.has(e); }) > 0, EventName(e));
        // These go checks make sure the go figures in the statistics test are not all zero.
        QVERIFY(count([](const Hand& h) { return h.seat0Go() > 0 && h.won(); }) > 0);
        QVERIFY(count([](const Hand& h) { return h.seat0Go() > 0 && h.lost(); }) > 0);
    }

    // The filters, each a line of the search box's language, against the generator's hands.
    void filters_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<Predicate>("expected");
        const auto row = [](const char* name, const char* query, Predicate p) {
            // Each row holds the query string and the predicate that picks its expected hands.
            QTest::newRow(name) << QString::fromUtf8(query) << p;
        };
        // An empty query matches every hand.
        row("nothing asked", "", [](const Hand&) { return true; });
        row("a title's word", "쉽지", [](const Hand& h) { return h.g.record.cont.contains(QStringLiteral("쉽지")); });
        row("a memo's word", "복기", [](const Hand& h) { return h.g.record.memo.contains(QStringLiteral("복기")); });
        row("keywords, any case", "practice", [](const Hand& h) { return !h.g.record.tags.isEmpty(); });
        row("two words, both", "practice 복기",
            [](const Hand& h) { return !h.g.record.tags.isEmpty() && !h.g.record.memo.isEmpty(); });
        row("a word found nowhere", "없는말", [](const Hand&) { return false; });
        // The '%' is searched as a plain character, not as a wildcard, so nothing matches.
        row("a percent sign is itself", "%", [](const Hand&) { return false; });
        // A bare word searches the text, and every player line holds "tvyou", so every hand
        // matches.
        row("a player's id as text", "tvyou", [](const Hand&) { return true; });
        row("the owner", "owner:tvyou", [](const Hand& h) { return !h.ownedByMe; });
        // With no player asked, the result is read from the owner's side: my losses on my hands,
        // my wins on tvyou's hands.
        row("the owner's losses", "result:패",
            [](const Hand& h) { return h.ownedByMe ? h.lost() : h.won(); });
        row("my wins", "player:tvme result:승", [](const Hand& h) { return h.won(); });
        row("my draws", "player:tvme result:draw", [](const Hand& h) { return h.g.ending == Ending::Draw; });
        row("my losses with 피박", "player:tvme result:패 event:피박",
            [](const Hand& h) { return h.lost() && h.has(Event::Pibak); });
        row("my wins with 광박", "player:tvme result:승 event:광박",
            [](const Hand& h) { return h.won() && h.has(Event::Gwangbak); });
        row("a hand with a bomb and a shake", "event:폭탄,흔들기",
            [](const Hand& h) { return h.has(Event::Bomb) && h.has(Event::Shake); });
        row("my go calls, first day", "player:tvme day:2026-11-02 go:1+",
            [](const Hand& h) { return h.day == Day1 && h.seat0Go() >= 1; });
        // Asked by nickname, with the day written without its leading zero. "go:1" means exactly
        // one.
        row("exactly one go, first day", "player:나야나 go:1 day:2026-11-2",
            [](const Hand& h) { return h.day == Day1 && h.seat0Go() == 1; });
        row("money won from 10,000", "player:tvme money:10000..",
            [](const Hand& h) { return h.myMoney() >= 10000; });
        row("money lost, any amount", "player:tvme money:..-1", [](const Hand& h) { return h.myMoney() <= -1; });
        row("money in a range", "player:tvme money:-5000..5000",
            [](const Hand& h) { return h.myMoney() >= -5000 && h.myMoney() <= 5000; });
        row("a date range", "from:2026-11-03 to:2026-12-31", [](const Hand& h) { return h.day == Day2; });
        row("days before all", "to:2026-11-01", [](const Hand&) { return false; });
        // Every hand has tvyou as my opponent.
        row("the opponent by id", "player:tvme vs:tvyou", [](const Hand&) { return true; });
        row("the opponent by a part of his nickname", "player:tvme vs:꽃",
            [](const Hand& h) { return h.opponentNick().contains(QStringLiteral("꽃")); });
        // vs matches my nickname as well, seen from tvyou's side.
        row("my nickname as the opponent of tvyou", "player:tvyou vs:나야나", [](const Hand&) { return true; });
    }
    void filters() {
        QFETCH(QString, query);
        QFETCH(Predicate, expected);
        QString bad;
        // Split with SkipEmptyParts, so the empty query gives no words, and a word the parser
        // refuses lands in bad.
        RecordQuery q = RecordSearch::Parse(query.split(QLatin1Char(' '), Qt::SkipEmptyParts), &bad);
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        // Above the 300 hands, so every match comes back as a row.
        q.limit = 1000;
        RecordDb db(file_);
        const QueryResult r = RecordSearch(db).run(q);
        QVERIFY2(r.ok, qPrintable(r.error));
        QSet<qint64> want;
        for (const Hand& h : hands_)
            if (expected(h)) want.insert(h.nums);
        // total is the number of hands in the file, whatever the filter.
        QCOMPARE(r.total, qint64(hands_.size()));
        QCOMPARE(r.matches, qint64(want.size()));
        QSet<qint64> got;
        for (const QueryRow& row : r.rows)
            got.insert(row.nums);
        QCOMPARE(got, want);
        // For example, the memo filter gives "300개 중 43개".
        QCOMPARE(r.countText(), QStringLiteral("%1개 중 %2개").arg(hands_.size()).arg(want.size()));
    }

    void wordsNotUnderstood_data() {
        QTest::addColumn<QString>("word");
        // A bad value (result:maybe, go:x, an unknown event, a month that does not exist), a
        // single number without a range, an unknown sort, and an unknown key.
        for (const char* w : {"result:maybe", "go:x", "money:12", "event:없음", "from:2026-13-01", "sort:nothing", "colour:red"})
            QTest::newRow(w) << QString::fromUtf8(w);
    }
    void wordsNotUnderstood() {
        QFETCH(QString, word);
        QString bad;
        // A plain word comes first, so the test shows that the refused word itself is reported,
        // not the first word.
        RecordSearch::Parse({QStringLiteral("꽃"), word}, &bad);
        QCOMPARE(bad, word);
    }

    // Sorted by a column, paged: the pages follow each other in the column's order.
    void sortAndPages_data() {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<SortKey>("key");
        // Each key gives values that must not increase along the pages; a leading '-' reverses the
        // order.
        QTest::newRow("money, most won first") << "money" << SortKey([](const QueryRow& r) { return r.money; });
        QTest::newRow("money, most lost first") << "-money" << SortKey([](const QueryRow& r) { return -r.money; });
        QTest::newRow("points") << "points" << SortKey([](const QueryRow& r) { return r.points; });
        QTest::newRow("go") << "go" << SortKey([](const QueryRow& r) { return r.go; });
        QTest::newRow("events") << "events" << SortKey([](const QueryRow& r) {
            return double(qPopulationCount(r.handEvents));
        });
        // Oldest first means ascending numbers, so the key negates them.
        QTest::newRow("number, oldest first") << "-number" << SortKey([](const QueryRow& r) { return -double(r.nums); });
    }
    void sortAndPages() {
        QFETCH(QString, sort);
        QFETCH(SortKey, key);
        RecordDb db(file_);
        RecordSearch search(db);
        RecordQuery q = RecordSearch::Parse({QStringLiteral("player:tvme"), QStringLiteral("sort:") + sort});
        // 37 per page gives eight full pages and one of 4 rows. The page at offset 333 comes back
        // empty and ends the loop.
        q.limit = 37;
        QList<QueryRow> rows;
        QSet<qint64> seen;
        for (q.offset = 0;; q.offset += q.limit) {
            const QueryResult r = search.run(q);
            if (r.rows.isEmpty()) break;
            rows += r.rows;
        }
        QCOMPARE(rows.size(), hands_.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            seen.insert(rows[i].nums);
            // This check also runs across page boundaries, so consecutive pages must continue one
            // order.
            if (i) QVERIFY2(key(rows[i - 1]) >= key(rows[i]), qPrintable(QString::number(i)));
        }
        // A row repeated on two pages would make the set smaller than 300.
        QCOMPARE(seen.size(), hands_.size());
    }

    // What a row shows of the hand, from the owner's side unless a player is asked for.
    void rowsShowTheSideAsked() {
        RecordDb db(file_);
        RecordSearch search(db);
        RecordQuery q;
        q.limit = 1000;
        // Ascending by number, so owners.rows[i] and mine.rows[i] line up with hands_[i].
        q.sort = RecordQuery::SortNumber;
        q.descending = false;
        const QueryResult owners = search.run(q);
        q.player = Me;
        const QueryResult mine = search.run(q);
        QCOMPARE(owners.rows.size(), hands_.size());
        QCOMPARE(mine.rows.size(), hands_.size());
        for (qsizetype i = 0; i < hands_.size(); ++i) {
            const Hand& h = hands_[i];
            const QueryRow& o = owners.rows[i];
            const QueryRow& m = mine.rows[i];
            QCOMPARE(m.nums, h.nums);
            QCOMPARE(m.day, h.day.toString(Qt::ISODate));
            QCOMPARE(m.nick, MyNick);
            QCOMPARE(m.opponentId, You);
            QCOMPARE(m.opponentNick, h.opponentNick());
            QCOMPARE(m.money, h.myMoney());
            QCOMPARE(m.seat, h.mySeat);
            // Without a player, a row shows the owner's side: the money sign flips on tvyou's
            // hands, and the opponent is me.
            QCOMPARE(o.money, h.ownedByMe ? h.myMoney() : -h.myMoney());
            QCOMPARE(o.opponentId, h.ownedByMe ? You : Me);
            // Every row is summarized, since the fixture's cache is full.
            QVERIFY(m.summarized);
        }
    }

    // Saved, deleted, given back, changed: what the cache holds follows the records.
    void cacheFollowsSaveAndDelete() {
        const QString file = copy(QStringLiteral("follow.jpm"));
        RecordDb db(file);
        SummaryCache cache(db);
        StatsQuery q;
        q.player = Me;
        const qint64 before = ComputePlayerStats(db, q).hands;
        QCOMPARE(before, hands_.size());

        const Hand& gone = hands_[5];
        QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::One, gone.nums), 1);
        // The deleted row's summary goes at once; find gives a summary numbered 0 when none is
        // stored.
        QCOMPARE(cache.find(gone.nums).nums, 0);
        QCOMPARE(cache.missingCount(), 0);
        QCOMPARE(ComputePlayerStats(db, q).hands, before - 1);

        // A restored row has no summary again. It counts as pending and stays out of the hands
        // until summarized.
        QCOMPARE(db.undoLastDelete(), 1);
        QCOMPARE(cache.missingCount(), 1);
        PlayerStats s = ComputePlayerStats(db, q);
        QCOMPARE(s.hands, before - 1);
        QCOMPARE(s.pending, 1);

        // Hand 6 is mine, in seat 0, on the first day. The copy replays the same moves, so its
        // money and owner must match it.
        GameRecord fresh = hands_[6].g.record; // a first-day hand of mine
        fresh.wtime = QStringLiteral("2026-11-04 09:00:00");
        // A nickname with a double quote, a backslash, a tab and an apostrophe, to test how the
        // summary stores and searches text.
        const QString oddNick = QStringLiteral("\"따옴\\표\t'");
        fresh.P1 = setItem(fresh.P1, ItemNick, oddNick);
        qint64 nums = 0;
        QCOMPARE(db.saveRecord(fresh, QDate(2026, 11, 4), &nums), RecordDb::SaveResult::Saved);
        // Two rows are waiting now: the restored one and the new one.
        QCOMPARE(cache.missingCount(), 2);
        const SummaryUpdateResult r = UpdateSummaries(file, {}, nullptr);
        QVERIFY(r.ok);
        QCOMPARE(r.computed, 2);
        QCOMPARE(cache.missingCount(), 0);
        s = ComputePlayerStats(db, q);
        QCOMPARE(s.hands, before + 1);
        QCOMPARE(s.pending, 0);
        QCOMPARE(cache.find(nums).seats[0].money, hands_[6].myMoney());
        QCOMPARE(cache.find(nums).owner, 0);
        QCOMPARE(cache.find(nums).seats[0].nick, oddNick);
        // A day of few rows among many is found by the days' index.
        const QueryResult day = RecordSearch(db).run(RecordSearch::Parse({QStringLiteral("day:2026-11-04")}));
        QCOMPARE(day.matches, 1);
        QCOMPARE(day.rows.value(0).nums, nums);
        QCOMPARE(RecordSearch(db).run(RecordSearch::Parse({QStringLiteral("day:2026-11-05")})).matches, 0);
        // The backslash is searched as itself and finds the odd nickname.
        QCOMPARE(RecordSearch(db).run(RecordSearch::Parse({QStringLiteral("따옴\\표")})).matches, 1);
        // The memo is no part of a summary: writing it keeps the summary.
        QVERIFY(db.updateMemo(nums, QStringLiteral("새 메모")));
        QCOMPARE(cache.find(nums).nums, nums);
    }

    // A record whose content changes is summarized again: by the triggers when they see the
    // change, by the content hash when they could not (a row changed while the trigger was away).
    void changedRecordIsRecomputed_data() {
        QTest::addColumn<bool>("withoutTriggers");
        QTest::newRow("changed under the triggers") << false;
        QTest::newRow("changed while they were missing") << true;
    }
    void changedRecordIsRecomputed() {
        QFETCH(bool, withoutTriggers);
        // Each data row changes its own copy.
        const QString file = copy(QStringLiteral("changed.jpm"));
        // A hand I won on the first day, rewritten as another hand in which I lost.
        const auto won = std::find_if(hands_.begin(), hands_.end(), [](const Hand& h) { return h.day == Day1 && h.won(); });
        const auto lost = std::find_if(hands_.begin(), hands_.end(), [](const Hand& h) { return h.day == Day1 && h.lost(); });
        QVERIFY(won != hands_.end() && lost != hands_.end());
        {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            d.setDatabaseName(file);
            QVERIFY(d.open());
            QSqlQuery q(d);
            QString trigger;
            if (withoutTriggers) {
                // The trigger's SQL is saved before it is dropped, so it can be created again
                // after the update.
                QVERIFY(q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'gdata_summary_update'")) && q.next());
                trigger = q.value(0).toString();
                // The select is finished first, so the schema change does not find a pending
                // statement on the connection.
                q.finish();
                QVERIFY(q.exec(QStringLiteral("DROP TRIGGER gdata_summary_update")));
            }
            // Moves the lost hand's play into the won hand's row. P1 is left as it was, so my
            // nickname must survive the recomputation.
            QVERIFY(q.prepare(QStringLiteral("UPDATE gdata SET whatoo = ?, runs = ?, options = ?, gos = ?, P2 = ? WHERE nums = ?")));
            const GameRecord& r = lost->g.record;
            q.addBindValue(r.whatoo);
            q.addBindValue(r.runs);
            q.addBindValue(r.options);
            q.addBindValue(r.gos);
            q.addBindValue(r.P2);
            q.addBindValue(won->nums);
            QVERIFY(q.exec());
            if (withoutTriggers) QVERIFY(q.exec(trigger));
            d.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        RecordDb db(file);
        SummaryCache cache(db);
        // With the trigger, the change marks the summary as missing. Without it, the cache still
        // looks full, and only the content check can find the change.
        QCOMPARE(cache.missingCount(), withoutTriggers ? 0 : 1);
        SummaryUpdateOptions options;
        // Makes UpdateSummaries compare each record's content with its summary's hash as well.
        options.verifyContent = true;
        const SummaryUpdateResult r = UpdateSummaries(file, options, nullptr);
        QVERIFY(r.ok);
        QCOMPARE(r.computed, 1);
        const HandSummary s = cache.find(won->nums);
        QCOMPARE(s.seats[0].result, Outcome::Loss);
        QCOMPARE(s.seats[0].money, lost->myMoney());
        QCOMPARE(s.seats[0].nick, MyNick); // P1 kept
        // The trigger is back, whether it was never dropped or was recreated from its saved SQL.
        QCOMPARE(scalar(file, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'gdata_summary_update'")).toInt(), 1);
    }

    // Summaries of another format (its objects named otherwise) are made again, every one of them;
    // gdata itself, its rows and its schema, is never altered.
    void otherFormatRecomputedGdataUntouched() {
        const QString file = copy(QStringLiteral("older.jpm"));
        // ifnull keeps a NULL memo or tag from blanking the whole concatenation, since in SQLite a
        // NULL operand makes || give NULL.
        const QString dump = QStringLiteral("SELECT group_concat(nums || id || cont || whatoo || runs || ifnull(memo, '') || "
                                            "wtime || ifnull(tags, '') || ctime || options || gos || P1 || P2, '|') FROM gdata");
        const QString schema = QStringLiteral("SELECT group_concat(sql, '|') FROM sqlite_master WHERE tbl_name = 'gdata' "
                                              "AND name NOT LIKE 'gdata_summary%'");
        const QVariant rows = scalar(file, dump), objects = scalar(file, schema);
        QVERIFY(!rows.toString().isEmpty());
        // Replacing this index with one named otherwise makes the cache look like another format.
        scalar(file, QStringLiteral("DROP INDEX gdata_summary_v1_id0"));
        scalar(file, QStringLiteral("CREATE INDEX gdata_summary_v0_id0 ON gdata_summary (id0)"));
        {
            RecordDb db(file);
            SummaryCache cache(db);
            // The cache is seen as another format, so every row counts as missing.
            QCOMPARE(cache.missingCount(), hands_.size());
            QCOMPARE(UpdateSummaries(file, {}, nullptr).computed, hands_.size());
            QCOMPARE(cache.missingCount(), 0);
        }
        // The foreign index is gone after the rebuild.
        QCOMPARE(scalar(file, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'gdata_summary_v0_id0'")).toInt(), 0);
        QCOMPARE(scalar(file, dump), rows);
        QCOMPARE(scalar(file, schema), objects);
    }

    // A title, keywords or a memo written later are found by the search at once.
    void writtenTextIsFound() {
        const QString file = copy(QStringLiteral("text.jpm"));
        RecordDb db(file);
        // Hand 3 is owned by tvyou, so its row without a player shows the opponent's nickname.
        QVERIFY(db.updateMemo(hands_[3].nums, QStringLiteral("Nagari 다음판")));
        RecordSearch search(db);
        // The lower-case word finds the memo's "Nagari", so the text search ignores case.
        const QueryResult r = search.run(RecordSearch::Parse({QStringLiteral("nagari")}));
        QCOMPARE(r.matches, 1);
        QCOMPARE(r.rows.value(0).nums, hands_[3].nums);
        QCOMPARE(r.rows.value(0).nick, hands_[3].ownedByMe ? MyNick : hands_[3].opponentNick());
        // A memo change does not make a summary missing.
        QCOMPARE(SummaryCache(db).missingCount(), 0);
    }

    // The job in the background: progress to the end, a second start after a save, a cancel.
    void jobRunsInTheBackground() {
        const QString file = copy(QStringLiteral("job.jpm"));
        {
            RecordDb db(file);
            SummaryCache cache(db);
            // The cache is emptied, so the job has all 300 rows to summarize.
            QVERIFY(cache.clear());
        }
        SummaryUpdateOptions options;
        options.batch = 40;
        // commitMs is so large that commits come only by row count, one every 80 rows.
        options.commitRows = 80; // a commit after every second batch
        options.commitMs = 600000;
        SummaryJob job(file, nullptr, options);
        // A second connection, used to check what the job's commits make visible.
        RecordDb reader(file); // another connection, as the window's list has
        // Told from the job's thread, received here through the event loop.
        QList<std::pair<qint64, qint64>> progress;
        QList<std::pair<qint64, bool>> finished;
        QObject receiver;
        qint64 unreadable = 0; // progress told of summaries another connection cannot read yet
        qint64 olderFirst = 0; // progress with an older record summarized before a newer one
        // The receiver lives in this thread, so the job's signals arrive queued and are handled by
        // QTRY's event loop.
        connect(&job, &SummaryJob::progress, &receiver, [&](qint64 done, qint64 total) {
            progress.append({done, total});
            // A count below done would mean progress was reported before its rows were committed
            // and visible.
            if (SummaryCache(reader).storedCount() < done) ++unreadable;
            // Newest first, so that today's rows fill in first: every record still waiting is
            // older than every record summarized.
            QSqlQuery q(QSqlDatabase::database(reader.connectionName(), false));
            // The query gives 1 when a summarized row is older than some row still waiting, which
            // breaks the newest-first order.
            if (q.exec(QStringLiteral("SELECT (SELECT min(nums) FROM gdata_summary) < (SELECT max(g.nums) FROM gdata g "
                                      "LEFT JOIN gdata_summary s ON s.nums = g.nums WHERE s.nums IS NULL)")) &&
                q.next() && q.value(0).toInt() == 1)
                ++olderFirst;
        });
        connect(&job, &SummaryJob::finished, &receiver, [&](qint64 n, bool cancelled) { finished.append({n, cancelled}); });
        job.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(finished[0], std::make_pair(qint64(hands_.size()), false));
        // At least one report per commit: 300 / 80 is 3 with integer division.
        QVERIFY(progress.size() >= hands_.size() / 80);
        // The first report comes before any work: 0 of 300.
        QCOMPARE(progress.first(), std::make_pair(qint64(0), qint64(hands_.size())));
        QCOMPARE(progress.last(), std::make_pair(qint64(hands_.size()), qint64(hands_.size())));
        QVERIFY(job.wait(10000));
        QVERIFY(!job.isRunning());
        QCOMPARE(unreadable, 0);
        QCOMPARE(olderFirst, 0);

        // A saved record: the next start summarizes it alone.
        {
            RecordDb db(file);
            GameRecord r = hands_[0].g.record;
            r.wtime = QStringLiteral("2026-11-05 10:00:00");
            // A new row on a new day; the next start has this one row to do.
            QCOMPARE(db.saveRecord(r, QDate(2026, 11, 5)), RecordDb::SaveResult::Saved);
        }
        job.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 60000);
        // Only the new record is computed on the second run.
        QCOMPARE(finished[1].first, 1);

        // Cancelled at once: it ends, and what it stored is what it says it computed.
        {
            RecordDb db(file);
            // Cleared again, so the cancelled run has all 301 rows before it.
            QVERIFY(SummaryCache(db).clear());
        }
        job.start();
        // Cancelled right after start, so the job may stop early or may already have finished.
        job.cancel();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 60000);
        QVERIFY(job.wait(10000));
        RecordDb db(file);
        // What the job reports must match what is stored, even when it stopped halfway.
        QCOMPARE(SummaryCache(db).storedCount(), finished[2].first);
        // Either the run was cancelled, or it finished before the cancel, with all 301 rows.
        QVERIFY(finished[2].second || finished[2].first == hands_.size() + 1);
    }

    // A read-only file that was never summarized: found and listed, every row not summarized
    // yet, the statistics empty with every hand pending; nothing is written.
    void readOnlyFileWithoutSummaries() {
        const QString file = copy(QStringLiteral("readonly.jpm"));
        // Removes the summary table and its triggers, so the file looks as if it was never
        // summarized.
        for (const char* sql : {"DROP TRIGGER gdata_summary_delete", "DROP TRIGGER gdata_summary_update",
                                "DROP TRIGGER gdata_summary_text", "DROP TABLE gdata_summary"})
            scalar(file, QString::fromLatin1(sql));
        QVERIFY(QFile(file).setPermissions(QFile::ReadOwner));
        // The file's bytes are kept, to prove afterward that nothing was written.
        const QByteArray before = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        {
            RecordDb db(file);
            QVERIFY(db.isReadOnly());
            RecordQuery q = RecordSearch::Parse({QStringLiteral("복기")});
            const QueryResult r = RecordSearch(db).run(q);
            QVERIFY2(r.ok, qPrintable(r.error));
            // The 43 memo hands are found from the text alone, without summaries.
            QCOMPARE(r.matches, count([](const Hand& h) { return !h.g.record.memo.isEmpty(); }));
            QVERIFY(!r.rows.isEmpty() && !r.rows[0].summarized);
            // Not replayed: the nicknames in the order of the player lines.
            const auto h = std::find_if(hands_.begin(), hands_.end(), [&](const Hand& x) { return x.nums == r.rows[0].nums; });
            QVERIFY(h != hands_.end());
            // Without a summary there is no "me", so the row shows P1 as nick and P2 as opponent,
            // whichever seat is mine.
            QCOMPARE(r.rows[0].nick, SplitPlayerLine(h->g.record.P1).value(ItemNick));
            QCOMPARE(r.rows[0].opponentNick, SplitPlayerLine(h->g.record.P2).value(ItemNick));
            StatsQuery sq;
            sq.player = Me;
            const PlayerStats s = ComputePlayerStats(db, sq);
            QVERIFY2(s.ok, qPrintable(s.error));
            QCOMPARE(s.hands, 0);
            // No hand is summarized, so the statistics count none and list all 300 as pending.
            QCOMPARE(s.pending, hands_.size());
            // Summarizing must fail on a read-only file.
            QVERIFY(!UpdateSummaries(file, {}, nullptr).ok);
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // A record the engine cannot settle is summarized as unfinished and counted apart.
    void brokenRecordIsUnfinished() {
        GameRecord r = hands_[0].g.record;
        // Keeps runs only up to and including its first '^', so the engine cannot reach an ending.
        r.runs = r.runs.left(r.runs.indexOf(QLatin1Char('^')) + 1);
        const HandSummary s = SummarizeRecord(r, 9);
        QCOMPARE(s.ending, 0);
        QCOMPARE(s.winner, -1);
        QCOMPARE(s.seats[0].money, 0.0);
        // An unfinished hand gets ending 0, no winner, no money, and a draw as its result.
        QCOMPARE(s.seats[0].result, Outcome::Draw);
    }

    // zivi-cli stats and search, as a script calls them.
    void commandLine() {
        const QString file = copy(QStringLiteral("cli.jpm"));
        // The tool is found in the build's game folder.
        const QString cli = QStringLiteral(ZIVI_GAME_DIR "/zivi-cli");
        QProcess p;
        p.start(cli, {QStringLiteral("stats"), QStringLiteral("--db"), file, QStringLiteral("--player"), Me,
                      QStringLiteral("--from"), QStringLiteral("2026-11-02"), QStringLiteral("--to"),
                      QStringLiteral("2026-11-02"), QStringLiteral("--json")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        // With --from and --to set to the first day, all 150 first-day hands are counted.
        QCOMPARE(o.value(QStringLiteral("hands")).toInt(), HandsPerDay);
        QCOMPARE(o.value(QStringLiteral("wins")).toInt(), count([](const Hand& h) { return h.day == Day1 && h.won(); }));
        QCOMPARE(o.value(QStringLiteral("doublings")).toObject().value(QStringLiteral("pibak")).toObject()
                     .value(QStringLiteral("suffered")).toInt(),
                 count([](const Hand& h) { return h.day == Day1 && h.lost() && h.has(Event::Pibak); }));

        p.start(cli, {QStringLiteral("search"), QStringLiteral("--db"), file, QStringLiteral("tvyou"),
                      QStringLiteral("result:패"), QStringLiteral("--limit"), QStringLiteral("3")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const qint64 yourLosses = count([](const Hand& h) { return h.won(); });
        // The first line is the count text.
        QCOMPARE(lines.value(0), QStringLiteral("%1개 중 %2개").arg(hands_.size()).arg(yourLosses));
        // The count line plus the 3 rows allowed by --limit.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[1].contains(QStringLiteral("\t패\t")));

        p.start(cli, {QStringLiteral("search"), QStringLiteral("--db"), file, QStringLiteral("go:many")});
        QVERIFY(p.waitForFinished(60000));
        // A refused word ends with exit code 2, and stderr names the word.
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardError().contains("go:many"));
    }
};

// No widgets, but the core application's event loop still delivers the job's queued signals.
QTEST_GUILESS_MAIN(TestStats)
#include "test_stats.moc"
