// zivi-cli png: the board after N moves, drawn by the viewer's own board, as the board shows it.
#include "board/BoardScene.h"
#include "cli/Generator.h"
#include "records/RecordFile.h"
#include "replay/Session.h"

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TstPicture : public QObject {
    Q_OBJECT
private slots:
    void pngIsTheBoardAfterNMoves();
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
        ReplaySession session;
        session.load(h.record);
        session.seek(move);
        BoardScene board(MakeAppFolders(QStringLiteral(ZIVI_GAME_DIR "/")));
        board.snapTo(session.state());
        QImage want(800, 575, QImage::Format_RGB32);
        QPainter painter(&want);
        board.render(&painter, QRectF(want.rect()), QRectF(0, 0, 800, 575));
        painter.end();
        QCOMPARE(got.convertToFormat(QImage::Format_RGB32), want);
        // At the end the result panel shows.
        if (move == 99) QCOMPARE(board.resultPanelVisible(), true);
    }
    QProcess bad;
    bad.start(QStringLiteral(ZIVI_GAME_DIR "/zivi-cli"), {QStringLiteral("png"), dir.filePath(QStringLiteral("none.gbo")), QStringLiteral("--out"), dir.filePath(QStringLiteral("x.png"))});
    QVERIFY(bad.waitForFinished(60000));
    QCOMPARE(bad.exitCode(), 2);
}

QTEST_MAIN(TstPicture)
#include "tst_picture.moc"
