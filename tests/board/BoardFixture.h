#pragma once
// The board on the demo game folder's pictures and sounds, and the board drawn as a player sees it.

#include "board/BoardScene.h"
#include "records/AppConfig.h"

#include <QImage>
#include <QPainter>

inline AppFolders gameFolders() { return MakeAppFolders(QStringLiteral(ZIVI_GAME_DIR "/")); }

// The whole board drawn on black.
inline QImage render(BoardScene& board) {
    QImage img(BoardScene::Width, BoardScene::Height, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    board.render(&p, QRectF(img.rect()), QRectF(0, 0, BoardScene::Width, BoardScene::Height));
    return img;
}
