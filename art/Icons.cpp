/*
 * Draws the programs' fixed pictures in code: each picture is painted in its own unit coordinates
 * inside a Supersample callback, is often passed through FlattenOn or FlattenOnKey, and is then
 * collected under a file name by ViewerPictures, ViewerBoardPictures or AdManagerPictures.
 * Pictures that take a `scale` hand it on to Supersample and build their card images at that many
 * times the unit size, so the board set grows without any coordinate changing. The viewer icon is
 * split into ground, card and label layers that ViewerIconAt stacks. The ad manager icon is a
 * single drawing in 64 x 64 units that AdManagerIconAt scales to the size asked for.
 */
#include "art/Icons.h"

#include "art/CardArt.h"
#include "art/Draw.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace zivi::art {
namespace {

// Gold used both for the emblem's outer ring and for the border of the viewer icon's ground.
const QColor kGold(226, 182, 70);

// Builds a closed star with `points` tips by alternating between the outer and inner radius, so it
// has 2 * points vertices. For points = 5 the step is pi / 5, which is 36 degrees; even k gives a
// tip and odd k a notch. The default turn of -pi / 2 puts the first tip straight above `c`.
QPainterPath StarPath(QPointF c, qreal outer, qreal inner, int points, qreal turn = -M_PI / 2)
{
    QPainterPath path;
    for (int k = 0; k < points * 2; ++k) {
        const qreal a = turn + k * M_PI / points;
        const qreal r = k % 2 ? inner : outer;
        const QPointF q = c + QPointF(std::cos(a) * r, std::sin(a) * r);
        // The first vertex has to start the subpath; every later one extends it.
        k ? path.lineTo(q) : path.moveTo(q);
    }
    path.closeSubpath();
    return path;
}

// The title emblem is 153 x 151 units at any scale. The three card images are made at `scale`
// times their 44 x 67 unit size and handed to DrawScaled with the same scale, so they fill a 44 x
// 67 unit box.
QImage Emblem(int scale = 1)
{
    const int w = 153, h = 151;
    const QImage face = CardFaceScaled(0, 44 * scale, 67 * scale);
    const QImage bird = CardFaceScaled(29, 44 * scale, 67 * scale);
    const QImage back = CardBackScaled(44 * scale, 67 * scale);
    const QImage img = Supersample(w, h, 3, [&](QPainter& p) {
        // The centre sits a little above the middle, which leaves room below it for the ribbon.
        const QPointF c(76.5, 70);
        QRadialGradient g(c, 66);
        g.setColorAt(0, QColor(60, 150, 90));
        g.setColorAt(1, QColor(14, 70, 40));
        p.setPen(QPen(QColor(120, 80, 20), 2));
        p.setBrush(kGold);
        // The gold disc is 68 x 66 and the green disc drawn over it is 61 x 59, so a gold band
        // about 7 units wide stays visible.
        p.drawEllipse(c, 68, 66);
        p.setPen(QPen(QColor(255, 240, 190), 1.2));
        p.setBrush(g);
        p.drawEllipse(c, 61, 59);
        // Draws one card turned about `at`. The offset of -22, -33.5 is half of 44 x 67, so the
        // card is centred on `at`. The dark rounded shadow starts 2 and 2.5 units further in,
        // which makes it show on the lower right.
        auto card = [&](const QImage& img, QPointF at, qreal angle) {
            p.save();
            p.translate(at);
            p.rotate(angle);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 90));
            p.drawRoundedRect(QRectF(-20, -31, 44, 67), 4, 4);
            DrawScaled(p, QPointF(-22, -33.5), img, scale);
            p.restore();
        };
        // The cards are drawn from back to front. The tilted back and the tilted face sit behind,
        // and the upright face is drawn last, 6 units higher, on top of both.
        card(back, QPointF(56, 66), -20);
        card(bird, QPointF(97, 66), 20);
        card(face, QPointF(76.5, 60), 0);
        // ribbon with the title
        QPainterPath ribbon(QPointF(6, 100));
        // Both long edges of the ribbon bow downward through a control point at the centre column.
        // The lower edge is narrower by 4 units on each side, so the ends slope inward.
        ribbon.quadTo(QPointF(76.5, 116), QPointF(147, 100));
        ribbon.lineTo(143, 126);
        ribbon.quadTo(QPointF(76.5, 142), QPointF(10, 126));
        ribbon.closeSubpath();
        p.setPen(QPen(QColor(90, 10, 10), 1.5));
        p.setBrush(QColor(196, 28, 36));
        p.drawPath(ribbon);
        OutlinedText(p, QRectF(0, 104, w, 30), QStringLiteral("타빈기보"), SansFont(21, true), Qt::white,
                     QColor(90, 10, 10), 1.2);
        // The second line of text sits in the last 16 units, below the ribbon, which ends at about
        // 142.
        OutlinedText(p, QRectF(0, 134, w, 16), QStringLiteral("클릭하여 기보 열기"), SansFont(11, true),
                     QColor(255, 236, 150), QColor(40, 30, 10), 1.2);
    }, scale);
    // The flattening takes kLightGrey and a dark brown that matches the text outlines.
    return FlattenOnKey(img, kLightGrey, QColor(40, 30, 10));
}

