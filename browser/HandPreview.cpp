/*
 * Shows a pop-up picture of the row the mouse rests on in a list. Mouse moves over the list record
 * the pointer and the row under it. A change of row hides the pop-up and restarts a single-shot
 * timer, and the timer's end asks the given functions for the picture and caption and places the
 * frame beside the list. Leaving, clicking, wheeling or hiding the list forgets the row, so no
 * picture appears after the pointer has gone.
 */
#include "browser/HandPreview.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

HandPreviewPopup::HandPreviewPopup(QAbstractItemView* view, std::function<QImage(const QModelIndex&)> picture,
                                   std::function<QString(const QModelIndex&)> caption)
    : QFrame(view, Qt::ToolTip | Qt::FramelessWindowHint), view_(view), source_(std::move(picture)),
      captionOf_(std::move(caption)) {
    setObjectName(QStringLiteral("handPreviewPopup"));
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 2);
    layout->setSpacing(2);
    picture_ = new QLabel(this);
    caption_ = new QLabel(this);
    caption_->setAlignment(Qt::AlignCenter);
    QFont small = caption_->font();
    small.setPixelSize(11);
    caption_->setFont(small);
    layout->addWidget(picture_);
    layout->addWidget(caption_);
    // Mouse events pass through the pop-up to whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setSingleShot(true);
    timer_.setInterval(RestMs);
    connect(&timer_, &QTimer::timeout, this, &HandPreviewPopup::showRow);
    // Without mouse tracking the viewport sends moves only while a button is held, so resting
    // would go unseen.
    view_->viewport()->setMouseTracking(true);
    view_->viewport()->installEventFilter(this);
}

void HandPreviewPopup::rest(const QModelIndex& index, const QPoint& globalPos) {
    at_ = globalPos;
    // Same row: only the pointer's position is kept, so the running timer is not restarted and a
    // shown picture stays where it is.
    if (index.isValid() && index.row() == row_.row() && row_.isValid()) {
        return;
    }
    // Column 0 stands for the whole row, so crossing the columns of one row counts as resting on
    // it.
    row_ = index.isValid() ? index.siblingAtColumn(0) : QModelIndex();
    hide();
    if (row_.isValid())
        timer_.start();
    else
        timer_.stop();
}

void HandPreviewPopup::showRow() {
    timer_.stop();
    // No row, or a null picture, hides the pop-up rather than showing an empty frame.
    const QImage image = row_.isValid() ? source_(row_) : QImage();
    if (image.isNull()) {
        hide();
        return;
    }
    picture_->setPixmap(QPixmap::fromImage(image));
    const QString line = captionOf_ ? captionOf_(row_) : QString();
    caption_->setText(line);
    caption_->setVisible(!line.isEmpty());
    adjustSize();
    // Left of the list (which stands at the window's right edge), level with the mouse, inside
    // the screen; right of the mouse when there is no room on the left.
    const QPoint listLeft = view_->mapToGlobal(QPoint(0, 0));
    // For example, a list starting at x=1000 and a 200-wide pop-up give x=794. The std::max keeps
    // the clamp valid when the pop-up is taller than the screen area.
    QPoint pos(listLeft.x() - 6 - width(), at_.y() - height() / 2);
    if (const QScreen* screen = view_->screen()) {
        const QRect area = screen->availableGeometry();
        if (pos.x() < area.left()) pos.setX(at_.x() + 16);
        pos.setY(std::clamp(pos.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(pos);
    show();
    raise();
}

bool HandPreviewPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* e = static_cast<QMouseEvent*>(event);
            rest(view_->indexAt(e->position().toPoint()), e->globalPosition().toPoint());
            break;
        }
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::Hide:
            // An invalid index clears the row and stops the timer.
            rest(QModelIndex(), QPoint());
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
