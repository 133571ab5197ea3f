#pragma once
// "통계": a player's hands as a whole, in a window of its own. For the user (MYID) at first, any
// id or nickname on request, over all days or a range of them, against one opponent or all: the
// figures in a table (hands, results and win rate, money, go and stop, the doublings won and
// suffered, the events, missions, results by who led) and plots beside it: the running money
// total hand by hand, the results, the doublings, the results by who led.
//
// The figures come from the hands' summaries, read on a thread of their own, so the window never
// waits for them; while the summaries are still being computed (the first time, or after records
// were added) a progress bar shows how far, and the figures are read again when they are done.

#include "browser/stats/PlayerStats.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QChart;
class QChartView;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;
class SummaryJob;

class StatsView : public QWidget {
    Q_OBJECT
public:
    // `dbFile`: the record database; `myId`: the player shown at first; `job`, when given, the
    // background computation of the summaries whose progress the window shows.
    StatsView(const QString& dbFile, const QString& myId, SummaryJob* job, QWidget* parent = nullptr);
    ~StatsView() override;

    // The query the fields make.
    StatsQuery query() const;
    // Reads the figures of the fields' query (on a thread of its own); `updated` follows.
    void refresh();
    // The figures shown last.
    const PlayerStats& stats() const { return stats_; }
    // Whether a reading is under way.
    bool reading() const { return reading_ > 0; }

    // The rows of the table: a figure's name, its value and, where it has one, its rate.
    struct Figure {
        QString name, value, rate;
    };
    static QList<Figure> FigureRows(const PlayerStats& s);
    // The running total as the plot draws it (in won; the plot shows it in 만): at most `most` points, each bucket of hands kept as
    // its lowest and highest point in their order, the last hand always kept. x is the hand's
    // place (1 for the first), y the total after it.
    static QList<QPointF> MoneyCurve(const QList<MoneyPoint>& series, int most = 2000);

    QLineEdit* playerBox() const { return player_; }
    QLineEdit* opponentBox() const { return opponent_; }
    QCheckBox* allDaysBox() const { return allDays_; }
    QDateEdit* fromBox() const { return from_; }
    QDateEdit* toBox() const { return to_; }
    QPushButton* showButton() const { return show_; }
    QProgressBar* progressBar() const { return progress_; }
    QLabel* statusLine() const { return status_; }
    QTableWidget* table() const { return table_; }
    QTabWidget* plots() const { return plots_; }
    QChartView* moneyPlot() const { return money_; }
    QChartView* resultPlot() const { return results_; }
    QChartView* doublingPlot() const { return doublings_; }
    QChartView* leadPlot() const { return leads_; }

signals:
    // New figures are shown.
    void updated();

private:
    void showStats(const PlayerStats& s);
    void jobProgress(qint64 done, qint64 total);
    void jobFinished();

    QString dbFile_;
    QPointer<SummaryJob> job_;
    QLineEdit* player_ = nullptr;
    QLineEdit* opponent_ = nullptr;
    QCheckBox* allDays_ = nullptr;
    QDateEdit *from_ = nullptr, *to_ = nullptr;
    QPushButton* show_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QTableWidget* table_ = nullptr;
    QTabWidget* plots_ = nullptr;
    QChartView *money_ = nullptr, *results_ = nullptr, *doublings_ = nullptr, *leads_ = nullptr;
    PlayerStats stats_;
    int reading_ = 0;   // readings under way
    quint64 asked_ = 0; // the number of the last reading asked for; older answers are dropped
    // Keeps the reading threads' results from reaching a window that is gone.
    std::shared_ptr<bool> alive_;
};
