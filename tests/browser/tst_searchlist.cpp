// The local list beside its result: the time, the opponent, the points, the money and the hand's
// marks, checked against what the generator says of each hand; rows without a summary yet, filled
// in by the real background job; a header click sorting a day of more than a page in the
// database; and the search bar's filters, each set as the user sets it, against the generator's
// facts, with the results across days and their count.
#include "browser/RecordList.h"
#include "browser/SearchBar.h"
#include "records/MoneyText.h"
#include "tests/browser/HandCorpus.h"
#include "tests/browser/LocalList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <functional>

using namespace fixture;

namespace {

using Column = RecordListModel::Column;

// Text typed into a box (Korean included, which key clicks cannot type).
void type(QLineEdit* box, const QString& text) {
    // Focus first so the box behaves as one the user is typing in; insert() puts the text at the
    // cursor without key events, so input-method text arrives whole.
    box->setFocus();
    box->insert(text);
}

// Reads the display text of one cell; an index the model cannot give yields an empty string.
QString cell(const LocalTab& tab, int row, int column) {
    return tab.model()->index(row, column).data().toString();
}

// Every page read.
void readAll(LocalTab& tab) {
    while (tab.model()->canFetchMore(QModelIndex())) tab.model()->fetchMore(QModelIndex());
}

// A click on a column's header, as the user makes it (the list scrolled sideways to it first).
void clickHeader(LocalTab& tab, int column) {
    // The click point is found in header viewport coordinates, which depend on the horizontal
    // scroll, so the column is scrolled into view before its position is read.
    QTreeView* view = tab.listView();
    view->scrollTo(tab.model()->index(0, column));
    QHeaderView* header = view->header();
    // The middle of the section, both across and down, so the click cannot fall on a neighbouring
    // section or the resize handle at its edge.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// The day: 560 hands today (more than a page), 20 on each of the three days before.
HandCorpus& corpus() {
    // Built once and shared by every test here: today holds PageSize + 60 hands, so the day needs
    // a second page; three earlier days hold 20 each, 620 hands in all.
    static HandCorpus c({RecordListModel::PageSize + 60, 20, 20, 20}, 24);
    // The comma expression runs summarize() exactly once, on the first call, because a
    // function-local static is initialised only once.
    static bool summarized = (c.summarize(), true);
    Q_UNUSED(summarized);
    return c;
}

using Setup = std::function<void(SearchBar&, LocalTab&)>;
using Wanted = std::function<bool(const CorpusHand&)>;

} // namespace

// Registering the std::function types lets QTest::addColumn and QFETCH carry them through
// QVariant.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Wanted)

class TstSearchList : public QObject {
    Q_OBJECT

private slots:
    void columnsFromSummaries();
    void filledInAsComputed();
    void headerSorts_data();
    void headerSorts();
    void searchFilters_data();
    void searchFilters();
    void searchEndsWithTheDay();
    void aPlayersSide();
};

// Uses the already summarized corpus, so every column can be compared against the generator's own
// facts.
void TstSearchList::columnsFromSummaries() {
    HandCorpus& c = corpus();
    RecordDb db(c.game.db());
    LocalTab tab(&db, Me);
    tab.resize(300, 700);
    tab.show();
    tab.fillDateList();
    readAll(tab);
    // After readAll the model holds every page of today, not just the first PageSize rows.
    QCOMPARE(tab.model()->rowCount(), RecordListModel::PageSize + 60);
    // A single day's list hides the day column; the search results below show it.
    QVERIFY(tab.listView()->isColumnHidden(Column::DayColumn));
    // The headers are compared in column order, so this list must follow the Column enumeration
    // from 0 up to ColumnCount.
    const QStringList headers{"구분", "내용", "날짜", "시각", "상대", "점수", "금액", "표시"};
    for (int col = 0; col < Column::ColumnCount; ++col)
        QCOMPARE(tab.model()->headerData(col, Qt::Horizontal).toString(), headers[col]);

    const std::pair<Event, QString> marks[] = {{Event::Bomb, "폭"},       {Event::Shake, "흔"},     {Event::Chongtong, "총통"},
                                               {Event::ThreePpeokWin, "3뻑"}, {Event::Gwangbak, "광박"}, {Event::Pibak, "피박"},
                                               {Event::Meongbak, "멍박"},   {Event::Gobak, "고박"}};
    int seen[std::size(marks)] = {};
    for (int row = 0; row < tab.model()->rowCount(); ++row) {
        // Rows are matched to generated hands by record number, so the check does not depend on
        // the list's order.
        const CorpusHand* h = c.byNums(tab.model()->rows()[row].nums);
        QVERIFY(h);
        const QString what = QStringLiteral("row %1 (%2)").arg(row).arg(h->nums);
        // wtime is "yyyy-MM-dd HH:mm:ss"; its five characters from index 11 are "HH:mm", the form
        // the time column shows.
        QVERIFY2(cell(tab, row, Column::TimeColumn) == h->g.record.wtime.mid(11, 5), qPrintable(what));
        // The second seat's nickname is the one the list names as the opponent.
        QVERIFY2(cell(tab, row, Column::OpponentColumn) == h->nick(1), qPrintable(what));
        // Money as the players write it, with its sign; a hand settled for nothing says "0".
        const double m = h->money();
        // For example, m = -12345 expects "-" followed by FormatMoney(MoneyDigits(12345)); only a
        // zero total drops the sign.
        const QString money = m == 0 ? QStringLiteral("0") : (m > 0 ? "+" : "-") + FormatMoney(MoneyDigits(std::abs(m)));
        QVERIFY2(cell(tab, row, Column::MoneyColumn) == money, qPrintable(what));
        // A loss in red, in the money's column as in the result's.
        const QVariant colour = tab.model()->index(row, Column::MoneyColumn).data(Qt::ForegroundRole);
        // The foreground is set only for a lost hand with a negative amount, so a lost hand
        // settled for zero must have no colour.
        QCOMPARE(colour.isValid(), h->lost() && m < 0);
        // Points are compared only for won hands; other endings leave what the column shows
        // unchecked.
        if (h->g.ending == Ending::Win)
            QVERIFY2(cell(tab, row, Column::PointsColumn) == QString::number(h->g.points), qPrintable(what));
        // The marks are space-separated words; SkipEmptyParts keeps doubled spaces from making
        // empty entries.
        const QStringList shown = cell(tab, row, Column::EventsColumn).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A hand with three go must show the word "3고"; a hand with none must show no go word at
        // all.
        QVERIFY2(shown.contains(QString::number(h->go()) + QStringLiteral("고")) == (h->go() > 0), qPrintable(what));
        for (size_t m = 0; m < std::size(marks); ++m) {
            QVERIFY2(shown.contains(marks[m].second) == h->has(marks[m].first),
                     qPrintable(what + QStringLiteral(": ") + marks[m].second + QStringLiteral(" in ") + shown.join(',')));
            // The bool counts as 0 or 1, so seen[m] becomes the number of hands carrying that
            // mark.
            seen[m] += h->has(marks[m].first);
        }
    }
    // The day holds every kind of mark at least once, so that each was compared shown as well.
    for (size_t m = 0; m < std::size(marks); ++m) QVERIFY2(seen[m] > 0, qPrintable(marks[m].second));
}

void TstSearchList::filledInAsComputed() {
    // A fresh corpus of 30 hands that is never summarized, so the list starts with only what the
    // table itself holds.
    HandCorpus c({30}, 5);
    RecordDb db(c.game.db());
    LocalTab tab(&db, Me);
    tab.show();
    tab.fillDateList();
    // Thirty rows fit in the first page, so no readAll is needed.
    QCOMPARE(tab.model()->rowCount(), 30);
    // The order is kept so the summaries can be shown not to reorder the rows as they arrive.
    const QList<qint64> order = listedNums(tab);
    // Before the summaries: what the table holds, nothing of the replay.
    for (int row = 0; row < 30; ++row) {
        QVERIFY(!cell(tab, row, Column::ContentColumn).isEmpty());
        QVERIFY(!cell(tab, row, Column::TimeColumn).isEmpty());
        QVERIFY(cell(tab, row, Column::MoneyColumn).isEmpty());
    }
    // The background job, as the window runs it; the list fills in at its progress.
    SummaryJob job(c.game.db());
    // Both signals are connected, so hands summarized after the last progress report are still
    // filled in when the job finishes.
    connect(&job, &SummaryJob::progress, &tab, &LocalTab::fillSummaries);
    connect(&job, &SummaryJob::finished, &tab, &LocalTab::fillSummaries);
    // The spy is made before start() so no dataChanged from the job can be missed.
    QSignalSpy changed(tab.model(), &QAbstractItemModel::dataChanged);
    job.start();
    // QTRY polls while running the event loop, which delivers the job's signals; it fails after 20
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(tab.model()->rows().begin(), tab.model()->rows().end(),
                                         [](const QueryRow& r) { return r.summarized; }),
                             20000);
    QVERIFY(changed.count() > 0);
    QCOMPARE(listedNums(tab), order);
    for (int row = 0; row < 30; ++row) {
        const CorpusHand* h = c.byNums(order[row]);
        QCOMPARE(cell(tab, row, Column::OpponentColumn), h->nick(1));
        // Money stays empty only for a hand that is neither settled nor drawn.
        QCOMPARE(cell(tab, row, Column::MoneyColumn).isEmpty(), !h->settled() && !h->drawn());
    }
}

