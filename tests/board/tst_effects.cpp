// The panels' drop shadow: the darkened colour, the shadow worked out from the board's pixels, and
// the shadow item that lies behind a panel on the board.
#include "board/PictureEffects.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QTest>

namespace {

// A board whose every pixel says where it lies: red = x, green = y (both below 256), blue 200.
QImage placeBoard() {
    QImage img(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) img.setPixel(x, y, qRgb(x, y, 200));
    return img;
}

QImage whiteBoard(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::white);
    return img;
}

int grey(QRgb c) { return qRed(c); } // on a white board the shadow is grey

} // namespace

class TstEffects : public QObject {
    Q_OBJECT
private slots:
    void darkenColor_data();
    void darkenColor();
    void shadowOverWhite();
    void shadowTakesTheBoardPixelsBeneath();
    void shadowDepthIsCapped();
    void dropShadowBehindAPanel();
};

void TstEffects::darkenColor_data() {
    QTest::addColumn<int>("amount");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QRgb>("darkened");
    QTest::newRow("15 of white: the faintest shadow") << 15 << qRgb(255, 255, 255) << qRgb(240, 240, 240);
    QTest::newRow("150 of white: the darkest shadow") << 150 << qRgb(255, 255, 255) << qRgb(105, 105, 105);
    QTest::newRow("0 leaves the colour") << 0 << qRgb(12, 200, 77) << qRgb(12, 200, 77);
    QTest::newRow("255 gives black") << 255 << qRgb(12, 200, 77) << qRgb(0, 0, 0);
    // 100 - 100 x 30 / 255 = 88.24; 1 - 30/255 = 0.88; 254 - 29.88 = 224.12
    QTest::newRow("each component on its own, rounded") << 30 << qRgb(100, 1, 254) << qRgb(88, 1, 224);
    // 128 - 128 x 1 / 255 = 127.498 (down); 127 - 127 x 1 / 255 = 126.502 (up)
    QTest::newRow("rounded to the nearest") << 1 << qRgb(128, 127, 0) << qRgb(127, 127, 0);
    QTest::newRow("more than 255 stops at black") << 400 << qRgb(255, 128, 3) << qRgb(0, 0, 0);
    QTest::newRow("alpha is kept") << 15 << qRgba(255, 255, 255, 128) << qRgba(240, 240, 240, 128);
}

void TstEffects::darkenColor() {
    QFETCH(int, amount);
    QFETCH(QRgb, colour);
    QFETCH(QRgb, darkened);
    QCOMPARE(QColor::fromRgba(DarkenColor(amount, colour)), QColor::fromRgba(darkened));
}

void TstEffects::shadowOverWhite() {
    // A box of 100 x 80 over a white board: the shadow is 10 pixels deep.
    const int w = 100, h = 80, D = 10, W = w + D, H = h + D;
    const QImage s = DrawShadow(whiteBoard(W, H), w, h, D);
    QCOMPARE(s.size(), QSize(W, H));
    // The box's own area is left to the box.
    QCOMPARE(qAlpha(s.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(s.pixel(w - 1, h - 1)), 0);

    // From 150/255 darker next to the box to 15/255 at the outer edge, on both strips.
    QCOMPARE(grey(s.pixel(w, h / 2)), 105);     // right strip, next to the box
    QCOMPARE(grey(s.pixel(W - 1, h / 2)), 240); // right strip, outer edge
    QCOMPARE(grey(s.pixel(w / 2, h)), 105);     // bottom strip, next to the box
    QCOMPARE(grey(s.pixel(w / 2, H - 1)), 240); // bottom strip, outer edge
    for (int j = 1; j <= D; ++j) QCOMPARE(grey(s.pixel(W - j, h / 2)), 255 - 15 * j);
    int darkest = 255;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const QRgb p = s.pixel(x, y);
            if (qAlpha(p) == 0) continue;
            QCOMPARE(qAlpha(p), 255);
            darkest = std::min(darkest, grey(p));
        }
    QCOMPARE(darkest, 105);
    // The whole outer edge of the full-strength parts is at 15/255.
    for (int y = 8; y <= H - 6; ++y) QCOMPARE(grey(s.pixel(W - 1, y)), 240);
    for (int x = 8; x <= W - 5; ++x) QCOMPARE(grey(s.pixel(x, H - 1)), 240);

    // Offset down and to the right: the right strip's top four rows and the bottom strip's left
    // four columns show the board unchanged; the shadow fades in below them.
    for (int y = 0; y < 4; ++y)
        for (int x = w; x < W; ++x) QCOMPARE(s.pixel(x, y), qRgb(255, 255, 255));
    for (int x = 0; x < 4; ++x)
        for (int y = h; y < H; ++y) QCOMPARE(s.pixel(x, y), qRgb(255, 255, 255));
    QCOMPARE(grey(s.pixel(w, 4)), 255 - 30);  // 3 x 10 x 1
    QCOMPARE(grey(s.pixel(w, 7)), 255 - 120); // 3 x 10 x 4
    QCOMPARE(grey(s.pixel(4, h)), 255 - 30);
    QCOMPARE(grey(s.pixel(7, h)), 255 - 120);
    // The lower end of the right strip fades out towards the bottom corner.
    QCOMPARE(grey(s.pixel(W - 1, H - 4)), 255 - 12); // 3 x 1 x 4
    QCOMPARE(grey(s.pixel(W - 1, H - 1)), 255 - 3);  // 3 x 1 x 1
}

