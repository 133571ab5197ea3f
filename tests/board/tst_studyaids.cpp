// The study aids of the replay: "상대 패 보기" shows the upper player's hand readable, at the cards'
// own size, his bomb cards too; "덱 보기" shows the deck's next card on the deck, clear of every
// table place and pile.
#include "board/BoardScene.h"
#include "board/CardItem.h"
#include "play/Generator.h"
#include "replay/Session.h"
#include "tests/board/BoardFixture.h"

#include <QTest>

namespace {

// Cell `image` (from 1) of the game folder's card sheet, 15 cells across.
QImage sheetCell(int image) {
    static const QImage sheet = QImage(QStringLiteral(ZIVI_GAME_DIR "/images/whatoo.gif")).convertToFormat(QImage::Format_ARGB32);
    const int w = sheet.width() / 15, h = sheet.height() / 4;
    return sheet.copy(((image - 1) % 15) * w, ((image - 1) / 15) * h, w, h);
}
int faceImage(int card) { return card < 48 ? card + 1 : card + 4; }

// Whether the board shows `picture` exactly in `place`.
bool showsAt(const QImage& board, const QImage& picture, const QRectF& place) {
    const QPoint at = place.topLeft().toPoint();
    if (place.size() != QSizeF(picture.size())) return false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((board.pixel(at.x() + x, at.y() + y) | 0xff000000u) != (picture.pixel(x, y) | 0xff000000u)) return false;
    return true;
}

} // namespace

class TstStudyAids : public QObject {
    Q_OBJECT
private slots:
    void opponentHandReadable();
    void nextCardClearOfTheTable();
};

void TstStudyAids::opponentHandReadable() {
    RecordGenerator gen(77);
    BoardScene board(gameFolders());
    int positions = 0, withBombs = 0;
    for (int hand = 0; hand < 1500 && (positions < 40 || withBombs < 3); ++hand) {
        const GeneratedHand h = gen.next();
        ReplaySession session;
        session.load(h.record);
        for (int move = 0; move <= session.moveCount(); ++move) {
            session.seek(move);
            const HandState& s = session.state();
            int bombs = 0; // held, not yet played
            for (int i = 0; i < BombImages; ++i) bombs += s.View.BombTag[1][size_t(i)] == 1;
            if (bombs == 0 && positions >= 40) continue;
            board.setOpponentHandOpen(false);
            board.snapTo(s);
            const QImage closed = render(board);
            board.setOpponentHandOpen(true);
            const QImage open = render(board);
            // His cards in the order of his hand, then his bomb cards.
            QList<int> expected, shownCards;
            for (int i = 0; i < HandPlaces; ++i) {
                const int c = s.Boards[1].Hand[size_t(i)];
                if (c >= 0 && s.Cards[size_t(c)].Place == 1) expected << c;
            }
            const auto shown = board.openHand();
            int shownBombs = 0;
            for (const auto& [card, place] : shown) {
                QCOMPARE(place.size(), QSizeF(36, 55)); // readable: the cards' own size
                if (card < 0) {
                    ++shownBombs;
                    QCOMPARE(shownCards.size(), expected.size()); // after his cards
                    QVERIFY(showsAt(open, sheetCell(50), place));
                } else {
                    shownCards << card;
                    QVERIFY2(showsAt(open, sheetCell(faceImage(card)), place), qPrintable(QString::number(card)));
                }
                for (const auto& [other, otherPlace] : shown)
                    if (&otherPlace != &place) QVERIFY(!place.intersects(otherPlace));
            }
            QCOMPARE(shownCards, expected);
            QCOMPARE(shownBombs, bombs);
            withBombs += bombs > 0;
            // Closed again, the board is as it was.
            board.setOpponentHandOpen(false);
            QVERIFY(board.openHand().empty());
            QCOMPARE(render(board), closed);
            ++positions;
        }
    }
    QVERIFY(withBombs >= 3);
}

void TstStudyAids::nextCardClearOfTheTable() {
    RecordGenerator gen(78);
    BoardScene board(gameFolders());
    int positions = 0;
    for (int hand = 0; hand < 60; ++hand) {
        const GeneratedHand h = gen.next();
        ReplaySession session;
        session.load(h.record);
        for (int move = 0; move < session.moveCount(); ++move) {
            session.seek(move);
            const HandState& s = session.state();
            if (s.Round.DeckTop >= s.Round.DeckEnd) continue;
            board.snapTo(s);
            const int next = s.Round.Deck[size_t(s.Round.DeckTop)];
            board.setNextDeckCard(next);
            QCOMPARE(board.nextDeckCard(), next);
            const QRectF peek = board.nextDeckCardRect();
            QCOMPARE(peek.size(), QSizeF(36, 55));
            QVERIFY(showsAt(render(board), sheetCell(faceImage(next)), peek));
            // Clear of every place of the table and every card lying there or in a pile.
            for (const TableSlot& t : s.TableSlots) QVERIFY(!peek.intersects(QRectF(t.X, t.Y, 36, 55)));
            QRectF deck;
            for (int c = 0; c < CardCount; ++c) {
                const CardItem* item = board.card(c);
                if (!item->isVisible()) continue;
                const int place = s.Cards[size_t(c)].Place;
                if (place == InDeck) deck |= item->sceneBoundingRect();
                if (place == OnTable || place >= CapturedBase)
                    QVERIFY2(!peek.intersects(item->sceneBoundingRect()),
                             qPrintable(QStringLiteral("hand %1 move %2 card %3").arg(hand).arg(move).arg(c)));
            }
            QVERIFY(deck.intersects(peek)); // on the deck
            ++positions;
        }
    }
    QVERIFY(positions > 500);
    board.setNextDeckCard(-1);
    QVERIFY(board.nextDeckCardRect().isEmpty());
}

QTEST_MAIN(TstStudyAids)
#include "tst_studyaids.moc"
