#include "browser/stats/RecordQuery.h"

QString QueryResult::countText() const {
    return QStringLiteral("%1개 중 %2개").arg(total).arg(matches);
}

RecordSearch::RecordSearch(RecordDb& db) : db_(db) {}
QueryResult RecordSearch::run(const RecordQuery&) const { return {}; }
RecordQuery RecordSearch::resolve(RecordQuery q) const { return q; }
bool RecordSearch::isPlayer(const QString&) const { return false; }
RecordQuery RecordSearch::Parse(const QStringList&, QString*) { return {}; }
uint32_t RecordSearch::EventByName(const QString&) { return 0; }
QStringList RecordSearch::EventMarks(uint32_t) { return {}; }
