// The viewer's start: the record file named on the command line, one running copy, a game folder
// without its database, and the settings written and read at start.
//
// The running-copy cases start real processes: this test program, started with --run-viewer, runs
// the viewer's entry routine on the game folder named by ZIVI_TEST_PROGRAM.
#include "board/BoardScene.h"
#include "browser/Dialogs.h"
#include "app/MainWindow.h"
#include "tests/app/WindowParts.h"
#include "app/Startup.h"
#include "browser/InfoPanel.h"
#include "records/RecordFile.h"
#include "tests/browser/FakeDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {

const QString Title = QStringLiteral("타빈기보");

// A game folder: the program's place, the database file (an empty file is enough to start) and
// the demo game folder's pictures.
QString makeGameFolder(const QString& dir, bool withDatabase = true) {
    QDir().mkpath(dir);
    QFile::link(QStringLiteral(ZIVI_GAME_DIR "/images"), dir + QStringLiteral("/images"));
    if (withDatabase) {
        QFile db(dir + QStringLiteral("/gdata.jpm"));
        if (!db.open(QIODevice::WriteOnly)) qFatal("cannot make %s", qPrintable(db.fileName()));
    }
    return dir + QStringLiteral("/zivi");
}

QString iniValue(const QString& configDir, const QString& application, const QString& key) {
    QSettings ini(configDir + QLatin1Char('/') + application + QStringLiteral(".ini"), QSettings::IniFormat);
    return ini.value(key).toString();
}

} // namespace

class TstStartup : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;
    QString config_;
    int folders_ = 0;
    GameRecord sample_;

    // A fresh game folder under the temporary folder; returns the program's path.
    QString newGame(bool withDatabase = true) {
        return makeGameFolder(tmp_.filePath(QStringLiteral("game %1").arg(++folders_)), withDatabase);
    }
    QString lockFolder() { return tmp_.filePath(QStringLiteral("lock")); }

private slots:
    void initTestCase();
    void init();
    void commandLinePath_data();
    void commandLinePath();
    void recordOnTheCommandLine_data();
    void recordOnTheCommandLine();
    void missingDatabase();
    void settingsAtStart();
    void exportFolder_data();
    void exportFolder();
    void secondCopyInProcess();
    void secondCopyEndsAtOnce();
    void koreanDialogs_data();
    void koreanDialogs();
};

void TstStartup::initTestCase() {
    QVERIFY(tmp_.isValid());
    // Before the first settings access: the store lives in a folder of this test's own.
    config_ = tmp_.filePath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", config_.toUtf8());
    QVERIFY(ReadRecordFile(QStringLiteral(ZIVI_FIXTURES "/sample.gbo"), sample_));
}

void TstStartup::init() {
    QDir(config_).removeRecursively();
}

void TstStartup::commandLinePath_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path");
    QTest::newRow("nothing") << QStringList() << QString();
    QTest::newRow("quoted, with a blank") << QStringList{QStringLiteral("\"/tmp/my records/a.gbo\"")}
                                          << QStringLiteral("/tmp/my records/a.gbo");
    QTest::newRow("unquoted, split at the blank") << QStringList{QStringLiteral("/tmp/my"), QStringLiteral("records/a.gbo")}
                                                  << QStringLiteral("/tmp/my records/a.gbo");
    QTest::newRow("quotes split across words")
        << QStringList{QStringLiteral("\"/tmp/my"), QStringLiteral("records/a.gbo\"")} << QStringLiteral("/tmp/my records/a.gbo");
    QTest::newRow("quotes inside") << QStringList{QStringLiteral("/tmp/\"x\".gbo")} << QStringLiteral("/tmp/x.gbo");
}

void TstStartup::commandLinePath() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    QCOMPARE(CommandLinePath(arguments), path);
}

