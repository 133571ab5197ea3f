// The online records: the list page as the viewer reads it, the day's list request and the
// download into the download folder, against an HTTP server on 127.0.0.1 that answers in full,
// in part, late or never.
#include "ScriptedServer.h"
#include "browser/online/OnlineClient.h"
#include "records/Cp949.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

using namespace online;
using namespace std::chrono_literals;

namespace {

// Only a prefix handed to ParseListPage, which works without the network; row addresses are
// checked to start with it.
const QString Base = QStringLiteral("http://gibo.example/dn/");
// Short enough that the silent and stalling cases end quickly.
constexpr auto ShortTimeout = 300ms;

QByteArray sampleRecord() {
    QFile f(QStringLiteral(ZIVI_FIXTURES "/sample.gbo"));
    // An empty result if the fixture cannot be read; download() checks for that first.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry of a folder, hidden ones too: what a download left behind.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

enum Answer {
    Full200, // the body in full
    NotFound404,
    Error500,
    HalfThenClose, // the announced length, half of the body, the connection closed
    HalfThenStall, // the announced length, half of the body, then nothing
    AnnouncedLarge, // a length above 1 MiB announced, then nothing
    UnannouncedLarge, // no length, more than 1 MiB, then the connection closed
    Silent,          // the request read, never answered
    RedirectAway,    // a redirect to a page that is not the list page
    Refused,         // nobody listens
};

// Replaces the server's answer; kind, body and type are copied into the lambda, so the caller's
// values need not outlive it.
void answerWith(ScriptedServer& server, Answer kind, const QByteArray& body, const QByteArray& type = "text/html; charset=utf-8") {
    server.answer = [kind, body, type](QTcpSocket* s, const ReceivedRequest& r) {
        switch (kind) {
        case Full200: s->write(ScriptedServer::response(200, body, type)); break;
        case NotFound404: s->write(ScriptedServer::response(404, body, type)); break;
        case Error500: s->write(ScriptedServer::response(500, body, type)); break;
        case HalfThenClose:
        case HalfThenStall:
            // The header announces the full length, but only half is sent: a 1000-byte body gives
            // 500 bytes. The stall case keeps the connection open, so only the client's timeout
            // ends it.
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\n\r\n" + body.left(body.size() / 2));
            s->flush();
            if (kind == HalfThenClose) s->disconnectFromHost();
            break;
        // The announced 2000000 bytes exceed 1 MiB (1048576), and no body follows.
        case AnnouncedLarge: s->write("HTTP/1.1 200 OK\r\nContent-Length: 2000000\r\n\r\n"); break;
        case UnannouncedLarge:
            // Without a Content-Length the size is known only by counting, and the body runs 100
            // bytes past MaxDownloadSize.
            s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(MaxDownloadSize + 100, 'x'));
            s->disconnectFromHost();
            break;
        case Silent: break;
        case RedirectAway:
            // The first request gets a 302 to /other.php; the follow-up, whose path contains
            // "other", gets the full page, so a client that followed the redirect would see
            // records.
            if (r.path.contains("other")) s->write(ScriptedServer::response(200, body, type));
            else s->write("HTTP/1.1 302 Found\r\nLocation: /other.php\r\nContent-Length: 0\r\n\r\n");
            break;
        case Refused: break;
        }
    };
}

// For Refused the address points at a closed port; the scripted server then receives nothing.
QString baseFor(const ScriptedServer& server, Answer kind) {
    return kind == Refused ? QStringLiteral("http://127.0.0.1:%1/").arg(ClosedPort()) : server.base();
}

} // namespace

// Tests the online helpers as plain functions, and ListRequest and RecordDownload against
// ScriptedServer.
class TestOnline : public QObject {
    Q_OBJECT

private slots:
    void parseListPage_data();
    void parseListPage();
    void downloadedRowsAreMarked();
    void localNames_data();
    void localNames();
    void webAddresses_data();
    void webAddresses();
    void linkTitles_data();
    void linkTitles();
    void listRequestBody_data();
    void listRequestBody();
    void listRequest();
    void listRequestPageInKoreanCodePage();
    void listRequestWithoutPage_data();
    void listRequestWithoutPage();
    void listRequestForNoDate();
    void download_data();
    void download();
    void downloadCancelled();
    void downloadRefusedAtStart_data();
    void downloadRefusedAtStart();
    void deleteDownloadedFiles();
    void downloadNeverFollowsLinks_data();
    void downloadNeverFollowsLinks();
};

