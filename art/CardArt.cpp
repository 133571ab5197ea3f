/*
 * Draws card pictures with QPainter paths in a 36 by 55 unit space and turns them into images.
 * DrawFace maps a card number from 0 to 47 to a month (card / 4 + 1) and a slot (card % 4), builds
 * the picture from small scene helpers, then adds corner marks; DrawBonus, DrawBack and DrawBomb
 * draw the other pictures. RenderCard wraps any of these: it scales to the pixel size, paints the
 * face, clips to an inset card shape, runs the drawing, then strokes the outline on top. Public
 * functions return single images, expose those same steps for a caller's own painter, and pack
 * every image into one grid sheet.
 */
#include "art/CardArt.h"

#include "art/Draw.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <functional>

namespace zivi::art {
namespace {

using Painter = QPainter;
// Short aliases for the card's logical size; every helper below draws in these units, and the
// mirror transforms flip about x = W.
constexpr qreal W = kCardWidth;
constexpr qreal H = kCardHeight;

// Shared palette. kFace is the card paper, kInk the outline and detail stroke colour, and kSkyRed
// the red used for skies and ground bands.
const QColor kFace(251, 244, 226);
const QColor kInk(40, 26, 20);
const QColor kRed(210, 32, 40);
const QColor kSkyRed(222, 58, 52);
const QColor kPine(28, 104, 58);
const QColor kPineDark(14, 62, 36);
const QColor kBlue(30, 70, 190);
const QColor kGold(246, 196, 48);

// Builds the rounded card outline shrunk by `inset` on every side. The corner radius shrinks by
// half the inset, so the nested outlines stay close to concentric: inset 0.3 gives radius 3.05,
// 0.45 gives 2.975 and 1.0 gives 2.7.
QPainterPath CardShape(qreal inset = 0)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(inset, inset, W - 2 * inset, H - 2 * inset), 3.2 - inset * 0.5, 3.2 - inset * 0.5);
    return path;
}

// Fills the card shape, inset by 0.3, with the face colour and no stroke; it is the bottom layer
// of every card.
void DrawCardBaseIn(Painter& p, QColor face)
{
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawPath(CardShape(0.3));
}

void DrawCardOutlineIn(Painter& p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 0.9));
    p.drawPath(CardShape(0.45));
}

// Renders a card-shaped picture at any size; `draw` works in 36 x 55 units, clipped to the card.
QImage RenderCard(int width, int height, QColor face, const std::function<void(Painter&)>& draw)
{
    // Picks the supersampling factor so small cards get more oversampling. It is 216 divided by
    // the width, but never below 4: width 36 gives 6, width 108 gives 2 and is raised to 4, and a
    // width of 0 is treated as 1, giving 216.
    const int factor = std::max(4, 216 / std::max(1, width));
    const QImage img = Supersample(width, height, factor, [&](Painter& p) {
        // Maps the W by H design units onto the pixel size, so every helper can use fixed
        // coordinates whatever the output size.
        p.scale(width / W, height / H);
        DrawCardBaseIn(p, face);
        // The clip is set inside save/restore so the outline drawn afterwards is not clipped. The
        // 1.0 inset keeps the picture just inside the 0.45 outline, which then covers the seam.
        p.save();
        p.setClipPath(CardShape(1.0));
        draw(p);
        p.restore();
        DrawCardOutlineIn(p);
    });
    // Corners outside the rounded card: a dark table colour, so the card reads as one shape.
    return FlattenOn(img, QColor(24, 40, 30));
}

// --- marks ------------------------------------------------------------------------------------

void BrightMark(Painter& p)
{
    // Red disc in the top-left corner with a white glyph centred in it; DrawFace adds it to five
    // cards.
    p.save();
    p.setPen(QPen(QColor(120, 10, 14), 0.6));
    p.setBrush(kRed);
    const QRectF r(1.6, 1.6, 11, 11);
    p.drawEllipse(r);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The text rectangle is nudged down by 0.2 units, applied through adjusted() to both the top
    // and bottom edges.
    p.drawPath(TextPath(r.adjusted(0, 0.2, 0, 0.2), QStringLiteral("光"), SansFont(9.2, true)));
    p.restore();
}

// Gold disc with a "2" in the bottom-left corner, placed 12.6 units above the bottom edge so it
// mirrors the top-left mark.
void DoubleMark(Painter& p)
{
    p.save();
    const QRectF r(1.7, H - 12.6, 10.5, 10.5);
    p.setPen(QPen(QColor(110, 70, 0), 0.6));
    p.setBrush(kGold);
    p.drawEllipse(r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 20, 10));
    p.drawPath(TextPath(r.adjusted(0, 0.3, 0, 0.3), QStringLiteral("2"), RoundFont(9.5, true)));
    p.restore();
}

// A hanging paper ribbon; `text` is written down it (empty for a plain ribbon).
void Ribbon(Painter& p, QColor colour, const QString& text, QPointF top = QPointF(17, 7), qreal angle = -8,
            QColor stripe = QColor())
{
    // Works in a local frame: the origin is the ribbon's top centre, then the frame is rotated by
    // `angle` degrees, so the shape and text below use upright coordinates.
    p.save();
    p.translate(top);
    p.rotate(angle);
    const qreal w = 8.2, h = 30;
    QPainterPath path;
    // The outline runs across the top, down the right side, in to a notch 2.6 units above the
    // bottom at the centre, and back out to the bottom-left corner, which gives the swallow-tail
    // end.
    path.moveTo(-w / 2, 0);
    path.lineTo(w / 2, 0);
    path.lineTo(w / 2, h);
    path.lineTo(0, h - 2.6);
    path.lineTo(-w / 2, h);
    path.closeSubpath();
    p.setPen(QPen(colour.darker(170), 0.7));
    p.setBrush(colour);
    p.drawPath(path);
    // A default QColor is invalid, so only callers that pass a stripe get the two bands: the
    // stripe colour at y 9 to 13 and a fixed blue band at y 17 to 21.
    if (stripe.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(stripe);
        p.drawRect(QRectF(-w / 2 + 0.4, 9, w - 0.8, 4));
        p.setBrush(QColor(30, 80, 200));
        p.drawRect(QRectF(-w / 2 + 0.4, 17, w - 0.8, 4));
    }
    // the cord it hangs on
    p.setPen(QPen(colour.darker(200), 0.5));
    p.drawLine(QPointF(-w / 2, 0.6), QPointF(w / 2, 0.6));
    // Each character sits in its own 8 unit tall cell, stepping down by 8.4 from y 3.5. Two
    // characters fill y 3.5 to 20.3; a fourth would end at 36.7, past the 30 unit ribbon.
    if (!text.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(15, 10, 10));
        for (int i = 0; i < text.size(); ++i)
            p.drawPath(TextPath(QRectF(-w / 2, 3.5 + i * 8.4, w, 8), text.mid(i, 1), SerifFont(7.4, true)));
    }
    p.restore();
}

// --- plants -----------------------------------------------------------------------------------

void PineClump(Painter& p, QPointF c, qreal r)
{
    // Draws one foliage pad as a flat ellipse 1.35r wide and 0.72r tall, with light needle lines.
    p.save();
    p.setPen(QPen(kPineDark, 0.5));
    p.setBrush(kPine);
    QPainterPath path;
    path.addEllipse(c, r * 1.35, r * 0.72);
    p.drawPath(path);
    p.setPen(QPen(QColor(120, 190, 120), 0.45));
    // Seven strokes, i from -3 to 3. The bottom ends spread at 0.38r per step against 0.33r at the
    // top, so the needles fan out slightly downward.
    for (int i = -3; i <= 3; ++i)
        p.drawLine(c + QPointF(i * r * 0.33, -r * 0.45), c + QPointF(i * r * 0.38, r * 0.35));
    p.restore();
}

