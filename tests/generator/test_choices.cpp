// The legal decisions of a position: the plays of the player to move, what each leaves to choose,
// the entries they are written as, and that the generator's hands are made of nothing else.
#include "../engine/PositionBuilder.h"

#include "play/Choices.h"
#include "play/Generator.h"

#include <QTest>

using Cards = QList<int>;

namespace {

// Each check below compares these strings, so the expected lists are written as entries: kind,
// player and card(s), then any answers, each item closed by '*'.
QString text(const Move& m) { return WriteEntry(m).toString(); }

// Each play is wrapped in a Move with only its play set, so its text is the bare play entry. The
// order LegalPlays returns is kept, and QTEST compares lists in order, so each expected row fixes
// that order as well.
QStringList playTexts(const std::vector<Play>& plays) {
    QStringList out;
    for (const Play& p : plays) out.append(text(Move{p}));
    return out;
}

// Keeps the order of the moves as given, which the expected lists of everyAnswerIsAMove and the
// lookup in generatedHandsAreMadeOfLegalMoves are matched against.
QStringList moveTexts(const std::vector<Move>& moves) {
    QStringList out;
    for (const Move& m : moves) out.append(text(m));
    return out;
}

// Sixteen pi in player 0's pile: seven points, enough to call once a move has counted them.
const Cards SevenPoints = {6, 7, 10, 11, 14, 15, 18, 19, 22, 23, 26, 27, 30, 31, 38, 42};
// Fourteen: five points, two pi short of calling.
const Cards FivePoints = {10, 11, 14, 15, 18, 19, 22, 23, 26, 27, 30, 31, 38, 42};

// A position of the table columns below: player 0 leads unless `leader` is 1; player 1 holds 40
// and 41 unless given a hand; both have made `movesMade` moves; the entries of `before` are
// performed then.
struct Position {
    // Only player 0 gets a pile. The deck is drawn from its front: with deck {48, 49, 6} the flip
    // passes the two bonus cards and turns up 6.
    Cards table, hand0, hand1, pile0, deck;
    // build seats `leader` first and 1 - leader second, so only 0 and 1 give valid seats.
    int leader = 0;
    // Both players get the same count; afterMoves(9) makes the coming play the hand's last move in
    // the rows below.
    int movesMade = 0;
    // Performed by build in order, after the rest of the position is set up.
    QStringList before;
    bool bombCardWaits = false; // for player 0, in the first bomb picture

    // A default constructor and copying are needed for Position to be a column type read by
    // QFETCH.
    Position() = default;
    // Arguments follow the order of the test rows: table, player 0's hand, player 1's hand, player
    // 0's pile, deck.
    Position(Cards t, Cards h0, Cards h1, Cards p0, Cards d)
        : table(std::move(t)), hand0(std::move(h0)), hand1(std::move(h1)), pile0(std::move(p0)), deck(std::move(d)) {}
    // Each of these returns a changed copy and leaves the row value alone, so they chain, as in
    // Position(...).afterMoves(9).
    Position ledBy(int player) const { return with([&](Position& p) { p.leader = player; }); }
    Position afterMoves(int n) const { return with([&](Position& p) { p.movesMade = n; }); }
    Position after(const QStringList& entries) const { return with([&](Position& p) { p.before = entries; }); }
    Position withBombCard() const { return with([](Position& p) { p.bombCardWaits = true; }); }
    // Copies *this, applies `change` to the copy and returns it; the four setters above are built
    // on this.
    template <class F> Position with(F change) const {
        Position p = *this;
        change(p);
        return p;
    }

