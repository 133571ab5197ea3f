/*
 * Draws a hand's evaluation curve lined up with a move slider: each move's x comes from the
 * slider's handle position, mapped through the shared parent widget, and each y scales the move's
 * value against the largest absolute value, with at least 5 as the range. Painting, clicks and
 * tooltips all go through xOf, moveAt and pointOf, so they agree on where a move lies.
 */
#include "board/EvalGraph.h"

#include "analysis/Analysis.h"
#include "board/ReplayPanel.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <cmath>

EvalGraph::EvalGraph(MoveSlider* slider, QWidget* parent) : QWidget(parent), slider_(slider) {
    setMinimumHeight(40);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("분석: 아래 사람의 기대 결과 (점)"));
}

QColor EvalGraph::MistakeColour() { return QColor(235, 140, 0); }
QColor EvalGraph::BlunderColour() { return QColor(210, 30, 30); }

void EvalGraph::setAnalysis(const HandAnalysis* analysis) {
    analysis_ = analysis;
    update();
}

void EvalGraph::setPosition(int moves) {
    if (moves == position_) return;
    position_ = moves;
    update();
}

// The bar's own places, so that a point stands under the bar's handle at its move.
int EvalGraph::xOf(int moves) const {
    // Both widgets are mapped into the graph's parent, so the slider must sit inside it; the
    // difference is the slider's x in the graph's own pixels.
    return slider_->mapTo(parentWidget(), QPoint(slider_->xOf(moves), 0)).x() - mapTo(parentWidget(), QPoint(0, 0)).x();
}

int EvalGraph::moveAt(int x) const {
    const int count = analysis_ ? int(analysis_->curve.size()) : 0;
    int best = 0, bestDistance = INT_MAX;
    for (int m = 0; m < count; ++m)
        if (const int d = std::abs(xOf(m) - x); d < bestDistance) {
            best = m;
            bestDistance = d;
        }
    return best;
}

// The largest result shown, at least 5 점: the curve fills the height.
double EvalGraph::scale() const {
    double top = 5;
    if (analysis_)
        for (double v : analysis_->curve) top = std::max(top, std::abs(v));
    return top;
}

QPoint EvalGraph::pointOf(int moves) const {
    // Moves outside the curve are drawn at the middle line.
    const double v = analysis_ && moves >= 0 && moves < int(analysis_->curve.size()) ? analysis_->curve[size_t(moves)] : 0.0;
    // For example, a height of 56 gives half 25 and middle 28; with a scale of 12, a value of 6
    // lands at 28 - lround(12.5) = 15, and a value of -12 at 53.
    const int half = (height() - 6) / 2;
    return {xOf(moves), height() / 2 - int(std::lround(v / scale() * half))};
}

void EvalGraph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(250, 250, 246));
    p.setPen(QColor(200, 200, 190));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const int mid = height() / 2;
    p.setPen(QPen(QColor(170, 170, 160), 1, Qt::DashLine));
    p.drawLine(1, mid, width() - 2, mid);
    if (!analysis_ || analysis_->curve.empty()) return;
    const int n = int(analysis_->curve.size());
    p.setRenderHint(QPainter::Antialiasing);
    // Player 0's side above the line, the other's below.
    QPainterPath area(QPointF(xOf(0), mid));
    for (int m = 0; m < n; ++m) area.lineTo(pointOf(m));
    // Closing down to the middle at both ends fills the area between the curve and the line.
    area.lineTo(QPointF(xOf(n - 1), mid));
    area.closeSubpath();
    p.fillPath(area, QColor(70, 120, 200, 60));
    p.setPen(QPen(QColor(40, 80, 170), 2));
    for (int m = 1; m < n; ++m) p.drawLine(pointOf(m - 1), pointOf(m));
    // The actual result.
    if (analysis_->settled) {
        p.setBrush(QColor(40, 80, 170));
        p.setPen(Qt::NoPen);
        p.drawEllipse(pointOf(n - 1), 3, 3);
    }
    // The move on the board, under the marks.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    // Clamped so that a position past the curve's last move marks its last point.
    const int x = xOf(std::clamp(position_, 0, n - 1));
    p.drawLine(x, 1, x, height() - 2);
    // The rated decisions, on the point after their move.
    p.setRenderHint(QPainter::Antialiasing);
    for (const Decision& d : analysis_->decisions) {
        if (d.rating == Rating::Good) continue;
        p.setBrush(d.rating == Rating::Blunder ? BlunderColour() : MistakeColour());
        p.setPen(QPen(Qt::white, 1));
        // A decision on move m is drawn at point m + 1, the value after it, held to the last
        // point; ratings other than Good and Blunder take the mistake colour.
        p.drawEllipse(pointOf(std::min(d.move + 1, n - 1)), 4, 4);
    }
}

void EvalGraph::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && analysis_ && !analysis_->curve.empty()) {
        // Only a left click on a non-empty curve is taken; other presses go to the base handler.
        emit moveClicked(moveAt(event->position().toPoint().x()));
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

bool EvalGraph::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && analysis_ && !analysis_->curve.empty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int m = moveAt(help->pos().x());
        const double v = analysis_->curve[size_t(m)];
        const QString when = m == 0 ? QStringLiteral("처음") : QStringLiteral("%1수 뒤").arg(m);
        const bool last = m + 1 == int(analysis_->curve.size()) && analysis_->settled;
        QToolTip::showText(help->globalPos(),
                           QStringLiteral("%1: %2%3점%4")
                               .arg(when, v >= 0 ? QStringLiteral("+") : QString(), QString::number(v, 'f', 1),
                                    last ? QStringLiteral(" (결과)") : QString()),
                           this);
        // Returning true marks the tooltip event as handled, so the widget's own fixed tooltip
        // text is not shown over it.
        return true;
    }
    return QWidget::event(event);
}