void Pine(Painter& p, bool mirror, qreal shift = 0)
{
    // A pine tree anchored at the bottom-left. The mirror flag redraws it against the right edge.
    p.save();
    // Translate by W and then scale x by -1, so a point at x is drawn at W - x. The same flip is
    // used by every plant helper below.
    if (mirror) {
        p.translate(W, 0);
        p.scale(-1, 1);
    }
    // The shift is applied after the flip, so with mirror set a positive shift moves the tree
    // toward the left edge instead of the right.
    p.translate(shift, 0);
    p.setPen(QPen(QColor(96, 56, 30), 2.6, Qt::SolidLine, Qt::RoundCap));
    QPainterPath trunk(QPointF(6, 56));
    trunk.cubicTo(QPointF(10, 42), QPointF(4, 34), QPointF(13, 22));
    p.setBrush(Qt::NoBrush);
    p.drawPath(trunk);
    p.setPen(QPen(QColor(96, 56, 30), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 38), QPointF(22, 33));
    p.drawLine(QPointF(12, 26), QPointF(26, 18));
    // The clumps are drawn after the trunk and branches so the foliage covers the branch tips.
    PineClump(p, QPointF(14, 19), 5.5);
    PineClump(p, QPointF(25, 30), 5.2);
    PineClump(p, QPointF(8, 36), 4.2);
    PineClump(p, QPointF(26, 16), 3.8);
    p.restore();
}

void Plum(Painter& p, bool mirror, int seed)
{
    // A zig-zag plum branch with seven blossoms whose size and last Blossom argument come from a
    // Noise seeded by the caller; DrawFace passes the card number.
    p.save();
    if (mirror) {
        p.translate(W, 0);
        p.scale(-1, 1);
    }
    p.setPen(QPen(QColor(30, 22, 20), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath branch(QPointF(2, 52));
    branch.lineTo(12, 40);
    branch.lineTo(9, 28);
    branch.lineTo(20, 16);
    branch.lineTo(30, 8);
    p.drawPath(branch);
    p.setPen(QPen(QColor(30, 22, 20), 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 40), QPointF(27, 36));
    p.drawLine(QPointF(9, 28), QPointF(3, 20));
    const QColor petal(214, 30, 62), heart(255, 236, 160);
    Noise n(seed);
    // The blossom positions sit on the branch vertices (20,16), (12,40) and on the ends of the two
    // side twigs, so the flowers cover the joints.
    const QPointF spots[] = {{20, 16}, {29, 9}, {27, 36}, {12, 40}, {4, 21}, {16, 24}, {22, 38}};
    for (const QPointF& s : spots)
        Blossom(p, s, 3.0 + n.range(-0.4, 0.4), petal, heart, 5, n.range(0, 1));
    p.restore();
}

void Cherry(Painter& p, int clusters, bool mirror)
{
    // Two crossing branches with up to nine fixed blossom spots, filled in array order.
    p.save();
    if (mirror) {
        p.translate(W, 0);
        p.scale(-1, 1);
    }
    p.setPen(QPen(QColor(80, 40, 30), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 10), QPointF(36, 4));
    p.drawLine(QPointF(10, 8), QPointF(16, 20));
    const QColor petal(247, 170, 196), heart(214, 40, 90);
    const QPointF spots[] = {{6, 7}, {14, 11}, {24, 6}, {32, 10}, {17, 20}, {10, 17}, {28, 17}, {21, 28}, {7, 26}};
    // The count is capped at 9, the size of `spots`, so a larger `clusters` cannot read past the
    // array; 0 or a negative count draws bare branches.
    for (int i = 0; i < clusters && i < 9; ++i)
        Blossom(p, spots[i], 3.6, petal, heart, 5, i * 0.7);
    p.restore();
}

void Strands(Painter& p, QColor stem, QColor leaf, QColor flower, bool hanging, int seed)
{
    // Six wavy stems spread across the card, either hanging from the top edge or rising from the
    // bottom, each with alternating leaves and a small flower on every third leaf.
    p.save();
    Noise n(seed);
    for (int s = 0; s < 6; ++s) {
        // The stems start 6 units apart from x 3 with up to 1 unit of jitter, so the sixth sits
        // near x 33, inside the 36 wide card.
        const qreal x0 = 3 + s * 6.0 + n.range(-1, 1);
        QPainterPath path;
        if (hanging) {
            path.moveTo(x0, 0);
            // Hanging stems end at y 42 ± 6 and rising ones at y 12 ± 6, so the stem lengths
            // differ from strand to strand.
            path.cubicTo(QPointF(x0 + 4, 14), QPointF(x0 - 3, 30), QPointF(x0 + 2, 42 + n.range(-6, 6)));
        } else {
            path.moveTo(x0, 56);
            path.cubicTo(QPointF(x0 - 4, 40), QPointF(x0 + 5, 26), QPointF(x0 + 1, 12 + n.range(-6, 6)));
        }
        p.setPen(QPen(stem, 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        for (int k = 1; k <= 7; ++k) {
            // Leaves are placed at fractions 1/8 to 7/8 along the curve, leaving both ends bare.
            const qreal t = k / 8.0;
            const QPointF at = path.pointAtPercent(t);
            // Odd k puts the leaf to the right and even k to the left. The flower goes to the
            // opposite side, so on k = 3 and 6 it does not overlap the leaf.
            const qreal side = (k % 2) ? 1 : -1;
            Leaf(p, at, at + QPointF(side * 3.2, hanging ? 1.6 : -1.6), 1.1, leaf);
            if (k % 3 == 0)
                Blossom(p, at + QPointF(-side * 1.2, 0), 1.3, flower, flower.lighter(150), 4);
        }
    }
    p.restore();
}

void Iris(Painter& p, bool mirror, int flowers)
{
    // Seven blade leaves with up to three flowers on top.
    p.save();
    if (mirror) {
        p.translate(W, 0);
        p.scale(-1, 1);
    }
    const QColor leaf(40, 120, 70);
    for (int i = 0; i < 7; ++i) {
        const qreal x = 4 + i * 4.6;
        // Blades start at y 57, below the 55 unit bottom edge, so the card clip hides their bases.
        // Odd blades lean right by 5 and even ones left by 3; tip heights cycle through 14, 18 and
        // 22 by i % 3.
        Leaf(p, QPointF(x, 57), QPointF(x + (i % 2 ? 5 : -3), 14 + (i % 3) * 4), 1.5, leaf);
    }
    const QColor purple(88, 52, 170), pale(170, 140, 230);
    const QPointF spots[] = {{10, 16}, {25, 12}, {18, 24}};
    // The count is capped at the three entries in `spots`.
    for (int i = 0; i < flowers && i < 3; ++i) {
        p.setPen(QPen(purple.darker(150), 0.4));
        p.setBrush(purple);
        const QPointF c = spots[i];
        // Each flower is drawn from back to front: two purple side petals, a pale upright petal
        // over them, then a yellow centre.
        p.drawEllipse(c + QPointF(-2.2, 0), 2.4, 1.5);
        p.drawEllipse(c + QPointF(2.2, 0), 2.4, 1.5);
        p.setBrush(pale);
        p.drawEllipse(c + QPointF(0, -1.8), 1.5, 2.6);
        p.setBrush(QColor(250, 220, 60));
        p.drawEllipse(c + QPointF(0, 0.5), 0.7, 0.7);
    }
    p.restore();
}

void Peony(Painter& p, QPointF c, qreal r)
{
    // Leaves are drawn first so the petals overlap their inner ends.
    p.save();
    Leaf(p, c + QPointF(-r * 0.3, r * 0.4), c + QPointF(-r * 1.7, r * 1.6), r * 0.5, QColor(30, 110, 60));
    Leaf(p, c + QPointF(r * 0.3, r * 0.4), c + QPointF(r * 1.8, r * 1.3), r * 0.5, QColor(30, 110, 60));
    Leaf(p, c, c + QPointF(r * 0.2, r * 2.4), r * 0.45, QColor(20, 90, 50));
    const QColor outer(196, 20, 50), inner(236, 80, 110);
    p.setPen(QPen(outer.darker(150), 0.5));
    p.setBrush(outer);
    // Eight outer petals at 45 degree steps, centred 0.6r from c. With r = 8 each petal has radius
    // 4 and its centre lies 4.8 units out.
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * r * 0.6, r * 0.5, r * 0.5);
    }
    p.setBrush(inner);
    // Five inner petals on a smaller 0.3r ring, turned 0.3 radians so they do not line up with the
    // outer ring.
    for (int i = 0; i < 5; ++i) {
        const qreal a = i * 2 * M_PI / 5 + 0.3;
        p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * r * 0.3, r * 0.35, r * 0.35);
    }
    p.setBrush(QColor(250, 210, 80));
    p.drawEllipse(c, r * 0.18, r * 0.18);
    p.restore();
}

void Chrysanthemum(Painter& p, QPointF c, qreal r, QColor petal)
{
    // Sixteen narrow petals rotated 22.5 degrees apart, which covers the full 360 degrees, then an
    // orange centre over their inner ends.
    p.save();
    p.setPen(QPen(petal.darker(150), 0.35));
    p.setBrush(petal);
    for (int i = 0; i < 16; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 22.5);
        // In the rotated frame each petal spans from r above the centre down to 0.25r above it, so
        // the petals leave a small ring free for the centre disc.
        p.drawEllipse(QRectF(-r * 0.16, -r, r * 0.32, r * 0.75));
        p.restore();
    }
    p.setBrush(QColor(230, 120, 20));
    p.drawEllipse(c, r * 0.32, r * 0.32);
    p.restore();
}

