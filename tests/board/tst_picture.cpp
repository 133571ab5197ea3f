// zivi-cli png: the board after N moves, drawn by the viewer's own board, as the board shows it.
#include "board/BoardScene.h"
#include "play/Generator.h"
#include "records/RecordFile.h"
#include "replay/Session.h"
#include "tests/board/BoardCompare.h"
#include "tests/board/BoardFixture.h"

#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Where the board picture has its ad box (the window's ad panel lies over it): a picture of the
// board shows plain wood there, the row above it repeated.
const QRect AdBox(586, 257, 214, 197);

// The board snapped to a record's position after `move` moves, drawn as the viewer draws it
// without its menu buttons (and with its result panel unless `withResult` is false).
QImage snappedTo(BoardScene& board, const GameRecord& record, int move, bool withResult = true) {
    ReplaySession session;
    session.load(record);
    session.seek(move);
    board.setMenuButtonsVisible(false);
    board.snapTo(session.state());
    if (!withResult) board.showResultPanel(false);
    QImage img(BoardScene::Width, BoardScene::Height, QImage::Format_RGB32);
    QPainter painter(&img);
    board.render(&painter, QRectF(img.rect()), QRectF(0, 0, BoardScene::Width, BoardScene::Height));
    painter.end();
    return img;
}

} // namespace

class TstPicture : public QObject {
    Q_OBJECT
private slots:
    void pngIsTheBoardAfterNMoves();
    void gifPlaysTheHand();
    void gifMovesBackwards();
};

namespace {

// The board as a picture shows it: the ad box filled with the row above it.
QImage withoutAdBox(QImage img) {
    img = img.convertToFormat(QImage::Format_RGB32);
    for (int y = AdBox.top(); y <= AdBox.bottom(); ++y)
        for (int x = AdBox.left(); x <= AdBox.right(); ++x) img.setPixel(x, y, img.pixel(x, AdBox.top() - 1));
    return img;
}

// The picture outside the ad box equals `expected`; inside it every row is the row above the box.
void compareWithoutAdBox(const QImage& got, const QImage& expected) {
    QImage a = got.convertToFormat(QImage::Format_RGB32), b = expected.convertToFormat(QImage::Format_RGB32);
    for (int y = AdBox.top(); y <= AdBox.bottom(); ++y)
        for (int x = AdBox.left(); x <= AdBox.right(); ++x) {
            QCOMPARE(a.pixel(x, y), a.pixel(x, AdBox.top() - 1));
            a.setPixel(x, y, 0);
            b.setPixel(x, y, 0);
        }
    QCOMPARE(a, b);
}

} // namespace

void TstPicture::pngIsTheBoardAfterNMoves() {
    QTemporaryDir dir;
    RecordGenerator gen(61);
    const GeneratedHand h = gen.next(2);
    const QString file = dir.filePath(QStringLiteral("hand.gbo"));
    QVERIFY(WriteRecordFile(file, h.record));
    for (int move : {0, 5, 99}) {
        const QString out = dir.filePath(QStringLiteral("m%1.png").arg(move));
        QProcess p;
        p.start(QStringLiteral(ZIVI_GAME_DIR "/zivi-cli"),
                {QStringLiteral("png"), file, QStringLiteral("--move"), QString::number(move), QStringLiteral("--out"), out});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QImage got(out);
        QCOMPARE(got.size(), QSize(800, 575));
        // The same board snapped to the same move, here.
        BoardScene board(gameFolders());
        compareWithoutAdBox(got, snappedTo(board, h.record, move));
        // At the end the result panel shows.
        if (move == 99) QCOMPARE(board.resultPanelVisible(), true);
    }
    QProcess bad;
    bad.start(QStringLiteral(ZIVI_GAME_DIR "/zivi-cli"), {QStringLiteral("png"), dir.filePath(QStringLiteral("none.gbo")), QStringLiteral("--out"), dir.filePath(QStringLiteral("x.png"))});
    QVERIFY(bad.waitForFinished(60000));
    QCOMPARE(bad.exitCode(), 2);
}

