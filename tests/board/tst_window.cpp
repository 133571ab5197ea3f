// The viewer's window: its design, the board at its own size and scaled with the window, the
// record tabs, the menu, the slogan line, the open command with its dialog and its refusal during
// a replay, and the record info panel over the board.
#include "board/BoardScene.h"
#include "board/BoardView.h"
#include "board/HandPictures.h"
#include "browser/Dialogs.h"
#include "app/MainWindow.h"
#include "tests/app/WindowParts.h"
#include "board/ReplayController.h"
#include "board/ReplayPanel.h"
#include "board/SoundBank.h"
#include "board/MoveList.h"
#include "browser/InfoPanel.h"
#include "browser/RecordList.h"
#include "play/Generator.h"
#include "records/RecordFile.h"
#include "tests/browser/FakeDialogs.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGraphicsProxyWidget>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QTreeView>

namespace {

const QString Title = QStringLiteral("타빈기보");
const QString RunningMessage = QStringLiteral("현재 타빈기보가 진행중입니다.\r\n기보 종료 후 이용해 주십시요");

GameRecord sampleRecord() {
    GameRecord r;
    if (!ReadRecordFile(QStringLiteral(ZIVI_FIXTURES "/sample.gbo"), r)) qFatal("sample record unreadable");
    return r;
}

// The demo game folder's pictures, with the folders of a temporary game folder for the rest.
AppFolders folders(const QTemporaryDir& dir, const QString& myId = QString()) {
    AppFolders f = MakeAppFolders(QStringLiteral(ZIVI_GAME_DIR "/"));
    f.DownloadDir = dir.filePath(QStringLiteral("gibos/"));
    f.ExportDir = dir.path() + QLatin1Char('/');
    f.MyId = myId;
    return f;
}

QPoint viewPoint(const MainWindow& w, QPointF scenePoint) { return parts(w).view()->mapFromScene(scenePoint); }

} // namespace

class TstWindow : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    GameRecord sample_;

    // A record file of the sample hand owned by `id`, named `name` in the temporary folder.
    QString recordFile(const QString& name, const QString& id) {
        GameRecord r = sample_;
        r.id = id;
        const QString path = dir_.filePath(name);
        if (!WriteRecordFile(path, r)) qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void initTestCase();
    void design();
    void boardScalesWithTheWindow();
    void sloganCycle();
    void openCommand_data();
    void openCommand();
    void openRefusedWhileReplayRuns();
    void boardEventsOpenAndHide();
    void panelCloseAndStart();
    void desktopFileDialog();
    void quitUnloads();
    void minimisedWindowIsSilent();
    void pictureAndAnimationFromTheMenu();
    void typingInTheInfoPanel_data();
    void typingInTheInfoPanel();
    void endButtonClearsAtOnceAndMissionReturns();
    void resultPanelOffersWatchAgain();
};

void TstWindow::initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("gibos"))));
    sample_ = sampleRecord();
}

