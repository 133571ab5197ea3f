// The card rules of one turn: what a played and a flipped card take, the pi taken from the
// opponent, the reading of a move's items, and the table queries the rules ask.
#include "PositionBuilder.h"

#include "records/Numbers.h"

#include <QTest>

using Cards = QList<int>;

namespace {

// The opponent's won pi in every outcome row: three single pi and one double.
const Cards OpponentPi = {26, 27, 30, 47};

// Takes its list by value and returns it sorted, so callers can compare regardless of order
// without touching their own lists.
Cards sorted(Cards c) {
    std::sort(c.begin(), c.end());
    return c;
}

} // namespace

// Each slot builds a position by hand with PositionBuilder, or prepares a Replay from a
// GameRecord, and then reads the replay state r.s directly.
class TstRules : public QObject {
    Q_OBJECT
private slots:
    void outcome_data();
    void outcome();
    void ppeokMakesAPile();
    void bombLeavesBombCards();
    void bonusCardOfAPpeokWaitsForThePile();
    void femaleMoverIsNeverCountedAloud();
    void takePi_data();
    void takePi();
    void decoding_data();
    void decoding();
    void tableQueries();
    void layoutMarksTriples_data();
    void layoutMarksTriples();
    void resyncPutsLeftoverCardBack();
    void prepareReplay_data();
    void prepareReplay();
    void recordNeverInheritsRules();
    void dealDistribution_data();
    void dealDistribution();
    void bonusCardDealtToTheTable();
    void movesOnlyFromOwnHand();
    void shakeThenLay();
    void secondPlayersDealtTripleBombs();
    void menuButtons();
};

