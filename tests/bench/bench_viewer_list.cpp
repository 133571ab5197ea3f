// The viewer's window on a record database at a year's size, as zivi-cli generate --db makes it:
// how long the window takes to be shown with its date box and today's list (against the same on
// an empty database), a rebuild of the lists ("오늘"), the largest day chosen in the date box, and
// a row opened in the info panel; then, with every hand's summary computed, the largest day
// sorted by a header click and a search across days. Prints figures; asserts nothing.
//
//   xvfb-run -a bench_viewer_list [--records N] [--days D] [--repeat R]
//   (defaults: 100000 records over 365 days, 10 repeats)
#include "tests/bench/SilentDialogs.h"
#include "browser/Dialogs.h"
#include "app/MainWindow.h"
#include "tests/app/WindowParts.h"
#include "browser/InfoPanel.h"
#include "browser/RecordList.h"
#include "browser/SearchBar.h"
#include "browser/stats/SummaryJob.h"
#include "browser/store/RecordDb.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString Cli = QStringLiteral(ZIVI_GAME_DIR "/zivi-cli");
const QString MyId = QStringLiteral("tv0001");

struct Figures {
    double median = 0, worst = 0;
};
Figures measure(int repeat, const std::function<void()>& f) {
    std::vector<double> ms;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}
// `target` 0: none.
void print(const char* what, Figures f, double target) {
    std::printf("  %-44s median %8.2f ms, worst %8.2f ms", what, f.median, f.worst);
    if (target > 0) std::printf(" (target under %.0f ms)", target);
    std::printf("\n");
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    qint64 records = 100000;
    int days = 365, repeat = 10;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--records")) records = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--days")) days = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--repeat")) repeat = std::max(1, args[i + 1].toInt());
    }
    QTemporaryDir dir;
    AppFolders folders = MakeAppFolders(QStringLiteral(ZIVI_GAME_DIR "/"));
    folders.DatabaseFile = dir.filePath(QStringLiteral("gdata.jpm"));
    folders.DownloadDir = dir.filePath(QStringLiteral("gibos/"));
    folders.ExportDir = dir.path() + QLatin1Char('/');
    folders.MyId = MyId;

    std::printf("building a database of %lld records over %d days with zivi-cli generate --db ...\n", records, days);
    QProcess p;
    p.start(Cli, {QStringLiteral("generate"), QStringLiteral("--count"), QString::number(records),
                  QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--days"), QString::number(days),
                  QStringLiteral("--myid"), MyId, QStringLiteral("--db"), folders.DatabaseFile});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "zivi-cli generate failed:\n%s\n", p.readAllStandardError().constData());
        return 1;
    }
    QString largestDay;
    qint64 largest = 0;
    {
        RecordDb db(folders.DatabaseFile);
        for (const DayCount& d : db.dayCounts())
            if (d.count > largest) largest = d.count, largestDay = d.day;
    }
    std::printf("the largest day: %s with %lld records\n", qPrintable(largestDay), largest);

    SilentDialogs dialogs;
    const auto showWindow = [&](const AppFolders& f) {
        MainWindow w(f, 350, dialogs);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w)) std::fprintf(stderr, "the window was not shown\n");
    };
    // The same window on an empty database, for the start's comparison.
    AppFolders empty = folders;
    empty.DatabaseFile = dir.filePath(QStringLiteral("empty.jpm"));
    RecordDb(empty.DatabaseFile, RecordDb::Open::CreateIfMissing);
    const Figures none = measure(repeat, [&] { showWindow(empty); });
    print("window made and shown, no records", none, 0);
    const Figures full = measure(repeat, [&] { showWindow(folders); });
    print("window made and shown (date box, today's list)", full, 600);
    std::printf("  the start with %lld records takes %.2f times the start with none (target under 1.3)\n", records,
                full.median / none.median);

    MainWindow w(folders, 350, dialogs);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return 1;
    LocalTab* tab = parts(w).localTab();
    // The date list (20 ms) and a day's rows (30 ms) together.
    print("\"오늘\": date box and today's list rebuilt", measure(repeat, [&] { tab->fillDateList(); }), 50);
    const int index = tab->dateBox()->findText(LocalTab::DayEntry(largestDay, largest));
    print("the largest day chosen in the date box", measure(repeat, [&] {
              tab->dateBox()->setCurrentIndex(index);
              emit tab->dateBox()->activated(index);
          }),
          30);
    const qint64 first = tab->model()->rows().isEmpty() ? 0 : tab->model()->rows().first().nums;
    print("a row opened in the info panel", measure(repeat, [&] { w.chooseRow(first); }), 0);
    std::printf("rows listed: %d\n", tab->model()->rowCount());

    // Every hand's summary, as the window's background job computes them.
    QElapsedTimer computing;
    computing.start();
    const SummaryUpdateResult summaries = UpdateSummaries(folders.DatabaseFile, {}, nullptr);
    std::printf("summaries of %lld records computed in %.1f s%s\n", summaries.computed, computing.nsecsElapsed() / 1e9,
                summaries.ok ? "" : " (failed)");
    print("the largest day chosen, with its summaries", measure(repeat, [&] {
              tab->dateBox()->setCurrentIndex(index);
              emit tab->dateBox()->activated(index);
          }),
          30);
    int flip = 0;
    print("the largest day sorted by a header click", measure(repeat, [&] {
              tab->model()->sort(RecordListModel::MoneyColumn, flip++ % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
          }),
          100);
    tab->model()->sort(-1, Qt::DescendingOrder);
    tab->searchBar()->textBox()->setText(QStringLiteral("result:패 event:피박"));
    print("a search across every day (lost with 피박)", measure(repeat, [&] { tab->search(); }), 50);
    std::printf("  %s\n", qPrintable(tab->model()->countText()));
    return 0;
}
