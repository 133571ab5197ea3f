// The record commands in the window, on a real record database: its delete menu and the panel's
// buttons reach them, Ctrl+Z undoes, "기보저장" starts the replay whatever the answer, a record
// from a file keeps its memo read-only, a click on another's homepage box opens the address, and
// the panel showing a row that a command has just deleted still replays it. The commands
// themselves are tested without the window (tst_recordcommands.cpp).
#include "board/BoardScene.h"
#include "app/MainWindow.h"
#include "tests/app/WindowParts.h"
#include "board/ReplayController.h"
#include "browser/InfoPanel.h"
#include "browser/RecordCommands.h"
#include "browser/RecordList.h"
#include "tests/browser/FakeDialogs.h"
#include "tests/browser/LocalList.h"
#include "tests/browser/RecordDbFixture.h"
#include "tests/browser/LockHolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>

#include <memory>
#include <QPointer>
#include <QTimer>

using namespace fixture;

namespace {

const QString Title = QStringLiteral("타빈기보");
QString msg(const char* text) { return QString::fromUtf8(text); }

// Every row of gdata with every column as stored (storage class and value), by record number.
QStringList storedTable(const QString& file) {
    QStringList rows;
    readStored(file, [&](const QSqlDatabase& db) {
        QSqlQuery q(db);
        QStringList columns;
        q.exec(QStringLiteral("PRAGMA table_info(gdata)"));
        while (q.next()) columns << QStringLiteral("typeof(%1) || ':' || coalesce(quote(%1), '')").arg(q.value(1).toString());
        if (q.exec(QStringLiteral("SELECT %1 FROM gdata ORDER BY nums").arg(columns.join(QStringLiteral(" || '|' || ")))))
            while (q.next()) rows << q.value(0).toString();
    });
    return rows;
}

// A click on a record's list row that selects it.
bool clickRow(MainWindow& w, qint64 nums) {
    return clickListRow(w, nums) && parts(w).localTab()->selectedNums() == nums;
}

void click(MainWindow& w, InfoPanel::Button b) { QTest::mouseClick(parts(w).infoPanel()->button(b), Qt::LeftButton); }

// The info panel's memo and homepage boxes.
QPlainTextEdit* memoBox(const MainWindow& w) {
    return parts(w).infoPanel()->findChild<QPlainTextEdit*>(QStringLiteral("txtGLIST1"));
}
QLineEdit* homepageBox(const MainWindow& w) {
    return parts(w).infoPanel()->findChild<QLineEdit*>(QStringLiteral("txtGLIST2"));
}

// Catches what the window hands to the desktop to open (a folder, a web address).
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls() {
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~OpenedUrls() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

} // namespace

class TstWindowCommands : public QObject {
    Q_OBJECT
    QTemporaryDir config_;

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", config_.path().toUtf8()); }
    void deleteMenu();
    void menuAndPanelReachTheCommands_data();
    void menuAndPanelReachTheCommands();
    void fileRecordMemoReadOnly();
    void homepageBoxOpensBrowser();
    void saveAndStart_data();
    void saveAndStart();
    void panelShowsDeletedRow();
};

void TstWindowCommands::deleteMenu() {
    GameFolder game;
    storeRows(game);
    FakeDialogs dialogs;
    MainWindow w(game.folders, 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QMenu* menu = parts(w).deleteMenu();
    QCOMPARE(menu->title(), QStringLiteral("기보삭제"));
    QStringList items;
    for (QAction* a : menu->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items, (QStringList{"선택한 기보삭제", "선택한 날짜모두삭제", "-", "내기록 모두삭제", "남기록 모두삭제",
                                 "-", "모두삭제"}));
    // Not in the menu bar; the button under the list pops it up.
    QVERIFY(!w.menuBar()->actions().contains(menu->menuAction()));
    QPushButton* button = parts(w).localTab()->deleteButton();
    QCOMPARE(button->text(), QStringLiteral("기보삭제"));
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 5000);
    menu->hide();
}

void TstWindowCommands::fileRecordMemoReadOnly() {
    GameFolder game;
    const QList<qint64> nums = game.store({{record(1, Me), 0}});
    FakeDialogs dialogs;
    MainWindow w(game.folders, 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.openRecordAtStart(record(5, Me));
    QCOMPARE(parts(w).infoPanel()->mode(), InfoMode::Own);
    QVERIFY(memoBox(w)->isReadOnly());
    QVERIFY(parts(w).infoPanel()->button(InfoPanel::Save)->isEnabled());
    // A row of the list again: writable.
    QVERIFY(clickRow(w, nums[0]));
    QVERIFY(!memoBox(w)->isReadOnly());
}

void TstWindowCommands::homepageBoxOpensBrowser() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString reachable = QStringLiteral("http://127.0.0.1:%1/me").arg(server.serverPort());
    GameFolder game;
    const QList<qint64> nums = game.store({{record(1, You), 0}, {record(2, You), 0}, {record(3, Me), 0}});
    {
        RecordDb db(game.db());
        QVERIFY(db.updateHomepage(nums[0], reachable));
        QVERIFY(db.updateHomepage(nums[1], QStringLiteral("nourl")));
        QVERIFY(db.updateHomepage(nums[2], reachable));
    }
    OpenedUrls opened;
    FakeDialogs dialogs;
    MainWindow w(game.folders, 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* box = homepageBox(w);

    // Read-only (another's record) with a reachable address: it opens.
    QVERIFY(clickRow(w, nums[0]));
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(opened.urls, QList<QUrl>{QUrl(reachable)}, 10000);
    // "nourl" and an editable box (own record) do nothing.
    QVERIFY(clickRow(w, nums[1]));
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(clickRow(w, nums[2]));
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(clickRow(w, nums[0])); // a reachable one again, to know the others are answered
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(opened.urls.size(), 2, 10000);
    QCOMPARE(opened.urls[1], QUrl(reachable));
    QVERIFY(dialogs.boxes.isEmpty());
}

void TstWindowCommands::saveAndStart_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("duplicate"); // the record is stored already (on another day)
    QTest::addColumn<QString>("message"); // after the question; "" for none
    QTest::addColumn<int>("rowsToday");
    QTest::newRow("yes: stored under today") << true << false << QString() << 1;
    QTest::newRow("no: replayed without storing") << false << false << QString() << 0;
    QTest::newRow("yes, a duplicate: told, not stored") << true << true << msg(RecordDb::DuplicateMessage) << 0;
    QTest::newRow("yes, the database locked: told, not stored") << true << false << msg(RecordCommands::SaveFailed) << 0;
}

void TstWindowCommands::saveAndStart() {
    QFETCH(bool, yes);
    QFETCH(bool, duplicate);
    QFETCH(QString, message);
    QFETCH(int, rowsToday);
    GameFolder game;
    GameRecord r = record(5, You);
    r.cont = QStringLiteral("따옴표 ' 와 \" 와 ^ 가 든 제목");
    if (duplicate) game.store({{r, 2}});
    else game.create();
    const QString file = game.dir.filePath(QStringLiteral("opened.gbo"));
    QVERIFY(WriteRecordFile(file, r));
    FakeDialogs dialogs;
    dialogs.fileToOpen = file;
    MainWindow w(game.folders, 350, dialogs);
    parts(w).replay()->setTimeScale(0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.openRecordCommand();
    QVERIFY(parts(w).infoPanel()->button(InfoPanel::Save)->isEnabled());
    const qsizetype before = storedRows(game.db()).size();

    // Another program holds the file when the row says the save fails.
    std::unique_ptr<LockHolder> lock;
    if (message == msg(RecordCommands::SaveFailed)) {
        lock = std::make_unique<LockHolder>(game.db(), "IMMEDIATE");
        QVERIFY2(lock->locked(), qPrintable(lock->error()));
    }
    dialogs.yes = yes;
    click(w, InfoPanel::Save);
    if (lock) QVERIFY(lock->release());
    QCOMPARE(dialogs.boxes[0].kind, QStringLiteral("confirm"));
    QCOMPARE(dialogs.boxes[0].text, msg(RecordCommands::AskSave));
    QCOMPARE(dialogs.boxes.size(), message.isEmpty() ? 1 : 2);
    if (!message.isEmpty()) {
        QCOMPARE(dialogs.boxes[1].kind, QStringLiteral("critical"));
        QCOMPARE(dialogs.boxes[1].text, message);
    }
    // The replay starts whatever the answer, and whatever the database says.
    QVERIFY(parts(w).replay()->running());
    QVERIFY(!parts(w).infoPanel()->isVisible());
    QCOMPARE(parts(w).replay()->session().record().runs, r.runs);
    QCOMPARE(storedRows(game.db()).size(), before + rowsToday);
    if (lock) return;
    QCOMPARE(parts(w).localTab()->model()->rowCount(), rowsToday);
    QCOMPARE(parts(w).localTab()->dateText(), LocalTab::DayEntry(dayText(0), rowsToday));
    if (rowsToday) {
        const StoredRecord row = *parts(w).localTab()->model()->find(parts(w).localTab()->model()->rows().first().nums);
        QCOMPARE(row.record.cont, r.cont);
        QCOMPARE(row.send, QStringLiteral("T"));
        QCOMPARE(row.ctime, dayText(0));
    }
}

void TstWindowCommands::menuAndPanelReachTheCommands_data() {
    QTest::addColumn<QString>("how");      // the menu item's object, "panel" for the panel's button, "Ctrl+Z"
    QTest::addColumn<QString>("headline"); // the first line of the box shown
    QTest::newRow("선택한 기보삭제") << "mnuSELECT" << "선택한 기보삭제: 1개의 기보를 삭제합니다";
    QTest::newRow("the panel's 기보삭제") << "panel" << "선택한 기보삭제: 1개의 기보를 삭제합니다";
    QTest::newRow("선택한 날짜모두삭제") << "mnuSELECTALL" << "선택한 날짜모두삭제: 3개의 기보를 삭제합니다";
    QTest::newRow("내기록 모두삭제") << "mnuMY" << "내기록 모두삭제: 3개의 기보를 삭제합니다";
    QTest::newRow("남기록 모두삭제") << "mnuYOU" << "남기록 모두삭제: 3개의 기보를 삭제합니다";
    QTest::newRow("모두삭제") << "mnuALL" << "모두삭제: 6개의 기보를 삭제합니다";
    QTest::newRow("되돌리기") << "mnuUNDO" << QString::fromUtf8(RecordCommands::NothingToUndo);
    QTest::newRow("Ctrl+Z") << "Ctrl+Z" << QString::fromUtf8(RecordCommands::NothingToUndo);
}

// Each way into a command reaches the command it names, on the row the list and the panel show
// (answered No: nothing goes).
void TstWindowCommands::menuAndPanelReachTheCommands() {
    QFETCH(QString, how);
    QFETCH(QString, headline);
    GameFolder game;
    const Rows r = storeRows(game);
    FakeDialogs dialogs;
    dialogs.yes = false;
    MainWindow w(game.folders, 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(clickRow(w, r.myToday2));
    QVERIFY(parts(w).infoPanel()->isVisible());
    const QStringList whole = storedTable(game.db());

    if (how == QLatin1String("panel")) {
        click(w, InfoPanel::Delete);
    } else if (how == QLatin1String("Ctrl+Z")) {
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    } else {
        QAction* item = w.findChild<QAction*>(how);
        QVERIFY(item);
        item->trigger();
    }
    // The menu's commands run after the menu.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.boxes.size(), 1, 5000);
    QCOMPARE(dialogs.boxes[0].title, Title);
    QCOMPARE(dialogs.boxes[0].text.section(QStringLiteral("\r\n"), 0, 0), headline);
    if (how.startsWith(QLatin1String("mnuSELECT")) || how == QLatin1String("panel")) {
        if (how != QLatin1String("mnuSELECTALL"))
            QCOMPARE(dialogs.boxes[0].text, RecordCommands::AskDeleteOne(record(3, Me)));
    }
    QCOMPARE(storedTable(game.db()), whole);
    QVERIFY(parts(w).infoPanel()->isVisible());
}

// The window's part of a panel showing a row that is gone: a day left without records empties
// the panel's texts, and the record shown still replays.
void TstWindowCommands::panelShowsDeletedRow() {
    GameFolder game;
    const Rows r = storeRows(game);
    FakeDialogs dialogs;
    MainWindow w(game.folders, 350, dialogs);
    parts(w).replay()->setTimeScale(0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(clickRow(w, r.yourToday));
    const GameRecord shown = parts(w).currentRecord();
    {
        RecordDb db(game.db());
        QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::Day, 0, dayText(0)), 3);
    }
    QTest::mouseClick(parts(w).localTab()->todayButton(), Qt::LeftButton);
    QCOMPARE(parts(w).localTab()->model()->rowCount(), 0);
    QCOMPARE(parts(w).localTab()->dateText(), dayText(0) + QStringLiteral("(0개)"));
    QVERIFY(parts(w).infoPanel()->isVisible());
    QCOMPARE(parts(w).infoPanel()->infoText(), QString()); // a day without records empties the panel's texts
    click(w, InfoPanel::Delete);
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].text, msg(RecordCommands::NoRowToDelete));

    click(w, InfoPanel::Start);
    QVERIFY(parts(w).replay()->running());
    QCOMPARE(parts(w).replay()->session().record(), shown);
}

QTEST_MAIN(TstWindowCommands)
#include "tst_windowcommands.moc"
