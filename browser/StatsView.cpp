/*
 * Builds the statistics window: a row of query fields, a status line with a progress bar, and a
 * splitter with the figures table on one side and four chart tabs on the other. refresh turns the
 * fields into a StatsQuery, reads the figures on a pool thread with a database connection of its
 * own, and posts the answer back through the application's event loop. The answer is shown only if
 * the window still exists and it is the newest one asked for. showStats fills the table from
 * FigureRows and rebuilds every chart, clearing its old series and axes first. The summary job's
 * progress drives the bar, and when the job finishes the figures are read again; showStats starts
 * the job itself when hands are still pending and it is idle.
 */
#include "browser/StatsView.h"

#include "browser/stats/SummaryJob.h"
#include "records/MoneyText.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPieSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QThreadPool>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

namespace {

// `rate` is a fraction, so 0.273 becomes "27.3%".
QString Percent(double rate) { return QString::number(rate * 100, 'f', 1) + QStringLiteral("%"); }
QString Count(qint64 n) { return QString::number(n); }
// Zero is written as "0" directly; otherwise only the magnitude goes through MoneyDigits and
// FormatMoney, and a minus sign is put in front for losses.
QString Money(double m) {
    if (m == 0) return QStringLiteral("0");
    return (m < 0 ? QStringLiteral("-") : QString()) + FormatMoney(MoneyDigits(std::abs(m)));
}

const QColor WinColour(40, 110, 200), LossColour(210, 50, 50), DrawColour(150, 150, 150);
const QColor MoneyColour(20, 130, 60);
// Won amounts are divided by this for the money plot's y axis, which is labelled in 만.
constexpr double MoneyUnit = 10000;

// The view takes ownership of the new chart. Animation is off because every reading rebuilds the
// chart from scratch.
QChartView* newPlot(QWidget* parent, const char* name) {
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QLatin1String(name));
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

// The chart's series and axes taken away, for new ones.
void clearChart(QChart* chart) {
    // removeAllSeries also deletes the series. removeAxis only detaches an axis, so each axis is
    // deleted by hand. axes() returns a copy of the list, so removing axes inside the loop is
    // fine.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

} // namespace

// Qt::Window keeps the view a top-level window even when it has a parent. alive_ is shared with
// the reading threads, which may outlive the window.
StatsView::StatsView(const QString& dbFile, const QString& myId, SummaryJob* job, QWidget* parent)
    : QWidget(parent, Qt::Window), dbFile_(dbFile), job_(job), alive_(std::make_shared<bool>(true)) {
    setObjectName(QStringLiteral("statsView"));
    setWindowTitle(QStringLiteral("통계"));
    resize(980, 640);

    auto* outer = new QVBoxLayout(this);
    auto* fields = new QHBoxLayout;
    player_ = new QLineEdit(myId, this);
    player_->setObjectName(QStringLiteral("txtPLAYER"));
    player_->setPlaceholderText(QStringLiteral("아이디 또는 닉네임"));
    opponent_ = new QLineEdit(this);
    opponent_->setObjectName(QStringLiteral("txtVS"));
    opponent_->setPlaceholderText(QStringLiteral("모든 상대"));
    allDays_ = new QCheckBox(QStringLiteral("모든 날"), this);
    allDays_->setObjectName(QStringLiteral("chkALLDAYS"));
    // "All days" starts checked, so both date boxes are created disabled; the toggled handler
    // enables them when it is unchecked.
    allDays_->setChecked(true);
    const auto dateBox = [this](const char* name, const QDate& day) {
        auto* box = new QDateEdit(day, this);
        box->setObjectName(QLatin1String(name));
        box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        box->setCalendarPopup(true);
        box->setEnabled(false);
        return box;
    };
    // The default range, used once "all days" is unchecked, runs from one month ago to today.
    from_ = dateBox("dtFROM", QDate::currentDate().addMonths(-1));
    to_ = dateBox("dtTO", QDate::currentDate());
    show_ = new QPushButton(QStringLiteral("보기"), this);
    show_->setObjectName(QStringLiteral("btnSHOW"));
    show_->setDefault(true);
    fields->addWidget(new QLabel(QStringLiteral("선수"), this));
    fields->addWidget(player_, 2);
    fields->addWidget(new QLabel(QStringLiteral("상대"), this));
    fields->addWidget(opponent_, 2);
    fields->addSpacing(8);
    fields->addWidget(allDays_);
    fields->addWidget(from_);
    fields->addWidget(new QLabel(QStringLiteral("~"), this));
    fields->addWidget(to_);
    fields->addWidget(show_);
    outer->addLayout(fields);

    auto* line = new QHBoxLayout;
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblSTATUS"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("prgSUMMARY"));
    progress_->setFormat(QStringLiteral("기록 계산 중 %v / %m"));
    // A 0..0 range shows a busy bar until jobProgress sets a real range.
    progress_->setRange(0, 0);
    progress_->hide();
    line->addWidget(status_, 1);
    line->addWidget(progress_, 1);
    outer->addLayout(line);

    auto* split = new QSplitter(Qt::Horizontal, this);
    table_ = new QTableWidget(0, 3, split);
    table_->setObjectName(QStringLiteral("tblFIGURES"));
    table_->setHorizontalHeaderLabels({QStringLiteral("항목"), QStringLiteral("값"), QStringLiteral("비율")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(0, 130);
    table_->setColumnWidth(1, 110);
    plots_ = new QTabWidget(split);
    plots_->setObjectName(QStringLiteral("plots"));
    money_ = newPlot(plots_, "plotMONEY");
    results_ = newPlot(plots_, "plotRESULTS");
    doublings_ = newPlot(plots_, "plotDOUBLINGS");
    plots_->addTab(money_, QStringLiteral("돈의 흐름"));
    plots_->addTab(results_, QStringLiteral("승패"));
    plots_->addTab(doublings_, QStringLiteral("박과 멍따"));
    leads_ = newPlot(plots_, "plotLEADS");
    plots_->addTab(leads_, QStringLiteral("선과 후"));
    split->addWidget(table_);
    split->addWidget(plots_);
    // Extra width goes to the plots; the table keeps its own width.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({380, 600});
    outer->addWidget(split, 1);

    connect(allDays_, &QCheckBox::toggled, this, [this](bool all) {
        from_->setEnabled(!all);
        to_->setEnabled(!all);
    });
    // The button and Enter in either text box both start a new reading.
    connect(show_, &QPushButton::clicked, this, &StatsView::refresh);
    for (QLineEdit* box : {player_, opponent_})
        connect(box, &QLineEdit::returnPressed, this, &StatsView::refresh);
    // `job` is optional. job_ is a QPointer, so it reads as null if the job is deleted before the
    // window.
    if (job_) {
        connect(job_, &SummaryJob::progress, this, &StatsView::jobProgress);
        connect(job_, &SummaryJob::finished, this, &StatsView::jobFinished);
        // If the job is already running when the window opens, the bar is shown at once and stays
        // busy until the first progress report.
        if (job_->isRunning()) progress_->show();
    }
    // The first reading uses `myId` over all days against all opponents.
    refresh();
}

// Answers still queued check this flag before touching the window. The shared_ptr keeps the flag
// itself alive after the window is gone.
StatsView::~StatsView() { *alive_ = false; }

// When "all days" is checked, from and to keep their default values, which means no date limit.
// Text is trimmed, so spaces alone match everyone.
StatsQuery StatsView::query() const {
    StatsQuery q;
    q.player = player_->text().trimmed();
    q.opponent = opponent_->text().trimmed();
    if (!allDays_->isChecked()) {
        q.from = from_->date();
        q.to = to_->date();
    }
    return q;
}

void StatsView::refresh() {
    const StatsQuery q = query();
    // Each reading gets the next number, and reading_ counts the answers not yet received.
    const quint64 asked = ++asked_;
    ++reading_;
    status_->setText(QStringLiteral("읽는 중..."));
    // Read on a thread of the pool with a connection of its own; the answer comes back to the
    // window's thread, and only the last one asked for is shown.
    QThreadPool::globalInstance()->start([file = dbFile_, q, asked, alive = alive_, self = this] {
        // The task captures copies of the file name and the query, never the widgets, because it
        // runs off the window's thread.
        PlayerStats s;
        {
            // The inner braces close the connection before the answer is posted.
            RecordDb db(file);
            if (db.isOpen()) {
                s = ComputePlayerStats(db, q);
            } else {
                // A failed open still returns the player name and the database's error, with ok
                // false, so showStats can report the reason.
                s.player = q.player;
                s.ok = false;
                s.error = db.lastError();
            }
        }
        // qApp is the context, so the lambda runs on the main thread. qApp outlives the window, so
        // the alive check inside is what protects a deleted window.
        QMetaObject::invokeMethod(
            qApp,
            [s = std::move(s), asked, alive, self] {
                if (!*alive) return;
                // Every answer, stale or not, lowers the count, so reading() turns false only when
                // all readings are back.
                --self->reading_;
                // A stale answer is dropped. For example, after readings 3 and 4, the answer to 3
                // arrives with asked_ at 4 and is not shown.
                if (asked == self->asked_) self->showStats(s);
            },
            Qt::QueuedConnection);
    });
}

// QProgressBar takes int, so counts are clamped; a total of 3,000,000,000 shows as 2147483647.
void StatsView::jobProgress(qint64 done, qint64 total) {
    progress_->setRange(0, int(std::min<qint64>(total, INT_MAX)));
    progress_->setValue(int(std::min<qint64>(done, INT_MAX)));
    progress_->show();
}

// Newly computed summaries are in the database now, so the figures are read again to include them.
void StatsView::jobFinished() {
    progress_->hide();
    refresh();
}

// The rows come in a fixed order. rateOf gives "0.0%" when the denominator is zero; for example, 3
// lost go hands out of 12 gives "25.0%".
QList<StatsView::Figure> StatsView::FigureRows(const PlayerStats& s) {
    QList<Figure> rows;
    const auto add = [&](const QString& name, const QString& value, const QString& rate = QString()) {
        rows.append({name, value, rate});
    };
    const auto rateOf = [](qint64 n, qint64 of) { return Percent(of > 0 ? double(n) / double(of) : 0); };
    add(QStringLiteral("판 수"), Count(s.hands));
    add(QStringLiteral("승 / 패 / 무"), QStringLiteral("%1 / %2 / %3").arg(s.wins).arg(s.losses).arg(s.draws),
        Percent(s.winRate()));
    add(QStringLiteral("딴 돈"), Money(s.moneyWon));
    add(QStringLiteral("잃은 돈"), Money(s.moneyLost));
    add(QStringLiteral("합계"), Money(s.moneyNet));
    add(QStringLiteral("이긴 판의 평균 점수"), QString::number(s.averageWinPoints(), 'f', 1));
    add(QStringLiteral("고 한 판"), Count(s.goHands), Percent(s.goRate()));
    add(QStringLiteral("고 하고 이긴 판"), Count(s.goWon), Percent(s.goWinRate()));
    add(QStringLiteral("고 하고 진 판"), Count(s.goLost), rateOf(s.goLost, s.goHands));
    add(QStringLiteral("고 부른 수"), Count(s.goCalls));
    add(QStringLiteral("스톱"), Count(s.stops), Percent(s.stopRate()));
    // One row per doubling kind. Both the won and the suffered counts are shown as a share of all
    // hands.
    for (int d = 0; d < PlayerStats::DoublingCount_; ++d) {
        const DoublingCount& c = s.doublings[size_t(d)];
        add(QString::fromUtf8(PlayerStats::DoublingName(d)) + QStringLiteral(" 이김 / 당함"),
            QStringLiteral("%1 / %2").arg(c.won).arg(c.suffered),
            rateOf(c.won, s.hands) + QStringLiteral(" / ") + rateOf(c.suffered, s.hands));
    }
    // Each event is counted in hands and shown as a share of all hands.
    const std::pair<const char*, qint64> events[] = {
        {"뻑", s.ppeok},       {"첫뻑", s.firstPpeok}, {"쪽", s.kiss},          {"따닥", s.ttadak},
        {"싹쓸이", s.sweep},   {"폭탄", s.bomb},       {"흔들기", s.shake},     {"총통", s.chongtong},
        {"3뻑", s.threePpeok}, {"오광", s.fiveBrights}, {"미션 성공", s.missionsKept},
    };
    for (const auto& [name, n] : events)
        add(QString::fromUtf8(name), Count(n), rateOf(n, s.hands));
    // byLead[0] is the hands where the player led and byLead[1] those where they did not. Each
    // side's win rate is taken over that side's own hands.
    const char* const led[] = {"선일 때", "후일 때"};
    for (int i = 0; i < 2; ++i) {
        const PlayerStats::Led& l = s.byLead[size_t(i)];
        add(QString::fromUtf8(led[i]),
            QStringLiteral("%1판 %2승 %3패 %4무").arg(l.hands).arg(l.wins).arg(l.losses).arg(l.draws),
            rateOf(l.wins, l.hands));
        add(QString::fromUtf8(led[i]) + QStringLiteral(" 금액"), Money(l.money));
    }
    // These two rows appear only when there is something to report.
    if (s.unfinished > 0) add(QStringLiteral("끝나지 않은 판"), Count(s.unfinished));
    if (s.pending > 0) add(QStringLiteral("아직 계산 안 된 판"), Count(s.pending));
    return rows;
}

// Up to `most` hands, each hand is one point. Beyond that the hands are split into most/2 buckets,
// and each bucket adds its lowest and highest point in the order they came. For example, 5000
// hands with most 2000 give 1000 buckets of 5 hands each.
QList<QPointF> StatsView::MoneyCurve(const QList<MoneyPoint>& series, int most) {
    QList<QPointF> points;
    const qsizetype n = series.size();
    if (n == 0) return points;
    if (n <= most) {
        points.reserve(n);
        for (qsizetype i = 0; i < n; ++i) points.append(QPointF(double(i + 1), series[i].total));
        return points;
    }
    // Buckets of hands, each drawn as its lowest and highest total in the order they came.
    const qsizetype buckets = std::max(1, most / 2);
    for (qsizetype b = 0; b < buckets; ++b) {
        const qsizetype first = b * n / buckets, end = (b + 1) * n / buckets;
        // Bucket b covers indices [b*n/buckets, (b+1)*n/buckets); an empty bucket is skipped.
        if (first >= end) continue;
        qsizetype lo = first, hi = first;
        for (qsizetype i = first; i < end; ++i) {
            if (series[i].total < series[lo].total) lo = i;
            if (series[i].total > series[hi].total) hi = i;
        }
        for (qsizetype i : {std::min(lo, hi), std::max(lo, hi)})
            if (points.isEmpty() || points.last().x() != double(i + 1)) points.append(QPointF(double(i + 1), series[i].total));
    }
    // The final total is always drawn, even when the last hand was neither its bucket's low nor
    // its high.
    if (points.last().x() != double(n)) points.append(QPointF(double(n), series[n - 1].total));
    return points;
}

// The figures are stored even when the reading failed, so stats() always matches what was shown
// last.
void StatsView::showStats(const PlayerStats& s) {
    stats_ = s;
    // On failure the table is emptied, but the charts keep their previous contents; updated is
    // still emitted.
    if (!s.ok) {
        status_->setText(QStringLiteral("통계를 읽을 수 없습니다: ") + RecordDb::ReasonText(s.error));
        table_->setRowCount(0);
        emit updated();
        return;
    }
    QString who = s.player;
    // The ids are added unless the only id equals what was typed; a nickname matching two ids
    // shows as "nick (id1, id2)".
    if (!s.ids.isEmpty() && !(s.ids.size() == 1 && s.ids.first() == s.player))
        who += QStringLiteral(" (") + s.ids.join(QStringLiteral(", ")) + QStringLiteral(")");
    status_->setText(s.hands > 0 ? who + QStringLiteral(": ") + Count(s.hands) + QStringLiteral("판")
                                 : who + QStringLiteral(": 기록이 없습니다"));
    // When pending hands remain and the job is idle, it is started here; its finish then triggers
    // another refresh.
    if (s.pending > 0 && job_ && !job_->isRunning()) job_->start();

    const QList<Figure> rows = FigureRows(s);
    // setItem takes ownership of each new item and deletes the one it replaces.
    table_->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        table_->setItem(i, 0, new QTableWidgetItem(rows[i].name));
        // Columns 1 and 2 are right-aligned; a row without a rate gets an empty item in column 2.
        for (int c : {1, 2}) {
            auto* item = new QTableWidgetItem(c == 1 ? rows[i].value : rows[i].rate);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(i, c, item);
        }
    }
    table_->resizeRowsToContents();

    // The running total, hand by hand.
    {
        QChart* chart = money_->chart();
        clearChart(chart);
        chart->setTitle(QStringLiteral("돈의 흐름 (합계 %1)").arg(Money(s.moneyNet)));
        auto* line = new QLineSeries;
        line->setName(QStringLiteral("누적 금액"));
        line->setPen(QPen(MoneyColour, 2));
        // In units of 만 (10,000), as the players count money.
        QList<QPointF> curve = MoneyCurve(s.series);
        // lo and hi start at 0, so the y axis always includes zero.
        double lo = 0, hi = 0;
        for (QPointF& p : curve) {
            p.setY(p.y() / MoneyUnit);
            lo = std::min(lo, p.y());
            hi = std::max(hi, p.y());
        }
        line->replace(curve);
        chart->addSeries(line);
        auto* x = new QValueAxis;
        x->setTitleText(QStringLiteral("판"));
        x->setLabelFormat(QStringLiteral("%d"));
        // The x axis runs to the hand count, and to at least 1, so an empty series still gets a
        // valid range.
        x->setRange(0, double(std::max<qsizetype>(1, s.series.size())));
        x->applyNiceNumbers();
        auto* y = new QValueAxis;
        y->setTitleText(QStringLiteral("금액 (만)"));
        y->setLabelFormat(QStringLiteral("%.0f"));
        // A flat range (for example, every total zero) is widened to one unit so the axis can
        // draw.
        if (lo == hi) hi = lo + 1;
        y->setRange(lo, hi);
        y->applyNiceNumbers();
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        line->attachAxis(x);
        line->attachAxis(y);
        // The plot has a single line, so the legend is hidden.
        chart->legend()->hide();
    }
    // The results.
    {
        QChart* chart = results_->chart();
        clearChart(chart);
        chart->setTitle(QStringLiteral("승률 %1").arg(Percent(s.winRate())));
        auto* pie = new QPieSeries;
        const std::tuple<const char*, qint64, QColor> parts[] = {
            {"승", s.wins, WinColour}, {"패", s.losses, LossColour}, {"무", s.draws, DrawColour}};
        for (const auto& [name, n, colour] : parts) {
            // Zero parts are left out so no empty slices appear; with no hands the pie has no
            // slices at all.
            if (n == 0) continue;
            QPieSlice* slice = pie->append(QStringLiteral("%1 %2").arg(QString::fromUtf8(name)).arg(n), double(n));
            slice->setColor(colour);
            slice->setLabelVisible(true);
        }
        chart->addSeries(pie);
        chart->legend()->show();
    }
    // The doublings won and suffered.
    {
        QChart* chart = doublings_->chart();
        clearChart(chart);
        chart->setTitle(QStringLiteral("박과 멍따, 첫뻑: 이긴 판과 당한 판"));
        auto* won = new QBarSet(QStringLiteral("이김"));
        auto* suffered = new QBarSet(QStringLiteral("당함"));
        won->setColor(WinColour);
        suffered->setColor(LossColour);
        QStringList names;
        // most starts at 1, so the y range is at least 0..1 when every count is zero.
        qint64 most = 1;
        for (int d = 0; d < PlayerStats::DoublingCount_; ++d) {
            names << QString::fromUtf8(PlayerStats::DoublingName(d));
            *won << double(s.doublings[size_t(d)].won);
            *suffered << double(s.doublings[size_t(d)].suffered);
            most = std::max({most, s.doublings[size_t(d)].won, s.doublings[size_t(d)].suffered});
        }
        auto* bars = new QBarSeries;
        bars->append(won);
        bars->append(suffered);
        chart->addSeries(bars);
        auto* x = new QBarCategoryAxis;
        x->append(names);
        auto* y = new QValueAxis;
        y->setRange(0, double(most));
        y->setLabelFormat(QStringLiteral("%d"));
        y->applyNiceNumbers();
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        bars->attachAxis(x);
        bars->attachAxis(y);
        chart->legend()->show();
    }
    // Results by who led.
    {
        QChart* chart = leads_->chart();
        clearChart(chart);
        chart->setTitle(QStringLiteral("선일 때와 후일 때"));
        auto* bars = new QBarSeries;
        // The member pointer picks wins, losses or draws. Each set gets one value per byLead
        // entry, in the same order as the categories 선 and 후 below.
        const std::tuple<const char*, qint64 PlayerStats::Led::*, QColor> parts[] = {
            {"승", &PlayerStats::Led::wins, WinColour},
            {"패", &PlayerStats::Led::losses, LossColour},
            {"무", &PlayerStats::Led::draws, DrawColour}};
        qint64 most = 1;
        for (const auto& [name, member, colour] : parts) {
            auto* set = new QBarSet(QString::fromUtf8(name));
            set->setColor(colour);
            for (const PlayerStats::Led& l : s.byLead) {
                *set << double(l.*member);
                most = std::max(most, l.*member);
            }
            bars->append(set);
        }
        chart->addSeries(bars);
        auto* x = new QBarCategoryAxis;
        x->append({QStringLiteral("선"), QStringLiteral("후")});
        auto* y = new QValueAxis;
        y->setRange(0, double(most));
        y->setLabelFormat(QStringLiteral("%d"));
        y->applyNiceNumbers();
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        bars->attachAxis(x);
        bars->attachAxis(y);
        chart->legend()->show();
    }
    // updated is emitted only after the table and all four charts are rebuilt.
    emit updated();
}
