#pragma once
// A hand as a picture or an animation, drawn offscreen by the board's own code: the board after
// the deal and the first N moves, or an animated picture of some of its moves with the timeline's
// own durations.

#include "art/GifWriter.h"
#include "records/AppConfig.h"
#include "records/GameRecord.h"

#include <QByteArray>
#include <QImage>

#include <memory>
#include <vector>

// The board after the deal and the first `move` moves (clamped to the stream).
QImage BoardPicture(const GameRecord& record, const AppFolders& folders, int move);

struct HandAnimation {
    QByteArray gif; // an animated GIF89a
    int frames = 0;
};
// The moves from `from` to `to` (-1: to the end) as an animated picture: a frame whenever the
// board changed and would stay so for a moment, the last board held for five seconds, each frame
// storing only the rectangle that changed.
HandAnimation AnimateHand(const GameRecord& record, const AppFolders& folders, int from, int to);

// AnimateHand in two halves, for a caller that must not wait for it: the drawing, a move at a
// time on the thread that owns the board (the GUI thread), and the encoding, which paints nothing
// and may run on any thread. AnimateHand is exactly HandAnimator's steps, then EncodeHandFrames.
struct HandFrames {
    std::vector<zivi::art::GifFrame> frames;
    QImage paletteSource; // the hand's first and last boards, one under the other
};
class HandAnimator {
public:
    HandAnimator(const GameRecord& record, const AppFolders& folders, int from, int to);
    ~HandAnimator();
    // The first call draws the starting board (after the deal, or after move `from`), each later
    // one the next move; false once the hand's last frame is drawn, and from then on.
    bool step();
    // The frames drawn; empty until step() has returned false.
    HandFrames takeFrames();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
HandAnimation EncodeHandFrames(const HandFrames& frames);
