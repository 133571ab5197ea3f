#pragma once
// A record's summary, worked out by replaying it with the engine from the deal to the
// settlement: who led, who won and how, the points and the money, each player's go calls and
// events. A record the engine cannot settle gives ending 0 and no winner.

#include "browser/store/SummaryCache.h"
#include "records/GameRecord.h"

HandSummary SummarizeRecord(const GameRecord& record, qint64 nums = 0);
