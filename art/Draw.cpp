/*
 * Draws pictures at a multiple of their size and averages them down, then turns the alpha result
 * into opaque images for key-colour or solid backgrounds. Supersample is the core: the caller's
 * lambda draws in the picture's own width x height units, because the painter is pre-scaled, so
 * the same drawing code serves the normal and the double-size set. FlattenOnKey follows it when a
 * picture needs a hard-edged key colour, and FlattenOn when it needs a plain ground. TextPath
 * turns text into an aligned outline path, and OutlinedText strokes and fills that path.
 */
#include "art/Draw.h"

#include <QFontMetricsF>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace zivi::art {

QImage Supersample(int width, int height, int factor, const std::function<void(QPainter&)>& draw, int scale)
{
    scale = std::max(1, scale);
    if (scale > 1) {
        // The master keeps about the same resolution as at scale 1. For example, factor 8 at scale
        // 2 gives (8+1)/2 = 4, so a 36-unit width becomes 36*2*4 = 288 master pixels, the same as
        // 36*8. A factor of 1 or 2 at scale 2 becomes 2, so a scaled picture is always averaged.
        factor = std::max(2, (factor + scale - 1) / scale);
        width *= scale;
        height *= scale;
    }
    QImage big(width * factor, height * factor, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // One painter unit covers factor*scale master pixels, so the drawing never needs to know
        // the resolution.
        p.scale(factor * scale, factor * scale);
        draw(p);
    }
    // Only possible at scale 1 with factor 1: the master already has the output size.
    if (factor == 1)
        return big;
    // Box filter: every output pixel is the mean of its factor x factor block.
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    const int n = factor * factor;
    for (int y = 0; y < height; ++y) {
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int a = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < factor; ++sy) {
                const QRgb* src = reinterpret_cast<const QRgb*>(big.constScanLine(y * factor + sy)) + x * factor;
                for (int sx = 0; sx < factor; ++sx) {
                    a += qAlpha(src[sx]);
                    r += qRed(src[sx]);
                    g += qGreen(src[sx]);
                    b += qBlue(src[sx]);
                }
            }
            // Adding n/2 rounds to the nearest value. For factor 4, n = 16, and a red sum of 2000
            // gives (2000+8)/16 = 125. The channels are averaged premultiplied, so fully
            // transparent master pixels add no colour to an edge.
            dst[x] = qRgba((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n, (a + n / 2) / n);
        }
    }
    return out;
}

void DrawScaled(QPainter& p, QPointF at, const QImage& picture, int scale)
{
    if (scale <= 1)
        p.drawImage(at, picture);
    else
        p.drawImage(QRectF(at, QSizeF(picture.size()) / scale), picture);
}

QImage FlattenOnKey(const QImage& picture, QRgb key, QColor edge)
{
    // The conversion gives straight (non-premultiplied) channels, so the blend below can weigh
    // colour by alpha itself.
    const QImage src = picture.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int a = qAlpha(s[x]);
            // An alpha below 110 of 255 (about 43%) becomes the exact key. Everything else is
            // mixed with `edge` in proportion to its transparency: for example, alpha 200 takes
            // 200/255 of its own colour and 55/255 of edge.
            if (a < 110) {
                d[x] = key;
                continue;
            }
            const int r = (qRed(s[x]) * a + edge.red() * (255 - a)) / 255;
            const int g = (qGreen(s[x]) * a + edge.green() * (255 - a)) / 255;
            const int b = (qBlue(s[x]) * a + edge.blue() * (255 - a)) / 255;
            QRgb c = qRgb(r, g, b);
            // A blended pixel that would equal the key exactly has its red's lowest bit flipped,
            // one step away, so only the pixels chosen above are keyed.
            if (c == (key | 0xff000000u)) // never the key by accident
                c = qRgb(r ^ 1, g, b);
            d[x] = c;
        }
    }
    return out;
}

QImage FlattenOn(const QImage& picture, QColor background)
{
    QImage out(picture.size(), QImage::Format_RGB32);
    out.fill(background);
    QPainter p(&out);
    p.drawImage(0, 0, picture);
    return out;
}