// Player 0 plays (a card, or a bomb card); the opponent holds OpponentPi. The expected cards are
// everything player 0 holds afterwards, the opponent's pi he took included.
void TstRules::outcome_data() {
    // Per row: the table cards, player 0's hand, the deck whose first card is flipped, the move
    // entry, the moves player 0 made before, and every card player 0 holds afterwards.
    QTest::addColumn<Cards>("table");
    QTest::addColumn<Cards>("hand");
    QTest::addColumn<Cards>("deck");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("movesBefore");
    QTest::addColumn<Cards>("otherOwnsMonths"); // ppeok piles made by player 1
    QTest::addColumn<Cards>("captured");

    // 36 stays on the table in most rows so that nothing sweeps it empty.
    // No bomb: a = table cards the played card matched, f = the flipped card's.
    QTest::newRow("a0 f0: nothing taken") << Cards{36} << Cards{0} << Cards{4} << "PS*0*0*" << 0 << Cards{} << Cards{};
    // BC plays a leftover bomb card, which outcome provides through BombTag. Only the flip acts: 5
    // takes 4 and 36 stays.
    QTest::newRow("a0 f1 bomb card") << Cards{36, 4} << Cards{} << Cards{5} << "BC*0*0*" << 0 << Cards{} << Cards{4, 5};
    // With 4 as the only table card, taking it empties the table. That sweep takes 26 from the
    // opponent.
    QTest::newRow("a0 f1 bomb card, sweep") << Cards{4} << Cards{} << Cards{5} << "BC*0*0*" << 0 << Cards{} << Cards{4, 5, 26};
    // Flipped 1 lands on the just-played 0 of the same month. The kiss takes 26 from the opponent.
    QTest::newRow("a0 f1 kiss") << Cards{36} << Cards{0} << Cards{1} << "PS*0*0*" << 0 << Cards{} << Cards{0, 1, 26};
    // On an empty table the kiss is also a sweep. The two together take the double 47 instead of
    // the single 26.
    QTest::newRow("a0 f1 kiss, sweep") << Cards{} << Cards{0} << Cards{1} << "PS*0*0*" << 0 << Cards{} << Cards{0, 1, 47};
    // movesBefore 9 stands for the last turn. In these rows no pi is taken from the opponent then.
    QTest::newRow("a0 f1 kiss on the last turn") << Cards{36} << Cards{0} << Cards{1} << "PS*0*0*" << 9 << Cards{} << Cards{0, 1};
    QTest::newRow("a0 f1 other month") << Cards{36, 4} << Cards{0} << Cards{5} << "PS*0*0*" << 0 << Cards{} << Cards{4, 5};
    // Flipped 6 has two mates, 4 and 5. The CB item chooses 5, and 4 stays.
    QTest::newRow("a0 f2") << Cards{36, 4, 5} << Cards{0} << Cards{6} << "PS*0*0*CB*5*" << 0 << Cards{} << Cards{5, 6};
    // 4, 5 and 6 lie as a pile and flipped 7 completes the month. The opponent pays 47 when the
    // pile is player 0's own, and 26 in the next row when player 1 made it.
    QTest::newRow("a0 f3 own pile") << Cards{36, 4, 5, 6} << Cards{0} << Cards{7} << "PS*0*0*" << 0 << Cards{} << Cards{4, 5, 6, 7, 47};
    QTest::newRow("a0 f3 other's pile") << Cards{36, 4, 5, 6} << Cards{0} << Cards{7} << "PS*0*0*" << 0 << Cards{2} << Cards{4, 5, 6, 7, 26};
    QTest::newRow("a0 f3 last turn") << Cards{36, 4, 5, 6} << Cards{0} << Cards{7} << "PS*0*0*" << 9 << Cards{} << Cards{4, 5, 6, 7};
    QTest::newRow("a1 f0") << Cards{36, 1} << Cards{0} << Cards{4} << "PS*0*0*" << 0 << Cards{} << Cards{0, 1};
    // Played 0 has two mates, 1 and 2. The CH item chooses 2, so 1 stays on the table.
    QTest::newRow("a2 f0") << Cards{36, 1, 2} << Cards{0} << Cards{4} << "PS*0*0*CH*2*" << 0 << Cards{} << Cards{0, 2};
    QTest::newRow("a1 f1") << Cards{36, 1, 4} << Cards{0} << Cards{5} << "PS*0*0*" << 0 << Cards{} << Cards{0, 1, 4, 5};
    QTest::newRow("a1 f1 sweep") << Cards{1, 4} << Cards{0} << Cards{5} << "PS*0*0*" << 0 << Cards{} << Cards{0, 1, 4, 5, 26};
    QTest::newRow("a1 f1 sweep on the last turn") << Cards{1, 4} << Cards{0} << Cards{5} << "PS*0*0*" << 9 << Cards{} << Cards{0, 1, 4, 5};
    QTest::newRow("a2 f1") << Cards{36, 1, 2, 4} << Cards{0} << Cards{5} << "PS*0*0*CH*2*" << 0 << Cards{} << Cards{0, 2, 4, 5};
    // 0 takes 1, but flipped 2 is the same month, so all three stay together as a ppeok and
    // nothing is captured.
    QTest::newRow("a1 f2 ppeok") << Cards{36, 1} << Cards{0} << Cards{2} << "PS*0*0*" << 0 << Cards{} << Cards{};
    // On the last turn the same three cards are taken instead, and the CB item names 0 as the
    // flip's mate.
    QTest::newRow("a1 f2 same month, last turn") << Cards{36, 1} << Cards{0} << Cards{2} << "PS*0*0*CB*0*" << 9 << Cards{} << Cards{0, 1, 2};
    QTest::newRow("a1 f2 other month") << Cards{36, 1, 4, 5} << Cards{0} << Cards{6} << "PS*0*0*CB*4*" << 0 << Cards{} << Cards{0, 1, 4, 6};
    QTest::newRow("a1 f3 own pile") << Cards{36, 1, 4, 5, 6} << Cards{0} << Cards{7} << "PS*0*0*" << 0 << Cards{} << Cards{0, 1, 4, 5, 6, 7, 47};
    QTest::newRow("a1 f3 other's pile") << Cards{36, 1, 4, 5, 6} << Cards{0} << Cards{7} << "PS*0*0*" << 0 << Cards{2} << Cards{0, 1, 4, 5, 6, 7, 26};
    // Own pile plus sweep: the opponent pays 26 and 47, which is more than either event alone (47
    // for the pile in the a1 f3 row, 26 for a sweep in the a1 f1 row).
    QTest::newRow("a1 f3 own pile, sweep") << Cards{1, 4, 5, 6} << Cards{0} << Cards{7} << "PS*0*0*" << 0 << Cards{} << Cards{0, 1, 4, 5, 6, 7, 26, 47};
    QTest::newRow("a1 f3 other's pile, sweep") << Cards{1, 4, 5, 6} << Cards{0} << Cards{7} << "PS*0*0*" << 0 << Cards{2} << Cards{0, 1, 4, 5, 6, 7, 47};
    QTest::newRow("a2 f2") << Cards{36, 1, 2, 4, 5} << Cards{0} << Cards{6} << "PS*0*0*CH*1*CB*5*" << 0 << Cards{} << Cards{0, 1, 5, 6};
    // CH takes 1, and flipped 3 then takes 2, so all four of the month go to player 0. The
    // opponent pays 26 unless it is the last turn.
    QTest::newRow("a2 f3 ttadak") << Cards{36, 1, 2} << Cards{0} << Cards{3} << "PS*0*0*CH*1*" << 0 << Cards{} << Cards{0, 1, 2, 3, 26};
    QTest::newRow("a2 f3 ttadak, sweep") << Cards{1, 2} << Cards{0} << Cards{3} << "PS*0*0*CH*1*" << 0 << Cards{} << Cards{0, 1, 2, 3, 47};
    QTest::newRow("a2 f3 ttadak, last turn") << Cards{36, 1, 2} << Cards{0} << Cards{3} << "PS*0*0*CH*1*" << 9 << Cards{} << Cards{0, 1, 2, 3};
    QTest::newRow("a2 f3 other month's pile") << Cards{36, 1, 2, 4, 5, 6} << Cards{0} << Cards{7} << "PS*0*0*CH*2*" << 0 << Cards{} << Cards{0, 2, 4, 5, 6, 7, 47};
    // 1, 2 and 3 form a pile, and played 0 takes all four. As with the flips above, an own pile
    // pays 47 and player 1's pile pays 26.
    QTest::newRow("a3 f0 own pile") << Cards{36, 1, 2, 3} << Cards{0} << Cards{4} << "PS*0*0*" << 0 << Cards{} << Cards{0, 1, 2, 3, 47};
    QTest::newRow("a3 f0 other's pile") << Cards{36, 1, 2, 3} << Cards{0} << Cards{4} << "PS*0*0*" << 0 << Cards{1} << Cards{0, 1, 2, 3, 26};
    QTest::newRow("a3 f0 own pile, last turn") << Cards{36, 1, 2, 3} << Cards{0} << Cards{4} << "PS*0*0*" << 9 << Cards{} << Cards{0, 1, 2, 3};
    QTest::newRow("a3 f1") << Cards{36, 1, 2, 3, 4} << Cards{0} << Cards{5} << "PS*0*0*" << 0 << Cards{} << Cards{0, 1, 2, 3, 4, 5, 47};
    QTest::newRow("a3 f1 sweep") << Cards{1, 2, 3, 4} << Cards{0} << Cards{5} << "PS*0*0*" << 0 << Cards{} << Cards{0, 1, 2, 3, 4, 5, 26, 47};
    QTest::newRow("a3 f1 other's pile, sweep") << Cards{1, 2, 3, 4} << Cards{0} << Cards{5} << "PS*0*0*" << 0 << Cards{1} << Cards{0, 1, 2, 3, 4, 5, 47};
    QTest::newRow("a3 f2") << Cards{36, 1, 2, 3, 4, 5} << Cards{0} << Cards{6} << "PS*0*0*CB*4*" << 0 << Cards{} << Cards{0, 1, 2, 3, 4, 6, 47};
    QTest::newRow("a3 f3") << Cards{36, 1, 2, 3, 4, 5, 6} << Cards{0} << Cards{7} << "PS*0*0*" << 0 << Cards{} << Cards{0, 1, 2, 3, 4, 5, 6, 7, 47};
    // Two piles taken and a sweep: with both piles own the opponent loses all four pi; with one
    // own 26, 27 and 47; with neither 26 and 47.
    QTest::newRow("a3 f3 sweep, both piles own") << Cards{1, 2, 3, 4, 5, 6} << Cards{0} << Cards{7} << "PS*0*0*" << 0 << Cards{} << Cards{0, 1, 2, 3, 4, 5, 6, 7, 26, 27, 30, 47};
    QTest::newRow("a3 f3 sweep, one pile own") << Cards{1, 2, 3, 4, 5, 6} << Cards{0} << Cards{7} << "PS*0*0*" << 0 << Cards{2} << Cards{0, 1, 2, 3, 4, 5, 6, 7, 26, 27, 47};
    QTest::newRow("a3 f3 sweep, neither pile own") << Cards{1, 2, 3, 4, 5, 6} << Cards{0} << Cards{7} << "PS*0*0*" << 0 << Cards{1, 2} << Cards{0, 1, 2, 3, 4, 5, 6, 7, 26, 47};

    // Bomb: 0, 1, 2 from the hand on 3.
    QTest::newRow("bomb f0") << Cards{36, 3} << Cards{0, 1, 2} << Cards{4} << "BO*0*0*1*2*" << 0 << Cards{} << Cards{0, 1, 2, 3, 26};
    QTest::newRow("bomb f0 last turn") << Cards{36, 3} << Cards{0, 1, 2} << Cards{4} << "BO*0*0*1*2*" << 9 << Cards{} << Cards{0, 1, 2, 3};
    QTest::newRow("bomb f1") << Cards{36, 3, 4} << Cards{0, 1, 2} << Cards{5} << "BO*0*0*1*2*" << 0 << Cards{} << Cards{0, 1, 2, 3, 4, 5, 26};
    QTest::newRow("bomb f1 sweep") << Cards{3, 4} << Cards{0, 1, 2} << Cards{5} << "BO*0*0*1*2*" << 0 << Cards{} << Cards{0, 1, 2, 3, 4, 5, 47};
    QTest::newRow("bomb f2") << Cards{36, 3, 4, 5} << Cards{0, 1, 2} << Cards{6} << "BO*0*0*1*2*CB*5*" << 0 << Cards{} << Cards{0, 1, 2, 3, 5, 6, 26};
    QTest::newRow("bomb f3") << Cards{36, 3, 4, 5, 6} << Cards{0, 1, 2} << Cards{7} << "BO*0*0*1*2*" << 0 << Cards{} << Cards{0, 1, 2, 3, 4, 5, 6, 7, 47};
    QTest::newRow("bomb f3 sweep") << Cards{3, 4, 5, 6} << Cards{0, 1, 2} << Cards{7} << "BO*0*0*1*2*" << 0 << Cards{} << Cards{0, 1, 2, 3, 4, 5, 6, 7, 26, 47};
    // A triple played with PS, with no mate on the table, is laid and takes nothing.
    QTest::newRow("triple played as a card without a table mate") << Cards{36} << Cards{0, 1, 2} << Cards{4} << "PS*0*0*" << 0 << Cards{} << Cards{};
}

