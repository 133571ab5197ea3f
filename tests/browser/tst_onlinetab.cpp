// The online tab in the window, against a real HTTP server on 127.0.0.1: today's list asked for at
// load and at the tab switch, a day picked on the calendar, the page's rows (blue when downloaded,
// an empty row for a malformed line), the box "오늘 전설의 기록이 없어요" for a page without
// records; the server's failures (refused, silent, cut short, an error page) told as such with
// "다시 시도"; a row's download with its question, its progress and its cancel button, the record
// shown in online mode, its failures told in a line, a download ending while another record is
// read; and the frame's buttons ("다운로드 기보삭제" removes only what was downloaded).
#include "tests/browser/FakeDialogs.h"
#include "tests/board/WaitFor.h"
#include "tests/online/ScriptedServer.h"

#include "app/AdPanel.h"
#include "board/BoardScene.h"
#include "app/MainWindow.h"
#include "tests/app/WindowParts.h"
#include "board/ReplayController.h"
#include "browser/InfoPanel.h"
#include "browser/OnlineTab.h"
#include "records/RecordFile.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLabel>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrlQuery>
#include <QWebEngineView>

#include <memory>

namespace {

QByteArray sampleBytes() {
    QFile f(QStringLiteral(ZIVI_FIXTURES "/sample.gbo"));
    if (!f.open(QIODevice::ReadOnly)) qFatal("sample record unreadable");
    return f.readAll();
}

// The form field `key` of a list request's body.
QString field(const QByteArray& body, const char* key) {
    return QUrlQuery(QString::fromLatin1(body)).queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

// A cell of the online list as its view shows it.
QVariant cell(const OnlineTab* tab, int row, int column, int role = Qt::DisplayRole) {
    return tab->list()->model()->index(row, column).data(role);
}
int listedRows(const OnlineTab* tab) { return tab->list()->model()->rowCount(); }
bool drawnBlue(const OnlineTab* tab, int row) {
    return cell(tab, row, 1, Qt::ForegroundRole).value<QColor>() == QColor(0, 0, 255);
}
// No colour of its own: the list's text colour.
bool drawnPlain(const OnlineTab* tab, int row) { return !cell(tab, row, 1, Qt::ForegroundRole).isValid(); }

// Clicks a day of the month the calendar shows.
void clickDay(QCalendarWidget* calendar, int day) {
    auto* view = calendar->findChild<QTableView*>();
    QVERIFY(view);
    QAbstractItemModel* model = view->model();
    bool inMonth = false; // the days before the 1st belong to the month before
    for (int r = 1; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex i = model->index(r, c);
            const int shown = i.data().toInt();
            if (shown == 1) inMonth = true;
            if (inMonth && shown == day) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
                return;
            }
        }
    QFAIL("day not shown");
}

const QByteArray Page = "<html><head><title>list</title></head><BODY class=list>"
                        "A-2023-06-26-x.gbo<BR>-B-2023-06-26-y.gbo<br />broken line<br/>C-2023-06-26-z.gbo<br>"
                        "</body></html>";

} // namespace

class TstOnlineTab : public QObject {
    Q_OBJECT
    QTemporaryDir config_;
    QTemporaryDir dir_;
    ScriptedServer server_;
    QByteArray record_ = sampleBytes();