// ---------------------------------------------------------------------------------------------
// The list page

void TestOnline::parseListPage_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("hasRecords");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("addresses"); // after the download base; "" for an empty row
    QTest::addColumn<QStringList>("localNames");

    // A title is the name with the date part and ".gbo" removed ("A-2023-06-26-x.gbo" becomes
    // "Ax"); the address adds year/month; the local name is the name itself.
    const QStringList both{"Ax", "By"};
    const QStringList bothAddresses{"2023/06/A-2023-06-26-x.gbo", "2023/06/B-2023-06-26-y.gbo"};
    const QStringList bothNames{"A-2023-06-26-x.gbo", "B-2023-06-26-y.gbo"};
    QTest::newRow("two lines, final break") << "<html><head><title>glist</title></head><body>A-2023-06-26-x.gbo<br>"
                                               "B-2023-06-26-y.gbo<br></body></html>"
                                            << true << both << bothAddresses << bothNames;
    // Only text followed by a break counts as a line.
    QTest::newRow("no final break: the last line is ignored")
        << "<body>A-2023-06-26-x.gbo<br>B-2023-06-26-y.gbo</body>" << true << QStringList{"Ax"}
        << QStringList{"2023/06/A-2023-06-26-x.gbo"} << QStringList{"A-2023-06-26-x.gbo"};
    QTest::newRow("no body tags: the whole text") << "A-2023-06-26-x.gbo<br>B-2023-06-26-y.gbo<br>" << true << both
                                                  << bothAddresses << bothNames;
    QTest::newRow("upper-case breaks") << "<BODY>A-2023-06-26-x.gbo<BR>B-2023-06-26-y.gbo<BR></BODY>" << true << both
                                       << bothAddresses << bothNames;
    QTest::newRow("self-closing breaks") << "<body bgcolor=\"white\">A-2023-06-26-x.gbo<br/>B-2023-06-26-y.gbo<BR /></body>"
                                         << true << both << bothAddresses << bothNames;
    // Up to three leading dashes leave the title but stay in the address and the local name.
    QTest::newRow("leading dash kept in address and name, not in title")
        << "<body>-A-2023-06-26-x.gbo<br></body>" << true << QStringList{"Ax"}
        << QStringList{"2023/06/-A-2023-06-26-x.gbo"} << QStringList{"-A-2023-06-26-x.gbo"};
    QTest::newRow("three leading dashes") << "---A-2023-06-26-x.gbo<br>" << true << QStringList{"Ax"}
                                          << QStringList{"2023/06/---A-2023-06-26-x.gbo"}
                                          << QStringList{"---A-2023-06-26-x.gbo"};
    // Four dashes make the line an empty row.
    QTest::newRow("four leading dashes: empty row") << "----A-2023-06-26-x.gbo<br>" << true << QStringList{""}
                                                    << QStringList{""} << QStringList{""};
    // A malformed line stays in place as an empty row, so rows keep page order.
    QTest::newRow("malformed line between two: an empty row")
        << "A-2023-06-26-x.gbo<br>only-three-parts.gbo<br>B-2023-06-26-y.gbo<br>" << true << QStringList{"Ax", "", "By"}
        << QStringList{"2023/06/A-2023-06-26-x.gbo", "", "2023/06/B-2023-06-26-y.gbo"}
        << QStringList{"A-2023-06-26-x.gbo", "", "B-2023-06-26-y.gbo"};
    QTest::newRow("spaces around the text are trimmed") << "<body>  A-2023-06-26-x.gbo<br>  </body>" << true
                                                        << QStringList{"Ax"} << QStringList{"2023/06/A-2023-06-26-x.gbo"}
                                                        << QStringList{"A-2023-06-26-x.gbo"};
    QTest::newRow("Korean titles") << QStringLiteral("[꽃순이]-2026-12-08-쉽지 않은 판.gbo<br>") << true
                                   << QStringList{QStringLiteral("[꽃순이]쉽지 않은 판")}
                                   << QStringList{QStringLiteral("2026/12/[꽃순이]-2026-12-08-쉽지 않은 판.gbo")}
                                   << QStringList{QStringLiteral("[꽃순이]-2026-12-08-쉽지 않은 판.gbo")};
    // hasRecords is false, with no rows, when no line ends in a break or no line looks like a
    // record name.
    QTest::newRow("empty page") << "" << false << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("empty body") << "<html><body></body></html>" << false << QStringList{} << QStringList{}
                                << QStringList{};
    QTest::newRow("no break") << "<body>A-2023-06-26-x.gbo</body>" << false << QStringList{} << QStringList{}
                              << QStringList{};
    QTest::newRow("no record name") << "<body>nothing<br>today<br></body>" << false << QStringList{} << QStringList{}
                                    << QStringList{};
    // When body tags exist, only the text between them is read.
    QTest::newRow("breaks and names outside the body do not count")
        << "<html><head><title>A-2023-06-26-x.gbo<br></title></head><body>none</body></html>" << false << QStringList{}
        << QStringList{} << QStringList{};
    QTest::newRow("CR LF after every break: no part of the lines")
        << "<body>A-2023-06-26-x.gbo<br>\r\nB-2023-06-26-y.gbo<br>\r\n</body>" << true << both << bothAddresses << bothNames;
    QTest::newRow("LF before every break") << "A-2023-06-26-x.gbo\n<br>\nB-2023-06-26-y.gbo\r\n<br>" << true << both
                                           << bothAddresses << bothNames;
    // The title and address keep the tab, but the local name is empty, so nothing can be saved
    // under it.
    QTest::newRow("a tab inside a name: refused locally")
        << "A-2023-06-26-x\ty.gbo<br>" << true << QStringList{"Ax\ty"} << QStringList{"2023/06/A-2023-06-26-x\ty.gbo"}
        << QStringList{""};
    QTest::newRow("a name whose last part holds a backslash is refused locally")
        << "A-2023-06-26-x\\y.gbo<br>" << true << QStringList{"Ax\\y"} << QStringList{"2023/06/A-2023-06-26-x\\y.gbo"}
        << QStringList{""};
}