void TstRules::outcome() {
    QFETCH(Cards, table);
    QFETCH(Cards, hand);
    QFETCH(Cards, deck);
    QFETCH(QString, entry);
    QFETCH(int, movesBefore);
    QFETCH(Cards, otherOwnsMonths);
    QFETCH(Cards, captured);

    PositionBuilder pos;
    for (int c : table) pos.table({c});
    for (int c : hand) pos.hand(0, {c});
    // Player 1 gets card 40 so that his hand is not empty.
    pos.hand(1, {40});
    // Sets player 1 as owner in PpeokOwner at each index the row lists. The other entries keep the
    // builder's values.
    for (int m : otherOwnsMonths) pos.r.s.PpeokOwner[size_t(m)] = 1;
    // Two of player 0's bomb tags are set to 0 so that a BC entry has a bomb card to play. Rows
    // without BC leave them unused.
    pos.r.s.View.BombTag[0][0] = 0; // a bomb card left from an earlier bomb
    pos.r.s.View.BombTag[0][1] = 0;
    // The row's first deck card is flipped, with 44 left below it.
    pos.pile(1, {26, 27, 30, 47}).movesMade(0, movesBefore).deck({deck[0], 44});
    pos.play(entry);

    QCOMPARE(pos.captured(0), captured);
    // Whatever the mover took of the opponent's pi left the opponent's pile.
    Cards stillOpponents;
    // The opponent keeps exactly the OpponentPi cards absent from the expected list, in their
    // original order.
    for (int c : OpponentPi)
        if (!captured.contains(c)) stillOpponents.append(c);
    QCOMPARE(pos.captured(1), stillOpponents);
    // Every card is in exactly one place and the piles agree with the places.
    for (int p = 0; p < 2; ++p) {
        int filed = 0;
        // Sums player p's per-kind counters at indices 1 to 4. The total must equal the captured
        // list size, so no card is filed twice or lost.
        for (int k = 1; k <= 4; ++k) filed += pos.r.s.Boards[size_t(p)].CapturedCount[size_t(k)];
        QCOMPARE(filed, int(pos.captured(p).size()));
    }
    // After a single move the ppeok pi counter is back at 0 and no result is shown.
    QCOMPARE(pos.r.s.Round.PpeokTaken, int16_t(0));
    QVERIFY(pos.r.s.View.ResultShown == false);
}

void TstRules::ppeokMakesAPile() {
    PositionBuilder pos;
    pos.table({36, 1}).hand(0, {0}).hand(1, {40}).deck({2, 44});
    pos.play(QStringLiteral("PS*0*0*"));
    // Played 0, table 1 and flipped 2 all remain on the table next to 36.
    QCOMPARE(pos.at(OnTable), (Cards{0, 1, 2, 36}));
    const PlayerState& p0 = pos.r.s.Players[0];
    QCOMPARE(p0.PpeokCount, int16_t(1));
    // FirstPpeok is 1 because player 0 had made no move before this one.
    QCOMPARE(p0.FirstPpeok, int16_t(1));
    // PpeokOwner[1] records player 0 as the owner of the new pile.
    QCOMPARE(pos.r.s.PpeokOwner[1], int16_t(0));
    // The three cards form one pile, the flipped card on top with the ppeok marker.
    QCOMPARE(pos.r.s.Cards[0].StackIndex, int16_t(0));
    QCOMPARE(pos.r.s.Cards[1].StackIndex, int16_t(1));
    QCOMPARE(pos.r.s.Cards[2].StackIndex, int16_t(2));
    QCOMPARE(pos.r.s.View.Pictures[2].PpeokMark, int8_t(0));
    QCOMPARE(pos.r.s.View.Labels[0].Ppeok, int16_t(1));
    QVERIFY(pos.soundNames().contains(QStringLiteral("M\\SANDA")));

    // On a later move the ppeok does not count as a first-move ppeok.
    PositionBuilder later;
    // With three earlier moves PpeokCount still rises but FirstPpeok stays 0.
    later.table({36, 1}).hand(0, {0}).hand(1, {40}).movesMade(0, 3).deck({2, 44});
    later.play(QStringLiteral("PS*0*0*"));
    QCOMPARE(later.r.s.Players[0].PpeokCount, int16_t(1));
    QCOMPARE(later.r.s.Players[0].FirstPpeok, int16_t(0));
}