    AppFolders folders() const {
        AppFolders f = MakeAppFolders(QStringLiteral(ZIVI_GAME_DIR "/"));
        f.DownloadDir = dir_.filePath(QStringLiteral("gibos/"));
        f.ExportDir = dir_.path() + QLatin1Char('/');
        f.DatabaseFile = dir_.filePath(QStringLiteral("none.jpm"));
        return f;
    }
    void useServer(const QString& base) {
        WriteSetting(QStringLiteral("TAVINGIBO"), QStringLiteral("OPTION"), QStringLiteral("SERVER"), base);
    }
    // An empty download folder, and no file known as downloaded.
    void emptyDownloads() {
        QDir(folders().DownloadDir).removeRecursively();
        QDir().mkpath(folders().DownloadDir);
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("TAVINGIBO")).remove(QStringLiteral("DOWNLOADS"));
    }
    // Every entry of the download folder, hidden ones too.
    QStringList downloadEntries() const {
        QStringList e = QDir(folders().DownloadDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        e.sort();
        return e;
    }
    // A file already in the download folder.
    void putDownload(const QString& name, const QByteArray& bytes = {}) {
        QFile f(folders().DownloadDir + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(name));
    }
    // The list requests received (the window's ad panel asks the same server for its page too).
    QList<ReceivedRequest> listRequests() const {
        QList<ReceivedRequest> list;
        for (const ReceivedRequest& r : server_.requests)
            if (r.path.endsWith("glist.php")) list << r;
        return list;
    }

public slots:
    void opened(const QUrl& url) { urls_ << url; }

private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        QVERIFY(QDir().mkpath(folders().DownloadDir));
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "opened");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "opened");
        useServer(server_.base());
    }
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    void init() {
        server_.requests.clear();
        emptyDownloads();
    }
    void cleanup() { server_.answer = nullptr; }
    void todaysListAtLoadAndDayPicked();
    void pagesWithoutRecords_data();
    void pagesWithoutRecords();
    void listFailures_data();
    void listFailures();
    void dayChosenEmptiesTheListAtOnce();
    void downloadFailures_data();
    void downloadFailures();
    void downloadEndsWhileAnotherRecordIsRead();
    void downloadAskedShownAndCancelled();
    void downloadedRowShownAtOnce();
    void clicksThatDoNothing();
    void frameButtons();
    void adPageAfterShowingAndAfterEveryReplay();

private:
    QList<QUrl> urls_;
};