void TestOnline::parseListPage() {
    QFETCH(QString, html);
    QFETCH(bool, hasRecords);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, localNames);
    // A fresh, empty folder, so no row may come out marked as downloaded.
    QTemporaryDir gibos;
    const ListPage page = ParseListPage(html, Base, gibos.path() + QLatin1Char('/'));
    QCOMPARE(page.hasRecords, hasRecords);
    QStringList gotTitles, gotAddresses, gotNames;
    for (const OnlineRow& row : page.rows) {
        gotTitles << row.title;
        // Empty rows contribute an empty address; other rows have Base stripped before comparing.
        gotAddresses << (row.isEmpty() ? QString() : row.address.mid(Base.size()));
        QVERIFY(row.isEmpty() || row.address.startsWith(Base));
        gotNames << row.localName;
        QVERIFY(!row.downloaded);
    }
    QCOMPARE(gotTitles, titles);
    QCOMPARE(gotAddresses, addresses);
    QCOMPARE(gotNames, localNames);
}

// Only a regular file under the local name marks a row as downloaded; a folder of that name and a
// missing file do not.
void TestOnline::downloadedRowsAreMarked() {
    QTemporaryDir gibos;
    const QString dir = gibos.path() + QLatin1Char('/');
    QFile f(dir + "B-2023-06-26-y.gbo");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(QDir().mkdir(dir + "-A-2023-06-26-x.gbo")); // a folder of that name is no download
    const ListPage page =
        ParseListPage("-A-2023-06-26-x.gbo<br>B-2023-06-26-y.gbo<br>C-2023-06-26-z.gbo<br>", Base, dir);
    QCOMPARE(page.rows.size(), 3);
    QCOMPARE(page.rows[0].downloaded, false);
    QCOMPARE(page.rows[1].downloaded, true);
    QCOMPARE(page.rows[2].downloaded, false);
}