void TstWindow::design() {
    FakeDialogs dialogs;
    MainWindow w(folders(dir_), 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QCOMPARE(w.windowTitle(), Title);
    QCOMPARE(w.size(), QSize(1007, 623));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    // Centred on the screen (give or take the window frame's margins).
    const QPoint off = w.geometry().center() - w.screen()->availableGeometry().center();
    QVERIFY2(off.manhattanLength() <= 6, qPrintable(QStringLiteral("%1,%2 off the centre").arg(off.x()).arg(off.y())));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::white));

    // The menu "타빈기보".
    const QList<QAction*> menus = w.menuBar()->actions();
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus[0]->text(), Title);
    QStringList entries;
    for (QAction* a : menus[0]->menu()->actions()) entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(entries, (QStringList{QStringLiteral("기보열기"), QStringLiteral("되돌리기"), QStringLiteral("-"), QStringLiteral("전설의기록"), QStringLiteral("통계"),
                                   QStringLiteral("-"), QStringLiteral("지금 판을 그림으로 저장"),
                                   QStringLiteral("이 판을 움직이는 그림으로 저장"), QStringLiteral("분석"), QStringLiteral("-"),
                                   QStringLiteral("크게 보기"), QStringLiteral("-"), QStringLiteral("종료")}));

    // The board at the top-left corner at its own size; the record tabs right of it.
    const QPoint boardAt = parts(w).view()->mapTo(&w, QPoint(0, 0));
    QCOMPARE(boardAt, QPoint(0, w.menuBar()->height()));
    QCOMPARE(parts(w).view()->mapFromScene(QPointF(0, 0)), QPoint(0, 0));
    QCOMPARE(parts(w).view()->boardScale(), 1.0);
    QCOMPARE(parts(w).view()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(parts(w).view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(parts(w).view()->frameShape(), QFrame::NoFrame);
    QWidget* shop = w.findChild<QWidget*>(QStringLiteral("sidePanel"));
    QVERIFY(shop);
    QCOMPARE(shop->mapTo(&w, QPoint(0, 0)).x(), 800);
    QCOMPARE(shop->width(), 1007 - 800);
    QCOMPARE(parts(w).tabs()->count(), 2);
    QCOMPARE(parts(w).tabs()->tabText(0), QStringLiteral(" 내컴퓨터 "));
    QCOMPARE(parts(w).tabs()->tabText(1), QStringLiteral("전설의기록"));
    QCOMPARE(parts(w).tabs()->currentIndex(), 0);

    // Drawn pixel for pixel: where nothing lies on the board, the window shows the board picture.
    const QImage shot = parts(w).view()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& board = parts(w).scene()->boardPicture();
    QVERIFY(!board.isNull());
    for (QPoint p : {QPoint(3, 300), QPoint(120, 330), QPoint(240, 120), QPoint(500, 300)})
        QCOMPARE(QColor(shot.pixel(p)), QColor(board.pixel(p)));

    // The info panel lies hidden on the board, at its place.
    QVERIFY(!parts(w).infoPanel()->isVisible());
    QGraphicsProxyWidget* proxy = parts(w).infoPanel()->graphicsProxyWidget();
    QVERIFY(proxy);
    QCOMPARE(proxy->pos(), QPointF(183, 64));
    QCOMPARE(parts(w).infoPanel()->size(), QSize(393, 465));
    QVERIFY(parts(w).scene()->emblemVisible());
}

void TstWindow::boardScalesWithTheWindow() {
    FakeDialogs dialogs;
    MainWindow w(folders(dir_), 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(parts(w).view()->boardScale(), 1.0);

    // Half as large again in both directions: the board grows by the smaller of the two factors.
    w.resize(1007 + 400, 623 + 300);
    QTRY_VERIFY_WITH_TIMEOUT(parts(w).view()->boardScale() > 1.0, 5000);
    const QSize room = parts(w).view()->viewport()->size();
    const qreal expected = std::min(room.width() / 800.0, room.height() / 575.0);
    QTRY_COMPARE_WITH_TIMEOUT(parts(w).view()->boardScale(), expected, 5000);
    QCOMPARE(parts(w).view()->transform().m22(), parts(w).view()->transform().m11()); // proportions kept
    QCOMPARE(parts(w).view()->mapFromScene(QPointF(0, 0)), QPoint(0, 0));
    // The whole board is in sight.
    const QPoint corner = parts(w).view()->mapFromScene(QPointF(800, 575));
    QVERIFY(corner.x() <= room.width() && corner.y() <= room.height());

    // The record info panel on the board shows its double-size pictures.
    QVERIFY(expected > 1.25);
    QCOMPARE(parts(w).infoPanel()->pictureScale(), 2);
    const QLabel* player = parts(w).infoPanel()->findChild<QLabel*>(QStringLiteral("imgMSG0"));
    QVERIFY(player);
    QCOMPARE(player->pixmap().devicePixelRatio(), 2.0);
    QCOMPARE(player->pixmap().deviceIndependentSize(), QSizeF(73, 68));

    // Back at the design size it is drawn at its own size again.
    w.resize(1007, 623);
    QTRY_COMPARE_WITH_TIMEOUT(parts(w).view()->boardScale(), 1.0, 5000);
    QCOMPARE(parts(w).infoPanel()->pictureScale(), 1);
    QCOMPARE(player->pixmap().devicePixelRatio(), 1.0);

    // "크게 보기" (F11): the window fills the screen, and goes back.
    QAction* large = w.findChild<QAction*>(QStringLiteral("largeBoardAction"));
    QVERIFY(large);
    QCOMPARE(large->shortcut(), QKeySequence(Qt::Key_F11));
    large->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w.isMaximized(), 5000);
    QVERIFY(large->isChecked());
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint)); // the title bar as designed
    large->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!w.isMaximized(), 5000);
    QVERIFY(!large->isChecked());
}

