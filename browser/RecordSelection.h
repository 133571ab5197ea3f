#pragma once
// What the record commands act on, as two small interfaces: the list of a day's stored records
// with its selected row, and the record shown in the info panel. In the window the local tab and
// the info panel are these; the commands know nothing else of either, so that they run on a plain
// list and panel as well.

#include "browser/store/RecordDb.h"

#include <QString>

#include <optional>

class RecordSelection {
public:
    virtual ~RecordSelection() = default;
    // The record number of the selected row, if a row is selected.
    virtual std::optional<qint64> selectedNums() const = 0;
    // The stored fields of a listed row; nullopt when the list does not show it.
    virtual std::optional<StoredRecord> listedRecord(qint64 nums) const = 0;
    // The day the list shows (YYYY-MM-DD).
    virtual QString day() const = 0;
    // True when the list shows no row, or the day holds no record at all.
    virtual bool listsNoRecords() const = 0;
    // After a change to the table: the days and the list read again, today's day chosen.
    virtual void fillDateList() = 0;
    // After a change to a row's fields: the list read again, that row selected again (when it is
    // still listed) without being chosen anew.
    virtual void refreshRow(qint64 nums) = 0;
};

class ShownRecord {
public:
    virtual ~ShownRecord() = default;
    // The record number of the list row shown; nullopt for a record from elsewhere.
    virtual std::optional<qint64> listRow() const = 0;
    // True while another player's or an online record is shown: its memo and homepage are not the
    // user's to save.
    virtual bool foreignRecordShown() const = 0;
    // The memo (lines ended by "\r\n") and the homepage address as the user left them.
    virtual QString memoText() const = 0;
    virtual QString homepageText() const = 0;
    // The export folder shown.
    virtual void setExportFolder(const QString& folder) = 0;
    // After a delete of the selected row or its day: the record is no longer shown.
    virtual void dismiss() = 0;
};
