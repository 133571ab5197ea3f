/*
 * Paints a card as its face or back scaled into its size, with a mark on top, and moves it by one
 * self-deleting position animation at a time, tracked through a guarded pointer.
 */
#include "board/CardItem.h"

#include <QPainter>
#include <QPropertyAnimation>

CardItem::CardItem(const QPixmap& face, const QPixmap& back, QGraphicsItem* parent)
    : QGraphicsObject(parent), face_(face), back_(back) {
    // No buttons are accepted, so presses fall through to the items beneath the card.
    setAcceptedMouseButtons(Qt::NoButton);
}

QRectF CardItem::boundingRect() const { return QRectF(QPointF(0, 0), QSizeF(size_)); }

void CardItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QPixmap& picture = faceShown() ? face_ : back_;
    const QRect target(QPoint(0, 0), size_);
    // Smoothing is set only when the picture must be scaled: a 36 x 55 card drawn from a picture
    // of ratio 2 and 72 x 110 pixels needs none.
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

QAbstractAnimation* CardItem::glideTo(QPointF to, int ms, QEasingCurve::Type curve, std::optional<QPointF> from) {
    // Stopping first keeps a single glide; with no start value the animation starts from the
    // card's current position.
    stopGlide();
    if (ms <= 0) {
        setPos(to);
        return nullptr;
    }
    // Parented to the card, so the glide cannot outlive it.
    auto* glide = new QPropertyAnimation(this, "pos", this);
    if (from) glide->setStartValue(*from);
    glide->setEndValue(to);
    glide->setDuration(ms);
    glide->setEasingCurve(curve);
    glide_ = glide;
    glide->start(QAbstractAnimation::DeleteWhenStopped);
    return glide;
}

void CardItem::stopGlide() {
    if (glide_) glide_->stop(); // deletes itself
    glide_ = nullptr;
}