// The local name is the text after the last slash; it comes out empty for ".", "..", backslashes,
// or any control character: C0, DEL or C1.
void TestOnline::localNames_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "http://h/dn/2023/06/A-2023-06-26-x.gbo" << "A-2023-06-26-x.gbo";
    QTest::newRow("leading dash") << "http://h/dn/2023/06/-A-2023-06-26-x.gbo" << "-A-2023-06-26-x.gbo";
    QTest::newRow("empty") << "http://h/dn/2023/06/" << "";
    QTest::newRow("dot") << "http://h/dn/2023/06/." << "";
    QTest::newRow("dot dot") << "http://h/dn/2023/06/.." << "";
    QTest::newRow("backslash") << "http://h/dn/2023/06/..\\..\\x.gbo" << "";
    QTest::newRow("NUL") << QStringLiteral("http://h/dn/2023/06/a.gbo") + QChar(0) + "b" << "";
    QTest::newRow("line feed") << "http://h/dn/2023/06/a.gbo\n" << "";
    QTest::newRow("carriage return") << "http://h/dn/2023/06/a\r.gbo" << "";
    QTest::newRow("tab") << "http://h/dn/2023/06/a\tb.gbo" << "";
    QTest::newRow("escape") << "http://h/dn/2023/06/\x1b[31ma.gbo" << "";
    QTest::newRow("DEL") << "http://h/dn/2023/06/a\x7f.gbo" << "";
    QTest::newRow("C1 control") << QStringLiteral("http://h/dn/2023/06/a") + QChar(0x85) + ".gbo" << "";
    // With no slash, the whole text is the name.
    QTest::newRow("no slash at all") << "x.gbo" << "x.gbo";
}

void TestOnline::localNames() {
    QFETCH(QString, address);
    QFETCH(QString, name);
    QCOMPARE(LocalNameOf(address), name);
}

// ---------------------------------------------------------------------------------------------
// The addresses handed to the user's browser

void TestOnline::webAddresses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << "http://gibo.example/?cat=5" << true;
    QTest::newRow("https") << "https://gibo.example/page" << true;
    QTest::newRow("upper-case scheme") << "HTTP://gibo.example/" << true;
    QTest::newRow("with spaces around") << "  http://gibo.example/  " << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("data") << "data:text/html,<script>alert(1)</script>" << false;
    QTest::newRow("local program") << "/usr/bin/xterm" << false;
    QTest::newRow("ftp") << "ftp://gibo.example/x" << false;
    QTest::newRow("no host") << "http://" << false;
    QTest::newRow("bare word") << "gibo.example" << false;
    QTest::newRow("empty") << "" << false;
}

void TestOnline::webAddresses() {
    QFETCH(QString, text);
    QFETCH(bool, opened);
    const QUrl url = WebAddressToOpen(text);
    QCOMPARE(url.isValid(), opened);
    if (opened) QVERIFY(url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// A title opens an address only with exactly three comma parts, the word "LINK" in capitals, and a
// non-empty http or https address; otherwise the empty URL's text is "".
void TestOnline::linkTitles_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("opened"); // "" when ignored
    QTest::newRow("three parts") << "LINK,http://a.example/x,whatever" << "http://a.example/x";
    QTest::newRow("empty third part") << "LINK,https://a.example/,"
                                      << "https://a.example/";
    QTest::newRow("two parts") << "LINK,http://a.example/x" << "";
    QTest::newRow("four parts") << "LINK,http://a.example/x,y,z" << "";
    QTest::newRow("lower-case word") << "link,http://a.example/x,y" << "";
    QTest::newRow("empty address") << "LINK,,y" << "";
    QTest::newRow("no comma") << "LINK" << "";
    QTest::newRow("plain title") << "ad" << "";
    QTest::newRow("file address") << "LINK,file:///etc/passwd,y" << "";
    QTest::newRow("javascript address") << "LINK,javascript:alert(1),y" << "";
    QTest::newRow("local program") << "LINK,/usr/bin/xterm,y" << "";
}

void TestOnline::linkTitles() {
    QFETCH(QString, title);
    QFETCH(QString, opened);
    QCOMPARE(LinkTitleTarget(title).toString(), opened);
}

// ---------------------------------------------------------------------------------------------
// The day's list request

void TestOnline::listRequestBody_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("a date") << "2023-06-26" << QByteArray("ydat=2023&mdat=06&totdat=2023-06-26");
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("not a date") << "abcd-ef-gh" << QByteArray();
    QTest::newRow("no such day") << "2023-02-30" << QByteArray();
    QTest::newRow("short month") << "2023-6-26" << QByteArray();
    QTest::newRow("text around") << "2023-06-26&x=1" << QByteArray();
}

void TestOnline::listRequestBody() {
    QFETCH(QString, caption);
    QFETCH(QByteArray, body);
    QCOMPARE(ListRequestBody(caption), body);
}

