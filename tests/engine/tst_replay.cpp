// Whole hands through the replay session: nonsense records replayed without harm, plausible
// records keeping every card in one place, the same hand with and without a timeline, the
// timeline's steps, a session cloned half-way, and seeking.
#include "RecordMaker.h"

#include "play/Generator.h"
#include "records/AppConfig.h"
#include "replay/Session.h"
#include "scoring/Scoring.h"

#include <QTest>
#include <map>

namespace {

// Every card lies in one place, the location sets agree with it, and the piles, the hands and the
// deck hold only cards that are where they say.
QString brokenInvariant(const HandState& s) {
    for (int c = 0; c < CardCount; ++c) {
        const int place = s.Cards[size_t(c)].Place;
        const int where = WhereIndex(place);
        for (int i = 0; i < 5; ++i)
            if (bool(s.Where[size_t(i)] >> c & 1) != (i == where)) return QStringLiteral("location set of card %1").arg(c);
    }
    for (int p = 0; p < 2; ++p) {
        const PlayerBoard& b = s.Boards[size_t(p)];
        for (int k = 1; k <= 4; ++k) {
            const int n = b.CapturedCount[size_t(k)];
            if (n < 0 || n > PileRows) return QStringLiteral("pile count");
            for (int r = 0; r < PileRows; ++r) {
                const int c = b.Captured[size_t(r)][size_t(k)];
                if (r >= n) {
                    if (c != -1) return QStringLiteral("pile not packed");
                    continue;
                }
                if (c < 0 || c >= CardCount) return QStringLiteral("pile entry %1").arg(c);
                if (s.Cards[size_t(c)].Place != CapturedBase + p) return QStringLiteral("card %1 filed but not won").arg(c);
            }
        }
        for (int16_t c : b.Hand)
            if (c < -1 || c >= CardCount) return QStringLiteral("hand entry %1").arg(c);
    }
    if (s.Round.DeckTop < 0 || s.Round.DeckTop > s.Round.DeckEnd || s.Round.DeckEnd > CardCount) return QStringLiteral("deck");
    for (int i = s.Round.DeckTop; i < s.Round.DeckEnd; ++i) {
        const int c = s.Round.Deck[size_t(i)];
        if (c < 0 || c >= CardCount || s.Cards[size_t(c)].Place != InDeck) return QStringLiteral("deck card %1").arg(c);
    }
    if (s.MoveIndex < 0 || s.MoveIndex > int(s.MoveList.size())) return QStringLiteral("move index");
    return QString();
}

// Two states that must be alike in everything the board and the result show.
// The first difference between two states, or nothing; without `board`, where the cards would
// be drawn and how (positions, faces, sizes, the pi label's place) is not compared.
QString difference(const HandState& a, const HandState& b, bool board = true) {
    for (int c = 0; c < CardCount; ++c) {
        const CardState &x = a.Cards[size_t(c)], &y = b.Cards[size_t(c)];
        if (x.Place != y.Place || x.Slot != y.Slot || x.StackIndex != y.StackIndex || x.Triple != y.Triple || x.Kind != y.Kind)
            return QStringLiteral("card %1").arg(c);
        const CardPicture &p = a.View.Pictures[size_t(c)], &q = b.View.Pictures[size_t(c)];
        if (p.Tag != q.Tag || p.PpeokMark != q.PpeokMark) return QStringLiteral("mark of card %1").arg(c);
        if (!board) continue;
        if (x.X != y.X || x.Y != y.Y) return QStringLiteral("position of card %1").arg(c);
        if (p.Visible != q.Visible || p.Face != q.Face || p.W != q.W) return QStringLiteral("picture of card %1").arg(c);
    }
    for (int p = 0; p < 2; ++p) {
        const PlayerState &x = a.Players[size_t(p)], &y = b.Players[size_t(p)];
        if (x.Score != y.Score || x.GoCount != y.GoCount || x.MoveCount != y.MoveCount || x.Money != y.Money || x.Wins != y.Wins ||
            x.PpeokCount != y.PpeokCount || x.ShakeCount != y.ShakeCount || x.CardCount != y.CardCount)
            return QStringLiteral("player %1").arg(p);
        if (x.BrightCount != y.BrightCount || x.AnimalCount != y.AnimalCount || x.RibbonCount != y.RibbonCount ||
            x.PiCount != y.PiCount || x.BrightPoints != y.BrightPoints || x.PiPoints != y.PiPoints ||
            x.AnimalDouble != y.AnimalDouble || x.GoScore != y.GoScore || x.GodoriSaid != y.GodoriSaid ||
            x.HongdanSaid != y.HongdanSaid || x.ChungdanSaid != y.ChungdanSaid || x.ChodanSaid != y.ChodanSaid)
            return QStringLiteral("counts of player %1").arg(p);
        if (a.Boards[size_t(p)].Captured != b.Boards[size_t(p)].Captured || a.Boards[size_t(p)].Hand != b.Boards[size_t(p)].Hand ||
            a.Boards[size_t(p)].HandSet != b.Boards[size_t(p)].HandSet)
            return QStringLiteral("board of player %1").arg(p);
        const PlayerLabels &l = a.View.Labels[size_t(p)], &m = b.View.Labels[size_t(p)];
        if (l.Points != m.Points || l.PiValue != m.PiValue || l.PiVisible != m.PiVisible || l.Go != m.Go ||
            l.Ppeok != m.Ppeok || l.Shake != m.Shake || (board && l.PiX != m.PiX))
            return QStringLiteral("labels of player %1").arg(p);
    }
    for (int i = 0; i < SlotCount; ++i)
        if (a.TableSlots[size_t(i)].Used != b.TableSlots[size_t(i)].Used) return QStringLiteral("slot %1").arg(i);
    if (a.End != b.End || a.Points != b.Points || a.MoneyBooked != b.MoneyBooked || a.MoveIndex != b.MoveIndex)
        return QStringLiteral("settlement");
    if (ResultBodyText(a) != ResultBodyText(b) || ResultTitleText(a) != ResultTitleText(b)) return QStringLiteral("result texts");
    if (a.View.BombTag != b.View.BombTag) return QStringLiteral("bomb cards");
    if (a.Where != b.Where || a.Round.DeckTop != b.Round.DeckTop || a.Winner != b.Winner || a.ResultItems != b.ResultItems)
        return QStringLiteral("places, deck or winner");
    return QString();
}

// 100 random records and 300 generated hands: the generated ones reach the rarer turns (card 32
// filed again as double pi, pi taken, sets completed) far more often.
QList<GameRecord> mixedRecords(quint32 randomSeed, quint64 generatorSeed) {
    QRandomGenerator rng(randomSeed);
    QList<GameRecord> records;
    for (int i = 0; i < 100; ++i) records.append(MakeRandomRecord(rng));
    RecordGenerator generator(generatorSeed);
    for (int i = 0; i < 300; ++i) records.append(generator.next().record);
    return records;
}

// Plays two sessions of one record side by side and returns the first state in which they differ
// (`board`: in where the cards are drawn too), with the sounds each played, or nothing; `sounds`
// receives the sounds.
QString sideBySide(ReplaySession& a, ReplaySession& b, const GameRecord& rec, bool board,
                   std::vector<uint8_t>* sounds = nullptr) {
    std::vector<uint8_t> sa, sb;
    a.setSoundLog(&sa);
    b.setSoundLog(&sb);
    a.load(rec);
    b.load(rec);
    QString diff;
    for (int move = 0; diff.isEmpty(); ++move) {
        diff = difference(a.state(), b.state(), board);
        if (!diff.isEmpty()) return QStringLiteral("after %1 moves: %2").arg(move).arg(diff);
        const bool more = a.next();
        if (b.next() != more) return QStringLiteral("move %1 performed by one only").arg(move);
        if (!more) break;
    }
    a.setSoundLog(nullptr);
    b.setSoundLog(nullptr);
    if (sounds) *sounds = sb;
    return sa == sb ? QString() : QStringLiteral("sounds");
}

QString deal(const QList<int>& cards) {
    QString out;
    for (int c : cards) out += QString::number(c) + QLatin1Char('^');
    return out;
}

QString orderedDeal(int n) {
    QList<int> cards;
    for (int c = 0; c < n; ++c) cards.append(c);
    return deal(cards);
}

} // namespace

