// The record commands without the window, on a real record database: the list and the info panel
// are the plain fixtures of SelectionFixture.h (the local tab itself where a command must leave its
// row selected), the message boxes are answered by the test. The five deletes and their undo
// (checked in the file with a connection of the test's own), export to a record file the reader
// accepts, the memo's byte rule, the homepage with its reachability check on 127.0.0.1, the export
// folder, "기보저장", a database locked by another program or read-only, a panel showing a row
// that a command has just deleted, and the desktop's own question boxes.
#include "browser/Dialogs.h"
#include "browser/RecordCommands.h"
#include "browser/RecordList.h"
#include "browser/UrlReachable.h"
#include "tests/browser/FakeDialogs.h"
#include "tests/browser/LocalList.h"
#include "tests/browser/LockHolder.h"
#include "tests/browser/RecordDbFixture.h"
#include "tests/browser/SelectionFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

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

// Catches what the commands hand to the desktop to open (a folder, a web address).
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

// A port on this machine where nothing listens.
quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// The commands on a game folder's database (opened as the window opens it), the list and panel
// fixtures and the answered dialogs.
struct Commands {
    FakeDialogs dialogs;
    RecordDb db;
    ListFixture list;
    ShownFixture shown;
    AppFolders& folders;
    QWidget owner;
    RecordCommands commands;

    explicit Commands(GameFolder& game)
        : db(game.db()), list(&db, game.folders.MyId), folders(game.folders),
          commands(&owner, dialogs, &db, game.folders, &list, &shown) {}
    // A click on a listed row: selected, and its record shown in the panel.
    bool choose(qint64 nums) {
        if (!list.select(nums)) return false;
        shown.showRow(*list.listedRecord(nums), folders.MyId);
        return true;
    }
};

} // namespace

class TstRecordCommands : public QObject {
    Q_OBJECT
    QTemporaryDir config_;

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", config_.path().toUtf8()); }
    void deletes_data();
    void deletes();
    void deleteRefusals();
    void exportRecord();
    void memo_data();
    void memo();
    void memoRefusals();
    void homepage_data();
    void homepage();
    void homepageRowGoneWhileChecked();
    void urlReachable_data();
    void urlReachable();
    void urlReachableGivesUp();
    void openHomepage_data();
    void openHomepage();
    void chooseFolder();
    void offerToSave_data();
    void offerToSave();
    void lockedDatabase();
    void readOnlyDatabase();
    void panelShowsDeletedRow();
    void questionsDefaultToNo_data();
    void questionsDefaultToNo();
    void rowStaysSelectedAfterMemoAndHomepage();
    void localTabAsSelection();
};


// After " 메 모   저 장" and "내홈피주소입력" the row stays the local tab's selected one: export
// and delete act on it without asking for a row.
void TstRecordCommands::rowStaysSelectedAfterMemoAndHomepage() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    GameFolder game;
    const QList<qint64> nums = game.store({{record(1, Me), 0}, {record(2, Me), 0}});
    OpenedUrls opened;
    FakeDialogs dialogs;
    RecordDb db(game.db());
    LocalTab tab(&db, Me);
    tab.resize(200, 600);
    tab.fillDateList();
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    ShownFixture shown;
    QWidget owner;
    RecordCommands commands(&owner, dialogs, &db, game.folders, &tab, &shown);
    // The row clicked is shown, as the window shows a chosen row.
    connect(&tab, &LocalTab::rowChosen, this, [&](qint64 n) { shown.showRow(*tab.listedRecord(n), Me); });
    QVERIFY(clickListRow(tab, nums[0]));
    QCOMPARE(tab.selectedNums(), std::optional<qint64>(nums[0]));
    QCOMPARE(shown.listRow(), std::optional<qint64>(nums[0]));
    shown.memo = QString(20, QLatin1Char('m'));
    commands.saveMemo();
    QCOMPARE(dialogs.boxes.last().text, msg(RecordCommands::MemoSaved));
    QCOMPARE(tab.selectedNums(), std::optional<qint64>(nums[0]));
    QCOMPARE(tab.model()->find(nums[0])->record.memo, shown.memo);
    dialogs.boxes.clear();
    commands.exportSelected();
    QCOMPARE(dialogs.boxes.size(), 2);
    QVERIFY(dialogs.boxes[1].text.startsWith(msg(RecordCommands::Exported)));

    shown.homepage = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    QSignalSpy finished(&commands, &RecordCommands::homepageCommandFinished);
    commands.saveHomepage();
    QVERIFY(finished.wait(10000));
    QCOMPARE(dialogs.boxes.last().text, msg(RecordCommands::HomepageSaved));
    QCOMPARE(tab.selectedNums(), std::optional<qint64>(nums[0]));
    dialogs.boxes.clear();
    commands.deleteSelected();
    QCOMPARE(dialogs.boxes.size(), 2);
    QCOMPARE(dialogs.boxes[0].text, RecordCommands::AskDeleteOne(record(1, Me)));
    QCOMPARE(storedRows(game.db()).keys(), QList<qint64>{nums[1]});
    // The tab read the table again: only the other row is left.
    QCOMPARE(listedNums(tab), QList<qint64>{nums[1]});
}

