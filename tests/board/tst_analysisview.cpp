// 분석 in the viewer: the replay panel's button runs the analysis in worker threads with a progress
// bar and "취소"; then the evaluation graph under the bar (drawn, and a click seeks), the move
// list's marks and better plays, the summary, and the better card outlined on the paused board;
// in the window, "분석" in the menu and the result kept in the record database's file.
#include "analysis/Analysis.h"
#include "app/MainWindow.h"
#include "board/AnalysisRunner.h"
#include "board/BoardScene.h"
#include "board/CardItem.h"
#include "board/EvalGraph.h"
#include "board/MoveList.h"
#include "board/ReplayController.h"
#include "board/ReplayPanel.h"
#include "browser/store/AnalysisCache.h"
#include "browser/store/RecordDb.h"
#include "play/Generator.h"
#include "tests/app/WindowParts.h"
#include "tests/board/BoardFixture.h"
#include "tests/browser/FakeDialogs.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

AnalysisOptions quick(int samples = 40) {
    AnalysisOptions o;
    o.samples = samples;
    o.precision = 0;
    o.seed = 5;
    return o;
}

// A generated hand whose analysis rates a play of player 0 a mistake or a blunder, and that play.
struct RatedHand {
    GameRecord record;
    HandAnalysis analysis;
    const Decision* rated = nullptr;
};
RatedHand ratedHand() {
    RatedHand out;
    RecordGenerator g(77);
    for (int i = 0; i < 40 && !out.rated; ++i) {
        const GeneratedHand h = g.next();
        out.record = h.record;
        out.analysis = AnalyseHand(h.record, quick());
        for (const Decision& d : out.analysis.decisions)
            if (d.rating != Rating::Good && d.kind == DecisionKind::Play && d.player == 0 &&
                d.alternatives[size_t(d.best)].move.play.kind == Play::Card) {
                out.rated = &d;
                break;
            }
    }
    return out;
}

} // namespace

class TstAnalysisView : public QObject {
    Q_OBJECT
    QTemporaryDir config_;
private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", config_.path().toUtf8()); }
    void panelShowsTheAnalysis();
    void cancelStopsIt();
    void windowMenuAndCache();
};

void TstAnalysisView::panelShowsTheAnalysis() {
    const RatedHand hand = ratedHand();
    QVERIFY(hand.rated);
    BoardScene board(gameFolders());
    ReplayController replay(&board, nullptr);
    replay.setTimeScale(0);
    ReplayPanel panel(&replay);
    panel.resize(207, 540);
    panel.analyser()->options = quick();
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    replay.start(hand.record);
    replay.pause();
    QVERIFY(!panel.graph()->isVisible());

    QSignalSpy finished(panel.analyser(), &AnalysisRunner::finished);
    QTest::mouseClick(panel.analyseButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 60000);
    const HandAnalysis* a = panel.analyser()->result();
    QVERIFY(a);
    QVERIFY(!panel.analysisProgress()->isVisible());
    QVERIFY(panel.graph()->isVisible());
    // The same figures as the analysis made here with the same settings.
    QCOMPARE(a->curve, hand.analysis.curve);
    QCOMPARE(int(a->curve.size()), replay.session().moveCount() + 1);

    // The summary names both players with their accuracy.
    QVERIFY(panel.summary()->isVisible());
    const QString summary = panel.summary()->text();
    for (int p = 0; p < 2; ++p) QVERIFY(summary.contains(replay.session().state().Players[size_t(p)].Nick));
    QCOMPARE(summary.count(QStringLiteral("정확도")), 2);

    // The rated move, once the board has shown it: its mark and the better play in words.
    const int m = hand.rated->move;
    replay.seek(m + 1);
    MoveListModel* list = panel.moves()->moves();
    const QString line = list->data(list->index(m), Qt::DisplayRole).toString();
    QVERIFY2(line.startsWith(QStringLiteral("%1.%2 ").arg(m + 1).arg(RatingMark(hand.rated->rating))), qPrintable(line));
    QVERIFY2(line.contains(hand.rated->advice()), qPrintable(line));
    QVERIFY(hand.rated->advice().contains(QStringLiteral(" 대신 ")));

    // Paused before the decision, the better card is outlined; playing on, it is not.
    replay.seek(m);
    const int better = hand.rated->alternatives[size_t(hand.rated->best)].move.play.card;
    QCOMPARE(board.outlinedCard(), -1); // the panel's signal reaches no board yet
    connect(&panel, &ReplayPanel::outlineCard, &board, &BoardScene::setOutlinedCard);
    replay.seek(m + 1);
    replay.seek(m);
    QCOMPARE(panel.betterCard(), better);
    QCOMPARE(board.outlinedCard(), better);
    // Drawn around the card: the outline's green on the card's edge.
    const QImage shot = render(board);
    const QRectF cardRect = board.card(better)->sceneBoundingRect();
    const QColor edge = shot.pixelColor(QPointF(cardRect.center().x(), cardRect.top() - 1).toPoint());
    QVERIFY2(edge.green() > 150 && edge.red() < 80, qPrintable(edge.name()));
    replay.seek(m + 1);
    QCOMPARE(board.outlinedCard(), -1);

    // The graph: the dot of the rated decision in its colour, and a click goes to that move.
    EvalGraph* graph = panel.graph();
    const QImage g = graph->grab().toImage();
    const QPoint dot = graph->pointOf(m + 1);
    const QColor want = hand.rated->rating == Rating::Blunder ? EvalGraph::BlunderColour() : EvalGraph::MistakeColour();
    QCOMPARE(g.pixelColor(dot * g.devicePixelRatio()), want);
    const int target = std::max(1, replay.session().moveCount() / 2);
    QTest::mouseClick(graph, Qt::LeftButton, {}, QPoint(graph->xOf(target), graph->height() / 2));
    QCOMPARE(replay.session().movesPerformed(), target);
    QCOMPARE(graph->position(), target);
}

