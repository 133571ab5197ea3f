// The record info panel: what it shows of a record, its three modes switched back and forth, the
// shaking "VS", its controls at their places and its buttons.
#include "browser/InfoPanel.h"
#include "art/ArtNames.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Two player lines whose items are separated by carets, plus a time, title, tag, memo and
// homepage. Only the owner id varies between calls.
GameRecord record(const QString& id) {
    GameRecord r;
    r.P1 = QStringLiteral("바람돌이^tavin01^M^1500000^10^5^1^");
    r.P2 = QStringLiteral("꽃순이^flower^F^-35000^3^2^0^");
    r.wtime = QStringLiteral("2024-05-01 09:05:07");
    r.cont = QStringLiteral("첫판부터 고고!");
    r.tags = QStringLiteral("연습");
    r.memo = QStringLiteral("메모 한 줄");
    r.myurl = QStringLiteral("http://blog.example/me");
    r.id = id;
    return r;
}

// Pixels of a widget that are plainly blue (text drawn in blue) and plainly dark (black text).
struct Ink {
    int blue = 0, dark = 0;
};
// The widget is grabbed as rendered. Blue means blue above 180 with red and green below 110; dark
// means all three channels below 90. The two tests exclude each other, so no pixel is counted
// twice.
Ink inkOf(QWidget* w) {
    const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    Ink ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qBlue(p) > 180 && qRed(p) < 110 && qGreen(p) < 110) ++ink.blue;
            if (qBlue(p) < 90 && qRed(p) < 90 && qGreen(p) < 90) ++ink.dark;
        }
    return ink;
}

// Converted to ARGB32 so that it compares with the panel's pixmap regardless of the format each
// was stored in.
QImage picture(const char* name) { return QImage(QString::fromLatin1(name)).convertToFormat(QImage::Format_ARGB32); }

} // namespace

class TstInfoPanel : public QObject {
    Q_OBJECT
private slots:
    void showsTheRecord();
    void modesBackAndForth();
    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void buttons();
    void vsShakes();
};

void TstInfoPanel::showsTheRecord() {
    InfoPanel panel;
    panel.ShowRecordInfo(record(QStringLiteral("tavin01")), InfoMode::Own);
    // infoText joins the title and the "키워드: " line with "\r\n". The text box below shows the same
    // text with plain "\n".
    QCOMPARE(panel.infoText(), QStringLiteral("첫판부터 고고!\r\n키워드: 연습"));
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("lblGLIST1"))->text(), panel.infoText());
    // The label holds the same text but stays hidden.
    QVERIFY(panel.findChild<QLabel*>(QStringLiteral("lblGLIST1"))->isHidden());
    QCOMPARE(panel.findChild<QPlainTextEdit*>(QStringLiteral("txtGAME"))->toPlainText(),
             QStringLiteral("첫판부터 고고!\n키워드: 연습"));
    // Each summary line is built from a player line's items. The second item is the id, shown in
    // parentheses only for the first player. Points are shown in 만 units: 1500000 gives 150만점, and
    // -35000 gives 3만5000점 with the sign dropped. Wins, losses and draws follow, then the time of
    // the match.
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("lblGLIST2"))->text(),
             QStringLiteral("바람돌이(tavin01) 150만점 10승 5패 1무\n꽃순이 3만5000점 3승 2패 0무\n대결시간: 2024-05-01 09:05:07"));
    // The two labels take the second caret item of each player line, which is the id.
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("lblMSG1"))->text(), QStringLiteral("tavin01"));
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("lblMSG2"))->text(), QStringLiteral("flower"));
    QCOMPARE(panel.findChild<QPlainTextEdit*>(QStringLiteral("txtGLIST1"))->toPlainText(), QStringLiteral("메모 한 줄"));
    QCOMPARE(panel.findChild<QLineEdit*>(QStringLiteral("txtGLIST2"))->text(), QStringLiteral("http://blog.example/me"));
    // What the user types is given to the commands as the game stores memos: lines ended by "\r\n".
    panel.findChild<QPlainTextEdit*>(QStringLiteral("txtGLIST1"))->setPlainText(QStringLiteral("가나다라마바사아자\n끝"));
    // Line breaks typed as "\n" come back from memoText() as "\r\n".
    QCOMPARE(panel.memoText(), QStringLiteral("가나다라마바사아자\r\n끝"));

    // Player lines without their items leave the labels empty; a record without memo clears it.
    GameRecord bare;
    // A player line without carets has no second item, so both id labels become empty.
    bare.P1 = QStringLiteral("nick");
    panel.ShowRecordInfo(bare, InfoMode::Other);
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("lblMSG1"))->text(), QString());
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("lblMSG2"))->text(), QString());
    QCOMPARE(panel.findChild<QPlainTextEdit*>(QStringLiteral("txtGLIST1"))->toPlainText(), QString());
    // An empty title and empty tags leave only the separator and the keyword label.
    QCOMPARE(panel.infoText(), QStringLiteral("\r\n키워드: "));

    panel.setExportFolder(QStringLiteral("/home/me/기보/"));
    QCOMPARE(panel.findChild<QLineEdit*>(QStringLiteral("txtFOLDER"))->text(), QStringLiteral("/home/me/기보/"));
    // The folder can only be set through the panel, never typed into the box.
    QVERIFY(panel.findChild<QLineEdit*>(QStringLiteral("txtFOLDER"))->isReadOnly());
}

