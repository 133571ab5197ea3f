#include "board/HandPictures.h"

#include "board/BoardScene.h"
#include "board/TimelinePlayer.h"
#include "board/Timings.h"
#include "replay/Session.h"
#include "art/GifWriter.h"

#include <QPainter>

namespace {

constexpr int FinalHoldMs = 5000;
// The ad box of the board picture (the window's ad panel covers it), from the mission box's foot to
// the lower panel's head: a picture shows plain wood there, the row just above it repeated.
constexpr QRect AdBox(586, 257, 214, 197);

// The board as a picture shows it: no menu buttons (set by the caller), no empty ad box.
QImage renderBoard(BoardScene& board) {
    QImage img(BoardScene::Width, BoardScene::Height, QImage::Format_RGB32);
    {
        QPainter p(&img);
        board.render(&p, QRectF(img.rect()), QRectF(0, 0, BoardScene::Width, BoardScene::Height));
    }
    const QRgb* wood = reinterpret_cast<const QRgb*>(img.constScanLine(AdBox.top() - 1)) + AdBox.left();
    for (int y = AdBox.top(); y <= AdBox.bottom(); ++y)
        std::copy(wood, wood + AdBox.width(), reinterpret_cast<QRgb*>(img.scanLine(y)) + AdBox.left());
    return img;
}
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

    QImage render() const { return renderBoard(board); }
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
    board.setMenuButtonsVisible(false);
    board.snapTo(session.state());
    return renderBoard(board);
}

HandAnimation AnimateHand(const GameRecord& record, const AppFolders& folders, int from, int to) {
    HandAnimator animator(record, folders, from, to);
    while (animator.step()) {
    }
    return EncodeHandFrames(animator.takeFrames());
}

struct HandAnimator::Private {
    Private(const AppFolders& folders) : board(folders), player(&board, nullptr), rec{board, {}, {}, {}} {}
    ReplaySession session;
    BoardScene board;
    TimelinePlayer player;
    Recorder rec;
    int from = 0;
    int last = 0;
    bool started = false;
    bool done = false;
    HandFrames result;
};

HandAnimator::HandAnimator(const GameRecord& record, const AppFolders& folders, int from, int to)
    : d(std::make_unique<Private>(folders)) {
    d->session.setRecording(true);
    d->session.load(record);
    d->from = from;
    d->last = to < 0 ? d->session.moveCount() : std::min(to, d->session.moveCount());
    d->board.setMenuButtonsVisible(false);
    d->player.setTimeScale(0);
    QObject::connect(&d->player, &TimelinePlayer::actionShown, [rec = &d->rec](int ms) { rec->hold(ms); });
}

HandAnimator::~HandAnimator() = default;

bool HandAnimator::step() {
    if (d->done) return false;
    ReplaySession& session = d->session;
    Recorder& rec = d->rec;
    if (!d->started) {
        d->started = true;
        // The first frame is the board after the deal (or after move `from`), never the idle board.
        session.seek(std::min(std::max(d->from, 0), session.moveCount()));
        d->board.snapTo(session.state());
        rec.hold(timings::MoveIntervalMs);
        session.clearTimeline();
        return true;
    }
    if (session.movesPerformed() < d->last && session.next()) {
        rec.hold(timings::MoveIntervalMs);
        d->player.play(session.lastStep());
        session.clearTimeline();
        return true;
    }
    rec.hold(FinalHoldMs);
    // A settled hand ends on its result panel, then on the board without it.
    QImage settled;
    if (d->board.resultPanelVisible()) {
        settled = rec.shown;
        d->board.showResultPanel(false);
        rec.hold(FinalHoldMs);
    }

    // One palette for the whole hand, from its first and its last boards.
    QImage mosaic(BoardScene::Width, BoardScene::Height * (settled.isNull() ? 2 : 3), QImage::Format_RGB32);
    {
        QPainter p(&mosaic);
        p.drawImage(0, 0, rec.first);
        p.drawImage(0, BoardScene::Height, rec.shown);
        if (!settled.isNull()) p.drawImage(0, 2 * BoardScene::Height, settled);
    }
    d->result = {std::move(rec.frames), mosaic};
    d->done = true;
    return false;
}

HandFrames HandAnimator::takeFrames() { return d->done ? std::move(d->result) : HandFrames{}; }

HandAnimation EncodeHandFrames(const HandFrames& frames) {
    const QByteArray bytes = zivi::art::EncodeAnimatedGif(QSize(BoardScene::Width, BoardScene::Height), frames.frames,
                                                          frames.paletteSource, Unchanged);
    return {bytes, int(frames.frames.size())};
}