namespace {
// Counts each signal separately, so a test can tell a page from a failure and catch a request that
// signals twice.
struct ListOutcome {
    int pages = 0, noAnswers = 0;
    ListPage page;
    QString failure;
};

// Requests the day's list and waits (with a deadline) until it ends one way or the other.
bool runList(const QString& base, const QString& dir, ListOutcome& out, std::chrono::milliseconds timeout = DefaultTimeout) {
    QNetworkAccessManager network;
    ListRequest request(&network, MakeServerUrls(base), dir);
    request.setTimeout(timeout);
    QObject::connect(&request, &ListRequest::pageParsed, [&](const ListPage& p) {
        ++out.pages;
        out.page = p;
    });
    QObject::connect(&request, &ListRequest::noAnswer, [&] {
        ++out.noAnswers;
        // The failure text is read inside the slot, while the request object is still alive.
        out.failure = request.failure();
    });
    if (!request.request(QStringLiteral("2023-06-26"))) return false;
    // qWaitFor spins the event loop, which both the client and the in-thread ScriptedServer need
    // in order to make progress.
    const bool ended = QTest::qWaitFor([&] { return out.pages + out.noAnswers > 0; }, 10000);
    return ended && !request.isRunning();
}
} // namespace

// The page comes from a POST to dn/glist.php under the base, and row addresses are built from the
// base plus "dn/".
void TestOnline::listRequest() {
    ScriptedServer server;
    answerWith(server, Full200, "<html><body>A-2023-06-26-x.gbo<br>B-2023-06-26-y.gbo<br></body></html>");
    QTemporaryDir gibos;
    ListOutcome out;
    QVERIFY(runList(server.base(), gibos.path() + "/", out));
    QCOMPARE(out.pages, 1);
    QCOMPARE(out.noAnswers, 0);
    QVERIFY(out.page.hasRecords);
    QCOMPARE(out.page.rows.size(), 2);
    QCOMPARE(out.page.rows[0].title, QStringLiteral("Ax"));
    QCOMPARE(out.page.rows[1].address, server.base() + "dn/2023/06/B-2023-06-26-y.gbo");
    // The form POST as the server reads it.
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(server.requests[0].method, QByteArray("POST"));
    QCOMPARE(server.requests[0].path, QByteArray("/dn/glist.php"));
    QCOMPARE(server.requests[0].contentType, QByteArray("application/x-www-form-urlencoded"));
    // The POST body is exactly what ListRequestBody gives for this date.
    QCOMPARE(server.requests[0].body, QByteArray("ydat=2023&mdat=06&totdat=2023-06-26"));
}

// The page is served as euc-kr bytes from cp949::encode, and the title must come back as the
// original Unicode text.
void TestOnline::listRequestPageInKoreanCodePage() {
    ScriptedServer server;
    answerWith(server, Full200, cp949::encode(QStringLiteral("<body>전설-2023-06-26-역전승.gbo<br></body>")),
               "text/html; charset=euc-kr");
    ListOutcome out;
    QVERIFY(runList(server.base(), QDir::tempPath() + "/", out));
    QCOMPARE(out.page.rows.size(), 1);
    QCOMPARE(out.page.rows[0].title, QStringLiteral("전설역전승"));
}

void TestOnline::listRequestWithoutPage_data() {
    // Every one is a failure, told as such: never a page, never a day without records.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("failure");
    // Each row gives the exact failure text expected from failure().
    QTest::newRow("404 page") << int(NotFound404) << QStringLiteral("서버 오류 404");
    QTest::newRow("500 page") << int(Error500) << QStringLiteral("서버 오류 500");
    QTest::newRow("slow server") << int(Silent) << QStringLiteral("응답이 없습니다");
    QTest::newRow("connection refused") << int(Refused) << QStringLiteral("연결되지 않습니다");
    QTest::newRow("closed in the middle of the page") << int(HalfThenClose) << QStringLiteral("받는 중에 연결이 끊겼습니다");
    QTest::newRow("page larger than 1 MiB") << int(UnannouncedLarge) << QStringLiteral("목록이 너무 큽니다");
    QTest::newRow("redirect away from the list page") << int(RedirectAway) << QStringLiteral("다른 곳으로 보냅니다");
}

