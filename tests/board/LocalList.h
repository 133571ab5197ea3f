#pragma once
// The window's local tab as the tests read it and click it.

#include "app/MainWindow.h"
#include "tests/app/WindowParts.h"
#include "browser/RecordList.h"

#include <QList>
#include <QTest>
#include <QTreeView>

// The record numbers of the list's rows, top to bottom.
inline QList<qint64> listedNums(const MainWindow& w) {
    QList<qint64> nums;
    for (const StoredRecord& r : parts(w).localTab()->model()->rows()) nums << r.nums;
    return nums;
}

// A click on the list row showing a record number, as the user makes it; false when no row
// shows it.
inline bool clickListRow(MainWindow& w, qint64 nums) {
    const int row = parts(w).localTab()->model()->rowOf(nums);
    if (row < 0) return false;
    QTreeView* view = parts(w).localTab()->listView();
    const QModelIndex index = parts(w).localTab()->model()->index(row, RecordListModel::ContentColumn);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return true;
}
