#pragma once
// The view of the board (the engine's ShownBoard is what the board shows; this is the widget that
// shows it): no frame, no scroll bars, the board's top-left corner at the view's. At the window's
// design size the board is drawn pixel for pixel; when the view grows, the board grows with it and
// keeps its proportions (scaled a moment after the last change of size, so that
// dragging the window's edge does not rescale it at every step). A board scene shown here follows
// the scale with its pictures (BoardScene::setDisplayScale).

#include <QGraphicsView>
#include <QTimer>

class BoardView : public QGraphicsView {
    Q_OBJECT
public:
    explicit BoardView(QGraphicsScene* scene, QWidget* parent = nullptr);

    // The scale the board is drawn at now, and the one the view's present size asks for (never
    // below 1: a view smaller than the board shows it at its own size, cut).
    qreal boardScale() const { return transform().m11(); }
    qreal fittingScale() const;
    // Scales the board to the view's size now.
    void fitBoard();

signals:
    // The board is now drawn at this scale (after fitBoard changed it).
    void boardScaled(qreal scale);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTimer settle_;
};
