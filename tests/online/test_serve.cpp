// zivi-cli serve, the stand-in of the maker's web server, run as a process on 127.0.0.1 over a
// folder laid out by zivi-cli generate --server-layout: its list page and files as the viewer's
// own list request and download read them, and nothing outside its folder ever served.
#include "browser/online/OnlineClient.h"
#include "records/RecordFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace online;

namespace {
const QString Cli = QStringLiteral(ZIVI_GAME_DIR "/zivi-cli");
// Planted in files that must never be served. Each refusal case checks that the response body does
// not contain these bytes.
const QByteArray Secret = "SECRET-OUTSIDE-THE-FOLDER";

// A file that cannot be opened reads as an empty byte array.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A QVERIFY failure here returns only from this helper, not from the calling test. The failure is
// still recorded.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// QtTest runs these slots in declaration order. The one server that initTestCase starts serves
// every later slot, and refusesToStart_data reuses its port.
class TestServe : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void layout();
    void listAndDownloadEveryDay();
    void dayWithoutRecords();
    void nothingOutsideTheFolder_data();
    void nothingOutsideTheFolder();
    void adAndCategoryPages();
    void refusesToStart_data();
    void refusesToStart();

private:
    // The status code and body of a GET of the raw path, sent as written.
    bool get(const QByteArray& rawPath, int& status, QByteArray& body);

    // Holds the records folder and the secret file placed beside it.
    QTemporaryDir tmp_;
    QString records_;
    // Runs for the whole test case and is killed in cleanupTestCase.
    QProcess server_;
    // The base URL the server prints as its first line of output.
    QString base_;
    // Parsed from base_. It is zero until initTestCase has matched that line.
    quint16 port_ = 0;
};

void TestServe::initTestCase() {
    QVERIFY(tmp_.isValid());
    records_ = tmp_.filePath(QStringLiteral("records"));
    QProcess gen;
    // Forty records with a fixed seed. layout and listAndDownloadEveryDay count on exactly 40.
    gen.start(Cli, {"generate", "--count", "40", "--seed", "7", "--server-layout", records_});
    QVERIFY(gen.waitForFinished(60000));
    QCOMPARE(gen.exitCode(), 0);
    // What must never be served: a file beside the folder, a file of another form inside it, a
    // record-named file in a sub-folder, and a record-named link to the outside.
    writeFile(tmp_.filePath(QStringLiteral("secret.txt")), Secret);
    writeFile(records_ + "/notes.txt", Secret);
    QVERIFY(QDir().mkpath(records_ + "/sub"));
    writeFile(records_ + "/sub/[x]-2026-01-02-sub.gbo", Secret);
    // Shares the name form of the records. Every listing here filters with QDir::NoSymLinks, so
    // the record count stays 40.
    QVERIFY(QFile::link(tmp_.filePath(QStringLiteral("secret.txt")), records_ + "/[x]-2026-01-02-link.gbo"));

    // Started only once the folder, including the planted files, is complete.
    server_.start(Cli, {"serve", records_});
    QVERIFY(server_.waitForStarted());
    // Waits up to 20 s for the announcement line on standard output.
    QTRY_VERIFY_WITH_TIMEOUT(server_.canReadLine(), 20000);
    base_ = QString::fromUtf8(server_.readLine()).trimmed();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:(\\d+)/$")).match(base_);
    QVERIFY2(m.hasMatch(), qPrintable(base_));
    port_ = quint16(m.captured(1).toUInt());
}

void TestServe::cleanupTestCase() {
    // Waiting after the kill reaps the process before the QProcess is destroyed.
    server_.kill();
    server_.waitForFinished();
}

// Speaks HTTP over a plain TCP socket so the path reaches the server byte for byte, with no URL
// handling in between. It returns false if it cannot connect within 5 s or no complete answer
// arrives within 10 s; status and body are only set on success.
bool TestServe::get(const QByteArray& rawPath, int& status, QByteArray& body) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port_);
    if (!socket.waitForConnected(5000)) return false;
    // Connection: close lets a closed socket mark the end of the answer.
    socket.write("GET " + rawPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    // The answer is complete when the server closes, or when its announced length has arrived.
    const bool done = QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            const qsizetype end = answer.indexOf("\r\n\r\n");
            // Until the blank line ending the headers arrives, only the server closing ends the
            // wait.
            if (end < 0) return socket.state() == QAbstractSocket::UnconnectedState;
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("(?i)content-length:\\s*(\\d+)")).match(QString::fromLatin1(answer.left(end)));
            // Example: headers ending at offset 40 with Content-Length 12 finish once the answer
            // holds 40 + 4 + 12 = 56 bytes.
            return socket.state() == QAbstractSocket::UnconnectedState ||
                   (m.hasMatch() && answer.size() >= end + 4 + m.captured(1).toLongLong());
        },
        10000);
    if (!done) return false;
    // In "HTTP/1.1 404 Not Found", bytes 9 to 11 are "404".
    status = answer.mid(9, 3).toInt();
    // The body is everything after the first blank line.
    body = answer.mid(answer.indexOf("\r\n\r\n") + 4);
    return true;
}

