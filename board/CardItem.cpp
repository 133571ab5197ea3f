#include "board/CardItem.h"

#include <QPainter>

CardItem::CardItem(const QPixmap& face, const QPixmap& back, QGraphicsItem* parent)
    : QGraphicsObject(parent), face_(face), back_(back) {
    setAcceptedMouseButtons(Qt::NoButton);
}

QRectF CardItem::boundingRect() const { return QRectF(QPointF(0, 0), QSizeF(size_)); }

void CardItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QPixmap& picture = faceShown() ? face_ : back_;
    const QRect target(QPoint(0, 0), size_);
    if (picture.deviceIndependentSize() != QSizeF(size_)) painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(target, picture);
    if (!mark_.isNull()) painter->drawPixmap(target, mark_);
}

void CardItem::setPictures(const QPixmap& face, const QPixmap& back) {
    face_ = face;
    back_ = back;
    update();
}

void CardItem::setFaceUp(bool up) {
    if (up == faceUp_) return;
    faceUp_ = up;
    update();
}

void CardItem::setCardSize(int w, int h) {
    const QSize s(w, h);
    if (s == size_) return;
    prepareGeometryChange();
    size_ = s;
}

void CardItem::setMark(const QPixmap& mark) {
    mark_ = mark;
    update();
}

void CardItem::setSmallOpen(bool open) {
    if (open == smallOpen_) return;
    smallOpen_ = open;
    update();
}
