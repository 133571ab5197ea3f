#include "board/BoardView.h"

#include "board/BoardScene.h"
#include "board/Timings.h"

#include <QResizeEvent>
#include <algorithm>

BoardView::BoardView(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Beyond the board (a window enlarged in one direction only) the view is white, like the
    // window; the board itself is the scene's background.
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);
    setRenderHint(QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    setFocusPolicy(Qt::NoFocus);
    settle_.setSingleShot(true);
    settle_.setInterval(timings::ResizeSettleMs);
    connect(&settle_, &QTimer::timeout, this, &BoardView::fitBoard);
    // The board's pictures follow its scale (the double-size set when it is shown larger).
    if (auto* board = qobject_cast<BoardScene*>(scene))
        connect(this, &BoardView::boardScaled, board, &BoardScene::setDisplayScale);
}

qreal BoardView::fittingScale() const {
    const QRectF board = sceneRect();
    if (board.isEmpty()) return 1;
    const QSize room = viewport()->size();
    return std::max<qreal>(1, std::min(room.width() / board.width(), room.height() / board.height()));
}

void BoardView::fitBoard() {
    const qreal s = fittingScale();
    if (qFuzzyCompare(s, boardScale())) return;
    setTransform(QTransform::fromScale(s, s));
    emit boardScaled(s);
}

void BoardView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    settle_.start();
}
