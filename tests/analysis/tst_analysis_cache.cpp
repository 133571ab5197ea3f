// An analysis kept: written as bytes and read back the same, refused when the bytes are not one,
// named by the hand and the settings, and kept in a real record database file in a table of its
// own, `gdata` left as it was.
#include "analysis/Analysis.h"
#include "browser/store/AnalysisCache.h"
#include "browser/store/RecordDb.h"
#include "play/Generator.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

AnalysisOptions quick() {
    AnalysisOptions o;
    o.samples = 16;
    o.precision = 0;
    o.seed = 3;
    return o;
}

GameRecord hand(uint64_t seed) { return RecordGenerator(seed).next().record; }

// Every row of a table as text, in order.
QStringList rows(const QString& connection, const QString& sql) {
    QStringList out;
    QSqlQuery q(QSqlDatabase::database(connection));
    if (!q.exec(sql)) return {QStringLiteral("error")};
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

class TestAnalysisCache : public QObject {
    Q_OBJECT
private slots:
    void bytesReadBackTheSame();
    void bytesThatAreNoAnalysis_data();
    void bytesThatAreNoAnalysis();
    void keyNamesHandAndSettings();
    void keptInTheDatabaseFile();
};

// The analysis must hold at least one decision, or the per-decision loop below would compare
// nothing and the round trip would go unchecked for moves.
void TestAnalysisCache::bytesReadBackTheSame() {
    const HandAnalysis a = AnalyseHand(hand(8), quick());
    QVERIFY(!a.decisions.empty());
    // SaveAnalysis turns the analysis into bytes and LoadAnalysis parses them back; an empty
    // optional means the bytes were refused.
    const std::optional<HandAnalysis> b = LoadAnalysis(SaveAnalysis(a));
    QVERIFY(b);
    QCOMPARE(b->samples, a.samples);
    QCOMPARE(b->seed, a.seed);
    QCOMPARE(b->curve, a.curve);
    QCOMPARE(b->result, a.result);
    QCOMPARE(b->settled, a.settled);
    QCOMPARE(b->decisions.size(), a.decisions.size());
    for (size_t i = 0; i < a.decisions.size(); ++i) {
        const Decision& x = a.decisions[i];
        const Decision& y = b->decisions[i];
        QCOMPARE(y.move, x.move);
        QCOMPARE(y.player, x.player);
        QCOMPARE(y.kind, x.kind);
        QCOMPARE(y.chosen, x.chosen);
        QCOMPARE(y.best, x.best);
        QCOMPARE(y.loss, x.loss);
        QCOMPARE(y.rating, x.rating);
        QCOMPARE(y.advice(), x.advice());
        // The loop runs over the original's alternatives, so the loaded decision is expected to
        // carry at least as many, in the same order.
        for (size_t k = 0; k < x.alternatives.size(); ++k) {
            QVERIFY(y.alternatives[k].move == x.alternatives[k].move);
            QCOMPARE(y.alternatives[k].text, x.alternatives[k].text);
            QCOMPARE(y.alternatives[k].value, x.alternatives[k].value);
            QCOMPARE(y.alternatives[k].samples, x.alternatives[k].samples);
        }
    }
    // Only these two player fields are compared: the first player's accuracy and the second
    // player's loss.
    QCOMPARE(b->players[0].accuracy, a.players[0].accuracy);
    QCOMPARE(b->players[1].lost, a.players[1].lost);
}

// Each row is wrong in one way only, so each refusal is tied to a single cause: no bytes, bytes
// that are not JSON, an unknown version, a chosen index past the end of its alternatives, and an
// alternative entry that is no move.
void TestAnalysisCache::bytesThatAreNoAnalysis_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("gdata");
    QTest::newRow("another version") << QByteArray(R"({"version":99,"decisions":[]})");
    // Here "chosen" is 3 while the list holds a single alternative, so index 3 points outside the
    // list.
    QTest::newRow("a chosen alternative out of range")
        << QByteArray(R"({"version":1,"decisions":[{"move":0,"player":0,"kind":0,"chosen":3,"best":0,)"
                      R"("alternatives":[{"entry":"PS*0*5*","text":"2월 띠","value":1}]}]})");
    QTest::newRow("an entry that is no move")
        << QByteArray(R"({"version":1,"decisions":[{"move":0,"player":0,"kind":0,"chosen":0,"best":0,)"
                      R"("alternatives":[{"entry":"XX*","text":"?","value":1}]}]})");
}

void TestAnalysisCache::bytesThatAreNoAnalysis() {
    QFETCH(QByteArray, bytes);
    QVERIFY(!LoadAnalysis(bytes));
}

// The key is a 64-character string. It must be stable for the same hand and settings and must
// ignore the memo. It must change when the moves, the seed or the sample count change.
void TestAnalysisCache::keyNamesHandAndSettings() {
    const GameRecord r = hand(8);
    AnalysisOptions o = quick();
    const QString key = AnalysisKey(r, o);
    QCOMPARE(key.size(), 64);
    QCOMPARE(AnalysisKey(r, o), key);
    GameRecord memo = r;
    memo.memo = QStringLiteral("다른 메모"); // not part of the hand
    QCOMPARE(AnalysisKey(memo, o), key);
    GameRecord other = r;
    // Dropping the last two characters of the runs gives a different hand, so the key must differ.
    other.runs.chop(2);
    QVERIFY(AnalysisKey(other, o) != key);
    o.seed = 4;
    QVERIFY(AnalysisKey(r, o) != key);
    // The options are reset before the sample count is changed, so only the sample count differs
    // from the first key, not the seed as well.
    o = quick();
    o.samples = 17;
    QVERIFY(AnalysisKey(r, o) != key);
}

// The cache lives in a database file that also holds the saved records. The test takes snapshots
// of the `gdata` rows and of its schema entries before any cache call, then checks that both are
// unchanged afterwards.
void TestAnalysisCache::keptInTheDatabaseFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("gdata.jpm"));
    const GameRecord r = hand(8);
    RecordDb db(file, RecordDb::Open::CreateIfMissing);
    QVERIFY(db.isOpen());
    qint64 nums = 0;
    // saveRecord writes the record's number into nums, and that number keys the cached analysis
    // below.
    QCOMPARE(db.saveRecord(r, QDate::currentDate(), &nums), RecordDb::SaveResult::Saved);
    const QString c = db.connectionName();
    const QStringList gdataBefore = rows(c, QStringLiteral("SELECT * FROM gdata ORDER BY nums"));
    // sqlite_master entries whose tbl_name starts with gdata cover the table and any index on it,
    // so a schema change to them would show up here.
    const QStringList schemaBefore = rows(c, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE tbl_name LIKE 'gdata%' ORDER BY name"));

    AnalysisCache cache(c);
    const QString key = AnalysisKey(r, quick());
    QVERIFY(!cache.find(nums, key)); // no table yet
    QVERIFY(cache.store(nums, key, QByteArrayLiteral("first")));
    QVERIFY(cache.store(nums, key, QByteArrayLiteral("second"))); // in place of the first
    // Record number 0 is stored as a row of its own, next to the row for nums.
    QVERIFY(cache.store(0, key, QByteArrayLiteral("from a file")));
    QCOMPARE(cache.find(nums, key).value_or(QByteArray()), QByteArrayLiteral("second"));
    QCOMPARE(cache.find(0, key).value_or(QByteArray()), QByteArrayLiteral("from a file"));
    // A lookup matches only when both the record number and the key are equal; changing either one
    // finds nothing.
    QVERIFY(!cache.find(nums + 1, key));
    QVERIFY(!cache.find(nums, AnalysisKey(r, AnalysisOptions{})));
    // Two rows prove that the second store replaced the first rather than adding a third.
    QCOMPARE(rows(c, QStringLiteral("SELECT count(*) FROM zivi_analysis")), QStringList{QStringLiteral("2")});
    QCOMPARE(rows(c, QStringLiteral("SELECT * FROM gdata ORDER BY nums")), gdataBefore);
    QCOMPARE(rows(c, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE tbl_name LIKE 'gdata%' ORDER BY name")),
             schemaBefore);

    // Kept in the file: another connection finds it.
    {
        // A second RecordDb on the same file has its own connection, so finding the value there
        // shows it was written to the file.
        RecordDb again(file);
        QVERIFY(again.isOpen());
        QCOMPARE(AnalysisCache(again.connectionName()).find(nums, key).value_or(QByteArray()), QByteArrayLiteral("second"));
    }
    // No database under the name: nothing found, nothing kept.
    AnalysisCache none(QStringLiteral("no such connection"));
    QVERIFY(!none.find(nums, key));
    QVERIFY(!none.store(nums, key, QByteArrayLiteral("x")));
}

QTEST_GUILESS_MAIN(TestAnalysisCache)
#include "tst_analysis_cache.moc"