void TstStartup::recordOnTheCommandLine_data() {
    QTest::addColumn<QString>("file");     // written under the temporary folder; "" for none
    QTest::addColumn<bool>("isRecord");    // a record file, or some other file
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<bool>("shown");
    QTest::newRow("quoted path, folder with a blank") << "my records/a b.gbo" << true << true << true;
    QTest::newRow("plain path") << "plain/c.gbo" << true << false << true;
    QTest::newRow("not a record file") << "bad/d.gbo" << false << true << false;
    QTest::newRow("no such file") << "" << false << false << false;
}

void TstStartup::recordOnTheCommandLine() {
    QFETCH(QString, file);
    QFETCH(bool, isRecord);
    QFETCH(bool, quoted);
    QFETCH(bool, shown);
    QString path = tmp_.filePath(file.isEmpty() ? QStringLiteral("missing/none.gbo") : file);
    if (!file.isEmpty()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (isRecord) {
            QVERIFY(WriteRecordFile(path, sample_));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("no record here\r\n");
        }
    }
    FakeDialogs dialogs;
    ViewerStartup startup;
    startup.arguments = quoted ? QStringList{QLatin1Char('"') + path + QLatin1Char('"')} : path.split(QLatin1Char(' '));
    startup.programFile = newGame();
    startup.lockFolder = lockFolder();
    int exitCode = -1;
    const std::unique_ptr<Viewer> viewer = Viewer::start(startup, dialogs, &exitCode);
    QVERIFY(viewer);
    QCOMPARE(exitCode, 0);
    MainWindow* w = viewer->window();
    QVERIFY(w->isVisible());
    QVERIFY(dialogs.boxes.isEmpty()); // a file that is no record is dropped without a word
    QCOMPARE(parts(*w).infoPanel()->isVisible(), shown);
    QCOMPARE(parts(*w).scene()->emblemVisible(), !shown);
    if (shown) {
        QCOMPARE(parts(*w).currentRecord(), sample_);
        QCOMPARE(parts(*w).infoPanel()->infoText(), sample_.cont + QStringLiteral("\r\n키워드: ") + sample_.tags);
        QCOMPARE(parts(*w).infoPanel()->mode(), InfoMode::Other); // no MYID set: another player's record
    }
}

void TstStartup::missingDatabase() {
    FakeDialogs dialogs;
    ViewerStartup startup;
    startup.programFile = newGame(false);
    startup.lockFolder = lockFolder();
    int exitCode = -1;
    const std::unique_ptr<Viewer> viewer = Viewer::start(startup, dialogs, &exitCode);
    QVERIFY(!viewer);
    QCOMPARE(exitCode, 1);
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, QStringLiteral("critical"));
    QCOMPARE(dialogs.boxes[0].title, Title);
    QCOMPARE(dialogs.boxes[0].text, QStringLiteral("타빈기보 데이터파일에 오류가 있습니다 \r\n타빈맞고를 다시 설치해 주시기 바랍니다  "));
    // Nothing else is shown, and the settings stay unwritten.
    for (QWidget* top : QApplication::topLevelWidgets()) QVERIFY(!top->isVisible());
    QVERIFY(iniValue(config_, QStringLiteral("TAVINGIBO"), QStringLiteral("OPTION/EXENAME")).isEmpty());
}

