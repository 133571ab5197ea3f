// The analysis of a hand's decisions: the hidden cards dealt again from the decider's side, the
// plain better plays found, a settled position worth its settlement, the same figures for the same
// seed on any number of threads, and errors that shrink as the deals grow.
#include "../engine/PositionBuilder.h"

#include "analysis/Analysis.h"
#include "analysis/Playout.h"
#include "model/CardSet.h"
#include "play/Generator.h"

#include <QTest>

using Cards = QList<int>;

namespace {

// A position card by card: player 0 leads; both have made `movesMade` moves.
struct Position {
    Cards table, hand0, hand1, pile0, pile1, deck;
    int movesMade = 0;

    void build(PositionBuilder& pos) const {
        pos.r.s.FirstSeat = 0;
        pos.r.s.SecondSeat = 1;
        pos.pile(0, pile0).pile(1, pile1).table(table).hand(0, hand0).hand(1, hand1).deck(deck);
        pos.movesMade(0, movesMade).movesMade(1, movesMade);
        pos.r.CountScore(0);
        pos.r.CountScore(1);
    }
};

// Player 0 holds four brights; the fifth (12월 비광) lies on the table beside a 4월 pi. His last
// move: his 12월 띠 takes the bright and wins, his 4월 pi takes a junk card and leaves a draw.
// (Player 1 has won a card: against none a win counts nothing.)
const Position FifthBright{{44, 14}, {46, 15}, {20}, {0, 8, 28, 40}, {2}, {36, 24, 25}, 9};

// Player 0's 9th move completes his 홍단 (8 points); he may stop and win now. Player 1 has 6 points
// and each card he may hold or flip takes a pi from the table: after a go he wins with 7 or more
// and stops, and player 0 pays as the one who went (고박).
const Position WonOnTheLastTurns{{0, 16, 20, 24, 31},
                                 {1},
                                 {18, 22},
                                 {4, 12, 29, 5, 9},
                                 {8, 28, 40, 41, 47, 2, 3, 6, 7, 10, 11, 14, 15},
                                 {45, 26, 30},
                                 8};

// A single card in hand, nothing to choose on the table or from the flip.
const Position OneCard{{16, 20}, {24}, {36, 37}, {}, {}, {40, 41, 42}, 5};

Move entryMove(const QString& entry) {
    return ReadEntry(entry).value_or(Move{});
}

// Every alternative at `samples` deals, none more.
AnalysisOptions withSamples(int samples, uint64_t seed = 7, int threads = 0) {
    AnalysisOptions o;
    o.samples = samples;
    o.precision = 0;
    o.seed = seed;
    o.threads = threads;
    return o;
}

const Decision* decisionOf(const std::vector<Decision>& ds, DecisionKind kind) {
    for (const Decision& d : ds)
        if (d.kind == kind) return &d;
    return nullptr;
}

// A generated hand and its session after its first `moves` moves.
GameRecord generatedHand(uint64_t seed) {
    RecordGenerator g(seed);
    GeneratedHand h = g.next();
    while (h.moves < 14) h = g.next();
    return h.record;
}

uint64_t cardsAt(const HandState& s, int place) {
    uint64_t out = 0;
    for (int c = 0; c < CardCount; ++c)
        if (s.Cards[size_t(c)].Place == place) out |= CardBit(c);
    return out;
}

uint64_t deckCards(const HandState& s, int from) {
    uint64_t out = 0;
    for (int i = from; i < s.Round.DeckEnd; ++i) out |= CardBit(s.Round.Deck[size_t(i)]);
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Position)

class TestAnalysis : public QObject {
    Q_OBJECT
private slots:
    void twinCardsAreOneChoice();
    void hiddenCardsDealtAgain_data();
    void hiddenCardsDealtAgain();
    void plainBetterPlays_data();
    void plainBetterPlays();
    void settledPositionIsItsSettlement_data();
    void settledPositionIsItsSettlement();
    void sameSeedSameFigures();
    void errorShrinksWithDeals();
    void closeDecisionsGetMoreDeals();
};

void TestAnalysis::hiddenCardsDealtAgain_data() {
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("viewer");
    QTest::addColumn<int>("keepDeck");
    QTest::newRow("after the deal, player 0") << 0 << 0 << 0;
    QTest::newRow("mid-hand, player 1") << 7 << 1 << 0;
    QTest::newRow("mid-hand, the flip seen") << 8 << 0 << 1;
    QTest::newRow("late, three deck cards seen") << 13 << 1 << 3;
}

// What the decider sees stays; the other hand and the deck below what was turned up hold the
// same cards as before, in new places, and differ from the real deal in some of the tries.
void TestAnalysis::hiddenCardsDealtAgain() {
    QFETCH(int, moves);
    QFETCH(int, viewer);
    QFETCH(int, keepDeck);
    ReplaySession session;
    session.load(generatedHand(5));
    session.seek(moves);
    const HandState& s = session.state();
    const int other = 1 - viewer;
    const int from = s.Round.DeckTop + keepDeck;
    bool changed = false;
    for (uint64_t k = 0; k < 20; ++k) {
        ReplaySession dealt = session;
        Rng rng(k);
        Determinize(dealt, viewer, keepDeck, rng);
        const HandState& d = dealt.state();
        for (int place : {viewer, int(OnTable), int(CapturedBase), CapturedBase + 1}) QCOMPARE(cardsAt(d, place), cardsAt(s, place));
        for (int i = s.Round.DeckTop; i < from; ++i) QCOMPARE(d.Round.Deck[size_t(i)], s.Round.Deck[size_t(i)]);
        QCOMPARE(d.Round.DeckTop, s.Round.DeckTop);
        QCOMPARE(d.Round.DeckEnd, s.Round.DeckEnd);
        QCOMPARE(BitCount(cardsAt(d, other)), BitCount(cardsAt(s, other)));
        QCOMPARE(cardsAt(d, other) | deckCards(d, from), cardsAt(s, other) | deckCards(s, from));
        QCOMPARE(d.Where[size_t(other)], cardsAt(d, other));
        QCOMPARE(d.Boards[size_t(other)].HandSet, cardsAt(d, other));
        changed |= cardsAt(d, other) != cardsAt(s, other);
        // The dealt position plays on to a settlement.
        Rng play(k);
        Playout(dealt, viewer, play);
        QVERIFY(dealt.settled() || dealt.state().Players[0].MoveCount >= 10);
    }
    QVERIFY(changed);
}

// Two plain pi of 11월 in the hand are one choice: one alternative for both, and a record that
// played either of them has chosen it.
void TestAnalysis::twinCardsAreOneChoice() {
    const Position twins{{36, 37}, {42, 43, 2}, {3, 7}, {16, 20}, {24}, {40, 41, 6, 10}, 5};
    for (const QString& made : {QStringLiteral("PS*0*42*"), QStringLiteral("PS*0*43*")}) {
        PositionBuilder pos;
        twins.build(pos);
        const std::vector<Decision> ds = AnalyseMove(pos.session, entryMove(made), withSamples(20));
        const Decision* d = decisionOf(ds, DecisionKind::Play);
        QVERIFY2(d, qPrintable(made));
        QCOMPARE(d->alternatives.size(), size_t(2)); // an 11월 피, and the 1월 피
        const int chosenCard = d->alternatives[size_t(d->chosen)].move.play.card;
        QVERIFY2(chosenCard == 42 || chosenCard == 43, qPrintable(made));
        QCOMPARE(d->alternatives[size_t(d->chosen)].text, QStringLiteral("11월 피"));
    }
}

void TestAnalysis::plainBetterPlays_data() {
    QTest::addColumn<Position>("position");
    QTest::addColumn<QString>("made");
    QTest::addColumn<int>("kind");      // DecisionKind
    QTest::addColumn<QString>("best");  // the best alternative's entry
    QTest::addColumn<int>("rating");    // Rating
    QTest::newRow("one legal move: no loss") << OneCard << "PS*0*24*" << int(DecisionKind::Play) << "PS*0*24*"
                                             << int(Rating::Good);
    QTest::newRow("the fifth bright, not a junk card") << FifthBright << "PS*0*15*" << int(DecisionKind::Play)
                                                       << "PS*0*46*" << int(Rating::Blunder);
    QTest::newRow("the fifth bright taken: the best") << FifthBright << "PS*0*46*" << int(DecisionKind::Play) << "PS*0*46*"
                                                      << int(Rating::Good);
    QTest::newRow("stop with a won hand, not go into 고박") << WonOnTheLastTurns << "PS*0*1*GO*" << int(DecisionKind::Call)
                                                        << "PS*0*1*ST*" << int(Rating::Blunder);
    QTest::newRow("stop taken: the best") << WonOnTheLastTurns << "PS*0*1*ST*" << int(DecisionKind::Call) << "PS*0*1*ST*"
                                          << int(Rating::Good);
}

void TestAnalysis::plainBetterPlays() {
    QFETCH(Position, position);
    QFETCH(QString, made);
    QFETCH(int, kind);
    QFETCH(QString, best);
    QFETCH(int, rating);
    PositionBuilder pos;
    position.build(pos);
    const std::vector<Decision> ds = AnalyseMove(pos.session, entryMove(made), withSamples(60));
    const Decision* d = decisionOf(ds, DecisionKind(kind));
    QVERIFY(d);
    QCOMPARE(WriteEntry(d->alternatives[size_t(d->best)].move).toString(), best);
    QCOMPARE(int(d->rating), rating);
    QCOMPARE(d->player, 0);
    if (d->best == d->chosen) {
        QCOMPARE(d->loss, 0.0);
        QVERIFY(d->advice().isEmpty());
    } else {
        QVERIFY(d->loss >= BlunderLoss);
        QVERIFY(d->advice().contains(QStringLiteral(" 대신 ")));
    }
    if (QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("one legal"))) {
        QCOMPARE(ds.size(), size_t(1));
        QVERIFY(d->forced());
        QCOMPARE(d->loss, 0.0);
    }
}

