#pragma once
// Comparing boards. What a player sees of a board, as lines of text, compares a board with another
// one (a position reached by seeking with the same position played) or with the engine's state;
// where every item lies compares a board before and after a change of its pictures; the mean
// difference of two renders compares pictures that may differ a little (a GIF's palette, a
// magnified picture).

#include "board/BoardScene.h"
#include "board/CardItem.h"
#include "model/HandState.h"

#include <QGraphicsItem>
#include <QImage>
#include <QStringList>
#include <cstdlib>

namespace boardcompare {

// A card as a player sees it: "card 12 100,300 36x55 up marked".
inline QString cardLine(int card, QPointF at, QSize size, bool faceUp, bool marked) {
    return QStringLiteral("card %1 %2,%3 %4x%5 %6%7")
        .arg(card)
        .arg(at.x())
        .arg(at.y())
        .arg(size.width())
        .arg(size.height())
        .arg(faceUp ? QStringLiteral("up") : QStringLiteral("down"))
        .arg(marked ? QStringLiteral(" marked") : QString());
}

// The cards the board shows.
inline QStringList cardsShown(const BoardScene& b) {
    QStringList out;
    for (int c = 0; c < CardCount; ++c) {
        const CardItem* item = b.card(c);
        if (item->isVisible()) out << cardLine(c, item->pos(), item->cardSize(), item->faceUp(), item->marked());
    }
    return out;
}

// The cards as the engine's state has them shown.
inline QStringList cardsOfState(const HandState& s) {
    QStringList out;
    for (int c = 0; c < CardCount; ++c) {
        const CardPicture& pic = s.View.Pictures[size_t(c)];
        if (pic.Visible)
            out << cardLine(c, QPointF(s.Cards[size_t(c)].X, s.Cards[size_t(c)].Y), QSize(pic.W, pic.H), pic.Face,
                            pic.PpeokMark == 0 || pic.PpeokMark == 1);
    }
    return out;
}

// The players' points counters as the board shows them, and as the state has them.
inline QStringList pointsShown(const BoardScene& b) {
    return {QStringLiteral("points p0 ") + b.labelText(LabelId::Points, 0), QStringLiteral("points p1 ") + b.labelText(LabelId::Points, 1)};
}
inline QStringList pointsOfState(const HandState& s) {
    QStringList out;
    for (int p = 0; p < 2; ++p) {
        const int16_t points = s.View.Labels[size_t(p)].Points;
        out << QStringLiteral("points p%1 ").arg(p) + (points >= 1 ? QString::number(points) : QString());
    }
    return out;
}

// Everything a player sees of the board, as text: the cards, which of two overlapping cards of
// one pile lies on top (`s` tells which cards form one pile), the labels and the result panel.
inline QStringList seen(const BoardScene& b, const HandState& s) {
    // A pile: the deck, a table slot, the waiting bonus cards, a captured column.
    auto pile = [&](int c) {
        const CardState& k = s.Cards[size_t(c)];
        if (k.Place == InDeck) return 1000;
        if (k.Place == OnTable) return 2000 + k.Slot;
        if (k.Place >= CapturedBase) return 3000 + 10 * k.Place + k.Kind;
        return -c; // a card in a hand lies alone
    };
    QStringList out = cardsShown(b);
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

// The lines only one of the two holds, each named by its side ("board only: ..."); empty when
// both hold the same lines in the same order.
inline QString differences(const QStringList& got, const QStringList& expected, const QString& gotSide = QStringLiteral("board"),
                           const QString& expectedSide = QStringLiteral("expected")) {
    if (got == expected) return {};
    QStringList out;
    for (const QString& line : got)
        if (!expected.contains(line)) out << gotSide + QStringLiteral(" only: ") + line;
    for (const QString& line : expected)
        if (!got.contains(line)) out << expectedSide + QStringLiteral(" only: ") + line;
    if (out.isEmpty()) out << QStringLiteral("the same lines in another order");
    return out.join(QLatin1Char('\n'));
}

// Where the board's cards and points counters differ from the engine's state; empty when nowhere.
inline QString differencesFromState(const BoardScene& b, const HandState& s) {
    return differences(cardsShown(b) + pointsShown(b), cardsOfState(s) + pointsOfState(s), QStringLiteral("board"),
                       QStringLiteral("state"));
}

// Where every item lies on the board, as text: place, size, stacking and visibility.
inline QStringList itemPlaces(const BoardScene& board) {
    QStringList out;
    for (const QGraphicsItem* item : board.items(Qt::AscendingOrder)) {
        const QRectF r = item->sceneBoundingRect();
        out << QStringLiteral("%1,%2 %3x%4 z%5 %6").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(item->zValue()).arg(item->isVisible());
    }
    return out;
}

// Mean difference per colour channel of two pictures of one size (255 when their sizes differ),
// over the pixels where `mask` (of that size) is not `key`; over all of them with key 0.
inline double meanDifference(const QImage& a, const QImage& b, const QImage& mask = {}, QRgb key = 0) {
    if (a.size() != b.size() || a.isNull()) return 255;
    double sum = 0;
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (key && (mask.pixel(x, y) | 0xff000000u) == (key | 0xff000000u)) continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            ++n;
        }
    return n ? sum / (3.0 * double(n)) : 255;
}

} // namespace boardcompare