void TestOnline::listRequestWithoutPage() {
    QFETCH(int, kind);
    QFETCH(QString, failure);
    ScriptedServer server;
    // Record names even in the error pages: an error page lists nothing.
    answerWith(server, Answer(kind), "<body>A-2023-06-26-x.gbo<br>B-2023-06-26-y.gbo<br></body>");
    ListOutcome out;
    // ShortTimeout makes the silent server end in 300 ms.
    QVERIFY(runList(baseFor(server, Answer(kind)), QDir::tempPath() + "/", out, ShortTimeout));
    QCOMPARE(out.pages, 0);
    QCOMPARE(out.noAnswers, 1);
    QCOMPARE(out.failure, failure);
    // No page was emitted, so the default ListPage is still there, without records.
    QVERIFY(!out.page.hasRecords);
}

// request() returns false, and nothing runs, for an empty caption, a caption in another date
// format, or a base that is not http.
void TestOnline::listRequestForNoDate() {
    ScriptedServer server;
    QNetworkAccessManager network;
    ListRequest request(&network, MakeServerUrls(server.base()), QDir::tempPath() + "/");
    QVERIFY(!request.request(QString()));
    QVERIFY(!request.request(QStringLiteral("26.06.2023")));
    ListRequest notWeb(&network, MakeServerUrls(QStringLiteral("file:///tmp/")), QDir::tempPath() + "/");
    QVERIFY(!notWeb.request(QStringLiteral("2023-06-26")));
    QVERIFY(!request.isRunning());
}

// ---------------------------------------------------------------------------------------------
// The download

namespace {
struct DownloadOutcome {
    QList<DownloadResult> results;
    QString path;
    // lastReceived stays -1 until the first progress signal.
    qint64 lastReceived = -1, lastTotal = 0;
};

// Both slots write to out by reference, so out must stay alive as long as d can emit.
void watch(RecordDownload& d, DownloadOutcome& out) {
    QObject::connect(&d, &RecordDownload::finished, [&out](DownloadResult r, const QString& path) {
        out.results << r;
        out.path = path;
    });
    QObject::connect(&d, &RecordDownload::progress, [&out](qint64 received, qint64 total) {
        out.lastReceived = received;
        out.lastTotal = total;
    });
}
} // namespace

// Failed covers 404 and 500 even with a record body; TooLarge covers both an announced and a
// counted size; NoAnswer covers silence, a stall and a refused connection.
void TestOnline::download_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("result");
    const QByteArray record = sampleRecord();
    QTest::newRow("a record file") << int(Full200) << record << int(DownloadResult::Saved);
    QTest::newRow("truncated") << int(HalfThenClose) << record << int(DownloadResult::Truncated);
    // A complete 200 reply that the record reader rejects is not saved.
    QTest::newRow("refused by the reader") << int(Full200) << QByteArray("<html>no record</html>\r\n")
                                           << int(DownloadResult::NotARecord);
    QTest::newRow("404") << int(NotFound404) << record << int(DownloadResult::Failed);
    QTest::newRow("500") << int(Error500) << record << int(DownloadResult::Failed);
    QTest::newRow("larger than 1 MiB, announced") << int(AnnouncedLarge) << QByteArray() << int(DownloadResult::TooLarge);
    QTest::newRow("larger than 1 MiB, not announced") << int(UnannouncedLarge) << QByteArray()
                                                      << int(DownloadResult::TooLarge);
    QTest::newRow("slow server") << int(Silent) << record << int(DownloadResult::NoAnswer);
    QTest::newRow("stalls halfway") << int(HalfThenStall) << record << int(DownloadResult::NoAnswer);
    QTest::newRow("connection refused") << int(Refused) << record << int(DownloadResult::NoAnswer);
}

void TestOnline::download() {
    QFETCH(int, kind);
    QFETCH(QByteArray, body);
    QFETCH(int, result);
    // Without the fixture, the Saved row would compare empty files.
    QVERIFY(!sampleRecord().isEmpty());
    ScriptedServer server;
    answerWith(server, Answer(kind), body, "application/octet-stream");
    QTemporaryDir gibos;
    const QString dir = gibos.path() + QLatin1Char('/');
    QNetworkAccessManager network;
    RecordDownload download(&network);
    download.setTimeout(ShortTimeout);
    DownloadOutcome out;
    watch(download, out);
    const QString name = QStringLiteral("A-2023-06-26-x.gbo");
    // start() returns true and the download is running before any reply arrives.
    QVERIFY(download.start(baseFor(server, Answer(kind)) + "dn/2023/06/" + name, dir));
    QVERIFY(download.isRunning());
    // Waits up to 10 seconds with the event loop running.
    QTRY_COMPARE_WITH_TIMEOUT(out.results.size(), 1, 10000);
    QCOMPARE(int(out.results[0]), result);
    QVERIFY(!download.isRunning());
    // Saved: the path is the folder plus the name from the URL, the folder holds only that file
    // with the same bytes, and the last progress equals the full size.
    if (result == int(DownloadResult::Saved)) {
        QCOMPARE(out.path, dir + name);
        QCOMPARE(entries(dir), QStringList{name});
        QFile f(dir + name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), body);
        QCOMPARE(out.lastReceived, qint64(body.size()));
    } else {
        // On any other result the path is empty and the folder stays empty.
        QVERIFY(out.path.isEmpty());
        QCOMPARE(entries(dir), QStringList{}); // nothing left behind, no temporary file either
    }
    // The request path must echo the URL's path; with Refused no request ever arrives.
    if (kind != Refused) QCOMPARE(server.requests.value(0).path, QByteArray("/dn/2023/06/") + name.toUtf8());
}