void TstInfoPanel::modesBackAndForth() {
    InfoPanel panel;
    panel.show();
    // The panel must be shown and exposed so that grab() below draws real pixels.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto* memo = panel.findChild<QPlainTextEdit*>(QStringLiteral("txtGLIST1"));
    auto* homepage = panel.findChild<QLineEdit*>(QStringLiteral("txtGLIST2"));
    auto* state = panel.findChild<QLabel*>(QStringLiteral("imgSTATE"));

    struct Step {
        InfoMode mode;
        QString id;
        QColor frame;
        const char* picture;
        bool foreign;
    };
    // The steps switch between every pair of modes in both directions. A mode whose drawing is not
    // undone would show up in a later step.
    const Step steps[] = {
        {InfoMode::Own, QStringLiteral("me"), QColor(255, 255, 0), zivi::art::kModeOwn, false},
        {InfoMode::Other, QStringLiteral("you"), QColor(255, 0, 0), zivi::art::kModeOther, true},
        {InfoMode::Own, QStringLiteral("me"), QColor(255, 255, 0), zivi::art::kModeOwn, false},
        // An online record is green whatever its id, the user's own included.
        {InfoMode::Online, QStringLiteral("me"), QColor(0, 255, 0), zivi::art::kModeOnline, true},
        {InfoMode::Own, QStringLiteral("me"), QColor(255, 255, 0), zivi::art::kModeOwn, false},
        {InfoMode::Online, QStringLiteral("you"), QColor(0, 255, 0), zivi::art::kModeOnline, true},
        {InfoMode::Other, QStringLiteral("you"), QColor(255, 0, 0), zivi::art::kModeOther, true},
    };
    int n = 0;
    for (const Step& step : steps) {
        const QString at = QStringLiteral("step %1").arg(n++);
        panel.ShowRecordInfo(record(step.id), step.mode);
        // Only this check names the step; the others rely on the failure line to identify it.
        QVERIFY2(panel.mode() == step.mode, qPrintable(at));
        QCOMPARE(panel.frameColour(), step.frame);
        QCOMPARE(panel.foreignRecordShown(), step.foreign);
        // Memo and homepage are editable only for the user's own record.
        QCOMPARE(memo->isReadOnly(), step.foreign);
        QCOMPARE(homepage->isReadOnly(), step.foreign);
        // The mode picture must equal the art file pixel for pixel.
        QCOMPARE(state->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), picture(step.picture));

        // As drawn: the frame's fill, the boxes' backgrounds and the homepage's text colour.
        const QImage shot = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The pixel at (3, 200) near the panel's left edge must be the frame's fill for the mode.
        QCOMPARE(QColor(shot.pixel(3, 200)), step.frame);
        const QImage memoShot = memo->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // A pixel near the bottom middle of the memo box shows its background: grey 238 for a
        // foreign record, white for the user's own.
        QCOMPARE(QColor(memoShot.pixel(memoShot.width() / 2, memoShot.height() - 4)),
                 step.foreign ? QColor(238, 238, 238) : QColor(Qt::white));
        const Ink ink = inkOf(homepage);
        // A foreign record's homepage is drawn in blue with almost no black; the user's own is
        // drawn in black with no blue pixel at all.
        QVERIFY2(step.foreign ? ink.blue > 20 && ink.dark < 5 : ink.blue == 0 && ink.dark > 20,
                 qPrintable(QStringLiteral("%1: %2 blue, %3 dark pixels").arg(at).arg(ink.blue).arg(ink.dark)));
        // Its own box only for the user's own record.
        const QImage box = homepage->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The leftmost pixel at mid-height is the box's border: black for the user's own record,
        // grey 238 otherwise.
        QCOMPARE(QColor(box.pixel(0, box.height() / 2)), step.foreign ? QColor(238, 238, 238) : QColor(Qt::black));
    }
}