// The landing flash is 56 x 75 units, with a card-sized frame of 36 x 55 sitting 10 units in from
// every edge.
QImage Flash(int scale = 1)
{
    const QImage img = Supersample(56, 75, 4, [](QPainter& p) {
        const QRectF card(10, 10, 36, 55);
        // glow ring around the card
        for (int k = 4; k >= 1; --k) {
            // The glow rings are drawn wide and faint first, then narrower and stronger over them.
            // For k = 4 down to 1 the width is 6.4, 4.8, 3.2 and 1.6 and the alpha is 60, 100, 140
            // and 180.
            p.setPen(QPen(QColor(255, 240, 140, 60 + 40 * (4 - k)), k * 1.6));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(card.adjusted(-2, -2, 2, 2), 4, 4);
        }
        p.setPen(QPen(QColor(255, 255, 230), 1.4));
        p.drawRoundedRect(card.adjusted(-1.5, -1.5, 1.5, 1.5), 4, 4);
        // sparks at corners and sides
        const QPointF sparks[] = {{6, 6}, {50, 6}, {6, 69}, {50, 69}, {28, 3}, {28, 72}, {3, 37}, {53, 37}};
        // Eight four-point sparks are placed on the corners and the middles of the sides, each
        // drawn with StarPath's default upward turn.
        for (const QPointF& s : sparks) {
            p.setPen(QPen(QColor(255, 170, 30), 0.6));
            p.setBrush(QColor(255, 240, 90));
            p.drawPath(StarPath(s, 4.2, 1.2, 4));
        }
    }, scale);
    return FlattenOnKey(img, kMagenta, QColor(255, 200, 60));
}

// One frame of the bomb burst at 36 x 55 units. Frames up to 3 draw a growing fireball and any
// later frame draws smoke; ViewerPictures asks for frames 1 to 4.
QImage BombBurst(int frame, int scale = 1)
{
    return Supersample(36, 55, 4, [frame](QPainter& p) {
        const QPointF c(18, 27.5);
        if (frame <= 3) {
            // The radius grows 4.5 units per frame. Frame 1 gives r = 10.5, so the star's tips
            // reach 13.65; frame 3 gives r = 19.5, so they reach 25.35.
            const qreal r = 6 + frame * 4.5;
            QRadialGradient g(c, r * 1.3);
            g.setColorAt(0, QColor(255, 255, 220));
            g.setColorAt(0.35, QColor(255, 220, 60));
            g.setColorAt(0.7, QColor(250, 110, 20));
            // At frame 3 the outer stop fades to alpha 120, down from 220, so the edge of the last
            // fireball thins out.
            g.setColorAt(1, QColor(200, 40, 10, frame == 3 ? 120 : 220));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            // The spike count rises by two each frame, from 10 at frame 1 to 14 at frame 3, and
            // the star turns 0.3 radians more each frame, so no two frames line up.
            p.drawPath(StarPath(c, r * 1.3, r * 0.75, 8 + frame * 2, frame * 0.3));
            if (frame >= 2) {
                p.setBrush(QColor(90, 80, 80, 120));
                for (int k = 0; k < 6; ++k) {
                    // The six debris puffs are spaced 60 degrees apart and offset by `frame`
                    // radians, and each puff grows by one unit per frame.
                    const qreal a = k * M_PI / 3 + frame;
                    p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * r * 1.1, 3.0 + frame, 3.0 + frame);
                }
            }
        } else {
            // smoke drifting away
            Noise n(44);
            // The smoke comes from a fixed seed of 44 that does not depend on `frame`. Each of the
            // nine puffs draws its angle, distance, alpha and two radii in that order.
            for (int k = 0; k < 9; ++k) {
                const qreal a = n.range(0, 2 * M_PI);
                const qreal d = n.range(6, 16);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(120, 110, 110, int(n.range(60, 130))));
                p.drawEllipse(c + QPointF(std::cos(a) * d, std::sin(a) * d), n.range(3, 6), n.range(3, 6));
            }
            p.setBrush(QColor(255, 200, 60, 140));
            p.drawEllipse(c, 3, 3);
        }
    }, scale);
}

// A 21 x 22 badge, blue for `male` and pink otherwise, with the white symbol drawn as round-capped
// strokes. The outline uses the fill colour darkened.
QImage VoiceIcon(bool male, int scale = 1)
{
    return Supersample(21, 22, 8, [male](QPainter& p) {
        const QColor fill = male ? QColor(40, 110, 220) : QColor(230, 70, 140);
        p.setPen(QPen(fill.darker(170), 0.8));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(0.5, 0.5, 20, 21), 4, 4);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        if (male) {
            // The ring sits low on the left, and three strokes form an arrow leaving it toward the
            // upper right.
            p.drawEllipse(QPointF(8.5, 13.5), 4.6, 4.6);
            p.drawLine(QPointF(12, 10), QPointF(16.5, 5.5));
            p.drawLine(QPointF(12, 5.2), QPointF(16.8, 5.2));
            p.drawLine(QPointF(16.8, 5.2), QPointF(16.8, 10));
        } else {
            // The ring sits high, with a vertical stroke below it and a crossbar across that
            // stroke.
            p.drawEllipse(QPointF(10.5, 8.2), 4.6, 4.6);
            p.drawLine(QPointF(10.5, 12.8), QPointF(10.5, 19.5));
            p.drawLine(QPointF(7.3, 16.3), QPointF(13.7, 16.3));
        }
    }, scale);
}

