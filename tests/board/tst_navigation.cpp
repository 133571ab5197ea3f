// Pausing, stepping and seeking: the board after a seek to move N shows what playing N moves
// showed, cards, stacking, labels and panels alike; stepping forward from there animates on.
#include "board/BoardScene.h"
#include "board/CardItem.h"
#include "board/MoveList.h"
#include "board/ReplayPanel.h"
#include "board/ReplayController.h"
#include "board/TimelinePlayer.h"
#include "play/Generator.h"
#include "tests/board/BoardCompare.h"
#include "tests/board/BoardFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using boardcompare::seen;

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
    void rightEndsTheShownMoveAndStartsTheNext();
    void keysBelongToTheReplayOnly();
    void seekBarClicksGoThere();
    void moveListFollowsTheBoard();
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
            if (const QString diff = boardcompare::differences(now, after[size_t(move)], QStringLiteral("seek"), QStringLiteral("played"));
                !diff.isEmpty())
                QFAIL(qPrintable(QStringLiteral("hand %1, move %2:\n").arg(hand).arg(move) + diff));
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
    QCOMPARE(panel->pauseButton()->text(), QStringLiteral("❚❚"));
    QTest::keyClick(&window, Qt::Key_Space);
    QVERIFY(nav.paused());
    // The play button says what a press does: play on.
    QCOMPARE(panel->pauseButton()->text(), QStringLiteral("▶"));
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
    QCOMPARE(interval, 1000);
    QCOMPARE(panel->speed()->text(), QStringLiteral("×1.0"));
    QTest::keyClick(&window, Qt::Key_Minus);
    QCOMPARE(nav.moveInterval(), interval + 200);
    QCOMPARE(panel->speed()->text(), QStringLiteral("×0.83"));
    QTest::keyClick(&window, Qt::Key_Plus);
    QTest::keyClick(&window, Qt::Key_Plus);
    QCOMPARE(nav.moveInterval(), interval - 200);
    QCOMPARE(panel->speed()->text(), QStringLiteral("×1.3"));
    QTest::keyClick(&window, Qt::Key_Minus);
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
    QVERIFY(!again.movePreview()->isChecked());
    panel->openHand()->click(); // leave it as it was
    // The move list's preview is off at first and remembered too.
    QVERIFY(!panel->movePreview()->isChecked());
    QVERIFY(!panel->moves()->moves()->preview());
    panel->movePreview()->click();
    QVERIFY(panel->moves()->moves()->preview());
    ReplayPanel third(&second);
    QVERIFY(third.movePreview()->isChecked());
    QVERIFY(third.moves()->moves()->preview());
    panel->movePreview()->click();
}

// Right pressed while a move is being shown ends that move at once and starts the next, so every
// press counts, held down (auto-repeated) as well; the board ends where the engine says.
void TstNavigation::rightEndsTheShownMoveAndStartsTheNext() {
    RecordGenerator gen(61);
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
    nav.start(h.record);
    nav.pause();
    QTRY_VERIFY_WITH_TIMEOUT(!nav.player()->busy(), 5000);
    const int at = nav.session().movesPerformed();
    QVERIFY(nav.session().moveCount() >= at + 9);
    nav.setTimeScale(1); // the moves glide at the real pace from here
    QTest::keyClick(&window, Qt::Key_Right);
    QVERIFY(nav.player()->busy());
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(&window, Qt::Key_Right);
        QVERIFY(nav.player()->busy());
    }
    QCOMPARE(nav.session().movesPerformed(), at + 5);
    // Held down: the key repeats.
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&window, &repeat);
    }
    QCOMPARE(nav.session().movesPerformed(), at + 8);
    QCOMPARE(panel->slider()->value(), at + 7); // the bar shows the moves ended so far
    QTRY_VERIFY_WITH_TIMEOUT(!nav.player()->busy(), 10000);
    QVERIFY(nav.paused());
    QCOMPARE(nav.session().movesPerformed(), at + 8);
    // The board as a seek to there shows it.
    BoardScene other(gameFolders());
    ReplayController seeker(&other, nullptr);
    seeker.setTimeScale(0);
    seeker.start(h.record);
    seeker.pause();
    seeker.seek(at + 8);
    QCOMPARE(seen(board, nav.session().state()), seen(other, seeker.session().state()));
}