// The server stalls after half the record, so the download is still running when it is cancelled.
void TestOnline::downloadCancelled() {
    ScriptedServer server;
    const QByteArray record = sampleRecord();
    answerWith(server, HalfThenStall, record);
    QTemporaryDir gibos;
    const QString dir = gibos.path() + QLatin1Char('/');
    QNetworkAccessManager network;
    RecordDownload download(&network);
    DownloadOutcome out;
    watch(download, out);
    QVERIFY(download.start(server.base() + "dn/2023/06/A-2023-06-26-x.gbo", dir));
    QTRY_VERIFY_WITH_TIMEOUT(out.lastReceived > 0, 10000);
    // For example, a 1001-byte record gives 500 received out of an announced total of 1001.
    QCOMPARE(out.lastReceived, qint64(record.size() / 2));
    QCOMPARE(out.lastTotal, qint64(record.size()));
    // If the download already ended, the message names its result.
    QVERIFY2(download.isRunning(), out.results.isEmpty() ? "" : DownloadResultName(out.results[0]));
    download.cancel();
    QTRY_COMPARE_WITH_TIMEOUT(out.results.size(), 1, 10000);
    QCOMPARE(out.results[0], DownloadResult::Cancelled);
    QVERIFY(!download.isRunning());
    QCOMPARE(entries(dir), QStringList{});
    // The same object downloads again afterwards.
    answerWith(server, Full200, record);
    QVERIFY(download.start(server.base() + "dn/2023/06/A-2023-06-26-x.gbo", dir));
    QTRY_COMPARE_WITH_TIMEOUT(out.results.size(), 2, 10000);
    QCOMPARE(out.results[1], DownloadResult::Saved);
    QCOMPARE(entries(dir), QStringList{"A-2023-06-26-x.gbo"});
}

// Each address must be refused by start() itself, before any request is sent.
void TestOnline::downloadRefusedAtStart_data() {
    QTest::addColumn<QString>("path"); // after the server's address, or a whole address
    QTest::newRow("empty name") << "dn/2023/06/";
    QTest::newRow("dot") << "dn/2023/06/.";
    QTest::newRow("dot dot") << "dn/2023/06/..";
    QTest::newRow("backslash") << "dn/2023/06/..\\x.gbo";
    QTest::newRow("file address") << "file:///etc/passwd";
    QTest::newRow("javascript address") << "javascript:x.gbo";
}

void TestOnline::downloadRefusedAtStart() {
    QFETCH(QString, path);
    ScriptedServer server;
    answerWith(server, Full200, sampleRecord());
    QTemporaryDir gibos;
    QNetworkAccessManager network;
    RecordDownload download(&network);
    DownloadOutcome out;
    watch(download, out);
    // Entries containing ':' are whole addresses; the others are appended to the server's base.
    const QString address = path.contains(QLatin1Char(':')) ? path : server.base() + path;
    QVERIFY(!download.start(address, gibos.path() + QLatin1Char('/')));
    QVERIFY(!download.isRunning());
    // A refusal at start emits no finished signal and writes nothing into the folder.
    QVERIFY(out.results.isEmpty());
    QCOMPARE(entries(gibos.path()), QStringList{});
}