// The local tab is the commands' selection: the day of its date box, and no records where the
// day's entry counts none or the own-games filter lists none of the day's.
void TstRecordCommands::localTabAsSelection() {
    GameFolder game;
    const Rows r = storeRows(game);
    {
        RecordDb db(game.db());
        QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::Day, 0, dayText(0)), 3);
    }
    FakeDialogs dialogs;
    RecordDb db(game.db());
    LocalTab tab(&db, Me);
    tab.resize(200, 600);
    tab.fillDateList();
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    ShownFixture shown;
    QWidget owner;
    RecordCommands commands(&owner, dialogs, &db, game.folders, &tab, &shown);
    auto chooseDay = [&](const QString& day) {
        QComboBox* box = tab.dateBox();
        for (int i = 0; i < box->count(); ++i)
            if (box->itemText(i).startsWith(day)) {
                box->setCurrentIndex(i);
                emit box->activated(i); // as the user's choice
                return true;
            }
        return false;
    };

    // Today, added as "(0개)".
    QCOMPARE(tab.dateText(), LocalTab::DayEntry(dayText(0), 0));
    QCOMPARE(tab.day(), dayText(0));
    QVERIFY(tab.listsNoRecords());
    commands.deleteDay();
    // Three days ago: one record, of nobody's, hidden by the own-games filter.
    QTest::mouseClick(tab.ownFilter(), Qt::LeftButton);
    QVERIFY(chooseDay(dayText(3)));
    QCOMPARE(tab.day(), dayText(3));
    QVERIFY(tab.listsNoRecords());
    commands.deleteDay();
    QCOMPARE(dialogs.boxes.size(), 2);
    for (const FakeDialogs::Box& b : dialogs.boxes) {
        QCOMPARE(b.kind, QStringLiteral("critical"));
        QCOMPARE(b.text, msg(RecordCommands::NoRecordsOnDay));
    }
    // Yesterday, filtered: one of mine listed; the day's delete counts both records.
    QVERIFY(chooseDay(dayText(1)));
    QVERIFY(!tab.listsNoRecords());
    QCOMPARE(listedNums(tab), QList<qint64>{r.myYesterday});
    dialogs.yes = false;
    commands.deleteDay();
    QCOMPARE(dialogs.boxes.size(), 3);
    QCOMPARE(dialogs.boxes[2].text, RecordCommands::AskDeleteDay(dayText(1), 2));
    QCOMPARE(storedRows(game.db()).size(), 3);
}

void TstRecordCommands::deletes_data() {
    QTest::addColumn<QString>("command");    // deleteSelected, deleteDay, deleteMine, deleteOthers, deleteAll
    QTest::addColumn<QString>("question");   // "" when the question names the record (one record)
    QTest::addColumn<QString>("headline");   // the question's first line
    QTest::addColumn<QString>("done");
    QTest::addColumn<QStringList>("left");   // the rows left, by name
    QTest::addColumn<bool>("panelHidden");
    QTest::newRow("selected")
        << "deleteSelected" << "" << "선택한 기보삭제: 1개의 기보를 삭제합니다" << msg(RecordCommands::DeletedOne)
        << QStringList{"myToday1", "yourToday", "myYesterday", "yourYesterday", "nobody"} << true;
    QTest::newRow("the day") << "deleteDay" << RecordCommands::AskDeleteDay(dayText(0), 3)
                             << "선택한 날짜모두삭제: 3개의 기보를 삭제합니다" << msg(RecordCommands::DeletedDay)
                             << QStringList{"myYesterday", "yourYesterday", "nobody"} << true;
    QTest::newRow("mine") << "deleteMine" << RecordCommands::AskDeleteMine(3) << "내기록 모두삭제: 3개의 기보를 삭제합니다"
                          << msg(RecordCommands::Done) << QStringList{"yourToday", "yourYesterday", "nobody"} << false;
    QTest::newRow("others', those without an owner too")
        << "deleteOthers" << RecordCommands::AskDeleteOthers(3) << "남기록 모두삭제: 3개의 기보를 삭제합니다"
        << msg(RecordCommands::Done) << QStringList{"myToday1", "myToday2", "myYesterday"} << false;
    QTest::newRow("all") << "deleteAll" << RecordCommands::AskDeleteAll(6) << "모두삭제: 6개의 기보를 삭제합니다"
                         << msg(RecordCommands::Done) << QStringList{} << false;
}