    // Seats come first and the entries of `before` last, so those entries are performed on the
    // finished position: its cards, move counts and bomb tag.
    void build(PositionBuilder& pos) const {
        pos.r.s.FirstSeat = int16_t(leader);
        pos.r.s.SecondSeat = int16_t(1 - leader);
        // An empty hand1 becomes {40, 41}, so a row passing {} still gives player 1 two cards;
        // player 1 can't be given an empty hand.
        pos.pile(0, pile0).table(table).hand(0, hand0).hand(1, hand1.isEmpty() ? Cards{40, 41} : hand1).deck(deck);
        pos.movesMade(0, movesMade).movesMade(1, movesMade);
        // Only card 0 of player 0 is tagged; with hand0 empty this is what makes "BC*0*0*" a legal
        // play in the bomb-card row.
        if (bombCardWaits) pos.r.s.View.BombTag[0][0] = 0;
        for (const QString& entry : before) pos.play(entry);
    }
};

} // namespace

// Registers Position with Qt's meta-type system, which QTest::addColumn<Position> needs.
Q_DECLARE_METATYPE(Position)

class TestChoices : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs each slot once per row added by its _data slot; the last two slots have no data
    // and run once.
    void legalPlays_data();
    void legalPlays();
    void whatAPlayLeavesOpen_data();
    void whatAPlayLeavesOpen();
    void everyAnswerIsAMove_data();
    void everyAnswerIsAMove();
    void entriesReadBackAsWritten_data();
    void entriesReadBackAsWritten();
    void generatedHandsAreMadeOfLegalMoves();
    void everyAlternativeCanBeTried();
};

void TestChoices::legalPlays_data() {
    QTest::addColumn<Position>("position");
    QTest::addColumn<QStringList>("plays");

    // No card of the hand matches 36 on the table, so each card is simply laid: one entry per
    // card, in hand order.
    QTest::newRow("each card of the hand") << Position({36}, {0, 20}, {}, {}, {44}) << QStringList{"PS*0*0*", "PS*0*20*"};
    // Card 3 on the table and 0, 1 and 2 in hand give a bomb, once for each card as the one led,
    // the other two ascending; none of the three is listed as laid alone.
    QTest::newRow("three of a month on the fourth: a bomb, led by any of them")
        << Position({36, 3}, {0, 1, 2, 20}, {}, {}, {44})
        << QStringList{"BO*0*0*1*2*", "BO*0*1*0*2*", "BO*0*2*0*1*", "PS*0*20*"};
    // With none of the month on the table, each of 0, 1 and 2 may be shaken (WA) or laid (PS), the
    // shake listed first.
    QTest::newRow("three of a month, none on the table: shake or lay")
        << Position({36}, {0, 1, 2, 20}, {}, {}, {44})
        << QStringList{"WA*0*0*1*2*", "PS*0*0*", "WA*0*1*0*2*", "PS*0*1*", "WA*0*2*0*1*", "PS*0*2*", "PS*0*20*"};
    // Bonus cards 48 and 50 are written SP and come after the plain plays.
    QTest::newRow("bonus cards last") << Position({36}, {0, 48, 50}, {}, {}, {44})
                                      << QStringList{"PS*0*0*", "SP*0*48*", "SP*0*50*"};
    // After player 0's entry the turn passes, so only player 1's cards 40 and 44 are offered.
    QTest::newRow("the second player after the leader's move")
        << Position({36}, {0, 20}, {40, 44}, {}, {4, 8}).after({"PS*0*20*"}) << QStringList{"PS*1*40*", "PS*1*44*"};
    QTest::newRow("player 1 leads") << Position({36}, {0, 20}, {40, 44}, {}, {4}).ledBy(1) << QStringList{"PS*1*40*", "PS*1*44*"};
    // After SP player 0 moves again; the expected 20, the deck's first card, shows the bonus card
    // brought it into the hand.
    QTest::newRow("a bonus card keeps its player to move")
        << Position({36}, {0, 48}, {}, {}, {20, 4}).after({"SP*0*48*"}) << QStringList{"PS*0*0*", "PS*0*20*"};
    // After the bomb and player 1's reply, player 0's waiting bomb cards give a single BC entry
    // beside the play of 20.
    QTest::newRow("the bomb's cards wait: one of them stands for both")
        << Position({36, 3}, {0, 1, 2, 20}, {40, 41}, {}, {4, 44, 8, 12}).after({"BO*0*0*1*2*", "PS*1*40*"})
        << QStringList{"PS*0*20*", "BC*0*0*"};
    // The ST answer settles the hand, leaving no plays.
    QTest::newRow("a settled hand: none")
        << Position({36, 1}, {0, 20}, {}, SevenPoints, {4, 44}).after({"PS*0*0*ST*"}) << QStringList{};
}

