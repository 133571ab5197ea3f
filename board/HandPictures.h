#pragma once
// A hand as a picture or an animation, drawn offscreen by the board's own code: the board after
// the deal and the first N moves, or an animated picture of some of its moves with the timeline's
// own durations.

#include "records/AppConfig.h"
#include "records/GameRecord.h"

#include <QByteArray>
#include <QImage>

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
