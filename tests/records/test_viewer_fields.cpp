// Hostile fields in the viewer's window: a record with a megabyte of title, nickname, keywords and
// options is shown by the beginnings of its fields everywhere (info panel, list, caption, move
// list) while the stored record stays whole; a record whose file would not read back is not
// exported, and the user is told which field and why; a record file whose name is not UTF-8 opens
// from the command line.
#include "board/ReplayController.h"
#include "tests/app/WindowParts.h"
#include "board/ReplayPanel.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "board/MoveList.h"
#include "browser/InfoPanel.h"
#include "browser/RecordCommands.h"
#include "browser/RecordList.h"
#include "records/Cp949.h"
#include "records/DisplayText.h"
#include "tests/browser/FakeDialogs.h"
#include "tests/browser/LocalList.h"
#include "tests/browser/RecordDbFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {
// A text of `n` characters without a blank that tells its places.
QString longText(qsizetype n, QChar a) {
    QString s;
    s.reserve(n);
    while (s.size() < n) s += a + QString::number(s.size()); // one long word: no place to break a line
    return s.left(n);
}
} // namespace

class TestViewerFields : public QObject {
    Q_OBJECT
    QTemporaryDir config_;

private slots:
    void initTestCase() {
        // The settings the viewer writes at start go to a folder of this test's own.
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    }

