#pragma once
// The list and the panel as the record commands see them, without widgets: a day's rows read from
// the record database as the local tab reads them (newest record number first, today's day after
// every rebuild, no row selected after any read), and the record shown with its memo and homepage
// as the user typed them. The commands run on them exactly as on the window's local tab and info
// panel.

#include "browser/RecordSelection.h"
#include "browser/store/RecordDb.h"

#include <QDate>
#include <QList>

#include <algorithm>

namespace fixture {

struct ListFixture final : RecordSelection {
    RecordDb* db;
    QString myId;
    bool ownOnly = false;         // "내경기만보기"
    QString shownDay;             // the day chosen
    QList<DayCount> days;         // the date list: every day with its count
    QList<StoredRecord> rows;     // the rows listed
    std::optional<qint64> selected;
    int dateFills = 0, rowRefreshes = 0;

    ListFixture(RecordDb* db, const QString& myId) : db(db), myId(myId) { fillDateList(); }

    // Another day chosen: its rows listed, none selected.
    void chooseDay(const QString& day) {
        shownDay = day;
        readRows();
    }
    // A click on a listed row; false when no row shows the record.
    bool select(qint64 nums) {
        if (!listedRecord(nums)) return false;
        selected = nums;
        return true;
    }
    QList<qint64> listedNums() const {
        QList<qint64> nums;
        for (const StoredRecord& r : rows) nums << r.nums;
        return nums;
    }
    // The count the date list gives the day chosen; -1 when the day has no entry.
    qint64 dayCount() const {
        const auto d = std::find_if(days.begin(), days.end(), [&](const DayCount& c) { return c.day == shownDay; });
        return d == days.end() ? -1 : d->count;
    }

    std::optional<qint64> selectedNums() const override { return selected; }
    std::optional<StoredRecord> listedRecord(qint64 nums) const override {
        for (const StoredRecord& r : rows)
            if (r.nums == nums) return r;
        return std::nullopt;
    }
    QString day() const override { return shownDay; }
    bool listsNoRecords() const override { return rows.isEmpty() || dayCount() <= 0; }
    void fillDateList() override {
        ++dateFills;
        days = db ? db->dayCounts() : QList<DayCount>();
        shownDay = QDate::currentDate().toString(Qt::ISODate);
        readRows();
    }
    void refreshRow(qint64 nums) override {
        ++rowRefreshes;
        readRows();
        select(nums);
    }

private:
    void readRows() {
        selected.reset();
        rows.clear();
        if (db) rows = ownOnly ? db->dayRecords(shownDay, myId) : db->dayRecords(shownDay);
    }
};

struct ShownFixture final : ShownRecord {
    std::optional<qint64> row;
    bool foreign = false;
    QString memo, homepage, exportFolder;
    bool visible = false;

    // A list row's record shown, as a click on the row shows it: the user's own, or another's.
    void showRow(const StoredRecord& r, const QString& myId) {
        show(r.record, myId);
        row = r.nums;
    }
    // A record from a file or online (`online`: never the user's to annotate).
    void show(const GameRecord& r, const QString& myId, bool online = false) {
        row.reset();
        foreign = online || r.id != myId;
        memo = r.memo;
        homepage = r.myurl;
        visible = true;
    }

    std::optional<qint64> listRow() const override { return row; }
    bool foreignRecordShown() const override { return foreign; }
    QString memoText() const override { return memo; }
    QString homepageText() const override { return homepage; }
    void setExportFolder(const QString& folder) override { exportFolder = folder; }
    void dismiss() override { visible = false; }
};

} // namespace fixture