void TstOnlineTab::todaysListAtLoadAndDayPicked() {
    server_.answer = [](QTcpSocket* s, const ReceivedRequest&) { s->write(ScriptedServer::response(200, Page)); };
    // One of the page's files is already in the download folder.
    putDownload(QStringLiteral("C-2023-06-26-z.gbo"));

    FakeDialogs dialogs;
    MainWindow w(folders(), 350, dialogs);
    w.show();
    OnlineTab* tab = parts(w).onlineTab();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QCOMPARE(tab->dateCaption(), today);
    // Asked for at load, without the tab being opened.
    QTRY_COMPARE_WITH_TIMEOUT(listRequests().size(), 1, 5000);
    const ReceivedRequest r = listRequests()[0];
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.path, QByteArray("/dn/glist.php"));
    QVERIFY(r.contentType.startsWith("application/x-www-form-urlencoded"));
    QCOMPARE(field(r.body, "ydat"), today.left(4));
    QCOMPARE(field(r.body, "mdat"), today.mid(5, 2));
    QCOMPARE(field(r.body, "totdat"), today);

    QTRY_COMPARE_WITH_TIMEOUT(tab->rowCount(), 4, 5000);
    QVERIFY(!tab->noRecordsBox()->isVisible());
    QCOMPARE(listedRows(tab), 4);
    const QStringList titles = {QStringLiteral("Ax"), QStringLiteral("By"), QString(), QStringLiteral("Cz")};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(cell(tab, i, 1).toString(), titles[i]);
        QCOMPARE(cell(tab, i, 1, Qt::ToolTipRole).toString(), titles[i]);
        QCOMPARE(cell(tab, i, 0).toString(), QString());
    }
    QCOMPARE(tab->list()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("구분"));
    QCOMPARE(tab->list()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("내용"));
    QCOMPARE(tab->row(1).address, server_.base() + QStringLiteral("dn/2023/06/-B-2023-06-26-y.gbo"));
    QVERIFY(tab->row(2).isEmpty());
    QVERIFY(cell(tab, 2, 0, Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(!cell(tab, 0, 0, Qt::DecorationRole).value<QIcon>().isNull());
    // Blue: the one already downloaded.
    QVERIFY(drawnBlue(tab, 3));
    QVERIFY(drawnPlain(tab, 0));

    // "날짜선택" opens the calendar over the list; again, it closes it.
    parts(w).tabs()->setCurrentWidget(tab);
    QTest::mouseClick(tab->button(OnlineTab::PickDate), Qt::LeftButton);
    QVERIFY(tab->calendar()->isVisible());
    QTest::mouseClick(tab->button(OnlineTab::PickDate), Qt::LeftButton);
    QVERIFY(!tab->calendar()->isVisible());
    // A day clicked: the label shows it, the calendar closes and that day's list is asked for.
    QTest::mouseClick(tab->button(OnlineTab::PickDate), Qt::LeftButton);
    tab->calendar()->setCurrentPage(2023, 6);
    clickDay(tab->calendar(), 14);
    QCOMPARE(tab->dateCaption(), QStringLiteral("2023-06-14"));
    QCOMPARE(tab->dateLabel()->text(), QStringLiteral("2023-06-14"));
    QVERIFY(!tab->calendar()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(listRequests().size(), 2, 5000);
    QCOMPARE(field(listRequests()[1].body, "totdat"), QStringLiteral("2023-06-14"));

    // The menu's "전설의기록": the legendary-records page in the user's browser.
    urls_.clear();
    QAction* menuItem = w.findChild<QAction*>(QStringLiteral("mnuONGIBO2"));
    QVERIFY(menuItem);
    menuItem->trigger();
    QCOMPARE(urls_, QList<QUrl>{QUrl(server_.base() + QStringLiteral("?cat=5"))});

    // The tab opened again: today once more.
    const int before = listRequests().size();
    w.tabClicked(1);
    QCOMPARE(tab->dateCaption(), today);
    QTRY_COMPARE_WITH_TIMEOUT(listRequests().size(), before + 1, 5000);
}

void TstOnlineTab::pagesWithoutRecords_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("page");
    QTest::newRow("empty page") << 200 << QByteArray();
    QTest::newRow("no break") << 200 << QByteArray("<body>A-2023-06-26-x.gbo</body>");
    QTest::newRow("no record file") << 200 << QByteArray("<body>nothing<br>here<br></body>");
}

// A page without records shows the box over an empty list, also after a page with records.
void TstOnlineTab::pagesWithoutRecords() {
    QFETCH(int, status);
    QFETCH(QByteArray, page);
    bool first = true;
    server_.answer = [&](QTcpSocket* s, const ReceivedRequest& r) {
        if (!r.path.endsWith("glist.php")) return;
        s->write(first ? ScriptedServer::response(200, Page) : ScriptedServer::response(status, page));
        first = false;
    };
    FakeDialogs dialogs;
    MainWindow w(folders(), 350, dialogs);
    w.show();
    parts(w).tabs()->setCurrentWidget(parts(w).onlineTab());
    OnlineTab* tab = parts(w).onlineTab();
    QVERIFY(tab->noRecordsBox()->isVisible()); // until a page with records has come
    QTRY_COMPARE_WITH_TIMEOUT(tab->rowCount(), 4, 5000);
    QVERIFY(!tab->noRecordsBox()->isVisible());

    QSignalSpy answered(tab, &OnlineTab::listAnswered);
    tab->setDate(QDate(2023, 6, 27));
    QVERIFY(answered.wait(5000));
    QCOMPARE(answered[0][0].toBool(), false);
    QCOMPARE(tab->rowCount(), 0);
    QCOMPARE(listedRows(tab), 0);
    QVERIFY(tab->noRecordsBox()->isVisible());
    QCOMPARE(tab->boxText(), QStringLiteral("오늘 전설의 기록이 없어요"));
    QVERIFY(!tab->button(OnlineTab::Retry)->isVisible());
}

namespace {
// How a server fails a request.
enum Failure { Refuses, Hangs, ClosesMidBody, Answers500, Answers404, NotARecord };

// Answers a request the way `how` fails; a list request is answered with Page while `fine` is set.
void failWith(QTcpSocket* s, Failure how, const QByteArray& body) {
    switch (how) {
    case Refuses:
    case Hangs: break;
    case ClosesMidBody:
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
                 "\r\n\r\n" + body.left(body.size() / 2));
        s->flush();
        s->disconnectFromHost();
        break;
    case Answers500: s->write(ScriptedServer::response(500, body)); break;
    case Answers404: s->write(ScriptedServer::response(404, body)); break;
    case NotARecord: s->write(ScriptedServer::response(200, "<html>no record here</html>")); break;
    }
}
} // namespace

void TstOnlineTab::listFailures_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("detail");
    QTest::newRow("refuses") << int(Refuses) << QStringLiteral("연결되지 않습니다");
    QTest::newRow("hangs") << int(Hangs) << QStringLiteral("응답이 없습니다");
    QTest::newRow("closes in the middle of the page") << int(ClosesMidBody) << QStringLiteral("받는 중에 연결이 끊겼습니다");
    QTest::newRow("answers 500, with names in its page") << int(Answers500) << QStringLiteral("서버 오류 500");
    QTest::newRow("answers 404") << int(Answers404) << QStringLiteral("서버 오류 404");
}

