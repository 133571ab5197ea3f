// Scalable icons: drawings on a QPainter written as SVG. Qt's SVG generator cannot clip, so an
// icon is put together from layers, each drawn by its own generator, and a clipped layer is wrapped
// in an SVG clip path here.
#pragma once

#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <functional>

namespace zivi::art {

struct SvgLayer {
    std::function<void(QPainter&)> draw; // in the icon's units
    QPainterPath clip;                   // in the icon's units; empty: not clipped
};

// One SVG document of `size` x `size` units (and pixels) holding the layers in order.
QByteArray ComposeSvg(int size, const QString& title, const QList<SvgLayer>& layers);

// The two program icons as SVG, 64 x 64.
QByteArray ViewerIconSvg();
QByteArray AdManagerIconSvg();

} // namespace zivi::art