void TstRules::bombLeavesBombCards() {
    PositionBuilder pos;
    pos.table({36, 3}).hand(0, {0, 1, 2, 20}).hand(1, {40}).deck({4, 44, 45});
    // Dealing 0, 1 and 2 into one hand marks card 0 as part of a triple (value 1) before any move.
    QCOMPARE(pos.r.s.Cards[0].Triple, int16_t(1));
    pos.play(QStringLiteral("BO*0*0*1*2*"));
    // A bomb counts as a shake, both in the counter and on the label.
    QCOMPARE(pos.r.s.Players[0].ShakeCount, int16_t(1));
    QCOMPARE(pos.r.s.View.Labels[0].Shake, int16_t(1));
    // The two leftover bomb cards take tags 0 and 1 of player 0, and tag 2 keeps -1.
    QCOMPARE(pos.r.s.View.BombTag[0][0], int16_t(0));
    QCOMPARE(pos.r.s.View.BombTag[0][1], int16_t(0));
    QCOMPARE(pos.r.s.View.BombTag[0][2], int16_t(-1));
    // After the bomb, card 0's Triple value changes from 1 to 3.
    QCOMPARE(pos.r.s.Cards[0].Triple, int16_t(3));

    // The next move plays a bomb card instead of a hand card: only the flip happens.
    pos.r.s.Players[1].MoveCount = 1;
    pos.play(QStringLiteral("BC*0*1*"));
    // Playing bomb card 1 sets its tag to 101 and hides it. The flip still lays 44, and 20 is the
    // only hand card left.
    QCOMPARE(pos.r.s.View.BombTag[0][1], int16_t(101));
    QVERIFY(!pos.r.s.View.BombVisible[0][1]);
    QVERIFY(pos.at(OnTable).contains(44));
    QCOMPARE(pos.at(0), (Cards{20}));
    // A second bomb takes the next free pair.
    PositionBuilder two;
    two.table({36, 3, 7}).hand(0, {0, 1, 2, 4, 5, 6}).hand(1, {40}).deck({44, 45});
    // With tag 0 occupied, the pair 0 and 1 counts as taken, so the new bomb's cards land at tags
    // 2 and 3.
    two.r.s.View.BombTag[0][0] = 0;
    two.play(QStringLiteral("BO*0*0*1*2*"));
    QCOMPARE(two.r.s.View.BombTag[0][2], int16_t(0));
    QCOMPARE(two.r.s.View.BombTag[0][3], int16_t(0));
}

void TstRules::bonusCardOfAPpeokWaitsForThePile() {
    PositionBuilder pos;
    // 48 is on top of the deck, above 2 and 44.
    pos.table({36, 1}).hand(0, {0}).hand(1, {3, 40}).deck({48, 2, 44});
    pos.play(QStringLiteral("PS*0*0*"));
    // The bonus card stays on the table tagged AwaitsPpeokPile instead of going to player 0,
    // because the turn ended in a ppeok.
    QCOMPARE(pos.r.s.Cards[48].Place, int16_t(OnTable));
    QCOMPARE(pos.r.s.View.Pictures[48].Tag, CardTag::AwaitsPpeokPile);
    QCOMPARE(pos.captured(0), Cards{});
    // Player 1 takes the pile with the fourth card: the waiting bonus card goes to him.
    pos.play(QStringLiteral("PS*1*3*"));
    QVERIFY(pos.captured(1).contains(48));
    QCOMPARE(pos.r.s.View.Pictures[48].Tag, CardTag::None);
}

void TstRules::femaleMoverIsNeverCountedAloud() {
    PositionBuilder female(QLatin1Char('F'));
    female.table({36, 1, 2}).hand(0, {0}).hand(1, {40}).pile(1, {26, 27, 30, 47}).deck({3, 44});
    female.play(QStringLiteral("PS*0*0*CH*1*"));
    const QStringList heard = female.soundNames();
    QVERIFY(heard.contains(QStringLiteral("F\\AHH")));
    // No sound of the female set ends in EA, while the same position with the default builder
    // yields M\1EA below.
    for (const QString& s : heard) QVERIFY2(!s.endsWith(QLatin1String("EA")), qPrintable(s));

    PositionBuilder male;
    male.table({36, 1, 2}).hand(0, {0}).hand(1, {40}).pile(1, {26, 27, 30, 47}).deck({3, 44});
    male.play(QStringLiteral("PS*0*0*CH*1*"));
    QVERIFY(male.soundNames().contains(QStringLiteral("M\\DDAK")));
    QVERIFY(male.soundNames().contains(QStringLiteral("M\\1EA")));
}