// A list the server does not give is told as the server's failure, with "다시 시도", never as a
// day without records; the window answers meanwhile, and "다시 시도" asks again.
void TstOnlineTab::listFailures() {
    QFETCH(int, how);
    QFETCH(QString, detail);
    bool fine = false;
    const QString closed = QStringLiteral("http://127.0.0.1:%1/").arg(ClosedPort());
    useServer(how == Refuses ? closed : server_.base());
    server_.answer = [&](QTcpSocket* s, const ReceivedRequest& r) {
        if (!r.path.endsWith("glist.php")) return;
        if (fine) s->write(ScriptedServer::response(200, Page));
        else failWith(s, Failure(how), Page);
    };
    FakeDialogs dialogs;
    MainWindow w(folders(), 350, dialogs);
    w.show();
    parts(w).tabs()->setCurrentWidget(parts(w).onlineTab());
    OnlineTab* tab = parts(w).onlineTab();
    tab->setTimeout(std::chrono::milliseconds(300));
    tab->setDate(QDate(2023, 6, 26)); // asked again with the short timeout
    QCOMPARE(tab->listState(), OnlineTab::ListState::Loading);
    // The window answers while the server fails.
    QTest::mouseClick(tab->button(OnlineTab::PickDate), Qt::LeftButton);
    QVERIFY(tab->calendar()->isVisible());
    QTest::mouseClick(tab->button(OnlineTab::PickDate), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(tab->listState(), OnlineTab::ListState::Unreachable, 5000);
    QVERIFY(tab->noRecordsBox()->isVisible());
    QCOMPARE(tab->boxText(), QStringLiteral("서버에 연결할 수 없습니다\n(%1)").arg(detail));
    QVERIFY(tab->button(OnlineTab::Retry)->isVisible());
    QCOMPARE(tab->button(OnlineTab::Retry)->text(), QStringLiteral("다시 시도"));
    QCOMPARE(tab->rowCount(), 0);
    QCOMPARE(listedRows(tab), 0);
    QCOMPARE(downloadEntries(), QStringList{});

    // The server is back: "다시 시도" asks for the same day again.
    fine = true;
    if (how == Refuses) {
        useServer(server_.base());
        return; // the address is read at the window's start; nothing listens there to come back
    }
    const int before = listRequests().size();
    QTest::mouseClick(tab->button(OnlineTab::Retry), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(tab->rowCount(), 4, 5000);
    QCOMPARE(listRequests().size(), before + 1);
    QCOMPARE(field(listRequests().last().body, "totdat"), QStringLiteral("2023-06-26"));
    QVERIFY(!tab->noRecordsBox()->isVisible());
}

// Another day chosen: its list goes at once, and the box says the day is coming until it has.
void TstOnlineTab::dayChosenEmptiesTheListAtOnce() {
    QList<QTcpSocket*> held;
    server_.answer = [&](QTcpSocket* s, const ReceivedRequest& r) {
        if (!r.path.endsWith("glist.php")) return;
        if (field(r.body, "totdat") == QLatin1String("2023-06-27")) held << s; // answered later
        else s->write(ScriptedServer::response(200, Page));
    };
    FakeDialogs dialogs;
    MainWindow w(folders(), 350, dialogs);
    w.show();
    parts(w).tabs()->setCurrentWidget(parts(w).onlineTab());
    OnlineTab* tab = parts(w).onlineTab();
    QTRY_COMPARE_WITH_TIMEOUT(tab->rowCount(), 4, 5000);
    tab->setDate(QDate(2023, 6, 27));
    QCOMPARE(tab->rowCount(), 0);
    QCOMPARE(listedRows(tab), 0);
    QVERIFY(tab->noRecordsBox()->isVisible());
    QCOMPARE(tab->boxText(), QStringLiteral("2023-06-27\n전설의 기록을 불러오고 있습니다"));
    QTRY_COMPARE_WITH_TIMEOUT(held.size(), 1, 5000);
    held[0]->write(ScriptedServer::response(200, Page));
    QTRY_COMPARE_WITH_TIMEOUT(tab->rowCount(), 4, 5000);
    QVERIFY(!tab->noRecordsBox()->isVisible());
}

void TstOnlineTab::downloadFailures_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("line");
    QTest::newRow("hangs") << int(Hangs) << QStringLiteral("기보를 받지 못했습니다: 서버가 응답하지 않습니다");
    QTest::newRow("closes in the middle of the file") << int(ClosesMidBody)
                                                      << QStringLiteral("기보를 받지 못했습니다: 받는 중에 연결이 끊겼습니다");
    QTest::newRow("answers 500") << int(Answers500) << QStringLiteral("기보를 받지 못했습니다: 서버가 파일을 주지 않습니다");
    QTest::newRow("not a record file") << int(NotARecord) << QStringLiteral("기보를 받지 못했습니다: 타빈기보 파일이 아닙니다");
    QTest::newRow("refuses") << int(Refuses) << QStringLiteral("기보를 받지 못했습니다: 서버가 응답하지 않습니다");
}

// A download that gives no file says why in one line, leaves nothing in the download folder and
// never holds the window; the next download takes the line away.
void TstOnlineTab::downloadFailures() {
    QFETCH(int, how);
    QFETCH(QString, line);
    // A server of this test's own, so that it can go away after the list ("refuses").
    auto local = std::make_unique<ScriptedServer>();
    local->answer = [&](QTcpSocket* s, const ReceivedRequest& r) {
        if (!r.path.startsWith("/dn/20")) s->write(ScriptedServer::response(200, Page));
        else failWith(s, Failure(how), record_);
    };
    useServer(local->base());
    FakeDialogs dialogs;
    MainWindow w(folders(), 350, dialogs);
    useServer(server_.base());
    w.show();
    parts(w).tabs()->setCurrentWidget(parts(w).onlineTab());
    OnlineTab* tab = parts(w).onlineTab();
    tab->setTimeout(std::chrono::milliseconds(300));
    QTRY_COMPARE_WITH_TIMEOUT(tab->rowCount(), 4, 5000);
    if (how == Refuses) local.reset();
    QSignalSpy finished(tab, &OnlineTab::downloadFinished);
    w.chooseOnlineRow(0); // asked, answered Yes
    QVERIFY(tab->downloading());
    QTest::mouseClick(tab->button(OnlineTab::PickDate), Qt::LeftButton); // the window answers
    QVERIFY(tab->calendar()->isVisible());
    QTest::mouseClick(tab->button(OnlineTab::PickDate), Qt::LeftButton);
    QVERIFY(finished.wait(5000));
    QVERIFY(tab->downloadFailureLine()->isVisible());
    QCOMPARE(tab->downloadFailureLine()->text(), line);
    QCOMPARE(downloadEntries(), QStringList{});
    QVERIFY(!parts(w).infoPanel()->isVisible());
    QVERIFY(drawnPlain(tab, 0));
    QCOMPARE(dialogs.boxes.size(), 1); // the download's question, nothing else
    QVERIFY(OnlineTab::DownloadedNames().isEmpty());
}

// A download that ends while the user reads another record (opened from a file meanwhile): its
// row turns blue, and the record being read stays in the panel.
void TstOnlineTab::downloadEndsWhileAnotherRecordIsRead() {
    QList<QTcpSocket*> held;
    server_.answer = [&](QTcpSocket* s, const ReceivedRequest& r) {
        if (!r.path.startsWith("/dn/20")) {
            s->write(ScriptedServer::response(200, Page));
            return;
        }
        s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(record_.size()) + "\r\nConnection: close\r\n\r\n" +
                 record_.left(40));
        held << s;
    };
    FakeDialogs dialogs;
    MainWindow w(folders(), 350, dialogs);
    w.show();
    OnlineTab* tab = parts(w).onlineTab();
    QTRY_COMPARE_WITH_TIMEOUT(tab->rowCount(), 4, 5000);
    w.chooseOnlineRow(0);
    QTRY_COMPARE_WITH_TIMEOUT(held.size(), 1, 5000);
    GameRecord reading;
    QVERIFY(ReadRecordBytes(record_, reading));
    reading.cont = QStringLiteral("읽고 있는 기보");
    reading.id = QStringLiteral("someone");
    w.openRecordAtStart(reading);
    QSignalSpy finished(tab, &OnlineTab::downloadFinished);
    held[0]->write(record_.mid(40));
    held[0]->disconnectFromHost();
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished[0][0].value<online::DownloadResult>(), online::DownloadResult::Saved);
    QVERIFY(drawnBlue(tab, 0));
    QCOMPARE(parts(w).currentRecord().cont, reading.cont);
    QVERIFY(parts(w).infoPanel()->isVisible());
    QCOMPARE(parts(w).infoPanel()->mode(), InfoMode::Other);
    QCOMPARE(OnlineTab::DownloadedNames(), QStringList{QStringLiteral("A-2023-06-26-x.gbo")});
}