void ChrysanthemumPlant(Painter& p, bool mirror, QColor petal)
{
    // Two stems with four pairs of leaves, one large flower on the left stem and one smaller
    // flower on the right.
    p.save();
    if (mirror) {
        p.translate(W, 0);
        p.scale(-1, 1);
    }
    p.setPen(QPen(QColor(40, 100, 40), 1.0));
    p.drawLine(QPointF(10, 56), QPointF(12, 20));
    p.drawLine(QPointF(24, 56), QPointF(24, 34));
    for (int i = 0; i < 4; ++i) {
        // The left stem's leaves alternate their tips between x 3 and x 19 as i changes parity,
        // stepping up 8 units each time; the right stem's leaves alternate between x 32 and x 18.
        Leaf(p, QPointF(11, 50 - i * 8), QPointF(3 + (i % 2) * 16, 44 - i * 8), 2.0, QColor(40, 120, 50));
        Leaf(p, QPointF(24, 52 - i * 5), QPointF(32 - (i % 2) * 14, 47 - i * 6), 1.8, QColor(40, 120, 50));
    }
    Chrysanthemum(p, QPointF(12, 16), 7, petal);
    Chrysanthemum(p, QPointF(26, 32), 5.5, petal);
    p.restore();
}

void MapleLeaf(Painter& p, QPointF c, qreal r, QColor colour, qreal turn)
{
    // A star-like maple leaf centred on c and turned by `turn` degrees.
    p.save();
    p.translate(c);
    p.rotate(turn);
    QPainterPath path;
    const int points = 7;
    // 2 × points + 1 vertices: even i lies on the outer radius r and odd i on the inner radius
    // 0.45r, stepping π/7 from straight up. The last vertex, i = 14, returns to the start angle.
    for (int i = 0; i <= points * 2; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / points;
        const qreal rr = (i % 2 == 0) ? r : r * 0.45;
        // Vertices whose sine exceeds 0.6, the lower lobes, have their y squashed to 60%. This
        // flattens the bottom of the leaf, where the stem line drawn next hangs down to 1.1r.
        const QPointF q(std::cos(a) * rr, std::sin(a) * rr * (std::sin(a) > 0.6 ? 0.6 : 1));
        if (i == 0)
            path.moveTo(q);
        else
            path.lineTo(q);
    }
    path.closeSubpath();
    p.setPen(QPen(colour.darker(160), 0.4));
    p.setBrush(colour);
    p.drawPath(path);
    p.setPen(QPen(colour.darker(180), 0.4));
    p.drawLine(QPointF(0, 0), QPointF(0, r * 1.1));
    p.restore();
}

void Maple(Painter& p, bool mirror, int seed)
{
    // Two bare branches with seven leaves at fixed spots. Colour and tilt come from a Noise seeded
    // by the caller.
    p.save();
    if (mirror) {
        p.translate(W, 0);
        p.scale(-1, 1);
    }
    p.setPen(QPen(QColor(90, 50, 30), 1.0));
    p.drawLine(QPointF(36, 4), QPointF(6, 30));
    p.drawLine(QPointF(20, 18), QPointF(26, 40));
    Noise n(seed);
    const QPointF spots[] = {{8, 29}, {16, 20}, {27, 11}, {24, 38}, {30, 24}, {12, 42}, {20, 30}};
    for (const QPointF& s : spots) {
        // Each leaf takes one n.unit() for its colour and one n.range() for its tilt: red when the
        // unit draw is below 0.7, orange otherwise.
        const QColor c = n.unit() < 0.7 ? QColor(206, 36, 28) : QColor(236, 120, 30);
        MapleLeaf(p, s, 4.2, c, n.range(-30, 30));
    }
    p.restore();
}

void Paulownia(Painter& p, bool mirror, bool yellowSky)
{
    p.save();
    // The yellow background is filled before the mirror transform. It covers the whole card, so
    // the flip would make no difference to it.
    if (yellowSky) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 214, 90));
        p.drawRect(QRectF(0, 0, W, H));
    }
    if (mirror) {
        p.translate(W, 0);
        p.scale(-1, 1);
    }
    // flower stalk
    p.setPen(QPen(QColor(70, 60, 40), 1.0));
    p.drawLine(QPointF(18, 24), QPointF(18, 6));
    // Six buds alternate between yellow (even i) and purple (odd i) and between left and right of
    // the stalk, stepping 3 units down from y 6.
    for (int i = 0; i < 6; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(i % 2 ? QColor(160, 100, 200) : QColor(240, 200, 60));
        p.drawEllipse(QPointF(18 + (i % 2 ? 2.2 : -2.2), 6 + i * 3.0), 1.7, 1.5);
    }
    // big dark leaves
    const QColor leaf(22, 26, 24);
    // Draws one leaf centred at c, scaled by r and rotated by `turn` degrees. Its fill, outline
    // and vein colours come from `leaf` and fixed pens.
    auto bigLeaf = [&](QPointF c, qreal r, qreal turn) {
        p.save();
        p.translate(c);
        p.rotate(turn);
        // a broad heart-shaped leaf with a pointed tip
        QPainterPath path(QPointF(0, r * 0.85));
        // The two cubic halves meet at the bottom notch (0, 0.85r) and the top tip (0, -1.15r),
        // and mirror each other about the y axis.
        path.cubicTo(QPointF(-r * 1.35, r * 0.75), QPointF(-r * 1.2, -r * 0.6), QPointF(0, -r * 1.15));
        path.cubicTo(QPointF(r * 1.2, -r * 0.6), QPointF(r * 1.35, r * 0.75), QPointF(0, r * 0.85));
        p.setPen(QPen(QColor(120, 150, 120), 0.5));
        p.setBrush(leaf);
        p.drawPath(path);
        p.setPen(QPen(QColor(150, 175, 150), 0.6));
        p.drawLine(QPointF(0, r * 0.85), QPointF(0, -r * 0.95));
        for (int k = 0; k < 3; ++k) {
            // Three pairs of side veins at y = 0.35r, -0.1r and -0.55r, each rising 0.35r toward
            // the leaf edge.
            const qreal y = r * (0.35 - k * 0.45);
            p.drawLine(QPointF(0, y), QPointF(-r * 0.7, y - r * 0.35));
            p.drawLine(QPointF(0, y), QPointF(r * 0.7, y - r * 0.35));
        }
        p.restore();
    };
    // The centre leaf is drawn last, so it overlaps the inner edges of the two outer leaves.
    bigLeaf(QPointF(10, 40), 9, -20);
    bigLeaf(QPointF(27, 43), 8.5, 25);
    bigLeaf(QPointF(18, 32), 7, 0);
    p.restore();
}

void Willow(Painter& p, bool mirror)
{
    // Four hanging strands from the top edge. The mirror flag moves them from the right side to
    // the left.
    p.save();
    if (mirror) {
        p.translate(W, 0);
        p.scale(-1, 1);
    }
    const QColor stem(40, 90, 50), leaf(70, 150, 70);
    for (int s = 0; s < 4; ++s) {
        // Strands start 5 units apart from x 20 and end 4 units apart from x 22, so they converge
        // slightly toward the bottom.
        QPainterPath path(QPointF(20 + s * 5, 0));
        path.cubicTo(QPointF(16 + s * 5, 12), QPointF(26 + s * 4, 24), QPointF(22 + s * 4, 40));
        p.setPen(QPen(stem, 0.7));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        // Eight leaves per strand at fractions 1/9 to 8/9, alternating right (odd k) and left
        // (even k).
        for (int k = 1; k < 9; ++k) {
            const QPointF at = path.pointAtPercent(k / 9.0);
            Leaf(p, at, at + QPointF((k % 2 ? 2.6 : -2.6), 1.5), 0.8, leaf);
        }
    }
    p.restore();
}