void TstStartup::settingsAtStart() {
    WriteSetting(QStringLiteral("TavinMatgo"), QStringLiteral("Setup"), QStringLiteral("MYID"), QStringLiteral("tavin01"));
    WriteSetting(QStringLiteral("Tavin Software"), QStringLiteral("TavinZIVI"), QStringLiteral("SPD"), QStringLiteral("200"));
    const QString record = tmp_.filePath(QStringLiteral("own.gbo"));
    QVERIFY(WriteRecordFile(record, sample_)); // owned by tavin01
    FakeDialogs dialogs;
    ViewerStartup startup;
    startup.arguments = {record};
    startup.programFile = newGame();
    startup.lockFolder = lockFolder();
    const QString appDir = QFileInfo(startup.programFile).absolutePath() + QLatin1Char('/');
    QVERIFY(!QFileInfo::exists(appDir + QStringLiteral("gibos")));
    const std::unique_ptr<Viewer> viewer = Viewer::start(startup, dialogs);
    QVERIFY(viewer);

    QCOMPARE(iniValue(config_, QStringLiteral("TAVINGIBO"), QStringLiteral("OPTION/EXENAME")), startup.programFile);
    QVERIFY(QFileInfo(appDir + QStringLiteral("gibos")).isDir()); // the download folder is made
    QCOMPARE(viewer->folders().AppDir, appDir);
    QCOMPARE(viewer->folders().MyId, QStringLiteral("tavin01"));
    QCOMPARE(viewer->speed(), 200);
    QCOMPARE(viewer->window()->windowTitle(), Title);
    QCOMPARE(QGuiApplication::applicationDisplayName(), Title);
    // The user's own record, in own mode.
    QVERIFY(parts(*viewer->window()).infoPanel()->isVisible());
    QCOMPARE(parts(*viewer->window()).infoPanel()->mode(), InfoMode::Own);
    // The game's settings are only read.
    QCOMPARE(iniValue(config_, QStringLiteral("TavinMatgo"), QStringLiteral("Setup/MYID")), QStringLiteral("tavin01"));
    QCOMPARE(iniValue(config_, QStringLiteral("Tavin Software"), QStringLiteral("TavinZIVI/SPD")), QStringLiteral("200"));
}

void TstStartup::exportFolder_data() {
    QTest::addColumn<QString>("stored"); // "<none>", "<gone>" (a deleted folder), "<there>", "<there/>"
    QTest::newRow("never set") << "<none>";
    QTest::newRow("a folder that was deleted") << "<gone>";
    QTest::newRow("an existing folder") << "<there/>";
    QTest::newRow("an existing folder without its final slash") << "<there>";
}

void TstStartup::exportFolder() {
    QFETCH(QString, stored);
    const QString there = tmp_.filePath(QStringLiteral("exports/"));
    QDir().mkpath(there);
    const QString app = QStringLiteral("TAVINGIBO");
    if (stored == QLatin1String("<gone>"))
        WriteSetting(app, QStringLiteral("OPTION"), QStringLiteral("GIBODIR"), tmp_.filePath(QStringLiteral("deleted/")));
    else if (stored.startsWith(QLatin1String("<there")))
        WriteSetting(app, QStringLiteral("OPTION"), QStringLiteral("GIBODIR"), stored == QLatin1String("<there/>") ? there : there.chopped(1));
    FakeDialogs dialogs;
    ViewerStartup startup;
    startup.programFile = newGame();
    startup.lockFolder = lockFolder();
    const std::unique_ptr<Viewer> viewer = Viewer::start(startup, dialogs);
    QVERIFY(viewer);
    const bool kept = stored.startsWith(QLatin1String("<there"));
    const QString expected = kept ? there : viewer->folders().AppDir;
    // Exported files go into the folder, so the folder always ends in "/"; a stored folder is
    // left as it was written.
    QCOMPARE(viewer->folders().ExportDir, expected);
    QCOMPARE(iniValue(config_, app, QStringLiteral("OPTION/GIBODIR")),
             stored == QLatin1String("<there>") ? there.chopped(1) : expected);
    QCOMPARE(parts(*viewer->window()).infoPanel()->findChild<QLineEdit*>(QStringLiteral("txtFOLDER"))->text(), expected);
}

