// The local tab on a real record database: the date box with its counts and today's entry, the
// own-games filter, "오늘", the result texts with the red lost hands, a row opening the info panel
// in its mode with a list row's buttons, clicks ignored while a replay runs, the tab switch, a
// replay from a list row, and database files that cannot be read.
#include "board/BoardScene.h"
#include "app/MainWindow.h"
#include "tests/app/WindowParts.h"
#include "board/ReplayController.h"
#include "browser/InfoPanel.h"
#include "browser/RecordCommands.h"
#include "browser/RecordList.h"
#include "play/Generator.h"
#include "records/DisplayText.h"
#include "tests/browser/FakeDialogs.h"
#include "tests/browser/LocalList.h"
#include "tests/browser/RecordDbFixture.h"
#include "tests/browser/LockHolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>

using namespace fixture;

namespace {

QStringList dateEntries(const MainWindow& w) {
    QStringList entries;
    for (int i = 0; i < parts(w).localTab()->dateBox()->count(); ++i) entries << parts(w).localTab()->dateBox()->itemText(i);
    return entries;
}

void chooseDay(MainWindow& w, const QString& day) {
    QComboBox* box = parts(w).localTab()->dateBox();
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).startsWith(day)) {
            box->setCurrentIndex(i);
            emit box->activated(i); // as the user's choice
            return;
        }
    }
    QFAIL("no such day");
}

} // namespace

class TstRecordList : public QObject {
    Q_OBJECT
    QTemporaryDir config_;

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", config_.path().toUtf8()); }
    void dateList_data();
    void dateList();
    void ownFilter();
    void todayButton();
    void resultTexts_data();
    void resultTexts();
    void rowOpensPanel_data();
    void rowOpensPanel();
    void clicksIgnoredWhileReplayRuns();
    void tabSwitch();
    void replayFromRowAsFromFile();
    void unreadableDatabase_data();
    void unreadableDatabase();
    void lockedAtStart();
    void bigDayInPages();
};

void TstRecordList::dateList_data() {
    QTest::addColumn<QList<int>>("days");          // the day of each stored row (days ago)
    QTest::addColumn<QStringList>("entries");      // the date box's entries
    QTest::addColumn<int>("chosen");               // the entry chosen
    QTest::addColumn<int>("listed");               // rows in the list
    const QString today = dayText(0);
    QTest::newRow("empty table: only today, no rows")
        << QList<int>{} << QStringList{today + QStringLiteral("(0개)")} << 0 << 0;
    QTest::newRow("no rows today: stored days newest first, then today's (0개)")
        << QList<int>{3, 1, 1, 3, 3}
        << QStringList{dayText(1) + QStringLiteral("(2개)"), dayText(3) + QStringLiteral("(3개)"),
                       today + QStringLiteral("(0개)")}
        << 2 << 0;
    QTest::newRow("rows today: today's entry chosen and listed")
        << QList<int>{0, 2, 0, 0, 5}
        << QStringList{today + QStringLiteral("(3개)"), dayText(2) + QStringLiteral("(1개)"),
                       dayText(5) + QStringLiteral("(1개)")}
        << 0 << 3;
}

