#include "board/PictureEffects.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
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

// Marks the shadow item among a panel's children, and keeps its depth.
constexpr int ShadowKey = 0x5ad0;
constexpr int ShadowDepthKey = 0x5ad1;

// Calls mark(x, y, amount) for every pixel of the shadow of a w x h box at depth D, in the order
// they are drawn (a later call for the same pixel wins): amount 0 leaves the board's pixel as it
// is, more darkens it.
template <typename Mark>
void shadowPixels(int w, int h, int D, Mark mark) {
    const int W = w + D, H = h + D; // the grown box
    // The strip to the right: column W - j, j = D next to the box's edge, 1 the outermost.
    for (int j = 1; j <= D; ++j) {
        const int x = W - j;
        for (int y = 0; y < H; ++y) {
            if (y <= 3)
                mark(x, y, 0);
            else if (y <= 7) {
                if (j + y <= H) mark(x, y, 3 * j * (y - 3));
            } else if (y <= H - 5) {
                if (j + y <= H) mark(x, y, 15 * j);
            }
        }
        // The lower end fades out; it is drawn over the row H - 5 of the middle part.
        for (int y = std::max(H - 5, 0); y < H; ++y)
            if (j + y <= H + 3) mark(x, y, 3 * j * (H - y));
    }
    // The strip below, drawn last where the two meet: row H - i, i = D next to the box's edge.
    for (int i = 1; i <= D; ++i) {
        const int y = H - i;
        for (int x = 0; x < W; ++x) {
            if (x <= 3)
                mark(x, y, 0);
            else if (x <= 7)
                mark(x, y, 3 * i * (x - 3));
            else if (x <= W - 5 && x + i <= W)
                mark(x, y, 15 * i);
        }
    }
}

} // namespace

QRgb DarkenColor(int amount, QRgb colour) {
    return qRgba(darken(qRed(colour), amount), darken(qGreen(colour), amount), darken(qBlue(colour), amount),
                 qAlpha(colour));
}

QImage DrawShadow(const QImage& under, int w, int h, int depth, int scale) {
    const int D = std::clamp(depth, 0, 14);
    const int s = std::max(scale, 1);
    const int W = w + D, H = h + D; // the grown box
    QImage out(std::max(W, 0) * s, std::max(H, 0) * s, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    if (D == 0 || w < 0 || h < 0) return out;
    const QImage board = under.convertToFormat(QImage::Format_ARGB32);
    // The board's pixel at a place of the grown box (outside the picture: nothing).
    auto at = [&board](int x, int y) -> QRgb { return board.valid(x, y) ? board.pixel(x, y) : 0; };
    shadowPixels(w, h, D, [&](int x, int y, int amount) {
        for (int dy = 0; dy < s; ++dy)
            for (int dx = 0; dx < s; ++dx) {
                const int px = x * s + dx, py = y * s + dy;
                out.setPixel(px, py, amount ? DarkenColor(amount, at(px, py)) : at(px, py));
            }
    });
    return out;
}

QPixmap BoardShadow(const QImage& board, const QRect& box, int depth) {
    const int D = std::clamp(depth, 0, 14);
    const int s = board.devicePixelRatio() > 1.5 ? 2 : 1;
    const QImage under = board.convertToFormat(QImage::Format_ARGB32)
                             .copy(box.x() * s, box.y() * s, (box.width() + D) * s, (box.height() + D) * s);
    QImage shadow = DrawShadow(under, box.width(), box.height(), D, s);
    shadow.setDevicePixelRatio(s);
    return QPixmap::fromImage(shadow);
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
    shadow->setData(ShadowDepthKey, depth);
    const QRectF rect = panel->boundingRect();
    const QPointF topLeft = panel->mapToScene(rect.topLeft());
    const QRect box(topLeft.toPoint(), rect.size().toSize());
    shadow->setPos(rect.topLeft());
    shadow->setPixmap(BoardShadow(board, box, depth));
    return shadow;
}

void RenewDropShadows(QGraphicsScene* scene, const QImage& board) {
    if (!scene) return;
    for (QGraphicsItem* item : scene->items())
        if (item->data(ShadowKey).toBool() && item->parentItem())
            DropShadow(item->parentItem(), board, item->data(ShadowDepthKey).toInt());
}
