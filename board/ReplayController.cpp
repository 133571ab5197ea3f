#include "board/ReplayController.h"

#include "board/BoardScene.h"
#include "board/SoundBank.h"

struct ReplayController::State {
    BoardScene* scene = nullptr;
    SoundBank* sounds = nullptr;
    ReplaySession session;
    bool running = false;
};

ReplayController::ReplayController(BoardScene* scene, SoundBank* sounds, QObject* parent)
    : QObject(parent), d(std::make_unique<State>()) {
    d->scene = scene;
    d->sounds = sounds;
}

ReplayController::~ReplayController() = default;

void ReplayController::setSpeed(int) {}

void ReplayController::start(const GameRecord& record) {
    d->session.load(record);
    d->running = true;
    emit started();
}

bool ReplayController::running() const { return d->running; }

const ReplaySession& ReplayController::session() const { return d->session; }