void TestChoices::legalPlays() {
    QFETCH(Position, position);
    PositionBuilder pos;
    position.build(pos);
    QTEST(playTexts(LegalPlays(pos.r.s)), "plays");
}

// A play (its entry without answers) in a position, and what it asks: the two table cards the
// played card or the flipped card chooses from, animal or double pi, go or stop.
void TestChoices::whatAPlayLeavesOpen_data() {
    // handPair and flipPair are empty when that pair asks nothing; doublePi and call tell whether
    // the move asks those answers.
    QTest::addColumn<Position>("position");
    QTest::addColumn<QString>("play");
    QTest::addColumn<Cards>("handPair");
    QTest::addColumn<Cards>("flipPair");
    QTest::addColumn<bool>("doublePi");
    QTest::addColumn<bool>("call");

    // Played 0 matches only 1 on the table and flipped 5 only 4, so no pair is open.
    QTest::newRow("one match each: nothing") << Position({36, 1, 4}, {0}, {}, {}, {5}) << "PS*0*0*" << Cards{} << Cards{}
                                             << false << false;
    QTest::newRow("two matches of the played card") << Position({36, 1, 2}, {0}, {}, {}, {44}) << "PS*0*0*"
                                                    << Cards{1, 2} << Cards{} << false << false;
    QTest::newRow("two matches of the flipped card") << Position({36, 4, 5}, {0}, {}, {}, {6}) << "PS*0*0*" << Cards{}
                                                     << Cards{4, 5} << false << false;
    QTest::newRow("the flip passes over bonus cards") << Position({36, 4, 5}, {0}, {}, {}, {48, 49, 6}) << "PS*0*0*"
                                                      << Cards{} << Cards{4, 5} << false << false;
    // Played 0 takes 1 and the flipped 2 falls on the same month, so the three stay together and
    // nothing is chosen.
    QTest::newRow("a ppeok pile takes nothing") << Position({36, 1}, {0}, {}, {}, {2}) << "PS*0*0*" << Cards{}
                                                << Cards{} << false << false;
    // The same cards as the row above, but on the last move the flipped 2 chooses between 1 and
    // the played 0, listed in that order.
    QTest::newRow("on the last move the same flip takes one")
        << Position({36, 1}, {0}, {}, {}, {2}).afterMoves(9) << "PS*0*0*" << Cards{} << Cards{1, 0} << false << false;
    QTest::newRow("a bomb card: the flip's choice") << Position({36, 4, 5}, {}, {}, {}, {6}).withBombCard()
                                                    << "BC*0*0*" << Cards{} << Cards{4, 5} << false << false;
    // With no deck there is no flip, so only the played card's pair is open.
    QTest::newRow("the deck is empty") << Position({36, 1, 2}, {0}, {}, {}, {}) << "PS*0*0*" << Cards{1, 2} << Cards{}
                                       << false << false;
    // Card 32 asks double pi when it is played onto, taken from or flipped onto its month; laid
    // alone or already in a pile it does not.
    QTest::newRow("card 32 played onto its month") << Position({36, 33}, {32}, {}, {}, {44}) << "PS*0*32*" << Cards{}
                                                   << Cards{} << true << false;
    QTest::newRow("card 32 taken from the table") << Position({36, 32}, {33}, {}, {}, {44}) << "PS*0*33*" << Cards{}
                                                  << Cards{} << true << false;
    QTest::newRow("card 32 flipped onto its month") << Position({36, 34}, {0}, {}, {}, {32}) << "PS*0*0*" << Cards{}
                                                    << Cards{} << true << false;
    QTest::newRow("card 32 laid alone") << Position({36}, {32}, {}, {}, {44}) << "PS*0*32*" << Cards{} << Cards{}
                                        << false << false;
    QTest::newRow("card 32 in a pile already") << Position({36, 33}, {34}, {}, {32}, {44}) << "PS*0*34*" << Cards{}
                                               << Cards{} << false << false;
    QTest::newRow("seven points: go or stop") << Position({36, 1}, {0, 20}, {}, SevenPoints, {4, 44}) << "PS*0*0*"
                                              << Cards{} << Cards{} << false << true;
    // With seven points on the last move the hand settles without asking go or stop.
    QTest::newRow("seven points on the last move settle at once")
        << Position({36, 1}, {0, 20}, {}, SevenPoints, {4, 44}).afterMoves(9) << "PS*0*0*" << Cards{} << Cards{} << false << false;
    QTest::newRow("a bonus card asks nothing") << Position({36, 1}, {0, 48}, {}, SevenPoints, {4, 44}) << "SP*0*48*"
                                               << Cards{} << Cards{} << false << false;
}

