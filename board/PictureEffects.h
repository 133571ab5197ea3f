#pragma once
// The soft shadow below and to the right of the panels that float over the board (the result
// panel, the common box, the record info panel), worked out from the board's own pixels.

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRgb>

class QGraphicsItem;
class QGraphicsPixmapItem;
class QGraphicsScene;

// The colour with each of red, green and blue lowered by component x amount / 255 (rounded to the
// nearest, halves to even; never below 0): amount 0 leaves it, 255 gives black.
QRgb DarkenColor(int amount, QRgb colour);

// The shadow of a box of w x h pixels at `depth` (at most 14): `under` holds the board's pixels
// of the box's grown rectangle, (w + depth) x (h + depth) from the box's top-left corner. The
// result has that size: its right and bottom strips hold the darkened board pixels, everything
// else is transparent. With `scale` 2, `under` and the result have twice that width and height
// (the board's double-size picture): the shadow keeps its shape and shading, each of its pixels
// darkening the 2 x 2 board pixels below it.
QImage DrawShadow(const QImage& under, int w, int h, int depth = 10, int scale = 1);

// The depth of every panel's shadow.
inline constexpr int PanelShadowDepth = 10;

// The shadow of a box lying on the board at `box` (board pixels), made from the board picture:
// a picture of (w + depth) x (h + depth) to be shown at the box's top-left corner, below the box.
// A board picture of devicePixelRatio 2 (the double-size one) gives a shadow of that ratio, of the
// same size on the board.
QPixmap BoardShadow(const QImage& board, const QRect& box, int depth = PanelShadowDepth);

// Gives a panel lying on the board its shadow: a child item at the panel's top-left corner that
// stacks just behind it, so that it moves, shows and hides with the panel. Given again, the panel
// keeps one shadow, made anew for its present size and place. Returns the shadow item.
QGraphicsPixmapItem* DropShadow(QGraphicsItem* panel, const QImage& board, int depth = PanelShadowDepth);

// Makes every shadow that DropShadow gave a panel of `scene` anew from `board` (the board picture
// now drawn, e.g. the double-size one when the board is shown larger).
void RenewDropShadows(QGraphicsScene* scene, const QImage& board);