void TstEffects::shadowTakesTheBoardPixelsBeneath() {
    // Each shadow pixel darkens the board pixel at its own place.
    const QImage board = placeBoard();
    const QRect box(40, 30, 60, 50);
    const QPixmap shadow = BoardShadow(board, box);
    const QImage s = shadow.toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(s.size(), QSize(70, 60));
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            const QRgb p = s.pixel(x, y);
            if (qAlpha(p) == 0) continue;
            const QRgb under = board.pixel(box.x() + x, box.y() + y);
            // Darkened or not, the board pixel is the one beneath: the blue share says by how much.
            const int amount = 255 - qBlue(p) * 255 / 200;
            QVERIFY2(qAbs(qRed(p) - qRed(DarkenColor(amount, under))) <= 1,
                     qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            QVERIFY2(qAbs(qGreen(p) - qGreen(DarkenColor(amount, under))) <= 1,
                     qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    // The darkest pixels lie next to the box, over the board pixels next to it.
    QCOMPARE(s.pixel(60, 25), DarkenColor(150, board.pixel(100, 55)));
    QCOMPARE(s.pixel(30, 50), DarkenColor(150, board.pixel(70, 80)));
    QCOMPARE(s.pixel(69, 25), DarkenColor(15, board.pixel(109, 55)));
}

void TstEffects::shadowDepthIsCapped() {
    const QImage s = DrawShadow(whiteBoard(200, 200), 50, 40, 30);
    QCOMPARE(s.size(), QSize(64, 54)); // 14 at most
    QCOMPARE(grey(s.pixel(50, 20)), 255 - 14 * 15);
}

void TstEffects::dropShadowBehindAPanel() {
    QGraphicsScene scene(0, 0, 300, 200);
    const QImage board = whiteBoard(300, 200);
    scene.setBackgroundBrush(Qt::white);
    auto* panel = scene.addRect(0, 0, 120, 80, Qt::NoPen, Qt::blue);
    panel->setPos(30, 20);
    panel->setZValue(100);
    auto* below = scene.addRect(0, 0, 300, 200, Qt::NoPen, Qt::NoBrush); // something else on the board
    below->setZValue(50);

    // Given three times: one shadow, 10 pixels wider and higher than the panel, at its corner.
    QGraphicsPixmapItem* shadow = nullptr;
    for (int i = 0; i < 3; ++i) shadow = DropShadow(panel, board);
    int shadows = 0;
    for (QGraphicsItem* child : panel->childItems()) shadows += qgraphicsitem_cast<QGraphicsPixmapItem*>(child) != nullptr;
    QCOMPARE(shadows, 1);
    QCOMPARE(shadow->pixmap().size(), QSize(130, 90));
    QCOMPARE(shadow->scenePos(), QPointF(30, 20));
    QVERIFY(shadow->flags() & QGraphicsItem::ItemStacksBehindParent);

    QImage shot(300, 200, QImage::Format_RGB32);
    {
        QPainter p(&shot);
        scene.render(&p, QRectF(shot.rect()), scene.sceneRect());
    }
    QCOMPARE(shot.pixel(30 + 60, 20 + 40), qRgb(0, 0, 255));    // the panel on top of its shadow
    QCOMPARE(shot.pixel(30 + 120, 20 + 40), qRgb(105, 105, 105)); // right of it, darkest
    QCOMPARE(shot.pixel(30 + 60, 20 + 89), qRgb(240, 240, 240));  // below it, faintest
    QCOMPARE(shot.pixel(30 + 140, 20 + 40), qRgb(255, 255, 255)); // beyond the shadow

    // It goes and comes with the panel.
    panel->hide();
    QVERIFY(!shadow->isVisible());
    panel->show();
    QVERIFY(shadow->isVisible());
}

QTEST_MAIN(TstEffects)
#include "tst_effects.moc"
