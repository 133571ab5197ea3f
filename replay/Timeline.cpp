/*
 * Builds the timeline and the helpers around it: sound slots found by key, whether a sound is
 * heard, the clock-based pause and each action's readable form. beginStep closes the open step at
 * the current action count and opens an empty one; add appends actions to it, opening a Deal step
 * when none exists. add also keeps, for each label of each player and the board, what was written
 * last, and drops a label that repeats it; a reset or clear forgets them all.
 */
#include "replay/Timeline.h"

#include "records/AppConfig.h"

int ResolveSoundSlot(QStringView name, QStringView voice) {
    const auto& names = SoundNames();
    for (int i = 0; i < SoundSlotCount; ++i) {
        const QString& n = names[size_t(i)];
        // Without a voice the name alone must match; with one the slot's name must be exactly
        // voice, a backslash and name, as "V\NAME".
        if (voice.isEmpty()) {
            if (n == name) return i;
        } else if (n.size() == voice.size() + 1 + name.size() && QStringView(n).startsWith(voice) &&
                   n[voice.size()] == QLatin1Char('\\') && QStringView(n).mid(voice.size() + 1) == name) {
            return i;
        }
    }
    // No match falls back to slot 0.
    return 0;
}

bool SoundAudible(bool effectsOn, bool voicesOn, bool windowMinimised, bool isVoice) {
    // A minimised window silences every sound; otherwise the effect or voice switch decides.
    return !windowMinimised && (isVoice ? voicesOn : effectsOn);
}

double ClockPauseSeconds(int secondsOfMinute) {
    // The double modulo keeps negative input in 0-9: -3 gives 7, so 2.0 s; 0 and 9 fall to the
    // default 2.5 s.
    switch (((secondsOfMinute % 10) + 10) % 10) {
    case 1: case 2: return 0.5;
    case 3: case 4: return 1.0;
    case 5: case 6: return 1.5;
    case 7: case 8: return 2.0;
    default: return 2.5;
    }
}

void Timeline::closeStep() {
    // Seals the last step's end at the current action count.
    if (!steps.empty()) steps.back().end = uint32_t(actions.size());
}

void Timeline::beginStep(StepKind kind, int move) {
    closeStep();
    TimelineStep step;
    step.kind = kind;
    step.move = move;
    step.begin = step.end = uint32_t(actions.size());
    steps.push_back(step);
}

std::span<const Action> Timeline::stepActions(size_t i) const {
    if (i >= steps.size()) return {};
    // The last step is still open, so its end field isn't set yet and the action count stands in;
    // an index past the steps gives an empty span.
    const uint32_t end = i + 1 == steps.size() ? uint32_t(actions.size()) : steps[i].end;
    return std::span<const Action>(actions.data() + steps[i].begin, end - steps[i].begin);
}

void Timeline::clear() {
    actions.clear();
    steps.clear();
    // Forgetting the labels too makes the next label of each kind always written.
    labels_ = {};
}

void Timeline::add(Action a) {
    if (const auto* l = std::get_if<act::Label>(&a)) {
        // Player -1, 0 and 1 take rows 0, 1 and 2 of LabelIdCount entries: player 0's Points (id
        // 3) is entry 15.
        Shown& shown = labels_[size_t(l->player + 1) * LabelIdCount + size_t(l->id)];
        // A label without a position is compared at the last position known for it.
        const int16_t x = l->hasPos ? l->x : shown.x, y = l->hasPos ? l->y : shown.y;
        // Left out only when the label was written before and text, visibility, icon and place all
        // match.
        if (shown.known && shown.text == l->text && shown.visible == l->visible && shown.maleVoice == l->maleVoice &&
            shown.x == x && shown.y == y)
            return;
        shown = {true, l->text, l->visible, l->maleVoice, x, y};
    } else if (std::holds_alternative<act::ResetBoard>(a)) {
        // A reset clears every label: what they showed is known no more.
        labels_ = {};
    }
    // An action added before any step opens a Deal step for it.
    if (steps.empty()) beginStep(StepKind::Deal);
    actions.push_back(std::move(a));
}