// A row not yet downloaded: the question (after the info panel is hidden), the download with its
// progress over the list, cancelled (nothing left behind), then again to its end: the row turns
// blue and the record shows in online mode with "기보저장".
void TstOnlineTab::downloadAskedShownAndCancelled() {
    QList<QTcpSocket*> held;
    server_.answer = [&](QTcpSocket* s, const ReceivedRequest& r) {
        if (!r.path.startsWith("/dn/20")) {
            s->write(ScriptedServer::response(200, Page));
            return;
        }
        // The file's head now, the rest when the test says so.
        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                 QByteArray::number(record_.size()) + "\r\nConnection: close\r\n\r\n" + record_.left(40));
        held << s;
    };
    FakeDialogs dialogs;
    MainWindow w(folders(), 350, dialogs);
    w.show();
    parts(w).tabs()->setCurrentWidget(parts(w).onlineTab());
    OnlineTab* tab = parts(w).onlineTab();
    QTRY_COMPARE_WITH_TIMEOUT(tab->rowCount(), 4, 5000);
    const QString local = folders().DownloadDir + QStringLiteral("A-2023-06-26-x.gbo");

    // Answered No: nothing is downloaded.
    dialogs.yes = false;
    QTest::mouseClick(tab->list()->viewport(), Qt::LeftButton, {},
                      tab->list()->visualRect(tab->list()->model()->index(0, 1)).center());
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, QStringLiteral("question"));
    QCOMPARE(dialogs.boxes[0].text, QStringLiteral("온라인 타빈기보는 우선 다운로드한후에 플레이가 가능합니다  \r\n"
                                                   "지금 다운로드하시고 보시겠습니까?  "));
    QVERIFY(!tab->downloading());

    // Yes: the download runs, its progress shows, the window answers, and cancel leaves nothing.
    dialogs.yes = true;
    w.chooseOnlineRow(0);
    QVERIFY(tab->downloading());
    QVERIFY(tab->downloadBox()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(tab->downloadProgress()->value() > 0, true, 5000);
    w.chooseOnlineRow(1); // another row meanwhile: not taken
    QCOMPARE(dialogs.boxes.size(), 2);
    QSignalSpy finished(tab, &OnlineTab::downloadFinished);
    QTest::mouseClick(tab->button(OnlineTab::CancelDownload), Qt::LeftButton);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished[0][0].value<online::DownloadResult>(), online::DownloadResult::Cancelled);
    QVERIFY(!tab->downloadBox()->isVisible());
    QVERIFY(!QFile::exists(local));
    QCOMPARE(QDir(folders().DownloadDir).entryList(QDir::Files | QDir::Hidden).size(), 0);
    QVERIFY(!parts(w).infoPanel()->isVisible());

    // Again, to the end.
    w.chooseOnlineRow(0);
    QTRY_VERIFY_WITH_TIMEOUT(held.size() == 2 && tab->downloadProgress()->value() > 0, 5000);
    held.last()->write(record_.mid(40));
    held.last()->disconnectFromHost();
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished[1][0].value<online::DownloadResult>(), online::DownloadResult::Saved);
    QVERIFY(QFile::exists(local));
    QVERIFY(drawnBlue(tab, 0));
    QVERIFY(parts(w).infoPanel()->isVisible());
    QCOMPARE(parts(w).infoPanel()->mode(), InfoMode::Online);
    QCOMPARE(parts(w).infoPanel()->frameColour(), QColor(0, 255, 0));
    QVERIFY(parts(w).infoPanel()->button(InfoPanel::Save)->isEnabled());
    QVERIFY(!parts(w).infoPanel()->button(InfoPanel::Export)->isEnabled());
    QVERIFY(!parts(w).infoPanel()->button(InfoPanel::Delete)->isEnabled());
    GameRecord expected;
    QVERIFY(ReadRecordBytes(record_, expected));
    QCOMPARE(parts(w).currentRecord().cont, expected.cont);

    // "다운로드 기보삭제": the downloaded file goes, the user's own files stay; the rows stay and
    // lose their blue.
    putDownload(QStringLiteral("내 기보.gbo"), record_);
    putDownload(QStringLiteral("notes.txt"), "my notes");
    dialogs.boxes.clear();
    QTest::mouseClick(tab->button(OnlineTab::DeleteDownloads), Qt::LeftButton);
    QCOMPARE(dialogs.boxes.size(), 2);
    QCOMPARE(dialogs.boxes[0].text, QStringLiteral("온라인 타빈기보 파일을 모두 삭제하시겠습니까?  \r\n다운로드한 기보파일 1개를 삭제합니다"));
    QVERIFY(!QFile::exists(local));
    QCOMPARE(downloadEntries(), (QStringList{QStringLiteral("notes.txt"), QStringLiteral("내 기보.gbo")}));
    QCOMPARE(tab->rowCount(), 4);
    QVERIFY(drawnPlain(tab, 0));
}

