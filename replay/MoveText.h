#pragma once
// A move told in a line of plain Korean for a player: who played which card, what the flip
// brought, what was taken, the special events and the calls.

#include "model/HandState.h"

#include <QString>
#include <QStringView>

// The card's name as players say it: "3월 광", "1월 홍단", "11월 쌍피", "보너스 쌍피".
QString CardName(int card);

// The line of a move: `before` and `after` are the hand's state around it, `entry` its items as
// the record writes them, `events` what happened in it (MoveEvent bits).
QString DescribeMove(const HandState& before, const HandState& after, QStringView entry, uint32_t events);
