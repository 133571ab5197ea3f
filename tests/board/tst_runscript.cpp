// `make run`'s script on a build folder of the test's own, with a stand-in for the viewer: the
// demo records reach a game folder whose database holds none and never one that holds records,
// and the demo settings get the demo user's MYID unless they name one, other settings kept.
#include "browser/store/RecordDb.h"
#include "tests/board/RecordDbFixture.h"

#include <QFile>
#include <QProcess>
#include <QSettings>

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

QTEST_MAIN(TstRunScript)
#include "tst_runscript.moc"