void TestAnalysis::settledPositionIsItsSettlement_data() {
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("viewer");
    QTest::newRow("won by a stop, the winner's side") << "PS*0*1*ST*" << 0;
    QTest::newRow("won by a stop, the loser's side") << "PS*0*1*ST*" << 1;
}

// A settled hand has nothing left to deal or to play: its value is its settlement exactly.
void TestAnalysis::settledPositionIsItsSettlement() {
    QFETCH(QString, last);
    QFETCH(int, viewer);
    PositionBuilder pos;
    WonOnTheLastTurns.build(pos);
    pos.play(last);
    QVERIFY(pos.session.settled());
    const HandState& s = pos.session.state();
    QVERIFY(s.Points > 0);
    const double settlement = s.Winner == viewer ? s.Points : -s.Points;
    QCOMPARE(SettlementValue(s, viewer), settlement);
    const Estimate e = PositionValue(pos.session, viewer, withSamples(30));
    QCOMPARE(e.value, settlement);
    QCOMPARE(e.error, 0.0);
}

// The figures of a hand depend on the seed alone, not on the threads that made them.
void TestAnalysis::sameSeedSameFigures() {
    const GameRecord record = generatedHand(3);
    const HandAnalysis one = AnalyseHand(record, withSamples(24, 11, 1));
    const HandAnalysis three = AnalyseHand(record, withSamples(24, 11, 3));
    const HandAnalysis other = AnalyseHand(record, withSamples(24, 12, 2));
    QCOMPARE(one.unreadMoves, 0);
    QVERIFY(one.decisions.size() >= 10);
    QCOMPARE(three.decisions.size(), one.decisions.size());
    bool differs = false;
    for (size_t i = 0; i < one.decisions.size(); ++i) {
        const Decision& a = one.decisions[i];
        const Decision& b = three.decisions[i];
        QCOMPARE(b.alternatives.size(), a.alternatives.size());
        for (size_t k = 0; k < a.alternatives.size(); ++k) {
            QCOMPARE(b.alternatives[k].value, a.alternatives[k].value);
            QCOMPARE(b.alternatives[k].error, a.alternatives[k].error);
            differs |= other.decisions[i].alternatives[k].value != a.alternatives[k].value;
        }
        QCOMPARE(b.loss, a.loss);
        QCOMPARE(b.rating, a.rating);
    }
    QVERIFY(differs);
    QCOMPARE(three.curve, one.curve);
    // One point after the deal and after every move; the last the hand's own settlement.
    ReplaySession session;
    session.load(record);
    session.seek(session.moveCount());
    QCOMPARE(int(one.curve.size()), session.movesPerformed() + 1);
    QCOMPARE(one.curve.back(), SettlementValue(session.state(), 0));
}

