#include "board/HandPictures.h"

#include "board/BoardScene.h"
#include "board/TimelinePlayer.h"
#include "board/Timings.h"
#include "replay/Session.h"
#include "tools/art/GifWriter.h"

#include <QPainter>

namespace {

constexpr int FinalHoldMs = 5000;
// The colour that marks a pixel left as the frame before showed it.
constexpr QRgb Unchanged = 0xff03fe07;

// The smallest rectangle holding every pixel that differs; empty when none does.
QRect changed(const QImage& a, const QImage& b) {
    int top = -1, bottom = -1, left = a.width(), right = -1;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        if (std::equal(p, p + a.width(), q)) continue;
        if (top < 0) top = y;
        bottom = y;
        int x0 = 0, x1 = a.width() - 1;
        while (p[x0] == q[x0]) ++x0;
        while (p[x1] == q[x1]) --x1;
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

struct Recorder {
    BoardScene& board;
    std::vector<zivi::art::GifFrame> frames;
    QImage shown; // the board as the last frame left it
    QImage first;

    QImage render() const {
        QImage img(BoardScene::Width, BoardScene::Height, QImage::Format_RGB32);
        QPainter p(&img);
        board.render(&p, QRectF(img.rect()), QRectF(0, 0, BoardScene::Width, BoardScene::Height));
        return img;
    }
    // Time passes: what the board shows now stays for `ms`.
    void hold(int ms) {
        if (ms <= 0) return;
        const QImage now = render();
        const QRect r = shown.isNull() ? now.rect() : changed(shown, now);
        if (r.isEmpty() && !frames.empty()) {
            frames.back().delayMs += ms;
            return;
        }
        QImage part = now.copy(r.isEmpty() ? QRect(0, 0, 1, 1) : r);
        if (!shown.isNull()) {
            // Pixels that did not change are see-through: they compress to almost nothing.
            for (int y = 0; y < part.height(); ++y) {
                QRgb* p = reinterpret_cast<QRgb*>(part.scanLine(y));
                const QRgb* q = reinterpret_cast<const QRgb*>(shown.constScanLine(y + r.top())) + r.left();
                for (int x = 0; x < part.width(); ++x)
                    if (p[x] == q[x]) p[x] = Unchanged;
            }
        }
        frames.push_back({part, r.isEmpty() ? QPoint() : r.topLeft(), ms});
        if (first.isNull()) first = now;
        shown = now;
    }
};

} // namespace

QImage BoardPicture(const GameRecord& record, const AppFolders& folders, int move) {
    ReplaySession session;
    session.load(record);
    session.seek(move < 0 ? session.moveCount() : std::min(move, session.moveCount()));
    BoardScene board(folders);
    board.snapTo(session.state());
    QImage img(BoardScene::Width, BoardScene::Height, QImage::Format_RGB32);
    QPainter p(&img);
    board.render(&p, QRectF(img.rect()), QRectF(0, 0, BoardScene::Width, BoardScene::Height));
    return img;
}

HandAnimation AnimateHand(const GameRecord& record, const AppFolders& folders, int from, int to) {
    ReplaySession session;
    session.setRecording(true);
    session.load(record);
    const int last = to < 0 ? session.moveCount() : std::min(to, session.moveCount());
    BoardScene board(folders);
    TimelinePlayer player(&board, nullptr);
    player.setTimeScale(0);
    Recorder rec{board, {}, {}, {}};
    QObject::connect(&player, &TimelinePlayer::actionShown, [&](int ms) { rec.hold(ms); });

    if (from > 0) {
        session.seek(std::min(from, session.moveCount()));
        board.snapTo(session.state());
        rec.hold(timings::MoveIntervalMs);
    } else {
        rec.hold(timings::MoveIntervalMs); // the idle board, a moment
        player.play(session.timeline().stepActions(0));
    }
    session.clearTimeline();
    while (session.movesPerformed() < last && session.next()) {
        rec.hold(timings::MoveIntervalMs);
        player.play(session.timeline().stepActions(session.timeline().steps.size() - 1));
        session.clearTimeline();
    }
    rec.hold(FinalHoldMs);

    // One palette for the whole hand, from its first and its last board.
    QImage mosaic(BoardScene::Width, BoardScene::Height * 2, QImage::Format_RGB32);
    {
        QPainter p(&mosaic);
        p.drawImage(0, 0, rec.first);
        p.drawImage(0, BoardScene::Height, rec.shown);
    }
    const QByteArray bytes =
        zivi::art::EncodeAnimatedGif(QSize(BoardScene::Width, BoardScene::Height), rec.frames, mosaic, Unchanged);
    return {bytes, int(rec.frames.size())};
}
