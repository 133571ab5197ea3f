// Scores and the end of a hand: counting after every capture with the sets announced, a normal
// win, a special win, a draw, the mission panel; the result panel and the booking of wins,
// losses and money.
#include "replay/Replay.h"

#include "scoring/MissionDisplay.h"
#include "scoring/Scoring.h"

// The first completion of a set in the hand is announced in the player's voice.
void Replay::announceSet(int p, Snd name, uint8_t& said) {
    // said is the player's own flag for this set, so only the first call of the hand plays.
    if (said) return;
    said = 1;
    Sound_Play(name, true, s.Players[size_t(p)].Voice, timing::CardSound);
}

void Replay::drawScoreLabels(int p, int piValue) {
    // An empty, hidden pi label when the value is 0; the points label is only written once the
    // score reaches 1.
    SetLabel(LabelId::PiCount, p, piValue > 0 ? QString::number(piValue) : QString(), piValue > 0);
    if (s.Players[size_t(p)].Score >= 1) SetLabel(LabelId::Points, p, QString::number(s.Players[size_t(p)].Score));
}

void Replay::countAfterCapture(int p, int card) {
    using namespace points;
    constexpr uint64_t SetCards = Birds | Hongdan | Chungdan | Chodan;
    // Counting happens now when a timeline is attached or the captured card belongs to a set, so
    // that set's announcement sounds at this capture; otherwise bit p of staleScores marks the
    // count as owed for later.
    if (timeline || (CardBit(card) & SetCards)) CountScore(p);
    else staleScores |= uint8_t(1u << p);
}

void Replay::countStaleScores() {
    // Pays the owed counts of players 0 and 1.
    for (int p = 0; p < 2; ++p)
        if (staleScores >> p & 1) CountScore(p);
}

void Replay::CountScore(int p) {
    // The stale bit clears first: whatever the path, this player's count is current afterwards.
    staleScores &= uint8_t(~(1u << p));
    PlayerState& pl = s.Players[size_t(p)];
    const PointSummary c = CountPoints(s.Boards[size_t(p)], s.Where[size_t(3 + p)], pl);
    // Each set met is announced at most once per hand through its own said flag.
    if (c.sets) {
        if (c.sets & SetGodori) announceSet(p, Snd::GODORI, pl.GodoriSaid);
        if (c.sets & SetHongdan) announceSet(p, Snd::HONGDAN, pl.HongdanSaid);
        if (c.sets & SetChungdan) announceSet(p, Snd::CHUNGDAN, pl.ChungdanSaid);
        if (c.sets & SetChodan) announceSet(p, Snd::CHODAN, pl.ChodanSaid);
    }
    PlayerLabels& l = s.View.Labels[size_t(p)];
    l.PiValue = c.piValue;
    l.PiVisible = c.piValue > 0;
    if (pl.Score >= 1) l.Points = pl.Score;
    // The View fields are kept either way; label actions are written only when a timeline is
    // attached.
    if (timeline) drawScoreLabels(p, c.piValue);
}

int Replay::MissionRate(int player) const { return MissionRateFor(s, player); }

void Replay::ShowMission() {
    // Nothing when already shown or when MissionNo is -1.
    if (s.View.Mission == MissionTag::Shown || s.Round.MissionNo == -1) return;
    // Five frames, each recorded when recording and followed by a pause, whether recorded or not.
    for (int f = 1; f <= 5; ++f) {
        if (recording()) record(act::MissionFrame{int8_t(f)});
        Pause(timing::MissionFrame);
    }
    // A mission number with no display leaves title and cards as they were, yet the panel is still
    // marked shown.
    if (const std::optional<MissionDisplay> shown = MissionDisplayOf(s.Round.MissionNo)) {
        s.View.MissionTitle = shown->title;
        if (recording()) {
            SetLabel(LabelId::MissionTitle, -1, s.View.MissionTitle);
            record(act::MissionShow{shown->rate, shown->count, shown->cards});
        }
    }
    s.View.Mission = MissionTag::Shown;
}

void Replay::SettleWin(int w) {
    if (s.View.ResultShown) return; // one settlement per hand
    // Counting both players here also pays any owed counts before the points are settled.
    CountScore(0);
    CountScore(1);
    int m = 0;
    // Only when MissionOn is "1": a rate of 1 or more sets mark 0 (success), else 1; m stays 0
    // without a mission.
    if (s.Round.MissionOn == u"1") {
        m = MissionRate(w);
        s.View.ResultMark = m >= 1 ? 0 : 1;
        if (recording()) record(act::MissionMark{MissionMarkKind(s.View.ResultMark)});
    }
    const PlayerState& win = s.Players[size_t(w)];
    // The streak flag from the sounds feeds the points, so the sounds come before SettleNormalWin.
    const bool streak = winnerSounds(w);
    const WinPoints result = SettleNormalWin(s, w, m, streak);
    // Money is points times the point value: 7 points at 100 make 700.
    const double M = double(result.points) * s.Round.PointValueNumber;
    s.End = Ending::Win;
    s.Winner = int8_t(w);
    s.Points = result.points;
    s.MoneyBooked = M;
    s.ResultItems = result.items;
    s.ResultGo = win.GoCount;
    s.ResultShake = win.ShakeCount;
    s.ResultMission = int16_t(m);
    if (recording()) {
        SetLabel(LabelId::ResultTitle, -1, ResultTitleText(s));
        SetLabel(LabelId::ResultText, -1, ResultBodyText(s));
    }
    s.TopLeads = int16_t(w);
    // Booking comes before showResult, so wins, losses and money are updated when the result panel
    // is recorded.
    book(w, M);
    showResult();
}

