// zivi --help / --version and an unknown option, answered before the viewer starts; everything
// else stays the record path of the entry routine.
#include "app/ProgramInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Drives AnswerInfoOption with argument lists and checks the status it returns together with its
// standard output and error text.
class TestProgramInfo : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void dashFileIsARecordPath();
};

// In this table, kNotAnInfoOption means the arguments are left for the viewer, 0 means help or
// version was answered, and 2 means the arguments were refused. An empty outHas or errHas means
// that stream must be empty.
void TestProgramInfo::answers_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("outHas");
    QTest::addColumn<QString>("errHas");
    const int none = kNotAnInfoOption;
    QTest::newRow("no arguments") << QStringList{} << none << QString() << QString();
    QTest::newRow("a record path") << QStringList{"/tmp/some record.gbo"} << none << QString() << QString();
    // A path split into words, with a space, stays a record path.
    QTest::newRow("a path in words") << QStringList{"my", "record.gbo"} << none << QString() << QString();
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "usage: zivi [RECORD-FILE]" << QString();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "usage: zivi [RECORD-FILE]" << QString();
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QStringLiteral("zivi %1\n").arg(ZIVI_TEST_VERSION)
                               << QString();
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QString() << "unknown option '--bogus'";
    QTest::newRow("single-dash unknown") << QStringList{"-x"} << 2 << QString() << "unknown option '-x'";
    // Extra words after --help are refused, and the error names the option.
    QTest::newRow("--help with more words") << QStringList{"--help", "me"} << 2 << QString() << "'--help'";
    // Options handled by Qt itself pass through, with or without a following path.
    QTest::newRow("Qt's -platform") << QStringList{"-platform", "offscreen"} << none << QString() << QString();
    QTest::newRow("Qt's --style=") << QStringList{"--style=fusion"} << none << QString() << QString();
    QTest::newRow("Qt's -reverse then a path") << QStringList{"-reverse", "a.gbo"} << none << QString() << QString();
}

void TestProgramInfo::answers() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, outHas);
    QFETCH(QString, errHas);
    const InfoAnswer answer = AnswerInfoOption(arguments);
    QCOMPARE(answer.status, status);
    // An empty expectation requires empty text, not merely text without a match.
    if (outHas.isEmpty())
        QVERIFY(answer.out.isEmpty());
    else
        QVERIFY2(answer.out.contains(outHas), qPrintable(answer.out));
    // A refusal's error must contain errHas and be exactly one line ending in a newline.
    if (errHas.isEmpty()) {
        QVERIFY(answer.err.isEmpty());
    } else {
        QVERIFY2(answer.err.contains(errHas), qPrintable(answer.err));
        QCOMPARE(answer.err.count(QLatin1Char('\n')), 1); // one line
        QVERIFY(answer.err.endsWith(QLatin1Char('\n')));
    }
}

// A record file whose name starts with a dash is opened, not refused, also when the command line
// splits it into words or quotes it.
void TestProgramInfo::dashFileIsARecordPath() {
    // Names are resolved relative to the working folder, so the test moves into a temporary folder
    // where they exist. It moves back before any compare, so a failing compare never leaves the
    // process there.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    for (const QString& name : {QStringLiteral("-x.gbo"), QStringLiteral("--a b.gbo")}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const InfoAnswer plain = AnswerInfoOption({"-x.gbo"});
    const InfoAnswer words = AnswerInfoOption({"--a", "b.gbo"});
    // The words keep their surrounding double quotes as typed.
    const InfoAnswer quoted = AnswerInfoOption({"\"--a", "b.gbo\""});
    // No file "--a c.gbo" exists, so the same shape is refused with 2; the answer depends on the
    // file being there.
    const InfoAnswer missing = AnswerInfoOption({"--a", "c.gbo"});
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(plain.status, kNotAnInfoOption);
    QCOMPARE(words.status, kNotAnInfoOption);
    QCOMPARE(quoted.status, kNotAnInfoOption);
    QCOMPARE(missing.status, 2);
}

QTEST_GUILESS_MAIN(TestProgramInfo)
#include "tst_programinfo.moc"