// The replay's keys act only while a replay runs and no text box has the keyboard; otherwise the
// list or the box with the focus gets them.
void TstNavigation::keysBelongToTheReplayOnly() {
    RecordGenerator gen(62);
    const GeneratedHand h = gen.next(2);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QListWidget;
    for (int i = 0; i < 40; ++i) list->addItem(QStringLiteral("줄 %1").arg(i));
    auto* edit = new QLineEdit;
    BoardScene board(gameFolders());
    ReplayController nav(&board, nullptr);
    nav.setTimeScale(0);
    auto* panel = new ReplayPanel(&nav);
    layout->addWidget(list);
    layout->addWidget(edit);
    layout->addWidget(panel);
    panel->installKeys(&window);
    window.resize(220, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWindow* keys = window.windowHandle();

    // No replay: the list moves.
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(keys, Qt::Key_End);
    QCOMPARE(list->currentRow(), 39);
    QTest::keyClick(keys, Qt::Key_Home);
    QCOMPARE(list->currentRow(), 0);
    QTest::keyClick(keys, Qt::Key_PageDown);
    QVERIFY(list->currentRow() > 0);
    QTest::keyClick(keys, Qt::Key_Down);
    QTest::keyClick(keys, Qt::Key_Space);
    QVERIFY(!nav.running());

    // A replay, paused after a few moves, with the text box holding the keyboard: every key is
    // the box's.
    nav.start(h.record);
    nav.pause();
    nav.seek(4);
    edit->setFocus();
    const int interval = nav.moveInterval();
    for (auto key : {Qt::Key_A, Qt::Key_B, Qt::Key_Space, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Home, Qt::Key_Right,
                     Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_End, Qt::Key_Left})
        QTest::keyClick(keys, key);
    QCOMPARE(edit->text(), QStringLiteral("ab +-"));
    QCOMPARE(edit->cursorPosition(), 4);
    QCOMPARE(nav.session().movesPerformed(), 4);
    QCOMPARE(nav.moveInterval(), interval);
    QVERIFY(nav.paused());

    // The list with the focus: the keys are the replay's.
    list->setFocus();
    const int row = list->currentRow();
    QTest::keyClick(keys, Qt::Key_End);
    QCOMPARE(nav.session().movesPerformed(), nav.session().moveCount());
    QTest::keyClick(keys, Qt::Key_Home);
    QCOMPARE(nav.session().movesPerformed(), 0);
    QCOMPARE(list->currentRow(), row);
    QTest::keyClick(keys, Qt::Key_Space);
    QVERIFY(!nav.paused());
}

// A click on the bar goes to the move under the pointer, a click on a mark to the mark's move;
// each mark names its move.
void TstNavigation::seekBarClicksGoThere() {
    RecordGenerator gen(63);
    GeneratedHand h = gen.next(3);
    QWidget window;
    BoardScene board(gameFolders());
    ReplayController nav(&board, nullptr);
    nav.setTimeScale(0);
    auto* panel = new ReplayPanel(&nav, &window);
    window.resize(220, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    nav.start(h.record);
    nav.pause();
    MoveSlider* bar = panel->slider();
    QVERIFY(bar->maximum() >= 12);
    const int middle = bar->height() - 8; // on the groove's line, below the marks
    for (int target : {9, 2, bar->maximum(), 0}) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->xOf(target), middle));
        QCOMPARE(nav.session().movesPerformed(), target);
        QCOMPARE(bar->value(), target);
    }
    const std::vector<MoveSlider::Mark> marks = bar->marks(); // each seek draws them anew
    QVERIFY(marks.size() >= 2);
    for (const MoveSlider::Mark& mark : marks) {
        // A click on the mark's letter, above the groove.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->xOf(mark.move), 5));
        QCOMPARE(nav.session().movesPerformed(), mark.move);
    }
    // The tooltip names the move and its kind; the move's own line only once it has been shown.
    const MoveSlider::Mark last = marks.back();
    nav.seek(0);
    const QString line = nav.moveLines()[last.move - 1];
    auto tipAt = [&](int x) {
        QHelpEvent help(QEvent::ToolTip, QPoint(x, 5), bar->mapToGlobal(QPoint(x, 5)));
        QApplication::sendEvent(bar, &help);
        return QToolTip::text();
    };
    QString tip = tipAt(bar->xOf(last.move));
    QVERIFY2(tip.startsWith(QStringLiteral("%1수: ").arg(last.move)), qPrintable(tip));
    QVERIFY2(tip.contains(MoveSlider::KindNames(last.events)) && !tip.contains(line), qPrintable(tip));
    nav.seek(last.move);
    tip = tipAt(bar->xOf(last.move));
    QVERIFY2(tip.contains(line), qPrintable(tip));
    QToolTip::hideText();
}

