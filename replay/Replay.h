#pragma once
// The replay engine: the card rules of one hand, performed at once on a HandState. Every rule
// appends what the board should show or play to the timeline, when one is attached. Callers
// replay records through ReplaySession (replay/Session.h); the rules themselves are public so
// that tests can set up a position and perform one rule on it.

#include "records/GameRecord.h"
#include "replay/BoardMetrics.h"
#include "model/CardSet.h"
#include "model/HandState.h"
#include "replay/Timeline.h"

#include <QStringView>
#include <vector>

// Names of the sounds the rules play (the names of the sound table without their voice prefix).
enum class Snd : uint8_t {
    AHH, BOMB, CHAK, CHODAN, CHONG, CHUNGDAN, DDAK, GODORI, GOOD, HMM,
    HOLD, HONGDAN, JJOK, KISS, LOSE, MISSION, NOTGOOD, NOWIN, PANSL, SANDA,
    SANGPI, START, STOP, TUCK, WAVE, WINNER,
    EA1, EA2, EA3, GO1, GO2, GO3, GO4, GO5, GO6, GO7, GO8, GO9,
    Count
};
QStringView SoundName(Snd s);
// The slot a name resolves to without a voice (v 0), in the male (1) or the female voice (2).
int SoundSlotFor(Snd s, int v);

// The counters beside a player's panel (game_DRAWNUM).
enum class Counter : uint8_t { Points = 1, Ppeok = 2, Shake = 3, Go = 4 };

// The special wins that end a hand at once.
enum class SpecialWin : char { Chongtong = 'C', ThreePpeok = 'P' };

// The buttons of the board's menu. Only the end button reaches the rules (PressEnd); the speed and
// the sound are the board's own.
enum class MenuButton : uint8_t { Sound = 0, Slower = 1, Faster = 2, End = 4 };

// Whether a player's score lets him call go or stop: at least the stop score, and more than when
// he last called go.
bool MayCallGoStop(const HandState& s, int player);

class Replay {
public:
    Replay();
    explicit Replay(const HandState& state) : s(state) {}

    HandState s;

    // Optional outputs: the timeline, and the slots of the sounds played.
    Timeline* timeline = nullptr;
    std::vector<uint8_t>* soundLog = nullptr;
    // The board's bookkeeping is left undone (ReplaySession::setRulesOnly), unless a timeline is
    // written.
    bool rulesOnly = false;

    // Card table and queries.
    void InitCardTable();
    // The slot of the first other card of the card's month on the table (-1 when none); `mate`
    // receives that card when it is -1 on entry.
    int FindTableMate(int card, int& mate) const;
    TableMatches ListTableMatches(int card) const;
    int FirstFreeSlot() const;
    int DeckPop();
    bool CheckSweep(int player);
    bool IsOwnPpeok(int player, int month) const;
    void LoadDeal(QStringView whatoo);
    void LayoutHand(int player);
    void ResyncTable();
    void ResetState();
    // Moves a card to a location code, keeping the location sets in step.
    void setPlace(int card, int place);

    // Driver.
    void PrepareReplay(const GameRecord& record);
    void game_START(const GameRecord& record);
    void game_END(int r_MISSION);
    void DealSequence(QStringView whatoo);
    void DealTableCards(int half);
    void DealHandCards(int half, int player);
    void SettleDealtTable();
    // Performs the move at MoveIndex; false when the stream has ended (nothing was done).
    bool ReplayStep();
    void DecodeChoices(const QStringView* items, int itemCount);
    // The end button: a running replay stops (every rule tests p_GAMEEND at its entry); nothing
    // while none runs.
    void PressEnd();

    // Playing a card.
    void PlayHandCard(int mover, int card);
    void LayHandCard(int mover, int card);
    void PlayBonusCard(int mover, int card);
    void PlayBombCard(int mover, int index);
    void FlipAndCapture(int mover, int H, const int16_t* T, int tCount, int a);

    // Captured piles.
    void CaptureCard(int player, int card);
    void TakePi(int player, int n);

    // Go and stop.
    int DecideGoStop(int mover, bool& gukjin);
    void Go(int mover);
    void Stop(int mover);

    // Scoring and settlement. CountScore counts a player's piles and announces a set he completed;
    // countAfterCapture does it at once when a timeline is written or the card belongs to a set,
    // and otherwise leaves it for countStaleScores, which every move and the deal end with (no one
    // reads the counts in between, and the count after the last capture is the same).
    void CountScore(int player);
    void countAfterCapture(int player, int card);
    void countStaleScores();
    uint8_t staleScores = 0; // bit p: player p captured since his last count
    void SettleWin(int winner);
    void SettleSpecialWin(int winner, SpecialWin kind);
    void SettleDraw();
    bool CheckChongtong(int player);
    void ShowChongtong(int player, int month);
    int MissionRate(int player) const;
    void ShowMission();