void TstWindow::sloganCycle() {
    FakeDialogs dialogs;
    MainWindow w(folders(dir_), 350, dialogs);
    const QStringList& texts = MainWindow::Slogans();
    QCOMPARE(texts.size(), 10);
    QCOMPARE(texts[0], QStringLiteral("타빈기보 뷰어프로그램"));
    QCOMPARE(texts[6], QStringLiteral("아깝께 지셨다면 100번봐요~"));
    QCOMPARE(texts[9], texts[0]);
    QCOMPARE(parts(w).sloganText(), texts[0]);
    QVERIFY(parts(w).sloganTimer()->isActive());
    QCOMPARE(parts(w).sloganTimer()->interval(), 4000);

    // Ticks show the counter's text, then count on: 0 to 9 and round again, so the product line
    // stands for two ticks in a row (9, then 0).
    QStringList shown;
    for (int tick = 0; tick < 21; ++tick) {
        w.nextSlogan();
        shown << parts(w).sloganText();
    }
    QStringList expected = texts + texts;
    expected << texts[0];
    QCOMPARE(shown, expected);

    // The timer drives it (here, faster).
    parts(w).sloganTimer()->setInterval(200);
    QTRY_COMPARE_WITH_TIMEOUT(parts(w).sloganText(), texts[1], 5000);
    QTRY_COMPARE_WITH_TIMEOUT(parts(w).sloganText(), texts[2], 5000);
}

void TstWindow::openCommand_data() {
    QTest::addColumn<QString>("name"); // the file chosen; empty: the dialog is cancelled
    QTest::addColumn<QString>("id");   // the record's owner ("me" is the user)
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("mode");
    QTest::newRow("own record: own mode") << "own.gbo" << "me" << true << int(InfoMode::Own);
    QTest::newRow("another player's record: other mode") << "other.gbo" << "you" << true << int(InfoMode::Other);
    QTest::newRow("extension in capitals") << "CAPS.GBO" << "you" << true << int(InfoMode::Other);
    QTest::newRow("not a record file: nothing shown") << "plain.gbo" << "" << false << 0;
    QTest::newRow("cancelled: the panel is hidden") << "" << "" << false << 0;
}