void Rain(Painter& p, QColor colour)
{
    p.save();
    p.setPen(QPen(colour, 0.5));
    // The seed is fixed at 77, so every call scatters its 26 streaks at the same positions.
    Noise n(77);
    for (int i = 0; i < 26; ++i) {
        // Each streak runs 2 units left as it drops 5. Starting x values up to W + 8 let streaks
        // enter from past the right edge, where the card clip trims them.
        const qreal x = n.range(0, W + 8), y = n.range(0, H);
        p.drawLine(QPointF(x, y), QPointF(x - 2, y + 5));
    }
    p.restore();
}

void Sky(Painter& p, QColor colour, qreal height)
{
    p.save();
    p.setPen(Qt::NoPen);
    // Vertical gradient from `colour` at the top to a 12% lighter tone at `height`. Only the band
    // from 0 to `height` is filled; height 55 covers the whole card.
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, colour);
    g.setColorAt(1, colour.lighter(112));
    p.setBrush(g);
    p.drawRect(QRectF(0, 0, W, height));
    p.restore();
}

void Hill(Painter& p, bool mirror, int seed)
{
    // A dark hill rising from the left, with 22 pale grass strokes from a seeded Noise.
    p.save();
    if (mirror) {
        p.translate(W, 0);
        p.scale(-1, 1);
    }
    // The silhouette runs from x -2 to 38, past both 36 unit edges, so the clip hides its sides
    // and no gap shows at the card edge.
    QPainterPath hill(QPointF(-2, 57));
    hill.lineTo(-2, 34);
    hill.cubicTo(QPointF(10, 22), QPointF(26, 24), QPointF(38, 32));
    hill.lineTo(38, 57);
    hill.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(22, 20, 24));
    p.drawPath(hill);
    Noise n(seed);
    p.setPen(QPen(QColor(230, 230, 220), 0.45));
    for (int i = 0; i < 22; ++i) {
        const qreal x = n.range(0, W);
        // Grass bases fall between y 30 and 54. Each stroke leans up to 1.5 units either way and
        // rises 2 to 5 units.
        const qreal y = 30 + n.range(0, 24);
        p.drawLine(QPointF(x, y), QPointF(x + n.range(-1.5, 1.5), y - n.range(2, 5)));
    }
    p.restore();
}

// --- animals and objects ----------------------------------------------------------------------

void Crane(Painter& p)
{
    // A standing bird built from back to front: legs, white body, black tail, dark neck, white
    // head with a red crown, then the beak.
    p.save();
    p.setPen(QPen(kInk, 0.5));
    // legs
    p.drawLine(QPointF(22, 44), QPointF(21, 53));
    p.drawLine(QPointF(25, 44), QPointF(27, 53));
    // body
    p.setBrush(Qt::white);
    QPainterPath body(QPointF(14, 38));
    body.cubicTo(QPointF(16, 30), QPointF(30, 30), QPointF(32, 40));
    body.cubicTo(QPointF(28, 46), QPointF(18, 46), QPointF(14, 38));
    p.drawPath(body);
    // black tail
    p.setBrush(QColor(20, 20, 20));
    QPainterPath tail(QPointF(28, 38));
    tail.quadTo(QPointF(35, 42), QPointF(34, 46));
    tail.quadTo(QPointF(29, 44), QPointF(26, 41));
    p.drawPath(tail);
    // neck and head
    p.setPen(QPen(QColor(20, 20, 20), 1.6, Qt::SolidLine, Qt::RoundCap));
    QPainterPath neck(QPointF(17, 36));
    neck.cubicTo(QPointF(12, 28), QPointF(20, 24), QPointF(15, 19));
    p.setBrush(Qt::NoBrush);
    p.drawPath(neck);
    p.setPen(QPen(kInk, 0.4));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(15, 18.5), 1.7, 1.4);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(15.3, 17.2), 0.9, 0.8);
    p.setPen(QPen(QColor(60, 50, 30), 0.6));
    p.drawLine(QPointF(13.5, 18.8), QPointF(9.5, 20));
    p.restore();
}

void SmallBird(Painter& p, QPointF c, qreal s, QColor body, QColor wing, bool flying, bool faceLeft)
{
    // A small bird centred on c, scaled by s. faceLeft negates the x scale, so the head and beak
    // at positive x end up on the left.
    p.save();
    p.translate(c);
    p.scale(faceLeft ? -s : s, s);
    p.setPen(QPen(kInk, 0.35));
    // Raised wings are drawn before the body so the body covers their roots. A perched bird
    // instead gets a folded wing ellipse drawn on top of the body.
    if (flying) {
        p.setBrush(wing);
        QPainterPath wings(QPointF(-1, 0));
        wings.quadTo(QPointF(-4, -6), QPointF(-8, -5));
        wings.quadTo(QPointF(-4, -2), QPointF(-1, 0));
        wings.moveTo(1, 0);
        wings.quadTo(QPointF(3, -7), QPointF(7, -7));
        wings.quadTo(QPointF(4, -2), QPointF(1, 0));
        p.drawPath(wings);
    }
    p.setBrush(body);
    p.drawEllipse(QPointF(0, 0), 3.6, 2.2);
    p.drawEllipse(QPointF(3.2, -1.2), 1.7, 1.6);
    // tail
    QPainterPath tail(QPointF(-3, 0));
    tail.lineTo(-6.5, -1.5);
    tail.lineTo(-6, 1.2);
    tail.closeSubpath();
    p.drawPath(tail);
    if (!flying) {
        p.setBrush(wing);
        p.drawEllipse(QPointF(-0.5, -0.3), 2.2, 1.3);
    }
    // The eye and beak are drawn without a stroke, so the 0.35 outline does not swamp these small
    // shapes.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(3.7, -1.5), 0.45, 0.45);
    p.setBrush(QColor(230, 150, 30));
    QPainterPath beak(QPointF(4.7, -1.3));
    beak.lineTo(6.2, -0.9);
    beak.lineTo(4.7, -0.5);
    p.drawPath(beak);
    p.restore();
}

void Goose(Painter& p, QPointF c, qreal s)
{
    // A black V-shaped silhouette of a flying bird, centred on c and scaled by s, with no outline.
    p.save();
    p.translate(c);
    p.scale(s, s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 24));
    QPainterPath path(QPointF(-5, 0));
    path.quadTo(QPointF(-1, -5), QPointF(0, -1));
    path.quadTo(QPointF(1, -5), QPointF(5, -1));
    path.quadTo(QPointF(2, 0), QPointF(3.5, 1.5));
    path.lineTo(0, 1);
    path.quadTo(QPointF(-2, 1), QPointF(-5, 0));
    p.drawPath(path);
    p.restore();
}