void TstRecordCommands::deletes() {
    QFETCH(QString, command);
    QFETCH(QString, question);
    QFETCH(QString, headline);
    QFETCH(QString, done);
    QFETCH(QStringList, left);
    QFETCH(bool, panelHidden);
    GameFolder game;
    const Rows r = storeRows(game);
    const QMap<QString, qint64> byName = {{"myToday1", r.myToday1},       {"yourToday", r.yourToday},
                                          {"myToday2", r.myToday2},       {"myYesterday", r.myYesterday},
                                          {"yourYesterday", r.yourYesterday}, {"nobody", r.nobody}};
    const QStringList whole = storedTable(game.db());
    Commands c(game);
    QVERIFY(c.choose(r.myToday2));
    const QMap<QString, void (RecordCommands::*)()> commands = {{"deleteSelected", &RecordCommands::deleteSelected},
                                                                {"deleteDay", &RecordCommands::deleteDay},
                                                                {"deleteMine", &RecordCommands::deleteMine},
                                                                {"deleteOthers", &RecordCommands::deleteOthers},
                                                                {"deleteAll", &RecordCommands::deleteAll}};
    QVERIFY(commands.contains(command));
    (c.commands.*commands[command])();
    QCOMPARE(c.dialogs.boxes.size(), 2);
    QCOMPARE(c.dialogs.boxes[0].kind, QStringLiteral("question"));
    QCOMPARE(c.dialogs.boxes[0].title, Title);
    // What goes, in the player's words: how many, and for one record its title and time of play,
    // never its number.
    const QString asked = c.dialogs.boxes[0].text;
    QCOMPARE(asked.section(QStringLiteral("\r\n"), 0, 0), headline);
    if (question.isEmpty()) {
        QCOMPARE(asked, RecordCommands::AskDeleteOne(record(3, Me)));
        QVERIFY(asked.contains(QStringLiteral("제목: 판 3\r\n대결시간: 2026-12-01 10:00:03")));
        QVERIFY(!asked.contains(QString::number(r.myToday2) + QStringLiteral("번")));
    } else {
        QCOMPARE(asked, question);
    }
    QVERIFY(asked.endsWith(msg(RecordCommands::CanUndo)));
    QCOMPARE(c.dialogs.boxes[1].kind, QStringLiteral("information"));
    QCOMPARE(c.dialogs.boxes[1].text, done);

    // Exactly the rows that should stay, in the file itself.
    QList<qint64> expected;
    for (const QString& name : left) expected << byName[name];
    std::sort(expected.begin(), expected.end());
    QCOMPARE(storedRows(game.db()).keys(), expected);

    // The lists are rebuilt from what is left: today's day chosen.
    QCOMPARE(c.list.dateFills, 2);
    QCOMPARE(c.list.day(), dayText(0));
    QList<qint64> today;
    for (qint64 n : {r.myToday2, r.yourToday, r.myToday1})
        if (expected.contains(n)) today << n;
    QCOMPARE(c.list.listedNums(), today);
    if (today.isEmpty()) QCOMPARE(c.list.dayCount(), -1);
    QCOMPARE(!c.shown.visible, panelHidden);

    // The undo gives every row back as it was, and the lists show them again.
    c.dialogs.boxes.clear();
    c.commands.undoDelete();
    QCOMPARE(c.dialogs.boxes.size(), 1);
    QCOMPARE(c.dialogs.boxes[0].kind, QStringLiteral("information"));
    QCOMPARE(c.dialogs.boxes[0].text, RecordCommands::Restored(6 - left.size()));
    QCOMPARE(storedTable(game.db()), whole);
    QCOMPARE(c.list.listedNums(), (QList<qint64>{r.myToday2, r.yourToday, r.myToday1}));
    // Nothing more to give back: said so.
    c.commands.undoDelete();
    QCOMPARE(c.dialogs.boxes.size(), 2);
    QCOMPARE(c.dialogs.boxes[1].text, msg(RecordCommands::NothingToUndo));
    QCOMPARE(storedTable(game.db()), whole);
}

void TstRecordCommands::deleteRefusals() {
    GameFolder game;
    const Rows r = storeRows(game);
    Commands c(game);
    const QList<qint64> before = storedRows(game.db()).keys();

    // No row selected.
    c.commands.deleteSelected();
    QCOMPARE(c.dialogs.boxes.size(), 1);
    QCOMPARE(c.dialogs.boxes[0].kind, QStringLiteral("critical"));
    QCOMPARE(c.dialogs.boxes[0].text, msg(RecordCommands::NoRowToDelete));
    // The answer No deletes nothing, for every kind.
    c.dialogs.yes = false;
    QVERIFY(c.choose(r.yourToday));
    for (auto command : {&RecordCommands::deleteSelected, &RecordCommands::deleteDay, &RecordCommands::deleteMine,
                         &RecordCommands::deleteOthers, &RecordCommands::deleteAll})
        (c.commands.*command)();
    QCOMPARE(c.dialogs.boxes.size(), 6);
    for (int i = 1; i < 6; ++i) QCOMPARE(c.dialogs.boxes[i].kind, QStringLiteral("question"));
    QCOMPARE(storedRows(game.db()).keys(), before);
    QVERIFY(c.shown.visible);

    // A day without records, and a day whose list the own-games filter left empty.
    c.dialogs.yes = true;
    c.dialogs.boxes.clear();
    {
        RecordDb db(game.db());
        QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::Day, 0, dayText(0)), 3);
    }
    c.list.fillDateList(); // "오늘"
    QCOMPARE(c.list.dayCount(), -1);
    c.commands.deleteDay();
    c.list.ownOnly = true;
    c.list.chooseDay(dayText(3));
    QCOMPARE(c.list.dayCount(), 1);
    QVERIFY(c.list.rows.isEmpty());
    c.commands.deleteDay();
    QCOMPARE(c.dialogs.boxes.size(), 2);
    for (const FakeDialogs::Box& b : c.dialogs.boxes) {
        QCOMPARE(b.kind, QStringLiteral("critical"));
        QCOMPARE(b.text, msg(RecordCommands::NoRecordsOnDay));
    }
    QCOMPARE(storedRows(game.db()).size(), 3);
}