// A 16 x 16 head and shoulders in `colour`. No scale is passed, so the shown code makes it only at
// its base size. The shoulders are a cubic hump closed along the bottom edge.
QImage PersonIcon(QColor colour)
{
    return Supersample(16, 16, 8, [colour](QPainter& p) {
        p.setPen(QPen(colour.darker(180), 0.8));
        p.setBrush(colour);
        p.drawEllipse(QPointF(8, 5), 3.2, 3.2);
        QPainterPath body(QPointF(2, 15.2));
        body.cubicTo(QPointF(2, 9), QPointF(14, 9), QPointF(14, 15.2));
        body.closeSubpath();
        p.drawPath(body);
    });
}

// A five-pointed gold star, its centre a little below the middle, at 16 x 16.
QImage OwnIcon()
{
    return Supersample(16, 16, 8, [](QPainter& p) {
        p.setPen(QPen(QColor(140, 100, 0), 0.8));
        p.setBrush(QColor(250, 210, 30));
        p.drawPath(StarPath(QPointF(8, 8.4), 7.6, 3.3, 5));
    });
}

// A green globe at 16 x 16: a narrow 3 x 7 ellipse stands for the meridian, and three horizontal
// lines stand for the equator and two parallels.
QImage OnlineIcon()
{
    return Supersample(16, 16, 8, [](QPainter& p) {
        const QPointF c(8, 8);
        p.setPen(QPen(QColor(10, 100, 40), 0.9));
        p.setBrush(QColor(60, 190, 90));
        p.drawEllipse(c, 7, 7);
        p.setPen(QPen(QColor(230, 255, 230), 0.9));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 3, 7);
        p.drawLine(QPointF(1, 8), QPointF(15, 8));
        p.drawLine(QPointF(2.5, 4.5), QPointF(13.5, 4.5));
        p.drawLine(QPointF(2.5, 11.5), QPointF(13.5, 11.5));
    });
}

// A 73 x 68 portrait. `which` 0 gives blue ground and dark clothes; any other value gives red
// ground and pale yellow clothes, plus long hair. The result is flattened on black.
QImage PlayerPicture(int which, int scale = 1)
{
    return FlattenOn(Supersample(73, 68, 4, [which](QPainter& p) {
        const QColor bg = which == 0 ? QColor(60, 110, 200) : QColor(200, 60, 60);
        QLinearGradient g(0, 0, 0, 68);
        g.setColorAt(0, bg.lighter(140));
        g.setColorAt(1, bg.darker(130));
        p.fillRect(QRectF(0, 0, 73, 68), g);
        // shoulders in a hanbok collar
        const QColor cloth = which == 0 ? QColor(30, 50, 110) : QColor(240, 220, 120);
        p.setPen(QPen(QColor(20, 20, 30), 1));
        p.setBrush(cloth);
        // The body curve starts and ends at y = 69, one unit below the picture, so no gap shows at
        // the bottom edge.
        QPainterPath body(QPointF(8, 69));
        body.cubicTo(QPointF(10, 48), QPointF(63, 48), QPointF(65, 69));
        body.closeSubpath();
        p.drawPath(body);
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(QPointF(30, 52), QPointF(36.5, 62));
        p.drawLine(QPointF(43, 52), QPointF(36.5, 62));
        // face
        p.setPen(QPen(QColor(120, 70, 40), 1));
        p.setBrush(QColor(250, 214, 180));
        p.drawEllipse(QPointF(36.5, 30), 14, 16);
        // hair
        p.setBrush(QColor(30, 24, 20));
        QPainterPath hair;
        if (which == 0) {
            hair.moveTo(22, 30);
            hair.cubicTo(QPointF(20, 8), QPointF(53, 8), QPointF(51, 30));
            // The short hair is an open cap: the second curve runs back to the start point over
            // the brow.
            hair.cubicTo(QPointF(46, 20), QPointF(30, 18), QPointF(22, 30));
        } else {
            hair.moveTo(21, 44);
            hair.cubicTo(QPointF(14, 6), QPointF(59, 6), QPointF(52, 44));
            hair.lineTo(49, 44);
            hair.cubicTo(QPointF(50, 22), QPointF(24, 22), QPointF(24, 44));
            hair.closeSubpath();
        }
        p.drawPath(hair);
        // eyes and smile
        p.setBrush(QColor(30, 24, 20));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(31, 31), 1.6, 1.9);
        p.drawEllipse(QPointF(42, 31), 1.6, 1.9);
        p.setPen(QPen(QColor(160, 50, 50), 1.3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // drawArc takes angles in sixteenths of a degree. Starting at 200 degrees and sweeping 140
        // covers the lower part of the ellipse, which gives the smile.
        p.drawArc(QRectF(31, 33, 11, 7), 200 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 140, 140, 110));
        p.drawEllipse(QPointF(27.5, 36), 2.6, 1.6);
        p.drawEllipse(QPointF(45.5, 36), 2.6, 1.6);
        p.setPen(QPen(QColor(255, 255, 255, 150), 1.5));
        p.setBrush(Qt::NoBrush);
        // The rectangle is inset by half its 1.5 pen width, so the whole light border stays inside
        // the 73 x 68 picture.
        p.drawRect(QRectF(0.75, 0.75, 71.5, 66.5));
    }, scale), Qt::black);
}

