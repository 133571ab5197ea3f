// The players' panels and counters: names, money, records, points, go calls, shakes, ppeok piles,
// the stake line, and the shake announcement.
#include "replay/Replay.h"

#include "records/Numbers.h"
#include "scoring/Scoring.h"

// The nick and id are always overwritten. The voice is the first character of its item, or a space
// when that item is empty.
void Replay::game_INITUSER(int player, const QString& line) {
    const PlayerLineItems it = ReadPlayerLine(line);
    PlayerState& pl = s.Players[size_t(player)];
    pl.Nick = it[ItemNick].toString();
    pl.Id = it[ItemId].toString();
    pl.Voice = it[ItemVoice].isEmpty() ? QLatin1Char(' ') : it[ItemVoice][0];
    double money;
    // Money and the three record counts change only when their item reads as a number, so an
    // unreadable item keeps the earlier value.
    if (ReadDecimal(it[ItemMoney], money)) pl.Money = money;
    int v;
    if (ReadWhole(it[ItemWins], v)) pl.Wins = v;
    if (ReadWhole(it[ItemLosses], v)) pl.Losses = v;
    if (ReadWhole(it[ItemDraws], v)) pl.Draws = v;
}

// Marks both panels as shown. While recording, it places each nickname at the panel column with
// that player's y position. The male-voice flag is set only for the voice character 'M'.
void Replay::game_DRAWNIC() {
    for (int p : {0, 1}) {
        s.View.Labels[size_t(p)].PanelShown = true;
        if (recording()) {
            act::Label l;
            l.id = LabelId::Nick;
            l.player = int8_t(p);
            l.text = s.Players[size_t(p)].Nick;
            l.maleVoice = s.Players[size_t(p)].Voice == QLatin1Char('M');
            l.hasPos = true;
            l.x = place::PanelX;
            l.y = p == 0 ? place::NickY0 : place::NickY1;
            record(std::move(l));
        }
    }
}

void Replay::game_DRAWJUMSU(int player) {
    PlayerLabels& l = s.View.Labels[size_t(player)];
    const PlayerState& pl = s.Players[size_t(player)];
    // The values are copied into the labels first because the money and record texts below are
    // built from these copies, not from the player state.
    l.DrawnMoney = pl.Money;
    l.DrawnWins = pl.Wins;
    l.DrawnLosses = pl.Losses;
    l.DrawnDraws = pl.Draws;
    if (recording()) {
        auto placed = [&](LabelId id, const QString& text, int y) {
            act::Label a;
            a.id = id;
            a.player = int8_t(player);
            a.text = text;
            a.hasPos = true;
            a.x = place::PanelX;
            a.y = int16_t(y);
            record(std::move(a));
        };
        // Player 1 uses the second set of y positions. Any other player gets the first set.
        placed(LabelId::Money, MoneyLabelText(l), player == 1 ? place::MoneyY1 : place::MoneyY0);
        placed(LabelId::Record, RecordLabelText(l), player == 1 ? place::RecordY1 : place::RecordY0);
    }
}

void Replay::game_DRAWNUM(Counter counter, int player) {
    const PlayerState& pl = s.Players[size_t(player)];
    PlayerLabels& l = s.View.Labels[size_t(player)];
    int16_t value;
    LabelId id;
    int16_t* shown;
    switch (counter) {
    case Counter::Points: value = pl.Score; id = LabelId::Points; shown = &l.Points; break;
    case Counter::Ppeok: value = pl.PpeokCount; id = LabelId::Ppeok; shown = &l.Ppeok; break;
    case Counter::Shake: value = pl.ShakeCount; id = LabelId::Shake; shown = &l.Shake; break;
    case Counter::Go: value = pl.GoCount; id = LabelId::Go; shown = &l.Go; break;
    default: return;
    }
    // A count below 1, such as a go count of 0, leaves both the shown field and the recorded label
    // unchanged, so the label keeps its last value. An unknown counter does nothing at all.
    if (value < 1) return;
    *shown = value;
    if (recording()) SetLabel(id, player, QString::number(value));
}

void Replay::game_RINFO() {
    // The stake line belongs to no player, so it is set with player -1, and only while recording.
    if (recording()) SetLabel(LabelId::StakeInfo, -1, StakeInfoText(s.Round));
}

// Counts one shake for the player and flags it for the move description. It then shows the three
// shaken cards in the common panel, with the two unused slots set to -1, plays a sound and pauses
// before hiding the panel again.
void Replay::ShowShake(int player, int c1, int c2, int c3) {
    PlayerState& pl = s.Players[size_t(player)];
    ++pl.ShakeCount;
    s.MoveEvents |= EvShake;
    s.View.Labels[size_t(player)].Shake = pl.ShakeCount;
    if (recording()) SetLabel(LabelId::Shake, player, QString::number(pl.ShakeCount));
    game_DRAWNUM(Counter::Shake, player);
    s.View.CommonPanel = 1;
    if (recording()) record(act::CommonPanel{CommonBox::Shake, 3, {{int16_t(c1), int16_t(c2), int16_t(c3), -1, -1}}});
    Sound_Play(Snd::WAVE, false, QChar(), 0);
    Pause(timing::ShakePanel);
    hideCommonPanel();
}
