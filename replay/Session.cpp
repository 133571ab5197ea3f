/*
 * ReplaySession drives one Replay engine through a record: load resets its state to a shared
 * pristine copy, prepares and deals, then counts the entries of the move stream. step, perform and
 * finish lend the engine the timeline, and step also the sound log, only while the engine runs, so
 * work outside them writes nothing. perform rewrites the stream from the current move, and seek
 * either steps forward or reloads the deal and steps again, with recording and sounds off.
 */
#include "replay/Session.h"

#include <algorithm>

namespace {

// The state of a replay before any record: the card table and the board's places.
const HandState& Pristine() {
    // Built once from a default Replay; each load copies it, so nothing of an earlier record
    // carries over.
    static const HandState state = Replay().s;
    return state;
}

} // namespace

ReplaySession::ReplaySession() : r_(Pristine()) {}

void ReplaySession::load(GameRecord record) {
    record_ = std::move(record);
    r_.s = Pristine();
    // The deal never feeds the sound log; only step attaches it.
    r_.soundLog = nullptr;
    if (recording_) {
        timeline_.clear();
        timeline_.beginStep(StepKind::Deal);
    }
    r_.timeline = recording_ ? &timeline_ : nullptr;
    r_.PrepareReplay(record_);
    r_.game_START(record_);
    // Detached after the deal, so later engine calls outside a step or finish write no actions.
    r_.timeline = nullptr;
    // The stream ends at its first empty entry.
    moveCount_ = 0;
    // Counts spans up to the first empty one: lengths 3, 5, 0, 4 give moveCount_ 2.
    for (const HandState::Span& span : r_.s.MoveList) {
        if (span.length == 0) break;
        ++moveCount_;
    }
}

bool ReplaySession::step() {
    if (atEnd()) return false;
    if (recording_) timeline_.beginStep(StepKind::Move, r_.s.MoveIndex);
    r_.timeline = recording_ ? &timeline_ : nullptr;
    r_.soundLog = sounds_;
    const bool done = r_.ReplayStep();
    r_.timeline = nullptr;
    r_.soundLog = nullptr;
    // The move's event bits go on the step just opened by beginStep above.
    if (recording_) timeline_.steps.back().events = r_.s.MoveEvents;
    return done;
}

bool ReplaySession::next() { return step(); }

bool ReplaySession::perform(QStringView entry) {
    if (entry.isEmpty()) return false;
    HandState& s = r_.s;
    const int at = s.MoveIndex;
    // Drops the entry at the current index and every later one from Runs and MoveList: with four
    // moves and at 2, Runs is cut at span 2's start, two spans stay, the new one becomes the third
    // and moveCount_ 3.
    if (at < int(s.MoveList.size())) s.Runs.truncate(s.MoveList[size_t(at)].from);
    s.MoveList.resize(size_t(at));
    // The span starts where Runs ended; its length leaves out the '^' appended after it.
    const int32_t from = int32_t(s.Runs.size());
    s.Runs.append(entry);
    s.Runs.append(QLatin1Char('^'));
    s.MoveList.push_back({from, int32_t(entry.size())});
    moveCount_ = at + 1;
    return step();
}

void ReplaySession::seek(int n) {
    n = std::clamp(n, 0, moveCount_);
    const bool wasRecording = recording_;
    std::vector<uint8_t>* const sounds = sounds_;
    // Moves passed over are neither written to the timeline nor logged as sounds; both settings
    // are restored below.
    recording_ = false;
    sounds_ = nullptr;
    // Going back reloads from the deal, with the Runs performed so far as the stream; going
    // forward just steps on.
    if (n < movesPerformed()) {
        // Back to the deal, with the moves performed so far as the stream.
        GameRecord again = record_;
        again.runs = r_.s.Runs;
        load(std::move(again));
    }
    // Stops early when a step reports false.
    while (movesPerformed() < n && step()) {
    }
    recording_ = wasRecording;
    sounds_ = sounds;
    // Cleared even after a forward seek, so the timeline holds none of the moves passed over.
    timeline_.clear();
}

void ReplaySession::finish(bool missionFrames) {
    if (recording_) timeline_.beginStep(StepKind::End);
    r_.timeline = recording_ ? &timeline_ : nullptr;
    r_.game_END(missionFrames ? 1 : 0);
    r_.timeline = nullptr;
}

void ReplaySession::pressEnd() { r_.PressEnd(); }