// A 43 x 17 pill in `fill` with `text` in `ink`. The text is filled as a path with no pen, so it
// gets no outline.
QImage ModePicture(const QString& text, QColor fill, QColor ink, int scale = 1)
{
    return Supersample(43, 17, 6, [&](QPainter& p) {
        p.setPen(QPen(fill.darker(170), 0.8));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(0.5, 0.5, 42, 16), 7, 7);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(TextPath(QRectF(0, 0.3, 43, 17), text, SansFont(11, true)));
    }, scale);
}

// The short pictures of what ends a turn, 130 x 90 on magenta like the go pictures: 0 싹쓸이 (a
// broom's sweep over an empty table), 1 따닥 (two cards struck together), 2 피 뺏기 (a pi card
// pulled across).
QImage TurnPicture(int kind, int scale = 1)
{
    // Every kind shares the 130 x 90 frame and the final flattening. Kind 0 is the sweep, kind 1
    // is two cards struck together, and any other value draws the pi picture.
    const int w = 130, h = 90;
    const QImage img = Supersample(w, h, 3, [kind](QPainter& p) {
        const QPointF c(w / 2.0, h / 2.0);
        if (kind == 0) {
            // three swept arcs behind the word
            for (int k = 0; k < 3; ++k) {
                QPainterPath arc;
                // Each later arc starts 6 units further right and 8 units higher and ends 6 units
                // further left. Its width drops from 9 to 7 to 5 and its alpha from 200 to 150 to
                // 100, so the arcs fan up and fade.
                arc.moveTo(10 + 6 * k, 70 - 8 * k);
                arc.quadTo(QPointF(65, 20 - 4 * k), QPointF(122 - 6 * k, 62 - 8 * k));
                p.setPen(QPen(QColor(120, 210, 255, 200 - 50 * k), 9 - 2 * k, Qt::SolidLine, Qt::RoundCap));
                p.setBrush(Qt::NoBrush);
                p.drawPath(arc);
            }
            OutlinedText(p, QRectF(0, 8, w, h - 8), QStringLiteral("싹쓸이!"), SansFont(34, true), QColor(255, 255, 255),
                         QColor(10, 60, 140), 4);
        } else if (kind == 1) {
            // two card backs struck together, sparks between them
            for (int side = -1; side <= 1; side += 2) {
                p.save();
                // For side = -1 and then 1, the cards stand 22 units left and right of the centre
                // and lean 16 degrees in opposite directions, which makes their tops meet.
                p.translate(c.x() + side * 22, c.y() - 4);
                p.rotate(side * 16);
                p.setPen(QPen(QColor(90, 10, 10), 2));
                p.setBrush(QColor(200, 40, 40));
                p.drawRoundedRect(QRectF(-15, -23, 30, 46), 4, 4);
                p.restore();
            }
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 240, 120));
            QPainterPath spark;
            for (int k = 0; k < 16; ++k) {
                // Sixteen vertices at pi / 8 steps, alternating between radius 20 and radius 7,
                // give an eight-point spark between the cards, 4 units above the centre.
                const qreal a = k * M_PI / 8, r = k % 2 ? 7 : 20;
                const QPointF q(c.x() + std::cos(a) * r, c.y() - 4 + std::sin(a) * r);
                k ? spark.lineTo(q) : spark.moveTo(q);
            }
            spark.closeSubpath();
            p.drawPath(spark);
            OutlinedText(p, QRectF(0, 34, w, 56), QStringLiteral("따닥!"), SansFont(38, true), QColor(255, 220, 60),
                         QColor(110, 20, 10), 4);
        } else {
            // an arrow pulling a pi card across
            p.setPen(QPen(QColor(60, 40, 10), 1.5));
            p.setBrush(QColor(250, 244, 226));
            p.drawRoundedRect(QRectF(12, 14, 30, 46), 4, 4);
            p.setBrush(QColor(60, 140, 70));
            p.drawEllipse(QPointF(27, 37), 8, 8);
            QPainterPath arrow;
            // The arrow shaft runs from x 46, just right of the card at 12..42, to 98. The head
            // widens to 20..54 and points at x 120.
            arrow.moveTo(46, 30);
            arrow.lineTo(98, 30);
            arrow.lineTo(98, 20);
            arrow.lineTo(120, 37);
            arrow.lineTo(98, 54);
            arrow.lineTo(98, 44);
            arrow.lineTo(46, 44);
            arrow.closeSubpath();
            p.setPen(QPen(QColor(120, 40, 0), 2));
            p.setBrush(QColor(255, 170, 40));
            p.drawPath(arrow);
            OutlinedText(p, QRectF(0, 46, w, 44), QStringLiteral("피 뺏기!"), SansFont(30, true), Qt::white,
                         QColor(30, 90, 30), 4);
        }
    }, scale);
    // Flattened on kMagenta like the go pictures, with the same dark red as GoNumberStrip.
    return FlattenOnKey(img, kMagenta, QColor(40, 10, 10));
}