void Curtain(Painter& p)
{
    // The save/restore around the drape clip limits the clip to the stripes and crest, so the top
    // edge drawn afterwards is not cut in half by it.
    p.save();
    QPainterPath drape(QPointF(0, 30));
    drape.cubicTo(QPointF(10, 27), QPointF(26, 34), QPointF(36, 29));
    drape.lineTo(36, 56);
    drape.lineTo(0, 56);
    drape.closeSubpath();
    // IntersectClip combines the drape with the card clip already set by RenderCard, so the
    // stripes stay inside both.
    p.setClipPath(drape, Qt::IntersectClip);
    // Eight 4.8 unit stripes from x -2 reach x 36.4, covering the full 36 unit width. Odd stripes
    // are white and even ones red.
    for (int i = 0; i < 8; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(i % 2 ? QColor(250, 250, 245) : kRed);
        p.drawRect(QRectF(i * 4.8 - 2, 0, 4.8, 60));
    }
    // crest
    p.setBrush(QColor(250, 250, 245));
    p.setPen(QPen(kInk, 0.6));
    p.drawEllipse(QPointF(20, 44), 5, 5);
    p.setPen(QPen(kRed, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(20, 44), 2.5, 2.5);
    p.restore();
    p.save();
    p.setPen(QPen(kInk, 0.6));
    p.setBrush(Qt::NoBrush);
    // Repeats the drape's top curve exactly, so the ink line sits on the clipped stripe edge.
    QPainterPath edge(QPointF(0, 30));
    edge.cubicTo(QPointF(10, 27), QPointF(26, 34), QPointF(36, 29));
    p.drawPath(edge);
    p.restore();
}

void Bridge(Painter& p)
{
    p.save();
    const QColor wood(150, 96, 50);
    // Three planks, each translated and then rotated: planks 0 and 2 tilt +24 degrees at y 30, and
    // plank 1 tilts -24 degrees at y 38, giving a zig-zag walkway.
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(3 + i * 11, 30 + (i % 2) * 8);
        p.rotate(i % 2 ? -24 : 24);
        p.setPen(QPen(wood.darker(160), 0.5));
        p.setBrush(wood);
        p.drawRect(QRectF(0, 0, 14, 4.2));
        p.setPen(QPen(wood.darker(140), 0.35));
        // Four board seams at 2.8 unit steps split each 14 unit plank into five boards.
        for (int k = 1; k < 5; ++k)
            p.drawLine(QPointF(k * 2.8, 0), QPointF(k * 2.8, 4.2));
        p.restore();
    }
    // The three posts are drawn after the planks, so they hang down from under the walkway.
    p.setPen(QPen(wood.darker(180), 1.0));
    p.drawLine(QPointF(6, 38), QPointF(6, 50));
    p.drawLine(QPointF(17, 41), QPointF(17, 53));
    p.drawLine(QPointF(28, 37), QPointF(28, 50));
    p.restore();
}

void Butterfly(Painter& p, QPointF c, qreal s, QColor wing)
{
    // Two upper wings in `wing`, two lighter lower wings, then a dark body and antennae over them,
    // all centred on c and scaled by s.
    p.save();
    p.translate(c);
    p.scale(s, s);
    p.setPen(QPen(kInk, 0.4));
    p.setBrush(wing);
    p.drawEllipse(QPointF(-2.6, -1.8), 2.8, 2.2);
    p.drawEllipse(QPointF(2.6, -1.8), 2.8, 2.2);
    p.setBrush(wing.lighter(130));
    p.drawEllipse(QPointF(-1.8, 1.6), 1.7, 1.5);
    p.drawEllipse(QPointF(1.8, 1.6), 1.7, 1.5);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(0, 0), 0.6, 2.6);
    p.drawLine(QPointF(0, -2.4), QPointF(-1.2, -4.2));
    p.drawLine(QPointF(0, -2.4), QPointF(1.2, -4.2));
    p.restore();
}

void Boar(Painter& p)
{
    // A side view facing right: body ellipse, wedge head, snout, then legs, bristles, eye and a
    // white tusk on top.
    p.save();
    const QColor fur(120, 64, 34);
    p.setPen(QPen(kInk, 0.5));
    p.setBrush(fur);
    p.drawEllipse(QPointF(17, 40), 11, 6.5);
    // head
    QPainterPath head(QPointF(25, 35));
    head.lineTo(34, 40);
    head.lineTo(33, 43);
    head.lineTo(25, 45);
    head.closeSubpath();
    p.drawPath(head);
    p.setBrush(QColor(200, 150, 120));
    p.drawEllipse(QPointF(33.5, 41.5), 1.2, 1.6);
    // legs
    p.setPen(QPen(fur.darker(150), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 45), QPointF(9, 51));
    p.drawLine(QPointF(14, 46), QPointF(15, 52));
    p.drawLine(QPointF(21, 46), QPointF(21, 52));
    p.drawLine(QPointF(25, 45), QPointF(27, 51));
    // bristles, eye, tusk
    p.setPen(QPen(fur.darker(180), 0.5));
    // Six bristles 3 units apart along the back from x 9, each leaning 1 unit left.
    for (int i = 0; i < 6; ++i)
        p.drawLine(QPointF(9 + i * 3, 34.5), QPointF(8 + i * 3, 32.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(28.5, 38.5), 0.6, 0.6);
    p.setPen(QPen(Qt::white, 0.6));
    p.drawLine(QPointF(31.5, 43.5), QPointF(33, 45.5));
    p.restore();
}

void Deer(Painter& p)
{
    // Facing right: body, neck wedge and head share one fill, then antlers, legs, white spots and
    // the eye.
    p.save();
    const QColor fur(176, 110, 50);
    p.setPen(QPen(kInk, 0.5));
    p.setBrush(fur);
    p.drawEllipse(QPointF(16, 41), 9.5, 5.5);
    // neck and head
    QPainterPath neck(QPointF(21, 38));
    neck.lineTo(25, 28);
    neck.lineTo(29, 29);
    neck.lineTo(26, 41);
    neck.closeSubpath();
    p.drawPath(neck);
    p.drawEllipse(QPointF(28, 27.5), 3.4, 2.2);
    // antlers
    p.setPen(QPen(QColor(90, 60, 30), 0.7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(27, 26), QPointF(24, 19));
    p.drawLine(QPointF(25, 22), QPointF(21, 20));
    p.drawLine(QPointF(28, 26), QPointF(31, 19));
    p.drawLine(QPointF(30, 22), QPointF(34, 20));
    // legs
    p.setPen(QPen(fur.darker(150), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 45), QPointF(9, 53));
    p.drawLine(QPointF(13, 46), QPointF(13, 53));
    p.drawLine(QPointF(20, 46), QPointF(21, 53));
    p.drawLine(QPointF(23, 45), QPointF(25, 53));
    // spots, eye
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 240, 220));
    const QPointF spots[] = {{12, 39}, {16, 37.5}, {19, 40}, {14, 42.5}, {10, 41}};
    for (const QPointF& s : spots)
        p.drawEllipse(s, 0.8, 0.8);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(29, 27), 0.5, 0.5);
    p.restore();
}

void SakeCup(Painter& p)
{
    // Parts are drawn bottom up so the cup covers the top of the stand and the gold rim ellipse
    // sits over the cup's top edge.
    p.save();
    // stand
    p.setPen(QPen(kInk, 0.5));
    p.setBrush(QColor(40, 30, 30));
    p.drawRect(QRectF(12, 46, 12, 3));
    p.drawRect(QRectF(15, 42, 6, 4.5));
    // cup
    const QColor lacquer(200, 24, 30);
    QPainterPath cup(QPointF(4, 32));
    cup.lineTo(32, 32);
    cup.cubicTo(QPointF(31, 40), QPointF(24, 43), QPointF(18, 43));
    cup.cubicTo(QPointF(12, 43), QPointF(5, 40), QPointF(4, 32));
    p.setBrush(lacquer);
    p.drawPath(cup);
    p.setBrush(QColor(240, 200, 60));
    p.drawEllipse(QRectF(4, 29.5, 28, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(lacquer.darker(140));
    // The same glyph appears twice: small and dark on the rim, large and gold on the cup's side.
    p.drawPath(TextPath(QRectF(4, 29.3, 28, 5.6), QStringLiteral("壽"), SansFont(5.6, true)));
    p.setBrush(QColor(250, 220, 90));
    p.drawPath(TextPath(QRectF(10, 33.5, 16, 8), QStringLiteral("壽"), SansFont(7.5, true)));
    p.restore();
}

void Phoenix(Painter& p)
{
    // Four coloured tail feathers rise from the bottom edge and meet under the head, then the
    // head, red comb, wattle, beak and eye are drawn over them.
    p.save();
    p.setPen(QPen(kInk, 0.5));
    // neck feathers
    const QColor colours[] = {QColor(40, 140, 70), QColor(240, 190, 40), QColor(200, 40, 40), QColor(40, 90, 180)};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(colours[i]);
        QPainterPath f(QPointF(6 + i * 4, 56));
        // Each feather starts at x 6 + 4i on the bottom edge and both of its curves reach (20,
        // 28), so all four taper into one point behind the head.
        f.cubicTo(QPointF(4 + i * 4, 44), QPointF(12 + i * 3, 32), QPointF(20, 28));
        f.cubicTo(QPointF(16 + i * 3, 36), QPointF(12 + i * 4, 46), QPointF(12 + i * 4, 56));
        p.drawPath(f);
    }
    // head
    p.setBrush(QColor(250, 230, 200));
    p.drawEllipse(QPointF(22, 24), 5.5, 4.6);
    p.setBrush(QColor(220, 30, 30));
    QPainterPath comb(QPointF(18, 21));
    comb.quadTo(QPointF(19, 15), QPointF(21, 19));
    comb.quadTo(QPointF(23, 14), QPointF(24, 19));
    comb.quadTo(QPointF(27, 16), QPointF(26.5, 21));
    comb.closeSubpath();
    p.drawPath(comb);
    p.drawEllipse(QPointF(25.5, 29), 1.3, 2.0); // wattle
    p.setBrush(QColor(240, 180, 30));
    QPainterPath beak(QPointF(26.8, 23));
    beak.lineTo(31, 25);
    beak.lineTo(26.8, 26);
    p.drawPath(beak);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(24, 23), 0.8, 0.8);
    p.restore();
}