void TstAnalysisView::cancelStopsIt() {
    RecordGenerator g(3);
    const GameRecord record = g.next().record;
    BoardScene board(gameFolders());
    ReplayController replay(&board, nullptr);
    replay.setTimeScale(0);
    ReplayPanel panel(&replay);
    panel.resize(207, 540);
    AnalysisOptions slow = quick(200000); // far more than it gets to
    panel.analyser()->options = slow;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    replay.start(record);
    replay.pause();
    QSignalSpy stopped(panel.analyser(), &AnalysisRunner::stopped);
    QTest::mouseClick(panel.analyseButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(panel.cancelButton()->isVisible() && panel.analysisProgress()->isVisible(), 10000);
    QVERIFY(!panel.analyseButton()->isEnabled());
    // The window goes on meanwhile: a step back is taken at once.
    replay.seek(3);
    QCOMPARE(replay.session().movesPerformed(), 3);
    QTest::mouseClick(panel.cancelButton(), Qt::LeftButton);
    QCOMPARE(stopped.count(), 1);
    QVERIFY(!panel.analyser()->running());
    QVERIFY(!panel.analyser()->result());
    QVERIFY(!panel.analysisProgress()->isVisible());
    QVERIFY(!panel.graph()->isVisible());
    QVERIFY(panel.analyseButton()->isEnabled());
}

// The menu's "분석" while a replay runs; its result stored in the database file's own table and
// found there the next time, `gdata` as it was.
void TstAnalysisView::windowMenuAndCache() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    AppFolders f = MakeAppFolders(QStringLiteral(ZIVI_GAME_DIR "/"));
    f.DownloadDir = dir.filePath(QStringLiteral("gibos/"));
    f.ExportDir = dir.path() + QLatin1Char('/');
    f.DatabaseFile = dir.filePath(QStringLiteral("gdata.jpm"));
    RecordGenerator g(12);
    const GameRecord record = g.next().record;
    {
        RecordDb db(f.DatabaseFile, RecordDb::Open::CreateIfMissing);
        QVERIFY(db.isOpen());
        QCOMPARE(db.saveRecord(record), RecordDb::SaveResult::Saved);
    }
    FakeDialogs dialogs;
    MainWindow w(f, 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QAction* analyse = w.findChild<QAction*>(QStringLiteral("analyseAction"));
    QVERIFY(analyse);
    QCOMPARE(analyse->text(), QStringLiteral("분석"));
    QVERIFY(!analyse->isEnabled());
    ReplayPanel* panel = parts(w).replayPanel();
    panel->analyser()->options = quick();

    for (int run = 0; run < 2; ++run) {
        w.openRecordAtStart(record);
        emit parts(w).infoPanel()->startClicked();
        QTRY_VERIFY_WITH_TIMEOUT(parts(w).replay()->running(), 5000);
        parts(w).replay()->pause();
        QVERIFY(analyse->isEnabled());
        QSignalSpy progress(panel->analyser(), &AnalysisRunner::progress);
        QSignalSpy finished(panel->analyser(), &AnalysisRunner::finished);
        analyse->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 60000);
        QVERIFY(panel->graph()->isVisible());
        // The second time the kept analysis is shown without any work.
        QCOMPARE(progress.isEmpty(), run == 1);
        QSqlQuery q(QSqlDatabase::database(parts(w).database()->connectionName()));
        QVERIFY(q.exec(QStringLiteral("SELECT nums, key, length(data) FROM zivi_analysis")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), 0); // a record from a file
        QCOMPARE(q.value(1).toString(), AnalysisKey(record, quick()));
        QVERIFY(q.value(2).toInt() > 100);
        QVERIFY(!q.next());
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM gdata")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QSignalSpy ended(parts(w).replay(), &ReplayController::ended);
        emit parts(w).scene()->menuPressed(MenuButton::End);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
        QVERIFY(!analyse->isEnabled());
    }
}

QTEST_MAIN(TstAnalysisView)
#include "tst_analysisview.moc"