// Each row pairs a column with a key that gives every generated hand a number, from which the
// expected sorted order is rebuilt.
void TstSearchList::headerSorts_data() {
    using Key = std::function<double(const CorpusHand&)>;
    QTest::addColumn<int>("column");
    QTest::addColumn<Key>("key");
    QTest::newRow("money") << int(Column::MoneyColumn) << Key([](const CorpusHand& h) { return h.money(); });
    QTest::newRow("points") << int(Column::PointsColumn) << Key([](const CorpusHand& h) { return double(h.g.points); });
    QTest::newRow("time of play") << int(Column::TimeColumn) << Key([](const CorpusHand& h) {
        // The play time is turned into seconds since the epoch so it sorts as a number.
        return double(QDateTime::fromString(h.g.record.wtime, QStringLiteral("yyyy-MM-dd HH:mm:ss")).toSecsSinceEpoch());
    });
}

void TstSearchList::headerSorts() {
    using Key = std::function<double(const CorpusHand&)>;
    QFETCH(int, column);
    QFETCH(Key, key);
    HandCorpus& c = corpus();
    RecordDb db(c.game.db());
    LocalTab tab(&db, Me);
    tab.resize(300, 700);
    tab.show();
    // Waiting for exposure gives the header real geometry before it is clicked.
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    tab.fillDateList();
    QList<const CorpusHand*> today;
    for (const CorpusHand& h : c.hands)
        if (h.ago == 0) today << &h;
    // The test only means something if the day is longer than one page.
    QVERIFY(today.size() > RecordListModel::PageSize);

    // Two clicks on the same header: the first sorts by it, the second reverses the order.
    for (int click = 0; click < 2; ++click) {
        clickHeader(tab, column);
        QHeaderView* header = tab.listView()->header();
        QCOMPARE(header->sortIndicatorSection(), column);
        // The direction is read from the header rather than assumed, so the test holds whichever
        // order the first click picks.
        const bool descending = header->sortIndicatorOrder() == Qt::DescendingOrder;
        // The first page is the day's first rows in that order, not a page sorted on its own.
        QCOMPARE(tab.model()->rowCount(), RecordListModel::PageSize);
        QList<const CorpusHand*> wanted = today;
        std::sort(wanted.begin(), wanted.end(), [&](const CorpusHand* a, const CorpusHand* b) {
            const double ka = key(*a), kb = key(*b);
            // Ties fall back to the record number in the same direction, so the expected order is
            // complete; for example, two hands both at 0 money sort by nums.
            if (ka != kb) return descending ? ka > kb : ka < kb;
            return descending ? a->nums > b->nums : a->nums < b->nums;
        });
        QList<qint64> wantedNums;
        for (const CorpusHand* h : wanted) wantedNums << h->nums;
        QCOMPARE(listedNums(tab), wantedNums.mid(0, RecordListModel::PageSize));
        readAll(tab);
        QCOMPARE(listedNums(tab), wantedNums);
        // A row chosen in the sorted list is that row's record.
        const qint64 last = wantedNums.last();
        // The last hand of the sorted day can only be clicked after readAll has loaded every page.
        QVERIFY(clickListRow(tab, last));
        QCOMPARE(tab.selectedNums(), std::optional<qint64>(last));
        if (click == 1) QVERIFY(descending != (header->sortIndicatorOrder() != Qt::DescendingOrder));
    }
}

