// Plays generated hands on a real board window at the real pace and prints the intervals between
// the frames drawn while cards glide (median, 99th percentile, longest), how long the engine took
// to write each move's timeline, and the peak memory. Run it under a display (xvfb-run).
//
//     bench_board_frames [--moves N] [--hands H]
#include "tests/bench/Percentile.h"
#include "board/BoardScene.h"
#include "board/ReplayController.h"
#include "board/TimelinePlayer.h"
#include "play/Generator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Timestamps every paint of the viewport it filters and keeps the gap to the previous paint only
// when both paints came while the timeline player was animating. Gaps that span an idle stretch
// between moves are therefore dropped. It returns false so each paint still reaches the viewport.
struct FrameClock : QObject {
    TimelinePlayer* player = nullptr;
    QElapsedTimer clock;
    // -1 until the first paint, which only sets the timestamp.
    qint64 last = -1;
    bool lastWhileGliding = false;
    std::vector<double> intervals;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        const qint64 now = clock.nsecsElapsed();
        const bool gliding = player->animating();
        // For example, gliding paints at 100.0 ms and 116.7 ms give 16.7 ms, while a gliding paint
        // that follows a still one adds nothing.
        if (last >= 0 && gliding && lastWhileGliding) intervals.push_back(double(now - last) / 1e6);
        last = now;
        lastWhileGliding = gliding;
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int moves = 10, hands = 2;
    // Options are read in pairs, so a last option without a value is ignored; atoi gives 0 for a
    // value that is not a number.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (QByteArray(argv[i]) == "--moves") moves = atoi(argv[i + 1]);
        if (QByteArray(argv[i]) == "--hands") hands = atoi(argv[i + 1]);
    }
    BoardScene board(MakeAppFolders(QStringLiteral(ZIVI_GAME_DIR "/")));
    QGraphicsView view(&board);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // At the board's own size, the scene is drawn unscaled and never scrolls.
    view.setFixedSize(BoardScene::Width, BoardScene::Height);
    view.show();
    ReplayController replay(&board, nullptr);
    FrameClock frames;
    // This is set before the filter is installed, because eventFilter dereferences the player on
    // the first paint.
    frames.player = replay.player();
    frames.clock.start();
    view.viewport()->installEventFilter(&frames);

    RecordGenerator gen(2026);
    std::vector<double> stepBuild;
    int hand = 0;
    // Only replay.start is timed: loading the record and writing the timeline of its deal.
    auto startHand = [&] {
        const GeneratedHand h = gen.next(2);
        QElapsedTimer t;
        t.start();
        replay.start(h.record);
        stepBuild.push_back(double(t.nsecsElapsed()) / 1e6);
    };
    // Once the move limit is reached or the hand is settled, the board's End press is emitted as
    // the button would emit it; the next hand is started only from the ended signal.
    QObject::connect(&replay, &ReplayController::movePlayed, [&](int move) {
        if (move + 1 >= moves || replay.session().settled()) {
            emit board.menuPressed(MenuButton::End);
        }
    });
    QObject::connect(&replay, &ReplayController::ended, [&] {
        // The zero-delay shot starts the next hand from the event loop, not inside the ended
        // handler.
        if (++hand < hands) QTimer::singleShot(0, startHand);
        else app.quit();
    });
    QTimer::singleShot(0, startHand);
    app.exec();

    rusage usage{};
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("frames drawn while cards glide: %zu\n", frames.intervals.size());
    // percentile takes its own copy, so the intervals keep their order for max_element.
    std::printf("frame interval: median %.1f ms, 99th percentile %.1f ms, longest %.1f ms\n",
                percentile(frames.intervals, 0.5), percentile(frames.intervals, 0.99),
                frames.intervals.empty() ? 0.0 : *std::max_element(frames.intervals.begin(), frames.intervals.end()));
    std::printf("loading a record and writing its deal: longest %.2f ms\n",
                stepBuild.empty() ? 0.0 : *std::max_element(stepBuild.begin(), stepBuild.end()));
    std::printf("peak memory: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
