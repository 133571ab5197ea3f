/*
 * Turns a picture into a drawable surface: the picture is kept as ARGB32, drawn into a buffer at
 * its natural size, stretched or tiled, and then every opaque pixel matching the 24-bit colour key
 * is cleared. Changing the picture, style, key or size renders again, while paint only copies the
 * buffer. A press followed by a release inside the sprite emits clicked.
 */
#include "board/EffectSprite.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

EffectSprite::EffectSprite(QSize size, QGraphicsItem* parent) : QGraphicsObject(parent), size_(size) {
    // Until accepted buttons are set, the sprite receives no presses and emits neither signal.
    setAcceptedMouseButtons(Qt::NoButton);
}

QRectF EffectSprite::boundingRect() const { return QRectF(QPointF(0, 0), QSizeF(size_)); }

void EffectSprite::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (!surface_.isNull()) painter->drawImage(QPointF(0, 0), surface_);
}

void EffectSprite::setPicture(const QImage& picture, bool resize) {
    // Conversion gives render a fixed 32-bit layout to scan; the ratio is set again explicitly so
    // sizes stay in board pixels.
    picture_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_ARGB32);
    picture_.setDevicePixelRatio(picture.devicePixelRatio());
    if (picture_.isNull()) {
        key_ = 0;
        surface_ = QImage();
        update();
        return;
    }
    // The key is read before rendering, so a new picture is keyed by its own top-left colour;
    // alpha is masked off, as in the comparison in render.
    if (sync_) key_ = picture_.pixel(0, 0) & 0xffffff;
    if (resize && style_ == Natural) setSize(picture_.deviceIndependentSize().toSize());
    render();
}

bool EffectSprite::setStyle(int style) {
    if (style < Natural || style > Stretched) return false;
    style_ = style;
    setPicture(picture_, true);
    return true;
}

void EffectSprite::setTransparentColor(QRgb colour) {
    key_ = colour & 0xffffff;
    render();
}

void EffectSprite::setSize(QSize size) {
    if (size == size_) return;
    prepareGeometryChange();
    size_ = size;
    // Tiled and stretched pictures follow the new size.
    if (!picture_.isNull() && style_ != Natural) render();
}

// Draws the picture into the buffer in the sprite's style and makes the transparent colour
// see-through.
void EffectSprite::render() {
    if (picture_.isNull()) return;
    // Drawn in board pixels, at the picture's own resolution.
    const qreal ratio = picture_.devicePixelRatio();
    const QSize pictureSize = picture_.deviceIndependentSize().toSize();
    const QSize size = style_ == Natural ? pictureSize : size_;
    // A ratio of 2 makes a 40 x 30 sprite an 80 x 60 buffer, while the painter still works in
    // board pixels.
    QImage buffer(ratio == 1 ? size : (QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32);
    buffer.setDevicePixelRatio(ratio);
    buffer.fill(Qt::transparent);
    {
        QPainter p(&buffer);
        if (style_ == Natural) {
            p.drawImage(0, 0, picture_);
        } else if (style_ == Stretched) {
            p.drawImage(QRect(QPoint(0, 0), size), picture_);
        } else {
            for (int y = 0; y < size.height(); y += pictureSize.height())
                for (int x = 0; x < size.width(); x += pictureSize.width()) p.drawImage(x, y, picture_);
        }
    }
    // Only fully opaque pixels can match the key, so half-transparent edges of that colour stay
    // visible.
    for (int y = 0; y < buffer.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(buffer.scanLine(y));
        for (int x = 0; x < buffer.width(); ++x)
            if (qAlpha(line[x]) == 255 && (line[x] & 0xffffff) == key_) line[x] = 0;
    }
    surface_ = buffer;
    update();
}

void EffectSprite::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    down_ = true;
    event->accept();
    emit pressed();
}

void EffectSprite::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    const bool hit = down_ && boundingRect().contains(event->pos());
    down_ = false;
    if (hit) emit clicked();
}

void EffectSprite::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }
