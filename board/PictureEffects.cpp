#include "board/PictureEffects.h"

QRgb DarkenColor(int, QRgb colour) { return colour; }

QImage DrawShadow(const QImage&, int w, int h, int depth) {
    QImage out(w + depth, h + depth, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    return out;
}