void TstSearchList::searchFilters_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Wanted>("wanted");
    // Gives a Setup that types the given words into the search bar's text box.
    const auto text = [](const QString& words) {
        return [words](SearchBar& bar, LocalTab&) { type(bar.textBox(), words); };
    };
    QTest::newRow("everything, across days") << Setup([](SearchBar&, LocalTab&) {}) << Wanted([](const CorpusHand&) { return true; });
    QTest::newRow("a word of the titles") << Setup(text(QStringLiteral("역전")))
                                           << Wanted([](const CorpusHand& h) { return h.g.record.cont.contains(QStringLiteral("역전")); });
    // Taken from hand 7, so at least one hand matches; the nickname filter is a substring match,
    // so any other hand whose nickname contains it is expected too.
    const QString someone = corpus().hands[7].nick(1);
    QTest::newRow("an opponent's nickname") << Setup([someone](SearchBar& bar, LocalTab&) {
        type(bar.opponentBox(), someone);
    }) << Wanted([someone](const CorpusHand& h) { return h.nick(1).contains(someone); });
    // Unlike the nickname, an id must match exactly.
    const QString theirId = corpus().hands[3].id(1);
    QTest::newRow("an opponent's id") << Setup([theirId](SearchBar& bar, LocalTab&) {
        type(bar.opponentBox(), theirId);
    }) << Wanted([theirId](const CorpusHand& h) { return h.id(1) == theirId; });
    // In these rows result box index 1 is taken as won, 2 as 패 and 3 as 무.
    QTest::newRow("result 패") << Setup([](SearchBar& bar, LocalTab&) { bar.resultBox()->setCurrentIndex(2); })
                              << Wanted([](const CorpusHand& h) { return h.lost(); });
    QTest::newRow("result 무") << Setup([](SearchBar& bar, LocalTab&) { bar.resultBox()->setCurrentIndex(3); })
                              << Wanted([](const CorpusHand& h) { return h.drawn(); });
    QTest::newRow("two go or more") << Setup([](SearchBar& bar, LocalTab&) { bar.goMinBox()->setValue(2); })
                                    << Wanted([](const CorpusHand& h) { return h.go() >= 2; });
    QTest::newRow("no go") << Setup([](SearchBar& bar, LocalTab&) { bar.goMaxBox()->setValue(0); })
                           << Wanted([](const CorpusHand& h) { return h.go() == 0; });
    // keyClicks types the digits as a user would, so the box's own parsing of the text is part of
    // what is tested.
    QTest::newRow("money from 10만") << Setup([](SearchBar& bar, LocalTab&) { QTest::keyClicks(bar.moneyMinBox(), "100000"); })
                                     << Wanted([](const CorpusHand& h) { return h.money() >= 100000; });
    // The upper bound is -1, so hands settled for exactly zero are left out.
    QTest::newRow("money lost, -5만 to 0") << Setup([](SearchBar& bar, LocalTab&) {
        QTest::keyClicks(bar.moneyMinBox(), "-50000");
        QTest::keyClicks(bar.moneyMaxBox(), "-1");
    }) << Wanted([](const CorpusHand& h) { return h.money() >= -50000 && h.money() <= -1; });
    QTest::newRow("a hand with a bomb") << Setup([](SearchBar& bar, LocalTab&) { QTest::mouseClick(bar.eventBox(SumBomb), Qt::LeftButton); })
                                        << Wanted([](const CorpusHand& h) { return h.has(Event::Bomb); });
    QTest::newRow("a hand with a 총통") << Setup([](SearchBar& bar, LocalTab&) {
        QTest::mouseClick(bar.eventBox(SumChongtong), Qt::LeftButton);
    }) << Wanted([](const CorpusHand& h) { return h.has(Event::Chongtong); });
    // The 피박 box alone is expected to find only lost hands that carry the mark.
    QTest::newRow("lost with 피박") << Setup([](SearchBar& bar, LocalTab&) { QTest::mouseClick(bar.eventBox(SumPibak), Qt::LeftButton); })
                                   << Wanted([](const CorpusHand& h) { return h.lost() && h.has(Event::Pibak); });
    QTest::newRow("shaken and lost with 고박")
        << Setup([](SearchBar& bar, LocalTab&) {
               QTest::mouseClick(bar.eventBox(SumShake), Qt::LeftButton);
               QTest::mouseClick(bar.eventBox(SumGobak), Qt::LeftButton);
           })
        << Wanted([](const CorpusHand& h) { return h.has(Event::Shake) && h.lost() && h.has(Event::Gobak); });
    QTest::newRow("the two days before yesterday") << Setup([](SearchBar& bar, LocalTab&) {
        // Clicked 8 pixels from the left, where the check indicator is drawn; unchecking it must
        // enable the date range.
        QTest::mouseClick(bar.allDaysBox(), Qt::LeftButton, {}, QPoint(8, bar.allDaysBox()->height() / 2));
        QVERIFY(!bar.allDaysBox()->isChecked() && bar.fromBox()->isEnabled());
        // The range is inclusive at both ends: three days ago through two days ago.
        bar.fromBox()->setDate(daysAgo(3));
        bar.toBox()->setDate(daysAgo(2));
    }) << Wanted([](const CorpusHand& h) { return h.ago == 2 || h.ago == 3; });
    QTest::newRow("filters written in the text box") << Setup(text(QStringLiteral("result:패 event:폭탄")))
                                                     << Wanted([](const CorpusHand& h) { return h.lost() && h.has(Event::Bomb); });
    QTest::newRow("own games only, won") << Setup([](SearchBar& bar, LocalTab& tab) {
        // The own-games filter lives on the tab, not the search bar, and combines with the bar's
        // result filter.
        QTest::mouseClick(tab.ownFilter(), Qt::LeftButton, {}, QPoint(8, tab.ownFilter()->height() / 2));
        bar.resultBox()->setCurrentIndex(1);
    }) << Wanted([](const CorpusHand& h) { return h.g.record.id == Me && h.won(); });
}

