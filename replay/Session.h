#pragma once
// One replayed hand, as every caller sees it: load a record (which deals), perform its moves one
// by one or seek to any of them, and read the state and the timeline of what was performed.
//
//     ReplaySession session;
//     session.setRecording(true);        // write what a person sees and hears
//     session.load(record);              // the deal: step 0 of the timeline
//     while (session.next()) { ... }     // one move per call: one step each
//     session.seek(5);                   // the state after the deal and five moves
//
// A session is a plain value: copying it clones the replay (the generator tries moves on copies).

#include "records/GameRecord.h"
#include "replay/Replay.h"

#include <QStringView>
#include <span>
#include <vector>

class ReplaySession {
public:
    ReplaySession();

    // Starts a record: its move stream and options are read, the board reset, the players'
    // panels filled and the cards shuffled and dealt. The session keeps the record.
    void load(GameRecord record);
    // Performs the next move of the stream; false when the stream has ended and nothing was done.
    bool next();
    // Makes `entry` (a move's items, each followed by "*") the next move of the stream, in place
    // of any moves after the current one, and performs it. For callers that make up a hand.
    bool perform(QStringView entry);
    // The state after the deal and the first n moves (clamped to the stream): exactly the state
    // that playing them reaches. The timeline is cleared: what was passed over is not written.
    void seek(int n);
    // Closes the replay as a click on the result panel or the end button does; with
    // missionFrames the mission panel closes frame by frame.
    void finish(bool missionFrames);
    // The end button: a running replay stops before its next rule (the board then shows the end
    // with finish()).
    void pressEnd();

    // Entries of the move stream before its end.
    int moveCount() const { return moveCount_; }
    // Moves performed so far (the index of the next one).
    int movesPerformed() const { return r_.s.MoveIndex; }
    bool atEnd() const { return movesPerformed() >= moveCount_; }
    // Whether the hand has been settled (won, or drawn).
    bool settled() const { return r_.s.End != Ending::Unfinished; }
    // What happened in the move performed last (MoveEvent bits).
    uint32_t lastEvents() const { return r_.s.MoveEvents; }

    const HandState& state() const { return r_.s; }
    const GameRecord& record() const { return record_; }

    // Whether steps performed from now on are written to the timeline (off at first).
    void setRecording(bool on) { recording_ = on; }
    bool recording() const { return recording_; }
    const Timeline& timeline() const { return timeline_; }
    // The actions of the step written last (the deal, the move just performed, the end); none
    // when nothing was written.
    std::span<const Action> lastStep() const {
        return timeline_.steps.empty() ? std::span<const Action>() : timeline_.stepActions(timeline_.steps.size() - 1);
    }
    // Forgets the steps written so far; the board calls it once it has played them.
    void clearTimeline() { timeline_.clear(); }
    // The slots of the sounds played by moves (not by the deal) go to `log` when given.
    void setSoundLog(std::vector<uint8_t>* log) { sounds_ = log; }
    // For callers that read only what the rules decide (scores, money, sounds, each card's place,
    // the hands and piles): the board's own bookkeeping (where each card would be drawn, its
    // picture's face and size, the piles' layout) is left undone, which makes a headless pass
    // over many records faster. Off at first; a session that writes its timeline keeps it all.
    // A board never shows such a session. Set it before load() (turned on later, the board's
    // bookkeeping simply stops where it is).
    void setRulesOnly(bool on) { r_.rulesOnly = on; }
    bool rulesOnly() const { return r_.rulesOnly; }

    // The rules themselves, for tests that set up a position by hand.
    Replay& engine() { return r_; }
    const Replay& engine() const { return r_; }

private:
    bool step();

    GameRecord record_;
    Replay r_;
    Timeline timeline_;
    bool recording_ = false;
    std::vector<uint8_t>* sounds_ = nullptr;
    int moveCount_ = 0;
};
