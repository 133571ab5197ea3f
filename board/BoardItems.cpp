/*
 * Small scene items for the board: a text label that re-places itself in its box whenever its
 * place or text changes, a pixmap that calls its pressed and clicked hooks for its hot area, and a
 * fixed-width block of centred lines. Neither label accepts mouse buttons.
 */
#include "board/BoardItems.h"

#include "board/BoardLayout.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsSceneMouseEvent>
#include <QTextDocument>
#include <QTextOption>

QFont LabelFont(int pixels) {
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
}

LabelItem::LabelItem(QColor colour, int pixels, Qt::Alignment align, int boxWidth) : align_(align), boxWidth_(boxWidth) {
    setBrush(colour);
    setFont(LabelFont(pixels));
    setZValue(layout::ZLabels);
    setAcceptedMouseButtons(Qt::NoButton);
}

void LabelItem::setAt(int x, int y) {
    x_ = x;
    y_ = y;
    relayout();
}

void LabelItem::setTextKeepingPlace(const QString& text) {
    setText(text);
    relayout();
}

void LabelItem::relayout() {
    const qreal w = boundingRect().width();
    qreal x = x_;
    // Example: a box at x 397 that is 42 wide, holding text 20 wide, puts right-aligned text at
    // 397 + 42 - 20 = 419 and centred text at 408.
    if (align_ & Qt::AlignRight) x = x_ + boxWidth_ - w;
    else if (align_ & Qt::AlignHCenter) x = x_ + (boxWidth_ - w) / 2;
    setPos(x, y_);
}

bool ClickablePixmap::inHotArea(const QPointF& p) const { return hotArea.isEmpty() ? boundingRect().contains(p) : hotArea.contains(p); }

void ClickablePixmap::mousePressEvent(QGraphicsSceneMouseEvent* e) {
    if (!inHotArea(e->pos())) {
        e->accept(); // a press elsewhere on the picture does nothing, not even below it
        down_ = false;
        return;
    }
    down_ = true;
    if (pressed) pressed();
}

void ClickablePixmap::mouseReleaseEvent(QGraphicsSceneMouseEvent* e) {
    // A click needs both the press and the release inside the hot area, and the press flag is
    // cleared either way.
    const bool hit = down_ && inHotArea(e->pos());
    down_ = false;
    if (hit && clicked) clicked();
}

// The double click is accepted and ignored, so it neither reaches the items below nor fires a
// second press.
void ClickablePixmap::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* e) { e->accept(); }

BlockLabel::BlockLabel(QColor colour, int pixels, int width) {
    setDefaultTextColor(colour);
    setFont(LabelFont(pixels));
    setTextWidth(width);
    setAcceptedMouseButtons(Qt::NoButton);
}

void BlockLabel::setLines(const QString& text) {
    setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QTextOption o = document()->defaultTextOption();
    o.setAlignment(Qt::AlignHCenter);
    document()->setDefaultTextOption(o);
}
