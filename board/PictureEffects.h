#pragma once
// The soft shadow below and to the right of the panels that float over the board (the result
// panel, the common box, the record info panel), worked out from the board's own pixels.

#include <QImage>
#include <QRgb>

// The colour with each of red, green and blue lowered by component x amount / 255 (rounded to the
// nearest, halves to even; never below 0): amount 0 leaves it, 255 gives black.
QRgb DarkenColor(int amount, QRgb colour);

// The shadow of a box of w x h pixels at `depth` (at most 14): `under` holds the board's pixels
// of the box's grown rectangle, (w + depth) x (h + depth) from the box's top-left corner. The
// result has that size: its right and bottom strips hold the darkened board pixels, everything
// else is transparent.
QImage DrawShadow(const QImage& under, int w, int h, int depth = 10);
