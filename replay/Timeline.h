#pragma once
// What a person sees and hears during one replayed hand, in order: the rules append actions here
// and the board plays them one after another. The actions are grouped in steps: the deal, each
// move of the stream, and the end of the replay. Places are pixels of the 800 x 575 board.

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

// The board's labels; a player's own (player 0 or 1) or the board's (player -1).
enum class LabelId : uint8_t {
    Nick,        // the player's nickname
    Money,       // the player's money
    Record,      // the player's wins, losses and draws
    Points,      // his points so far
    Go,          // his go count
    Shake,       // his shakes and bombs
    Ppeok,       // his ppeok count
    PiCount,     // the count of his pi, beside his pi row
    StakeInfo,   // the board's line of the stake and the bonus cards
    ResultTitle, // the result panel's title
    ResultText,  // the result panel's text
    MissionTitle // the mission panel's title
};
constexpr int LabelIdCount = 12;

// The effect pictures: a go count 1-9 beside the hand, one of four over a card, or one of the
// viewer's own pictures of what ends a turn.
enum class EffectPicture : int16_t {
    Kiss = 10,      // 쪽
    Ppeok = 11,     // 뻑
    Bomb = 12,      // a bomb of three
    PileTaken = 13, // a pile of three taken
    Sweep = 14,     // 싹쓸이: over the middle of the table
    Ttadak = 15,    // 따닥: over the card
    PiTaken = 16    // pi taken from the other player: beside the taker's hand
};
constexpr int16_t FirstOwnEffectPicture = 14, LastEffectPicture = 16;
constexpr int16_t GoPicture(int goCount) { return int16_t(goCount); }

// What the common box shows.
enum class CommonBox : int8_t { Hidden = 0, Shake = 1, FourOfAMonth = 2 };

enum class MissionMarkKind : int8_t { Success = 0, Failure = 1 };

namespace act {
// A sound slot 0-66 started; `voice`: a player's voice was asked for. The board waits `seconds`
// after starting it (0: no wait), when the sound is audible.
struct Sound { int16_t slot = 0; bool voice = false; double seconds = 0; };
struct Pause { double seconds = 0; };
// Player 1's thinking pause before his go/stop call: ClockPauseSeconds(now), decided when played.
struct PauseByClock { int8_t player = 1; };
// Everything back to the idle board; the leader's marker at (x, y).
struct ResetBoard { int16_t x = 0, y = 0; };
struct OpenSprite { bool visible = true; };
// The shuffle picture 1 or 2 shown, 0 hidden.
struct Shuffle { int8_t picture = 0; };
// A card's picture set at (x, y) at once and brought to the front; faceDown: its back shows.
struct CardPlace { int16_t card = -1; int16_t x = 0, y = 0; bool faceDown = false; };
// A card's picture shows its face, visible, in front.
struct CardFace { int16_t card = -1; };
// A card flies from (fromX, fromY) to (toX, toY) and takes w x h on arrival; faceUp: its face
// shows on arrival; flash: the landing flash at (toX - 10, toY - 10) until FlashHide.
struct MoveCard {
    int16_t card = -1;
    int16_t fromX = 0, fromY = 0, toX = 0, toY = 0;
    int16_t w = 0, h = 0;
    bool faceUp = false, flash = false;
};
struct FlashHide {};
// Cards fly together from where they lie to their places; player -1 is the table. On arrival
// they take w x h, face up or not.
struct DealGroup {
    int8_t player = -1;
    int8_t count = 0;
    int16_t w = 0, h = 0;
    bool faceUp = false;
    std::array<int16_t, 5> cards{{-1, -1, -1, -1, -1}};
    std::array<int16_t, 5> xs{}, ys{};
};
// A card shows its face with the ppeok marker of `player` over it.
struct PpeokMark { int16_t card = -1; int8_t player = 0; };
// An effect picture (a go count 1-9 or an EffectPicture) at (x, y), w x h, for `seconds`;
// `card` is the card it covers, -1 for a go picture.
struct Effect {
    int16_t picture = 0;
    int8_t player = 0;
    int16_t card = -1;
    int16_t x = 0, y = 0, w = 0, h = 0;
    double seconds = 0;
    bool ofTurn = false; // one of the pictures of what ends a turn (Sweep, Ttadak, PiTaken)
};
// A label's text and visibility; hasPos: moved to (x, y). For a nickname, maleVoice shows the
// male voice icon beside it.
struct Label {
    LabelId id = LabelId::Nick;
    int8_t player = -1;
    QString text;
    bool visible = true;
    bool hasPos = false;
    int16_t x = 0, y = 0;
    bool maleVoice = false;
};
struct ResultPanel { bool visible = true; };
// The common box: the shaken cards or the four cards of a month.
struct CommonPanel {
    CommonBox box = CommonBox::Hidden;
    int8_t count = 0;
    std::array<int16_t, 5> cards{{-1, -1, -1, -1, -1}};
};
// Mission panel frame 1-6 drawn; 0 hides the panel for good.
struct MissionFrame { int8_t frame = 0; };
// The mission's cards drawn, with its rate.
struct MissionShow {
    int16_t rate = 0;
    int8_t count = 0;
    std::array<int16_t, 5> cards{{-1, -1, -1, -1, -1}};
};
struct MissionMark { MissionMarkKind mark = MissionMarkKind::Success; };
// Bomb picture `image` of `player` laid on the hand place at (x, y), w x h.
struct BombMarker { int8_t image = 0, player = 0; int16_t x = 0, y = 0, w = 0, h = 0; };
// Player 0's bomb picture bursts (four frames) and is hidden.
struct BombBurst { int8_t image = 0, player = 0; };
struct BombHide { int8_t image = 0, player = 0; };
} // namespace act