// Sixteen times the deals: each alternative's error about a quarter of what it was.
void TestAnalysis::errorShrinksWithDeals() {
    ReplaySession session;
    session.load(generatedHand(9));
    session.seek(4);
    const HandState& s = session.state();
    const HandState::Span span = s.MoveList[size_t(s.MoveIndex)];
    const Move made = entryMove(QStringView(s.Runs).mid(span.from, span.length).toString());
    const std::vector<Decision> few = AnalyseMove(session, made, withSamples(25));
    const std::vector<Decision> many = AnalyseMove(session, made, withSamples(400));
    QVERIFY(!few.empty());
    double sumFew = 0, sumMany = 0;
    for (const Alternative& a : few.front().alternatives) sumFew += a.error;
    for (const Alternative& a : many.front().alternatives) sumMany += a.error;
    QVERIFY(sumFew > 0);
    QVERIFY2(sumMany < 0.5 * sumFew, qPrintable(QStringLiteral("%1 against %2").arg(sumMany).arg(sumFew)));
}

// With a precision asked for, the difference a decision turns on gets more deals until it is known
// within it or its two alternatives reach the limit.
void TestAnalysis::closeDecisionsGetMoreDeals() {
    AnalysisOptions o = withSamples(40, 3, 2);
    o.precision = 0.5;
    o.maxSamples = 1600;
    const HandAnalysis a = AnalyseHand(generatedHand(4), o);
    int extended = 0;
    for (const Decision& d : a.decisions) {
        if (d.forced()) continue;
        int atLimit = 0, more = 0;
        for (const Alternative& alt : d.alternatives) {
            QVERIFY(alt.samples == 40 || alt.samples > 40);
            atLimit += alt.samples == 1600;
            more += alt.samples > 40;
        }
        QVERIFY2(d.lossError < 0.5 || atLimit >= 2, qPrintable(QStringLiteral("move %1: ±%2").arg(d.move).arg(d.lossError)));
        extended += more > 0;
    }
    QVERIFY(extended > 0);
}

QTEST_APPLESS_MAIN(TestAnalysis)
#include "tst_analysis.moc"