void TstRecordCommands::exportRecord() {
    GameFolder game;
    GameRecord stored = record(9, Me, QStringLiteral("-3"));
    stored.cont = QStringLiteral("제목 'quote' \"둘\" ^ 끝");
    stored.memo = QStringLiteral("메모");
    const QList<qint64> nums = game.store({{stored, 0}, {record(10, You), 0}});
    OpenedUrls opened;
    Commands c(game);
    FakeDialogs& dialogs = c.dialogs;

    // No row selected.
    c.commands.exportSelected();
    QCOMPARE(dialogs.boxes.last().kind, QStringLiteral("information"));
    QCOMPARE(dialogs.boxes.last().text, msg(RecordCommands::NoRowToExport));

    dialogs.boxes.clear();
    QVERIFY(c.choose(nums[0]));
    c.commands.exportSelected();
    QCOMPARE(dialogs.boxes.size(), 2);
    QCOMPARE(dialogs.boxes[0].kind, QStringLiteral("confirm"));
    QCOMPARE(dialogs.boxes[0].text, msg(RecordCommands::AskExport));
    QCOMPARE(dialogs.boxes[1].kind, QStringLiteral("information"));
    QVERIFY(dialogs.boxes[1].text.startsWith(QStringLiteral("타빈맞고 기보파일이 저장되었습니다 \r\n파일명 : TGIBO-")));
    const QString name = dialogs.boxes[1].text.section(QStringLiteral("파일명 : "), 1);
    QVERIFY(name.endsWith(QStringLiteral(".gbo")));
    GameRecord read;
    QVERIFY(ReadRecordFile(game.folders.ExportDir + name, read));
    GameRecord expected = stored;
    expected.memo.clear(); // a record file read back carries neither memo nor homepage
    read.memo.clear();
    read.myurl.clear();
    QCOMPARE(read, expected);
    QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(game.folders.ExportDir)});

    // The answer No writes nothing.
    dialogs.boxes.clear();
    dialogs.yes = false;
    const int files = QDir(game.folders.ExportDir).entryList(QDir::Files).size();
    c.commands.exportSelected();
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(QDir(game.folders.ExportDir).entryList(QDir::Files).size(), files);

    // A row that another program deleted meanwhile: nothing written, and said so.
    dialogs.yes = true;
    dialogs.boxes.clear();
    {
        RecordDb db(game.db());
        QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::One, nums[0]), 1);
    }
    c.commands.exportSelected();
    QCOMPARE(dialogs.boxes.size(), 2);
    QCOMPARE(dialogs.boxes[1].kind, QStringLiteral("critical"));
    QCOMPARE(dialogs.boxes[1].text, msg(RecordCommands::ExportFailed));
    QCOMPARE(QDir(game.folders.ExportDir).entryList(QDir::Files).size(), files);
    QCOMPARE(opened.urls.size(), 1);

    // Two exports of the same record, one right after the other (in the same second, as a rule):
    // two files, neither overwritten.
    QVERIFY(c.choose(nums[1]));
    const QStringList beforeTwo = QDir(game.folders.ExportDir).entryList(QDir::Files);
    c.commands.exportSelected();
    c.commands.exportSelected();
    QCOMPARE(QDir(game.folders.ExportDir).entryList(QDir::Files).size(), beforeTwo.size() + 2);
    QCOMPARE(opened.urls.size(), 3);

    // An export folder that cannot be written (here: gone by the time of the export): one
    // question, which offers "설정"; No writes nothing.
    const QString gone = game.dir.filePath(QStringLiteral("gone"));
    QVERIFY(QDir().mkpath(gone));
    dialogs.folderToChoose = gone;
    c.commands.chooseExportFolder();
    QVERIFY(QDir(gone).removeRecursively());
    dialogs.boxes.clear();
    dialogs.yes = false;
    c.commands.exportSelected();
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, QStringLiteral("question"));
    QCOMPARE(dialogs.boxes[0].text, RecordCommands::AskOtherExportFolder(gone + QLatin1Char('/')));
    QVERIFY(dialogs.boxes[0].text.endsWith(QStringLiteral("설정에서 다른 폴더를 고르시겠습니까?")));
    QCOMPARE(opened.urls.size(), 3);
    // Yes: the folder picker, and the record goes into the folder chosen.
    const QString other = game.dir.filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(other));
    dialogs.folderToChoose = other;
    dialogs.yes = true;
    dialogs.boxes.clear();
    c.commands.exportSelected();
    QCOMPARE(dialogs.chooseFolders.size(), 2);
    QCOMPARE(dialogs.boxes.size(), 2);
    QVERIFY(dialogs.boxes[1].text.startsWith(msg(RecordCommands::Exported)));
    QCOMPARE(QDir(other).entryList(QDir::Files).size(), 1);
    QCOMPARE(game.folders.ExportDir, other + QLatin1Char('/'));
    QCOMPARE(c.shown.exportFolder, other + QLatin1Char('/'));
}

void TstRecordCommands::memo_data() {
    QTest::addColumn<QString>("memo");
    QTest::addColumn<bool>("saved");
    QTest::newRow("9 syllables, 18 bytes: refused") << QString(9, QChar(0xAC00)) << false;
    QTest::newRow("10 syllables, 20 bytes") << QString(10, QChar(0xAC00)) << true;
    QTest::newRow("100 syllables, 200 bytes") << QString(100, QChar(0xD55C)) << true;
    QTest::newRow("101 syllables: refused") << QString(101, QChar(0xD55C)) << false;
    QTest::newRow("19 letters: refused") << QString(19, QLatin1Char('a')) << false;
    QTest::newRow("20 letters") << QString(20, QLatin1Char('a')) << true;
    QTest::newRow("empty: written empty") << QString() << true;
    QTest::newRow("quotes, ^ and @@ between Hangul") << QStringLiteral("따옴표 'a' \"b\" ^ @@ 끝") << true;
    QTest::newRow("two lines: the line break counts two bytes")
        << QStringLiteral("가나다라마바사아자\r\n") << true; // 18 + 2
    QTest::newRow("10,000 characters: refused") << QString(10000, QLatin1Char('x')) << false;
}

void TstRecordCommands::memo() {
    QFETCH(QString, memo);
    QFETCH(bool, saved);
    GameFolder game;
    GameRecord mine = record(1, Me);
    mine.memo = QStringLiteral("before");
    const QList<qint64> nums = game.store({{mine, 0}});
    Commands c(game);
    QVERIFY(c.choose(nums[0]));
    QVERIFY(!c.shown.foreignRecordShown());
    c.shown.memo = memo; // as the panel gives it: lines ended by "\r\n"
    c.commands.saveMemo();

    const QString stored = storedField(game.db(), nums[0], QStringLiteral("memo"));
    if (saved) {
        QCOMPARE(c.dialogs.boxes.size(), 2);
        QCOMPARE(c.dialogs.boxes[0].kind, QStringLiteral("question"));
        QCOMPARE(c.dialogs.boxes[0].text, msg(RecordCommands::AskMemo));
        QCOMPARE(c.dialogs.boxes[1].kind, QStringLiteral("information"));
        QCOMPARE(c.dialogs.boxes[1].text, msg(RecordCommands::MemoSaved));
        QCOMPARE(stored, memo);
        // The list was rebuilt and holds the new memo; the row is still the selected one.
        QCOMPARE(c.list.rowRefreshes, 1);
        QCOMPARE(c.list.listedRecord(nums[0])->record.memo, stored);
        QCOMPARE(c.list.selectedNums(), std::optional<qint64>(nums[0]));
    } else {
        QCOMPARE(c.dialogs.boxes.size(), 1);
        QCOMPARE(c.dialogs.boxes[0].kind, QStringLiteral("information"));
        QCOMPARE(c.dialogs.boxes[0].text, msg(RecordCommands::MemoLength));
        QCOMPARE(stored, QStringLiteral("before"));
        QCOMPARE(c.list.rowRefreshes, 0);
    }
}