void TstRecordList::dateList() {
    QFETCH(QList<int>, days);
    QFETCH(QStringList, entries);
    QFETCH(int, chosen);
    QFETCH(int, listed);
    GameFolder game;
    game.create();
    QList<std::pair<GameRecord, int>> rows;
    for (int i = 0; i < days.size(); ++i) rows.append({record(i, i % 2 ? You : Me), days[i]});
    const QList<qint64> nums = game.store(rows);

    FakeDialogs dialogs;
    MainWindow w(game.folders, 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(parts(w).tabs()->currentIndex(), 0);
    QCOMPARE(parts(w).tabs()->currentWidget(), parts(w).localTab());
    QCOMPARE(dateEntries(w), entries);
    QCOMPARE(parts(w).localTab()->dateBox()->currentIndex(), chosen);
    QCOMPARE(parts(w).localTab()->model()->rowCount(), listed);
    // Today's rows, newest record number first.
    QList<qint64> today;
    for (int i = days.size() - 1; i >= 0; --i)
        if (days[i] == 0) today << nums[i];
    QCOMPARE(listedNums(w), today);
    // Another day chosen in the box lists that day's rows.
    if (days.contains(3)) {
        chooseDay(w, dayText(3));
        QList<qint64> third;
        for (int i = days.size() - 1; i >= 0; --i)
            if (days[i] == 3) third << nums[i];
        QCOMPARE(listedNums(w), third);
    }
    QVERIFY(dialogs.boxes.isEmpty());
}

void TstRecordList::ownFilter() {
    GameFolder game;
    const QList<qint64> nums = game.store({{record(1, Me), 0}, {record(2, You), 0}, {record(3, Me), 0},
                                          {record(4, You), 1}, {record(5, QString()), 0}});
    FakeDialogs dialogs;
    MainWindow w(game.folders, 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCheckBox* own = parts(w).localTab()->ownFilter();
    QCOMPARE(own->text(), QStringLiteral("내경기만보기"));
    QCOMPARE(listedNums(w), (QList<qint64>{nums[4], nums[2], nums[1], nums[0]}));

    QTest::mouseClick(own, Qt::LeftButton);
    QVERIFY(own->isChecked());
    QCOMPARE(listedNums(w), (QList<qint64>{nums[2], nums[0]}));
    // The date box still counts every row.
    QCOMPARE(dateEntries(w), (QStringList{dayText(0) + QStringLiteral("(4개)"), dayText(1) + QStringLiteral("(1개)")}));
    // A day of only other players' rows lists nothing while its entry counts them.
    chooseDay(w, dayText(1));
    QCOMPARE(parts(w).localTab()->model()->rowCount(), 0);
    QCOMPARE(parts(w).localTab()->dateText(), dayText(1) + QStringLiteral("(1개)"));

    QTest::mouseClick(own, Qt::LeftButton);
    QVERIFY(!own->isChecked());
    QCOMPARE(listedNums(w), (QList<qint64>{nums[3]}));
}

void TstRecordList::todayButton() {
    GameFolder game;
    game.store({{record(1, Me), 2}});
    FakeDialogs dialogs;
    MainWindow w(game.folders, 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    chooseDay(w, dayText(2));
    QCOMPARE(parts(w).localTab()->model()->rowCount(), 1);

    // The game stores two hands of today meanwhile; "오늘" rebuilds the box and lists them.
    const QList<qint64> added = game.store({{record(2, You), 0}, {record(3, Me), 0}});
    QPushButton* today = parts(w).localTab()->todayButton();
    QCOMPARE(today->text(), QStringLiteral("오늘"));
    QTest::mouseClick(today, Qt::LeftButton);
    QCOMPARE(dateEntries(w), (QStringList{dayText(0) + QStringLiteral("(2개)"), dayText(2) + QStringLiteral("(1개)")}));
    QCOMPARE(parts(w).localTab()->dateBox()->currentIndex(), 0);
    QCOMPARE(listedNums(w), (QList<qint64>{added[1], added[0]}));
}

void TstRecordList::resultTexts_data() {
    QTest::addColumn<QString>("gos");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("red");
    const QString seven = QStringLiteral("JD*100^EN*7^");
    QTest::newRow("empty: won") << "" << seven << "(승),(7) " << false;
    QTest::newRow("0: won") << "0" << seven << "(승),(7) " << false;
    QTest::newRow("3 go: won") << "3" << seven << "(3고승),(7) " << false;
    QTest::newRow("-: lost") << "-" << seven << "(패),(7) " << true;
    QTest::newRow("-2: lost with 2 go") << "-2" << seven << "(2고패),(7) " << true;
    QTest::newRow("no stop score") << "1" << "JD*100^" << "(1고승)," << false;
    QTest::newRow("two stop scores, lost") << "--" << "EN*7^EN*12^" << "(패),(7) (12) " << true;
}

void TstRecordList::resultTexts() {
    QFETCH(QString, gos);
    QFETCH(QString, options);
    QFETCH(QString, cell);
    QFETCH(bool, red);
    GameFolder game;
    game.store({{record(1, You, gos, options), 0}});
    FakeDialogs dialogs;
    MainWindow w(game.folders, 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    RecordListModel* model = parts(w).localTab()->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("구분"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("내용"));
    QCOMPARE(model->index(0, 0).data().toString(), QString()); // the icon only
    QCOMPARE(model->index(0, 1).data().toString(), cell);
    QCOMPARE(model->index(0, 1).data(Qt::ForegroundRole).value<QColor>() == QColor(255, 0, 0), red);

    // As drawn: a lost hand's text in red pixels, a won hand's without any.
    QTreeView* view = parts(w).localTab()->listView();
    const QRect cellRect = view->visualRect(model->index(0, 1));
    const QImage shot = view->viewport()->grab(cellRect).toImage();
    bool redPixels = false;
    for (int y = 0; y < shot.height() && !redPixels; ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
                redPixels = true;
                break;
            }
        }
    QCOMPARE(redPixels, red);
}

void TstRecordList::rowOpensPanel_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("awkward"); // fields of 10,000 characters, quotes, "^" and "@@"
    QTest::newRow("own row: own mode") << Me << int(InfoMode::Own) << false;
    QTest::newRow("another player's row: other mode") << You << int(InfoMode::Other) << false;
    QTest::newRow("row without an id: other mode") << QString() << int(InfoMode::Other) << false;
    QTest::newRow("awkward texts in every shown field") << QStringLiteral("나'의\"^@@") << int(InfoMode::Other)
                                                         << true;
}

void TstRecordList::rowOpensPanel() {
    QFETCH(QString, id);
    QFETCH(int, mode);
    QFETCH(bool, awkward);
    GameFolder game;
    GameRecord stored = record(7, id);
    stored.memo = QStringLiteral("메모 '^@@ 'quoted'");
    if (awkward) {
        stored.cont = QString(10000, QChar(0xAC00)) + QStringLiteral("'\"^@@");
        stored.tags = QStringLiteral("태그^@@'") + QString(10000, QLatin1Char('t'));
        stored.memo = QString(5000, QChar(0xD55C)) + QStringLiteral("\r\n'^@@") + QString(5000, QLatin1Char('m'));
        stored.wtime += QStringLiteral("'^@@");
    }
    const QList<qint64> nums = game.store({{record(1, Me), 0}, {stored, 0}});
    {
        RecordDb db(game.db());
        QVERIFY(db.updateHomepage(nums[1], QStringLiteral("http://example.invalid/")));
    }
    stored.myurl = QStringLiteral("http://example.invalid/");
    FakeDialogs dialogs;
    MainWindow w(game.folders, 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // The icon tells the owner.
    const QModelIndex kind = parts(w).localTab()->model()->index(parts(w).localTab()->model()->rowOf(nums[1]), 0);
    const QIcon icon = kind.data(Qt::DecorationRole).value<QIcon>();
    const QImage expected(QString::fromLatin1(id == Me ? ":/zivi/list_own.png" : ":/zivi/list_other.png"));
    QCOMPARE(icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));

    QVERIFY(!parts(w).infoPanel()->isVisible());
    QVERIFY(clickListRow(w, nums[1]));
    QVERIFY(parts(w).infoPanel()->isVisible());
    QCOMPARE(int(parts(w).infoPanel()->mode()), mode);
    QCOMPARE(parts(w).currentRecord(), stored);
    // Long fields are shown by their beginnings.
    QCOMPARE(parts(w).infoPanel()->memoText(), DisplayText(stored.memo));
    QCOMPARE(parts(w).infoPanel()->infoText(), DisplayText(stored.cont) + QStringLiteral("\r\n키워드: ") + DisplayText(stored.tags));
    QCOMPARE(parts(w).infoPanel()->homepageText(), stored.myurl);
    QCOMPARE(parts(w).infoPanel()->listRow(), std::optional<qint64>(nums[1]));
    QCOMPARE(parts(w).localTab()->selectedNums(), std::optional<qint64>(nums[1]));
    // A list row's buttons.
    QVERIFY(!parts(w).infoPanel()->button(InfoPanel::Save)->isEnabled());
    QVERIFY(parts(w).infoPanel()->button(InfoPanel::Export)->isEnabled());
    QVERIFY(parts(w).infoPanel()->button(InfoPanel::Delete)->isEnabled());
    QVERIFY(parts(w).infoPanel()->button(InfoPanel::Start)->isEnabled());

    // The keyboard moves to the other row and chooses it.
    QTest::keyClick(parts(w).localTab()->listView(), Qt::Key_Up);
    QCOMPARE(parts(w).localTab()->selectedNums(), std::optional<qint64>(nums[1]));
    QTest::keyClick(parts(w).localTab()->listView(), Qt::Key_Down);
    QCOMPARE(parts(w).localTab()->selectedNums(), std::optional<qint64>(nums[0]));
    QCOMPARE(parts(w).currentRecord().cont, record(1, Me).cont);
    QCOMPARE(parts(w).infoPanel()->mode(), InfoMode::Own);

    // A record file then shown has the other buttons; a row again turns them back.
    dialogs.fileToOpen = QStringLiteral(ZIVI_FIXTURES "/sample.gbo");
    w.openRecordCommand();
    QVERIFY(parts(w).infoPanel()->isVisible());
    QVERIFY(parts(w).infoPanel()->button(InfoPanel::Save)->isEnabled());
    QVERIFY(!parts(w).infoPanel()->button(InfoPanel::Export)->isEnabled());
    QVERIFY(!parts(w).infoPanel()->button(InfoPanel::Delete)->isEnabled());
    QCOMPARE(parts(w).infoPanel()->listRow(), std::nullopt);
    QVERIFY(clickListRow(w, nums[1]));
    QVERIFY(!parts(w).infoPanel()->button(InfoPanel::Save)->isEnabled());
    QVERIFY(parts(w).infoPanel()->button(InfoPanel::Export)->isEnabled());
    QVERIFY(dialogs.boxes.isEmpty());
}

void TstRecordList::clicksIgnoredWhileReplayRuns() {
    GameFolder game;
    const QList<qint64> nums = game.store({{record(1, Me), 0}, {record(2, You), 0}});
    FakeDialogs dialogs;
    MainWindow w(game.folders, 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(clickListRow(w, nums[0]));
    const GameRecord shown = parts(w).currentRecord();
    QTest::mouseClick(parts(w).infoPanel()->button(InfoPanel::Start), Qt::LeftButton);
    QVERIFY(parts(w).replay()->running());
    QVERIFY(!parts(w).infoPanel()->isVisible());

    // The list is out of sight while a replay runs; a click that reaches it anyway changes nothing.
    QTreeView* view = parts(w).localTab()->listView();
    const QModelIndex other = parts(w).localTab()->model()->index(parts(w).localTab()->model()->rowOf(nums[1]), 1);
    emit view->clicked(other);
    view->setCurrentIndex(other);
    QVERIFY(!parts(w).infoPanel()->isVisible());
    QCOMPARE(parts(w).currentRecord(), shown);
    QCOMPARE(parts(w).replay()->session().record(), shown);
    QVERIFY(dialogs.boxes.isEmpty());
}

void TstRecordList::tabSwitch() {
    GameFolder game;
    const QList<qint64> nums = game.store({{record(1, Me), 0}});
    FakeDialogs dialogs;
    MainWindow w(game.folders, 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTabBar* bar = parts(w).tabs()->tabBar();

    QVERIFY(clickListRow(w, nums[0]));
    QVERIFY(parts(w).infoPanel()->isVisible());
    // The online tab: the panel gives way to the emblem.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(parts(w).tabs()->currentIndex(), 1);
    QVERIFY(!parts(w).infoPanel()->isVisible());
    QVERIFY(parts(w).scene()->emblemVisible());

    // Back on the local tab, the lists are read again.
    const QList<qint64> added = game.store({{record(2, You), 0}, {record(3, You), 4}});
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QCOMPARE(parts(w).tabs()->currentIndex(), 0);
    QCOMPARE(dateEntries(w), (QStringList{dayText(0) + QStringLiteral("(2개)"), dayText(4) + QStringLiteral("(1개)")}));
    QCOMPARE(listedNums(w), (QList<qint64>{added[0], nums[0]}));
    QVERIFY(!parts(w).infoPanel()->isVisible());
}

void TstRecordList::replayFromRowAsFromFile() {
    // The file's record stored with "기보저장" (Yes), then replayed from its list row: the same
    // record reaches the replay and plays to the same result.
    GameFolder game;
    game.create();
    FakeDialogs dialogs;
    MainWindow w(game.folders, 350, dialogs);
    parts(w).replay()->setTimeScale(0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    RecordGenerator gen(31);
    GeneratedHand hand = gen.next(2);
    while (hand.ending != Ending::Win) hand = gen.next(2);
    dialogs.fileToOpen = game.dir.filePath(QStringLiteral("won.gbo"));
    QVERIFY(WriteRecordFile(dialogs.fileToOpen, hand.record));
    w.openRecordCommand();
    const GameRecord fromFile = parts(w).currentRecord();
    QCOMPARE(fromFile.runs, hand.record.runs);

    QSignalSpy settled(parts(w).replay(), &ReplayController::settled);
    QTest::mouseClick(parts(w).infoPanel()->button(InfoPanel::Save), Qt::LeftButton);
    QVERIFY(parts(w).replay()->running());
    QCOMPARE(w.windowTitle(), fromFile.cont);
    QTRY_COMPARE_WITH_TIMEOUT(settled.size(), 1, 30000);
    const HandState fileEnd = parts(w).replay()->session().state();
    const QStringList fileLines = parts(w).replay()->moveLines();
    QSignalSpy ended(parts(w).replay(), &ReplayController::ended);
    emit parts(w).scene()->menuPressed(MenuButton::End);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 30000);
    QCOMPARE(w.windowTitle(), QStringLiteral("타빈기보"));

    QCOMPARE(parts(w).localTab()->model()->rowCount(), 1);
    QVERIFY(clickListRow(w, parts(w).localTab()->model()->rows().first().nums));
    QCOMPARE(parts(w).currentRecord(), fromFile);
    QTest::mouseClick(parts(w).infoPanel()->button(InfoPanel::Start), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(settled.size(), 2, 30000);
    QCOMPARE(parts(w).replay()->session().record(), fromFile);
    QCOMPARE(parts(w).replay()->moveLines(), fileLines);
    QCOMPARE(ReplayController::RecordCheck(fromFile, parts(w).replay()->session().state()),
             ReplayController::RecordCheck(fromFile, fileEnd));
    QCOMPARE(parts(w).replay()->session().movesPerformed(), parts(w).replay()->session().moveCount());
}

void TstRecordList::unreadableDatabase_data() {
    QTest::addColumn<QByteArray>("content"); // "damaged": a database whose table pages are garbage
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty file") << QByteArray() << true << QStringLiteral("기록 파일이 아닙니다");
    QTest::newRow("not a database") << QByteArray("this is no database, only text\n").repeated(10) << true
                                    << QStringLiteral("기록 파일이 아닙니다");
    QTest::newRow("missing") << QByteArray() << false << QStringLiteral("기록 파일이 없습니다");
    QTest::newRow("damaged") << QByteArray("damaged") << true << QStringLiteral("기록 파일이 손상되었습니다");
}

void TstRecordList::unreadableDatabase() {
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QFETCH(QString, reason);
    GameFolder game;
    if (content == "damaged") {
        game.store({{record(1, Me), 0}, {record(2, You), 0}});
        QFile f(game.db());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        for (qsizetype i = 100; i < bytes.size(); ++i) bytes[i] = char(0xA5 ^ (i * 7));
        f.seek(0);
        f.write(bytes);
        f.close();
        content = bytes;
    } else if (exists) {
        QFile f(game.db());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    FakeDialogs dialogs;
    {
        MainWindow w(game.folders, 350, dialogs);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(dateEntries(w), QStringList{dayText(0) + QStringLiteral("(0개)")});
        QCOMPARE(parts(w).localTab()->model()->rowCount(), 0);
        // The viewer starts, and says in one quiet line why the list is empty.
        QVERIFY(parts(w).localTab()->failureLine()->isVisible());
        QCOMPARE(parts(w).localTab()->failureLine()->text(), LocalTab::UnreadableText(reason));
        QVERIFY(dialogs.boxes.isEmpty());
        // Deleting everything: nothing is written, and it is told.
        parts(w).commands()->deleteAll();
        QCOMPARE(dialogs.boxes.last().kind, QStringLiteral("critical"));
        w.close();
    }
    QCOMPARE(QFile::exists(game.db()), exists);
    if (exists) {
        QFile f(game.db());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
}

// Another program holds the file exclusively while the viewer starts: the start waits for it
// once (as documented, about 2 seconds), says why the list is empty, and lists the records as
// soon as the lock is gone, without "오늘".
void TstRecordList::lockedAtStart() {
    GameFolder game;
    const QList<qint64> nums = game.store({{record(1, Me), 0}, {record(2, You), 0}});
    LockHolder lock(game.db(), "EXCLUSIVE");
    QVERIFY2(lock.locked(), qPrintable(lock.error()));
    FakeDialogs dialogs;
    QElapsedTimer started;
    started.start();
    MainWindow w(game.folders, 350, dialogs);
    const qint64 took = started.elapsed();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY2(took < RecordDb::BusyTimeoutMs * 3 / 2, qPrintable(QString::number(took)));
    QCOMPARE(parts(w).localTab()->model()->rowCount(), 0);
    QVERIFY(parts(w).localTab()->failureLine()->isVisible());
    QCOMPARE(parts(w).localTab()->failureLine()->text(), LocalTab::UnreadableText(QStringLiteral("다른 프로그램이 기록 파일을 쓰고 있습니다")));
    // The window answers while the lock lasts: the retries ask without waiting.
    QElapsedTimer answering;
    answering.start();
    QTest::mouseClick(parts(w).localTab()->ownFilter(), Qt::LeftButton);
    QTest::mouseClick(parts(w).localTab()->ownFilter(), Qt::LeftButton);
    QVERIFY(lock.release());
    QTRY_COMPARE_WITH_TIMEOUT(listedNums(w), (QList<qint64>{nums[1], nums[0]}), LocalTab::RetryMs * 4);
    QVERIFY(!parts(w).localTab()->failureLine()->isVisible());
    QCOMPARE(dateEntries(w), QStringList{LocalTab::DayEntry(dayText(0), 2)});
    QVERIFY(dialogs.boxes.isEmpty());
}

QTEST_MAIN(TstRecordList)
#include "tst_recordlist.moc"

// A day of more rows than a page: the list shows the first page at once and reads the others as
// the view scrolls to them, newest first and every row once; a row of a later page gives its whole
// record and stays selected through a refresh.
void TstRecordList::bigDayInPages() {
    QTemporaryDir dir;
    RecordDb db(dir.filePath(QStringLiteral("gdata.jpm")), RecordDb::Open::CreateIfMissing);
    const int n = 2 * RecordListModel::PageSize + 34;
    QVERIFY(db.beginBatch());
    for (int i = 0; i < n; ++i)
        QCOMPARE(db.saveRecord(record(i, i % 3 ? You : Me), daysAgo(0)), RecordDb::SaveResult::Saved);
    QVERIFY(db.commitBatch());

    LocalTab tab(&db, Me);
    tab.resize(300, 600);
    tab.show();
    tab.fillDateList();
    RecordListModel* model = tab.model();
    QCOMPARE(tab.dateText(), LocalTab::DayEntry(dayText(0), n));
    QCOMPARE(model->rowCount(), RecordListModel::PageSize);
    QTRY_VERIFY_WITH_TIMEOUT((tab.listView()->scrollToBottom(), model->rowCount() == n), 10000);
    QVERIFY(!model->canFetchMore(QModelIndex()));
    for (int i = 1; i < n; ++i)
        QVERIFY(model->rows()[i].nums < model->rows()[i - 1].nums);

    const qint64 oldest = model->rows().last().nums;
    QCOMPARE(tab.listedRecord(oldest)->record.cont, record(0, Me).cont);
    QVERIFY(clickListRow(tab, oldest));
    QCOMPARE(tab.selectedNums(), std::optional<qint64>(oldest));
    tab.refreshRow(oldest);
    QCOMPARE(model->rowCount(), n);
    QCOMPARE(tab.selectedNums(), std::optional<qint64>(oldest));

    // The own-games filter pages the same way over the owner's rows.
    tab.ownFilter()->click();
    QCOMPARE(model->rowCount(), std::min(RecordListModel::PageSize, (n + 2) / 3));
    QTRY_VERIFY_WITH_TIMEOUT((tab.listView()->scrollToBottom(), !model->canFetchMore(QModelIndex())), 10000);
    QCOMPARE(model->rowCount(), (n + 2) / 3);
}
