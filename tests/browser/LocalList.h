#pragma once
// The local tab as the tests read it and click it, alone or in the window (reached through the
// window's parts, tests/app/WindowParts.h).

#include "browser/RecordList.h"

#include <QList>
#include <QTest>
#include <QTreeView>

// The record numbers of the list's rows, top to bottom.
inline QList<qint64> listedNums(const LocalTab& tab) {
    QList<qint64> nums;
    for (const auto& r : tab.model()->rows()) nums << r.nums;
    return nums;
}

// A click on the list row showing a record number, as the user makes it; false when no row
// shows it.
inline bool clickListRow(LocalTab& tab, qint64 nums) {
    const int row = tab.model()->rowOf(nums);
    if (row < 0) return false;
    QTreeView* view = tab.listView();
    const QModelIndex index = tab.model()->index(row, RecordListModel::ContentColumn);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return true;
}

template <typename Window>
QList<qint64> listedNums(const Window& w) {
    return listedNums(*parts(w).localTab());
}
template <typename Window>
bool clickListRow(Window& w, qint64 nums) {
    return clickListRow(*parts(w).localTab(), nums);
}