// The leader mark, 26 x 26: a gold seal with 12 points, a red disc and one white glyph. The outer
// radius of 12.5 and inner of 9.5 give shallow teeth, and a turn of 0 puts the first tooth to the
// right.
QImage Leader(int scale = 1)
{
    return Supersample(26, 26, 6, [](QPainter& p) {
        p.setPen(QPen(QColor(120, 70, 0), 0.8));
        p.setBrush(QColor(250, 200, 40));
        p.drawPath(StarPath(QPointF(13, 13), 12.5, 9.5, 12, 0));
        p.setBrush(QColor(200, 30, 30));
        p.setPen(QPen(QColor(255, 240, 180), 0.8));
        p.drawEllipse(QPointF(13, 13), 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(TextPath(QRectF(0, 0.4, 26, 26), QStringLiteral("선"), SansFont(11.5, true)));
    }, scale);
}

// The program icons are drawn in 64 x 64 units at any size: the same drawing for the pictures
// compiled into the programs and for the desktop's icon theme.
int IconSupersampling(int size) { return size >= 128 ? 2 : 4; }

} // namespace

// Draws the ad manager icon in 64 x 64 units on whatever painter it gets, using only vector calls.
// Callers set the painter's scale first, as AdManagerIconAt does.
void DrawAdManagerIcon(QPainter& p)
{
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(255, 160, 40));
    g.setColorAt(1, QColor(210, 80, 10));
    p.setPen(QPen(QColor(120, 40, 0), 2));
    p.setBrush(g);
    // The square covers 2..62, so the 2-unit pen stays inside the 64 x 64 units.
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    // a loudspeaker
    p.setPen(QPen(QColor(80, 30, 0), 1.2));
    p.setBrush(Qt::white);
    QPainterPath horn(QPointF(12, 16));
    horn.lineTo(20, 16);
    horn.lineTo(34, 7);
    horn.lineTo(34, 33);
    horn.lineTo(20, 24);
    horn.lineTo(12, 24);
    horn.closeSubpath();
    p.drawPath(horn);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Both sound arcs start at -60 degrees and sweep 120, so they open to the right of the horn.
    // The second arc is larger and sits further out.
    p.drawArc(QRectF(32, 10, 12, 20), -60 * 16, 120 * 16);
    p.drawArc(QRectF(34, 5, 18, 30), -60 * 16, 120 * 16);
    OutlinedText(p, QRectF(0, 36, 64, 24), QStringLiteral("광고"), SansFont(19, true), Qt::white,
                 QColor(120, 40, 0), 1.2);
}

// Renders the icon at `size` pixels by scaling the 64-unit drawing. For example, 256 gives a
// factor of 4.0. The supersampling factor is 2 for sizes of 128 and up and 4 below that.
QImage AdManagerIconAt(int size)
{
    return Supersample(size, size, IconSupersampling(size), [size](QPainter& p) {
        p.scale(size / 64.0, size / 64.0);
        DrawAdManagerIcon(p);
    });
}

// The green rounded square with a gold border, the bottom layer of the viewer icon.
void DrawViewerIconGround(QPainter& p)
{
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(40, 130, 80));
    g.setColorAt(1, QColor(14, 66, 38));
    p.setPen(QPen(kGold, 2));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
}

// Returns the same two entries on every call, the back and then card 0. ViewerIconAt depends on
// this, because it calls the function twice and matches the two lists by index.
QList<IconCard> ViewerIconCards()
{
    // The back, then card 0 over it; each 26 x 40 around its centre.
    auto place = [](QPointF at, qreal angle) {
        QTransform t;
        t.translate(at.x(), at.y());
        t.rotate(angle);
        // After moving to the centre and rotating, the final shift of -13, -20 (half of 26 x 40)
        // puts the card's own top-left corner at the origin. A card drawn at 0, 0 in its size
        // therefore turns about its centre.
        t.translate(-13, -20);
        return t;
    };
    // The back sits left at 24, 27 turned -16 degrees; card 0 sits right at 40, 27 turned 12
    // degrees and is drawn over it.
    return {{-1, place(QPointF(24, 27), -16), QSizeF(26, 40)}, {0, place(QPointF(40, 27), 12), QSizeF(26, 40)}};
}