void RainMan(Painter& p)
{
    // Umbrella first, then the handle and robed figure, then a small green frog at the bottom
    // right.
    p.save();
    // umbrella
    p.setPen(QPen(kInk, 0.5));
    p.setBrush(QColor(240, 190, 40));
    QPainterPath umb(QPointF(3, 22));
    umb.quadTo(QPointF(8, 8), QPointF(20, 8));
    umb.quadTo(QPointF(31, 9), QPointF(33, 20));
    umb.quadTo(QPointF(18, 17), QPointF(3, 22));
    p.drawPath(umb);
    p.setPen(QPen(QColor(150, 100, 20), 0.4));
    // Four ribs fan from the umbrella's top point (19, 8.5) to x 6, 14, 22 and 30 along the lower
    // edge.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(19, 8.5), QPointF(6 + i * 8, 21 - i * 0.5));
    p.setPen(QPen(QColor(80, 50, 20), 0.8));
    p.drawLine(QPointF(19, 9), QPointF(21, 32));
    // figure in a dark robe
    p.setPen(QPen(kInk, 0.5));
    p.setBrush(QColor(30, 34, 60));
    QPainterPath robe(QPointF(14, 24));
    robe.lineTo(25, 24);
    robe.lineTo(29, 48);
    robe.lineTo(10, 48);
    robe.closeSubpath();
    p.drawPath(robe);
    p.setBrush(QColor(250, 220, 190));
    p.drawEllipse(QPointF(19.5, 22.5), 2.6, 2.6);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(12, 36, 15, 2));
    // frog
    p.setBrush(QColor(70, 170, 60));
    p.drawEllipse(QPointF(30, 51), 3, 2);
    p.drawEllipse(QPointF(31.5, 49), 1.2, 1.0);
    p.restore();
}

void Drum(Painter& p)
{
    // Fills the whole card in dark purple first, so this picture replaces any background.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 34, 60));
    p.drawRect(QRectF(0, 0, W, H));
    // lightning
    p.setBrush(QColor(250, 220, 60));
    QPainterPath bolt(QPointF(22, 2));
    bolt.lineTo(14, 20);
    bolt.lineTo(20, 20);
    bolt.lineTo(12, 38);
    bolt.lineTo(26, 16);
    bolt.lineTo(20, 16);
    bolt.lineTo(27, 2);
    bolt.closeSubpath();
    p.drawPath(bolt);
    // drum
    p.setPen(QPen(kInk, 0.6));
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QPointF(17, 42), 9, 7);
    p.setBrush(QColor(240, 230, 200));
    p.drawEllipse(QPointF(17, 42), 6, 4.6);
    p.setBrush(QColor(40, 34, 60));
    // Three dark marks at 120 degree steps on an ellipse 2.2 wide and 1.7 tall around the drum's
    // centre (17, 42).
    for (int i = 0; i < 3; ++i) {
        const qreal a = i * 2 * M_PI / 3;
        p.drawEllipse(QPointF(17 + std::cos(a) * 2.2, 42 + std::sin(a) * 1.7), 1.5, 1.2);
    }
    p.restore();
}

// --- card faces -------------------------------------------------------------------------------