void TstRules::takePi_data() {
    QTest::addColumn<Cards>("opponent");
    QTest::addColumn<int>("n");
    // Per row: the opponent's pi cards, the amount n asked for, and the cards player 0 receives,
    // in order.
    QTest::addColumn<Cards>("taken"); // in the order they reach the taker's pi row

    QTest::newRow("nothing to take") << Cards{} << 2 << Cards{};
    QTest::newRow("1 of doubles only: one double") << Cards{41} << 1 << Cards{41};
    QTest::newRow("2 of one single and one double: the double") << Cards{26, 41} << 2 << Cards{41};
    // Asked for 4: the double comes first, then singles until the value is reached: 41, 26, 27
    // makes 2 + 1 + 1.
    QTest::newRow("4 of one double and three singles") << Cards{26, 27, 30, 41} << 4 << Cards{41, 26, 27};
    // With only singles at most three cards move, so asking for 5 still takes only 26, 27 and 30.
    QTest::newRow("5 of five singles: only three are looked at") << Cards{26, 27, 30, 31, 34} << 5 << Cards{26, 27, 30};
    QTest::newRow("singles only") << Cards{26, 27, 30} << 2 << Cards{26, 27};
    QTest::newRow("both, 1: the first single") << Cards{26, 41} << 1 << Cards{26};
    QTest::newRow("both, 3: a double and a single") << Cards{26, 27, 41} << 3 << Cards{41, 26};
    // Two doubles already reach 4, so 26 stays with the opponent.
    QTest::newRow("both, 4 with two doubles") << Cards{26, 41, 47} << 4 << Cards{41, 47};
    QTest::newRow("both, 5: two doubles and a single") << Cards{26, 27, 41, 47} << 5 << Cards{41, 47, 26};
    QTest::newRow("doubles only, 3: two doubles") << Cards{41, 47, 48} << 3 << Cards{41, 47};
    // A request at or above the pile's whole value, 3 here, takes everything, doubles first.
    QTest::newRow("all when asked for at least the value, doubles first") << Cards{26, 41} << 3 << Cards{41, 26};
    // 49 is treated as a double: asked for 2, it alone is taken and 26 stays.
    QTest::newRow("bonus cards are doubles") << Cards{26, 49} << 2 << Cards{49};
}

void TstRules::takePi() {
    QFETCH(Cards, opponent);
    QFETCH(int, n);
    QFETCH(Cards, taken);
    PositionBuilder pos;
    for (int c : opponent) pos.pile(1, {c});
    // Player 0 takes from player 1 directly, without playing a move.
    pos.r.TakePi(0, n);
    const PlayerBoard& b0 = pos.r.s.Boards[0];
    Cards row;
    // Reads player 0's pi row in filling order, which is the order the expected column gives.
    for (int i = 0; i < b0.CapturedCount[KindPi]; ++i) row.append(b0.Captured[size_t(i)][KindPi]);
    QCOMPARE(row, taken);
    // The opponent's row is packed again and his pi counter follows.
    const PlayerBoard& b1 = pos.r.s.Boards[1];
    QCOMPARE(int(b1.CapturedCount[KindPi]), int(opponent.size() - taken.size()));
    for (int i = 0; i < b1.CapturedCount[KindPi]; ++i) QVERIFY(!taken.contains(b1.Captured[size_t(i)][KindPi]));
    // The opponent's pi label stays visible only while his pi row is not empty.
    QCOMPARE(pos.r.s.View.Labels[1].PiVisible, b1.CapturedCount[KindPi] > 0);
}

void TstRules::decoding_data() {
    QTest::addColumn<QString>("entry");
    // -1 in the hand and flip columns and 0 in gukjin mean no choice was read.
    QTest::addColumn<int>("hand");
    QTest::addColumn<int>("flip");
    QTest::addColumn<int>("gukjin");
    QTest::addColumn<int>("call"); // Call

    const int none = int(Call::None), go = int(Call::Go), stop = int(Call::Stop), other = int(Call::Other);
    QTest::newRow("PS card only") << "PS*0*12*" << -1 << -1 << 0 << none;
    QTest::newRow("PS call") << "PS*0*12*GO*" << -1 << -1 << 0 << go;
    // In a PS entry any text in the call position gives Other. BC entries below give None for the
    // same text.
    QTest::newRow("PS any text in the call place") << "PS*0*12*XY*" << -1 << -1 << 0 << other;
    QTest::newRow("PS CH") << "PS*0*12*CH*13*" << 13 << -1 << 0 << none;
    QTest::newRow("PS CB with call") << "PS*0*12*CB*14*ST*" << -1 << 14 << 0 << stop;
    QTest::newRow("PS GU") << "PS*0*12*GU*1*" << -1 << -1 << 1 << none;
    // ZZ is no known label, so its number is not read as a choice, but the call after it still is.
    QTest::newRow("PS unknown label: no choice, call read") << "PS*0*12*ZZ*4*GO*" << -1 << -1 << 0 << go;
    QTest::newRow("PS CH CB with call") << "PS*1*5*CH*4*CB*30*GO*" << 4 << 30 << 0 << go;
    QTest::newRow("PS CH GU") << "PS*0*5*CH*4*GU*1*" << 4 << -1 << 1 << none;
    QTest::newRow("PS CB GU") << "PS*0*5*CB*4*GU*1*" << -1 << 4 << 1 << none;
    // These rows read choices only in the order CH, CB, GU. CB before CH yields no choice at all.
    QTest::newRow("PS two pairs in another order: no choice") << "PS*0*5*CB*4*CH*6*" << -1 << -1 << 0 << none;
    QTest::newRow("PS three pairs with call") << "PS*0*5*CH*4*CB*6*GU*1*ST*" << 4 << 6 << 1 << stop;
    // XX stands where a pair label would go, so it is not read as a call, and CH 4 is still kept.
    QTest::newRow("PS a call in the wrong place is ignored") << "PS*0*5*CH*4*XX*" << 4 << -1 << 0 << none;
    // One item more than the full pattern discards every choice and the call.
    QTest::newRow("PS too many items") << "PS*0*5*CH*4*CB*6*GU*1*ST*X*" << -1 << -1 << 0 << none;
    QTest::newRow("WA CB") << "WA*0*0*1*2*CB*5*" << -1 << 5 << 0 << none;
    QTest::newRow("WA GU with call") << "WA*0*0*1*2*GU*1*GO*" << -1 << -1 << 1 << go;
    QTest::newRow("WA two pairs") << "WA*0*0*1*2*CB*5*GU*1*" << -1 << 5 << 1 << none;
    QTest::newRow("WA call only") << "WA*0*0*1*2*GO*" << -1 << -1 << 0 << go;
    // BO entries are read like WA entries.
    QTest::newRow("BO reads as WA: pair and call") << "BO*0*0*1*2*CB*5*ST*" << -1 << 5 << 0 << stop;
    QTest::newRow("BO two pairs and call") << "BO*0*0*1*2*CB*5*GU*1*GO*" << -1 << 5 << 1 << go;
    QTest::newRow("BC call") << "BC*0*2*GO*" << -1 << -1 << 0 << go;
    QTest::newRow("BC other text is no call") << "BC*0*2*XY*" << -1 << -1 << 0 << none;
    QTest::newRow("BC CB") << "BC*0*2*CB*17*" << -1 << 17 << 0 << none;
    QTest::newRow("BC two pairs") << "BC*0*2*CB*17*GU*1*" << -1 << 17 << 1 << none;
    // SP entries yield no choices and no call, whatever items follow.
    QTest::newRow("SP reads nothing") << "SP*0*48*CB*3*" << -1 << -1 << 0 << none;
    QTest::newRow("unknown code") << "ZZ*0*12*CH*4*" << -1 << -1 << 0 << none;
    QTest::newRow("a choice that is no number stays unset") << "PS*0*12*CH*x*" << -1 << -1 << 0 << none;
}