    // The command line as the system gives it, in bytes: the record file opens at start whatever
    // its name's encoding.
    void commandLineNamesAsBytes_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("quoted"); // else split at its blank, as a shell splits it
        const QByteArray korean = cp949::encode(QString::fromUtf8("전설의 기록.gbo"));
        QTest::newRow("Korean in the code page, quoted") << korean << true;
        QTest::newRow("Korean in the code page, split at the blank") << korean << false;
        QTest::newRow("bytes of no encoding") << QByteArray("\xff\xfe \x80.GBO") << true;
    }
    void commandLineNamesAsBytes() {
        QFETCH(QByteArray, name);
        QFETCH(bool, quoted);
        QTemporaryDir dir;
        const GameRecord sample = fixture::sampleRecord();
        const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        const QByteArray bytes = RecordFileBytes(sample);
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
        // A game folder: the database file and the pictures.
        const QString game = dir.filePath(QStringLiteral("game"));
        QVERIFY(QDir().mkpath(game));
        QVERIFY(QFile::link(QStringLiteral(ZIVI_GAME_DIR "/images"), game + QStringLiteral("/images")));
        QFile database(game + QStringLiteral("/gdata.jpm")); // an empty file is enough to start
        QVERIFY(database.open(QIODevice::WriteOnly));
        database.close();

        ViewerStartup startup;
        const QList<QByteArray> words = quoted ? QList<QByteArray>{'"' + path + '"'} : path.split(' ');
        for (const QByteArray& w : words) startup.arguments << QFile::decodeName(w); // what Qt makes of them
        startup.rawArguments = words;
        startup.programFile = game + QStringLiteral("/zivi");
        startup.lockFolder = dir.filePath(QStringLiteral("lock"));
        FakeDialogs dialogs;
        int exitCode = -1;
        std::unique_ptr<Viewer> viewer = Viewer::start(startup, dialogs, &exitCode);
        QVERIFY(viewer);
        QCOMPARE(exitCode, 0);
        QVERIFY(parts(*viewer->window()).infoPanel()->isVisible());
        QCOMPARE(parts(*viewer->window()).currentRecord(), sample);
        viewer.reset();
        ::unlink(path.constData()); // QTemporaryDir cannot remove a name that is not UTF-8
    }

    void longFieldsShownByTheirBeginnings() {
        fixture::GameFolder game;
        GameRecord r = fixture::record(1, fixture::Me);
        r.cont = longText(512 * 1024, QChar(u'제')); // a megabyte in the code page
        r.tags = longText(300000, QChar(u'키'));
        const QStringList p1 = SplitPlayerLine(r.P1);
        r.P1 = longText(200000, QChar(u'닉')) + QLatin1Char('^') + p1.mid(1, 6).join(QLatin1Char('^')) + QLatin1Char('^');
        QString options;
        for (int i = 0; i < 20000; ++i) options += QStringLiteral("EN*7^");
        r.options += options;
        const qint64 nums = game.store({{r, 0}}).value(0);
        FakeDialogs dialogs;
        MainWindow w(game.folders, 350, dialogs);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(clickListRow(w, nums));
        QTRY_VERIFY_WITH_TIMEOUT(parts(w).infoPanel()->isVisible(), 5000);
        (void)w.grab(); // painted

        // The panel: the beginnings of title, keywords and the summary lines.
        const QString game_ = parts(w).infoPanel()->findChild<QPlainTextEdit*>(QStringLiteral("txtGAME"))->toPlainText();
        QVERIFY(game_.size() <= 2 * DisplayTextLength + 20);
        QCOMPARE(game_, DisplayText(r.cont) + QStringLiteral("\n키워드: ") + DisplayText(r.tags));
        const QString summary = parts(w).infoPanel()->findChild<QLabel*>(QStringLiteral("lblGLIST2"))->text();
        QVERIFY(summary.size() <= 3 * DisplayTextLength + 40);
        QVERIFY(summary.startsWith(r.P1.left(100)));
        // The list's cell.
        const QModelIndex cell = parts(w).localTab()->model()->index(parts(w).localTab()->model()->rowOf(nums), RecordListModel::ContentColumn);
        QCOMPARE(cell.data().toString().size(), DisplayTextLength + 1);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString().size(), DisplayTextLength + 1);
        // The record itself stays whole, in the window and in the database.
        QCOMPARE(parts(w).currentRecord().cont, r.cont);
        QCOMPARE(parts(w).currentRecord().P1, r.P1);
        QCOMPARE(fixture::storedField(game.db(), nums, QStringLiteral("cont")), r.cont);

        // The replay: the caption and the move list.
        QTest::mouseClick(parts(w).infoPanel()->button(InfoPanel::Start), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(parts(w).replay()->running(), 5000);
        QCOMPARE(w.windowTitle(), DisplayText(r.cont));
        const MoveListModel* moves = parts(w).replayPanel()->moves()->moves();
        QTRY_VERIFY_WITH_TIMEOUT(moves->rowCount() > 0, 5000);
        for (int i = 0; i < moves->rowCount(); ++i) {
            QVERIFY(moves->index(i).data().toString().size() < 400);
            QVERIFY(moves->index(i).data(Qt::ToolTipRole).toString().size() < 400);
        }
        (void)w.grab();
    }

    // "내보내기" of a record whose file would not read back: nothing written, and the critical box
    // names the field and says why.
    void exportRefusedWithTheReason_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("\"+!\" in the title") << "cont" << QString::fromUtf8("대박+!");
        QTest::newRow("\"@@\" in the keywords") << "tags" << "a@@b";
        QTest::newRow("emoji in the memo") << "memo" << QString::fromUtf8("좋아요 \xF0\x9F\x91\x8D 메모입니다");
    }
    void exportRefusedWithTheReason() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        fixture::GameFolder game;
        GameRecord r = fixture::record(1, fixture::Me);
        r.field(GameRecord::fieldIndex(field)) = value;
        const qint64 nums = game.store({{r, 0}}).value(0);
        FakeDialogs dialogs;
        MainWindow w(game.folders, 350, dialogs);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(clickListRow(w, nums));
        QTRY_VERIFY_WITH_TIMEOUT(parts(w).infoPanel()->isVisible(), 5000);
        dialogs.boxes.clear();
        QTest::mouseClick(parts(w).infoPanel()->button(InfoPanel::Export), Qt::LeftButton);
        QCOMPARE(dialogs.boxes.size(), 2); // the question, then the answer
        QCOMPARE(dialogs.boxes[1].kind, QStringLiteral("critical"));
        QVERIFY2(dialogs.boxes[1].text.startsWith(QString::fromUtf8(RecordCommands::ExportFailed)), qPrintable(dialogs.boxes[1].text));
        QVERIFY2(dialogs.boxes[1].text.contains(QStringLiteral("field \"%1\"").arg(field)), qPrintable(dialogs.boxes[1].text));
        QCOMPARE(QDir(game.folders.ExportDir).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_MAIN(TestViewerFields)
#include "test_viewer_fields.moc"