void TstStartup::secondCopyInProcess() {
    FakeDialogs dialogs;
    ViewerStartup first;
    first.programFile = newGame();
    first.lockFolder = lockFolder();
    std::unique_ptr<Viewer> running = Viewer::start(first, dialogs);
    QVERIFY(running);
    MainWindow* w = running->window();

    // A second start without a file, from another game folder: it ends without a word and
    // without touching the settings, and the running copy's window comes to the front.
    w->showMinimized();
    QVERIFY(w->isMinimized());
    ViewerStartup second = first;
    second.programFile = newGame();
    int exitCode = -1;
    QVERIFY(!Viewer::start(second, dialogs, &exitCode));
    QCOMPARE(exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!w->isMinimized(), 5000);
    QVERIFY(w->isVisible());
    QVERIFY(!parts(*w).infoPanel()->isVisible());
    QVERIFY(dialogs.boxes.isEmpty());
    QCOMPARE(iniValue(config_, QStringLiteral("TAVINGIBO"), QStringLiteral("OPTION/EXENAME")), first.programFile);
    QVERIFY(!QFileInfo::exists(QFileInfo(second.programFile).absolutePath() + QStringLiteral("/gibos")));

    // A file that is no record: the window comes to the front, nothing opens.
    const QString junk = tmp_.filePath(QStringLiteral("junk.gbo"));
    {
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no record here\r\n");
    }
    w->showMinimized();
    second.arguments = {junk};
    QVERIFY(!Viewer::start(second, dialogs));
    QTRY_VERIFY_WITH_TIMEOUT(!w->isMinimized(), 5000);
    QVERIFY(!parts(*w).infoPanel()->isVisible());

    // A record file, quoted, in a folder whose name holds a blank: the running copy opens it as
    // the open command does.
    const QString record = tmp_.filePath(QStringLiteral("second start/기보 둘.gbo"));
    QDir().mkpath(QFileInfo(record).absolutePath());
    QVERIFY(WriteRecordFile(record, sample_));
    w->showMinimized();
    second.arguments = QStringList{QLatin1Char('"') + record + QLatin1Char('"')};
    QVERIFY(!Viewer::start(second, dialogs, &exitCode));
    QCOMPARE(exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(parts(*w).infoPanel()->isVisible(), 5000);
    QVERIFY(!w->isMinimized());
    QCOMPARE(parts(*w).currentRecord(), sample_);
    QVERIFY(!parts(*w).scene()->emblemVisible());
    QVERIFY(dialogs.boxes.isEmpty());
    QVERIFY(dialogs.openFiles.isEmpty()); // no dialog asked for it

    // Once the first copy has ended, a new one starts.
    running.reset();
    QVERIFY(Viewer::start(second, dialogs));
}

void TstStartup::secondCopyEndsAtOnce() {
    // Two real processes under one user's runtime folder.
    const QString runtime = tmp_.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString config = tmp_.filePath(QStringLiteral("process-config"));
    auto viewer = [&](const QString& program, const QStringList& arguments = {}) {
        auto* p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZIVI_TEST_PROGRAM"), program);
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--run-viewer")} + arguments);
        return p;
    };
    const QString exeName = QStringLiteral("OPTION/EXENAME");
    const QString firstProgram = newGame();
    QProcess* first = viewer(firstProgram);
    QVERIFY(first->waitForStarted(10000));
    // The first copy is up once it has written its program path.
    QTRY_COMPARE_WITH_TIMEOUT(iniValue(config, QStringLiteral("TAVINGIBO"), exeName), firstProgram, 20000);

    // What the first copy shows, as it reports it on its output.
    QByteArray reported;
    auto reports = [&](const QByteArray& line) {
        reported += first->readAllStandardOutput();
        return reported.contains(line);
    };
    QTRY_VERIFY_WITH_TIMEOUT(reports("info 0 minimised 1\n"), 20000);

    // A second start with a record file (a double click in the file manager): it ends at once and
    // the first copy comes to the front with the record in its info panel.
    const QString record = tmp_.filePath(QStringLiteral("두 번째/판 하나.gbo"));
    QDir().mkpath(QFileInfo(record).absolutePath());
    QVERIFY(WriteRecordFile(record, sample_));
    const QString secondProgram = newGame();
    QProcess* second = viewer(secondProgram, {record});
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(reports("info 1 minimised 0 " + sample_.wtime.toUtf8() + "\n"), 20000);
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(iniValue(config, QStringLiteral("TAVINGIBO"), exeName), firstProgram);

    // A copy that was killed leaves its mark behind; the next copy starts all the same.
    first->kill();
    QVERIFY(first->waitForFinished(10000));
    QProcess* third = viewer(secondProgram);
    QTRY_COMPARE_WITH_TIMEOUT(iniValue(config, QStringLiteral("TAVINGIBO"), exeName), secondProgram, 20000);
    QCOMPARE(third->state(), QProcess::Running);
    third->kill();
    QVERIFY(third->waitForFinished(10000));
}

void TstStartup::koreanDialogs_data() {
    QTest::addColumn<QStringList>("languages"); // the user's interface languages, first preferred
    QTest::addColumn<bool>("korean");
    QTest::newRow("Korean") << QStringList{QStringLiteral("ko-KR"), QStringLiteral("ko")} << true;
    QTest::newRow("Korean without a country") << QStringList{QStringLiteral("ko")} << true;
    QTest::newRow("Korean as a locale name") << QStringList{QStringLiteral("ko_KR.UTF-8")} << true;
    QTest::newRow("English first, Korean second") << QStringList{QStringLiteral("en-US"), QStringLiteral("ko")} << false;
    QTest::newRow("the C locale") << QStringList{QStringLiteral("C")} << false;
    QTest::newRow("none") << QStringList() << false;
}

void TstStartup::koreanDialogs() {
    QFETCH(QStringList, languages);
    QFETCH(bool, korean);
    QCOMPARE(WantsKoreanDialogs(languages), korean);
    // Qt's own buttons and file dialog, translated from Debian's catalogue once it is installed.
    auto buttons = [] {
        QMessageBox box(QMessageBox::Question, Title, QStringLiteral("?"), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return QStringList{box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
                           box.button(QMessageBox::Cancel)->text()};
    };
    const QStringList english = buttons();
    QTranslator* installed = InstallQtTranslations(languages);
    QCOMPARE(installed != nullptr, korean);
    const QStringList shown = buttons();
    const QString lookIn = QFileDialog::tr("Look in:");
    delete installed; // removes it from the application again
    if (!korean) {
        QCOMPARE(shown, english);
        return;
    }
    QCOMPARE(shown, (QStringList{QStringLiteral("예(&Y)"), QStringLiteral("아니요(&N)"), QStringLiteral("취소")}));
    QVERIFY2(lookIn != QStringLiteral("Look in:"), qPrintable(lookIn)); // the file dialog too
    QCOMPARE(buttons(), english);
}

// The viewer as a process of its own, for the running-copy cases.
static int runViewer(int argc, char** argv) {
    QApplication app(argc, argv);
    DesktopDialogs dialogs;
    ViewerStartup startup;
    startup.arguments = QCoreApplication::arguments().mid(2);
    for (int i = 2; i < argc; ++i) startup.rawArguments.append(QByteArray(argv[i]));
    startup.programFile = qEnvironmentVariable("ZIVI_TEST_PROGRAM");
    int exitCode = 0;
    const std::unique_ptr<Viewer> viewer = Viewer::start(startup, dialogs, &exitCode);
    if (!viewer) return exitCode;
    // Starts minimised and reports on its output what its window shows whenever that changes:
    // "info <panel shown> minimised <0|1> [the record's wtime]".
    MainWindow* w = viewer->window();
    w->showMinimized();
    QTimer report;
    QByteArray last;
    QObject::connect(&report, &QTimer::timeout, [&] {
        QByteArray line = "info " + QByteArray::number(parts(*w).infoPanel()->isVisible()) + " minimised " +
                          QByteArray::number(w->isMinimized());
        if (parts(*w).infoPanel()->isVisible()) line += ' ' + parts(*w).currentRecord().wtime.toUtf8();
        line += '\n';
        if (line == last) return;
        last = line;
        fputs(line.constData(), stdout);
        fflush(stdout);
    });
    report.start(20);
    return app.exec();
}

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--run-viewer") == 0) return runViewer(argc, argv);
    QApplication app(argc, argv);
    TstStartup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