void TstSearchList::searchFilters() {
    QFETCH(Setup, setup);
    QFETCH(Wanted, wanted);
    HandCorpus& c = corpus();
    RecordDb db(c.game.db());
    LocalTab tab(&db, Me);
    tab.resize(300, 700);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    tab.fillDateList();
    SearchBar& bar = *tab.searchBar();
    // The filter panel is opened first so its widgets are shown when they are clicked or set.
    QTest::mouseClick(bar.filterButton(), Qt::LeftButton);
    QVERIFY(bar.filterPanel()->isVisible());
    setup(bar, tab);
    QTest::mouseClick(bar.searchButton(), Qt::LeftButton);

    QVERIFY(tab.searching());
    readAll(tab);
    QList<qint64> expected;
    QSet<int> days;
    // Expected is built in corpus order; comparing it with the sorted list assumes the corpus
    // numbers its hands in ascending order.
    for (const CorpusHand& h : c.hands)
        if (wanted(h)) {
            expected << h.nums;
            days << h.ago;
        }
    // A row whose filter matches nothing would pass trivially, so it is rejected.
    QVERIFY2(!expected.isEmpty(), "the row finds nothing: the corpus does not test it");
    QList<qint64> listed = listedNums(tab);
    std::sort(listed.begin(), listed.end());
    QCOMPARE(listed, expected);
    // The count line names the whole corpus first and the found hands second, for example "620개 중
    // 12개".
    QCOMPARE(bar.countLine()->text(), QStringLiteral("%1개 중 %2개").arg(c.hands.size()).arg(expected.size()));
    QVERIFY(bar.countLine()->isVisible());
    // The results across days name their day.
    QVERIFY(!tab.listView()->isColumnHidden(Column::DayColumn));
    // Every listed row must carry the day text of its hand's day.
    for (int row = 0; row < tab.model()->rowCount(); ++row)
        QCOMPARE(cell(tab, row, Column::DayColumn), dayText(c.byNums(tab.model()->rows()[row].nums)->ago));
}