// The red label across the bottom, from 44 to 59, with its text filled as a path. This is the top
// layer.
void DrawViewerIconLabel(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 28, 36));
    p.drawRoundedRect(QRectF(8, 44, 48, 15), 5, 5);
    p.setBrush(Qt::white);
    p.drawPath(TextPath(QRectF(8, 44.5, 48, 15), QStringLiteral("기보"), SansFont(12, true)));
}

// Builds the viewer icon at `size` pixels from the three layers.
QImage ViewerIconAt(int size)
{
    const qreal s = size / 64.0;
    // The cards as pictures drawn at the icon's own size, so that they stay sharp.
    QList<QImage> cards;
    for (const IconCard& c : ViewerIconCards()) {
        // The card images are made at pixel size. At size 48, s is 0.75 and a 26 x 40 card becomes
        // qRound(19.5) x 30, which is 20 x 30.
        const int w = qRound(c.size.width() * s), h = qRound(c.size.height() * s);
        cards.append(c.card < 0 ? CardBackScaled(w, h) : CardFaceScaled(c.card, w, h));
    }
    // The painter is scaled to 64 units, so each card is drawn into its unit-sized rectangle.
    return Supersample(size, size, IconSupersampling(size), [&](QPainter& p) {
        p.scale(s, s);
        DrawViewerIconGround(p);
        const QList<IconCard> placed = ViewerIconCards();
        for (int i = 0; i < placed.size(); ++i) {
            p.save();
            // Passing true combines the card's placement with the current scale instead of
            // replacing it, and save and restore keep one card's transform off the next card.
            p.setTransform(placed[i].transform, true);
            p.drawImage(QRectF(QPointF(0, 0), placed[i].size), cards[i]);
            p.restore();
        }
        DrawViewerIconLabel(p);
    });
}

namespace {

// The 64-pixel icons are the ones stored as icon.png.
QImage ViewerIcon() { return ViewerIconAt(64); }

QImage AdManagerIcon() { return AdManagerIconAt(64); }

// A 229 x 402 sample screen of the game, with the advertisement's place marked out on it. The
// result is flattened on black.
QImage GameScreen()
{
    const int w = 229, h = 402;
    const QImage back = CardBackScaled(13, 20);
    const QImage small[] = {CardFaceScaled(0, 22, 33), CardFaceScaled(21, 22, 33), CardFaceScaled(29, 22, 33),
                            CardFaceScaled(8, 22, 33),  CardFaceScaled(36, 22, 33), CardFaceScaled(5, 22, 33)};
    // The card numbers for the own hand. Each one is drawn at 24 x 37.
    const int handCards[] = {1, 4, 12, 17, 20, 24, 33, 40};
    const QImage img = Supersample(w, h, 2, [&](QPainter& p) {
        QRadialGradient felt(QPointF(w / 2.0, 120), 240);
        felt.setColorAt(0, QColor(44, 130, 80));
        felt.setColorAt(1, QColor(14, 60, 34));
        p.fillRect(QRectF(0, 0, w, h), felt);
        // title bar of the game window
        p.fillRect(QRectF(0, 0, w, 14), QColor(40, 40, 60));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 230, 240));
        p.drawPath(TextPath(QRectF(4, 0, w, 14), QStringLiteral("맞고"), SansFont(9, true),
                            Qt::AlignLeft | Qt::AlignVCenter));
        // opponent's hand
        for (int i = 0; i < 10; ++i)
            p.drawImage(QPointF(46 + i * 14, 20), back);
        // table
        const QPointF at[] = {{40, 60}, {80, 60}, {130, 60}, {170, 66}, {60, 108}, {150, 108}};
        // Six table cards at fixed places, with the draw pile drawn after them near the middle.
        for (int i = 0; i < 6; ++i)
            p.drawImage(at[i], small[i]);
        p.drawImage(QPointF(104, 104), CardBackScaled(22, 33));
        // the advertisement's place
        const QRectF ad(15, 166, 210, 70);
        p.setPen(QPen(QColor(255, 255, 255), 1.5, Qt::DashLine));
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRect(ad.adjusted(-1, -1, 1, 1));
        OutlinedText(p, ad.adjusted(0, 10, 0, -22), QStringLiteral("광고 자리"), SansFont(16, true), Qt::white,
                     QColor(20, 40, 30), 1.2);
        OutlinedText(p, ad.adjusted(0, 40, 0, -6), QStringLiteral("210 x 70"), SansFont(11, true),
                     QColor(255, 240, 180), QColor(20, 40, 30), 1);
        // own hand
        p.fillRect(QRectF(0, 320, w, 82), QColor(0, 0, 0, 70));
        for (int i = 0; i < 8; ++i) {
            const QImage c = CardFaceScaled(handCards[i], 24, 37);
            // The hand cards step 27 units apart, and odd positions drop 6 units. For example,
            // card 1 is drawn at 35, 336.
            p.drawImage(QPointF(8 + (i % 8) * 27, 330 + (i % 2) * 6), c);
        }
        // player plates
        p.setPen(QPen(QColor(226, 182, 70), 1));
        p.setBrush(QColor(0, 0, 0, 120));
        // The two score plates are 100 wide, at x 6 and at x 122.
        p.drawRoundedRect(QRectF(6, 250, 100, 60), 6, 6);
        p.drawRoundedRect(QRectF(122, 250, 100, 60), 6, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 230, 150));
        p.drawPath(TextPath(QRectF(6, 254, 100, 20), QStringLiteral("점수 7"), SansFont(11, true)));
        p.drawPath(TextPath(QRectF(122, 254, 100, 20), QStringLiteral("1고"), SansFont(11, true)));
        p.setBrush(QColor(140, 230, 255));
        p.drawPath(TextPath(QRectF(6, 280, 100, 20), QStringLiteral("3만5000"), SansFont(11, true)));
        p.drawPath(TextPath(QRectF(122, 280, 100, 20), QStringLiteral("12만"), SansFont(11, true)));
    });
    return FlattenOn(img, Qt::black);
}

