#pragma once
// A record replayed on the board: the replay session, the timeline player, the replay timer
// between moves (tmrORDER), the menu buttons and the end button's countdown (tmrWAIT).

#include "records/GameRecord.h"
#include "replay/Session.h"

#include <QObject>
#include <memory>

class BoardScene;
class SoundBank;

class ReplayController : public QObject {
    Q_OBJECT
public:
    ReplayController(BoardScene* scene, SoundBank* sounds, QObject* parent = nullptr);
    ~ReplayController() override;

    // The card speed setting (40-350, the "SPD" setting); larger is faster.
    void setSpeed(int speed);
    // Starts replaying a record: the shuffle, the deal, then one move per tick of the replay
    // timer, to the result panel.
    void start(const GameRecord& record);
    // Whether a replay runs (the emblem's tag "1"): opening another record is refused then.
    bool running() const;

    const ReplaySession& session() const;

signals:
    void started();
    void ended(); // the board is idle again, the emblem shown

private:
    struct State;
    std::unique_ptr<State> d;
};
