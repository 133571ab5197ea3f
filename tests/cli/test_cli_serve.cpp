// zivi-cli serve's connections, from raw sockets on 127.0.0.1: closed after the answer when the
// client asks for it ("Connection: close", HTTP/1.0), kept for the next request otherwise, and
// closed when idle, so that idle and half-sent requests cannot pile up.
#include "records/RecordFile.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <vector>

namespace {
const QString Cli = QStringLiteral(ZIVI_GAME_DIR "/zivi-cli");
const QString Name = QStringLiteral("[a]-2026-01-02-b.gbo");
const QByteArray Path = "/dn/2026/01/%5Ba%5D-2026-01-02-b.gbo";

// The answers complete in `bytes` (each by its Content-Length), at most `wanted` of them.
QList<QByteArray> answersIn(const QByteArray& bytes) {
    QList<QByteArray> answers;
    qsizetype at = 0;
    while (true) {
        const qsizetype end = bytes.indexOf("\r\n\r\n", at);
        if (end < 0) break;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(?i)content-length:\\s*(\\d+)"))
                                              .match(QString::fromLatin1(bytes.mid(at, end - at)));
        if (!m.hasMatch()) break;
        const qsizetype next = end + 4 + m.captured(1).toLongLong();
        if (next > bytes.size()) break;
        answers.append(bytes.mid(at, next - at));
        at = next;
    }
    return answers;
}
} // namespace

class TestCliServe : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QProcess server_;
    quint16 port_ = 0;
    QByteArray file_;

