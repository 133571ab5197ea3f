#pragma once
// A picture floating over the board without a rectangle around it: the emblem of the empty board,
// the landing flash and the go and card-effect pictures. It shows one picture drawn at its own
// size (style 0), tiled over the sprite (1) or stretched over it (2), with every pixel of its
// transparent colour see-through; with the sync flag that colour is taken from the picture's
// top-left pixel whenever a picture is set. Sizes are in board pixels: a picture of
// devicePixelRatio 2 (the double-size set) counts as half its pixel size and is drawn with all its
// detail, so it takes the same place as the picture of ratio 1 it stands for.

#include <QGraphicsObject>
#include <QImage>

class EffectSprite : public QGraphicsObject {
    Q_OBJECT
public:
    enum Style { Natural = 0, Tiled = 1, Stretched = 2 };

    explicit EffectSprite(QSize size, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Sets the picture (a null image clears it and the transparent colour); a natural-size
    // picture resizes the sprite to itself when `resize` is set.
    void setPicture(const QImage& picture, bool resize = true);
    const QImage& picture() const { return picture_; }
    // A style outside 0-2 is refused (false) and nothing changes; otherwise the picture is set
    // again in the new style.
    bool setStyle(int style);
    int style() const { return style_; }
    void setTransparentColor(QRgb colour);
    QRgb transparentColor() const { return key_; }
    void setSyncTransparentColor(bool sync) { sync_ = sync; }
    bool syncTransparentColor() const { return sync_; }
    void setSize(QSize size);
    QSize size() const { return size_; }

    // The sprite as drawn: its buffer with the see-through pixels transparent (of the picture's
    // devicePixelRatio).
    const QImage& surface() const { return surface_; }

signals:
    void pressed();
    void clicked();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void render();

    QImage picture_, surface_;
    QSize size_;
    int style_ = Tiled;
    QRgb key_ = 0;
    bool sync_ = false;
    bool down_ = false;
};