void TstSearchList::searchEndsWithTheDay() {
    HandCorpus& c = corpus();
    RecordDb db(c.game.db());
    LocalTab tab(&db, Me);
    tab.resize(300, 700);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    tab.fillDateList();
    type(tab.searchBar()->textBox(), QStringLiteral("result:무"));
    // Return in the text box starts a search just as the search button does.
    QTest::keyClick(tab.searchBar()->textBox(), Qt::Key_Return);
    QVERIFY(tab.searching());
    const int found = tab.model()->rowCount();
    // A refresh (after a delete or a memo) keeps the search.
    tab.fillDateList();
    QVERIFY(tab.searching());
    QCOMPARE(tab.model()->rowCount(), found);
    // "목록으로": the day's list again, without the day's column and the count.
    // A word that is no filter is left out, and the count line says so.
    tab.searchBar()->textBox()->setText(QStringLiteral("result:무 colour:red"));
    QTest::keyClick(tab.searchBar()->textBox(), Qt::Key_Return);
    // The unknown word is ignored, so the same hands are found.
    QCOMPARE(tab.model()->rowCount(), found);
    QVERIFY(tab.searchBar()->countLine()->text().endsWith(QStringLiteral(" (모르는 조건: colour:red)")));
    QTest::mouseClick(tab.searchBar()->endButton(), Qt::LeftButton);
    QVERIFY(!tab.searching());
    QVERIFY(tab.listView()->isColumnHidden(Column::DayColumn));
    QVERIFY(!tab.searchBar()->countLine()->isVisible());
    // Back on today's list, only the first page of its 560 hands is loaded.
    QCOMPARE(tab.model()->rowCount(), RecordListModel::PageSize);
    // A day chosen in the date box ends a search too.
    QTest::keyClick(tab.searchBar()->textBox(), Qt::Key_Return);
    QVERIFY(tab.searching());
    // The entry is looked up by the same text the date box shows for yesterday, which holds 20
    // hands.
    const int yesterday = tab.dateBox()->findText(LocalTab::DayEntry(dayText(1), 20));
    QVERIFY(yesterday >= 0);
    tab.dateBox()->setCurrentIndex(yesterday);
    // setCurrentIndex does not emit activated, which Qt emits only on a user's choice, so it is
    // emitted here as a choice would.
    emit tab.dateBox()->activated(yesterday);
    QVERIFY(!tab.searching());
    QCOMPARE(tab.model()->rowCount(), 20);
}