void TstOnlineTab::downloadedRowShownAtOnce() {
    server_.answer = [](QTcpSocket* s, const ReceivedRequest&) { s->write(ScriptedServer::response(200, Page)); };
    putDownload(QStringLiteral("-B-2023-06-26-y.gbo"), record_);
    FakeDialogs dialogs;
    MainWindow w(folders(), 350, dialogs);
    w.show();
    OnlineTab* tab = parts(w).onlineTab();
    QTRY_COMPARE_WITH_TIMEOUT(tab->rowCount(), 4, 5000);
    w.chooseOnlineRow(1);
    QVERIFY(dialogs.boxes.isEmpty());
    QVERIFY(parts(w).infoPanel()->isVisible());
    QCOMPARE(parts(w).infoPanel()->mode(), InfoMode::Online);
    QVERIFY(!tab->downloading());
    for (const ReceivedRequest& r : server_.requests) QVERIFY(!r.path.startsWith("/dn/20"));
}

// A malformed line's row, a refused file and a click during a replay do nothing.
void TstOnlineTab::clicksThatDoNothing() {
    server_.answer = [](QTcpSocket* s, const ReceivedRequest&) { s->write(ScriptedServer::response(200, Page)); };
    putDownload(QStringLiteral("C-2023-06-26-z.gbo"), "not a record");
    FakeDialogs dialogs;
    MainWindow w(folders(), 350, dialogs);
    w.show();
    OnlineTab* tab = parts(w).onlineTab();
    QTRY_COMPARE_WITH_TIMEOUT(tab->rowCount(), 4, 5000);
    w.chooseOnlineRow(2);
    w.chooseOnlineRow(3);
    w.chooseOnlineRow(17);
    QVERIFY(dialogs.boxes.isEmpty());
    QVERIFY(!parts(w).infoPanel()->isVisible());
    QVERIFY(!tab->downloading());

    GameRecord record;
    QVERIFY(ReadRecordBytes(record_, record));
    parts(w).replay()->start(record);
    QVERIFY(parts(w).replay()->running());
    w.chooseOnlineRow(0);
    QVERIFY(dialogs.boxes.isEmpty());
    QVERIFY(!tab->downloading());
}

