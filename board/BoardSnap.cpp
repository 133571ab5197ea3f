// The board set at once to what the engine's state shows: after a seek, a step back, or a move
// ended early.
#include "board/BoardScene.h"

#include "board/BoardSceneItems.h"
#include "scoring/MissionDisplay.h"
#include "scoring/Scoring.h"

#include <algorithm>

using namespace layout;

namespace {

// Cards that lie over every card of the table: a flipped bonus card waiting beside the deck.
constexpr int WaitingBonusRank = 1000;

} // namespace

void BoardScene::snapTo(const HandState& s) {
    snapCards(s);
    snapLabels(s);
    snapPanels(s);
}

void BoardScene::snapCards(const HandState& s) {
    // Cards: where the state puts them, stacked as they were laid: a pile on the table and a
    // captured column grow to the right and down, so the card further along lies on top; the
    // deck grows to the left and up, card by card of the deal.
    std::array<int, CardCount> rank{};
    for (int c = 0; c < CardCount; ++c) {
        const CardState& k = s.Cards[size_t(c)];
        const bool waiting = k.Place == OnTable && k.Slot < 0;
        rank[size_t(c)] = waiting ? WaitingBonusRank + int(k.X) : k.Place == OnTable ? int(k.Y) : k.Place >= CapturedBase ? int(k.X) : 0;
    }
    for (int i = s.Round.DeckTop; i < s.Round.DeckEnd; ++i) {
        const int c = s.Round.Deck[size_t(i)];
        if (c >= 0 && c < CardCount) rank[size_t(c)] = i;
    }
    std::array<int, CardCount> order{};
    for (int c = 0; c < CardCount; ++c) order[size_t(c)] = c;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank[size_t(a)] < rank[size_t(b)]; });
    d->topZ = ZCards;
    for (int c : order) {
        CardItem* item = d->cards[size_t(c)];
        const CardPicture& pic = s.View.Pictures[size_t(c)];
        item->setPos(s.Cards[size_t(c)].X, s.Cards[size_t(c)].Y);
        item->setCardSize(pic.W, pic.H);
        item->setFaceUp(pic.Face);
        d->markOf[size_t(c)] = pic.PpeokMark == 0 || pic.PpeokMark == 1 ? pic.PpeokMark : -1;
        item->setMark(d->markOf[size_t(c)] >= 0 ? d->pics().ppeokMark[d->markOf[size_t(c)]] : QPixmap());
        item->setVisible(pic.Visible);
        raise(item);
    }
    // Player 0's bomb pictures lie on his hand's places from the last one.
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < BombImages; ++i) {
            QGraphicsPixmapItem* b = d->bombs[size_t(p)][size_t(i)];
            b->setVisible(s.View.BombVisible[size_t(p)][size_t(i)]);
            if (p == 0 && b->isVisible()) {
                const Point16 pos = s.Boards[0].HandPos[size_t(HandPlaces - 1 - i)];
                b->setPos(pos.x, pos.y);
            }
        }
}

void BoardScene::snapLabels(const HandState& s) {
    for (int p = 0; p < 2; ++p) {
        const PlayerLabels& l = s.View.Labels[size_t(p)];
        const PlayerState& pl = s.Players[size_t(p)];
        auto show = [&](LabelId id, const QString& text, bool visible) {
            LabelItem* item = d->label(id, p);
            item->setTextKeepingPlace(text);
            item->setVisible(visible);
        };
        show(LabelId::Nick, pl.Nick, l.PanelShown);
        d->label(LabelId::Nick, p)->setAt(place::PanelX, p == 0 ? place::NickY0 : place::NickY1);
        d->voiceOf[p] = pl.Voice == QLatin1Char('M') ? 0 : 1;
        d->voiceIcons[size_t(p)]->setPixmap(d->pics().voiceIcon[d->voiceOf[p]]);
        d->voiceIcons[size_t(p)]->setVisible(l.PanelShown);
        d->label(LabelId::Money, p)->setAt(place::PanelX, p == 0 ? place::MoneyY0 : place::MoneyY1);
        d->label(LabelId::Record, p)->setAt(place::PanelX, p == 0 ? place::RecordY0 : place::RecordY1);
        show(LabelId::Money, l.PanelShown ? MoneyLabelText(l) : QString(), l.PanelShown);
        show(LabelId::Record, l.PanelShown ? RecordLabelText(l) : QString(), l.PanelShown);
        auto counter = [&](LabelId id, int16_t value) { show(id, value >= 1 ? QString::number(value) : QString(), true); };
        counter(LabelId::Points, l.Points);
        counter(LabelId::Go, l.Go);
        counter(LabelId::Shake, l.Shake);
        counter(LabelId::Ppeok, l.Ppeok);
        LabelItem* pi = d->label(LabelId::PiCount, p);
        pi->setAt(l.PiX, l.PiY);
        show(LabelId::PiCount, l.PiValue > 0 ? QString::number(l.PiValue) : QString(), l.PiVisible);
    }
    d->label(LabelId::StakeInfo, -1)->setTextKeepingPlace(s.View.Labels[0].PanelShown ? StakeInfoText(s.Round) : QString());
    d->label(LabelId::MissionTitle, -1)->setTextKeepingPlace(s.View.MissionTitle);
    d->leader->setPos(place::LeaderX, s.TopLeads == 1 ? place::LeaderY1 : place::LeaderY0);
}

void BoardScene::snapPanels(const HandState& s) {
    d->flash->setVisible(s.View.FlashShown);
    d->effect->hide();
    showShuffle(s.View.Shuffle);
    if (s.View.CommonPanel == 0) d->common->hide();
    d->result->setTitle(ResultTitleText(s));
    d->result->setBody(ResultBodyText(s));
    showResultPanel(s.View.ResultShown);
    // The mission panel: its cards and rate once shown in this hand, else its idle picture.
    const std::optional<MissionDisplay> mission =
        s.View.Mission == MissionTag::Shown ? MissionDisplayOf(s.Round.MissionNo) : std::nullopt;
    d->mission->showFrame(mission ? OpenMissionFrame : IdleMissionFrame);
    if (mission) d->mission->showMission(mission->rate, std::span(mission->cards.data(), size_t(std::max<int>(mission->count, 0))));
    d->mission->setMarkShown(s.View.ResultMark);
    d->mission->setVisible(!s.View.MissionHidden);
    d->emblem->setVisible(s.View.OpenSpriteShown);
    d->aids->setUpperBombCards(UpperBombCards(s));
    showOpenHand();
}
