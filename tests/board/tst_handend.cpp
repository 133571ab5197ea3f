// What ends a turn and a hand, as the board shows it: 싹쓸이, 따닥 and pi taken from the other
// player each get a short picture of their own, and the four cards of a 총통 stay on the board long
// enough to be seen before the result panel covers them.
#include "board/BoardScene.h"
#include "board/TimelinePlayer.h"
#include "play/Generator.h"
#include "replay/Session.h"
#include "tests/board/BoardFixture.h"
#include "art/ArtNames.h"

#include <QTest>

namespace {

// The cards in a player's captured pi column.
uint64_t capturedPi(const HandState& s, int player) {
    uint64_t bits = 0;
    for (int c = 0; c < CardCount; ++c)
        if (s.Cards[size_t(c)].Place == CapturedBase + player && s.Cards[size_t(c)].Kind == KindPi) bits |= uint64_t(1) << c;
    return bits;
}

// The player who took pi from the other in the move that led from `before` to `after`; -1 none.
int piTaker(const HandState& before, const HandState& after) {
    for (int p = 0; p < 2; ++p)
        if (capturedPi(before, 1 - p) & capturedPi(after, p)) return p;
    return -1;
}

struct Shown {
    int picture, naturalMs;
};

} // namespace

class TstHandEnd : public QObject {
    Q_OBJECT
private slots:
    void turnPictures();
    void turnPictureDrawn();
    void chongtongSeenBeforeTheResult();
};

// Over many generated hands, every sweep, 따닥 and pi taking shows its picture for a moment, and no
// move shows one it did not do.
void TstHandEnd::turnPictures() {
    RecordGenerator gen(4242);
    BoardScene board(gameFolders());
    TimelinePlayer player(&board, nullptr);
    player.setTimeScale(0);
    std::vector<Shown> shown;
    connect(&player, &TimelinePlayer::actionShown, this, [&](int ms) {
        const int picture = board.effectShown();
        if (picture >= FirstOwnEffectPicture)
            shown.push_back({picture, ms});
    });
    int seen[3] = {0, 0, 0};
    for (int hand = 0; hand < 150; ++hand) {
        const GeneratedHand h = gen.next();
        ReplaySession session;
        session.setRecording(true);
        session.load(h.record);
        player.play(session.timeline().stepActions(0));
        QVERIFY(!player.busy());
        HandState before = session.state();
        while (session.next()) {
            shown.clear();
            const HandState& after = session.state();
            player.play(session.timeline().stepActions(session.timeline().steps.size() - 1));
            QVERIFY(!player.busy());
            const uint32_t events = session.lastEvents();
            auto count = [&](EffectPicture e) {
                return std::count_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.picture == int(e); });
            };
            const QString where = QStringLiteral("hand %1 move %2").arg(hand).arg(session.movesPerformed());
            QVERIFY2((count(EffectPicture::Sweep) > 0) == bool(events & EvSweep), qPrintable(where));
            QVERIFY2((count(EffectPicture::Ttadak) > 0) == bool(events & EvTtadak), qPrintable(where));
            QVERIFY2((count(EffectPicture::PiTaken) > 0) == (piTaker(before, after) >= 0), qPrintable(where));
            for (const Shown& s : shown) QCOMPARE(s.naturalMs, 500); // like 뻑 and 쪽
            seen[0] += count(EffectPicture::Sweep) > 0;
            seen[1] += count(EffectPicture::Ttadak) > 0;
            seen[2] += count(EffectPicture::PiTaken) > 0;
            QVERIFY(!board.effectVisible()); // gone once the move is over
            before = after;
            session.clearTimeline();
        }
    }
    qInfo("sweeps %d, 따닥 %d, pi taken %d", seen[0], seen[1], seen[2]);
    QVERIFY(seen[0] > 0 && seen[1] > 0 && seen[2] > 0);
}