void TstWindow::openCommand() {
    QFETCH(QString, name);
    QFETCH(QString, id);
    QFETCH(bool, shown);
    QFETCH(int, mode);
    FakeDialogs dialogs;
    MainWindow w(folders(dir_, QStringLiteral("me")), 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // A record is on show before the command runs.
    GameRecord before = sample_;
    before.cont = QStringLiteral("before");
    w.openRecordAtStart(before);
    QVERIFY(parts(w).infoPanel()->isVisible());

    if (name == QLatin1String("plain.gbo")) {
        QFile f(dir_.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is no record\r\n");
    } else if (!name.isEmpty()) {
        recordFile(name, id);
    }
    dialogs.fileToOpen = name.isEmpty() ? QString() : dir_.filePath(name);
    w.openRecordCommand();

    QCOMPARE(dialogs.openFiles.size(), 1);
    QCOMPARE(dialogs.openFiles[0].title, QStringLiteral("타빈기보 파일선택"));
    QCOMPARE(dialogs.openFiles[0].folder, parts(w).folders().DownloadDir);
    QCOMPARE(dialogs.openFiles[0].filter, QStringLiteral("타빈기보파일 (*.gbo)"));
    QVERIFY(dialogs.boxes.isEmpty()); // no message, whatever the file
    QCOMPARE(parts(w).infoPanel()->isVisible(), shown);
    if (shown) {
        QCOMPARE(int(parts(w).infoPanel()->mode()), mode);
        QCOMPARE(parts(w).currentRecord().id, id);
        QCOMPARE(parts(w).infoPanel()->infoText(), sample_.cont + QStringLiteral("\r\n키워드: ") + sample_.tags);
        QVERIFY(!parts(w).scene()->emblemVisible());
    } else {
        QCOMPARE(parts(w).currentRecord().cont, QStringLiteral("before")); // the current record stays
    }
}

void TstWindow::openRefusedWhileReplayRuns() {
    FakeDialogs dialogs;
    dialogs.fileToOpen = recordFile(QStringLiteral("during.gbo"), QStringLiteral("me"));
    MainWindow w(folders(dir_), 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    parts(w).replay()->start(sample_);
    QVERIFY(parts(w).replay()->running());
    parts(w).infoPanel()->show(); // as if it had stayed open

    // Every way in: the menu, a double click on the board, the command itself.
    w.findChild<QAction*>(QStringLiteral("openAction"))->trigger();
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, QStringLiteral("information"));
    QCOMPARE(dialogs.boxes[0].title, Title);
    QCOMPARE(dialogs.boxes[0].text, RunningMessage);
    QVERIFY(dialogs.openFiles.isEmpty());
    QVERIFY(!parts(w).infoPanel()->isVisible());

    QTest::mouseDClick(parts(w).view()->viewport(), Qt::LeftButton, {}, viewPoint(w, QPointF(60, 300)));
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.boxes.size(), 2, 5000);
    QCOMPARE(dialogs.boxes[1].text, RunningMessage);
    QVERIFY(dialogs.openFiles.isEmpty());
}

void TstWindow::boardEventsOpenAndHide() {
    FakeDialogs dialogs; // the dialog is cancelled each time
    MainWindow w(folders(dir_), 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // A double click anywhere on the empty board opens the dialog.
    QTest::mouseDClick(parts(w).view()->viewport(), Qt::LeftButton, {}, viewPoint(w, QPointF(60, 300)));
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.openFiles.size(), 1, 5000);
    // So does a click on the emblem.
    QVERIFY(parts(w).scene()->emblemVisible());
    const QPointF emblem = parts(w).scene()->emblemPos() + QPointF(153 / 2.0, 151 / 2.0);
    QTest::mouseClick(parts(w).view()->viewport(), Qt::LeftButton, {}, viewPoint(w, emblem));
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.openFiles.size(), 2, 5000);
    // And the menu.
    w.findChild<QAction*>(QStringLiteral("openAction"))->trigger();
    QCOMPARE(dialogs.openFiles.size(), 3);
    QVERIFY(dialogs.boxes.isEmpty());

    // A press on the board hides the info panel; a press or a double click on the panel does not,
    // and opens nothing.
    w.openRecordAtStart(sample_);
    QVERIFY(parts(w).infoPanel()->isVisible());
    QTest::mouseDClick(parts(w).view()->viewport(), Qt::LeftButton, {}, viewPoint(w, QPointF(183 + 200, 64 + 20)));
    QTest::mouseClick(parts(w).view()->viewport(), Qt::LeftButton, {}, viewPoint(w, QPointF(183 + 200, 64 + 20)));
    QVERIFY(parts(w).infoPanel()->isVisible());
    QTest::mouseClick(parts(w).view()->viewport(), Qt::LeftButton, {}, viewPoint(w, QPointF(60, 300)));
    QVERIFY(!parts(w).infoPanel()->isVisible());
    QCOMPARE(dialogs.openFiles.size(), 3);
}

