// `make run`'s script on a build folder of the test's own, with a stand-in for the viewer: the
// demo records reach a game folder whose database holds none and never one that holds records,
// the demo settings get the demo user's MYID unless they name one, other settings kept; the
// stand-in web server runs while the viewer runs, is named in the viewer's settings, and is gone
// when the viewer has closed.
#include "browser/store/RecordDb.h"
#include "tests/browser/RecordDbFixture.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpSocket>
#include <QHostAddress>

using namespace fixture;

namespace {

const QString Script = QStringLiteral(ZIVI_FIXTURES "/../../tools/run.sh");

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// A build folder: the game folder with one record file and a viewer that only says how it was
// started, and the demo database with `demoRows` records.
QString makeBuild(const QString& dir, int demoRows) {
    const QString game = dir + QStringLiteral("/game");
    QDir().mkpath(game + QStringLiteral("/gibos"));
    if (!WriteRecordFile(game + QStringLiteral("/gibos/a.gbo"), sampleRecord())) qFatal("no record file");
    writeFile(game + QStringLiteral("/zivi"), "#!/bin/sh\necho \"viewer $XDG_CONFIG_HOME $1\"\n", true);
    if (!QDir().mkpath(dir + QStringLiteral("/demo"))) qFatal("no demo folder");
    RecordDb demo(dir + QStringLiteral("/demo/gdata.jpm"), RecordDb::Open::CreateIfMissing);
    for (int i = 0; i < demoRows; ++i) demo.saveRecord(record(i, i % 3 ? You : QStringLiteral("tv0001")));
    return dir;
}

struct Run {
    int exitCode = -1;
    QString out;
};
Run runScript(const QString& build) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {Script, build});
    Run r;
    if (!p.waitForFinished(30000)) return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAll());
    return r;
}

qint64 recordsIn(const QString& file) {
    RecordDb db(file);
    return db.count();
}

} // namespace

class TstRunScript : public QObject {
    Q_OBJECT
private slots:
    void demoRecords_data();
    void demoRecords();
    void demoUser_data();
    void demoUser();
    void standInServer();
    void serverGiven();
};

void TstRunScript::demoRecords_data() {
    QTest::addColumn<int>("gameRows"); // -1: no database file in the game folder
    QTest::addColumn<qint64>("after");
    QTest::newRow("empty table: the demo records") << 0 << qint64(12);
    QTest::newRow("no database yet: the demo records") << -1 << qint64(12);
    QTest::newRow("records of its own: kept") << 3 << qint64(3);
}

void TstRunScript::demoRecords() {
    QFETCH(int, gameRows);
    QFETCH(qint64, after);
    QTemporaryDir dir;
    const QString build = makeBuild(dir.path(), 12);
    const QString gameDb = build + QStringLiteral("/game/gdata.jpm");
    if (gameRows >= 0) {
        RecordDb db(gameDb, RecordDb::Open::CreateIfMissing);
        for (int i = 0; i < gameRows; ++i) db.saveRecord(record(100 + i, Me));
    }
    const Run r = runScript(build);
    QVERIFY2(r.exitCode == 0, qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("viewer ") + build + QStringLiteral("/run-config ")), qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("/gibos/a.gbo")));
    QCOMPARE(recordsIn(gameDb), after);
    QCOMPARE(recordsIn(build + QStringLiteral("/demo/gdata.jpm")), qint64(12)); // the demo stays as it is
    // A second run changes nothing more.
    QVERIFY(runScript(build).exitCode == 0);
    QCOMPARE(recordsIn(gameDb), after);
}

void TstRunScript::demoUser_data() {
    QTest::addColumn<QByteArray>("ini"); // the settings before; empty: no file
    QTest::addColumn<QString>("myId");
    QTest::addColumn<QString>("kept"); // a key that stays, with its value: "section/key=value"
    QTest::newRow("no settings yet") << QByteArray() << "tv0001" << "";
    QTest::newRow("the section without MYID") << QByteArray("[Setup]\nPATH=/games/tavin\n") << "tv0001"
                                              << "Setup/PATH=/games/tavin";
    QTest::newRow("another section only") << QByteArray("[Other]\nMYID=x\n") << "tv0001" << "Other/MYID=x";
    QTest::newRow("a user named already") << QByteArray("[Setup]\nNICK=nick\nMYID=player7\n") << "player7"
                                          << "Setup/NICK=nick";
}