void TstRecordCommands::memoRefusals() {
    GameFolder game;
    const QList<qint64> nums = game.store({{record(1, Me), 0}, {record(2, You), 0}});
    Commands c(game);
    FakeDialogs& dialogs = c.dialogs;
    const QString long20 = QString(20, QLatin1Char('m'));

    // Another player's record.
    QVERIFY(c.choose(nums[1]));
    QVERIFY(c.shown.foreignRecordShown());
    c.shown.memo = long20;
    c.commands.saveMemo();
    QCOMPARE(dialogs.boxes.last().kind, QStringLiteral("critical"));
    QCOMPARE(dialogs.boxes.last().text, msg(RecordCommands::MemoNotYours));

    // An own record from a file while a row is still selected: not a row of the list.
    QVERIFY(c.choose(nums[0]));
    c.shown.show(record(3, Me), Me);
    QVERIFY(!c.shown.foreignRecordShown());
    QCOMPARE(c.list.selectedNums(), std::optional<qint64>(nums[0]));
    c.shown.memo = long20;
    c.commands.saveMemo();
    QCOMPARE(dialogs.boxes.last().text, msg(RecordCommands::NoRowForMemo));

    // A list rebuilt under the panel: no row selected any more.
    QVERIFY(c.choose(nums[0]));
    c.list.fillDateList(); // "오늘"
    QCOMPARE(c.list.selectedNums(), std::nullopt);
    QVERIFY(c.shown.visible);
    c.shown.memo = long20;
    c.commands.saveMemo();
    QCOMPARE(dialogs.boxes.last().kind, QStringLiteral("critical"));
    QCOMPARE(dialogs.boxes.last().text, msg(RecordCommands::NoRowForMemo));
    QCOMPARE(storedField(game.db(), nums[0], QStringLiteral("memo")), record(1, Me).memo);
    QCOMPARE(storedField(game.db(), nums[1], QStringLiteral("memo")), record(2, You).memo);
    for (const FakeDialogs::Box& b : dialogs.boxes) QVERIFY(b.kind != QLatin1String("question"));
}

void TstRecordCommands::homepage_data() {
    QTest::addColumn<QString>("address"); // %1: a listening port, %2: a closed port
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("message"); // the last message
    QTest::addColumn<bool>("saved");
    QTest::newRow("reachable: saved") << "http://127.0.0.1:%1/blog" << Me << msg(RecordCommands::HomepageSaved) << true;
    QTest::newRow("nobody listening") << "http://127.0.0.1:%2/" << Me << msg(RecordCommands::HomepageUnreachable)
                                      << false;
    QTest::newRow("no host") << "http://" << Me << msg(RecordCommands::HomepageUnreachable) << false;
    QTest::newRow("capitals in the scheme") << "HTTP://127.0.0.1:%1/" << Me << msg(RecordCommands::HomepageForm)
                                            << false;
    QTest::newRow("secure scheme") << "https://127.0.0.1:%1/" << Me << msg(RecordCommands::HomepageForm) << false;
    QTest::newRow("empty") << "" << Me << msg(RecordCommands::HomepageForm) << false;
    QTest::newRow("another player's record") << "http://127.0.0.1:%1/" << You
                                             << msg(RecordCommands::HomepageNotYours) << false;
}

void TstRecordCommands::homepage() {
    QFETCH(QString, address);
    QFETCH(QString, owner);
    QFETCH(QString, message);
    QFETCH(bool, saved);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    address.replace(QStringLiteral("%1"), QString::number(server.serverPort()))
        .replace(QStringLiteral("%2"), QString::number(closedPort()));
    GameFolder game;
    const QList<qint64> nums = game.store({{record(1, owner), 0}});
    Commands c(game);
    QVERIFY(c.choose(nums[0]));
    c.shown.homepage = address;

    QSignalSpy finished(&c.commands, &RecordCommands::homepageCommandFinished);
    c.commands.saveHomepage();
    if (c.commands.checkingHomepage()) {
        // The commands go on while the address is checked; the answer finishes the command.
        QVERIFY(c.dialogs.boxes.isEmpty());
        QVERIFY(finished.wait(10000));
    }
    QVERIFY(!c.dialogs.boxes.isEmpty());
    QCOMPARE(c.dialogs.boxes.last().text, message);
    QCOMPARE(storedField(game.db(), nums[0], QStringLiteral("myurl")), saved ? address : QString());
    if (saved) {
        QCOMPARE(c.dialogs.boxes.size(), 2);
        QCOMPARE(c.dialogs.boxes[0].kind, QStringLiteral("confirm"));
        QCOMPARE(c.dialogs.boxes[0].text, msg(RecordCommands::AskHomepage));
        QCOMPARE(c.list.listedRecord(nums[0])->record.myurl, address);
        QCOMPARE(c.list.selectedNums(), std::optional<qint64>(nums[0]));
    } else {
        QCOMPARE(c.dialogs.boxes.size(), 1);
    }
}