// A 424 x 300 hint showing a desktop icon and the context menu with its second entry highlighted.
// The result is flattened on white.
QImage AdminHint()
{
    const int w = 424, h = 300;
    // The 64-pixel ad manager icon is scaled down to 48 x 48 for the desktop part of the hint.
    const QImage icon = AdManagerIcon().scaled(48, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage img = Supersample(w, h, 2, [&](QPainter& p) {
        p.fillRect(QRectF(0, 0, w, h), QColor(250, 250, 252));
        p.setPen(QPen(QColor(60, 90, 160), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1, 1, w - 2, h - 2));
        p.fillRect(QRectF(2, 2, w - 4, 40), QColor(60, 90, 160));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(TextPath(QRectF(14, 2, w - 20, 40), QStringLiteral("관리자 권한으로 실행하는 방법"),
                            SansFont(17, true), Qt::AlignLeft | Qt::AlignVCenter));
        // desktop with the program icon
        p.fillRect(QRectF(20, 60, 150, 200), QColor(40, 100, 150));
        p.drawImage(QPointF(70, 90), icon);
        p.setBrush(Qt::white);
        p.drawPath(TextPath(QRectF(20, 142, 150, 20), QStringLiteral("광고관리"), SansFont(12, true)));
        p.setPen(QPen(QColor(255, 255, 255, 160), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // The dashed frame around the icon and its name marks them as selected.
        p.drawRect(QRectF(62, 84, 64, 84));
        // the context menu
        const QRectF menu(150, 112, 250, 150);
        p.setPen(QPen(QColor(150, 150, 160), 1));
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawRect(menu.translated(4, 4));
        p.setBrush(QColor(245, 245, 247));
        p.drawRect(menu);
        const QString items[] = {QStringLiteral("열기(O)"), QStringLiteral("관리자 권한으로 실행(A)"),
                                 QStringLiteral("호환성 문제 해결(Y)"), QStringLiteral("바로 가기 만들기(S)"),
                                 QStringLiteral("속성(R)")};
        for (int i = 0; i < 5; ++i) {
            // The rows are 26 high with a pitch of 28. Row 1 spans y 146..172, which is where the
            // mouse pointer below is placed.
            const QRectF row(menu.left() + 3, menu.top() + 6 + i * 28, menu.width() - 6, 26);
            // Only row 1 gets the blue highlight, the shield and a bold font.
            if (i == 1) {
                p.setPen(QPen(QColor(60, 120, 220), 1));
                p.setBrush(QColor(200, 222, 255));
                p.drawRect(row);
                // the shield of elevated rights
                p.setPen(QPen(QColor(30, 60, 140), 0.8));
                p.setBrush(QColor(250, 200, 40));
                QPainterPath shield(QPointF(row.left() + 8, row.top() + 5));
                shield.lineTo(row.left() + 20, row.top() + 5);
                shield.lineTo(row.left() + 20, row.top() + 13);
                // The shield narrows from the 8..20 top edge to a point at the middle of the row,
                // 23 units down.
                shield.quadTo(QPointF(row.left() + 14, row.top() + 23), QPointF(row.left() + 14, row.top() + 23));
                shield.quadTo(QPointF(row.left() + 8, row.top() + 18), QPointF(row.left() + 8, row.top() + 13));
                shield.closeSubpath();
                p.drawPath(shield);
            }
            p.setPen(Qt::NoPen);
            p.setBrush(i == 1 ? QColor(10, 30, 90) : QColor(30, 30, 30));
            p.drawPath(TextPath(row.adjusted(28, 0, 0, 0), items[i], SansFont(14, i == 1),
                                Qt::AlignLeft | Qt::AlignVCenter));
        }
        // the mouse pointer on the highlighted entry
        QPainterPath arrow(QPointF(330, 152));
        // The pointer's tip at 330, 152 lies inside the highlighted row.
        arrow.lineTo(330, 176);
        arrow.lineTo(336, 170);
        arrow.lineTo(341, 180);
        arrow.lineTo(345, 178);
        arrow.lineTo(340, 168);
        arrow.lineTo(348, 168);
        arrow.closeSubpath();
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(Qt::white);
        p.drawPath(arrow);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(180, 20, 20));
        p.drawPath(TextPath(QRectF(10, 268, w - 20, 26),
                            QStringLiteral("아이콘에서 마우스 오른쪽 버튼 → [관리자 권한으로 실행]"),
                            SansFont(14, true)));
    });
    return FlattenOn(img, Qt::white);
}

} // namespace

// Gathers every picture the viewer needs, keyed by file name, at the base scale. The list icons,
// icon.png and adfallback.png are found only here, not in ViewerBoardPictures.
QMap<QString, QImage> ViewerPictures()
{
    QMap<QString, QImage> m;
    m.insert(QStringLiteral("emblem.png"), Emblem());
    m.insert(QStringLiteral("flash.png"), Flash());
    // The bomb frames are stored as bomb1 to bomb4. bomb4 is BombBurst's smoke frame.
    for (int f = 1; f <= 4; ++f)
        m.insert(QStringLiteral("bomb%1.png").arg(f), BombBurst(f));
    m.insert(QStringLiteral("voice_m.png"), VoiceIcon(true));
    m.insert(QStringLiteral("voice_f.png"), VoiceIcon(false));
    m.insert(QStringLiteral("list_own.png"), OwnIcon());
    m.insert(QStringLiteral("list_other.png"), PersonIcon(QColor(220, 50, 50)));
    m.insert(QStringLiteral("list_online.png"), OnlineIcon());
    m.insert(QStringLiteral("player1.png"), PlayerPicture(0));
    m.insert(QStringLiteral("player2.png"), PlayerPicture(1));
    m.insert(QStringLiteral("mode_own.png"), ModePicture(QStringLiteral("내기보"), QColor(255, 220, 40), Qt::black));
    m.insert(QStringLiteral("mode_other.png"), ModePicture(QStringLiteral("타인"), QColor(220, 40, 40), Qt::white));
    m.insert(QStringLiteral("mode_online.png"),
             ModePicture(QStringLiteral("온라인"), QColor(40, 180, 70), Qt::white));
    m.insert(QStringLiteral("leader.png"), Leader());
    m.insert(QStringLiteral("sweep.png"), TurnPicture(0));
    m.insert(QStringLiteral("ttadak.png"), TurnPicture(1));
    m.insert(QStringLiteral("pitaken.png"), TurnPicture(2));
    m.insert(QStringLiteral("icon.png"), ViewerIcon());
    // The shown code does not define AdFallbackPicture; its result is stored as it comes.
    m.insert(QStringLiteral("adfallback.png"), AdFallbackPicture());
    return m;
}

// Uses the same file names as ViewerPictures for the pictures that lie on the board, each drawn at
// `scale`. This set covers fewer names, so callers that also need the list icons or the icon take
// them from ViewerPictures.
QMap<QString, QImage> ViewerBoardPictures(int scale)
{
    QMap<QString, QImage> m;
    m.insert(QStringLiteral("emblem.png"), Emblem(scale));
    m.insert(QStringLiteral("flash.png"), Flash(scale));
    for (int f = 1; f <= 4; ++f)
        m.insert(QStringLiteral("bomb%1.png").arg(f), BombBurst(f, scale));
    m.insert(QStringLiteral("voice_m.png"), VoiceIcon(true, scale));
    m.insert(QStringLiteral("voice_f.png"), VoiceIcon(false, scale));
    m.insert(QStringLiteral("leader.png"), Leader(scale));
    m.insert(QStringLiteral("sweep.png"), TurnPicture(0, scale));
    m.insert(QStringLiteral("ttadak.png"), TurnPicture(1, scale));
    m.insert(QStringLiteral("pitaken.png"), TurnPicture(2, scale));
    // The record info panel, which lies on the board and grows with it.
    m.insert(QStringLiteral("player1.png"), PlayerPicture(0, scale));
    // The player and mode pictures go through the same scale as the rest, so the info panel grows
    // along with the board.
    m.insert(QStringLiteral("player2.png"), PlayerPicture(1, scale));
    m.insert(QStringLiteral("mode_own.png"), ModePicture(QStringLiteral("내기보"), QColor(255, 220, 40), Qt::black, scale));
    m.insert(QStringLiteral("mode_other.png"), ModePicture(QStringLiteral("타인"), QColor(220, 40, 40), Qt::white, scale));
    m.insert(QStringLiteral("mode_online.png"),
             ModePicture(QStringLiteral("온라인"), QColor(40, 180, 70), Qt::white, scale));
    return m;
}

// The ad manager's three pictures, all at their base size.
QMap<QString, QImage> AdManagerPictures()
{
    QMap<QString, QImage> m;
    m.insert(QStringLiteral("gamescreen.png"), GameScreen());
    m.insert(QStringLiteral("admin.png"), AdminHint());
    m.insert(QStringLiteral("icon.png"), AdManagerIcon());
    return m;
}

} // namespace zivi::art