void TstOnlineTab::frameButtons() {
    server_.answer = [](QTcpSocket* s, const ReceivedRequest&) { s->write(ScriptedServer::response(200, "")); };
    // Two files the viewer downloaded, and what the user keeps there himself.
    for (const QString& name : {QStringLiteral("[a]-2026-12-01-one.gbo"), QStringLiteral("[b]-2026-12-02-two.gbo"),
                                QStringLiteral("TGIBO-20261212.gbo"), QStringLiteral("notes.txt")})
        putDownload(name);
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("TAVINGIBO"))
        .setValue(QStringLiteral("DOWNLOADS/FILES"),
                  QStringList{QStringLiteral("[a]-2026-12-01-one.gbo"), QStringLiteral("[b]-2026-12-02-two.gbo"),
                              QStringLiteral("[c]-2026-12-03-gone.gbo")});
    QVERIFY(QDir().mkpath(folders().DownloadDir + QStringLiteral("kept")));
    FakeDialogs dialogs;
    OnlineTab tab(folders(), MakeServerUrls(QStringLiteral("http://127.0.0.1:9/")), dialogs);
    tab.show();
    urls_.clear();

    QTest::mouseClick(tab.button(OnlineTab::OpenDownloads), Qt::LeftButton);
    QCOMPARE(urls_.size(), 1);
    QCOMPARE(QDir(urls_[0].toLocalFile()), QDir(folders().DownloadDir));

    // Answered No: nothing goes.
    dialogs.yes = false;
    QTest::mouseClick(tab.button(OnlineTab::DeleteDownloads), Qt::LeftButton);
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, QStringLiteral("question"));
    QCOMPARE(dialogs.boxes[0].text, QStringLiteral("온라인 타빈기보 파일을 모두 삭제하시겠습니까?  \r\n다운로드한 기보파일 2개를 삭제합니다"));
    QCOMPARE(QDir(folders().DownloadDir).entryList(QDir::Files).size(), 4);
    // Answered Yes: the downloaded files go, the user's own files and the folder inside stay.
    dialogs.yes = true;
    QTest::mouseClick(tab.button(OnlineTab::DeleteDownloads), Qt::LeftButton);
    QCOMPARE(downloadEntries(), (QStringList{QStringLiteral("TGIBO-20261212.gbo"), QStringLiteral("kept"), QStringLiteral("notes.txt")}));
    QCOMPARE(dialogs.boxes.size(), 3);
    QCOMPARE(dialogs.boxes[2].kind, QStringLiteral("information"));
    QCOMPARE(dialogs.boxes[2].text, QStringLiteral("온라인 타빈기보 파일을 모두 삭제하였습니다 "));
    QVERIFY(OnlineTab::DownloadedNames().isEmpty());
    // Nothing downloaded left: said so, nothing asked.
    QTest::mouseClick(tab.button(OnlineTab::DeleteDownloads), Qt::LeftButton);
    QCOMPARE(dialogs.boxes.size(), 4);
    QCOMPARE(dialogs.boxes[3].kind, QStringLiteral("information"));
    QCOMPARE(dialogs.boxes[3].text, QStringLiteral("삭제할 온라인 타빈기보 파일이 없습니다  "));
    QCOMPARE(downloadEntries().size(), 3);

    QTest::mouseClick(tab.button(OnlineTab::LegendPage), Qt::LeftButton);
    QCOMPARE(urls_.size(), 2);
    QCOMPARE(urls_[1], QUrl(QStringLiteral("http://127.0.0.1:9/?cat=5")));
}