// The pictures drawn over the board: keyed on magenta like the go pictures, in both sizes.
void TstHandEnd::turnPictureDrawn() {
    BoardScene board(gameFolders());
    board.setEmblemVisible(false); // as during a replay
    struct Case {
        EffectPicture picture;
        const char* name;
    };
    for (const Case& c : {Case{EffectPicture::Sweep, zivi::art::kSweep}, Case{EffectPicture::Ttadak, zivi::art::kTtadak},
                          Case{EffectPicture::PiTaken, zivi::art::kPiTaken}}) {
        const QImage picture(QString::fromLatin1(c.name));
        QCOMPARE(picture.size(), QSize(130, 90));
        QCOMPARE(QImage(zivi::art::DoubleSizeName(c.name)).size(), QSize(260, 180));
        const QImage bare = render(board);
        board.showEffect(int(c.picture), QRect(232, 228, 130, 90), false, true);
        QCOMPARE(board.effectShown(), int(c.picture));
        const QImage shown = render(board);
        int drawn = 0, keyed = 0, kept = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 130; ++x) {
                const QRgb p = picture.pixel(x, y) | 0xff000000u;
                if (p == zivi::art::kMagentaKey) {
                    ++keyed;
                    kept += shown.pixel(232 + x, 228 + y) == bare.pixel(232 + x, 228 + y);
                } else {
                    const QRgb q = shown.pixel(232 + x, 228 + y);
                    drawn += qAbs(qRed(p) - qRed(q)) <= 2 && qAbs(qGreen(p) - qGreen(q)) <= 2 && qAbs(qBlue(p) - qBlue(q)) <= 2;
                }
            }
        QVERIFY(keyed > 1000);
        QCOMPARE(kept, keyed);                      // the board shows through the key colour
        QVERIFY2(drawn > (130 * 90 - keyed) * 9 / 10, qPrintable(QStringLiteral("%1 of %2").arg(drawn).arg(130 * 90 - keyed))); // the picture over the rest
        board.hideEffect();
        QCOMPARE(render(board), bare);
    }
}

// The 총통's four cards: seen for at least 1.5 s, heard or not, before the result panel shows.
void TstHandEnd::chongtongSeenBeforeTheResult() {
    RecordGenerator gen(4242);
    int hands = 0;
    for (int tries = 0; tries < 3000 && hands < 3; ++tries) {
        const GeneratedHand h = gen.next();
        if (h.ending != Ending::Chongtong) continue;
        ++hands;
        ReplaySession session;
        session.setRecording(true);
        session.load(h.record);
        while (session.next()) {
        }
        const auto last = session.timeline().stepActions(session.timeline().steps.size() - 1);
        const std::vector<Action> actions(last.begin(), last.end()); // the seek below clears the timeline
        // In the timeline: the pauses alone, without the sound's wait (silent when sound is off).
        double paused = 0;
        bool open = false, closed = false;
        for (const Action& a : actions) {
            if (const auto* box = std::get_if<act::CommonPanel>(&a)) {
                if (box->box == CommonBox::FourOfAMonth) open = true;
                else if (open) closed = true;
            } else if (const auto* pause = std::get_if<act::Pause>(&a); pause && open && !closed) {
                paused += pause->seconds;
            } else if (std::holds_alternative<act::ResultPanel>(a)) {
                QVERIFY(closed);
            }
        }
        QVERIFY(open && closed);
        QVERIFY2(paused >= 1.5, qPrintable(QString::number(paused)));

        // On the board: from the panel's showing to the result's, at the real pace.
        BoardScene board(gameFolders());
        TimelinePlayer player(&board, nullptr);
        player.setTimeScale(0);
        session.seek(session.moveCount() - 1);
        board.snapTo(session.state());
        int shownMs = -1;
        connect(&player, &TimelinePlayer::actionShown, &board, [&](int ms) {
            if (board.commonPanelVisible()) shownMs = std::max(shownMs, 0) + ms;
            if (board.resultPanelVisible()) QVERIFY(!board.commonPanelVisible());
        });
        player.play(actions);
        QVERIFY(board.resultPanelVisible());
        QVERIFY2(shownMs >= 1500, qPrintable(QString::number(shownMs)));
    }
    QCOMPARE(hands, 3);
}

QTEST_MAIN(TstHandEnd)
#include "tst_handend.moc"