void TstRecordCommands::homepageRowGoneWhileChecked() {
    // The address is checked; meanwhile the row is deleted. The answer writes nowhere.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    GameFolder game;
    const QList<qint64> nums = game.store({{record(1, Me), 0}, {record(2, Me), 0}});
    Commands c(game);
    QVERIFY(c.choose(nums[0]));
    c.shown.homepage = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    QSignalSpy finished(&c.commands, &RecordCommands::homepageCommandFinished);
    c.commands.saveHomepage();
    QVERIFY(c.commands.checkingHomepage());
    c.commands.deleteSelected();
    QVERIFY(finished.wait(10000));
    QCOMPARE(storedRows(game.db()).keys(), QList<qint64>{nums[1]});
    QCOMPARE(storedField(game.db(), nums[1], QStringLiteral("myurl")), QString());
    for (const FakeDialogs::Box& b : c.dialogs.boxes) QVERIFY(b.kind != QLatin1String("confirm"));
}

void TstRecordCommands::openHomepage_data() {
    QTest::addColumn<QString>("address"); // %1: a listening port
    QTest::addColumn<bool>("opened");
    QTest::newRow("reachable: opened") << "http://127.0.0.1:%1/me" << true;
    QTest::newRow("nourl") << "nourl" << false;
    QTest::newRow("not http") << "ftp://127.0.0.1:%1/" << false;
    QTest::newRow("empty") << "" << false;
}

// A click on the read-only homepage box: a reachable address opens in the browser, nothing else
// does, and no box is shown either way.
void TstRecordCommands::openHomepage() {
    QFETCH(QString, address);
    QFETCH(bool, opened);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString reachable = QStringLiteral("http://127.0.0.1:%1/me").arg(server.serverPort());
    address.replace(QStringLiteral("%1"), QString::number(server.serverPort()));
    GameFolder game;
    const QList<qint64> nums = game.store({{record(1, You), 0}});
    OpenedUrls urls;
    Commands c(game);
    QVERIFY(c.choose(nums[0]));
    c.shown.homepage = address;
    c.commands.openHomepage();
    if (opened) {
        QTRY_COMPARE_WITH_TIMEOUT(urls.urls, QList<QUrl>{QUrl(address)}, 10000);
    } else {
        // A reachable one after it, opened alone: the first was answered at once, with nothing.
        c.shown.homepage = reachable;
        c.commands.openHomepage();
        QTRY_COMPARE_WITH_TIMEOUT(urls.urls, QList<QUrl>{QUrl(reachable)}, 10000);
    }
    QVERIFY(c.dialogs.boxes.isEmpty());
}

void TstRecordCommands::chooseFolder() {
    GameFolder game;
    const QList<qint64> nums = game.store({{record(1, Me), 0}});
    Commands c(game);
    QVERIFY(c.choose(nums[0]));
    const QString before = game.folders.ExportDir;

    // Cancelled: nothing changes.
    c.commands.chooseExportFolder();
    QCOMPARE(c.dialogs.chooseFolders.size(), 1);
    QCOMPARE(c.dialogs.chooseFolders[0].title, QStringLiteral("타빈기보를 내보낼 폴더설정."));
    QCOMPARE(c.dialogs.chooseFolders[0].folder, before);
    QCOMPARE(game.folders.ExportDir, before);
    QCOMPARE(c.shown.exportFolder, QString());

    // Chosen: stored with the separator appended, shown, and used by the next export.
    const QString chosen = game.dir.filePath(QStringLiteral("내 기보"));
    QVERIFY(QDir().mkpath(chosen));
    c.dialogs.folderToChoose = chosen;
    c.commands.chooseExportFolder();
    QCOMPARE(c.shown.exportFolder, chosen + QLatin1Char('/'));
    QCOMPARE(game.folders.ExportDir, chosen + QLatin1Char('/'));
    QCOMPARE(ReadSetting(QStringLiteral("TAVINGIBO"), QStringLiteral("OPTION"), QStringLiteral("GIBODIR")),
             chosen + QLatin1Char('/'));
    OpenedUrls opened;
    c.commands.exportSelected();
    QCOMPARE(QDir(chosen).entryList(QDir::Files).size(), 1);
    QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(chosen + QLatin1Char('/'))});
}

void TstRecordCommands::offerToSave_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("duplicate"); // the record is stored already (on another day)
    QTest::addColumn<QString>("message"); // after the question; "" for none
    QTest::addColumn<int>("rowsToday");
    QTest::newRow("yes: stored under today") << true << false << QString() << 1;
    QTest::newRow("no: nothing stored") << false << false << QString() << 0;
    QTest::newRow("yes, a duplicate: told, not stored") << true << true << msg(RecordDb::DuplicateMessage) << 0;
}