using boardcompare::meanDifference;

// zivi-cli gif: an animation that ends on the board the hand ends with, small enough to send.
void TstPicture::gifPlaysTheHand() {
    QTemporaryDir dir;
    RecordGenerator gen(62);
    GeneratedHand h = gen.next(2);
    for (int i = 0; i < 50 && h.moves < 20; ++i) h = gen.next(2); // a long hand
    const QString file = dir.filePath(QStringLiteral("hand.gbo"));
    QVERIFY(WriteRecordFile(file, h.record));
    struct Case {
        QStringList extra;
        int to;
    };
    for (const Case& c : {Case{{}, 99}, Case{{QStringLiteral("--from"), QStringLiteral("4"), QStringLiteral("--to"), QStringLiteral("9")}, 9}}) {
        const QString out = dir.filePath(QStringLiteral("hand%1.gif").arg(c.to));
        QProcess p;
        p.start(QStringLiteral(ZIVI_GAME_DIR "/zivi-cli"), QStringList{QStringLiteral("gif"), file, QStringLiteral("--out"), out} + c.extra);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QFileInfo(out).size() < 1500 * 1024);
        QImageReader reader(out);
        QVERIFY(reader.supportsAnimation());
        QVERIFY(reader.imageCount() > 10);
        QList<QImage> frames;
        while (reader.canRead()) frames << reader.read();
        QCOMPARE(frames.last().size(), QSize(800, 575));
        // The first frame is the board after move `from` (after the deal: never the idle board),
        // without the menu buttons or the empty ad box.
        BoardScene first(gameFolders());
        const QImage dealt = withoutAdBox(snappedTo(first, h.record, c.extra.isEmpty() ? 0 : 4));
        double diff = meanDifference(frames.first(), dealt);
        QVERIFY2(diff < 4.0, qPrintable(QString::number(diff)));
        QVERIFY(!first.emblemVisible());
        // Played to its last frame, it shows the board after move `to`; a settled hand first
        // with its result panel over it, then without.
        BoardScene board(gameFolders());
        const QImage end = withoutAdBox(snappedTo(board, h.record, c.to, false));
        diff = meanDifference(frames.last(), end);
        QVERIFY2(diff < 4.0, qPrintable(QString::number(diff)));
        if (c.to == 99) {
            BoardScene settled(gameFolders());
            diff = meanDifference(frames[frames.size() - 2], withoutAdBox(snappedTo(settled, h.record, c.to)));
            QVERIFY2(diff < 4.0, qPrintable(QString::number(diff)));
            QVERIFY(meanDifference(frames[frames.size() - 2], end) > 4.0);
        }
        // No menu button anywhere (they lie right of the upper hand, 491-581 x 8-77).
        for (const QImage& f : {frames.first(), frames.last()})
            QVERIFY(meanDifference(f.copy(491, 8, 90, 70), dealt.copy(491, 8, 90, 70)) < 4.0);
    }
}

// Moves asked for backwards: the command says what is wrong.
void TstPicture::gifMovesBackwards() {
    QTemporaryDir dir;
    RecordGenerator gen(63);
    const QString file = dir.filePath(QStringLiteral("hand.gbo"));
    QVERIFY(WriteRecordFile(file, gen.next(2).record));
    QProcess p;
    p.start(QStringLiteral(ZIVI_GAME_DIR "/zivi-cli"), {QStringLiteral("gif"), file, QStringLiteral("--out"), dir.filePath(QStringLiteral("x.gif")),
                                                       QStringLiteral("--from"), QStringLiteral("10"), QStringLiteral("--to"), QStringLiteral("5")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
    const QString said = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("--to 5")) && said.contains(QStringLiteral("--from 10")), qPrintable(said));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("x.gif"))));
}

QTEST_MAIN(TstPicture)
#include "tst_picture.moc"
