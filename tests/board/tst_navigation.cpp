// Pausing, stepping and seeking: the board after a seek to move N shows what playing N moves
// showed, cards, stacking, labels and panels alike; stepping forward from there animates on.
#include "board/BoardScene.h"
#include "board/CardItem.h"
#include "board/MoveList.h"
#include "board/ReplayPanel.h"
#include "board/ReplayController.h"
#include "board/TimelinePlayer.h"
#include "cli/Generator.h"
#include "tests/board/BoardFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Everything a player sees of the board, as text; `s` tells which cards form one pile.
QStringList seen(const BoardScene& b, const HandState& s) {
    // A pile: the deck, a table slot, the waiting bonus cards, a captured column.
    auto pile = [&](int c) {
        const CardState& k = s.Cards[size_t(c)];
        if (k.Place == InDeck) return 1000;
        if (k.Place == OnTable) return 2000 + k.Slot;
        if (k.Place >= CapturedBase) return 3000 + 10 * k.Place + k.Kind;
        return -c; // a card in a hand lies alone
    };
    QStringList out;
    for (int c = 0; c < CardCount; ++c) {
        const CardItem* item = b.card(c);
        if (!item->isVisible()) continue;
        out << QStringLiteral("card %1 %2,%3 %4x%5 %6%7")
                   .arg(c)
                   .arg(item->pos().x())
                   .arg(item->pos().y())
                   .arg(item->cardSize().width())
                   .arg(item->cardSize().height())
                   .arg(item->faceUp() ? QStringLiteral("up") : QStringLiteral("down"))
                   .arg(item->marked() ? QStringLiteral(" marked") : QString());
    }
    // Of two visible cards of one pile that overlap, the same one lies on top.
    for (int a = 0; a < CardCount; ++a)
        for (int c = a + 1; c < CardCount; ++c) {
            const CardItem *x = b.card(a), *y = b.card(c);
            if (pile(a) != pile(c)) continue;
            if (!x->isVisible() || !y->isVisible() || !x->sceneBoundingRect().intersects(y->sceneBoundingRect())) continue;
            out << QStringLiteral("%1 %2 %3").arg(a).arg(x->zValue() > y->zValue() ? QStringLiteral("over") : QStringLiteral("under")).arg(c);
        }
    for (int p = -1; p <= 1; ++p)
        for (int id = 0; id < LabelIdCount; ++id) {
            if (id == int(LabelId::ResultTitle) || id == int(LabelId::ResultText)) continue;
            if (!b.labelVisible(LabelId(id), p) || b.labelText(LabelId(id), p).isEmpty()) continue;
            out << QStringLiteral("label %1 p%2 %3").arg(id).arg(p).arg(b.labelText(LabelId(id), p));
        }
    if (b.resultPanelVisible())
        out << QStringLiteral("result ") + b.labelText(LabelId::ResultTitle, -1) + QLatin1Char('|') + b.labelText(LabelId::ResultText, -1);
    return out;
}

} // namespace

class TstNavigation : public QObject {
    Q_OBJECT
    QTemporaryDir config_;
private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", config_.path().toUtf8()); }
    void panelKeysAndSwitches();
    void seekShowsWhatPlayingShowed();
    void pauseStepAndKeyMoments();
    void moveListFollowsAndSeeks();
    void openHandAndDeck();
    void recordCheckedAgainstItself();
};

void TstNavigation::seekShowsWhatPlayingShowed() {
    RecordGenerator gen(909);
    int checked = 0;
    for (int hand = 0; hand < 120; ++hand) {
        const GeneratedHand h = gen.next(hand % 6);
        // What the board showed after each move, played at once.
        BoardScene played(gameFolders());
        ReplayController play(&played, nullptr);
        play.setTimeScale(0);
        std::vector<QStringList> after;
        connect(&play, &ReplayController::positionChanged, this, [&](int moves) {
            if (int(after.size()) == moves) after.push_back(seen(played, play.session().state()));
        });
        QSignalSpy settled(&play, &ReplayController::settled);
        play.start(h.record);
        QTRY_VERIFY_WITH_TIMEOUT(settled.count() == 1, 10000);
        // The same positions reached by seeking, out of order.
        BoardScene board(gameFolders());
        ReplayController nav(&board, nullptr);
        nav.setTimeScale(0);
        nav.start(h.record);
        nav.pause();
        const int n = int(after.size());
        for (int k = 0; k < n; ++k) {
            const int move = (k * 7) % n;
            nav.seek(move);
            QCOMPARE(nav.session().movesPerformed(), move);
            const QStringList now = seen(board, nav.session().state());
            if (now != after[size_t(move)]) {
                for (const QString& line : now)
                    if (!after[size_t(move)].contains(line)) qWarning("seek only: %s", qPrintable(line));
                for (const QString& line : after[size_t(move)])
                    if (!now.contains(line)) qWarning("played only: %s", qPrintable(line));
                QFAIL(qPrintable(QStringLiteral("hand %1, move %2").arg(hand).arg(move)));
            }
            ++checked;
        }
    }
    QVERIFY(checked > 2000);
}

