// zivi-cli png: the board after N moves, drawn by the viewer's own board, as the board shows it.
#include "board/BoardScene.h"
#include "cli/Generator.h"
#include "records/RecordFile.h"
#include "replay/Session.h"
#include "tests/board/BoardFixture.h"

#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The board snapped to a record's position after `move` moves, drawn as the viewer draws it.
QImage snappedTo(BoardScene& board, const GameRecord& record, int move) {
    ReplaySession session;
    session.load(record);
    session.seek(move);
    board.snapTo(session.state());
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
};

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
        QCOMPARE(got.convertToFormat(QImage::Format_RGB32), snappedTo(board, h.record, move));
        // At the end the result panel shows.
        if (move == 99) QCOMPARE(board.resultPanelVisible(), true);
    }
    QProcess bad;
    bad.start(QStringLiteral(ZIVI_GAME_DIR "/zivi-cli"), {QStringLiteral("png"), dir.filePath(QStringLiteral("none.gbo")), QStringLiteral("--out"), dir.filePath(QStringLiteral("x.png"))});
    QVERIFY(bad.waitForFinished(60000));
    QCOMPARE(bad.exitCode(), 2);
}

namespace {

// How far two pictures of the same size lie apart, on average per colour channel.
double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

} // namespace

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
        // Played to its last frame, held for five seconds, it shows the board after move `to`.
        QImage frame;
        while (reader.canRead()) frame = reader.read();
        QCOMPARE(frame.size(), QSize(800, 575));
        BoardScene board(gameFolders());
        const double diff = meanDifference(frame, snappedTo(board, h.record, c.to));
        QVERIFY2(diff < 4.0, qPrintable(QString::number(diff)));
    }
}

QTEST_MAIN(TstPicture)
#include "tst_picture.moc"