class TstReplay : public QObject {
    Q_OBJECT
private slots:
    void nonsense_data();
    void nonsense();
    void plausibleHands();
    void timelineChangesNothing();
    void rulesOnlyDecidesAlike();
    void stepsFollowTheStream();
    void cloneGoesOnAlike();
};

void TstReplay::nonsense_data() {
    QTest::addColumn<QString>("whatoo");
    QTest::addColumn<QString>("runs");
    QTest::addColumn<QString>("players");

    const QString good = orderedDeal(48);
    QTest::newRow("card numbers out of range") << QStringLiteral("99^-5^abc^53^") + good << "PS*0*99*^PS*1*-5*^PS*0*18*^^" << "";
    QTest::newRow("a card twice in the deal") << QStringLiteral("0^0^0^1^") + good << "PS*0*18*^PS*1*8*^^" << "";
    QTest::newRow("deal too short") << orderedDeal(10) << "PS*0*1*^PS*1*9*^PS*0*2*^^" << "";
    QTest::newRow("no deal") << "" << "PS*0*1*^^" << "";
    QTest::newRow("deal too long") << good + good + good << "PS*0*18*^PS*1*8*^^" << "";
    QTest::newRow("moves by the wrong player") << good << "PS*1*18*^PS*0*8*^PS*7*9*^PS**19*^^" << "";
    QTest::newRow("empty deck") << orderedDeal(28) << "PS*0*18*^PS*1*8*^PS*0*19*^PS*1*9*^BC*0*0*^^" << "";
    QTest::newRow("unknown codes and items") << good << "XX*0*1*^PS*0*^PS*0*18*CH*x*CB*99*GU*-4*GO*^**^***^^" << "";
    QTest::newRow("huge numbers") << good << "PS*0*99999999999999*^BC*0*2147483647*^PS*0*18*CH*-32769*^^" << "";
    QTest::newRow("bomb card index out of range") << good << "BC*0*6*^BC*1*-1*^BC*0*5*^^" << "";
    QTest::newRow("bonus card code on a plain card") << good << "SP*0*18*^SP*1*52*^^" << "";
    QTest::newRow("bonus cards everywhere") << QStringLiteral("48^49^50^51^52^") + good << "SP*1*52*^PS*0*18*^SP*0*48*^^" << "";
    QTest::newRow("choices naming cards elsewhere") << good << "PS*0*18*CH*8*CB*30*^PS*1*8*CH*40*CB*19*^^" << "";
    QTest::newRow("player lines of nothing") << good << "PS*0*18*^^" << "^^";
    QTest::newRow("no end of stream") << good << "PS*0*18*^PS*1*8*" << "";
    QTest::newRow("the same card played again and again") << good << "PS*0*18*^PS*0*18*^PS*0*18*^PS*0*18*^^" << "";
}