void TstNavigation::pauseStepAndKeyMoments() {
    RecordGenerator gen(31);
    const GeneratedHand h = gen.next(3);
    BoardScene board(gameFolders());
    ReplayController nav(&board, nullptr);
    nav.setTimeScale(0.02);
    QSignalSpy moved(&nav, &ReplayController::movePlayed);
    nav.start(h.record);
    QTRY_VERIFY_WITH_TIMEOUT(moved.count() >= 3, 20000);
    nav.pause();
    const int at = nav.session().movesPerformed();
    QVERIFY(!nav.player()->busy());
    // Paused: nothing moves on by itself.
    QTest::qWait(300);
    QCOMPARE(nav.session().movesPerformed(), at);
    // One move forward, animated, and paused again.
    nav.stepForward();
    QVERIFY(nav.player()->busy() || nav.session().movesPerformed() == at + 1);
    QTRY_VERIFY_WITH_TIMEOUT(!nav.player()->busy(), 5000);
    QCOMPARE(nav.session().movesPerformed(), at + 1);
    nav.stepBack();
    nav.stepBack();
    QCOMPARE(nav.session().movesPerformed(), at - 1);
    // Key moments lead to moves that have one.
    nav.toStart();
    int visits = 0;
    for (int k = nav.nextKeyMoment(); k > 0; k = nav.nextKeyMoment()) {
        QVERIFY(nav.moveEvents()[size_t(k - 1)] & ReplayController::KeyMoments);
        nav.seek(k);
        ++visits;
    }
    QVERIFY(visits > 0);
    for (int k = nav.previousKeyMoment(); k > 0; k = nav.previousKeyMoment()) nav.seek(k);
    // To the end: the settlement shows; resuming there does nothing more.
    nav.toEnd();
    QVERIFY(board.resultPanelVisible());
    nav.resume();
    QVERIFY(!nav.player()->busy());
}

void TstNavigation::moveListFollowsAndSeeks() {
    RecordGenerator gen(57);
    const GeneratedHand h = gen.next(2);
    BoardScene board(gameFolders());
    ReplayController nav(&board, nullptr);
    nav.setTimeScale(0);
    MoveList list(&nav);
    list.resize(300, 400);
    list.show();
    QSignalSpy settled(&nav, &ReplayController::settled);
    nav.start(h.record);
    MoveListModel* m = list.moves();
    QCOMPARE(m->rowCount(), nav.session().moveCount());
    QTRY_VERIFY_WITH_TIMEOUT(settled.count() == 1, 10000);
    QCOMPARE(m->current(), nav.session().movesPerformed() - 1);
    // Every line names its player; key moments carry their star.
    for (int r = 0; r < m->rowCount(); ++r) {
        const QString line = m->data(m->index(r), Qt::DisplayRole).toString();
        QVERIFY2(line.contains(nav.session().state().Players[0].Nick) || line.contains(nav.session().state().Players[1].Nick), qPrintable(line));
        QCOMPARE(line.contains(QStringLiteral("★")), bool(nav.moveEvents()[size_t(r)] & ReplayController::KeyMoments));
    }
    // A click on a line shows the board after that move.
    const QModelIndex third = m->index(2);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(third).center());
    QCOMPARE(nav.session().movesPerformed(), 3);
    QCOMPARE(m->current(), 2);
    QVERIFY(!board.resultPanelVisible());
}

void TstNavigation::openHandAndDeck() {
    RecordGenerator gen(58);
    const GeneratedHand h = gen.next(1);
    BoardScene board(gameFolders());
    ReplayController nav(&board, nullptr);
    nav.setTimeScale(0);
    nav.start(h.record);
    nav.pause();
    nav.seek(4);
    const HandState& s = nav.session().state();
    auto upperHand = [&] {
        QList<const CardItem*> out;
        for (int c = 0; c < CardCount; ++c)
            if (s.Cards[size_t(c)].Place == 1) out << board.card(c);
        return out;
    };
    QVERIFY(!upperHand().isEmpty());
    for (const CardItem* c : upperHand()) QVERIFY(!c->faceShown());
    QCOMPARE(board.nextDeckCard(), -1);
    nav.setOpponentHandOpen(true);
    nav.setDeckPeek(true);
    for (const CardItem* c : upperHand()) {
        QVERIFY(c->faceShown());
        QCOMPARE(c->cardSize(), QSize(15, 23));
    }
    QCOMPARE(board.nextDeckCard(), int(s.Round.Deck[size_t(s.Round.DeckTop)]));
    // It follows the game: one move on, the deck's next card is the new one.
    nav.stepForward();
    QTRY_VERIFY_WITH_TIMEOUT(!nav.player()->busy(), 5000);
    QCOMPARE(board.nextDeckCard(), int(s.Round.Deck[size_t(s.Round.DeckTop)]));
    for (const CardItem* c : upperHand()) QVERIFY(c->faceShown());
    nav.setOpponentHandOpen(false);
    nav.setDeckPeek(false);
    for (const CardItem* c : upperHand()) QVERIFY(!c->faceShown());
    QCOMPARE(board.nextDeckCard(), -1);
}