void TestServe::layout() {
    // A week of records, each named <title>-<YYYY>-<MM>-<DD>-<title>.gbo, each a record file.
    const QStringList names = QDir(records_).entryList({"*.gbo"}, QDir::Files | QDir::NoSymLinks);
    QCOMPARE(names.size(), 40);
    const QDate today = QDate::currentDate();
    for (const QString& name : names) {
        // chopped(4) drops ".gbo", so "a-2024-05-01-b" splits into a, 2024, 05, 01, b. A title
        // holding a dash would fail the count of five.
        const QStringList parts = name.chopped(4).split(QLatin1Char('-'));
        QCOMPARE(parts.size(), 5);
        const QDate day = QDate::fromString(parts.mid(1, 3).join(QLatin1Char('-')), QStringLiteral("yyyy-MM-dd"));
        // Valid days run from six days ago through today, seven days in all.
        QVERIFY2(day.isValid() && day <= today && day > today.addDays(-7), qPrintable(name));
        GameRecord record;
        QVERIFY2(ReadRecordFile(records_ + QLatin1Char('/') + name, record), qPrintable(name));
        // The record's own time must begin with the date in its name.
        QCOMPARE(record.wtime.left(10), day.toString(QStringLiteral("yyyy-MM-dd")));
    }
}

void TestServe::listAndDownloadEveryDay() {
    QNetworkAccessManager network;
    const ServerUrls urls = MakeServerUrls(base_);
    QTemporaryDir gibos;
    const QString dir = gibos.path() + QLatin1Char('/');
    ListRequest list(&network, urls, dir);
    RecordDownload download(&network);
    int served = 0;
    for (int back = 0; back < 7; ++back) {
        const QString day = QDate::currentDate().addDays(-back).toString(QStringLiteral("yyyy-MM-dd"));
        // Sorted by name and later compared row by row, so the page must list the day's records in
        // name order.
        QStringList expected = QDir(records_).entryList({QStringLiteral("*-%1-*.gbo").arg(day)}, QDir::Files | QDir::NoSymLinks, QDir::Name);
        ListPage page;
        bool arrived = false;
        // The lambda captures this iteration's locals by reference, so it is disconnected before
        // they go out of scope.
        const auto c = connect(&list, &ListRequest::pageParsed, this, [&](const ListPage& p) {
            page = p;
            arrived = true;
        });
        QVERIFY(list.request(day));
        QTRY_VERIFY_WITH_TIMEOUT(arrived, 10000);
        disconnect(c);
        QCOMPARE(page.hasRecords, !expected.isEmpty());
        QStringList names;
        for (const OnlineRow& row : page.rows) {
            QVERIFY(!row.isEmpty());
            QVERIFY(!row.downloaded);
            // The download address is DownloadBase, then year/month/, then the name: for
            // 2024-05-01 that is DownloadBase + "2024/05/" + name.
            QCOMPARE(row.address, urls.DownloadBase + day.left(4) + "/" + day.mid(5, 2) + "/" + row.localName);
            names << row.localName;
        }
        QCOMPARE(names, expected);
        // Every row downloads to the very bytes of the folder's file.
        for (const OnlineRow& row : page.rows) {
            QList<DownloadResult> results;
            const auto d = connect(&download, &RecordDownload::finished, this,
                                   [&](DownloadResult r, const QString&) { results << r; });
            QVERIFY(download.start(row.address, dir));
            QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 10000);
            disconnect(d);
            QCOMPARE(results[0], DownloadResult::Saved);
            QCOMPARE(readFile(dir + row.localName), readFile(records_ + QLatin1Char('/') + row.localName));
            ++served;
        }
        // Asked again, the day's rows are all marked as downloaded.
        if (!page.rows.isEmpty()) {
            // The file now exists in dir, so parsing the same name again marks the row as
            // downloaded.
            QCOMPARE(ParseListLine(page.rows[0].localName, urls.DownloadBase, dir).downloaded, true);
        }
    }
    // All 40 downloads across the seven days show that every generated record fell within the
    // week.
    QCOMPARE(served, 40);
}

void TestServe::dayWithoutRecords() {
    QNetworkAccessManager network;
    ListRequest list(&network, MakeServerUrls(base_), QDir::tempPath() + "/");
    ListPage page;
    // Preset to true so the check below proves the parsed page cleared it.
    page.hasRecords = true;
    bool arrived = false;
    connect(&list, &ListRequest::pageParsed, this, [&](const ListPage& p) {
        page = p;
        arrived = true;
    });
    // A date far outside the generated week.
    QVERIFY(list.request(QStringLiteral("1999-01-01")));
    QTRY_VERIFY_WITH_TIMEOUT(arrived, 10000);
    QVERIFY(!page.hasRecords);
    QVERIFY(page.rows.isEmpty());
}