void TstWindow::panelCloseAndStart() {
    FakeDialogs dialogs;
    MainWindow w(folders(dir_), 350, dialogs);
    parts(w).replay()->setTimeScale(0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // "창닫기" hides the panel and brings the emblem back.
    w.openRecordAtStart(sample_);
    QVERIFY(!parts(w).scene()->emblemVisible());
    QPushButton* close = parts(w).infoPanel()->button(InfoPanel::Close);
    QCOMPARE(close->text(), QStringLiteral("창닫기"));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!parts(w).infoPanel()->isVisible());
    QVERIFY(parts(w).scene()->emblemVisible());
    QVERIFY(!parts(w).replay()->running());

    // "기보시작" hides it and replays the record shown.
    GameRecord other = sample_;
    other.id = QStringLiteral("someone");
    w.openRecordAtStart(other);
    QSignalSpy started(parts(w).replay(), &ReplayController::started);
    QPushButton* start = parts(w).infoPanel()->button(InfoPanel::Start);
    QCOMPARE(start->text(), QStringLiteral("기보시작"));
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(started.size(), 1);
    QVERIFY(parts(w).replay()->running());
    QVERIFY(!parts(w).infoPanel()->isVisible());
    QCOMPARE(parts(w).replay()->session().record(), other);
    // While it runs, the replay panel stands where the record lists are; the keys reach it.
    QVERIFY(parts(w).replayPanel()->isVisible());
    QVERIFY(!parts(w).tabs()->isVisible());
    QTest::keyClick(&w, Qt::Key_Space);
    QVERIFY(parts(w).replay()->paused());
    // The end button brings the lists back once the board is idle again.
    parts(w).replay()->setTimeScale(0.01);
    QSignalSpy ended(parts(w).replay(), &ReplayController::ended);
    emit parts(w).scene()->menuPressed(MenuButton::End);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
    QVERIFY(!parts(w).replayPanel()->isVisible());
    QVERIFY(parts(w).tabs()->isVisible());
}

void TstWindow::desktopFileDialog() {
    // The real dialog: its title, first folder and filter, and a record file named in capitals
    // offered like one in small letters.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char* name : {"A.GBO", "b.gbo", "c.txt"}) {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QStringList listed;
    QString title, directory;
    QStringList filters;
    bool answered = false;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog || answered) {
            // Whatever is still open after a long while is closed, so that a failure cannot hang.
            if (auto* other = qobject_cast<QDialog*>(modal); other && clock.elapsed() > 15000) other->reject();
            return;
        }
        auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        QStringList names;
        if (list && list->model())
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                names << list->model()->index(row, 0, list->rootIndex()).data().toString();
        if (names.size() < 2 && clock.elapsed() < 10000) return; // the folder is still being read
        answered = true;
        names.sort();
        listed = names;
        title = dialog->windowTitle();
        directory = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        // The user types the name and confirms.
        auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nameBox) {
            dialog->reject();
            return;
        }
        nameBox->setText(QStringLiteral("A.GBO"));
        QTest::keyClick(nameBox, Qt::Key_Return);
    });
    poll.start(20);
    DesktopDialogs dialogs;
    const QString chosen = dialogs.openFile(nullptr, QStringLiteral("타빈기보 파일선택"), folder.path(),
                                            QStringLiteral("타빈기보파일 (*.gbo)"));
    poll.stop();
    QVERIFY(answered);
    QCOMPARE(title, QStringLiteral("타빈기보 파일선택"));
    QCOMPARE(directory, QDir(folder.path()).absolutePath());
    QCOMPARE(filters, QStringList{QStringLiteral("타빈기보파일 (*.gbo)")});
    QCOMPARE(listed, (QStringList{QStringLiteral("A.GBO"), QStringLiteral("b.gbo")}));
    QCOMPARE(chosen, folder.filePath(QStringLiteral("A.GBO")));
}