// The winner's voice and the closing sound; true when player 0 won and the five-wins bonus
// applies (its item and multiplier come before the sounds in the result).
bool Replay::winnerSounds(int w) {
    const QChar voice = s.Players[size_t(w)].Voice;
    // Player 1's win plays the losing sounds and never gets the streak bonus.
    if (w == 1) {
        Sound_Play(Snd::NOTGOOD, false, voice, 0);
        Sound_Play(Snd::LOSE, false, QChar(), 0);
        return false;
    }
    Sound_Play(Snd::GOOD, false, voice, 0);
    Sound_Play(Snd::WINNER, false, QChar(), 0);
    // The bonus needs player 0 as winner and StreakOption "1".
    return s.Round.StreakOption == u"1";
}

void Replay::book(int w, double M) {
    for (int p = 0; p < 2; ++p) {
        PlayerState& pl = s.Players[size_t(p)];
        if (p == w) {
            ++pl.Wins;
            // The loser pays exactly what the winner gains, so the two moneys sum to what they did
            // before.
            pl.Money += M;
        } else {
            ++pl.Losses;
            pl.Money -= M;
        }
        game_DRAWJUMSU(p);
    }
}

void Replay::showResult() {
    s.MoveEvents |= EvSettled;
    s.View.ResultShown = true;
    if (recording()) record(act::ResultPanel{true});
}

void Replay::SettleSpecialWin(int w, SpecialWin kind) {
    if (s.View.ResultShown) return; // one settlement per hand
    const bool chongtong = kind == SpecialWin::Chongtong;
    const bool streak = winnerSounds(w);
    // The money comes from the round's settings, not from points, which stay 0 here.
    const double M = SpecialWinMoney(s.Round, chongtong, streak);
    book(w, M);
    s.End = chongtong ? Ending::Chongtong : Ending::ThreePpeok;
    s.Winner = int8_t(w);
    s.Points = 0;
    s.MoneyBooked = M;
    // The streak item is the only result item a special win can have.
    s.ResultItems = streak ? ItemStreak : 0;
    if (recording()) {
        SetLabel(LabelId::ResultTitle, -1, ResultTitleText(s));
        SetLabel(LabelId::ResultText, -1, ResultBodyText(s));
    }
    showResult();
}

void Replay::SettleDraw() {
    // A draw books no money, plays player 0's voice and adds a draw to both players.
    if (s.View.ResultShown) return; // one settlement per hand
    s.End = Ending::Draw;
    s.Winner = -1;
    s.Points = 0;
    s.MoneyBooked = 0;
    s.ResultItems = 0;
    if (recording()) {
        SetLabel(LabelId::ResultTitle, -1, ResultTitleText(s));
        SetLabel(LabelId::ResultText, -1, ResultBodyText(s));
    }
    Sound_Play(Snd::HMM, false, s.Players[0].Voice, 0);
    Sound_Play(Snd::NOWIN, false, QChar(), 0);
    ++s.Players[0].Draws;
    ++s.Players[1].Draws;
    showResult();
}

void Replay::hideCommonPanel() {
    s.View.CommonPanel = 0;
    if (recording()) record(act::CommonPanel{CommonBox::Hidden});
}

bool Replay::CheckChongtong(int p) {
    int month = 0;
    // The first month from 1 to 12 whose four cards all lie in Where[p]; month stays 0 when none
    // does.
    for (int m = 1; m <= 12 && !month; ++m)
        if (BitCount(s.Where[size_t(p)] & MonthMask(m)) == 4) month = m;
    if (!month) return false;
    s.MoveEvents |= EvChongtong;
    // A panel already showing is hidden before the four cards take it.
    if (s.View.CommonPanel != 0) hideCommonPanel();
    ShowChongtong(p, month);
    SettleSpecialWin(p, SpecialWin::Chongtong);
    return true;
}

void Replay::ShowChongtong(int, int month) {
    // 2 is CommonBox::FourOfAMonth's value.
    s.View.CommonPanel = 2;
    if (recording()) {
        act::CommonPanel box{CommonBox::FourOfAMonth};
        // Month m owns cards 4(m-1) to 4m-1: month 3 gives cards 8 to 11.
        for (int c = 4 * (month - 1); c < 4 * month && box.count < 4; ++c) box.cards[size_t(box.count++)] = int16_t(c);
        record(box);
    }
    Sound_Play(Snd::CHONG, true, QChar(), timing::CardSound);
    // The four cards stay long enough to be seen, heard or not, before the result covers them.
    Pause(timing::ChongtongShown);
    // The panel closes again before SettleSpecialWin shows the result.
    hideCommonPanel();
}