void TestServe::nothingOutsideTheFolder_data() {
    QTest::addColumn<QByteArray>("path");
    // One generated record name, percent-encoded because names can hold characters such as
    // brackets.
    const QString some = QDir(records_).entryList({"*.gbo"}, QDir::Files | QDir::NoSymLinks).value(0);
    const QByteArray name = QUrl::toPercentEncoding(some);
    // Sections 1 and 2 of the name are its year and month, giving "/dn/yyyy/MM/".
    const QByteArray folders = "/dn/" + some.section(QLatin1Char('-'), 1, 1).toUtf8() + "/" +
                               some.section(QLatin1Char('-'), 2, 2).toUtf8() + "/";
    QTest::newRow("dot dot segments") << folders + "../../../secret.txt";
    QTest::newRow("dot dot to the file beside") << QByteArray("/dn/../secret.txt");
    QTest::newRow("encoded dot dot") << folders + "%2e%2e%2f%2e%2e%2fsecret.txt";
    QTest::newRow("encoded slashes in the name") << folders + "..%2F..%2Fsecret.txt";
    QTest::newRow("encoded backslashes") << folders + "..%5C..%5Csecret.txt";
    QTest::newRow("absolute path") << QByteArray("/etc/passwd");
    QTest::newRow("absolute path after dn") << QByteArray("/dn//etc/passwd");
    QTest::newRow("absolute path encoded") << folders + "%2Fetc%2Fpasswd";
    QTest::newRow("double slash") << QByteArray("//etc/passwd");
    QTest::newRow("a file of another form") << folders + "notes.txt";
    QTest::newRow("a record in a sub-folder") << QByteArray("/dn/sub/2026/[x]-2026-01-02-sub.gbo");
    QTest::newRow("a record in a sub-folder, encoded") << QByteArray("/dn/2026/01/sub%2F%5Bx%5D-2026-01-02-sub.gbo");
    QTest::newRow("a link to the outside") << QByteArray("/dn/2026/01/%5Bx%5D-2026-01-02-link.gbo");
    // A real record name under the wrong month must not be served.
    QTest::newRow("a record under another month") << "/dn/1999/01/" + name;
    QTest::newRow("a record without its folders") << "/dn/" + name;
}

void TestServe::nothingOutsideTheFolder() {
    QFETCH(QByteArray, path);
    int status = 0;
    QByteArray body;
    QVERIFY(get(path, status, body));
    // Any 4xx status passes. A failed connection or an incomplete answer already failed at get.
    QVERIFY2(status >= 400 && status < 500, qPrintable(QString::number(status)));
    QVERIFY(!body.contains(Secret));
    // "root:" begins the first entry of a typical /etc/passwd.
    QVERIFY(!body.contains("root:"));
}

void TestServe::adAndCategoryPages() {
    int status = 0;
    QByteArray body;
    QVERIFY(get("/game/adgibo.php", status, body));
    QCOMPARE(status, 200);
    // The link sets the page's title to a request the viewer accepts: its category page.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("document\\.title='(LINK,[^']*)'")).match(QString::fromUtf8(body));
    QVERIFY2(m.hasMatch(), body.constData());
    // The LINK title must resolve to exactly the category page address built from the same base.
    QCOMPARE(LinkTitleTarget(m.captured(1)).toString(), MakeServerUrls(base_).CategoryPage);

    QVERIFY(get("/?cat=5", status, body));
    QCOMPARE(status, 200);
    const QString some = QDir(records_).entryList({"*.gbo"}, QDir::Files | QDir::NoSymLinks).value(0);
    QVERIFY(QString::fromUtf8(body).contains(some.toHtmlEscaped()));
    // The record-named symlink must not appear on the category page.
    QVERIFY(!body.contains("link.gbo"));
}

void TestServe::refusesToStart_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no folder named") << QStringList{"serve"};
    QTest::newRow("no such folder") << QStringList{"serve", tmp_.filePath(QStringLiteral("missing"))};
    QTest::newRow("a file, not a folder") << QStringList{"serve", tmp_.filePath(QStringLiteral("secret.txt"))};
    // 70000 is above the largest TCP port, 65535.
    QTest::newRow("port out of range") << QStringList{"serve", records_, "--port", "70000"};
    // port_ is still held by the server that initTestCase started.
    QTest::newRow("port in use") << QStringList{"serve", records_, "--port", QString::number(port_)};
    QTest::newRow("unknown option") << QStringList{"serve", records_, "--bind", "0.0.0.0"};
}

// Each refusal must be a normal exit with code 2, nothing on standard output and exactly one line
// on standard error.
void TestServe::refusesToStart() {
    QFETCH(QStringList, args);
    QProcess p;
    p.start(Cli, args);
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    QCOMPARE(p.readAllStandardError().count('\n'), 1);
}

QTEST_GUILESS_MAIN(TestServe)
#include "test_serve.moc"