void TstWindow::quitUnloads() {
    FakeDialogs dialogs;
    MainWindow w(folders(dir_), 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // "종료" unloads the window; whatever sound was loaded goes with it (a machine without an
    // audio device loads none).
    w.findChild<QAction*>(QStringLiteral("closeAction"))->trigger();
    QVERIFY(!w.isVisible());
    QVERIFY(!parts(w).sloganTimer()->isActive());
    for (int slot = 0; slot < SoundSlotCount; ++slot) QVERIFY(!parts(w).sounds()->loaded(slot));
}

void TstWindow::minimisedWindowIsSilent() {
    FakeDialogs dialogs;
    MainWindow w(folders(dir_), 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(parts(w).sounds()->audible(false));
    QVERIFY(parts(w).sounds()->audible(true));
    w.showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(!parts(w).sounds()->audible(false), 5000);
    QVERIFY(!parts(w).sounds()->audible(true));
    w.showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(parts(w).sounds()->audible(false), 5000);
}

// The menu makes a picture of the board at the move shown and an animation of the hand up to
// there, for the record being replayed; only while one is.
void TstWindow::pictureAndAnimationFromTheMenu() {
    FakeDialogs dialogs;
    MainWindow w(folders(dir_), 350, dialogs);
    parts(w).replay()->setTimeScale(0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* picture = w.findChild<QAction*>(QStringLiteral("savePictureAction"));
    auto* animation = w.findChild<QAction*>(QStringLiteral("saveAnimationAction"));
    QVERIFY(picture && animation);
    QVERIFY(!picture->isEnabled() && !animation->isEnabled());
    // A hand of many moves, generated.
    QProcess gen;
    gen.start(QStringLiteral(ZIVI_GAME_DIR "/zivi-cli"), {QStringLiteral("generate"), QStringLiteral("--count"), QStringLiteral("1"),
                                                         QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("--out"), dir_.filePath(QStringLiteral("hands"))});
    QVERIFY(gen.waitForFinished(60000));
    GameRecord hand;
    const QStringList made = QDir(dir_.filePath(QStringLiteral("hands"))).entryList({QStringLiteral("*.gbo")});
    QVERIFY(!made.isEmpty());
    QVERIFY(ReadRecordFile(dir_.filePath(QStringLiteral("hands/")) + made.first(), hand));
    QSignalSpy moved(parts(w).replay(), &ReplayController::movePlayed);
    parts(w).replay()->start(hand);
    QTRY_VERIFY_WITH_TIMEOUT(moved.count() >= 3, 10000);
    parts(w).replay()->pause();
    QVERIFY(picture->isEnabled());
    const int move = parts(w).replay()->session().movesPerformed();

    // Cancelled: nothing is written. The dialog starts in the user's pictures folder.
    const QString pictures = dir_.filePath(QStringLiteral("config/사진"));
    QVERIFY(QDir().mkpath(pictures));
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    {
        QFile dirs(dir_.filePath(QStringLiteral("config/user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_PICTURES_DIR=\"" + pictures.toUtf8() + "\"\n");
    }
    picture->trigger();
    QCOMPARE(dialogs.saveFiles.size(), 1);
    QVERIFY2(dialogs.saveFiles[0].folder.startsWith(pictures + QLatin1Char('/')), qPrintable(dialogs.saveFiles[0].folder));
    QVERIFY(dialogs.saveFiles[0].folder.endsWith(QStringLiteral("-%1.png").arg(move)));

    QTemporaryDir out;
    dialogs.fileToSave = out.filePath(QStringLiteral("board.png"));
    picture->trigger();
    const QImage png(dialogs.fileToSave);
    QCOMPARE(png.size(), QSize(800, 575));
    dialogs.fileToSave = out.filePath(QStringLiteral("hand.gif"));
    // The animation is made while the window goes on: its events are handled (a zero timer fires)
    // while the menu item is still disabled, and the file is the one the headless drawing makes.
    animation->trigger();
    QVERIFY(!animation->isEnabled());
    QVERIFY(picture->isEnabled());
    bool turnedWhileSaving = false;
    QTimer::singleShot(0, &w, [&] { turnedWhileSaving = !animation->isEnabled(); });
    QTRY_VERIFY_WITH_TIMEOUT(animation->isEnabled(), 60000);
    QVERIFY(turnedWhileSaving);
    QFile gifFile(dialogs.fileToSave);
    QVERIFY(gifFile.open(QIODevice::ReadOnly));
    QVERIFY(gifFile.readAll() == AnimateHand(hand, parts(w).folders(), 0, move).gif);
    QImageReader gif(dialogs.fileToSave);
    QVERIFY(gif.supportsAnimation());
    QVERIFY(gif.imageCount() > 3);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 2);
    QVERIFY(dialogs.boxes.isEmpty());

    // A file that cannot be written is told once the writing has failed, and nothing is left.
    dialogs.fileToSave = out.filePath(QStringLiteral("no-such-folder/hand.gif"));
    animation->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(animation->isEnabled(), 60000);
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, QStringLiteral("critical"));
    QCOMPARE(dialogs.boxes[0].text, QStringLiteral("그림을 저장하지 못했습니다"));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 2);

}

void TstWindow::typingInTheInfoPanel_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("memo") << QStringLiteral("txtGLIST1");
    QTest::newRow("homepage") << QStringLiteral("txtGLIST2");
}

// The memo and homepage boxes on the board take the keyboard when clicked: typing, the editing
// keys, selecting, copying and pasting all reach them, none the record list.
void TstWindow::typingInTheInfoPanel() {
    QFETCH(QString, box);
    FakeDialogs dialogs;
    MainWindow w(folders(dir_, QStringLiteral("me")), 350, dialogs);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTreeView* list = parts(w).localTab()->listView();
    list->setFocus();
    const QModelIndex listCurrent = list->currentIndex();
    GameRecord own = sample_;
    own.id = QStringLiteral("me");
    own.memo.clear();
    own.myurl.clear();
    w.openRecordAtStart(own);
    // As a row of the record list: a record from a file keeps its memo read-only until stored.
    parts(w).infoPanel()->setSource(qint64(1));
    QWidget* edit = parts(w).infoPanel()->findChild<QWidget*>(box);
    QVERIFY(edit);
    const QPointF at = parts(w).infoPanel()->graphicsProxyWidget()->mapToScene(QRectF(edit->geometry()).center());
    QTest::mouseClick(parts(w).view()->viewport(), Qt::LeftButton, {}, viewPoint(w, at));
    QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), 2000);
    auto text = [&] { return box == u"txtGLIST1" ? parts(w).infoPanel()->memoText() : parts(w).infoPanel()->homepageText(); };
    QWindow* keys = w.windowHandle();
    for (auto key : {Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_Space, Qt::Key_D, Qt::Key_Home, Qt::Key_X, Qt::Key_End,
                     Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Delete})
        QTest::keyClick(keys, key);
    QCOMPARE(text(), QStringLiteral("xabc"));
    // Select everything, copy, and paste it twice at the end.
    QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(keys, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("xabc"));
    QTest::keyClick(keys, Qt::Key_End);
    QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text(), QStringLiteral("xabcxabcxabc"));
    QCOMPARE(list->currentIndex(), listCurrent);

    // The replay started from the panel has the keys: the box went with the panel.
    parts(w).replay()->setTimeScale(0);
    const QPushButton* start = parts(w).infoPanel()->button(InfoPanel::Start);
    const QPointF startAt = parts(w).infoPanel()->graphicsProxyWidget()->mapToScene(QRectF(start->geometry()).center());
    QTest::mouseClick(parts(w).view()->viewport(), Qt::LeftButton, {}, viewPoint(w, startAt));
    QVERIFY(parts(w).replay()->running());
    QTest::keyClick(keys, Qt::Key_Space);
    QVERIFY(parts(w).replay()->paused());
    QTest::keyClick(keys, Qt::Key_End);
    QCOMPARE(parts(w).replay()->session().movesPerformed(), parts(w).replay()->session().moveCount());
    QCOMPARE(text(), QStringLiteral("xabcxabcxabc"));
}

