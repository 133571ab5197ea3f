#include "board/BoardScene.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsSceneMouseEvent>

struct BoardScene::Items {
    QImage board;
};

BoardScene::BoardScene(const AppFolders& folders, QObject* parent) : QGraphicsScene(parent), d(std::make_unique<Items>()) {
    setSceneRect(0, 0, Width, Height);
    d->board.load(MakeImageFiles(folders.ImageDir).Game2);
    setBackgroundBrush(QPixmap::fromImage(d->board));
}

BoardScene::~BoardScene() = default;

const QImage& BoardScene::boardPicture() const { return d->board; }

QGraphicsProxyWidget* BoardScene::addPanel(QWidget* widget, QPoint at) {
    QGraphicsProxyWidget* proxy = addWidget(widget);
    proxy->setPos(at);
    proxy->setZValue(1000);
    proxy->hide();
    return proxy;
}

void BoardScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    emit boardPressed();
    QGraphicsScene::mousePressEvent(event);
}

void BoardScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mouseDoubleClickEvent(event);
    if (!event->isAccepted()) emit boardDoubleClicked();
}