void DrawFace(Painter& p, int card)
{
    // Decodes the card number: card 29 gives month 29 / 4 + 1 = 8 and slot 29 % 4 = 1. Slot 0
    // usually gets an animal or object, slot 1 usually a ribbon, and slots 2 and 3 are plant-only
    // variants, with slot 3 mirrored.
    const int month = card / 4 + 1;
    const int slot = card % 4;
    const bool piA = slot == 2, piB = slot == 3;
    const bool mirror = piB;
    switch (month) {
    case 1:
        if (slot == 0) {
            // Slot 0 gets a red sky over the top 30 units, a pale sun and three low pine clumps
            // instead of the full Pine, with the crane drawn last.
            Sky(p, kSkyRed, 30);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 236, 200));
            p.drawEllipse(QPointF(26, 12), 7, 7);
            // low pines, so the crane stands clear against the red sky
            p.setPen(QPen(QColor(96, 56, 30), 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(6, 56), QPointF(8, 44));
            p.drawLine(QPointF(31, 56), QPointF(29, 46));
            PineClump(p, QPointF(7, 42), 4.6);
            PineClump(p, QPointF(30, 44), 4.4);
            PineClump(p, QPointF(18, 51), 4.0);
            Crane(p);
        } else {
            // Other slots use a sky of height 55, which fills the whole card: cream for slot 2 and
            // the paper colour otherwise. Slots 2 and 3 also get a red ground band from y 44 down.
            Sky(p, piA ? QColor(250, 236, 210) : kFace, 55);
            if (slot != 1) {
                p.setPen(Qt::NoPen);
                p.setBrush(kSkyRed);
                p.drawRect(QRectF(0, 44, W, 12));
            }
            Pine(p, mirror, slot == 1 ? 3 : 0);
            if (slot == 1)
                Ribbon(p, kRed, QStringLiteral("홍단"), QPointF(24, 10), 6);
        }
        break;
    case 2:
        // Slots 1 and 3 draw the branch mirrored. The card number, 4 to 7 here, seeds the blossom
        // noise, so each of the four cards varies differently.
        Plum(p, mirror || slot == 1, card);
        if (slot == 0)
            SmallBird(p, QPointF(20, 31), 1.75, QColor(176, 166, 48), QColor(112, 126, 36), false, false);
        if (slot == 1)
            Ribbon(p, kRed, QStringLiteral("홍단"), QPointF(12, 8), -6);
        break;
    case 3:
        if (slot == 0) {
            Cherry(p, 5, false);
            Curtain(p);
        } else {
            // Non-zero slots get a pale pink sky. Slot 2 shows all nine blossoms and slots 1 and 3
            // show seven.
            Sky(p, QColor(250, 220, 220), 55);
            Cherry(p, piA ? 9 : 7, mirror);
            if (slot == 1)
                Ribbon(p, kRed, QStringLiteral("홍단"), QPointF(19, 18), -4);
            if (slot != 1) {
                p.setPen(Qt::NoPen);
                p.setBrush(kSkyRed);
                p.drawRect(QRectF(0, 46, W, 10));
            }
        }
        break;
    case 4:
        // Hanging dark strands, seeded 400 + card, form the base for all four slots.
        Strands(p, QColor(20, 20, 20), QColor(24, 24, 28), QColor(200, 40, 60), true, 400 + card);
        if (slot == 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(250, 200, 50));
            // The crescent is a disc with a second disc, shifted 3 right and 2 up, cut out of it.
            QPainterPath moon;
            moon.addEllipse(QPointF(26, 42), 7, 7);
            QPainterPath cut;
            cut.addEllipse(QPointF(29, 40), 6.5, 6.5);
            p.drawPath(moon.subtracted(cut));
            SmallBird(p, QPointF(15, 36), 1.4, QColor(50, 50, 60), QColor(30, 30, 40), true, true);
        }
        if (slot == 1)
            Ribbon(p, kRed, QString(), QPointF(18, 20), -6);
        break;
    case 5:
        // Slot 0 shows two flowers and the bridge; the other slots show three flowers.
        Iris(p, mirror, slot == 0 ? 2 : 3);
        if (slot == 0)
            Bridge(p);
        if (slot == 1)
            Ribbon(p, kRed, QString(), QPointF(18, 16), 8);
        break;
    case 6:
        if (slot == 0) {
            Peony(p, QPointF(13, 42), 6.5);
            Butterfly(p, QPointF(23, 20), 1.9, QColor(60, 110, 220));
            Butterfly(p, QPointF(10, 11), 1.4, QColor(240, 190, 40));
        } else {
            // Slot 1 adds a blue ribbon beside one large flower. Slots 2 and 3 add a second,
            // smaller flower in the lower half on the side opposite the first.
            Peony(p, mirror ? QPointF(22, piA ? 20 : 24) : QPointF(14, 20), 8);
            if (slot == 1)
                Ribbon(p, kBlue, QString(), QPointF(24, 24), 6);
            else
                Peony(p, mirror ? QPointF(11, 42) : QPointF(25, 42), 5);
        }
        break;
    case 7:
        // Rising strands, seeded 700 + card, with red-toned leaves.
        Strands(p, QColor(110, 40, 40), QColor(170, 40, 70), QColor(220, 80, 130), false, 700 + card);
        if (slot == 0)
            Boar(p);
        if (slot == 1)
            Ribbon(p, kRed, QString(), QPointF(19, 10), -6);
        break;
    case 8:
        if (slot == 0) {
            // Slot 0: red sky, a large pale moon, then the hill drawn over the moon's lower part.
            Sky(p, kSkyRed, 40);
            p.setPen(QPen(QColor(230, 200, 120), 0.6));
            p.setBrush(QColor(255, 244, 210));
            p.drawEllipse(QPointF(18, 20), 11, 11);
            Hill(p, false, 8);
        } else if (slot == 1) {
            // Slot 1: an orange sky, three geese and a mirrored hill. Slots 2 and 3 seed the hill
            // with the card number, so their grass differs.
            Sky(p, QColor(236, 120, 80), 30);
            Goose(p, QPointF(10, 10), 1.1);
            Goose(p, QPointF(21, 15), 1.1);
            Goose(p, QPointF(29, 8), 1.0);
            Hill(p, true, 9);
        } else {
            Sky(p, piA ? kSkyRed : QColor(250, 236, 210), 30);
            Hill(p, mirror, card);
        }
        break;
    case 9:
        // Slots 0 and 3 draw the plant mirrored, and only slot 3 uses white petals.
        ChrysanthemumPlant(p, mirror || slot == 0, slot == 3 ? QColor(250, 250, 240) : QColor(246, 196, 40));
        if (slot == 0)
            SakeCup(p);
        if (slot == 1)
            Ribbon(p, kBlue, QString(), QPointF(18, 22), -6);
        break;
    case 10:
        Maple(p, mirror, 1000 + card);
        if (slot == 0)
            Deer(p);
        if (slot == 1)
            Ribbon(p, kBlue, QString(), QPointF(14, 20), -8);
        break;
    case 11:
        if (slot == 0) {
            Paulownia(p, false, false);
            Phoenix(p);
        } else {
            // Slot 3 gets a lavender band over the top 16 units. Slot 1's yellow sky comes from
            // Paulownia's own flag, and slot 2 is mirrored.
            if (slot == 3)
                Sky(p, QColor(214, 200, 230), 16);
            Paulownia(p, slot == 2, slot == 1);
        }
        break;
    case 12:
        if (slot == 0) {
            // Month 12 chooses a full picture for each slot instead of sharing one base: a dark
            // rainy scene, a bird on willow, a willow with a striped ribbon, and the drum card.
            Sky(p, QColor(60, 60, 70), 55);
            Rain(p, QColor(150, 150, 170));
            Willow(p, true);
            RainMan(p);
        } else if (slot == 1) {
            Sky(p, QColor(200, 210, 220), 55);
            Willow(p, false);
            SmallBird(p, QPointF(13, 30), 1.6, QColor(30, 30, 70), QColor(20, 20, 50), true, false);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(220, 40, 40));
            // A red spot on the bird's head. The bird is centred at (13, 30) at scale 1.6, so its
            // head centre (3.2, -1.2) lands near (18.1, 28.1).
            p.drawEllipse(QPointF(18.2, 28.3), 1.3, 1.1);
        } else if (slot == 2) {
            Sky(p, QColor(214, 222, 214), 55);
            Willow(p, true);
            Ribbon(p, QColor(220, 40, 40), QString(), QPointF(14, 10), -6, QColor(250, 210, 60));
        } else {
            Drum(p);
        }
        break;
    }
    // Marks apply only to cards 0 to 47. The bright mark goes on the slot 0 cards of months 1, 3,
    // 8, 11 and 12. The "2" mark goes on card 32 (month 9, slot 0), card 41 (month 11, slot 1) and
    // card 47 (month 12, slot 3).
    if (card >= 0 && card < 48) {
        const int kind = (card == 0 || card == 8 || card == 28 || card == 40 || card == 44) ? 1 : 0;
        if (kind == 1)
            BrightMark(p);
        if (card == 32 || card == 41 || card == 47)
            DoubleMark(p);
    }
}

void DrawBonus(Painter& p, int card)
{
    // Expects card 48 to 52, giving i from 0 to 4: i picks the background colour from the five
    // entries in `backs` and the emblem in the switch.
    const int i = card - 48;
    const QColor backs[] = {QColor(250, 200, 40), QColor(120, 70, 180), QColor(30, 150, 150), QColor(240, 120, 30),
                            QColor(60, 130, 220)};
    const QColor back = backs[i];
    p.setPen(Qt::NoPen);
    // The radial gradient is lighter at (18, 30) and reaches the base colour 30 units out, so the
    // corners show the full colour.
    QRadialGradient g(QPointF(18, 30), 30);
    g.setColorAt(0, back.lighter(150));
    g.setColorAt(1, back);
    p.setBrush(g);
    p.drawRect(QRectF(0, 0, W, H));
    // sunburst
    p.setBrush(QColor(255, 255, 255, 70));
    // Twelve translucent rays start every 30 degrees (π/6), each 0.22 radians wide and 40 units
    // long. That length runs past the card, so the clip trims the ray ends.
    for (int k = 0; k < 12; ++k) {
        QPainterPath ray(QPointF(18, 30));
        const qreal a = k * M_PI / 6, b = a + 0.22;
        ray.lineTo(18 + std::cos(a) * 40, 30 + std::sin(a) * 40);
        ray.lineTo(18 + std::cos(b) * 40, 30 + std::sin(b) * 40);
        ray.closeSubpath();
        p.drawPath(ray);
    }
    // frame
    p.setPen(QPen(QColor(180, 20, 30), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2.2, 2.2, W - 4.4, H - 4.4), 2, 2);
    OutlinedText(p, QRectF(0, 4, W, 9), QStringLiteral("보너스"), SansFont(7.4, true), Qt::white,
                 QColor(120, 10, 20), 0.6);
    // emblem
    const QPointF c(18, 29);
    p.setPen(QPen(QColor(90, 20, 20), 0.6));
    p.setBrush(Qt::white);
    p.drawEllipse(c, 9, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 40));
    switch (i) {
    case 0: { // star
        QPainterPath star;
        // Ten vertices alternate between radius 7 (even k) and radius 3 (odd k), stepping π/5 from
        // straight up, which gives a five-pointed star.
        for (int k = 0; k < 10; ++k) {
            const qreal a = -M_PI / 2 + k * M_PI / 5;
            const qreal r = k % 2 ? 3 : 7;
            const QPointF q = c + QPointF(std::cos(a) * r, std::sin(a) * r);
            k ? star.lineTo(q) : star.moveTo(q);
        }
        star.closeSubpath();
        p.drawPath(star);
        break;
    }
    case 1: { // crescent
        QPainterPath moon;
        moon.addEllipse(c, 6.5, 6.5);
        QPainterPath cut;
        // A smaller disc shifted 3 right and 2 up is subtracted, leaving a crescent open to the
        // upper right.
        cut.addEllipse(c + QPointF(3, -2), 5.5, 5.5);
        p.drawPath(moon.subtracted(cut));
        break;
    }
    case 2: { // heart
        QPainterPath heart(c + QPointF(0, 6));
        heart.cubicTo(c + QPointF(-9, -1), c + QPointF(-4, -8), c + QPointF(0, -3));
        heart.cubicTo(c + QPointF(4, -8), c + QPointF(9, -1), c + QPointF(0, 6));
        p.drawPath(heart);
        break;
    }
    case 3: { // diamond
        QPainterPath d(c + QPointF(0, -7));
        d.lineTo(c + QPointF(5.5, 0));
        d.lineTo(c + QPointF(0, 7));
        d.lineTo(c + QPointF(-5.5, 0));
        d.closeSubpath();
        p.drawPath(d);
        break;
    }
    default: // lucky character
        p.drawPath(TextPath(QRectF(c.x() - 9, c.y() - 9, 18, 18), QStringLiteral("福"), SansFont(12, true)));
        break;
    }
    OutlinedText(p, QRectF(0, 40, W, 12), QStringLiteral("쌍피"), SansFont(8.5, true), QColor(255, 240, 120),
                 QColor(120, 10, 20), 0.8);
}