void TstRecordCommands::offerToSave() {
    QFETCH(bool, yes);
    QFETCH(bool, duplicate);
    QFETCH(QString, message);
    QFETCH(int, rowsToday);
    GameFolder game;
    GameRecord r = record(5, You);
    r.cont = QStringLiteral("따옴표 ' 와 \" 와 ^ 가 든 제목");
    if (duplicate) game.store({{r, 2}});
    else game.create();
    Commands c(game);
    const qsizetype before = storedRows(game.db()).size();
    const int fills = c.list.dateFills;

    c.dialogs.yes = yes;
    c.commands.offerToSave(r);
    QCOMPARE(c.dialogs.boxes[0].kind, QStringLiteral("confirm"));
    QCOMPARE(c.dialogs.boxes[0].text, msg(RecordCommands::AskSave));
    QCOMPARE(c.dialogs.boxes.size(), message.isEmpty() ? 1 : 2);
    if (!message.isEmpty()) {
        QCOMPARE(c.dialogs.boxes[1].kind, QStringLiteral("critical"));
        QCOMPARE(c.dialogs.boxes[1].text, message);
    }
    QCOMPARE(storedRows(game.db()).size(), before + rowsToday);
    // A stored record: the lists read again, today's row listed.
    QCOMPARE(c.list.dateFills, fills + rowsToday);
    QCOMPARE(c.list.rows.size(), rowsToday);
    if (rowsToday) {
        QCOMPARE(c.list.dayCount(), rowsToday);
        const StoredRecord row = c.list.rows.first();
        QCOMPARE(row.record.cont, r.cont);
        QCOMPARE(row.send, QStringLiteral("T"));
        QCOMPARE(row.ctime, dayText(0));
    }
}

void TstRecordCommands::lockedDatabase() {
    GameFolder game;
    const Rows r = storeRows(game);
    Commands c(game);
    FakeDialogs& dialogs = c.dialogs;
    QVERIFY(c.choose(r.myToday1));
    const QMap<qint64, QString> before = storedRows(game.db());

    LockHolder lock(game.db(), "IMMEDIATE");
    QVERIFY2(lock.locked(), qPrintable(lock.error()));
    // A delete waits for the lock, then fails and says so; nothing is lost.
    c.commands.deleteSelected();
    QCOMPARE(dialogs.boxes.size(), 2);
    QCOMPARE(dialogs.boxes[1].kind, QStringLiteral("critical"));
    QCOMPARE(dialogs.boxes[1].text, msg(RecordCommands::DeleteFailed) + QStringLiteral("\r\n다른 프로그램이 기록 파일을 쓰고 있습니다"));
    QVERIFY(c.choose(r.myToday1));
    c.shown.memo = QString(20, QLatin1Char('m'));
    c.commands.saveMemo();
    QCOMPARE(dialogs.boxes.last().kind, QStringLiteral("critical"));
    QCOMPARE(dialogs.boxes.last().text, msg(RecordCommands::MemoFailed));
    // A save of a file's record: told.
    dialogs.boxes.clear();
    c.commands.offerToSave(record(20, Me));
    QCOMPARE(dialogs.boxes.size(), 2);
    QCOMPARE(dialogs.boxes[1].text, msg(RecordCommands::SaveFailed));
    QVERIFY(lock.release());
    QCOMPARE(storedRows(game.db()), before);
    QCOMPARE(storedField(game.db(), r.myToday1, QStringLiteral("memo")), record(1, Me).memo);
}

void TstRecordCommands::readOnlyDatabase() {
    GameFolder game;
    const Rows r = storeRows(game);
    QFile::setPermissions(game.db(), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    {
        Commands c(game);
        // The list still shows; writes fail and say so.
        QCOMPARE(c.list.rows.size(), 3);
        QVERIFY(c.choose(r.yourToday));
        const QString failed = msg(RecordCommands::DeleteFailed) + QStringLiteral("\r\n기록 파일이 읽기 전용입니다");
        c.commands.deleteSelected();
        QCOMPARE(c.dialogs.boxes.last().text, failed);
        c.commands.deleteAll();
        QCOMPARE(c.dialogs.boxes.last().text, failed);
        c.commands.undoDelete();
        QCOMPARE(c.dialogs.boxes.last().text,
                 msg(RecordCommands::UndoFailed) + QStringLiteral("\r\n기록 파일이 읽기 전용입니다"));
        QCOMPARE(storedRows(game.db()).size(), 6);
        QCOMPARE(c.list.rows.size(), 3);
    }
    QFile::setPermissions(game.db(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TstRecordCommands::panelShowsDeletedRow() {
    GameFolder game;
    const Rows r = storeRows(game);
    OpenedUrls opened;
    Commands c(game);
    FakeDialogs& dialogs = c.dialogs;
    QVERIFY(c.choose(r.myToday2));

    // "내기록 모두삭제" leaves the panel as it is, showing a row that no longer exists.
    c.commands.deleteMine();
    QVERIFY(c.shown.visible);
    QCOMPARE(c.list.listedNums(), QList<qint64>{r.yourToday});
    QVERIFY(!storedRows(game.db()).contains(r.myToday2));

    // Its commands find no row to act on, and say so; nothing is written, nothing exported.
    dialogs.boxes.clear();
    c.shown.memo = QString(20, QLatin1Char('m'));
    c.commands.saveMemo();
    c.commands.saveHomepage();
    c.commands.exportSelected();
    c.commands.deleteSelected();
    QCOMPARE(dialogs.boxes.size(), 4);
    QCOMPARE(dialogs.boxes[0].text, msg(RecordCommands::NoRowForMemo));
    QCOMPARE(dialogs.boxes[1].text, msg(RecordCommands::NoRowForMemo));
    QCOMPARE(dialogs.boxes[2].text, msg(RecordCommands::NoRowToExport));
    QCOMPARE(dialogs.boxes[3].text, msg(RecordCommands::NoRowToDelete));
    QCOMPARE(storedRows(game.db()).keys(), (QList<qint64>{r.yourToday, r.yourYesterday, r.nobody}));
    QVERIFY(QDir(game.folders.ExportDir).entryList(QDir::Files).isEmpty());
    QVERIFY(opened.urls.isEmpty());

    // Another program deletes the row the panel shows; "오늘" refreshes the list without it, and
    // a delete finds no row.
    QVERIFY(c.choose(r.yourToday));
    {
        RecordDb db(game.db());
        QCOMPARE(db.deleteRecords(RecordDb::DeleteKind::One, r.yourToday), 1);
    }
    c.list.fillDateList();
    QVERIFY(c.list.rows.isEmpty());
    QCOMPARE(c.list.dayCount(), -1);
    QVERIFY(c.shown.visible);
    dialogs.boxes.clear();
    c.commands.deleteSelected();
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].text, msg(RecordCommands::NoRowToDelete));
}

void TstRecordCommands::questionsDefaultToNo_data() {
    QTest::addColumn<bool>("confirm"); // the question-icon box, or the information-icon one
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("answer");
    QTest::newRow("Enter") << false << int(Qt::Key_Return) << false;
    QTest::newRow("Enter, question icon") << true << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter") << false << int(Qt::Key_Enter) << false;
    QTest::newRow("Escape") << false << int(Qt::Key_Escape) << false;
    QTest::newRow("Space on the default button") << true << int(Qt::Key_Space) << false;
}

// The desktop's own boxes: a key pressed by a slip answers "아니오".

void TstRecordCommands::questionsDefaultToNo() {
    QFETCH(bool, confirm);
    QFETCH(int, key);
    QFETCH(bool, answer);
    DesktopDialogs dialogs;
    QWidget owner;
    owner.show();
    QString yesText, noText, defaultText;
    bool pressed = false;
    // The box is modal: it is looked at and answered from the event loop it runs.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()), 5000);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        yesText = box->button(QMessageBox::Yes)->text();
        noText = box->button(QMessageBox::No)->text();
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        if (key == Qt::Key_Space && box->defaultButton()) box->defaultButton()->setFocus();
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key(key));
        pressed = true;
    });
    const bool got = confirm ? dialogs.confirm(&owner, Title, RecordCommands::AskDeleteAll(127))
                             : dialogs.question(&owner, Title, RecordCommands::AskDeleteAll(127));
    QVERIFY(pressed);
    QCOMPARE(got, answer);
    QCOMPARE(yesText, QStringLiteral("예"));
    QCOMPARE(noText, QStringLiteral("아니오"));
    QCOMPARE(defaultText, QStringLiteral("아니오"));
}