void TstRules::decoding() {
    QFETCH(QString, entry);
    QFETCH(int, hand);
    QFETCH(int, flip);
    QFETCH(int, gukjin);
    QFETCH(int, call);
    PositionBuilder pos;
    // Choices of an earlier move never leak into this one.
    pos.r.s.ChoiceHand = 7;
    pos.r.s.ChoiceFlip = 8;
    pos.r.s.ChoiceGukjin = 1;
    pos.r.s.PendingCall = Call::Stop;
    // The card lies in nobody's hand, so only the items are read.
    pos.play(entry);
    QCOMPARE(int(pos.r.s.ChoiceHand), hand);
    QCOMPARE(int(pos.r.s.ChoiceFlip), flip);
    QCOMPARE(int(pos.r.s.ChoiceGukjin), gukjin);
    QCOMPARE(int(pos.r.s.PendingCall), call);
    // MoveIndex advances even though no card moved.
    QCOMPARE(pos.r.s.MoveIndex, 1);
}

void TstRules::tableQueries() {
    PositionBuilder pos;
    pos.table({0, 1, 36});
    // Matches in card order, the pile's slot.
    TableMatches m = pos.r.ListTableMatches(2);
    QCOMPARE(m.count, 2);
    QCOMPARE(m.cards[0], int16_t(0));
    QCOMPARE(m.cards[1], int16_t(1));
    QCOMPARE(m.slot, int(pos.r.s.Cards[0].Slot));
    // No match: the lowest free slot; all used: slot 0.
    m = pos.r.ListTableMatches(20);
    QCOMPARE(m.count, 0);
    QCOMPARE(m.slot, 2);
    for (auto& t : pos.r.s.TableSlots) t.Used = 1;
    QCOMPARE(pos.r.ListTableMatches(20).slot, 0);
    // A negative card finds no matches.
    QCOMPARE(pos.r.ListTableMatches(-1).count, 0);
    // A mate other than the card itself.
    int mate = -1;
    // Returns the mate's slot and writes the mate card, 1, into the out-parameter.
    QCOMPARE(pos.r.FindTableMate(0, mate), int(pos.r.s.Cards[1].Slot));
    QCOMPARE(mate, 1);
    // Preset to 5 to see that the call for 2 leaves the out-parameter at 5.
    mate = 5;
    pos.r.FindTableMate(2, mate);
    QCOMPARE(mate, 5);
    // The deck runs dry.
    pos.deck({7});
    // DeckPop returns the top card and then -1 once the deck is empty.
    QCOMPARE(pos.r.DeckPop(), 7);
    QCOMPARE(pos.r.DeckPop(), -1);
    // A bonus card left on the table does not prevent a sweep.
    PositionBuilder sweep;
    sweep.table({49});
    // Only the bonus card 49 is on the table, so CheckSweep(0) is true. Adding 5 makes it false.
    QVERIFY(sweep.r.CheckSweep(0));
    sweep.table({5});
    QVERIFY(!sweep.r.CheckSweep(0));
    // A player on his last turn owns no pile.
    sweep.r.s.PpeokOwner[2] = 0;
    // Player 0 owns the pile at index 2 until movesMade(0, 10) puts him on his last turn. Player 1
    // never owns it.
    QVERIFY(sweep.r.IsOwnPpeok(0, 2));
    sweep.movesMade(0, 10);
    QVERIFY(!sweep.r.IsOwnPpeok(0, 2));
    QVERIFY(!sweep.r.IsOwnPpeok(1, 2));
}

void TstRules::layoutMarksTriples_data() {
    QTest::addColumn<Cards>("hand");
    QTest::addColumn<Cards>("triples");
    QTest::newRow("three of a month among others") << Cards{0, 1, 2, 9, 20} << Cards{0, 1, 2};
    QTest::newRow("four of a month") << Cards{4, 5, 6, 7, 30} << Cards{4, 5, 6, 7};
    // Pairs are not marked as triples.
    QTest::newRow("two pairs") << Cards{0, 1, 4, 5} << Cards{};
    QTest::newRow("two triples") << Cards{0, 1, 2, 44, 45, 46, 8} << Cards{0, 1, 2, 44, 45, 46};
}

void TstRules::layoutMarksTriples() {
    QFETCH(Cards, hand);
    QFETCH(Cards, triples);
    PositionBuilder pos;
    // Places each card straight into player 0's hand through setPlace, without the builder.
    for (int c : hand) pos.r.setPlace(c, 0);
    pos.r.LayoutHand(0);
    Cards marked;
    for (int c : hand)
        if (pos.r.s.Cards[size_t(c)].Triple == 1) marked.append(c);
    QCOMPARE(sorted(marked), sorted(triples));
    // The hand places hold the cards in number order.
    Cards placed;
    for (int16_t c : pos.r.s.Boards[0].Hand)
        if (c >= 0) placed.append(c);
    QCOMPARE(placed, sorted(hand));
    // The lowest card sits at the first hand place, at X 389.
    QCOMPARE(int(pos.r.s.Cards[size_t(placed[0])].X), 389);
}

