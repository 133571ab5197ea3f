#pragma once
// Every place and size of the board's own elements, by name. Places are pixels of the 800 x 575
// board, or of the element they lie in where that is said. The places the rules give the cards,
// the cards' sizes and the effect pictures' size are the engine's (replay/BoardMetrics.h); what
// is here only the board knows.

#include "model/HandState.h"
#include "replay/BoardMetrics.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace layout {

// ---- the pictures of images/ ----

// The card sheet: 60 cells, 15 along its long side and 4 along its short one, numbered from 1.
constexpr int SheetCells = 60, SheetLongSide = 15, SheetShortSide = 4;
// The cell of a card's face: the months' cards from 1, the bonus cards after the back and the
// bomb card.
constexpr int FaceCell(int card) { return card < 48 ? card + 1 : card + 4; }
constexpr int BackCell = 49, BombCardCell = 50;
constexpr int PpeokMarkCell[2] = {57, 58}; // over a card, by the player whose ppeok it is
// The strip of the go counts 1-9 and the card effects 10-13.
constexpr int GoPictureCells = 13, LastGoPicture = 9;
// The mission box's six frames: the box opening (1-5, 5 the open box the mission is drawn on)
// and the idle box (6).
constexpr int MissionFrames = 6, OpenMissionFrame = 5, IdleMissionFrame = 6;
constexpr int ShufflePictures = 2;
// The bomb burst's frames.
constexpr int BurstFrames = 4;

// ---- sprites ----

constexpr QSize FlashSize(56, 75);
constexpr QPoint FlashFromCard(-10, -10); // the landing flash from the landed card's corner
constexpr QSize EffectSize(size::EffectW, size::EffectH);
constexpr QPoint EmblemAt(270, 204);
constexpr QSize EmblemSize(153, 151);

// ---- the players' panels ----

constexpr int LabelPixels = 12;   // names, money, records, pi counts, the stake line
constexpr int CounterPixels = 15; // points, go, shake and ppeok counters
// The counters: points, go, shake and ppeok, each right-aligned in its box before its caption
// on the board (the points up to the board's "점").
constexpr int CounterX[4] = {397, 467, 501, 551};
constexpr int CounterBoxW[4] = {42, 16, 16, 16};
constexpr int CounterY0 = 429, CounterY1 = 101;
constexpr QPoint VoiceIconAt0(595, 459), VoiceIconAt1(595, 8);
constexpr QRect StakeInfoRect(600, 102, 187, 18);
// The slogan line, right-aligned in its box at the bottom right.
constexpr QPoint SloganAt(592, 556);
constexpr int SloganBoxW = 200, SloganPixels = 11;

// ---- the mission box ----

constexpr QPoint MissionBoxAt(588, 137);
constexpr QSize MissionBoxSize(210, 115);
// Inside the box: its title line, the success and failure marks over the rate, the mission's
// cards (at the small size the sheet draws them, side by side) and its rate.
constexpr QRect MissionTitleRect(0, 92, 210, 18);
constexpr QPoint MissionMarkAt(127, 24);
constexpr QPoint MissionCardsAt(29, 16);
constexpr int MissionCardStep = 23;
constexpr QPoint MissionRateAt(121, 18);
// The rate picture: cells of 55 x 55 side by side, from the rate 2.
constexpr int MissionRateCell = 55, LowestMissionRate = 2;
constexpr int MissionRateX(int rate) { return MissionRateCell * (rate - LowestMissionRate); }

// ---- the shuffle and common boxes ----

constexpr QPoint ShuffleBoxAt(239, 207);
constexpr QPoint CommonBoxAt(200, 203);
constexpr QSize CommonBoxSize(223, 148); // when its picture is missing
// Inside the box: the shaken cards or the four cards of a month, side by side.
constexpr int ShakeCardsX = 43, FourCardsX = 16, CommonCardStep = 51, CommonCardsY = 66;

// ---- the result panel ----

constexpr QPoint ResultPanelAt(220, 181);
constexpr int ResultPanelW = 306;
// Inside the panel: the close rectangle (x 108-207, y 164-204) and "다시 보기" left of it; the
// title centred on the red band, the body's centred lines below it, the quiet note at the foot.
constexpr QRect ResultCloseRect(108, 164, 100, 41);
constexpr QRect ResultAgainRect(20, 168, 82, 33);
constexpr int AgainPixels = 13;
constexpr int ResultTitleY = 10, ResultTitlePixels = 16;
constexpr QPoint ResultBodyAt(8, 52);
constexpr int ResultBodyW = 290, ResultBodyPixels = 13;
constexpr int ResultNoteY = 140, ResultNotePixels = 11;

// ---- the study aids and the notice ----

// The deck's next card, face up on the deck and a little right of and below its top card: the
// gaps between the deck and the table's places are narrower than a card, so there it is clear of
// every place and pile. Its caption lies above it.
constexpr QPoint NextDeckCardAt(282, 256);
constexpr QPoint NextDeckCaptionAt(0, -14); // from the card
constexpr int CaptionPixels = 11;
// The upper player's hand, open, at the cards' own size in a band over his captured pi row.
constexpr QPoint OpenHandAt(2, 2);
constexpr int OpenHandStep = 38, OpenHandMargin = 4;
constexpr QSizeF OpenHandSize(2 * OpenHandMargin + HandPlaces * OpenHandStep - 2, size::CardH + 2 * OpenHandMargin);
// A line over the table.
constexpr QPoint NoticeAt(120, 128);
constexpr QSize NoticeSize(340, 26);
constexpr int NoticePixels = 12;

// ---- the end button's wait panel ----

constexpr QPoint WaitPanelAt(150, 250);
constexpr QSize WaitPanelSize(300, 64);
constexpr int WaitPixels = 13;

// ---- the menu buttons, in the free corner right of the upper player's hand ----

constexpr QRect SoundButtonRect(491, 8, 90, 21);
constexpr QRect SlowerButtonRect(491, 32, 44, 21);
constexpr QRect FasterButtonRect(537, 32, 44, 21);
constexpr QRect EndButtonRect(491, 56, 90, 21);
constexpr int MenuPixels = 11;

// ---- stacking ----

// The board's own pictures, then the cards (raised one above another as they move), then the
// overlays and panels.
constexpr qreal ZBombs = 5, ZCards = 10, ZLabels = 5000, ZOverlay = 6000, ZPanel = 7000, ZWait = 8000, ZMenu = 9000;
constexpr qreal ZFlash = ZOverlay - 1, ZNextDeckCard = ZOverlay - 2, ZOpenHand = ZOverlay - 3, ZNotice = ZWait - 1;
constexpr qreal ZPanelShadow = ZPanel - 1;
constexpr qreal ZWidgetPanel = ZPanel + 50; // a widget shown over the board (the record info panel)

} // namespace layout
