// The card pictures: 48 month cards, five bonus cards, the back, the bomb card and the two ppeok
// marks, and the card sheet made of them.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace zivi::art {

constexpr int kCardWidth = 36;
constexpr int kCardHeight = 55;
constexpr int kSheetColumns = 15;
constexpr int kSheetRows = 4;

// With `scale` 2 each picture is drawn at twice its width and height (the double-size set).
QImage CardFace(int card, int scale = 1); // cards 0-52, 36 x 55
QImage CardBack(int scale = 1);           // 36 x 55
QImage BombCard(int scale = 1);           // 36 x 55
QImage PpeokMark(int player, int scale = 1); // 36 x 55 on magenta
QImage CardSheet(int scale = 1);          // 15 x 4 cells of 36 x 55, numbered row by row

// A card drawn at any size (used by the board and the other pictures).
QImage CardFaceScaled(int card, int width, int height);
QImage CardBackScaled(int width, int height);

// A card drawn in 36 x 55 units on any painter, in three layers: the card's ground, its picture
// (card -1: the back), which must be clipped to CardClipPath(), and its outline. The pictures above
// are these layers; a painter that cannot clip (SVG) gets the clip from its caller.
void DrawCardBase(QPainter& p);
void DrawCardPicture(QPainter& p, int card);
void DrawCardOutline(QPainter& p);
QPainterPath CardClipPath();

} // namespace zivi::art
