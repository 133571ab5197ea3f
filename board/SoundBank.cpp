#include "board/SoundBank.h"

#include "replay/Timeline.h"

SoundBank::SoundBank(QObject* parent) : QObject(parent) {}

SoundBank::~SoundBank() { release(); }

void SoundBank::load(const QString&) {}

void SoundBank::release() {}

bool SoundBank::loaded(int) const { return false; }

void SoundBank::setSwitches(const QString& effectsOn, const QString& voicesOn) {
    effectsOn_ = effectsOn;
    voicesOn_ = voicesOn;
}

void SoundBank::setWindowMinimised(bool minimised) { minimised_ = minimised; }

bool SoundBank::audible(bool isVoice) const { return SoundAudible(effectsOn_, voicesOn_, minimised_, isVoice); }

bool SoundBank::play(int, bool isVoice) { return audible(isVoice); }
