// zivi-cli replay on record files whose outcome was worked out by hand, key by key, and its
// refusal of a file that is not a record.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Cli = QStringLiteral(ZIVI_GAME_DIR "/zivi-cli");

// Result of one run of the tool. exitCode stays at -1 when the process does not finish within the
// wait, so a hung or unstartable tool fails every exit-code comparison instead of passing.
struct Run {
    int exitCode = -1;
    QByteArray out, err;
};

// Starts the tool and waits up to 60 seconds. On timeout it returns the default Run with empty
// output. Otherwise it returns the exit code and both streams, read in one go after the process
// has ended.
Run run(const QStringList& args) {
    QProcess p;
    p.start(Cli, args);
    Run r;
    if (!p.waitForFinished(60000)) return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

// Each slot launches the tool as a separate child process. replay_data supplies replay with one
// row per record file.
class TstReplayCli : public QObject {
    Q_OBJECT
private slots:
    void replay_data();
    void replay();
    void firstMovesOnly();
    void refusesANonRecord();
    void benchPrintsItsRate();
};

// Each row pairs a fixture name with the whole JSON object the tool must print for it. The rows
// cover three endings: threeppeok, chongtong and a plain win after a stop call.
void TstReplayCli::replay_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three_ppeok") << "three_ppeok.gbo"
                          << QStringLiteral(R"({"ending":"threeppeok","winner":0,"title":"바람님 3뻑승!","text":"3뻑으로 승리\n점당점수x100배적용\n\n10,000점 획득\n","points":null,"money":10000,"movesPerformed":5,"players":[{"nick":"바람","score":0,"goCount":0,"goScore":0,"shakeCount":0,"ppeokCount":3,"firstPpeok":1,"moveCount":3,"brightCount":0,"animalCount":0,"ribbonCount":0,"piCount":0,"cardCount":0,"piValue":0,"brightPoints":0,"piPoints":0,"animalDouble":0,"captured":[],"hand":[12,16,20,24,28,32,33],"wins":4,"losses":1,"draws":0,"money":60000},{"nick":"구름","score":0,"goCount":0,"goScore":0,"shakeCount":0,"ppeokCount":0,"firstPpeok":0,"moveCount":2,"brightCount":0,"animalCount":0,"ribbonCount":0,"piCount":0,"cardCount":0,"piValue":0,"brightPoints":0,"piPoints":0,"animalDouble":0,"captured":[],"hand":[35,36,37,38,41,44,45,46],"wins":1,"losses":4,"draws":0,"money":-45000}],"table":[0,1,2,4,5,6,8,9,10,13,17,21,25,29,34,39,40,47],"deck":15,"sounds":["CHAK","HOLD","CHAK","M\\SANDA","TUCK","HOLD","TUCK","CHAK","HOLD","CHAK","M\\SANDA","TUCK","HOLD","TUCK","CHAK","HOLD","CHAK","M\\SANDA","M\\GOOD","WINNER"]})");
    QTest::newRow("chongtong") << "chongtong.gbo"
                          << QStringLiteral(R"({"ending":"chongtong","winner":0,"title":"바람님 총통승!","text":"총통으로 승리\n<10배> 적용\n\n1,000점 획득\n","points":null,"money":1000,"movesPerformed":2,"players":[{"nick":"바람","score":0,"goCount":0,"goScore":0,"shakeCount":0,"ppeokCount":0,"firstPpeok":0,"moveCount":1,"brightCount":0,"animalCount":0,"ribbonCount":0,"piCount":1,"cardCount":1,"piValue":2,"brightPoints":0,"piPoints":0,"animalDouble":0,"captured":[48],"hand":[0,1,2,3,6,10,14,18,22,26],"wins":4,"losses":1,"draws":0,"money":51000},{"nick":"구름","score":0,"goCount":0,"goScore":0,"shakeCount":0,"ppeokCount":0,"firstPpeok":0,"moveCount":0,"brightCount":0,"animalCount":0,"ribbonCount":0,"piCount":0,"cardCount":0,"piValue":0,"brightPoints":0,"piPoints":0,"animalDouble":0,"captured":[],"hand":[5,9,13,17,36,37,40,41,44,45],"wins":1,"losses":4,"draws":0,"money":-36000}],"table":[4,8,12,16,20,24,28,32],"deck":20,"sounds":["TUCK","SANGPI","CHONG","M\\GOOD","WINNER"]})");
    QTest::newRow("stop") << "stop.gbo"
                          << QStringLiteral(R"({"ending":"win","winner":0,"title":"(바람)님 승리~ 짝짝!","text":"\n11 x 100점\n1,100점 획득","points":11,"money":1100,"movesPerformed":6,"players":[{"nick":"바람","score":11,"goCount":0,"goScore":0,"shakeCount":0,"ppeokCount":0,"firstPpeok":0,"moveCount":3,"brightCount":3,"animalCount":3,"ribbonCount":4,"piCount":0,"cardCount":10,"piValue":0,"brightPoints":3,"piPoints":0,"animalDouble":0,"captured":[0,1,4,5,8,9,12,13,28,29],"hand":[33,34,38,39,42,43,47],"wins":4,"losses":1,"draws":0,"money":51100},{"nick":"구름","score":0,"goCount":0,"goScore":0,"shakeCount":0,"ppeokCount":0,"firstPpeok":0,"moveCount":3,"brightCount":1,"animalCount":0,"ribbonCount":1,"piCount":0,"cardCount":2,"piValue":0,"brightPoints":0,"piPoints":0,"animalDouble":0,"captured":[44,46],"hand":[30,31,32,35,36,37,40,41],"wins":1,"losses":4,"draws":0,"money":-36100}],"table":[3,14,16,20,24,45],"deck":15,"sounds":["CHAK","HOLD","CHAK","TUCK","TUCK","TUCK","TUCK","TUCK","HOLD","TUCK","CHAK","HOLD","CHAK","TUCK","M\\HONGDAN","TUCK","TUCK","TUCK","CHAK","HOLD","TUCK","TUCK","TUCK","CHAK","HOLD","TUCK","TUCK","M\\GODORI","TUCK","M\\STOP","M\\GOOD","WINNER"]})");
}

