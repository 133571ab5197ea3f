// The board playing whole hands: after every move the cards lie where the engine's state puts
// them, the result panel shows the settlement's texts, its close button and the end button bring
// the board back to the idle emblem, and renders show the cards as a player sees them.
#include "board/Animations.h"
#include "board/BoardScene.h"
#include "board/CardItem.h"
#include "board/ReplayController.h"
#include "board/TimelinePlayer.h"
#include "play/Generator.h"
#include "replay/Session.h"
#include "scoring/Scoring.h"
#include "tests/board/BoardCompare.h"
#include "tests/board/BoardFixture.h"

#include <QAbstractAnimation>
#include <QGraphicsSceneMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Sends a press and a release at a scene point, as a click of the left button does.
void click(BoardScene& board, QPointF at) {
    for (QEvent::Type type : {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseRelease}) {
        QGraphicsSceneMouseEvent e(type);
        e.setScenePos(at);
        e.setButton(Qt::LeftButton);
        e.setButtons(type == QEvent::GraphicsSceneMousePress ? Qt::LeftButton : Qt::NoButton);
        for (QGraphicsItem* item : board.items(at)) e.setButtonDownPos(Qt::LeftButton, item->mapFromScene(at));
        QCoreApplication::sendEvent(&board, &e);
    }
}

} // namespace

class TstBoard : public QObject {
    Q_OBJECT
private slots:
    void wholeHandsFollowTheEngine_data();
    void wholeHandsFollowTheEngine();
    void resultPanelCloses();
    void endButton_data();
    void endButton();
    void rendersDealAsDealt();
    void missionBoxSnapsAsPlayed();
    void cardsGlideAndFinishOnce();
};

void TstBoard::wholeHandsFollowTheEngine_data() {
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("bonus");
    QTest::newRow("no bonus cards") << 3 << 0;
    QTest::newRow("three bonus cards") << 5 << 3;
    QTest::newRow("five bonus cards") << 8 << 5;
}

void TstBoard::wholeHandsFollowTheEngine() {
    QFETCH(int, seed);
    QFETCH(int, bonus);
    RecordGenerator gen{uint64_t(seed)};
    for (int hand = 0; hand < 6; ++hand) {
        const GeneratedHand h = gen.next(bonus);
        BoardScene board(gameFolders());
        ReplayController replay(&board, nullptr);
        replay.setTimeScale(0);
        QStringList faults;
        connect(&replay, &ReplayController::movePlayed, this, [&](int move) {
            const QString diff = boardcompare::differencesFromState(board, replay.session().state());
            if (!diff.isEmpty()) faults << QStringLiteral("move %1: %2").arg(move).arg(diff);
        });
        QSignalSpy settled(&replay, &ReplayController::settled);
        replay.start(h.record);
        QVERIFY(replay.running());
        QVERIFY(settled.wait(10000));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        const HandState& s = replay.session().state();
        QVERIFY(board.resultPanelVisible());
        QCOMPARE(board.labelText(LabelId::ResultTitle, -1), ResultTitleText(s));
        QCOMPARE(board.labelText(LabelId::ResultText, -1), ResultBodyText(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(board.labelText(LabelId::Money, 0), MoneyLabelText(s.View.Labels[0]));
        if (hand == 0) {
            // Drawn: the panel's own picture where no text lies, its title in white on the red
            // band, its body in light yellow below.
            const QImage img = render(board);
            const QImage panel(MakeImageFiles(gameFolders().ImageDir).Result);
            const QPoint at = board.resultPanelPos().toPoint();
            QCOMPARE(img.pixel(at + QPoint(12, 190)), panel.pixel(12, 190));
            auto count = [&](QRect r, auto test) {
                int n = 0;
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x) n += test(QColor(img.pixel(at + QPoint(x, y))));
                return n;
            };
            QVERIFY(count(QRect(20, 8, 266, 28), [](QColor c) { return c.red() > 230 && c.green() > 230 && c.blue() > 230; }) > 40);
            QVERIFY(count(QRect(20, 50, 266, 100), [](QColor c) { return c.red() > 220 && c.green() > 220 && c.blue() > 150 && c.blue() < 215; }) > 40);
        }
    }
}

void TstBoard::resultPanelCloses() {
    RecordGenerator gen(11);
    const GeneratedHand h = gen.next(2);
    BoardScene board(gameFolders());
    ReplayController replay(&board, nullptr);
    replay.setTimeScale(0);
    QSignalSpy settled(&replay, &ReplayController::settled), ended(&replay, &ReplayController::ended);
    replay.start(h.record);
    QVERIFY(settled.wait(10000));
    const QPointF panel = board.resultPanelPos();
    // Outside the close rectangle, a press and a release do nothing.
    click(board, panel + QPointF(40, 100));
    click(board, panel + QPointF(250, 185));
    QVERIFY(board.resultPanelVisible());
    QVERIFY(replay.running());
    // On it, the replay ends and the board is idle again.
    click(board, panel + QPointF(150, 185));
    QVERIFY(!board.resultPanelVisible());
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 5000);
    QVERIFY(!replay.running());
    QVERIFY(board.emblemVisible());
    for (int c = 0; c < CardCount; ++c) QVERIFY(!board.card(c)->isVisible());
    QCOMPARE(board.labelText(LabelId::Nick, 0), QString());
}

