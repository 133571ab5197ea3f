// The floating pictures of the board: styles, the transparent colour and its sync flag; and the
// card sheet cut by its own shape.
#include "board/BoardScene.h"
#include "board/CardItem.h"
#include "board/EffectSprite.h"
#include "tests/board/BoardFixture.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A 4 x 3 picture: a magenta frame around a blue middle, red top-left corner.
QImage picture() {
    QImage img(4, 3, QImage::Format_ARGB32);
    img.fill(qRgb(255, 0, 255));
    img.setPixel(1, 1, qRgb(0, 0, 255));
    img.setPixel(2, 1, qRgb(0, 0, 255));
    img.setPixel(0, 0, qRgb(255, 0, 0));
    return img;
}

} // namespace

class TstSprite : public QObject {
    Q_OBJECT
private slots:
    void syncTakesTheCornerColour();
    void styles_data();
    void styles();
    void refusedStyleChangesNothing();
    void noPictureClears();
    void cardSheetOfEitherShape();
    void goPictureBeyondNine();
};

void TstSprite::syncTakesTheCornerColour() {
    EffectSprite s(QSize(10, 10));
    s.setSyncTransparentColor(true);
    s.setTransparentColor(qRgb(255, 0, 255));
    s.setPicture(picture());
    QCOMPARE(s.transparentColor(), qRgb(255, 0, 0) & 0xffffff);
    QCOMPARE(qAlpha(s.surface().pixel(0, 0)), 0);   // the corner's colour is see-through
    QCOMPARE(qAlpha(s.surface().pixel(3, 0)), 255); // magenta is not, now
    // Without the flag the written colour stays.
    EffectSprite plain(QSize(10, 10));
    plain.setTransparentColor(qRgb(255, 0, 255));
    plain.setPicture(picture());
    QCOMPARE(plain.transparentColor(), qRgb(255, 0, 255) & 0xffffff);
    QCOMPARE(qAlpha(plain.surface().pixel(3, 0)), 0);
    QCOMPARE(plain.surface().pixel(1, 1), qRgb(0, 0, 255));
}

void TstSprite::styles_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("blue"); // a pixel that shows the blue middle
    QTest::newRow("natural: the sprite takes the picture's size") << 0 << QSize(4, 3) << QPoint(2, 1);
    QTest::newRow("tiled: the picture again at its width") << 1 << QSize(10, 7) << QPoint(5, 4);
    QTest::newRow("stretched: over the whole sprite") << 2 << QSize(10, 7) << QPoint(5, 3);
}

void TstSprite::styles() {
    QFETCH(int, style);
    QFETCH(QSize, size);
    QFETCH(QPoint, blue);
    EffectSprite s(QSize(10, 7));
    QVERIFY(s.setStyle(style));
    s.setTransparentColor(qRgb(255, 0, 255));
    s.setPicture(picture());
    QCOMPARE(s.size(), size);
    QCOMPARE(s.surface().size(), size);
    QCOMPARE(s.surface().pixel(blue), qRgb(0, 0, 255));
    // Tiled and stretched pictures follow a new size.
    if (style != EffectSprite::Natural) {
        s.setSize(QSize(12, 9));
        QCOMPARE(s.surface().size(), QSize(12, 9));
    }
}

void TstSprite::refusedStyleChangesNothing() {
    EffectSprite s(QSize(10, 7));
    QVERIFY(s.setStyle(EffectSprite::Stretched));
    QVERIFY(!s.setStyle(5));
    QVERIFY(!s.setStyle(-1));
    QCOMPARE(s.style(), int(EffectSprite::Stretched));
}

void TstSprite::noPictureClears() {
    EffectSprite s(QSize(10, 7));
    s.setTransparentColor(qRgb(255, 0, 255));
    s.setPicture(picture());
    s.setPicture(QImage());
    QVERIFY(s.surface().isNull());
    QCOMPARE(s.transparentColor(), QRgb(0));
}

// A card sheet of 4 columns by 15 rows shows the same cards as one of 15 by 4.
void TstSprite::cardSheetOfEitherShape() {
    const QString game = QStringLiteral(ZIVI_GAME_DIR "/");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("images"));
    const ImageFiles files = MakeImageFiles(game + QStringLiteral("images/"));
    const QImage wide(files.Whatoo);
    QVERIFY(!wide.isNull());
    const int w = wide.width() / 15, h = wide.height() / 4;
    QImage tall(4 * w, 15 * h, QImage::Format_ARGB32);
    {
        QPainter p(&tall);
        for (int i = 0; i < 60; ++i) p.drawImage((i % 4) * w, (i / 4) * h, wide.copy((i % 15) * w, (i / 15) * h, w, h));
    }
    const QString name = QFileInfo(files.Whatoo).fileName();
    QVERIFY(tall.save(dir.filePath(QStringLiteral("images/") + name), "PNG"));

    BoardScene normal(MakeAppFolders(game)), turned(MakeAppFolders(dir.path() + QLatin1Char('/')));
    auto drawn = [](BoardScene& board, int card) {
        board.placeCard(card, 100, 100, false);
        board.showCardFace(card);
        return render(board).copy(100, 100, 36, 55);
    };
    for (int card : {0, 17, 47, 50}) QCOMPARE(drawn(turned, card), drawn(normal, card));
}

// A go count beyond the go pictures shows the last one, never a card effect's picture.
void TstSprite::goPictureBeyondNine() {
    BoardScene board(gameFolders());
    auto shown = [&](int picture, int card) {
        board.showEffect(picture, QRect(424, 310, 130, 90), card >= 0, false);
        return render(board).copy(424, 310, 130, 90);
    };
    const QImage nine = shown(9, -1);
    QVERIFY(nine != shown(8, -1));
    for (int count : {10, 13, 14, 40}) QCOMPARE(shown(count, -1), nine);
    // Over a card, 10-13 are the card effects.
    QVERIFY(shown(10, 5) != nine);
}

QTEST_MAIN(TstSprite)
#include "tst_sprite.moc"
