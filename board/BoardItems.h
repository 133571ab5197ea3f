#pragma once
// The board's small items besides the cards and the sprites: a label kept in its box, a picture
// that reports a press and a click, and a block of centred lines.

#include <QGraphicsPixmapItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <functional>

// The board's bold lettering at a size in pixels.
QFont LabelFont(int pixels);

// A label of the board: a text item with its own colour, size and alignment inside a box.
class LabelItem : public QGraphicsSimpleTextItem {
public:
    LabelItem(QColor colour, int pixels, Qt::Alignment align = Qt::AlignLeft, int boxWidth = 0);
    // The box's top-left corner.
    void setAt(int x, int y);
    void setTextKeepingPlace(const QString& text);

private:
    void relayout();
    Qt::Alignment align_;
    int boxWidth_;
    int x_ = 0, y_ = 0;
};

// A picture that reports a press and a click (a release over it after a press on it).
class ClickablePixmap : public QGraphicsPixmapItem {
public:
    using QGraphicsPixmapItem::QGraphicsPixmapItem;
    std::function<void()> pressed, clicked;
    QRectF hotArea; // empty: the whole picture

protected:
    bool inHotArea(const QPointF& p) const;
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* e) override;

private:
    bool down_ = false;
};

// A label that shows several centred lines (the result panel's body).
class BlockLabel : public QGraphicsTextItem {
public:
    BlockLabel(QColor colour, int pixels, int width);
    void setLines(const QString& text);
};