void TstInfoPanel::controlsAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    // Places are relative to the parent widget. The two entries inside the frame are relative to
    // the frame.
    QTest::addColumn<QRect>("place"); // in the panel, pixels (the frame's content in the frame)
    QTest::newRow("first player's picture") << "imgMSG0" << QRect(48, 24, 73, 68);
    QTest::newRow("second player's picture") << "imgMSG1" << QRect(280, 24, 73, 68);
    QTest::newRow("mode picture") << "imgSTATE" << QRect(178, 88, 43, 17);
    QTest::newRow("content frame") << "fraGLIST0" << QRect(16, 120, 361, 161);
    QTest::newRow("title and keywords (in the frame)") << "txtGAME" << QRect(11, 16, 337, 73);
    QTest::newRow("summary (in the frame)") << "lblGLIST2" << QRect(16, 104, 328, 44);
    QTest::newRow("memo") << "txtGLIST1" << QRect(16, 288, 297, 47);
    QTest::newRow("homepage") << "txtGLIST2" << QRect(16, 344, 249, 21);
    QTest::newRow("export folder") << "txtFOLDER" << QRect(16, 384, 297, 20);
    QTest::newRow("save memo") << "btnGLIST4" << QRect(320, 288, 57, 47);
    QTest::newRow("save homepage") << "btnGLIST6" << QRect(272, 344, 105, 21);
    QTest::newRow("choose folder") << "btnGLIST5" << QRect(320, 383, 57, 21);
    QTest::newRow("close") << "btnGLIST0" << QRect(16, 426, 73, 23);
    QTest::newRow("start") << "btnGLIST9" << QRect(88, 426, 81, 23);
    QTest::newRow("save") << "btnGLIST8" << QRect(168, 426, 73, 23);
    QTest::newRow("export") << "btnGLIST3" << QRect(240, 426, 65, 23);
    QTest::newRow("delete") << "btnGLIST1" << QRect(304, 426, 73, 23);
}

void TstInfoPanel::controlsAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    InfoPanel panel;
    // The panel's fixed size is checked for every row, since all places depend on it.
    QCOMPARE(panel.size(), QSize(393, 465));
    auto* control = panel.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), place);
}

void TstInfoPanel::buttons() {
    InfoPanel panel;
    struct Expect {
        InfoPanel::Button id;
        QString caption;
        bool enabled;
    };
    // Save starts disabled; every other button starts enabled.
    const Expect expected[] = {
        {InfoPanel::Close, QStringLiteral("창닫기"), true},
        {InfoPanel::Start, QStringLiteral("기보시작"), true},
        {InfoPanel::Save, QStringLiteral("기보저장"), false},
        {InfoPanel::Export, QStringLiteral("내보내기"), true},
        {InfoPanel::Delete, QStringLiteral("기보삭제"), true},
        {InfoPanel::SaveMemo, QStringLiteral(" 메 모   저 장"), true},
        {InfoPanel::SaveHomepage, QStringLiteral("내홈피주소입력"), true},
        {InfoPanel::ChooseFolder, QStringLiteral("설정"), true},
    };
    for (const Expect& e : expected) {
        QCOMPARE(panel.button(e.id)->text(), e.caption);
        QCOMPARE(panel.button(e.id)->isEnabled(), e.enabled);
    }
    // Start alone is bold; Close is checked to show that boldness is not general.
    QVERIFY(panel.button(InfoPanel::Start)->font().bold());
    QVERIFY(!panel.button(InfoPanel::Close)->font().bold());
    QCOMPARE(panel.findChild<QGroupBox*>(QStringLiteral("fraGLIST0"))->title(), QStringLiteral("  [게임내용]  "));
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("lblGLIST3"))->text(),
             QStringLiteral("내기보에 메모와 홈피를 남기면 기보보는 사람들에게 자동홍보~~"));
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("lblGLIST0"))->text(), QStringLiteral("타빈기보를 내보낼 폴더를 설정합니다"));

    // Each button says it was clicked; a disabled one says nothing.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QStringList clicked;
    // Each button's signal is paired with the name the lambda records, so the order of emissions
    // can be compared.
    const std::pair<void (InfoPanel::*)(), QString> signalOf[] = {
        {&InfoPanel::closeClicked, QStringLiteral("close")},
        {&InfoPanel::startClicked, QStringLiteral("start")},
        {&InfoPanel::saveClicked, QStringLiteral("save")},
        {&InfoPanel::exportClicked, QStringLiteral("export")},
        {&InfoPanel::deleteClicked, QStringLiteral("delete")},
        {&InfoPanel::saveMemoClicked, QStringLiteral("memo")},
        {&InfoPanel::saveHomepageClicked, QStringLiteral("homepage")},
        {&InfoPanel::chooseFolderClicked, QStringLiteral("folder")},
    };
    for (const auto& entry : signalOf) {
        const QString name = entry.second;
        connect(&panel, entry.first, this, [&clicked, name] { clicked << name; });
    }
    // Every button is clicked in this order, including the disabled Save.
    for (InfoPanel::Button b : {InfoPanel::Close, InfoPanel::Start, InfoPanel::Save, InfoPanel::Export,
                                InfoPanel::Delete, InfoPanel::SaveMemo, InfoPanel::SaveHomepage,
                                InfoPanel::ChooseFolder})
        QTest::mouseClick(panel.button(b), Qt::LeftButton);
    // "save" is missing because the disabled Save emits nothing.
    QCOMPARE(clicked, (QStringList{QStringLiteral("close"), QStringLiteral("start"), QStringLiteral("export"),
                                   QStringLiteral("delete"), QStringLiteral("memo"), QStringLiteral("homepage"),
                                   QStringLiteral("folder")}));

    // A record from the list, then one from a file or online: the buttons of each source.
    panel.setSource(42);
    QCOMPARE(panel.listRow(), std::optional<qint64>(42));
    QVERIFY(!panel.button(InfoPanel::Save)->isEnabled());
    QVERIFY(panel.button(InfoPanel::Export)->isEnabled());
    QVERIFY(panel.button(InfoPanel::Delete)->isEnabled());
    panel.setSource(std::nullopt);
    QCOMPARE(panel.listRow(), std::nullopt);
    QVERIFY(panel.button(InfoPanel::Save)->isEnabled());
    QVERIFY(!panel.button(InfoPanel::Export)->isEnabled());
    QVERIFY(!panel.button(InfoPanel::Delete)->isEnabled());
    // Once enabled, Save emits when clicked.
    QTest::mouseClick(panel.button(InfoPanel::Save), Qt::LeftButton);
    QCOMPARE(clicked.last(), QStringLiteral("save"));
}