void TstBoard::endButton_data() {
    QTest::addColumn<int>("movesFirst"); // -1: in the deal
    QTest::newRow("in the deal") << -1;
    QTest::newRow("in the middle of the hand") << 4;
}

void TstBoard::endButton() {
    QFETCH(int, movesFirst);
    RecordGenerator gen(21);
    const GeneratedHand h = gen.next(1);
    BoardScene board(gameFolders());
    ReplayController replay(&board, nullptr);
    // Real glides, so that the end comes while something moves; short pauses.
    replay.setTimeScale(0.05);
    QSignalSpy moves(&replay, &ReplayController::movePlayed), ended(&replay, &ReplayController::ended);
    replay.start(h.record);
    if (movesFirst >= 0) QTRY_VERIFY_WITH_TIMEOUT(moves.count() >= movesFirst, 20000);
    QVERIFY(replay.running());
    emit board.menuPressed(MenuButton::End);
    QVERIFY(board.waitPanelVisible());
    QVERIFY(!replay.player()->busy());
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
    QVERIFY(!board.waitPanelVisible());
    QVERIFY(!replay.running());
    QVERIFY(board.emblemVisible());
    for (int c = 0; c < CardCount; ++c) QVERIFY(!board.card(c)->isVisible());
    // The board takes the next record as if nothing had happened.
    QSignalSpy dealt(&replay, &ReplayController::movePlayed);
    replay.setTimeScale(0);
    replay.start(h.record);
    QVERIFY(dealt.wait(10000));
    // Pressing the end button with nothing running does nothing.
    BoardScene idle(gameFolders());
    ReplayController none(&idle, nullptr);
    emit idle.menuPressed(MenuButton::End);
    QVERIFY(!idle.waitPanelVisible());
}

void TstBoard::rendersDealAsDealt() {
    RecordGenerator gen(4);
    const GeneratedHand h = gen.next(0);
    BoardScene board(gameFolders());
    ReplayController replay(&board, nullptr);
    replay.setTimeScale(0);
    QSignalSpy moves(&replay, &ReplayController::movePlayed);
    replay.start(h.record);
    // Right after the deal: no move yet.
    QTRY_VERIFY_WITH_TIMEOUT(replay.session().movesPerformed() == 0 && !replay.player()->busy(), 5000);
    const QImage img = render(board);
    const HandState& s = replay.session().state();
    const QImage sheet(MakeImageFiles(gameFolders().ImageDir).Whatoo);
    QVERIFY(!sheet.isNull());
    const int cw = sheet.width() / 15, ch = sheet.height() / 4;
    auto cellPixel = [&](int image, int x, int y) { return sheet.pixel(((image - 1) % 15) * cw + x, ((image - 1) / 15) * ch + y); };
    for (int i = 0; i < HandPlaces; ++i) {
        // Player 0's cards face up at full size: the face's own pixels, at the hand place.
        const int c0 = s.Boards[0].Hand[size_t(i)];
        const Point16 p0 = s.Boards[0].HandPos[size_t(i)];
        QVERIFY(c0 >= 0);
        const int face = c0 < 48 ? c0 + 1 : c0 + 4;
        QCOMPARE(img.pixel(p0.x + 18, p0.y + 27), cellPixel(face, 18, 27));
        QCOMPARE(img.pixel(p0.x + 35, p0.y + 54), cellPixel(face, 35, 54));
        // Player 1's cards face down at 15 x 23: the back's colour inside, the board just outside.
        const Point16 p1 = s.Boards[1].HandPos[size_t(i)];
        const QColor inside = img.pixelColor(p1.x + 7, p1.y + 11);
        const QColor back = QColor(cellPixel(49, 18, 27));
        QVERIFY2(std::abs(inside.red() - back.red()) + std::abs(inside.green() - back.green()) + std::abs(inside.blue() - back.blue()) < 60,
                 qPrintable(QStringLiteral("card %1 of player 1").arg(i)));
        QCOMPARE(board.card(s.Boards[1].Hand[size_t(i)])->cardSize(), QSize(15, 23));
    }
    // Then a capture lands on its pile: after the first move the captured cards lie in their
    // columns at full size, face down in the rendering as the pile shows them.
    QVERIFY(moves.wait(10000));
    const HandState& after = replay.session().state();
    const QImage img2 = render(board);
    for (int p = 0; p < 2; ++p)
        for (int k = 1; k <= 4; ++k)
            for (int r = 0; r < after.Boards[size_t(p)].CapturedCount[size_t(k)]; ++r) {
                const int c = after.Boards[size_t(p)].Captured[size_t(r)][size_t(k)];
                const CardItem* item = board.card(c);
                QCOMPARE(item->pos(), QPointF(after.Cards[size_t(c)].X, after.Cards[size_t(c)].Y));
                QCOMPARE(item->cardSize(), QSize(36, 55));
                QVERIFY(img2.pixel(int(item->pos().x()) + 2, int(item->pos().y()) + 52) != board.boardPicture().pixel(int(item->pos().x()) + 2, int(item->pos().y()) + 52));
            }
}

