#pragma once
// The small picture of a hand's final board beside the record list: a pop-up while the mouse rests
// on a row, and a pane under the list that can be shown. The browser does not draw boards: the
// picture comes from a function the window gives it (ThumbnailSource).

#include "records/GameRecord.h"

#include <QImage>
#include <QLabel>
#include <QPersistentModelIndex>
#include <QTimer>

#include <functional>

class QAbstractItemView;

// The final board of a record at a small size, or a null image when it cannot be drawn.
using ThumbnailSource = std::function<QImage(qint64 nums, const GameRecord& record)>;

// A frameless pop-up that shows a thumbnail near the mouse while it rests on a list's row, with
// a line under it that says what the row holds (the list is narrower than its columns).
class HandPreviewPopup : public QFrame {
    Q_OBJECT
public:
    // How long the mouse rests on a row before the picture shows.
    static constexpr int RestMs = 350;
    // Watches `view`; `picture` gives the thumbnail of the row under the mouse (null: none), and
    // `caption`, when given, the line under it.
    HandPreviewPopup(QAbstractItemView* view, std::function<QImage(const QModelIndex&)> picture,
                     std::function<QString(const QModelIndex&)> caption = {});

    QLabel* picture() const { return picture_; }
    QLabel* caption() const { return caption_; }

    // The row whose picture shows (or will show once the mouse has rested); invalid when none.
    QModelIndex row() const { return row_; }
    // Shows the row's picture at once (the rest timer's end).
    void showRow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rest(const QModelIndex& index, const QPoint& globalPos);

    QAbstractItemView* view_;
    std::function<QImage(const QModelIndex&)> source_;
    std::function<QString(const QModelIndex&)> captionOf_;
    QLabel *picture_ = nullptr, *caption_ = nullptr;
    QPersistentModelIndex row_;
    QPoint at_;
    QTimer timer_;
};
