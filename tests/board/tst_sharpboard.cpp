// The board shown larger: above 1.25 times its size it draws from the double-size pictures
// (images/2x/ and the compiled-in ones), so a render at scale 2 holds their pixels, not magnified
// ones; at 1.25 and below, and back there, it draws from images/ exactly as before. Switching moves
// nothing, stops no animation, and a missing or unfit double-size picture falls back to its own.
#include "board/BoardScene.h"
#include "board/BoardView.h"
#include "board/CardItem.h"
#include "board/PictureEffects.h"
#include "play/Generator.h"
#include "replay/Session.h"
#include "art/ArtNames.h"
#include "tests/board/BoardCompare.h"

#include <QAbstractAnimation>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using boardcompare::itemPlaces;
using boardcompare::meanDifference;

namespace {

const QString kImages = QStringLiteral(ZIVI_GAME_DIR "/images/");
const QString kImages2x = kImages + QLatin1String(zivi::art::kDoubleSizeFolder);
const QStringList kImageNames = {
    QStringLiteral("GAME2.JPG"), QStringLiteral("whatoo.gif"), QStringLiteral("MIS.jpg"),
    QStringLiteral("MIX.JPG"),   QStringLiteral("GONUM.GIF"),  QStringLiteral("RESULT.jpg"),
    QStringLiteral("TONG.gif"),  QStringLiteral("WAVEOK.gif"), QStringLiteral("MNUM.gif"),
    QStringLiteral("O.gif"),     QStringLiteral("X.gif")};

AppFolders gameFolders(const QString& dir = QStringLiteral(ZIVI_GAME_DIR "/")) {
    return MakeAppFolders(dir);
}

QImage load(const QString& path) {
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

// The board drawn at `scale` as the view draws it (smooth pictures).
QImage render(BoardScene& board, qreal scale) {
    QImage img(int(std::ceil(BoardScene::Width * scale)), int(std::ceil(BoardScene::Height * scale)),
               QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    board.render(&p, QRectF(img.rect()), QRectF(0, 0, BoardScene::Width, BoardScene::Height));
    return img;
}

// A board state: the idle board, a hand two moves in, or a settled hand.
enum State { Idle, Playing, Settled };

HandState handState(State state) {
    RecordGenerator gen(7);
    const GeneratedHand h = gen.next(0);
    ReplaySession session;
    session.load(h.record);
    session.seek(state == Playing ? 2 : session.moveCount());
    return session.state();
}

void setUp(BoardScene& board, State state) {
    if (state != Idle) board.snapTo(handState(state));
}

// A card of player 0's hand lying face up at full size; -1 when none does.
int handCard(const BoardScene& board, const HandState& s) {
    for (int i = 0; i < HandPlaces; ++i) {
        const int c = s.Boards[0].Hand[size_t(i)];
        if (c >= 0 && board.card(c)->isVisible() && board.card(c)->faceShown() &&
            board.card(c)->cardSize() == QSize(36, 55))
            return c;
    }
    return -1;
}

QImage sheetCell(const QImage& sheet, int image) {
    const int w = sheet.width() / 15, h = sheet.height() / 4;
    return sheet.copy(((image - 1) % 15) * w, ((image - 1) / 15) * h, w, h);
}

// A copy of the game folder's pictures in `dir`/images/, with or without the double-size set.
bool copyImages(const QString& dir, bool withDoubleSize) {
    if (!QDir().mkpath(dir + QStringLiteral("/images/2x"))) return false;
    for (const QString& name : kImageNames) {
        if (!QFile::copy(kImages + name, dir + QStringLiteral("/images/") + name)) return false;
        if (withDoubleSize && !QFile::copy(kImages2x + name, dir + QStringLiteral("/images/2x/") + name))
            return false;
    }
    if (!withDoubleSize) QDir(dir + QStringLiteral("/images/2x")).removeRecursively();
    return true;
}

} // namespace

class TstSharpBoard : public QObject {
    Q_OBJECT
  private slots:
    void doubleSizeFiles_data();
    void doubleSizeFiles();
    void sharpAtScaleTwo_data();
    void sharpAtScaleTwo();
    void viewSwitchesAtThreshold_data();
    void viewSwitchesAtThreshold();
    void crossingBackDrawsAsBefore();
    void switchingMovesNothing();
    void animationsRunOn();
    void fallsBackToOwnPicture_data();
    void fallsBackToOwnPicture();
    void switchTimes();
};

void TstSharpBoard::doubleSizeFiles_data() {
    QTest::addColumn<QString>("single");
    QTest::addColumn<QString>("doubled");
    for (const QString& name : kImageNames)
        QTest::newRow(qPrintable(QStringLiteral("images/") + name)) << kImages + name << kImages2x + name;
    for (const char* name : zivi::art::kViewerBoardPictures)
        QTest::newRow(name) << QString::fromLatin1(name) << zivi::art::DoubleSizeName(name);
}

void TstSharpBoard::doubleSizeFiles() {
    QFETCH(QString, single);
    QFETCH(QString, doubled);
    QImageReader one(single), two(doubled);
    QVERIFY2(two.canRead(), qPrintable(doubled));
    QCOMPARE(two.format(), one.format()); // the same kind of file as its name says
    QCOMPARE(two.size(), one.size() * 2);
}

// A part of the board rendered at scale 2 is the double-size picture's own pixels, and far from
// the single-size picture magnified.
void TstSharpBoard::sharpAtScaleTwo_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("file"); // in images/ (and images/2x/), or a compiled-in picture
    QTest::addColumn<QRect>("part");   // of the picture, at its single size; empty: a hand card
    QTest::addColumn<QPoint>("at");    // where that part lies on the board
    QTest::addColumn<uint>("key");     // see-through colour of the picture, 0 none
    QTest::newRow("board picture: pile rows")
        << int(Idle) << "GAME2.JPG" << QRect(0, 100, 200, 60) << QPoint(0, 100) << 0u;
    QTest::newRow("board picture: player panel")
        << int(Idle) << "GAME2.JPG" << QRect(592, 30, 190, 60) << QPoint(592, 30) << 0u;
    QTest::newRow("idle mission box")
        << int(Idle) << "MIS.jpg" << QRect(5 * 210, 0, 210, 88) << QPoint(588, 137) << 0u;
    QTest::newRow("emblem") << int(Idle) << QString::fromLatin1(zivi::art::kEmblem) << QRect(0, 0, 153, 151)
                            << QPoint(270, 204) << uint(zivi::art::kEmblemKey);
    QTest::newRow("card face in the hand") << int(Playing) << "whatoo.gif" << QRect() << QPoint() << 0u;
    QTest::newRow("result panel's button")
        << int(Settled) << "RESULT.jpg" << QRect(104, 162, 202, 44) << QPoint(220 + 104, 181 + 162) << 0u;
}

void TstSharpBoard::sharpAtScaleTwo() {
    QFETCH(int, state);
    QFETCH(QString, file);
    QFETCH(QRect, part);
    QFETCH(QPoint, at);
    QFETCH(uint, key);
    const bool compiled = file.startsWith(QLatin1Char(':'));
    QImage one = load(compiled ? file : kImages + file);
    QImage two = load(compiled ? zivi::art::DoubleSizeName(qPrintable(file)) : kImages2x + file);
    QVERIFY(!one.isNull() && !two.isNull());

    BoardScene board(gameFolders());
    setUp(board, State(state));
    if (part.isNull()) { // a card of the hand: its cell of the card sheets
        const int card = handCard(board, handState(Playing));
        QVERIFY(card >= 0);
        at = board.card(card)->pos().toPoint();
        const int image = card < 48 ? card + 1 : card + 4;
        one = sheetCell(one, image);
        two = sheetCell(two, image);
        part = QRect(0, 0, 36, 55);
    }
    if (state == Settled) QVERIFY(board.resultPanelVisible());
    board.setDisplayScale(2);
    QCOMPARE(board.pictureScale(), 2);
    const QImage shown = render(board, 2).copy(QRect(at * 2, part.size() * 2));
    const QRect part2(part.topLeft() * 2, part.size() * 2);
    const QImage sharp = two.copy(part2);
    const QImage magnified =
        one.copy(part).scaled(part.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double toSharp = meanDifference(shown, sharp, sharp, key),
                 toMagnified = meanDifference(shown, magnified, sharp, key);
    // Drawn 1:1 from the double-size picture; a magnified picture would be well off it.
    QVERIFY2(toSharp < 0.2 && toMagnified > 1.0,
             qPrintable(QStringLiteral("to the double-size picture %1, to the magnified one %2")
                            .arg(toSharp)
                            .arg(toMagnified)));
}

// The view's scale decides the set: the double size above 1.25, the own size up to it.
void TstSharpBoard::viewSwitchesAtThreshold_data() {
    QTest::addColumn<QList<qreal>>("scales");
    QTest::addColumn<QList<int>>("sets");
    QTest::newRow("own size") << QList<qreal>{1} << QList<int>{1};
    QTest::newRow("1.2 stays") << QList<qreal>{1.2} << QList<int>{1};
    QTest::newRow("1.25 stays") << QList<qreal>{1.25} << QList<int>{1};
    QTest::newRow("just above 1.25") << QList<qreal>{1.3} << QList<int>{2};
    QTest::newRow("twice and more") << QList<qreal>{2, 3.5} << QList<int>{2, 2};
    QTest::newRow("up and down again")
        << QList<qreal>{2, 1.2, 1.5, 1.25, 1, 2} << QList<int>{2, 1, 2, 1, 1, 2};
}

void TstSharpBoard::viewSwitchesAtThreshold() {
    QFETCH(QList<qreal>, scales);
    QFETCH(QList<int>, sets);
    BoardScene board(gameFolders());
    BoardView view(&board);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(board.pictureScale(), 1);
    for (int i = 0; i < scales.size(); ++i) {
        // The window's size changes; the view rescales the board when it settles.
        view.resize(qRound(BoardScene::Width * scales[i]), qRound(BoardScene::Height * scales[i]));
        QTRY_COMPARE_WITH_TIMEOUT(view.boardScale(), view.fittingScale(), 5000);
        QVERIFY2(std::abs(view.boardScale() - scales[i]) < 0.01,
                 qPrintable(QString::number(view.boardScale())));
        QCOMPARE(board.pictureScale(), sets[i]);
    }
}

// Back at the own size, the board draws exactly what a board never shown larger draws, and the
// double size again exactly what it drew the first time.
void TstSharpBoard::crossingBackDrawsAsBefore() {
    BoardScene fresh(gameFolders()), board(gameFolders());
    setUp(fresh, Settled);
    setUp(board, Settled);
    const QImage before = render(fresh, 1);
    board.setDisplayScale(2);
    const QImage firstDouble = render(board, 2);
    board.setDisplayScale(1.2);
    QCOMPARE(board.pictureScale(), 1);
    QVERIFY(render(board, 1) == before);
    board.setDisplayScale(2.5);
    QVERIFY(render(board, 2) == firstDouble);
    board.setDisplayScale(1);
    QVERIFY(render(board, 1) == before);
}

// Switching changes pictures only: every item keeps its place, size, stacking and visibility.
void TstSharpBoard::switchingMovesNothing() {
    BoardScene board(gameFolders());
    setUp(board, Settled);
    const int16_t shaken[] = {8, 9, 10};
    board.showCommonPanel(CommonBox::Shake, shaken);
    board.setNextDeckCard(5);
    board.placeBombMarker(0, 0, QRect(400, 470, 36, 55));
    board.showEffect(3, QRect(200, 200, 130, 90), false, false);
    // A widget panel with its shadow, as the record info panel has one.
    auto* panel = new QWidget; // the board's from here on
    panel->resize(300, 200);
    QGraphicsProxyWidget* proxy = board.addPanel(panel, QPoint(183, 64));
    proxy->show();
    QGraphicsPixmapItem* shadow = DropShadow(proxy, board.boardPicture());
    QCOMPARE(shadow->pixmap().devicePixelRatio(), 1.0);
    const QStringList before = itemPlaces(board);
    board.setDisplayScale(2);
    QCOMPARE(itemPlaces(board), before);
    QCOMPARE(shadow->pixmap().devicePixelRatio(), 2.0); // made anew from the double-size board
    board.setDisplayScale(1);
    QCOMPARE(itemPlaces(board), before);
    QCOMPARE(shadow->pixmap().devicePixelRatio(), 1.0);
}

// A card gliding and a bomb bursting while the board crosses the threshold both ways go on to
// their ends; the bomb comes back as the card of the set drawn then.
void TstSharpBoard::animationsRunOn() {
    BoardScene board(gameFolders());
    board.placeCard(12, 100, 300, true);
    const QPointer<QAbstractAnimation> glide = board.moveCard(12, QPoint(100, 300), QPoint(400, 300), QSize(36, 55), true, false, 600);
    QVERIFY(glide);
    QSignalSpy glided(glide, &QAbstractAnimation::finished);
    board.placeBombMarker(1, 0, QRect(450, 470, 36, 55));
    const QPointer<QAbstractAnimation> burst = board.burstBomb(1, 0, 150);
    QVERIFY(burst);
    QSignalSpy burstDone(burst, &QAbstractAnimation::finished);
    QTRY_VERIFY_WITH_TIMEOUT(board.card(12)->pos().x() > 100, 5000);
    board.setDisplayScale(2);
    QVERIFY(glide && burst);
    QCOMPARE(glide->state(), QAbstractAnimation::Running);
    QCOMPARE(burst->state(), QAbstractAnimation::Running);
    QTRY_COMPARE_WITH_TIMEOUT(glided.count(), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(burstDone.count(), 1, 5000);
    QCOMPARE(board.card(12)->pos(), QPointF(400, 300));
    QVERIFY(board.card(12)->faceUp());
    // The bomb picture is the double-size card again, in its own place and size.
    QGraphicsPixmapItem* bomb = nullptr;
    for (QGraphicsItem* item : board.items())
        if (auto* p = dynamic_cast<QGraphicsPixmapItem*>(item); p && item->pos() == QPointF(450, 470))
            bomb = p;
    QVERIFY(bomb);
    QVERIFY(!bomb->isVisible());
    QCOMPARE(bomb->pixmap().devicePixelRatio(), 2.0);
    QCOMPARE(bomb->boundingRect().size(), QSizeF(36, 55));

    // And down again while a card glides.
    const QPointer<QAbstractAnimation> back =
        board.moveCard(12, QPoint(400, 300), QPoint(100, 300), QSize(36, 55), true, false, 600);
    QVERIFY(back);
    QSignalSpy backDone(back, &QAbstractAnimation::finished);
    QTRY_VERIFY_WITH_TIMEOUT(board.card(12)->pos().x() < 400, 5000);
    board.setDisplayScale(1);
    QVERIFY(back);
    QCOMPARE(back->state(), QAbstractAnimation::Running);
    QTRY_COMPARE_WITH_TIMEOUT(backDone.count(), 1, 5000);
    QCOMPARE(board.card(12)->pos(), QPointF(100, 300));
}

// Without a usable double-size picture the board draws its own picture, magnified, and says
// nothing; the other double-size pictures (the compiled-in ones always) are still used.
void TstSharpBoard::fallsBackToOwnPicture_data() {
    QTest::addColumn<bool>("folder");      // images/2x/ there at all
    QTest::addColumn<QByteArray>("sheet"); // what 2x/whatoo.gif holds: "" as drawn, "none", "single", "junk"
    QTest::newRow("no double-size folder") << false << QByteArray();
    QTest::newRow("card sheet missing") << true << QByteArray("none");
    QTest::newRow("card sheet of the own size") << true << QByteArray("single");
    QTest::newRow("card sheet unreadable") << true << QByteArray("junk");
}

void TstSharpBoard::fallsBackToOwnPicture() {
    QFETCH(bool, folder);
    QFETCH(QByteArray, sheet);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(copyImages(dir.path(), folder));
    const QString sheet2x = dir.path() + QStringLiteral("/images/2x/whatoo.gif");
    if (sheet == "none") QVERIFY(QFile::remove(sheet2x));
    if (sheet == "single")
        QVERIFY(QFile::remove(sheet2x) && QFile::copy(kImages + QStringLiteral("whatoo.gif"), sheet2x));
    if (sheet == "junk") {
        QFile f(sheet2x);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("GIF89a but nothing more");
    }
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const AppFolders folders = gameFolders(dir.path() + QLatin1Char('/'));
    BoardScene own(folders), board(folders);
    setUp(own, Playing);
    setUp(board, Playing);
    board.setDisplayScale(2);
    const QImage magnified = render(own, 2), shown = render(board, 2);
    const int card = handCard(board, handState(Playing));
    QVERIFY(card >= 0);
    const QRect cardPart(board.card(card)->pos().toPoint() * 2, QSize(72, 110));
    QCOMPARE(meanDifference(shown.copy(cardPart), magnified.copy(cardPart)), 0.0);
    // The board picture: sharp when the folder is there.
    const QRect felt(20, 280, 160, 560); // left of the table's places
    const double toSharp =
        meanDifference(shown.copy(felt), load(kImages2x + QStringLiteral("GAME2.JPG")).copy(felt));
    QCOMPARE(toSharp < 0.2, folder);
}

// Figures, not limits: how long the first switch (reading the double-size set) and later ones take.
void TstSharpBoard::switchTimes() {
    BoardScene board(gameFolders());
    setUp(board, Settled);
    QElapsedTimer t;
    t.start();
    board.setDisplayScale(2);
    const qint64 first = t.nsecsElapsed();
    qint64 later = 0;
    const int rounds = 10;
    t.restart();
    for (int i = 0; i < rounds; ++i) {
        board.setDisplayScale(1);
        board.setDisplayScale(2);
    }
    later = t.nsecsElapsed() / (2 * rounds);
    qInfo("switch to the double-size set: first %.1f ms (reads images/2x/), later %.2f ms", first / 1e6,
          later / 1e6);
    // For looking at: the settled board at scale 2, sharp and magnified.
    const QString out = qEnvironmentVariable("ZIVI_SHARPBOARD_PNG");
    if (!out.isEmpty()) {
        QVERIFY(render(board, 2).save(out + QStringLiteral("/board-2x-sharp.png")));
        board.setDisplayScale(1);
        QVERIFY(render(board, 2).save(out + QStringLiteral("/board-2x-magnified.png")));
    }
}

QTEST_MAIN(TstSharpBoard)
#include "tst_sharpboard.moc"
