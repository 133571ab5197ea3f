#pragma once
// What the two record tabs' pages share: their controls placed as the design gives them, in twips
// (15 to a pixel) measured from the tab control's top-left corner, above which the page's own
// corner lies by the height of the tabs (a page taller than the design gives its extra height to
// its list and moves what is below the list down); and their lists of records, in the same look.

#include <QHeaderView>
#include <QRect>
#include <QTabWidget>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

namespace tabs {

constexpr int px(int twips) { return (twips + 7) / 15; }
inline QRect twips(int x, int y, int w, int h) { return QRect(px(x), px(y), px(w), px(h)); }

class Placement {
public:
    // `designBottom`: the pixel row where the designed page ends, from the tab control's corner.
    Placement(const QWidget* page, int designBottom) {
        for (QWidget* w = page->parentWidget(); w; w = w->parentWidget()) {
            if (auto* tabWidget = qobject_cast<QTabWidget*>(w)) {
                origin_ = page->mapTo(tabWidget, QPoint(0, 0));
                break;
            }
        }
        extra_ = std::max(0, origin_.y() + page->height() - designBottom);
    }
    // A control where the design puts it.
    void place(QWidget* w, QRect at) const { w->setGeometry(at.translated(-origin_)); }
    // The list: taller by the extra height.
    void grow(QWidget* w, QRect at) const { w->setGeometry(at.translated(-origin_).adjusted(0, 0, 0, extra_)); }
    // A control below the list: moved down by the extra height.
    void below(QWidget* w, QRect at) const { w->setGeometry(at.translated(-origin_).translated(0, extra_)); }

private:
    QPoint origin_;
    int extra_ = 0;
};

// A list of records: rows of a kind icon (16 x 16) and a text, one row chosen at a time, nothing
// edited in place, the kind column `kindWidth` wide.
inline void SetUpRecordList(QTreeView* list, int kindWidth) {
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setIconSize(QSize(16, 16));
    list->setTextElideMode(Qt::ElideRight);
    list->header()->setSectionsMovable(false);
    list->header()->resizeSection(0, kindWidth);
}

} // namespace tabs
