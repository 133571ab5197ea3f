/*
 * Turns QPainter drawings into one SVG document. Each layer runs through its own QSvgGenerator,
 * and the generated <defs> and drawing are lifted out of that output and spliced into a
 * hand-written SVG frame. Each layer's ids get a prefix from its index so gradients from different
 * layers cannot clash. A layer with a clip path gets a clipPath element built from the path's
 * points.
 */
#include "tools/art/SvgIcon.h"

#include "art/CardArt.h"
#include "art/Icons.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QSvgGenerator>

namespace zivi::art {
namespace {

// The text between a layer's <defs> and </defs>, and the text after </defs> up to </svg>.
struct Fragment {
    QString defs;
    QString body;
};

// One layer through Qt's generator: its definitions (gradients) and its drawing, with the ids made
// unique by `prefix`.
Fragment Draw(int size, const std::function<void(QPainter&)>& draw, const QString& prefix)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(size, size));
    generator.setViewBox(QRect(0, 0, size, size));
    {
        // The painter must go out of scope before the buffer is read, because ending it is what
        // makes the generator finish writing the document.
        QPainter p(&generator);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    QString svg = QString::fromUtf8(buffer.data());
    static const QRegularExpression id(QStringLiteral("id=\"([A-Za-z_][\\w-]*)\""));
    static const QRegularExpression url(QStringLiteral("url\\(#([A-Za-z_][\\w-]*)\\)"));
    // Definitions and url(#...) references get the same prefix, so with prefix l2_ the pair id="a"
    // and url(#a) become id="l2_a" and url(#l2_a) and still match.
    svg.replace(id, QStringLiteral("id=\"%1\\1\"").arg(prefix));
    svg.replace(url, QStringLiteral("url(#%1\\1)").arg(prefix));
    Fragment f;
    const qsizetype defsOpen = svg.indexOf(QLatin1String("<defs>"));
    const qsizetype defsClose = svg.indexOf(QLatin1String("</defs>"));
    const qsizetype end = svg.lastIndexOf(QLatin1String("</svg>"));
    // If the tags are missing or out of order, both parts come back empty.
    if (defsOpen < 0 || defsClose < defsOpen || end < defsClose)
        return f;
    f.defs = svg.mid(defsOpen + 6, defsClose - defsOpen - 6).trimmed();
    f.body = svg.mid(defsClose + 7, end - defsClose - 7).trimmed();
    return f;
}

// Writes the path as SVG path data in its own coordinates. A C uses the curve element plus the two
// elements after it, which is why i skips two more; a curve missing those two is left out.
QString PathData(const QPainterPath& path)
{
    QString d;
    auto xy = [](const QPainterPath::Element& e) { return QStringLiteral("%1,%2").arg(e.x, 0, 'g', 6).arg(e.y, 0, 'g', 6); };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            d += QLatin1Char('M') + xy(e) + QLatin1Char(' ');
        } else if (e.isLineTo()) {
            d += QLatin1Char('L') + xy(e) + QLatin1Char(' ');
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            d += QLatin1Char('C') + xy(e) + QLatin1Char(' ') + xy(path.elementAt(i + 1)) + QLatin1Char(' ') +
                 xy(path.elementAt(i + 2)) + QLatin1Char(' ');
            i += 2;
        }
    }
    return d + QLatin1Char('Z');
}

} // namespace

// Layers are painted in list order, so later ones cover earlier ones. All layers' generated defs
// share one <defs>. A clipped layer adds a clipPath such as l3_clip, and its body is wrapped in a
// group that refers to it.
QByteArray ComposeSvg(int size, const QString& title, const QList<SvgLayer>& layers)
{
    QString defs, body;
    for (int i = 0; i < layers.size(); ++i) {
        const QString prefix = QStringLiteral("l%1").arg(i);
        const Fragment f = Draw(size, layers[i].draw, prefix + QLatin1Char('_'));
        if (!f.defs.isEmpty())
            defs += f.defs + QLatin1Char('\n');
        if (layers[i].clip.isEmpty()) {
            body += f.body + QLatin1Char('\n');
            continue;
        }
        defs += QStringLiteral("<clipPath id=\"%1_clip\" clipPathUnits=\"userSpaceOnUse\"><path d=\"%2\"/></clipPath>\n")
                    .arg(prefix, PathData(layers[i].clip));
        body += QStringLiteral("<g clip-path=\"url(#%1_clip)\">\n%2\n</g>\n").arg(prefix, f.body);
    }
    // defs and body are filled in one multi-argument arg call, which does not look again for %N
    // markers inside the inserted text.
    const QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                       "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" "
                                       "width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
                                       "<title>%2</title>\n<defs>\n%3</defs>\n%4</svg>\n")
                            .arg(size)
                            .arg(title.toHtmlEscaped(), defs, body);
    return svg.toUtf8();
}

QByteArray ViewerIconSvg()
{
    QList<SvgLayer> layers;
    layers.append({[](QPainter& p) { DrawViewerIconGround(p); }, {}});
    // Each card adds base, picture and outline layers, so n cards give 3n + 2 layers; only the
    // picture is clipped.
    for (const IconCard& c : ViewerIconCards()) {
        // The card's own 36 x 55 units into its place on the icon.
        QTransform t = QTransform::fromScale(c.size.width() / kCardWidth, c.size.height() / kCardHeight) * c.transform;
        layers.append({[t](QPainter& p) { p.setTransform(t, true); DrawCardBase(p); }, {}});
        // The clip is mapped by t because SvgLayer clips are in the icon's units.
        layers.append({[t, card = c.card](QPainter& p) { p.setTransform(t, true); DrawCardPicture(p, card); },
                       t.map(CardClipPath())});
        layers.append({[t](QPainter& p) { p.setTransform(t, true); DrawCardOutline(p); }, {}});
    }
    layers.append({[](QPainter& p) { DrawViewerIconLabel(p); }, {}});
    return ComposeSvg(64, QStringLiteral("zivi"), layers);
}

QByteArray AdManagerIconSvg()
{
    return ComposeSvg(64, QStringLiteral("tavinad"), {{[](QPainter& p) { DrawAdManagerIcon(p); }, {}}});
}

} // namespace zivi::art
