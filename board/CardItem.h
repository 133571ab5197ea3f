#pragma once
// One card on the board: its face and back, the size it is drawn at (36 x 55, or 15 x 23 in the
// upper player's hand), and the ppeok mark laid over it. It glides itself from place to place, one
// glide at a time. The pictures may be of any resolution: each is drawn into the card's rectangle
// (a double-size picture, of devicePixelRatio 2, keeps its detail when the board is shown larger).

#include "replay/BoardMetrics.h"

#include <QEasingCurve>
#include <QGraphicsObject>
#include <QPixmap>
#include <QPointer>
#include <optional>

class QAbstractAnimation;

class CardItem : public QGraphicsObject {
    Q_OBJECT
public:
    CardItem(const QPixmap& face, const QPixmap& back, QGraphicsItem* parent = nullptr);

    // Other pictures of the same face and back (the card's place, size and state stay).
    void setPictures(const QPixmap& face, const QPixmap& back);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void setFaceUp(bool up);
    bool faceUp() const { return faceUp_; }
    void setCardSize(int w, int h);
    QSize cardSize() const { return size_; }
    // The ppeok mark over the card (an empty picture removes it).
    void setMark(const QPixmap& mark);
    bool marked() const { return !mark_.isNull(); }
    // A card drawn small (in the upper player's hand) shows its face although it lies face down.
    void setSmallOpen(bool open);
    // Whether the card's face is seen now.
    bool faceShown() const { return faceUp_ || (smallOpen_ && size_ == QSize(size::SmallCardW, size::SmallCardH)); }

    // Glides to `to` in `ms` along `curve`, from `from` when given, else from where it lies. A
    // glide still running stops first, where it is. Returns the glide, which deletes itself when
    // it stops; with `ms` 0 or less the card lies at `to` at once and null is returned.
    QAbstractAnimation* glideTo(QPointF to, int ms, QEasingCurve::Type curve, std::optional<QPointF> from = std::nullopt);
    // Stops the running glide where it is.
    void stopGlide();
    bool gliding() const { return !glide_.isNull(); }

private:
    QPointer<QAbstractAnimation> glide_;
    QPixmap face_, back_, mark_;
    QSize size_{size::CardW, size::CardH};
    bool faceUp_ = false;
    bool smallOpen_ = false;
};