// "기보종료": the counters of the stopped replay and its move list go at once, with the wait
// panel; the mission box is back once the board is idle, and in the next replay.
void TstWindow::endButtonClearsAtOnceAndMissionReturns() {
    RecordGenerator gen(77);
    GeneratedHand h = gen.next(2);
    for (int i = 0; i < 200 && (!h.record.options.contains(QStringLiteral("MI*")) ||
                                h.record.options.contains(QStringLiteral("MI*-1")) || h.moves < 10);
         ++i)
        h = gen.next(2);
    QVERIFY(h.record.options.contains(QStringLiteral("MI*")));
    FakeDialogs dialogs;
    MainWindow w(folders(dir_), 350, dialogs);
    parts(w).replay()->setTimeScale(0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(parts(w).scene()->missionBoxVisible());
    ReplayController* replay = parts(w).replay();
    replay->start(h.record);
    replay->pause();
    replay->seek(8);
    const auto counterShown = [&] {
        for (int p = 0; p < 2; ++p)
            for (LabelId id : {LabelId::Points, LabelId::Go, LabelId::Shake, LabelId::Ppeok, LabelId::PiCount, LabelId::Nick,
                               LabelId::Money})
                if (parts(w).scene()->labelVisible(id, p) && !parts(w).scene()->labelText(id, p).isEmpty()) return true;
        return false;
    };
    QVERIFY(counterShown());
    QVERIFY(parts(w).replayPanel()->moves()->isVisible());
    QVERIFY(parts(w).scene()->missionBoxVisible());

    replay->setTimeScale(0.01);
    QSignalSpy ended(replay, &ReplayController::ended);
    emit parts(w).scene()->menuPressed(MenuButton::End);
    QVERIFY(parts(w).scene()->waitPanelVisible());
    QVERIFY(!counterShown());
    QVERIFY(!parts(w).replayPanel()->moves()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
    QVERIFY(parts(w).scene()->missionBoxVisible());

    // The next replay shows its mission in the box as usual, and its move list.
    replay->setTimeScale(0);
    replay->start(h.record);
    replay->pause();
    replay->seek(2);
    QVERIFY(parts(w).scene()->missionBoxVisible());
    QVERIFY(parts(w).replayPanel()->moves()->isVisible());
    QCOMPARE(parts(w).replayPanel()->moves()->moves()->rowCount(), replay->session().moveCount());
}

// The result panel offers "다시 보기" beside "확인": the hand again from its start, playing.
void TstWindow::resultPanelOffersWatchAgain() {
    RecordGenerator gen(78);
    GeneratedHand h = gen.next(1);
    for (int i = 0; i < 100 && h.ending == Ending::Unfinished; ++i) h = gen.next(1);
    FakeDialogs dialogs;
    MainWindow w(folders(dir_), 350, dialogs);
    parts(w).replay()->setTimeScale(0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy settled(parts(w).replay(), &ReplayController::settled);
    parts(w).replay()->start(h.record);
    QTRY_COMPARE_WITH_TIMEOUT(settled.size(), 1, 10000);
    QVERIFY(parts(w).scene()->resultPanelVisible());
    const QImage shot = parts(w).view()->viewport()->grab().toImage();
    const QPoint again = viewPoint(w, parts(w).scene()->replayAgainPos());
    // Drawn in the panel's gold, left of "확인".
    const QColor gold = shot.pixelColor(again + QPoint(-34, 0));
    QVERIFY2(gold.red() > 180 && gold.green() > 120 && gold.blue() < 120, qPrintable(gold.name()));
    QVERIFY(parts(w).scene()->replayAgainPos().x() < 220 + 108);

    parts(w).replay()->setTimeScale(1);
    QTest::mouseClick(parts(w).view()->viewport(), Qt::LeftButton, {}, again);
    QVERIFY(parts(w).replay()->running());
    QVERIFY(!parts(w).scene()->resultPanelVisible());
    QVERIFY(!parts(w).replay()->paused());
    QVERIFY(parts(w).replay()->session().movesPerformed() <= 1);
    QVERIFY(parts(w).replayPanel()->isVisible());
    // It plays on to the result again; "확인" then ends the replay.
    parts(w).replay()->setTimeScale(0);
    QTRY_COMPARE_WITH_TIMEOUT(settled.size(), 2, 20000);
    QSignalSpy ended(parts(w).replay(), &ReplayController::ended);
    QTest::mouseClick(parts(w).view()->viewport(), Qt::LeftButton, {}, viewPoint(w, parts(w).scene()->resultPanelPos() + QPointF(158, 184)));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
}

QTEST_MAIN(TstWindow)
#include "tst_window.moc"
