// The ad panel's own picture: what the panel shows when the ad page cannot be loaded, so that the
// board never holds an empty white box. A small notice of the viewer itself on green felt.
#include "art/Draw.h"
#include "art/Icons.h"

#include <QLinearGradient>

namespace zivi::art {

QImage AdFallbackPicture()
{
    constexpr int w = 214, h = 190;
    const QColor deep(10, 38, 28);
    const QImage img = Supersample(w, h, 3, [&](QPainter& p) {
        QLinearGradient felt(0, 0, 0, h);
        felt.setColorAt(0, QColor(26, 78, 54));
        felt.setColorAt(1, deep);
        p.fillRect(QRectF(0, 0, w, h), felt);
        p.setPen(QPen(QColor(214, 172, 72), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(5, 5, w - 10, h - 10), 9, 9);
        // Plum blossoms in two corners, leaves under them.
        Leaf(p, QPointF(34, 44), QPointF(64, 30), 9, QColor(70, 140, 80));
        Blossom(p, QPointF(32, 42), 15, QColor(232, 84, 112), QColor(250, 222, 92));
        Blossom(p, QPointF(56, 26), 8, QColor(244, 150, 170), QColor(250, 222, 92), 5, 0.5);
        Leaf(p, QPointF(182, 152), QPointF(150, 166), 8, QColor(70, 140, 80));
        Blossom(p, QPointF(184, 150), 12, QColor(232, 84, 112), QColor(250, 222, 92), 5, 0.3);
        OutlinedText(p, QRectF(10, 56, w - 20, 46), QStringLiteral("타빈기보"), SansFont(36),
                     QColor(255, 236, 170), QColor(70, 36, 0), 3);
        p.setPen(QColor(236, 236, 222));
        p.setFont(SansFont(13, false));
        p.drawText(QRectF(10, 106, w - 20, 20), Qt::AlignCenter, QStringLiteral("나의 게임기록을 본다"));
        p.drawText(QRectF(10, 128, w - 20, 20), Qt::AlignCenter, QStringLiteral("온라인 기보도 구경하세요"));
    });
    return FlattenOn(img, deep);
}

} // namespace zivi::art
