// The design-time pictures the programs carry: emblem, landing flash, bomb burst, icons, player
// and mode pictures, and the ad manager's game screen and administrator hint.
#pragma once

#include <QImage>
#include <QMap>
#include <QList>
#include <QPainter>
#include <QSizeF>
#include <QTransform>
#include <QString>

namespace zivi::art {

// File name (inside the resource prefix) -> picture, for the viewer and for the ad manager.
QMap<QString, QImage> ViewerPictures();
QMap<QString, QImage> AdManagerPictures();

// The ad panel's own picture (214 x 190), shown when the ad page cannot be loaded.
QImage AdFallbackPicture();

// The viewer's pictures that lie on the board (emblem, landing flash, bomb burst, voice icons,
// leader mark, and the record info panel's players and mode pictures), drawn at `scale` times
// their size: with 2, the board's double-size set.
QMap<QString, QImage> ViewerBoardPictures(int scale);

// The program icons at any size (the 64 x 64 ones are those of ViewerPictures and
// AdManagerPictures), for the desktop's icon theme.
QImage ViewerIconAt(int size);
QImage AdManagerIconAt(int size);

// The viewer's icon in 64 x 64 units, in layers: its ground, its cards (each a card of CardArt.h
// drawn into `size` units and placed by `transform`), its label.
struct IconCard {
    int card; // -1: the back
    QTransform transform;
    QSizeF size;
};
void DrawViewerIconGround(QPainter& p);
QList<IconCard> ViewerIconCards();
void DrawViewerIconLabel(QPainter& p);

// The ad manager's icon in 64 x 64 units, with no picture in it: it draws on any painter, a
// scalable one too.
void DrawAdManagerIcon(QPainter& p);

} // namespace zivi::art