void TstRunScript::demoUser() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, myId);
    QFETCH(QString, kept);
    QTemporaryDir dir;
    const QString build = makeBuild(dir.path(), 1);
    const QString file = build + QStringLiteral("/run-config/TavinMatgo.ini");
    if (!ini.isEmpty()) writeFile(file, ini);
    const Run r = runScript(build);
    QVERIFY2(r.exitCode == 0, qPrintable(r.out));
    QSettings settings(file, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Setup/MYID")).toString(), myId);
    if (!kept.isEmpty())
        QCOMPARE(settings.value(kept.section(QLatin1Char('='), 0, 0)).toString(), kept.section(QLatin1Char('='), 1));
}

// With the real zivi-cli in the game folder: while the viewer runs, the address in its settings
// answers with today's list; after it has closed, nobody listens there.
void TstRunScript::standInServer() {
    QTemporaryDir dir;
    const QString build = makeBuild(dir.path(), 1);
    QVERIFY(QFile::link(QStringLiteral(ZIVI_GAME_DIR "/zivi-cli"), build + QStringLiteral("/game/zivi-cli")));
    // The viewer's stand-in asks the server for today's list, the way the viewer does.
    writeFile(build + QStringLiteral("/game/zivi"),
              "#!/bin/bash\n"
              "server=$(sed -n 's/^SERVER=//p' \"$XDG_CONFIG_HOME/TAVINGIBO.ini\")\n"
              "echo \"server $server\"\n"
              "hostport=${server#http://}; hostport=${hostport%/}\n"
              "exec 3<>\"/dev/tcp/${hostport%:*}/${hostport#*:}\" || exit 3\n"
              "body=\"ydat=$(date +%Y)&mdat=$(date +%m)&totdat=$(date +%F)\"\n"
              "printf 'POST /dn/glist.php HTTP/1.0\\r\\nHost: x\\r\\nContent-Type: application/x-www-form-urlencoded\\r\\n"
              "Content-Length: %d\\r\\nConnection: close\\r\\n\\r\\n%s' ${#body} \"$body\" >&3\n"
              // The server keeps the connection open: read until it has been quiet for a moment.
              "while IFS= read -r -t 2 line <&3 || [ -n \"$line\" ]; do echo \"$line\"; line=; done"
              " | grep -o '<br>' | wc -l\n",
              true);
    const Run r = runScript(build);
    QVERIFY2(r.exitCode == 0, qPrintable(r.out));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("server (http://127\\.0\\.0\\.1:(\\d+)/)")).match(r.out);
    QVERIFY2(m.hasMatch(), qPrintable(r.out));
    // The week ends today: the answer holds today's records.
    const QRegularExpressionMatch listed = QRegularExpression(QStringLiteral("\\n(\\d+)\\s*$")).match(r.out);
    QVERIFY2(listed.hasMatch() && listed.captured(1).toInt() > 0, qPrintable(r.out));
    QVERIFY(!QDir(build + QStringLiteral("/demo/server")).entryList({QStringLiteral("*.gbo")}).isEmpty());
    // Gone with the viewer.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(m.captured(2).toInt()));
    QVERIFY(!probe.waitForConnected(2000));
}

// ZIVI_SERVER names the server: no stand-in, the settings name that one.
void TstRunScript::serverGiven() {
    QTemporaryDir dir;
    const QString build = makeBuild(dir.path(), 1);
    QVERIFY(QFile::link(QStringLiteral(ZIVI_GAME_DIR "/zivi-cli"), build + QStringLiteral("/game/zivi-cli")));
    writeFile(build + QStringLiteral("/run-config/TAVINGIBO.ini"), "[OPTION]\nSERVER=http://old/\nSPEED=200\n");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZIVI_SERVER"), QStringLiteral("http://legends.example/"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {Script, build});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QSettings settings(build + QStringLiteral("/run-config/TAVINGIBO.ini"), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("OPTION/SERVER")).toString(), QStringLiteral("http://legends.example/"));
    QCOMPARE(settings.value(QStringLiteral("OPTION/SPEED")).toString(), QStringLiteral("200"));
    QVERIFY(!QDir(build + QStringLiteral("/demo/server")).exists());
}

QTEST_MAIN(TstRunScript)
#include "tst_runscript.moc"
