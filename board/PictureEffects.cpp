#include "board/PictureEffects.h"

#include <QGraphicsPixmapItem>
#include <algorithm>

namespace {

// n / 255 rounded to the nearest integer, halves to the even neighbour, for any sign of n.
int divide255(int n) {
    int q = n / 255, r = n % 255; // truncated towards zero
    if (r < 0) {
        q -= 1;
        r += 255;
    }
    if (2 * r > 255 || (2 * r == 255 && (q & 1))) ++q;
    return q;
}

int darken(int component, int amount) {
    return std::clamp(component - divide255(component * amount), 0, 255);
}

// Marks the shadow item among a panel's children.
constexpr int ShadowKey = 0x5ad0;

} // namespace

QRgb DarkenColor(int amount, QRgb colour) {
    return qRgba(darken(qRed(colour), amount), darken(qGreen(colour), amount), darken(qBlue(colour), amount),
                 qAlpha(colour));
}

QImage DrawShadow(const QImage& under, int w, int h, int depth) {
    const int D = std::clamp(depth, 0, 14);
    const int W = w + D, H = h + D; // the grown box
    QImage out(std::max(W, 0), std::max(H, 0), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    if (D == 0 || w < 0 || h < 0) return out;
    const QImage board = under.convertToFormat(QImage::Format_ARGB32);
    // The board's pixel at a place of the grown box (outside the picture: nothing).
    auto at = [&board](int x, int y) -> QRgb { return board.valid(x, y) ? board.pixel(x, y) : 0; };

    // The strip to the right: column W - j, j = D next to the box's edge, 1 the outermost.
    for (int j = 1; j <= D; ++j) {
        const int x = W - j;
        for (int y = 0; y < H; ++y) {
            const QRgb p = at(x, y);
            if (y <= 3)
                out.setPixel(x, y, p);
            else if (y <= 7) {
                if (j + y <= H) out.setPixel(x, y, DarkenColor(3 * j * (y - 3), p));
            } else if (y <= H - 5) {
                if (j + y <= H) out.setPixel(x, y, DarkenColor(15 * j, p));
            }
        }
        // The lower end fades out; it is drawn over the row H - 5 of the middle part.
        for (int y = std::max(H - 5, 0); y < H; ++y)
            if (j + y <= H + 3) out.setPixel(x, y, DarkenColor(3 * j * (H - y), at(x, y)));
    }
    // The strip below, drawn last where the two meet: row H - i, i = D next to the box's edge.
    for (int i = 1; i <= D; ++i) {
        const int y = H - i;
        for (int x = 0; x < W; ++x) {
            const QRgb p = at(x, y);
            if (x <= 3)
                out.setPixel(x, y, p);
            else if (x <= 7)
                out.setPixel(x, y, DarkenColor(3 * i * (x - 3), p));
            else if (x <= W - 5 && x + i <= W)
                out.setPixel(x, y, DarkenColor(15 * i, p));
        }
    }
    return out;
}

QPixmap BoardShadow(const QImage& board, const QRect& box, int depth) {
    const int D = std::clamp(depth, 0, 14);
    const QImage under = board.convertToFormat(QImage::Format_ARGB32).copy(box.x(), box.y(), box.width() + D, box.height() + D);
    return QPixmap::fromImage(DrawShadow(under, box.width(), box.height(), D));
}

QGraphicsPixmapItem* DropShadow(QGraphicsItem* panel, const QImage& board, int depth) {
    if (!panel) return nullptr;
    QGraphicsPixmapItem* shadow = nullptr;
    for (QGraphicsItem* child : panel->childItems())
        if (child->data(ShadowKey).toBool()) shadow = static_cast<QGraphicsPixmapItem*>(child);
    if (!shadow) {
        shadow = new QGraphicsPixmapItem(panel);
        shadow->setData(ShadowKey, true);
        shadow->setFlag(QGraphicsItem::ItemStacksBehindParent);
        shadow->setShapeMode(QGraphicsPixmapItem::MaskShape);
    }
    const QRectF rect = panel->boundingRect();
    const QPointF topLeft = panel->mapToScene(rect.topLeft());
    const QRect box(topLeft.toPoint(), rect.size().toSize());
    shadow->setPos(rect.topLeft());
    shadow->setPixmap(BoardShadow(board, box, depth));
    return shadow;
}