void TestOnline::deleteDownloadedFiles() {
    // Only the files named as downloaded go: the user's own record files, notes and sub-folders
    // stay, and so does whatever a name leads to outside the folder.
    QTemporaryDir gibos, outside;
    const QString dir = gibos.path() + QLatin1Char('/');
    for (const char* name : {"A-2023-06-26-x.gbo", "B-2023-06-26-y.gbo", "mine.gbo", "TGIBO-2026121.gbo", ".hidden", "notes.txt"}) {
        QFile f(dir + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir().mkdir(dir + "sub"));
    QFile inner(dir + "sub/C-2023-06-26-z.gbo");
    QVERIFY(inner.open(QIODevice::WriteOnly));
    inner.close();
    QFile precious(outside.filePath("precious.gbo"));
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.close();
    // D-2023-06-26-w.gbo in the folder is a link to a file outside it.
    QVERIFY(QFile::link(outside.filePath("precious.gbo"), dir + "D-2023-06-26-w.gbo"));
    // The list mixes in a missing file, a folder, a link, a path leaving the folder, and a
    // duplicate of A.
    const QStringList downloaded = {"A-2023-06-26-x.gbo", "B-2023-06-26-y.gbo", "gone-2023-06-26-v.gbo", "sub",
                                    "D-2023-06-26-w.gbo", "../notes.txt", "A-2023-06-26-x.gbo"};
    // Only A and B count: regular files directly in the folder, each listed once and in list
    // order.
    QCOMPARE(DownloadedFilesPresent(dir, downloaded), (QStringList{"A-2023-06-26-x.gbo", "B-2023-06-26-y.gbo"}));
    // The return value is the number of files removed, here the same two.
    QCOMPARE(DeleteDownloadedFiles(dir, downloaded), 2);
    QStringList left = entries(dir);
    left.sort();
    // The link, the sub-folder and every unlisted file remain.
    QCOMPARE(left, (QStringList{".hidden", "D-2023-06-26-w.gbo", "TGIBO-2026121.gbo", "mine.gbo", "notes.txt", "sub"}));
    QVERIFY(QFile::exists(dir + "sub/C-2023-06-26-z.gbo"));
    // The file the link points to, outside the folder, still exists.
    QVERIFY(QFile::exists(outside.filePath("precious.gbo")));
}

void TestOnline::downloadNeverFollowsLinks_data() {
    QTest::addColumn<QString>("planted"); // what stands at the file's name in the download folder
    QTest::newRow("a link to a file outside") << "link";
    QTest::newRow("a link to nowhere") << "dangling";
    QTest::newRow("a folder") << "folder";
}

void TestOnline::downloadNeverFollowsLinks() {
    QFETCH(QString, planted);
    ScriptedServer server;
    const QByteArray record = sampleRecord();
    answerWith(server, Full200, record, "application/octet-stream");
    QTemporaryDir gibos, outside;
    const QString dir = gibos.path() + QLatin1Char('/');
    const QString name = QStringLiteral("A-2023-06-26-x.gbo");
    const QString target = outside.filePath(QStringLiteral("victim"));
    // In the dangling case the target is never created, so the link points nowhere.
    if (planted == QLatin1String("link")) {
        QFile victim(target);
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.write("keep me");
        victim.close();
    }
    if (planted == QLatin1String("folder")) QVERIFY(QDir().mkdir(dir + name));
    else QVERIFY(QFile::link(target, dir + name));
    QNetworkAccessManager network;
    RecordDownload download(&network);
    DownloadOutcome out;
    watch(download, out);
    QVERIFY(download.start(server.base() + "dn/2023/06/" + name, dir));
    QTRY_COMPARE_WITH_TIMEOUT(out.results.size(), 1, 10000);
    // Whatever stands at the name, the download is refused and the result has a failure text.
    QCOMPARE(out.results[0], DownloadResult::Refused);
    QVERIFY(!DownloadFailureText(out.results[0]).isEmpty());
    // Nothing written anywhere: the link and the file it names are as they were, no temporary file.
    QCOMPARE(entries(dir), QStringList{name});
    // A planted link is still a link, and a planted folder is still a folder.
    QCOMPARE(QFileInfo(dir + name).isSymLink(), planted != QLatin1String("folder"));
    if (planted == QLatin1String("link")) {
        QFile victim(target);
        QVERIFY(victim.open(QIODevice::ReadOnly));
        QCOMPARE(victim.readAll(), QByteArray("keep me"));
    } else {
        // For a dangling link or a folder, nothing appears in the outside folder.
        QCOMPARE(entries(outside.path()), QStringList{});
    }
}

QTEST_GUILESS_MAIN(TestOnline)
#include "test_online.moc"