    // The players' panels.
    void game_INITUSER(int player, const QString& line);
    void game_DRAWNIC();
    void game_DRAWJUMSU(int player);
    void game_DRAWNUM(Counter counter, int player);
    void game_RINFO();
    void ShowShake(int player, int c1, int c2, int c3);

    // Presentation: these change the pictures' state and append actions.
    void Sound_Play(Snd name, bool wait, QChar voice, double seconds) {
        const char16_t u = voice.unicode();
        const int v = u == 0 ? 0 : u == u'M' ? 1 : u == u'F' ? 2 : 3;
        if (v == 3) return soundInOtherVoice(name, wait, voice, seconds);
        Sound_PlaySlot(SoundSlotFor(name, v), wait, v != 0, seconds);
    }
    void Sound_PlaySlot(int slot, bool wait, bool voice, double seconds) {
        if (soundLog) soundLog->push_back(uint8_t(slot));
        if (timeline) recordSound(slot, wait, voice, seconds);
    }
    void Pause(double seconds);
    void MoveCard(int card, float fromX, float fromY, int toX, int toY, bool faceUp, int w, int h, bool flash) {
        if (ValidCard(card) && !boardless()) moveOnBoard(card, fromX, fromY, toX, toY, faceUp, w, h, flash);
    }
    void HideFlash();
    void ShowCardFace(int card);
    void PlaceCard(int card, int x, int y) {
        if (timeline) recordPlace(card, x, y);
    }
    void ShowCardEffect(int player, int card, EffectPicture effect);
    void ShowGoNumber(int player, int goCount);
    // A short picture of what a turn did (sweep, 따닥, pi taken), heard nowhere: the turn's own
    // sounds say it; `card` the card it covers for 따닥.
    void ShowTurnEffect(int player, EffectPicture effect, int card = -1);
    void PlaceBombMarker(int image, int player, int handSlot);
    void SetLabel(LabelId id, int player, const QString& text, bool visible = true);

    static bool ValidCard(int c) { return c >= 0 && c < CardCount; }

private:
    bool recording() const { return timeline != nullptr; }
    // Whether the cards' places on the board, their pictures and the piles' layout are skipped.
    bool boardless() const { return rulesOnly && !timeline; }
    void record(Action a) { timeline->add(std::move(a)); }
    void recordPlace(int card, int x, int y);
    // (Kept out of the rules' inner loop: a headless pass never comes here, or rarely.)
    [[gnu::noinline]] void recordSound(int slot, bool wait, bool voice, double seconds);
    [[gnu::noinline]] void soundInOtherVoice(Snd name, bool wait, QChar voice, double seconds);
    [[gnu::noinline]] void moveOnBoard(int card, float fromX, float fromY, int toX, int toY, bool faceUp, int w, int h,
                                       bool flash);
    void recordMove(int card, float fromX, float fromY, int toX, int toY, bool faceUp, int w, int h, bool flash);
    void hideCommonPanel();

    // The parts of a turn (PlayCard.cpp).
    struct Turn;
    void flipDeck(Turn& t);
    void layFlippedCard(Turn& t);
    void takeBomb(Turn& t);
    void takeUnmatched(Turn& t);
    void takeOneMatch(Turn& t);
    void makePpeok(Turn& t);
    void takeTtadak(Turn& t);
    void takePile(Turn& t);
    void takeCards(const Turn& t, const int16_t* cards, int n);
    void pileTaken(const Turn& t, int month);
    void fileFlippedBonusCards(int mover);
    void takePiWithVoice(int mover, int n);
    bool lastTurn(int mover) const { return s.Players[size_t(mover)].MoveCount > 9; }

    // Piles and scores.
    void fileColumn(int player, int kind, int movedCard);
    [[gnu::noinline]] void layColumn(int player, int kind, int movedCard);
    void announceSet(int player, Snd name, uint8_t& said);
    void drawScoreLabels(int player, int piValue);
    void showResult();
    void book(int winner, double money);
    bool winnerSounds(int winner);

    // The cards of a location as bits.
    uint64_t cardsAt(int place) const {
        const int i = WhereIndex(place);
        return i < 0 ? 0 : s.Where[size_t(i)];
    }
    int cardLimit() const { return s.Round.CardTotal < 0 ? 0 : (s.Round.CardTotal > CardCount ? CardCount : s.Round.CardTotal); }
    uint64_t limitMask() const { return (uint64_t(1) << cardLimit()) - 1; }
};
