// The statistics window on a real database of generated hands: its figures against the
// generator's own count of each hand, for all days or a range and against one opponent or all;
// its plots drawn offscreen (the running total's line, the results' slices in their shares); the
// window answering at once while the summaries are still being computed, with its progress bar;
// and the running total thinned for the plot without losing its highs, lows and end.
#include "browser/StatsView.h"
#include "browser/stats/SummaryJob.h"
#include "records/MoneyText.h"
#include "tests/browser/HandCorpus.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPieSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTableWidget>

using namespace fixture;

namespace {

const QString Player = QStringLiteral("tvstat"), PlayerNick = QStringLiteral("통계왕");

// 40 hands today, 30 yesterday, 30 two days ago; the first seat always the player's.
HandCorpus& corpus() {
    static HandCorpus c({40, 30, 30}, 77, {Player, PlayerNick});
    static bool summarized = (c.summarize(), true);
    Q_UNUSED(summarized);
    return c;
}

QString money(double m) { return (m < 0 ? QStringLiteral("-") : QString()) + FormatMoney(MoneyDigits(std::abs(m))); }

// The value of the table's row named `name`.
QString figure(const StatsView& v, const QString& name) {
    for (int r = 0; r < v.table()->rowCount(); ++r)
        if (v.table()->item(r, 0)->text() == name) return v.table()->item(r, 1)->text();
    return QStringLiteral("(no row %1)").arg(name);
}

// Pixels of exactly this colour in a picture.
int pixelsOf(const QImage& image, const QColor& colour) {
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) n += (line[x] & 0xffffff) == (colour.rgb() & 0xffffff);
    }
    return n;
}

using Wanted = std::function<bool(const CorpusHand&)>;
using Setup = std::function<void(StatsView&)>;

} // namespace

Q_DECLARE_METATYPE(Wanted)
Q_DECLARE_METATYPE(Setup)

class TstStatsView : public QObject {
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void plotsDrawn();
    void neverWaitsForTheSummaries();
    void moneyCurve_data();
    void moneyCurve();
};

void TstStatsView::figures_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Wanted>("wanted");
    QTest::newRow("the player by id, all days, every opponent")
        << Setup([](StatsView&) {}) << Wanted([](const CorpusHand&) { return true; });
    QTest::newRow("by nickname") << Setup([](StatsView& v) {
        v.playerBox()->clear();
        v.playerBox()->insert(PlayerNick);
    }) << Wanted([](const CorpusHand&) { return true; });
    QTest::newRow("yesterday and the day before") << Setup([](StatsView& v) {
        v.allDaysBox()->click();
        v.fromBox()->setDate(daysAgo(2));
        v.toBox()->setDate(daysAgo(1));
    }) << Wanted([](const CorpusHand& h) { return h.ago >= 1; });
    const QString opponent = corpus().hands[4].nick(1);
    QTest::newRow("one opponent") << Setup([opponent](StatsView& v) { v.opponentBox()->insert(opponent); })
                                  << Wanted([opponent](const CorpusHand& h) { return h.nick(1) == opponent; });
}

void TstStatsView::figures() {
    QFETCH(Setup, setup);
    QFETCH(Wanted, wanted);
    HandCorpus& c = corpus();
    StatsView view(c.game.db(), Player, nullptr);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.playerBox()->text(), Player);
    QTRY_VERIFY_WITH_TIMEOUT(!view.reading(), 10000);
    setup(view);
    QTest::mouseClick(view.showButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!view.reading(), 10000);

    // The generator's own count.
    qint64 hands = 0, wins = 0, losses = 0, draws = 0, go = 0;
    std::array<std::array<qint64, 2>, 2> led{}; // [who led: the player, the other][won, lost]
    double net = 0, won = 0;
    for (const CorpusHand& h : c.hands) {
        if (!wanted(h)) continue;
        ++hands;
        wins += h.won();
        losses += h.lost();
        draws += h.drawn();
        go += h.go() > 0;
        net += h.money();
        won += std::max(0.0, h.money());
        led[size_t(h.leader())][0] += h.won();
        led[size_t(h.leader())][1] += h.lost();
    }
    QVERIFY(hands > 1);
    QCOMPARE(figure(view, QStringLiteral("판 수")), QString::number(hands));
    QCOMPARE(figure(view, QStringLiteral("승 / 패 / 무")), QStringLiteral("%1 / %2 / %3").arg(wins).arg(losses).arg(draws));
    QCOMPARE(figure(view, QStringLiteral("딴 돈")), money(won));
    QCOMPARE(figure(view, QStringLiteral("합계")), money(net));
    QCOMPARE(figure(view, QStringLiteral("고 한 판")), QString::number(go));
    QVERIFY(view.statusLine()->text().contains(QString::number(hands) + QStringLiteral("판")));

    // The running total ends at the total, a point a hand; the slices are the results.
    const auto* line = qobject_cast<QLineSeries*>(view.moneyPlot()->chart()->series().value(0));
    QVERIFY(line);
    QCOMPARE(line->count(), int(hands));
    QCOMPARE(line->points().last().y(), net / 10000);
    const auto* pie = qobject_cast<QPieSeries*>(view.resultPlot()->chart()->series().value(0));
    QVERIFY(pie);
    QCOMPARE(pie->sum(), double(wins + losses + draws));
    // The results by who led, as bars: the wins' set and the losses' set, 선 then 후.
    const auto* bars = qobject_cast<QBarSeries*>(view.leadPlot()->chart()->series().value(0));
    QVERIFY(bars && bars->count() == 3);
    for (int r = 0; r < 2; ++r)
        for (int when = 0; when < 2; ++when)
            QCOMPARE(bars->barSets()[r]->at(when), double(led[size_t(when)][size_t(r)]));
}