// A search by a player's id lists his hands seen from his side, whichever seat he had.
void TstSearchList::aPlayersSide() {
    HandCorpus& c = corpus();
    const CorpusHand& h = c.hands[11];
    const QString him = h.id(1); // the second seat's: the owner's opponent
    RecordDb db(c.game.db());
    LocalTab tab(&db, Me);
    tab.show();
    tab.fillDateList();
    type(tab.searchBar()->textBox(), him);
    QTest::keyClick(tab.searchBar()->textBox(), Qt::Key_Return);
    QVERIFY(tab.searching());
    // The searched hand is one in which the searched player held the second seat.
    const int row = tab.model()->rowOf(h.nums);
    QVERIFY(row >= 0);
    // Every hand with him in either seat is found, not only those where he was the opponent.
    QCOMPARE(tab.model()->rowCount(), int(std::count_if(c.hands.begin(), c.hands.end(), [&](const CorpusHand& k) {
                                             return k.id(0) == him || k.id(1) == him;
                                         })));
    // Seen from his side, the opponent is the first seat's player.
    QCOMPARE(cell(tab, row, Column::OpponentColumn), h.nick(0));
    // His amount is taken as the owner's negated, and is then formatted the same way as in
    // columnsFromSummaries.
    const double his = -h.money();
    QCOMPARE(cell(tab, row, Column::MoneyColumn), his == 0 ? QStringLiteral("0") : (his > 0 ? "+" : "-") + FormatMoney(MoneyDigits(std::abs(his))));
}

// Makes the application object and runs every private slot above as a test.
QTEST_MAIN(TstSearchList)
#include "tst_searchlist.moc"
