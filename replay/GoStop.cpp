// Go and stop at the end of a turn, after the open choice for the September animal is settled.
#include "replay/Replay.h"

bool MayCallGoStop(const HandState& s, int player) {
    const PlayerState& pl = s.Players[size_t(player)];
    return pl.Score >= s.Round.StopPoints && pl.GoScore < pl.Score;
}

int Replay::DecideGoStop(int mover, bool& gukjin) {
    PlayerState& pl = s.Players[size_t(mover)];
    if (s.Cards[32].Place == CapturedBase + mover && s.View.Pictures[32].Tag == CardTag::GukjinOpen) {
        s.View.Pictures[32].Tag = CardTag::None;
        if (mover == 1) Pause(timing::ChoiceLook1);
        if (s.ChoiceGukjin == 1) {
            s.MoveEvents |= EvGukjinChanged;
            gukjin = true;
            s.Cards[32].Kind = KindPi;
            Pause(mover == 1 ? timing::ChoiceThink1 : timing::ChoiceThink0);
            CaptureCard(mover, 32);
            return -1;
        }
        // Kept as an animal: the decision below is still made in this turn.
        s.MoveEvents |= EvGukjinKept;
    }
    if (!MayCallGoStop(s, mover)) {
        if (s.Players[0].MoveCount == 10 && s.Players[1].MoveCount == 10) {
            SettleDraw();
            return 0;
        }
        if (pl.PpeokCount >= 3) {
            SettleSpecialWin(mover, SpecialWin::ThreePpeok);
            return 0;
        }
        return -1;
    }
    if (pl.MoveCount >= 10) {
        SettleWin(mover);
        return -1;
    }
    if (mover == 1 && recording()) record(act::PauseByClock{1});
    if (s.PendingCall == Call::Go) Go(mover);
    else if (s.PendingCall == Call::Stop) Stop(mover);
    if (mover == 1) s.PendingCall = Call::None;
    return 0;
}

void Replay::Go(int mover) {
    PlayerState& pl = s.Players[size_t(mover)];
    ++pl.GoCount;
    pl.GoScore = pl.Score;
    s.Round.LastGoSeat = int16_t(mover);
    s.MoveEvents |= EvGo;
    game_DRAWNUM(Counter::Go, mover);
    if (pl.GoCount >= 1 && pl.GoCount <= 9) {
        Sound_Play(Snd(int(Snd::GO1) + pl.GoCount - 1), false, pl.Voice, 0);
    } else {
        // There is no voice for this count; the lookup falls back as for any unknown name.
        const QString name = QStringLiteral("GO") + QString::number(pl.GoCount);
        Sound_PlaySlot(ResolveSoundSlot(name, QStringView(&pl.Voice, 1)), false, true, 0);
    }
    ShowGoNumber(mover, pl.GoCount);
    LayoutHand(mover);
}

void Replay::Stop(int mover) {
    s.MoveEvents |= EvStop;
    Sound_Play(Snd::STOP, false, s.Players[size_t(mover)].Voice, 0);
    Pause(timing::StopCall);
    SettleWin(mover);
}
