// How long a seek takes to show its board: the engine replays the first N moves without a
// timeline, the board snaps to that state and draws itself. Every move of 100 generated hands,
// visited out of order; prints the median and the longest.
#include "board/BoardScene.h"
#include "play/Generator.h"
#include "replay/Session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BoardScene board(MakeAppFolders(QStringLiteral(ZIVI_GAME_DIR "/")));
    QImage screen(BoardScene::Width, BoardScene::Height, QImage::Format_RGB32);
    RecordGenerator gen(100);
    std::vector<double> ms;
    for (int hand = 0; hand < 100; ++hand) {
        const GeneratedHand h = gen.next(hand % 6);
        ReplaySession session;
        session.load(h.record);
        const int n = session.moveCount() + 1;
        for (int k = 0; k < n; ++k) {
            const int move = (k * 7 + n / 2) % n;
            QElapsedTimer t;
            t.start();
            session.seek(move);
            board.snapTo(session.state());
            QPainter p(&screen);
            board.render(&p, QRectF(screen.rect()), QRectF(0, 0, BoardScene::Width, BoardScene::Height));
            p.end();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("seeks: %zu, median %.2f ms, 99th percentile %.2f ms, longest %.2f ms\n", ms.size(), ms[ms.size() / 2],
                ms[size_t(double(ms.size() - 1) * 0.99)], ms.back());
    return 0;
}