static QFont MakeFont(const QString& family, qreal pixelSize, bool bold)
{
    QFont f(family);
    // The size is rounded to whole pixels and is never below 1. For example, 0.4 becomes 1 and 6.6
    // becomes 7.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont SansFont(qreal pixelSize, bool bold) { return MakeFont(QStringLiteral("NanumGothic"), pixelSize, bold); }
QFont RoundFont(qreal pixelSize, bool bold) { return MakeFont(QStringLiteral("NanumSquareRound"), pixelSize, bold); }
QFont SerifFont(qreal pixelSize, bool bold) { return MakeFont(QStringLiteral("NanumMyeongjo"), pixelSize, bold); }

QPainterPath TextPath(const QRectF& box, const QString& text, const QFont& font, int flags)
{
    // Fonts get integer pixel sizes; when the painter works in scaled units the caller passes
    // the size in those units and the path is built large and scaled down for precision.
    const qreal wanted = font.pixelSize();
    QFont big = font;
    const qreal k = 16;
    // The path is built 16 times larger and then shrunk, so glyph outlines keep their shape at
    // small sizes. For example, 7 px is built at 112 px and mapped back by 1/16.
    big.setPixelSize(int(wanted * k));
    QPainterPath path;
    path.addText(0, 0, big, text);
    QTransform t;
    t.scale(1 / k, 1 / k);
    path = t.map(path);
    const QRectF r = path.boundingRect();
    QFontMetricsF fm(big);
    const qreal ascent = fm.ascent() / k, descent = fm.descent() / k;
    // Horizontal placement uses the ink's bounding box. By default its left edge sits on the box's
    // left, centring matches the two centres, and right alignment matches the two right edges.
    qreal x = box.left() - r.left();
    if (flags & Qt::AlignHCenter)
        x = box.center().x() - r.center().x();
    else if (flags & Qt::AlignRight)
        x = box.right() - r.right();
    // By default the baseline sits one ascent below the box top. Vertical centring uses the ink
    // bounds instead, and bottom alignment puts the baseline one descent above the bottom.
    qreal y = box.top() + ascent;
    if (flags & Qt::AlignVCenter)
        y = box.center().y() - r.center().y();
    else if (flags & Qt::AlignBottom)
        y = box.bottom() - descent;
    path.translate(x, y);
    return path;
}

void OutlinedText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, QColor fill,
                  QColor outline, qreal outlineWidth, int flags)
{
    const QPainterPath path = TextPath(box, text, font, flags);
    p.save();
    if (outlineWidth > 0) {
        // The stroke is centred on the outline, so a pen of twice the width leaves outlineWidth
        // showing outside once the fill is drawn over the inner half.
        p.setPen(QPen(outline, outlineWidth * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(outline);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

void Blossom(QPainter& p, QPointF c, qreal r, QColor petal, QColor heart, int petals, qreal turn)
{
    p.save();
    p.setPen(QPen(petal.darker(135), r * 0.12));
    p.setBrush(petal);
    for (int i = 0; i < petals; ++i) {
        // Petal centres lie 0.55 r out at equal angles starting from `turn`. With radius 0.5 r
        // each, the petals reach 1.05 r and overlap one another and the heart.
        const qreal a = turn + 2 * M_PI * i / petals;
        const QPointF pc = c + QPointF(std::cos(a), std::sin(a)) * r * 0.55;
        p.drawEllipse(pc, r * 0.5, r * 0.5);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(heart);
    p.drawEllipse(c, r * 0.28, r * 0.28);
    p.restore();
}

void Leaf(QPainter& p, QPointF base, QPointF tip, qreal width, QColor fill, QColor vein)
{
    const QPointF d = tip - base;
    const qreal len = std::hypot(d.x(), d.y());
    // A base equal to the tip has no direction to build a normal from, so nothing is drawn.
    if (len <= 0)
        return;
    // This is the unit normal to the base-tip line. Both sides bulge by `width` around a point 45%
    // of the way along, which makes the leaf widest nearer its base; the vein stops at 85% of the
    // length.
    const QPointF n(-d.y() / len, d.x() / len);
    const QPointF mid = base + d * 0.45;
    QPainterPath path(base);
    path.quadTo(mid + n * width, tip);
    path.quadTo(mid - n * width, base);
    p.save();
    p.setPen(QPen(fill.darker(140), width * 0.15));
    p.setBrush(fill);
    p.drawPath(path);
    if (vein.isValid()) {
        p.setPen(QPen(vein, width * 0.12));
        p.drawLine(base, base + d * 0.85);
    }
    p.restore();
}

} // namespace zivi::art
