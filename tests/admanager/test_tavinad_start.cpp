// tavinad started where it cannot show its window: one line on standard error and exit code 2,
// never the platform's lines and an abort.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestTavinadStart : public QObject {
    Q_OBJECT
private slots:
    void withoutADisplay_data() {
        QTest::addColumn<QStringList>("set"); // NAME=value, after DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are removed
        QTest::newRow("no display at all") << QStringList{};
        QTest::newRow("a display nobody answers") << QStringList{"DISPLAY=:187"};
        QTest::newRow("a platform that does not exist") << QStringList{"QT_QPA_PLATFORM=nosuchplatform"};
    }
    void withoutADisplay() {
        QFETCH(QStringList, set);
        QTemporaryDir config;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        for (const QString& pair : set) env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZIVI_GAME_DIR "/tavinad"), QStringList());
        QVERIFY(p.waitForFinished(30000));
        const QByteArray err = p.readAllStandardError();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        QVERIFY2(err.startsWith("tavinad: ") && err.count('\n') == 1 && err.endsWith('\n'), err.constData());
        QCOMPARE(p.readAllStandardOutput(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestTavinadStart)
#include "test_tavinad_start.moc"