// The play is found by its entry text; the failure message lists the legal plays to show what was
// there.
void TestChoices::whatAPlayLeavesOpen() {
    QFETCH(Position, position);
    QFETCH(QString, play);
    QFETCH(Cards, handPair);
    QFETCH(Cards, flipPair);
    PositionBuilder pos;
    position.build(pos);
    const std::vector<Play> legal = LegalPlays(pos.r.s);
    const auto it = std::find_if(legal.begin(), legal.end(), [&](const Play& p) { return text(Move{p}) == play; });
    QVERIFY2(it != legal.end(), qPrintable(playTexts(legal).join(QLatin1Char(' '))));
    const PlayChoices choices = ChoicesOf(pos.r.s, *it);
    auto pair = [](const TablePair& p) { return p.open() ? Cards{p.cards[0], p.cards[1]} : Cards{}; };
    QCOMPARE(pair(choices.hand), handPair);
    QCOMPARE(pair(choices.flip), flipPair);
    Move move{*it};
    // AsksDoublePi and AsksCall take a whole move, so any open pair is answered with its first
    // card.
    if (choices.hand.open()) move.handTake = choices.hand.cards[0];
    if (choices.flip.open()) move.flipTake = choices.flip.cards[0];
    QTEST(AsksDoublePi(pos.session, move), "doublePi");
    // Recorded after AsksDoublePi, then compared after AsksCall; the LegalPlays comparison further
    // down covers the position's state as well.
    const int performed = pos.session.movesPerformed();
    QTEST(AsksCall(pos.session, move), "call");
    // The moves were tried on copies: the position is untouched.
    QCOMPARE(pos.session.movesPerformed(), performed);
    QCOMPARE(LegalPlays(pos.r.s), legal);
}

// Every legal move of a position: each play with each answer of what it asks.
void TestChoices::everyAnswerIsAMove_data() {
    QTest::addColumn<Position>("position");
    QTest::addColumn<QStringList>("moves");

    // Choosing 32 asks double pi, so it comes twice (GU 0 and 1); choosing 34 asks nothing more.
    QTest::newRow("two table cards, one of them card 32")
        << Position({36, 32, 34}, {33}, {}, {}, {44})
        << QStringList{"PS*0*33*CH*32*GU*0*", "PS*0*33*CH*32*GU*1*", "PS*0*33*CH*34*"};
    // Two hand choices times two flip choices give four moves, the hand choice varying slowest.
    QTest::newRow("the played card and the flipped card both choose")
        << Position({36, 1, 2, 4, 5}, {0}, {}, {}, {6})
        << QStringList{"PS*0*0*CH*1*CB*4*", "PS*0*0*CH*1*CB*5*", "PS*0*0*CH*2*CB*4*", "PS*0*0*CH*2*CB*5*"};
    // Only the play of 2 brings player 0 from five points to calling; the play of 20 has no
    // answer.
    QTest::newRow("go or stop after the move that brings the points")
        << Position({36, 3}, {2, 20}, {}, FivePoints, {4, 44}) << QStringList{"PS*0*2*GO*", "PS*0*2*ST*", "PS*0*20*"};
    QTest::newRow("go or stop after every move once the pile holds the points")
        << Position({36, 1}, {0, 20}, {}, SevenPoints, {4, 44})
        << QStringList{"PS*0*0*GO*", "PS*0*0*ST*", "PS*0*20*GO*", "PS*0*20*ST*"};
}