// Plays a record to its end through a session.
void playAll(ReplaySession& session, const GameRecord& rec) {
    session.load(rec);
    while (session.next()) {
    }
}

void TstReplay::nonsense() {
    QFETCH(QString, whatoo);
    QFETCH(QString, runs);
    QFETCH(QString, players);
    GameRecord rec;
    rec.whatoo = whatoo;
    rec.runs = runs;
    rec.options = QStringLiteral("MI*99^JD*x^ED*^");
    rec.P1 = players.isEmpty() ? QStringLiteral("a^b^M^1^1^1^1^") : players;
    rec.P2 = players;
    for (int mode = 0; mode < 3; ++mode) {
        const bool withTimeline = mode == 1;
        ReplaySession session;
        session.setRecording(withTimeline);
        session.setRulesOnly(mode == 2);
        std::vector<uint8_t> sounds;
        session.setSoundLog(&sounds);
        playAll(session, rec);
        const QString broken = brokenInvariant(session.state());
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        for (uint8_t s : sounds) QVERIFY(s < SoundSlotCount);
        for (const Action& a : session.timeline().actions) QVERIFY(!DescribeAction(a).isEmpty());
        // Seeking anywhere in such a stream is as harmless as playing it.
        session.seek(1);
        QVERIFY(brokenInvariant(session.state()).isEmpty());
    }
}