private slots:
    void initTestCase() {
        file_ = RecordFileBytes([] {
            GameRecord r;
            if (!ReadRecordFile(QStringLiteral(ZIVI_FIXTURES "/sample.gbo"), r)) qFatal("sample unreadable");
            return r;
        }());
        QFile f(dir_.filePath(Name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file_);
        f.close();
        // The default idle time: 5 seconds.
        server_.start(Cli, {QStringLiteral("serve"), dir_.path()});
        QVERIFY(server_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(server_.canReadLine(), 20000);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:(\\d+)/$")).match(QString::fromUtf8(server_.readLine()).trimmed());
        QVERIFY(m.hasMatch());
        port_ = quint16(m.captured(1).toUInt());
    }
    void cleanupTestCase() {
        server_.kill();
        server_.waitForFinished();
    }

    // Requests sent on one connection; whether the server closes it after the answers (well
    // before the idle time), and the answers a client reading until then has.
    void connectionAsked_data() {
        QTest::addColumn<QByteArray>("requests");
        QTest::addColumn<int>("answers");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("status"); // of every answer
        const QByteArray get = "GET " + Path;
        QTest::newRow("HTTP/1.0") << get + " HTTP/1.0\r\n\r\n" << 1 << true << 200;
        QTest::newRow("HTTP/1.0, bare line feeds") << get + " HTTP/1.0\n\n" << 1 << true << 200;
        QTest::newRow("Connection: close") << get + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n" << 1 << true << 200;
        QTest::newRow("connection: Close, among other tokens")
            << get + " HTTP/1.1\r\nHost: x\r\nconnection: TE, Close\r\n\r\n" << 1 << true << 200;
        QTest::newRow("HTTP/1.1 twice, then close")
            << get + " HTTP/1.1\r\nHost: x\r\n\r\n" + get + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n" << 2 << true << 200;
        QTest::newRow("HTTP/1.0 keep-alive, then HTTP/1.0")
            << get + " HTTP/1.0\r\nConnection: keep-alive\r\n\r\n" + get + " HTTP/1.0\r\n\r\n" << 2 << true << 200;
        QTest::newRow("a POST of the list, then close")
            << QByteArray("POST /dn/glist.php HTTP/1.1\r\nHost: x\r\nContent-Length: 37\r\nConnection: close\r\n\r\n"
                          "ydat=2026&mdat=01&totdat=2026-01-02xx") << 1 << true << 200;
        QTest::newRow("HTTP/1.1, kept open") << get + " HTTP/1.1\r\nHost: x\r\n\r\n" << 1 << false << 200;
        QTest::newRow("a request line of nonsense") << QByteArray("HELLO\r\n\r\n") << 1 << true << 400;
        QTest::newRow("an unknown protocol") << get + " HTTP/2.0\r\n\r\n" << 1 << true << 505;
    }
    void connectionAsked() {
        QFETCH(QByteArray, requests);
        QFETCH(int, answers);
        QFETCH(bool, closed);
        QFETCH(int, status);
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port_);
        QVERIFY(s.waitForConnected(5000));
        s.write(requests);
        QByteArray got;
        // Well within the idle time of 5 seconds.
        const bool ended = QTest::qWaitFor(
            [&] {
                got += s.readAll();
                return s.state() == QAbstractSocket::UnconnectedState;
            },
            2500);
        got += s.readAll();
        QCOMPARE(ended, closed);
        const QList<QByteArray> list = answersIn(got);
        QCOMPARE(list.size(), answers);
        for (const QByteArray& a : list) {
            QVERIFY2(a.startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '), a.left(40).constData());
            if (status == 200 && requests.startsWith("GET")) QVERIFY(a.endsWith(file_));
        }
        if (!closed) {
            // Still open: a second request is answered on it.
            s.write("GET " + Path + " HTTP/1.1\r\nHost: x\r\n\r\n");
            QTRY_COMPARE_WITH_TIMEOUT(answersIn(got += s.readAll()).size(), 2, 5000);
        }
    }

    // A client that sends its request a byte now and then is never idle, but the request must
    // arrive within twice the idle time (here 1 second): then it is answered 408 and closed.
    void requestSentTooSlowly() {
        QProcess quick;
        quick.start(Cli, {QStringLiteral("serve"), dir_.path(), QStringLiteral("--idle"), QStringLiteral("1")});
        QVERIFY(quick.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(quick.canReadLine(), 20000);
        const quint16 port = quint16(QUrl(QString::fromUtf8(quick.readLine()).trimmed()).port());
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(s.waitForConnected(5000));
        const QByteArray request = "GET " + Path + " HTTP/1.1\r\nHost: x\r\nX-Slow: " + QByteArray(200, 'z');
        qsizetype sent = 0;
        QTimer drip;
        connect(&drip, &QTimer::timeout, &s, [&] {
            if (sent < request.size()) s.write(request.mid(sent++, 1));
        });
        drip.start(200);
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT((got += s.readAll(), s.state() == QAbstractSocket::UnconnectedState), 10000);
        got += s.readAll();
        QVERIFY2(got.startsWith("HTTP/1.1 408 "), got.left(40).constData());
        QVERIFY(sent < request.size());
        quick.kill();
        quick.waitForFinished();
    }

    // Connections that send nothing, or half a request, are closed after the idle time; the
    // server answers as before meanwhile and afterwards.
    void idleConnectionsClose() {
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 300; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            s->connectToHost(QHostAddress::LocalHost, port_);
            QVERIFY(s->waitForConnected(5000));
            if (i % 2) s->write("GET " + Path + " HTTP/1.1\r\nHost: x\r\n");
            idle.push_back(std::move(s));
        }
        QTcpSocket fresh;
        fresh.connectToHost(QHostAddress::LocalHost, port_);
        QVERIFY(fresh.waitForConnected(5000));
        fresh.write("GET " + Path + " HTTP/1.0\r\n\r\n");
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT((got += fresh.readAll()).endsWith(file_), 5000);
        auto open = [&] {
            int n = 0;
            for (const auto& s : idle) {
                s->readAll();
                if (s->state() != QAbstractSocket::UnconnectedState) ++n;
            }
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(open(), 0, 20000);
    }
};

QTEST_GUILESS_MAIN(TestCliServe)
#include "test_cli_serve.moc"
