// zivi-cli analyse: the figures of a record file as text and as JSON, the same on every run with
// the same seed, and the one-line refusals with exit status 2.
#include "play/Generator.h"
#include "records/RecordFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// ZIVI_GAME_DIR is a build-time macro joined to the literal, so the path is fixed at compile time.
const QString Cli = QStringLiteral(ZIVI_GAME_DIR "/zivi-cli");

struct Run {
    int code = -1;
    QString out, err;
};

// Every call runs the analyse subcommand with args after it, waits up to 120 seconds, and returns
// the exit code with both streams decoded as UTF-8.
Run run(const QStringList& args) {
    QProcess p;
    p.start(Cli, QStringList{QStringLiteral("analyse")} + args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// dir_ lives as long as the test object, so the record file written into it by initTestCase stays
// for every test and is removed afterwards.
class TestAnalyseCli : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString file_;
private slots:
    void initTestCase();
    void jsonFigures();
    void textLines();
    void refusals_data();
    void refusals();
};

void TestAnalyseCli::initTestCase() {
    QVERIFY(dir_.isValid());
    file_ = dir_.filePath(QStringLiteral("hand.gbo"));
    // The first hand from a generator seeded 21 is the record every test analyses.
    QVERIFY(WriteRecordFile(file_, RecordGenerator(21).next().record));
}

void TestAnalyseCli::jsonFigures() {
    const QStringList args{file_, QStringLiteral("--samples"), QStringLiteral("20"), QStringLiteral("--seed"), QStringLiteral("3"),
                           QStringLiteral("--json")};
    const Run a = run(args);
    QCOMPARE(a.code, 0);
    const QJsonObject root = QJsonDocument::fromJson(a.out.toUtf8()).object();
    QCOMPARE(root.value(QLatin1String("samples")).toInt(), 20);
    QCOMPARE(root.value(QLatin1String("seed")).toInt(), 3);
    QCOMPARE(root.value(QLatin1String("unreadMoves")).toInt(), 0);
    const QJsonArray decisions = root.value(QLatin1String("decisions")).toArray();
    QVERIFY(decisions.size() >= 10);
    // Every decision's chosen and best indexes must fall inside its alternatives, and advice is
    // empty exactly when the rating is good.
    for (const QJsonValue v : decisions) {
        const QJsonObject d = v.toObject();
        const int n = int(d.value(QLatin1String("alternatives")).toArray().size());
        QVERIFY(d.value(QLatin1String("chosen")).toInt() < n && d.value(QLatin1String("best")).toInt() < n);
        QVERIFY(d.value(QLatin1String("loss")).toDouble() >= 0);
        const QString rating = d.value(QLatin1String("rating")).toString();
        QVERIFY(rating == u"good" || rating == u"mistake" || rating == u"blunder");
        QCOMPARE(d.value(QLatin1String("advice")).toString().isEmpty(), rating == u"good");
    }
    QCOMPARE(root.value(QLatin1String("players")).toArray().size(), 2);
    // The curve's last point must equal the result figure.
    QCOMPARE(root.value(QLatin1String("curve")).toArray().last().toDouble(), root.value(QLatin1String("result")).toDouble());
    // Another run, the same seed: the same bytes.
    QCOMPARE(run(args).out, a.out);
}

void TestAnalyseCli::textLines() {
    // The same options without --json give text: a header with the samples and seed, then lines
    // beginning with the move number, such as "1수 ", and exactly two lines containing 정확도.
    const Run r = run({file_, QStringLiteral("--samples"), QStringLiteral("20"), QStringLiteral("--seed"), QStringLiteral("3")});
    QCOMPARE(r.code, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(lines.first().startsWith(QStringLiteral("분석: 결정마다 20번, 시드 3")));
    QVERIFY(lines.size() > 10);
    QCOMPARE(lines.filter(QStringLiteral("정확도")).size(), 2);
    QVERIFY(lines[1].startsWith(QStringLiteral("1수 ")));
}

void TestAnalyseCli::refusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    // The four option errors, --samples 1 among them, all expect the same usage text.
    QTest::newRow("no file") << QStringList{} << "usage: zivi-cli analyse FILE";
    QTest::newRow("samples not a number") << QStringList{QStringLiteral("x.gbo"), QStringLiteral("--samples"), QStringLiteral("many")}
                                          << "usage: zivi-cli analyse FILE";
    QTest::newRow("one sample") << QStringList{QStringLiteral("x.gbo"), QStringLiteral("--samples"), QStringLiteral("1")}
                                << "usage: zivi-cli analyse FILE";
    QTest::newRow("unknown option") << QStringList{QStringLiteral("x.gbo"), QStringLiteral("--fast")} << "usage: zivi-cli analyse FILE";
    // ZIVI_FIXTURES is a path given in place of a record file.
    QTest::newRow("not a record file") << QStringList{QStringLiteral(ZIVI_FIXTURES)} << "not a record file";
}

// A refusal must exit with 2, write nothing to standard output, and write exactly one line to
// standard error that holds the expected text.
void TestAnalyseCli::refusals() {
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    const Run r = run(args);
    QCOMPARE(r.code, 2);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    QVERIFY2(r.err.contains(error), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestAnalyseCli)
#include "tst_analyse_cli.moc"