void DrawBack(Painter& p)
{
    // The back fills the whole card red, then draws a diagonal lattice, a gold inner frame and a
    // gold blossom in a dark disc at the centre.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(172, 22, 30));
    p.drawRect(QRectF(0, 0, W, H));
    // lattice
    p.setPen(QPen(QColor(130, 12, 20), 0.7));
    // k from -12 to 15 puts the line offsets at -54 to 67.5 units. The 45 degree lines then cover
    // every x - y and x + y value found on the 36 by 55 card, and the clip trims the overrun.
    for (int k = -12; k < 16; ++k) {
        p.drawLine(QPointF(k * 4.5, 0), QPointF(k * 4.5 + 55, 55));
        p.drawLine(QPointF(k * 4.5, 55), QPointF(k * 4.5 + 55, 0));
    }
    p.setPen(QPen(QColor(236, 190, 80), 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3.2, 3.2, W - 6.4, H - 6.4), 1.5, 1.5);
    p.setPen(QPen(QColor(236, 190, 80), 0.7));
    p.setBrush(QColor(150, 14, 24));
    p.drawEllipse(QPointF(18, 27.5), 7, 7);
    p.setBrush(QColor(236, 190, 80));
    p.setPen(Qt::NoPen);
    Blossom(p, QPointF(18, 27.5), 4.2, QColor(236, 190, 80), QColor(150, 14, 24), 5, -M_PI / 2);
}

void DrawBomb(Painter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 36));
    p.drawRect(QRectF(0, 0, W, H));
    // burst behind
    QPainterPath burst;
    // Twenty-four vertices at 15 degree steps alternate between radius 15 (even k) and radius 8
    // (odd k), giving a twelve-pointed burst around (18, 27).
    for (int k = 0; k < 24; ++k) {
        const qreal a = k * M_PI / 12;
        const qreal r = k % 2 ? 8 : 15;
        const QPointF q(18 + std::cos(a) * r, 27 + std::sin(a) * r);
        k ? burst.lineTo(q) : burst.moveTo(q);
    }
    burst.closeSubpath();
    p.setBrush(QColor(240, 120, 20));
    p.drawPath(burst);
    // A dark bomb body with a grey cap, a curved fuse ending in a spark blossom, and a white
    // highlight spot.
    p.setBrush(QColor(20, 20, 24));
    p.setPen(QPen(QColor(200, 200, 210), 0.5));
    p.drawEllipse(QPointF(17, 30), 8, 8);
    p.setBrush(QColor(90, 90, 100));
    p.drawRect(QRectF(19, 19, 4, 4));
    p.setPen(QPen(QColor(200, 170, 120), 0.9));
    p.setBrush(Qt::NoBrush);
    QPainterPath fuse(QPointF(21, 20));
    fuse.quadTo(QPointF(24, 14), QPointF(28, 14));
    p.drawPath(fuse);
    Blossom(p, QPointF(28.5, 13.5), 2.4, QColor(255, 230, 60), Qt::white, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(14, 27), 1.8, 1.4);
    OutlinedText(p, QRectF(0, 42, W, 11), QStringLiteral("폭탄"), SansFont(9, true), QColor(255, 220, 60),
                 QColor(150, 20, 10), 0.8);
}

} // namespace

QImage CardFaceScaled(int card, int width, int height)
{
    // Numbers 48 and above use the bonus design; everything else goes to DrawFace. Each picture
    // lambda captures the card number by value.
    if (card >= 48)
        return RenderCard(width, height, kFace, [card](Painter& p) { DrawBonus(p, card); });
    return RenderCard(width, height, kFace, [card](Painter& p) { DrawFace(p, card); });
}

QImage CardBackScaled(int width, int height)
{
    return RenderCard(width, height, kFace, [](Painter& p) { DrawBack(p); });
}

// The four functions below expose RenderCard's layers for a caller's own painter. A caller
// reproduces its result by drawing the base, clipping to CardClipPath, drawing the picture, then
// the outline, all in W by H units.
void DrawCardBase(QPainter& p) { DrawCardBaseIn(p, kFace); }

void DrawCardPicture(QPainter& p, int card)
{
    // Negative numbers draw the card back, 48 and above the bonus design, and 0 to 47 the month
    // pictures.
    if (card < 0)
        DrawBack(p);
    else if (card >= 48)
        DrawBonus(p, card);
    else
        DrawFace(p, card);
}

void DrawCardOutline(QPainter& p) { DrawCardOutlineIn(p); }

QPainterPath CardClipPath() { return CardShape(1.0); }

// `scale` multiplies the logical card size, so at scale 3 a 36 by 55 card renders at 108 by 165
// pixels.
QImage CardFace(int card, int scale) { return CardFaceScaled(card, kCardWidth * scale, kCardHeight * scale); }
QImage CardBack(int scale) { return CardBackScaled(kCardWidth * scale, kCardHeight * scale); }
QImage BombCard(int scale)
{
    return RenderCard(kCardWidth * scale, kCardHeight * scale, kFace, [](Painter& p) { DrawBomb(p); });
}

QImage PpeokMark(int player, int scale)
{
    // Player 0 gets red ink and any other player number gets blue.
    const QColor ink = player == 0 ? QColor(220, 30, 30) : QColor(30, 80, 220);
    const QImage img = Supersample(kCardWidth, kCardHeight, 6, [&](Painter& p) {
        p.save();
        p.translate(18, 27.5);
        p.rotate(-14);
        // A thick white ring goes down first, then a thinner coloured ring on the same circle,
        // leaving a white halo around the stamp. The whole stamp is tilted 14 degrees about the
        // card centre.
        p.setPen(QPen(Qt::white, 4.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(0, 0), 13.5, 13.5);
        p.setPen(QPen(ink, 2.4));
        p.drawEllipse(QPointF(0, 0), 13.5, 13.5);
        OutlinedText(p, QRectF(-14, -14, 28, 28), QStringLiteral("뻑"), SansFont(17, true), ink, Qt::white, 1.3);
        p.restore();
    }, scale);
    return FlattenOnKey(img, kMagenta, Qt::white);
}

QImage CardSheet(int scale)
{
    // Every cell is one card at the given scale. The sheet is filled with kMagenta first, so any
    // cell left unfilled keeps that colour.
    const int w = kCardWidth * scale, h = kCardHeight * scale;
    QImage sheet(w * kSheetColumns, h * kSheetRows, QImage::Format_RGB32);
    sheet.fill(kMagenta);
    QPainter p(&sheet);
    auto put = [&](int image, const QImage& cell) {
        // Image numbers start at 1. Image n goes to column (n - 1) % kSheetColumns and row (n - 1)
        // / kSheetColumns, filling rows left to right.
        const int index = image - 1;
        p.drawImage((index % kSheetColumns) * w, (index / kSheetColumns) * h, cell);
    };
    // Faces 0 to 47 become images 1 to 48, the back is 49 and the bomb 50. The bonus cards 48 to
    // 52 are shifted by 4 to images 52 to 56, so image 51 is never drawn and keeps the magenta
    // fill.
    for (int card = 0; card < 48; ++card)
        put(card + 1, CardFace(card, scale));
    put(49, CardBack(scale));
    put(50, BombCard(scale));
    for (int card = 48; card <= 52; ++card)
        put(card + 4, CardFace(card, scale));
    // The two stamp images, 57 and 58, follow the bonus cards, one for each player colour.
    put(57, PpeokMark(0, scale));
    put(58, PpeokMark(1, scale));
    return sheet;
}

} // namespace zivi::art