using Action = std::variant<act::Sound, act::Pause, act::PauseByClock, act::ResetBoard, act::OpenSprite, act::Shuffle,
                            act::CardPlace, act::CardFace, act::MoveCard, act::FlashHide, act::DealGroup,
                            act::PpeokMark, act::Effect, act::Label, act::ResultPanel, act::CommonPanel,
                            act::MissionFrame, act::MissionShow, act::MissionMark, act::BombMarker,
                            act::BombBurst, act::BombHide>;

// What a step of the timeline is.
enum class StepKind : uint8_t {
    Deal, // the start: the board reset, the panels filled, the shuffle and the deal
    Move, // one entry of the move stream
    End   // the replay closed (result panel clicked or the end button)
};

struct TimelineStep {
    StepKind kind = StepKind::Deal;
    int move = -1;       // for a move: its index in the move stream
    uint32_t events = 0; // for a move: the MoveEvent bits of what happened in it
    uint32_t begin = 0, end = 0; // its actions
};

class Timeline {
public:
    std::vector<Action> actions;
    std::vector<TimelineStep> steps;

    // Opens a step; the actions added from now on belong to it.
    void beginStep(StepKind kind, int move = -1);
    // The actions of step i.
    std::span<const Action> stepActions(size_t i) const;
    void clear();

    // Appends an action to the open step. A label that would show exactly what it already shows
    // is left out.
    void add(Action a);

private:
    struct Shown {
        bool known = false;
        QString text;
        bool visible = true, maleVoice = false;
        int16_t x = 0, y = 0;
    };
    std::array<Shown, 3 * LabelIdCount> labels_{};
    void closeStep();
};

// The 67 sound slots are looked up by exact, case-sensitive key: voice + "\" + name for a voice,
// else the name; an unknown key gives slot 0 ("BOMB").
int ResolveSoundSlot(QStringView name, QStringView voice);

// Whether a sound (and the pause that goes with it) happens: an effect while the effects are on,
// a voice while the voices are on (the sound button's switches), never in a minimised window.
bool SoundAudible(bool effectsOn, bool voicesOn, bool windowMinimised, bool isVoice);

// Player 1's pause before performing his go/stop call, by the last digit of the seconds of the
// time of day: 1-2 0.5 s, 3-4 1 s, 5-6 1.5 s, 7-8 2 s, 9-0 2.5 s.
double ClockPauseSeconds(int secondsOfMinute);

// Readable one-line form of an action, for tests and debugging.
QString DescribeAction(const Action& a);