void TstRecordCommands::urlReachable_data() {
    QTest::addColumn<QString>("address"); // %1: a listening port, %2: a closed port
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("host");    // the target read from the address; "" when none
    QTest::addColumn<int>("port");
    QTest::newRow("listening") << "http://127.0.0.1:%1/a/b?c=d" << true << "127.0.0.1" << -1;
    QTest::newRow("closed port") << "http://127.0.0.1:%2/" << false << "127.0.0.1" << -2;
    QTest::newRow("host name of this machine") << "http://localhost:%1/" << true << "localhost" << -1;
    QTest::newRow("default port of the scheme") << "http://blog.example.invalid/x" << false
                                                << "blog.example.invalid" << 80;
    QTest::newRow("no host") << "http://" << false << "" << 0;
    QTest::newRow("not an address") << "nourl" << false << "" << 0;
    QTest::newRow("empty") << "" << false << "" << 0;
}

void TstRecordCommands::urlReachable() {
    QFETCH(QString, address);
    QFETCH(bool, reachable);
    QFETCH(QString, host);
    QFETCH(int, port);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::Any));
    const quint16 closed = closedPort();
    address.replace(QStringLiteral("%1"), QString::number(server.serverPort()))
        .replace(QStringLiteral("%2"), QString::number(closed));
    QString gotHost;
    quint16 gotPort = 0;
    QCOMPARE(UrlReachable::Target(address, &gotHost, &gotPort), !host.isEmpty());
    if (!host.isEmpty()) {
        QCOMPARE(gotHost, host);
        QCOMPARE(int(gotPort), port == -1 ? int(server.serverPort()) : port == -2 ? int(closed) : port);
    }

    // The answer comes on the event loop, never inside the call, within the time allowed.
    QObject context;
    std::optional<bool> answer;
    UrlReachable::check(address, &context, [&](bool ok) { answer = ok; }, 2000);
    QVERIFY(!answer.has_value());
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 10000);
    QCOMPARE(*answer, reachable);
}

void TstRecordCommands::urlReachableGivesUp() {
    // A host that never answers: a listening socket whose queue of connections is full, so that
    // the system drops further connection requests. The answer is "no" by the deadline, and the
    // event loop runs meanwhile.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0);
    QVERIFY(::listen(fd, 0) == 0);
    socklen_t size = sizeof at;
    QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0);
    const quint16 port = ntohs(at.sin_port);
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    for (int i = 0; i < 8; ++i) {
        fillers.push_back(std::make_unique<QTcpSocket>());
        fillers.back()->connectToHost(QHostAddress::LocalHost, port);
        if (!fillers.back()->waitForConnected(300)) break; // the queue is full
    }
    QObject context;
    std::optional<bool> answer;
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
    tick.start(10);
    QElapsedTimer clock;
    clock.start();
    UrlReachable::check(QStringLiteral("http://127.0.0.1:%1/").arg(port), &context, [&](bool ok) { answer = ok; }, 300);
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 5000);
    const qint64 took = clock.elapsed();
    fillers.clear();
    ::close(fd);
    QCOMPARE(*answer, false);
    QVERIFY2(took >= 250 && took < 3000, qPrintable(QString::number(took)));
    QVERIFY(ticks > 5);

    // A check whose context goes first goes with it, unanswered.
    bool called = false;
    QPointer<UrlReachable> check;
    {
        QObject gone;
        check = UrlReachable::check(QStringLiteral("http://10.255.255.1:81/"), &gone, [&](bool) { called = true; }, 50);
        QVERIFY(!check.isNull());
    }
    QVERIFY(check.isNull());
    QVERIFY(!called);
}

QTEST_MAIN(TstRecordCommands)
#include "tst_recordcommands.moc"