void TstRules::resyncPutsLeftoverCardBack() {
    PositionBuilder pos;
    pos.table({4, 5, 20});
    // 4 was taken from its pile: its slot looks free and 5 still lies stacked.
    pos.r.CaptureCard(1, 4);
    const int slot = pos.r.s.Cards[5].Slot;
    QCOMPARE(int(pos.r.s.TableSlots[size_t(slot)].Used), 0);
    QCOMPARE(pos.r.s.Cards[5].StackIndex, int16_t(1));
    // ResyncTable marks the slot used again, moves 5 down to stack index 0 and aligns its X with
    // the slot.
    pos.r.ResyncTable();
    QCOMPARE(int(pos.r.s.TableSlots[size_t(slot)].Used), 1);
    QCOMPARE(pos.r.s.Cards[5].StackIndex, int16_t(0));
    QCOMPARE(int(pos.r.s.Cards[5].X), int(pos.r.s.TableSlots[size_t(slot)].X));
}

void TstRules::prepareReplay_data() {
    // Options are CODE*value items, each ended by ^. Defaults: PointValue 100, StopScore 7,
    // StreakOption and MissionOn empty, MissionNo -1.
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("pointValue");
    QTest::addColumn<QString>("stopScore");
    QTest::addColumn<QString>("streak");
    QTest::addColumn<QString>("missionOn");
    QTest::addColumn<int>("missionNo");
    QTest::newRow("none") << "" << "100" << "7" << "" << "" << -1;
    QTest::newRow("values") << "MI*3^JD*500^ED*5^FT*1^EN*7^" << "500" << "5" << "1" << "1" << 3;
    // Empty JD and ED fall back to 100 and 7, but an empty FT still sets StreakOption to 1.
    QTest::newRow("empty values take defaults") << "JD*^ED*^FT*^" << "100" << "7" << "1" << "" << -1;
    QTest::newRow("the later option wins") << "JD*200^JD*300^" << "300" << "7" << "" << "" << -1;
    // ED*3 has no closing ^, so it is not read and StopScore stays 7.
    QTest::newRow("the last option needs its ^") << "JD*200^ED*3" << "200" << "7" << "" << "" << -1;
    // MI*-1 still turns MissionOn to 1 while MissionNo stays -1.
    QTest::newRow("mission -1") << "MI*-1^" << "100" << "7" << "" << "1" << -1;
    // Only the text between the first and second star is the value: JD*100*9 gives 100.
    QTest::newRow("text after a second star is not read") << "JD*100*9^" << "100" << "7" << "" << "" << -1;
    QTest::newRow("unknown codes are skipped") << "XX*1^SB*1^JB*1^VP*^" << "100" << "7" << "" << "" << -1;
}

void TstRules::prepareReplay() {
    QFETCH(QString, options);
    GameRecord rec;
    rec.options = options;
    // Minimal deal and move text. The options under test are the only variable input.
    rec.whatoo = QStringLiteral("1^2^");
    rec.runs = QStringLiteral("PS*0*1*^PS*1*2*^");
    Replay r;
    r.PrepareReplay(rec);
    QTEST(r.s.Round.PointValue, "pointValue");
    QTEST(r.s.Round.StopScore, "stopScore");
    QTEST(r.s.Round.StreakOption, "streak");
    QTEST(r.s.Round.MissionOn, "missionOn");
    QTEST(r.s.Round.MissionNo, "missionNo");
    QCOMPARE(r.s.MoveIndex, 0);
    // Two moves, plus the empty entry after the final ^, make three entries.
    QCOMPARE(int(r.s.MoveList.size()), 3); // the stream ends with an empty entry
    QCOMPARE(r.s.MoveList.back().length, 0);
}

void TstRules::recordNeverInheritsRules() {
    Replay r;
    GameRecord first;
    first.options = QStringLiteral("MI*2^JD*1000^ED*3^FT*1^");
    r.PrepareReplay(first);
    // A second PrepareReplay with an empty record puts every round option back to its default.
    r.PrepareReplay(GameRecord{});
    QCOMPARE(r.s.Round.PointValue, QStringLiteral("100"));
    QCOMPARE(r.s.Round.StopScore, QStringLiteral("7"));
    QCOMPARE(r.s.Round.StreakOption, QString());
    QCOMPARE(r.s.Round.MissionOn, QString());
    QCOMPARE(r.s.Round.MissionNo, -1);
}

void TstRules::dealDistribution_data() {
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("deck");
    QTest::addColumn<int>("bonus");
    // Per row: deck = cards - 28 and bonus = cards - 48. For example, 53 cards give a deck of 25
    // and 5 bonus cards.
    QTest::newRow("48 cards") << 48 << 20 << 0;
    QTest::newRow("50 cards") << 50 << 22 << 2;
    QTest::newRow("53 cards") << 53 << 25 << 5;
}

void TstRules::dealDistribution() {
    QFETCH(int, cards);
    GameRecord rec;
    // The deal text lists cards in number order, so each card's deal position equals its number.
    for (int c = 0; c < cards; ++c) rec.whatoo += QString::number(c) + QLatin1Char('^');
    rec.runs = QStringLiteral("^");
    Replay r;
    r.PrepareReplay(rec);
    r.game_START(rec);
    QCOMPARE(r.s.Round.CardTotal, cards);
    QTEST(r.s.Round.BonusCount, "bonus");
    QTEST(int(r.s.Round.DeckEnd), "deck");
    QCOMPARE(int(r.s.Round.DeckTop), 0);
    // Positions 0-7 on the table, 8-17 player 1, 18-27 player 0, the rest in the deck.
    QCOMPARE(r.s.Cards[0].Place, int16_t(OnTable));
    QCOMPARE(r.s.Cards[8].Place, int16_t(1));
    QCOMPARE(r.s.Cards[18].Place, int16_t(0));
    // The first deck card is 28, the first one after the 28 dealt.
    QCOMPARE(int(r.s.Round.Deck[0]), 28);
    // The table is arranged by month: 0-3 in one pile.
    QCOMPARE(r.s.Cards[3].StackIndex, int16_t(3));
    QCOMPARE(r.s.Cards[3].Slot, r.s.Cards[0].Slot);
}