void TstInfoPanel::vsShakes() {
    InfoPanel panel;
    QLabel* vs = panel.vsLabel();
    QCOMPARE(vs->text(), QStringLiteral("VS"));
    QCOMPARE(vs->y(), 48);
    QCOMPARE(vs->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QVERIFY(vs->font().bold());
    QCOMPARE(vs->font().pointSizeF(), 27.75);
    // While the panel is hidden the timer runs at 1000 ms.
    QCOMPARE(panel.vsTimer()->interval(), 1000);
    QVERIFY(panel.vsTimer()->isActive());

    // Hidden: slow ticks; each tick moves the label between 178 (odd) and 174 (even).
    panel.vsTick();
    // Each tick adds one to the counter. An odd counter places the label at x 178, an even one at
    // 174.
    QCOMPARE(panel.vsCounter(), 1);
    QCOMPARE(vs->x(), 178);
    QCOMPARE(panel.vsTimer()->interval(), 1000);
    panel.vsTick();
    QCOMPARE(vs->x(), 174);

    // Shown: five ticks a second, driven by the timer.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // A tick while the panel is shown switches the interval to 200 ms.
    panel.vsTick();
    QCOMPARE(panel.vsTimer()->interval(), 200);
    const int counter = panel.vsCounter();
    // Waits up to three seconds for at least two ticks driven by the timer alone.
    QTRY_VERIFY_WITH_TIMEOUT(panel.vsCounter() >= counter + 2, 3000);
    // The position follows the counter's parity, whichever tick came last.
    QCOMPARE(vs->x(), panel.vsCounter() % 2 ? 178 : 174);
    panel.hide();
    // Hidden again: the next tick restores the 1000 ms interval.
    panel.vsTick();
    QCOMPARE(panel.vsTimer()->interval(), 1000);

    // Past 200 the counter starts again from 0.
    while (panel.vsCounter() != 200) panel.vsTick();
    panel.vsTick();
    QCOMPARE(panel.vsCounter(), 0);
    // Tick 201 places the label for an odd count (178), then resets the counter to 0.
    QCOMPARE(vs->x(), 178); // placed by 201, then reset
    panel.vsTick();
    // Counting starts again from 1, with the label at 178.
    QCOMPARE(panel.vsCounter(), 1);
    QCOMPARE(vs->x(), 178);
}

QTEST_MAIN(TstInfoPanel)
#include "tst_infopanel.moc"