// The ad panel: nothing asked of the server before the window shows; then the ad page, and again
// at the end of every replay.
void TstOnlineTab::adPageAfterShowingAndAfterEveryReplay() {
    server_.answer = [](QTcpSocket* s, const ReceivedRequest& r) {
        s->write(ScriptedServer::response(200, r.path.endsWith("adgibo.php") ? "<title>ad</title>ad" : ""));
    };
    auto adRequests = [this] {
        int n = 0;
        for (const ReceivedRequest& r : server_.requests) n += r.path == "/game/adgibo.php" && r.method == "GET";
        return n;
    };
    FakeDialogs dialogs;
    MainWindow w(folders(), 350, dialogs);
    QTest::qWait(0);
    QVERIFY(!parts(w).adPanel()->started());
    w.show();
    QVERIFY(waitFor([&] { return adRequests() >= 1; }, 20000));
    GameRecord record;
    QVERIFY(ReadRecordBytes(record_, record));
    parts(w).replay()->setTimeScale(0.01);
    // (Counted as "more than before": a window of an earlier test may still be heard of late.)
    for (int replay = 1; replay <= 2; ++replay) {
        parts(w).replay()->start(record);
        QSignalSpy ended(parts(w).replay(), &ReplayController::ended);
        QVERIFY(waitFor([&] { return parts(w).adPanel()->webView() && !parts(w).adPanel()->webView()->url().isEmpty(); }, 20000));
        const int before = adRequests();
        emit parts(w).scene()->menuPressed(MenuButton::End);
        QVERIFY(waitFor([&] { return ended.size() == 1; }, 10000));
        QVERIFY2(waitFor([&] { return adRequests() > before; }, 20000), qPrintable(QStringLiteral("replay %1").arg(replay)));
    }
}

QTEST_MAIN(TstOnlineTab)
#include "tst_onlinetab.moc"