void TstRules::bonusCardDealtToTheTable() {
    // 48 lies among the table cards: the first player (player 1 here) takes it, and the deck's
    // top card replaces it.
    GameRecord rec;
    const Cards deal = {48, 0, 4, 8, 12, 16, 20, 24};
    for (int c : deal) rec.whatoo += QString::number(c) + QLatin1Char('^');
    for (int c = 0; c < 48; ++c)
        if (!deal.contains(c)) rec.whatoo += QString::number(c) + QLatin1Char('^');
    rec.runs = QStringLiteral("^");
    rec.gos = QStringLiteral("-1");
    Replay r;
    r.PrepareReplay(rec);
    r.game_START(rec);
    // The first player is seat 1, and he captures 48 as one pi card worth 2.
    QCOMPARE(r.s.FirstSeat, int16_t(1));
    QCOMPARE(r.s.Cards[48].Place, int16_t(CapturedBase + 1));
    QCOMPARE(r.s.Players[1].PiCount, int16_t(1));
    QCOMPARE(r.s.View.Labels[1].PiValue, int16_t(2));
    // The first deck card (deal position 28) is on the table now.
    int firstDeck = -1;
    // Finds which card sits at deal position 28 by parsing that entry of the deal text.
    ReadWhole(rec.whatoo.split(QLatin1Char('^'))[28], firstDeck);
    QCOMPARE(r.s.Cards[size_t(firstDeck)].Place, int16_t(OnTable));
    int onTable = 0;
    for (int c = 0; c < 48; ++c) onTable += r.s.Cards[size_t(c)].Place == OnTable;
    // Exactly 8 regular cards are on the table after the replacement.
    QCOMPARE(onTable, 8);
}

void TstRules::movesOnlyFromOwnHand() {
    PositionBuilder pos;
    pos.table({36, 1}).hand(0, {0}).hand(1, {40}).deck({4, 44});
    pos.play(QStringLiteral("PS*1*0*")); // player 1 names player 0's card
    QCOMPARE(pos.at(0), Cards{0});
    // Player 1's move count still rises, but card 0 stays with player 0 and the deck top does not
    // move.
    QCOMPARE(pos.r.s.Players[1].MoveCount, int16_t(1));
    QCOMPARE(int(pos.r.s.Round.DeckTop), 0);
    // Seat 2 does not exist: only MoveIndex advances, to 2.
    pos.play(QStringLiteral("PS*2*0*")); // no such player: the step only advances
    QCOMPARE(pos.r.s.Players[0].MoveCount, int16_t(0));
    QCOMPARE(pos.r.s.MoveIndex, 2);
}

void TstRules::shakeThenLay() {
    PositionBuilder pos;
    pos.table({36}).hand(0, {0, 1, 2, 20}).hand(1, {40}).deck({4, 44});
    pos.play(QStringLiteral("WA*0*0*1*2*"), true);
    QCOMPARE(pos.r.s.Players[0].ShakeCount, int16_t(1));
    QCOMPARE(pos.r.s.View.Labels[0].Shake, int16_t(1));
    const QStringList acts = pos.actions();
    // The panel shows player 0's three cards. It must be followed directly by the WAVE sound, a 2
    // pause and the panel closing.
    const int shown = int(acts.indexOf(QStringLiteral("CommonPanel 1 0 1 2")));
    QVERIFY(shown > 0);
    QCOMPARE(acts.mid(shown + 1, 3), (QStringList{"Sound WAVE", "Pause 2", "CommonPanel 0"}));
    // Then the first card is laid like any other card.
    QCOMPARE(pos.r.s.Cards[0].Place, int16_t(OnTable));
    QCOMPARE(pos.at(0), (Cards{1, 2, 20}));
    // Card 0 is turned face up only after the shake panel appears.
    QVERIFY(acts.indexOf(QStringLiteral("CardFace 0")) > shown);
}

void TstRules::secondPlayersDealtTripleBombs() {
    // Player 1 is dealt 0, 1, 2 and the table holds 3: his first move is a bomb.
    GameRecord rec;
    const Cards table = {3, 4, 8, 12, 16, 20, 24, 28};
    const Cards p1 = {0, 1, 2, 5, 9, 13, 17, 21, 25, 29};
    // Per dealDistribution, deal positions 0-7 go to the table and 8-17 to player 1, so this order
    // gives player 1 cards 0, 1 and 2.
    Cards order = table + p1;
    for (int c = 0; c < 48; ++c)
        if (!order.contains(c)) order.append(c);
    for (int c : order) rec.whatoo += QString::number(c) + QLatin1Char('^');
    rec.runs = QStringLiteral("BO*1*0*1*2*^^");
    rec.gos = QStringLiteral("-");
    Replay r;
    r.PrepareReplay(rec);
    r.game_START(rec);
    // The deal marks player 1's triple.
    QCOMPARE(r.s.Cards[0].Triple, int16_t(1));
    r.ReplayStep();
    QCOMPARE(r.s.Players[1].ShakeCount, int16_t(1));
    QCOMPARE(r.s.View.BombTag[1][0], int16_t(1));
    QVERIFY(!r.s.View.BombVisible[1][0]); // player 1's bomb cards are not shown
    // Player 1's bomb captures 0, 1 and 2 together with table card 3.
    for (int c : {0, 1, 2, 3}) QCOMPARE(r.s.Cards[size_t(c)].Place, int16_t(CapturedBase + 1));
}

void TstRules::menuButtons() {
    Replay r;
    // The end button does nothing while no replay runs; during one it stops the rules.
    r.PressEnd();
    // With no replay prepared, PressEnd leaves p_GAMEEND at 0.
    QCOMPARE(r.s.p_GAMEEND, int16_t(0));
    GameRecord rec;
    for (int c = 0; c < 48; ++c) rec.whatoo += QString::number(c) + QLatin1Char('^');
    // In number order player 0 is dealt 18 to 27 and player 1 8 to 17, so both moves play the
    // mover's own cards.
    rec.runs = QStringLiteral("PS*0*18*^PS*1*8*^^");
    r.PrepareReplay(rec);
    r.game_START(rec);
    r.PressEnd();
    QCOMPARE(r.s.p_GAMEEND, int16_t(-1));
    // After the press, one step still counts player 0's move, while card 18 stays at place 0 and
    // the timer is off.
    r.ReplayStep();
    QCOMPARE(r.s.Cards[18].Place, int16_t(0));
    QCOMPARE(r.s.Players[0].MoveCount, int16_t(1));
    QVERIFY(!r.s.TimerOn);
}

// Runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TstRules)
#include "tst_rules.moc"