// LegalMoves works on the session, not on the state as LegalPlays does.
void TestChoices::everyAnswerIsAMove() {
    QFETCH(Position, position);
    PositionBuilder pos;
    position.build(pos);
    QTEST(moveTexts(LegalMoves(pos.session)), "moves");
}

// The answers a move is written with are the answers the replay reads from it.
void TestChoices::entriesReadBackAsWritten_data() {
    // -1 in handTake, flipTake and doublePi means that answer isn't written; call holds a Call
    // value as an int.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("handTake");
    QTest::addColumn<int>("flipTake");
    QTest::addColumn<int>("doublePi");
    QTest::addColumn<int>("call");
    QTest::addColumn<QString>("entry");

    const int go = int(Call::Go), stop = int(Call::Stop), none = int(Call::None);
    // Answers are written in the order CH, CB, GU, then GO or ST.
    QTest::newRow("card, every answer") << int(Play::Card) << 4 << 30 << 1 << go << "PS*1*5*CH*4*CB*30*GU*1*GO*";
    QTest::newRow("card, flip and double pi") << int(Play::Card) << -1 << 30 << 0 << none << "PS*1*5*CB*30*GU*0*";
    QTest::newRow("card, hand and call") << int(Play::Card) << 4 << -1 << -1 << stop << "PS*1*5*CH*4*ST*";
    QTest::newRow("card, call only") << int(Play::Card) << -1 << -1 << -1 << go << "PS*1*5*GO*";
    QTest::newRow("bomb, flip and call") << int(Play::Bomb) << -1 << 30 << -1 << go << "BO*1*5*6*7*CB*30*GO*";
    QTest::newRow("bomb, every answer") << int(Play::Bomb) << -1 << 30 << 1 << stop << "BO*1*5*6*7*CB*30*GU*1*ST*";
    QTest::newRow("shake, double pi") << int(Play::Shake) << -1 << -1 << 1 << none << "WA*1*5*6*7*GU*1*";
    QTest::newRow("shake, call only") << int(Play::Shake) << -1 << -1 << -1 << stop << "WA*1*5*6*7*ST*";
    QTest::newRow("bomb card, both picks") << int(Play::BombCard) << -1 << 30 << 0 << go << "BC*1*5*CB*30*GU*0*GO*";
    QTest::newRow("bomb card, call only") << int(Play::BombCard) << -1 << -1 << -1 << stop << "BC*1*5*ST*";
    // A bonus card is written with no answers at all.
    QTest::newRow("bonus card") << int(Play::BonusCard) << -1 << -1 << -1 << none << "SP*1*5*";
}

void TestChoices::entriesReadBackAsWritten() {
    QFETCH(int, kind);
    QFETCH(int, handTake);
    QFETCH(int, flipTake);
    QFETCH(int, doublePi);
    QFETCH(int, call);
    Move m;
    m.play.kind = Play::Kind(kind);
    m.play.player = 1;
    m.play.card = 5;
    // Only bombs and shakes carry two more cards, written after card 5 as "*6*7*".
    if (m.play.kind == Play::Bomb || m.play.kind == Play::Shake) m.play.others = {6, 7};
    m.handTake = int16_t(handTake);
    m.flipTake = int16_t(flipTake);
    m.doublePi = int8_t(doublePi);
    m.call = Call(call);
    QTEST(text(m), "entry");

    // Nobody holds card 5: the entry is read, but no card is played.
    Replay r;
    const QString entry = text(m);
    // Splitting on '*' keeps a trailing empty item after the last '*'; `items` must outlive
    // `views`, which point into its strings.
    QStringList items = entry.split(QLatin1Char('*'));
    QList<QStringView> views;
    for (const QString& item : items) views.append(item);
    // The whole entry is passed, its kind and player included.
    r.DecodeChoices(views.constData(), int(views.size()));
    QCOMPARE(int(r.s.ChoiceHand), handTake);
    QCOMPARE(int(r.s.ChoiceFlip), flipTake);
    // Bonus card rows skip these two checks. A doublePi of -1 isn't written, yet reads back as 0,
    // hence the max with 0.
    if (kind != int(Play::BonusCard)) {
        QCOMPARE(int(r.s.ChoiceGukjin), std::max(doublePi, 0));
        QCOMPARE(int(r.s.PendingCall), call);
    }
}