namespace {

const char* const LabelNames[] = {"Nick",      "Money",     "Record",     "Points",     "Go",         "Shake",
                                  "Ppeok",     "PiCount",   "StakeInfo",  "ResultTitle", "ResultText", "MissionTitle"};
// Keeps the names in step with LabelId's count.
static_assert(sizeof LabelNames / sizeof LabelNames[0] == LabelIdCount);

QString num(double v) { return QString::number(v); }

template <class T> QString cardList(const T& cards, int count) {
    QString out;
    // Each card is preceded by a space, so no cards give an empty string.
    for (int i = 0; i < count; ++i) out += QStringLiteral(" %1").arg(cards[size_t(i)]);
    return out;
}

struct Describe {
    QString operator()(const act::Sound& a) const {
        QString out = QStringLiteral("Sound ") + SoundNames()[size_t(a.slot)];
        if (a.seconds > 0) out += QLatin1Char(' ') + num(a.seconds);
        return out;
    }
    QString operator()(const act::Pause& a) const { return QStringLiteral("Pause ") + num(a.seconds); }
    QString operator()(const act::PauseByClock&) const { return QStringLiteral("PauseByClock"); }
    QString operator()(const act::ResetBoard&) const { return QStringLiteral("ResetBoard"); }
    QString operator()(const act::OpenSprite& a) const {
        return a.visible ? QStringLiteral("OpenSprite") : QStringLiteral("OpenSprite hidden");
    }
    QString operator()(const act::Shuffle& a) const {
        return a.picture ? QStringLiteral("Shuffle %1").arg(a.picture) : QStringLiteral("Shuffle");
    }
    QString operator()(const act::CardPlace& a) const {
        QString out = QStringLiteral("CardPlace %1 %2,%3").arg(a.card).arg(a.x).arg(a.y);
        if (a.faceDown) out += QStringLiteral(" back");
        return out;
    }
    QString operator()(const act::CardFace& a) const { return QStringLiteral("CardFace %1").arg(a.card); }
    QString operator()(const act::MoveCard& a) const {
        QString out = QStringLiteral("MoveCard %1 %2,%3>%4,%5 %6x%7")
                          .arg(a.card).arg(a.fromX).arg(a.fromY).arg(a.toX).arg(a.toY).arg(a.w).arg(a.h);
        if (a.faceUp) out += QStringLiteral(" up");
        if (a.flash) out += QStringLiteral(" flash");
        return out;
    }
    QString operator()(const act::FlashHide&) const { return QStringLiteral("FlashHide"); }
    QString operator()(const act::DealGroup& a) const {
        QString out = QStringLiteral("DealGroup p%1").arg(a.player);
        for (int i = 0; i < a.count; ++i)
            out += QStringLiteral(" %1>%2,%3").arg(a.cards[size_t(i)]).arg(a.xs[size_t(i)]).arg(a.ys[size_t(i)]);
        return out;
    }
    QString operator()(const act::PpeokMark& a) const { return QStringLiteral("PpeokMark %1 p%2").arg(a.card).arg(a.player); }
    QString operator()(const act::Effect& a) const {
        return QStringLiteral("Effect %1 %2,%3 %4").arg(a.picture).arg(a.x).arg(a.y).arg(num(a.seconds));
    }
    QString operator()(const act::Label& a) const {
        // The name is taken by the label's id, so ids must stay below LabelIdCount.
        QString out = QStringLiteral("Label %1 p%2 \"%3\"").arg(QLatin1String(LabelNames[size_t(a.id)])).arg(a.player).arg(a.text);
        if (!a.visible) out += QStringLiteral(" hidden");
        if (a.hasPos) out += QStringLiteral(" @%1,%2").arg(a.x).arg(a.y);
        return out;
    }
    QString operator()(const act::ResultPanel& a) const {
        return a.visible ? QStringLiteral("ResultPanel") : QStringLiteral("ResultPanel hidden");
    }
    QString operator()(const act::CommonPanel& a) const {
        return QStringLiteral("CommonPanel %1").arg(int(a.box)) + cardList(a.cards, a.count);
    }
    QString operator()(const act::MissionFrame& a) const {
        return a.frame ? QStringLiteral("MissionFrame %1").arg(a.frame) : QStringLiteral("MissionFrame");
    }
    QString operator()(const act::MissionShow& a) const {
        return QStringLiteral("MissionShow %1").arg(a.rate) + cardList(a.cards, a.count);
    }
    QString operator()(const act::MissionMark& a) const {
        // Only a failure prints its 1; a success prints the bare word.
        return a.mark == MissionMarkKind::Failure ? QStringLiteral("MissionMark 1") : QStringLiteral("MissionMark");
    }
    QString operator()(const act::BombMarker& a) const {
        return QStringLiteral("BombMarker %1 p%2 %3,%4").arg(a.image).arg(a.player).arg(a.x).arg(a.y);
    }
    QString operator()(const act::BombBurst& a) const { return QStringLiteral("BombBurst %1 p%2").arg(a.image).arg(a.player); }
    QString operator()(const act::BombHide& a) const { return QStringLiteral("BombHide %1 p%2").arg(a.image).arg(a.player); }
};

} // namespace

// std::visit needs an overload for each alternative; Describe has one for all 22 of Action's.
QString DescribeAction(const Action& a) { return std::visit(Describe{}, a); }