// Compares key by key rather than whole documents, so a failure names the differing key, or the
// player index and key.
void TstReplayCli::replay() {
    QFETCH(QString, file);
    QFETCH(QString, expected);
    // The record path is ZIVI_FIXTURES plus the engine folder and the row's file name.
    const Run r = run({QStringLiteral("replay"), QStringLiteral(ZIVI_FIXTURES "/engine/") + file});
    QCOMPARE(r.exitCode, 0);
    // Output that is empty or is not JSON parses to an empty object, which then fails the key
    // comparison below.
    QVERIFY(r.out.endsWith('\n'));
    const QJsonObject got = QJsonDocument::fromJson(r.out).object();
    const QJsonObject want = QJsonDocument::fromJson(expected.toUtf8()).object();
    // Guards the expected literal itself: a broken literal would parse to an empty object, and an
    // equally empty output would then pass.
    QVERIFY(!want.isEmpty());
    // QJsonObject keys come back sorted, so this checks the same key set regardless of the order
    // the tool printed them in.
    QCOMPARE(got.keys(), want.keys());
    for (const QString& key : want.keys()) {
        if (key == QLatin1String("players")) {
            // Records hold two players, so only indices 0 and 1 are checked. A player missing from
            // the output reads as an empty object and fails the key check.
            for (int p = 0; p < 2; ++p) {
                const QJsonObject g = got[key].toArray()[p].toObject(), w = want[key].toArray()[p].toObject();
                QCOMPARE(g.keys(), w.keys());
                for (const QString& k : w.keys()) QVERIFY2(g[k] == w[k], qPrintable(QStringLiteral("player %1 %2").arg(p).arg(k)));
            }
        } else {
            // QJsonValue equality is deep, so arrays such as table, hand and sounds must match
            // element by element and in order.
            QVERIFY2(got[key] == want[key], qPrintable(key));
        }
    }
}

// Both a file whose text is not a record and a path that does not exist must give exit code 2,
// nothing on standard output and exactly one line on standard error.
void TstReplayCli::refusesANonRecord() {
    QTemporaryDir dir;
    // missing.gbo is never created. The temporary directory deletes itself and junk.gbo when the
    // test returns.
    const QString path = dir.filePath(QStringLiteral("junk.gbo"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a record\r\n");
    f.close();
    for (const QString& file : {path, dir.filePath(QStringLiteral("missing.gbo"))}) {
        const Run r = run({QStringLiteral("replay"), file});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err.count('\n'), 1);
    }
}

void TstReplayCli::benchPrintsItsRate() {
    // Runs bench over the whole fixture folder with three repeats.
    const Run r = run({QStringLiteral("bench"), QStringLiteral(ZIVI_FIXTURES "/engine"), QStringLiteral("--repeat"), QStringLiteral("3")});
    QCOMPARE(r.exitCode, 0);
    // trimmed drops the final newline, so the last element is the summary line and not an empty
    // string.
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    // The expected record and move counts depend on the files in the fixture folder. The rate
    // varies from run to run, so only the prefix and suffix are checked.
    QVERIFY(lines.last().startsWith("replayed 9 records, 39 moves in "));
    QVERIFY(lines.last().endsWith(" records/s"));
}

// --moves N: the state after the first N moves, unsettled before the last; N beyond the stream is
// the whole hand.
void TstReplayCli::firstMovesOnly() {
    const QString stop = QStringLiteral(ZIVI_FIXTURES "/engine/stop.gbo");
    const Run whole = run({QStringLiteral("replay"), stop});
    // 99 is more than the 6 moves stop.gbo holds (movesPerformed 6 in its expected output), so the
    // output must equal the plain replay byte for byte.
    const Run all = run({QStringLiteral("replay"), stop, QStringLiteral("--moves"), QStringLiteral("99")});
    QCOMPARE(all.exitCode, 0);
    QCOMPARE(all.out, whole.out);
    // The option is also accepted before the file name.
    const Run three = run({QStringLiteral("replay"), QStringLiteral("--moves"), QStringLiteral("3"), stop});
    QCOMPARE(three.exitCode, 0);
    const QJsonObject o = QJsonDocument::fromJson(three.out).object();
    // After 3 of the 6 moves no ending is reached: ending reads unfinished and winner is JSON
    // null.
    QCOMPARE(o.value(QStringLiteral("ending")).toString(), QStringLiteral("unfinished"));
    QCOMPARE(o.value(QStringLiteral("movesPerformed")).toInt(), 3);
    QVERIFY(o.value(QStringLiteral("winner")).isNull());
    // A count that is not a number, a negative count and a missing count each exit with 2, the
    // same code an unreadable record gives.
    for (const QStringList& bad : {QStringList{QStringLiteral("--moves"), QStringLiteral("x")},
                                   QStringList{QStringLiteral("--moves"), QStringLiteral("-1")}, QStringList{QStringLiteral("--moves")}})
        QCOMPARE(run(QStringList{QStringLiteral("replay"), stop} + bad).exitCode, 2);
}

// Creates a QCoreApplication, not a GUI application, for the test run.
QTEST_GUILESS_MAIN(TstReplayCli)
#include "tst_replay_cli.moc"