// The generator chooses among the legal moves only: every entry of its hands is one of the
// legal moves of the position before it, and a settled hand has none.
void TestChoices::generatedHandsAreMadeOfLegalMoves() {
    // A fixed seed gives the same 150 hands on every run, so a failure's hand and move numbers
    // repeat.
    RecordGenerator gen(424242);
    int entries = 0;
    for (int h = 0; h < 150; ++h) {
        const GeneratedHand hand = gen.next();
        ReplaySession session;
        session.load(hand.record);
        // The move stream ends each entry with '^'; SkipEmptyParts drops the empty item after the
        // last one.
        const QStringList stream = hand.record.runs.split(QLatin1Char('^'), Qt::SkipEmptyParts);
        for (const QString& entry : stream) {
            // The legal moves are taken before next() performs the entry, so each entry is checked
            // against the position it was played in.
            const QStringList legal = moveTexts(LegalMoves(session));
            QVERIFY2(legal.contains(entry), qPrintable(QStringLiteral("hand %1, move %2: %3 not among %4")
                                                           .arg(h)
                                                           .arg(session.movesPerformed())
                                                           .arg(entry, legal.join(QLatin1Char(' ')))));
            QVERIFY(session.next());
            ++entries;
        }
        QVERIFY(session.settled());
        QVERIFY(LegalMoves(session).empty());
    }
    // About ten entries per hand; this makes sure the loop above really checked many entries.
    QVERIFY(entries > 1500);
}

// Each alternative of a generated hand's positions performed on a copy: the played card leaves the
// hand, a stop settles the hand and a go counts.
void TestChoices::everyAlternativeCanBeTried() {
    RecordGenerator gen(99);
    int tried = 0;
    for (int h = 0; h < 20; ++h) {
        const GeneratedHand hand = gen.next();
        ReplaySession session;
        session.load(hand.record);
        // do-while, so the position before the first entry is tried too, and the loop ends when
        // next() finds no entry left.
        do {
            const int mover = PlayerToMove(session.state());
            for (const Move& m : LegalMoves(session)) {
                // Each alternative runs on a copy, so `session` still follows the generated hand.
                ReplaySession trial = session;
                QVERIFY(Perform(trial, m));
                const HandState& t = trial.state();
                const QByteArray what = text(m).toLatin1();
                QCOMPARE(m.play.player, mover);
                // A played card leaves the mover's hand; a bomb card has no card to move, so its
                // tag is checked instead.
                if (m.play.kind != Play::BombCard) QVERIFY2(t.Cards[size_t(m.play.card)].Place != mover, what.constData());
                else QCOMPARE(t.View.BombTag[size_t(mover)][size_t(m.play.card)], int16_t(BombPlayed));
                if (m.call == Call::Stop) QVERIFY2(trial.settled(), what.constData());
                if (m.call == Call::Go)
                    QCOMPARE(t.Players[size_t(mover)].GoCount, session.state().Players[size_t(mover)].GoCount + 1);
                ++tried;
            }
        } while (session.next());
    }
    QVERIFY(tried > 1000);
}

QTEST_APPLESS_MAIN(TestChoices)
#include "test_choices.moc"
