#include "browser/store/SummaryCache.h"

quint64 RecordHash(const GameRecord&) { return 0; }

SummaryCache::SummaryCache(RecordDb& db) : db_(db) {}
QList<qint64> SummaryCache::missing() const { return {}; }
qint64 SummaryCache::missingCount() const { return 0; }
qint64 SummaryCache::storedCount() const { return 0; }
bool SummaryCache::store(const QList<HandSummary>&) { return false; }
HandSummary SummaryCache::find(qint64) const { return {}; }
bool SummaryCache::clear() { return false; }
qint64 SummaryCache::dropChanged() { return -1; }
QStringList SummaryCache::schemaStatements() { return {}; }