// The move list lights a move's line as the move starts, dims the moves to come and tells them
// only with its preview on, keeps no box on a line clicked earlier and goes to the top at Home.
void TstNavigation::moveListFollowsTheBoard() {
    RecordGenerator gen(64);
    const GeneratedHand h = gen.next(2);
    BoardScene board(gameFolders());
    ReplayController nav(&board, nullptr);
    nav.setTimeScale(0);
    MoveList list(&nav);
    list.resize(220, 150);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    nav.start(h.record);
    nav.pause();
    QTRY_VERIFY_WITH_TIMEOUT(!nav.player()->busy(), 5000);
    MoveListModel* m = list.moves();
    QCOMPARE(m->current(), -1);
    const QString first = nav.moveLines()[0], second = nav.moveLines()[1];
    auto text = [&](int row) { return m->data(m->index(row), Qt::DisplayRole).toString(); };
    QVERIFY(!text(0).contains(first));
    QVERIFY(m->data(m->index(0), Qt::ToolTipRole).isNull());
    // The first move lights as it starts, while its cards still glide.
    nav.setTimeScale(1);
    nav.stepForward();
    QVERIFY(nav.player()->busy());
    QCOMPARE(m->current(), 0);
    QVERIFY(text(0).contains(first));
    QVERIFY(m->data(m->index(0), Qt::BackgroundRole).isValid());
    // The move after it is still to come: dimmed, and saying nothing of itself.
    QVERIFY(!text(1).contains(second));
    const QColor dim = m->data(m->index(1), Qt::ForegroundRole).value<QBrush>().color();
    QVERIFY(dim.isValid() && qGray(dim.rgb()) > 120);
    m->setPreview(true);
    QVERIFY(text(1).contains(second));
    QCOMPARE(m->data(m->index(1), Qt::ForegroundRole).value<QBrush>().color(), dim);
    m->setPreview(false);
    nav.setTimeScale(0);
    nav.pause();

    // A line clicked and left keeps no box: it looks as one never clicked.
    nav.seek(6);
    QApplication::processEvents();
    const QRect third = list.visualRect(m->index(2));
    const QImage untouched = list.viewport()->grab(third).toImage();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(nav.session().movesPerformed(), 3);
    QVERIFY(!list.hasFocus());
    nav.seek(6);
    QTRY_COMPARE_WITH_TIMEOUT(list.viewport()->grab(list.visualRect(m->index(2))).toImage(), untouched, 2000);

    // The end scrolls down, Home back to the top.
    nav.toEnd();
    QTRY_VERIFY_WITH_TIMEOUT(list.verticalScrollBar()->value() > 0, 2000);
    nav.toStart();
    QTRY_COMPARE_WITH_TIMEOUT(list.verticalScrollBar()->value(), 0, 2000);
    QCOMPARE(m->current(), -1);
}

QTEST_MAIN(TstNavigation)
#include "tst_navigation.moc"