// The mission box set at once from the engine's state draws what playing the hand drew: the
// mission's cards and rate once it opened, and the mark of the settlement.
void TstBoard::missionBoxSnapsAsPlayed() {
    RecordGenerator gen(5150);
    const QRect box(588, 137, 210, 115);
    int hands = 0;
    for (int tries = 0; tries < 200 && hands < 3; ++tries) {
        const GeneratedHand h = gen.next(tries % 4);
        ReplaySession probe;
        probe.load(h.record);
        if (probe.state().Round.MissionNo < 0) continue;
        ++hands;
        BoardScene played(gameFolders()), snapped(gameFolders());
        ReplayController replay(&played, nullptr);
        replay.setTimeScale(0);
        QStringList faults;
        int compared = 0;
        connect(&replay, &ReplayController::movePlayed, this, [&](int move) {
            if (move != 0 && !replay.session().settled()) return; // the first move opens it; the end marks it
            snapped.snapTo(replay.session().state());
            ++compared;
            if (render(played).copy(box) != render(snapped).copy(box)) faults << QStringLiteral("hand %1 move %2").arg(hands).arg(move);
        });
        QSignalSpy settled(&replay, &ReplayController::settled);
        replay.start(h.record);
        QVERIFY(settled.wait(10000));
        QVERIFY(compared >= 2);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
    QCOMPARE(hands, 3);
}

// A card glides itself: a new glide stops the one still running, where it is, and the board's
// animations say "all finished" once, when the last glide or burst has ended; a deal's cards
// arrive together.
void TstBoard::cardsGlideAndFinishOnce() {
    BoardScene board(gameFolders());
    QSignalSpy finished(board.animations(), &AnimationCounter::allFinished);
    board.placeCard(3, 100, 300, true);
    const QPointer<QAbstractAnimation> first = board.moveCard(3, QPoint(100, 300), QPoint(400, 300), QSize(36, 55), false, false, 2000);
    QVERIFY(first);
    QTRY_VERIFY_WITH_TIMEOUT(board.card(3)->pos().x() > 100, 5000);
    const QPointer<QAbstractAnimation> second = board.moveCard(3, QPoint(200, 100), QPoint(250, 100), QSize(36, 55), true, false, 150);
    QVERIFY(second);
    QTRY_VERIFY_WITH_TIMEOUT(!first, 5000); // stopped by the second glide and gone
    board.placeBombMarker(0, 0, QRect(450, 470, 36, 55));
    QVERIFY(board.burstBomb(0, 0, 60));
    QCOMPARE(board.animations()->running(), 2);
    QVERIFY(finished.wait(5000));
    QCOMPARE(board.card(3)->pos(), QPointF(250, 100));
    QVERIFY(board.card(3)->faceUp()); // the second glide's arrival, not the first's
    QCOMPARE(board.animations()->running(), 0);
    QCOMPARE(finished.count(), 1);

    // Five cards of a deal: each glides itself; all take their size and face as the last arrives.
    const int16_t cards[] = {10, 11, 12, 13, 14};
    const QPoint places[] = {{100, 400}, {140, 400}, {180, 400}, {220, 400}, {260, 400}};
    for (int16_t c : cards) board.placeCard(c, 280, 250, true);
    QVERIFY(board.dealCards(cards, places, QSize(15, 23), true, 120));
    QCOMPARE(board.animations()->running(), 5);
    QVERIFY(board.card(10)->gliding());
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.count(), 2); // said once for the glides before
    for (int i = 0; i < 5; ++i) {
        const CardItem* c = board.card(cards[i]);
        QCOMPARE(c->pos(), QPointF(places[i]));
        QCOMPARE(c->cardSize(), QSize(15, 23));
        QVERIFY(c->faceUp() && !c->gliding());
    }
    // Stopped, a glide leaves its card where it is and nothing is said for it: the next saying is
    // for the glide after it.
    QVERIFY(board.moveCard(10, QPoint(100, 400), QPoint(500, 400), QSize(36, 55), false, false, 2000));
    QTRY_VERIFY_WITH_TIMEOUT(board.card(10)->pos().x() > 100, 5000);
    board.stopAnimations();
    const QPointF stoppedAt = board.card(10)->pos();
    QVERIFY(stoppedAt.x() < 500);
    QCOMPARE(board.animations()->running(), 0);
    QVERIFY(board.moveCard(11, QPoint(140, 400), QPoint(140, 200), QSize(36, 55), false, false, 100));
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.count(), 3);
    QCOMPARE(board.card(10)->pos(), stoppedAt);
}

QTEST_MAIN(TstBoard)
#include "tst_board.moc"
