// The board's menu buttons as a player clicks them: "<<" and ">>" change the time between moves
// in steps within its range, and the sound button switches effects and voices together, its
// caption saying which. The controller alone keeps both.
#include "board/BoardScene.h"
#include "board/ReplayController.h"
#include "board/SoundBank.h"
#include "tests/board/BoardFixture.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// The menu button with this caption, or null.
QPushButton* menuButton(BoardScene& board, const QString& caption) {
    for (QGraphicsItem* item : board.items())
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item))
            if (auto* button = qobject_cast<QPushButton*>(proxy->widget()); button && button->text() == caption)
                return button;
    return nullptr;
}

// The board shown in a view at its own size, and a click in the middle of one of its buttons.
struct BoardOnScreen {
    BoardScene board{gameFolders()};
    QGraphicsView view{&board};

    bool show() {
        view.setFrameStyle(0);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setFixedSize(BoardScene::Width, BoardScene::Height);
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }
    void click(QPushButton* button) {
        const QGraphicsProxyWidget* proxy = button->graphicsProxyWidget();
        const QPointF middle = proxy->mapToScene(proxy->boundingRect().center());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(middle));
    }
};

} // namespace

class TstControls : public QObject {
    Q_OBJECT
private slots:
    void speedButtons_data();
    void speedButtons();
    void soundButton();
};

void TstControls::speedButtons_data() {
    QTest::addColumn<QString>("presses"); // '>' faster, '<' slower
    QTest::addColumn<int>("interval");
    QTest::newRow("none") << QString() << 1000;
    QTest::newRow("faster once") << ">" << 800;
    QTest::newRow("slower once") << "<" << 1200;
    QTest::newRow("faster past the limit") << ">>>>>>" << 200;
    QTest::newRow("slower past the limit") << "<<<<<<" << 1800;
    QTest::newRow("back from the fast limit") << ">>>>>><" << 400;
    QTest::newRow("back from the slow limit") << "<<<<<<>" << 1600;
}

void TstControls::speedButtons() {
    QFETCH(QString, presses);
    QFETCH(int, interval);
    BoardOnScreen shown;
    ReplayController replay(&shown.board, nullptr);
    QVERIFY(shown.show());
    QPushButton* faster = menuButton(shown.board, QStringLiteral(">>"));
    QPushButton* slower = menuButton(shown.board, QStringLiteral("<<"));
    QVERIFY(faster && slower);
    QSignalSpy changed(&replay, &ReplayController::intervalChanged);
    for (QChar c : presses) shown.click(c == QLatin1Char('>') ? faster : slower);
    QCOMPARE(changed.count(), presses.size());
    QCOMPARE(replay.moveInterval(), interval);
    if (!changed.isEmpty()) QCOMPARE(changed.last().at(0).toInt(), interval);
}

void TstControls::soundButton() {
    BoardOnScreen shown;
    SoundBank bank;
    ReplayController replay(&shown.board, &bank);
    QVERIFY(shown.show());
    QPushButton* sound = menuButton(shown.board, QStringLiteral("소리켬"));
    QVERIFY(sound);
    QVERIFY(replay.soundOn());
    QVERIFY(bank.audible(false) && bank.audible(true));

    shown.click(sound);
    QVERIFY(!replay.soundOn());
    QCOMPARE(sound->text(), QStringLiteral("소리끔"));
    QCOMPARE(replay.soundCaption(), QStringLiteral("소리끔"));
    QVERIFY(!bank.audible(false));
    QVERIFY(!bank.audible(true));
    QVERIFY(!bank.play(BoardSound::ButtonClick));

    shown.click(sound);
    QVERIFY(replay.soundOn());
    QCOMPARE(sound->text(), QStringLiteral("소리켬"));
    QVERIFY(bank.audible(false) && bank.audible(true));
    QVERIFY(bank.play(BoardSound::ButtonClick));

    // Set from the window's side, the caption follows as well.
    replay.setSoundOn(false);
    QCOMPARE(sound->text(), QStringLiteral("소리끔"));
    QVERIFY(!bank.audible(true));
}

QTEST_MAIN(TstControls)
#include "tst_controls.moc"
