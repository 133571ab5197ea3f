#include "browser/stats/Summarize.h"

HandSummary SummarizeRecord(const GameRecord& record, qint64 nums) {
    HandSummary s;
    s.nums = nums;
    s.hash = RecordHash(record);
    return s;
}