void TstNavigation::recordCheckedAgainstItself() {
    RecordGenerator gen(59);
    for (int i = 0; i < 3; ++i) {
        GeneratedHand h = gen.next(i);
        const bool ownerWon = h.winner == 0 && h.ending != Ending::Draw;
        // As recorded: no note. With the result turned round: one quiet line.
        for (bool altered : {false, true}) {
            GameRecord rec = h.record;
            if (altered) rec.gos = ownerWon ? QStringLiteral("-0") : QStringLiteral("0");
            BoardScene board(gameFolders());
            ReplayController nav(&board, nullptr);
            nav.setTimeScale(0);
            QSignalSpy settled(&nav, &ReplayController::settled);
            nav.start(rec);
            QTRY_VERIFY_WITH_TIMEOUT(settled.count() == 1, 10000);
            QCOMPARE(board.resultNote().isEmpty(), !altered);
        }
    }
    // A stream cut short says so when it ends.
    GeneratedHand h = gen.next(0);
    h.record.runs = h.record.runs.section(QLatin1Char('^'), 0, 3) + QStringLiteral("^^");
    BoardScene board(gameFolders());
    ReplayController nav(&board, nullptr);
    nav.setTimeScale(0);
    nav.start(h.record);
    QTRY_VERIFY_WITH_TIMEOUT(!board.notice().isEmpty(), 5000);
    QVERIFY(!nav.session().settled());
    QVERIFY(nav.running());
}

// The panel beside the board: its keys work anywhere in the window, the bar seeks, the switches
// are remembered.
void TstNavigation::panelKeysAndSwitches() {
    RecordGenerator gen(60);
    const GeneratedHand h = gen.next(2);
    QWidget window;
    BoardScene board(gameFolders());
    ReplayController nav(&board, nullptr);
    nav.setTimeScale(0);
    auto* panel = new ReplayPanel(&nav, &window);
    panel->installKeys(&window);
    window.resize(220, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(!panel->isEnabled());
    nav.start(h.record);
    QVERIFY(panel->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(nav.session().movesPerformed() >= 2, 10000);
    QTest::keyClick(&window, Qt::Key_Space);
    QVERIFY(nav.paused());
    const int at = nav.session().movesPerformed();
    QTest::keyClick(&window, Qt::Key_Left);
    QCOMPARE(nav.session().movesPerformed(), at - 1);
    QCOMPARE(panel->slider()->value(), at - 1);
    QTest::keyClick(&window, Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(nav.session().movesPerformed(), at, 5000);
    QTest::keyClick(&window, Qt::Key_End);
    QCOMPARE(nav.session().movesPerformed(), nav.session().moveCount());
    QTest::keyClick(&window, Qt::Key_Home);
    QCOMPARE(nav.session().movesPerformed(), 0);
    const int key = nav.nextKeyMoment();
    QVERIFY(key > 0);
    QTest::keyClick(&window, Qt::Key_PageDown);
    QCOMPARE(nav.session().movesPerformed(), key);
    const int later = nav.nextKeyMoment();
    QVERIFY(later > key);
    QTest::keyClick(&window, Qt::Key_PageDown);
    QCOMPARE(nav.session().movesPerformed(), later);
    QTest::keyClick(&window, Qt::Key_PageUp);
    QCOMPARE(nav.session().movesPerformed(), key);
    const int interval = nav.moveInterval();
    QTest::keyClick(&window, Qt::Key_Minus);
    QCOMPARE(nav.moveInterval(), interval + 200);
    QTest::keyClick(&window, Qt::Key_Plus);
    QCOMPARE(nav.moveInterval(), interval);
    // The bar seeks.
    panel->slider()->setValue(5);
    QCOMPARE(nav.session().movesPerformed(), 5);
    // The switches act and are remembered for the next panel.
    QVERIFY(!panel->openHand()->isChecked());
    panel->openHand()->click();
    QVERIFY(nav.opponentHandOpen());
    BoardScene other(gameFolders());
    ReplayController second(&other, nullptr);
    ReplayPanel again(&second);
    QVERIFY(again.openHand()->isChecked());
    QVERIFY(second.opponentHandOpen());
    QVERIFY(!again.deckPeek()->isChecked());
    panel->openHand()->click(); // leave it as it was
}

QTEST_MAIN(TstNavigation)
#include "tst_navigation.moc"