void TstReplay::plausibleHands() {
    QRandomGenerator rng(20240501);
    int settled = 0;
    for (int i = 0; i < 300; ++i) {
        const GameRecord rec = MakeRandomRecord(rng);
        ReplaySession session;
        playAll(session, rec);
        const HandState& s = session.state();
        const QString broken = brokenInvariant(s);
        QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("record %1: %2").arg(i).arg(broken)));
        // Nothing gets lost: every dealt card is in a hand, on the table, won or still in the deck.
        int placed = 0;
        for (int c = 0; c < s.Round.CardTotal; ++c) placed += s.Cards[size_t(c)].Place != InDeck;
        QCOMPARE(placed + (s.Round.DeckEnd - s.Round.DeckTop), s.Round.CardTotal);
        // Money moves from the loser to the winner and nowhere else.
        if (session.settled()) ++settled;
        const double before = SplitPlayerLine(rec.P1)[3].toDouble() + SplitPlayerLine(rec.P2)[3].toDouble();
        QCOMPARE(s.Players[0].Money + s.Players[1].Money, before);
    }
    QVERIFY(settled > 200);
}

// Writing the timeline changes nothing the rules keep, after the deal and after every move: the
// counts the rules make after each capture when a timeline is written are the counts they make at
// the end of the move when none is. Random records, and generated hands, which reach the rarer
// turns (card 32 filed again as double pi, pi taken, sets completed) far more often.
void TstReplay::timelineChangesNothing() {
    const QList<GameRecord> records = mixedRecords(7, 21);
    for (int i = 0; i < records.size(); ++i) {
        ReplaySession plain, drawn;
        drawn.setRecording(true);
        std::vector<uint8_t> sounds;
        const QString diff = sideBySide(plain, drawn, records[i], true, &sounds);
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("record %1, %2").arg(i).arg(diff)));
        // The timeline holds every sound that was played, in the same order.
        const Timeline& t = drawn.timeline();
        std::vector<uint8_t> fromTimeline;
        for (const Action& x : t.actions)
            if (const auto* sound = std::get_if<act::Sound>(&x)) fromTimeline.push_back(uint8_t(sound->slot));
        QVERIFY(fromTimeline.size() >= sounds.size());
        QVERIFY(std::equal(sounds.begin(), sounds.end(), fromTimeline.end() - qsizetype(sounds.size())));
    }
}

// A session that leaves the board's bookkeeping undone decides everything alike, move by move:
// the places, hands, piles, counts, labels, settlement and sounds; also after a seek back.
void TstReplay::rulesOnlyDecidesAlike() {
    const QList<GameRecord> records = mixedRecords(19, 23);
    for (int i = 0; i < records.size(); ++i) {
        ReplaySession full, rules;
        rules.setRulesOnly(true);
        const QString diff = sideBySide(full, rules, records[i], false);
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("record %1, %2").arg(i).arg(diff)));
        QVERIFY(brokenInvariant(rules.state()).isEmpty());
        const int half = full.movesPerformed() / 2;
        full.seek(half);
        rules.seek(half);
        QVERIFY2(difference(full.state(), rules.state(), false).isEmpty(), qPrintable(QStringLiteral("record %1 after a seek").arg(i)));
    }
    // A session that writes its timeline keeps the board's bookkeeping, whatever it is told.
    ReplaySession drawn, plain;
    drawn.setRulesOnly(true);
    drawn.setRecording(true);
    drawn.load(records.first());
    plain.load(records.first());
    QVERIFY(difference(drawn.state(), plain.state()).isEmpty());
}