void TstStatsView::plotsDrawn() {
    HandCorpus& c = corpus();
    StatsView view(c.game.db(), Player, nullptr);
    view.resize(980, 640);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY_WITH_TIMEOUT(!view.reading() && view.stats().hands > 0, 10000);
    // The line of the running total in its green.
    QVERIFY(pixelsOf(view.moneyPlot()->grab().toImage(), QColor(20, 130, 60)) > 200);
    // The results' slices, blue for the wins and red for the losses, in their shares.
    view.plots()->setCurrentWidget(view.resultPlot());
    const QImage pie = view.resultPlot()->grab().toImage();
    const double blue = pixelsOf(pie, QColor(40, 110, 200)), red = pixelsOf(pie, QColor(210, 50, 50));
    const PlayerStats& s = view.stats();
    QVERIFY(blue > 1000 && red > 1000);
    const double drawn = blue / red, wanted = double(s.wins) / double(s.losses);
    QVERIFY2(std::abs(drawn / wanted - 1) < 0.1, qPrintable(QStringLiteral("%1 against %2").arg(drawn).arg(wanted)));
}

void TstStatsView::neverWaitsForTheSummaries() {
    HandCorpus c({60}, 91, {Player, PlayerNick});
    SummaryJob job(c.game.db());
    job.start();
    StatsView view(c.game.db(), Player, &job);
    view.show();
    // Made without waiting: the figures are still being read, the summaries being computed.
    QVERIFY(view.reading());
    QCOMPARE(view.table()->rowCount(), 0);
    QVERIFY(view.progressBar()->isVisibleTo(&view));
    // Once computed, the figures are read again by themselves and the bar goes.
    QTRY_VERIFY_WITH_TIMEOUT(!view.reading() && view.stats().hands == 60 && view.stats().pending == 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!view.progressBar()->isVisibleTo(&view), 5000);
    QCOMPARE(figure(view, QStringLiteral("판 수")), QStringLiteral("60"));
}

void TstStatsView::moneyCurve_data() {
    QTest::addColumn<QList<double>>("totals");
    QTest::addColumn<int>("most");
    QTest::newRow("empty") << QList<double>{} << 10;
    QTest::newRow("fewer hands than points: every hand") << QList<double>{5, -3, 8} << 10;
    QList<double> walk;
    QRandomGenerator rng(3);
    double t = 0;
    for (int i = 0; i < 10000; ++i) walk << (t += rng.bounded(2001) - 1000);
    QTest::newRow("a long walk thinned") << walk << 200;
    QList<double> rising;
    for (int i = 0; i < 5001; ++i) rising << i;
    QTest::newRow("rising, an odd count") << rising << 100;
}

void TstStatsView::moneyCurve() {
    QFETCH(QList<double>, totals);
    QFETCH(int, most);
    QList<MoneyPoint> series;
    for (double t : totals) series.append({0, QString(), 0, t});
    const QList<QPointF> curve = StatsView::MoneyCurve(series, most);
    if (totals.isEmpty()) {
        QVERIFY(curve.isEmpty());
        return;
    }
    QVERIFY(curve.size() <= std::max<qsizetype>(totals.size(), most + 1));
    if (totals.size() <= most) QCOMPARE(curve.size(), totals.size());
    // In the order of the hands, each point a hand's own total; the highest, the lowest and the
    // last hand kept.
    for (int i = 0; i < curve.size(); ++i) {
        if (i > 0) QVERIFY(curve[i].x() > curve[i - 1].x());
        QCOMPARE(curve[i].y(), totals[qsizetype(curve[i].x()) - 1]);
    }
    const auto [lo, hi] = std::minmax_element(totals.begin(), totals.end());
    QVERIFY(std::any_of(curve.begin(), curve.end(), [&](QPointF p) { return p.y() == *lo; }));
    QVERIFY(std::any_of(curve.begin(), curve.end(), [&](QPointF p) { return p.y() == *hi; }));
    QCOMPARE(curve.last(), QPointF(double(totals.size()), totals.last()));
}

QTEST_MAIN(TstStatsView)
#include "tst_statsview.moc"