void TstReplay::stepsFollowTheStream() {
    QRandomGenerator rng(11);
    for (int i = 0; i < 50; ++i) {
        const GameRecord rec = MakeRandomRecord(rng);
        ReplaySession session;
        session.setRecording(true);
        playAll(session, rec);
        const Timeline& t = session.timeline();
        // The deal, then one step per move of the stream, each knowing its move; together they
        // hold every action once, in order.
        QCOMPARE(int(t.steps.size()), 1 + session.moveCount());
        QCOMPARE(t.steps[0].kind, StepKind::Deal);
        QVERIFY(std::holds_alternative<act::ResetBoard>(t.stepActions(0).front()));
        size_t total = 0;
        for (size_t k = 0; k < t.steps.size(); ++k) {
            if (k > 0) {
                QCOMPARE(t.steps[k].kind, StepKind::Move);
                QCOMPARE(t.steps[k].move, int(k) - 1);
            }
            QCOMPARE(size_t(t.steps[k].begin), total);
            total += t.stepActions(k).size();
        }
        QCOMPARE(total, t.actions.size());
        // What the board plays after each move: the step written last; nothing once played, or
        // when nothing is written.
        const std::span<const Action> last = session.lastStep(), lastByIndex = t.stepActions(t.steps.size() - 1);
        QCOMPARE(last.data(), lastByIndex.data());
        QCOMPARE(last.size(), lastByIndex.size());
        if (i == 0) {
            ReplaySession silent;
            silent.load(rec);
            silent.next();
            QVERIFY(silent.lastStep().empty());
        }
        // The last move's events say how the hand ended.
        QCOMPARE(bool(t.steps.back().events & EvSettled), session.settled());

        // No label is written with exactly what it already shows.
        struct Shown {
            QString text;
            bool visible = true;
            int x = 0, y = 0;
        };
        std::map<std::pair<int, int>, Shown> labels;
        for (const Action& a : t.actions) {
            if (std::holds_alternative<act::ResetBoard>(a)) labels.clear();
            const auto* l = std::get_if<act::Label>(&a);
            if (!l) continue;
            const auto key = std::make_pair(int(l->id), int(l->player));
            const auto it = labels.find(key);
            Shown now{l->text, l->visible, l->hasPos ? l->x : 0, l->hasPos ? l->y : 0};
            if (it != labels.end()) {
                if (!l->hasPos) {
                    now.x = it->second.x;
                    now.y = it->second.y;
                }
                QVERIFY2(now.text != it->second.text || now.visible != it->second.visible || now.x != it->second.x ||
                             now.y != it->second.y,
                         qPrintable(DescribeAction(a)));
            }
            labels[key] = now;
        }
    }
}

void TstReplay::cloneGoesOnAlike() {
    QRandomGenerator rng(99);
    for (int i = 0; i < 50; ++i) {
        const GameRecord rec = MakeRandomRecord(rng);
        ReplaySession session;
        session.load(rec);
        const int half = session.moveCount() / 2;
        for (int m = 0; m < half; ++m) session.next();
        const HandState atHalf = session.state();
        ReplaySession clone = session;
        while (session.next()) {
        }
        while (clone.next()) {
        }
        const QString diff = difference(session.state(), clone.state());
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        const HandState atEnd = session.state();

        // Seeking back, forward and back again gives exactly the states that playing gave, with a
        // timeline or without.
        session.setRecording(true);
        session.seek(half);
        QVERIFY(difference(session.state(), atHalf).isEmpty());
        QVERIFY(session.timeline().actions.empty());
        session.seek(session.moveCount());
        QVERIFY(difference(session.state(), atEnd).isEmpty());
        session.seek(half);
        QVERIFY(difference(session.state(), atHalf).isEmpty());
        // From there the next move is written as one step of its own.
        if (session.next()) {
            QCOMPARE(int(session.timeline().steps.size()), 1);
            QCOMPARE(session.timeline().steps[0].move, half);
        }
    }
}

QTEST_APPLESS_MAIN(TstReplay)
#include "tst_replay.moc"
