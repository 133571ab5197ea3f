/*
 * Builds every board item once, hidden where it must be, and afterwards only changes the items'
 * pictures, places, faces, visibility and stacking. The state the methods share lives in d: the
 * card and bomb items, which bomb picture each bomb shows, which player's ppeok mark each card
 * carries, the effect, voice and shuffle pictures shown, and the top of the card stack. Each
 * method that shows a picture records which one, so that showPictures() can draw the same things
 * again from the other picture set after setDisplayScale(). Glides and bomb bursts are registered
 * with the AnimationCounter, and a move's final state is applied only when its glide ends.
 */
#include "board/BoardScene.h"

#include "board/BoardSceneItems.h"
#include "board/PictureEffects.h"
#include "board/Timings.h"
#include "art/ArtNames.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>
#include <algorithm>
#include <array>

using namespace layout;

BoardScene::BoardScene(const AppFolders& folders, QObject* parent)
    : QGraphicsScene(parent), d(std::make_unique<Items>(folders.ImageDir)) {
    setSceneRect(0, 0, Width, Height);
    setItemIndexMethod(QGraphicsScene::NoIndex); // cards move all the time
    // -1 marks a card with no ppeok mark; markPpeok stores the player, 0 or 1, and showPictures
    // redraws the mark from this record.
    d->markOf.fill(-1);
    d->animations = new AnimationCounter(this);
    // Items are made from the images/ set because the scale starts at 1; a later setDisplayScale()
    // swaps their pictures through showPictures().
    const PictureSet& pics = d->pictures.single();
    const QRgb magenta = zivi::art::kMagentaKey;

    // The items are made in the order they stack in where their heights are equal.
    // Cards, hidden until dealt.
    for (int c = 0; c < CardCount; ++c) {
        // Every card item gets its own face and the one shared back.
        auto* item = new CardItem(pics.face(c), pics.back);
        item->setZValue(ZCards);
        item->hide();
        addItem(item);
        d->cards[size_t(c)] = item;
    }
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < BombImages; ++i) {
            // A bomb item starts with the picture of a default BombShown, which is the record
            // burstBomb restores when a burst ends.
            auto* b = addPixmap(d->bombPicture(BombShown{}));
            b->setZValue(ZBombs);
            b->hide();
            d->bombs[size_t(p)][size_t(i)] = b;
        }

    // Sprites: the landing flash and the emblem at their pictures' own size, keyed on their
    // pictures' corner colour; the effect pictures tiled over their place.
    auto sprite = [this](QSize size, int style, QRgb key, const QImage& picture, qreal z) {
        auto* s = new EffectSprite(size);
        s->setStyle(style);
        s->setTransparentColor(key);
        s->setSyncTransparentColor(true);
        s->setPicture(picture);
        s->setZValue(z);
        addItem(s);
        return s;
    };
    d->flash = sprite(FlashSize, EffectSprite::Natural, magenta, pics.flash, ZFlash);
    d->flash->hide();
    d->effect = sprite(EffectSize, EffectSprite::Tiled, magenta, QImage(), ZOverlay);
    d->effect->hide();
    d->emblem = sprite(EmblemSize, EffectSprite::Natural, zivi::art::kEmblemKey, pics.emblem, ZOverlay);
    d->emblem->setPos(EmblemAt);
    // Both buttons are accepted so that pressed and clicked reach the scene's emblem signals.
    d->emblem->setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    d->emblem->setCursor(Qt::PointingHandCursor);
    connect(d->emblem, &EffectSprite::pressed, this, &BoardScene::emblemPressed);
    connect(d->emblem, &EffectSprite::clicked, this, &BoardScene::emblemClicked);
    d->leader = addPixmap(pics.leader);
    d->leader->setPos(place::LeaderX, place::LeaderY0);
    d->leader->setZValue(ZLabels);

    // The players' labels and counters.
    const QColor white(Qt::white), cyan(0, 255, 255), green(96, 255, 96), yellow(255, 255, 0);
    for (int p = 0; p < 2; ++p) {
        // A player's labels go in column p + 1 of d->labels. Column 0 holds the board's own labels
        // (stake info, mission title), which resetBoard keeps visible.
        auto make = [&](LabelId id, LabelItem* item) {
            addItem(item);
            item->hide();
            d->labels[size_t(id)][size_t(p + 1)] = item;
        };
        make(LabelId::Nick, new LabelItem(white, LabelPixels));
        make(LabelId::Money, new LabelItem(cyan, LabelPixels));
        make(LabelId::Record, new LabelItem(green, LabelPixels));
        const int y = p == 0 ? CounterY0 : CounterY1;
        const LabelId counters[4] = {LabelId::Points, LabelId::Go, LabelId::Shake, LabelId::Ppeok};
        for (int k = 0; k < 4; ++k) {
            // The points counter is white and the go, shake and ppeok counters are yellow, each
            // right-aligned in its own box width.
            auto* item = new LabelItem(k == 0 ? white : yellow, CounterPixels, Qt::AlignRight, CounterBoxW[k]);
            item->setAt(CounterX[k], y);
            make(counters[k], item);
        }
        make(LabelId::PiCount, new LabelItem(white, LabelPixels));
        // The voice icon has no picture until showVoiceIcon chooses the male or female one.
        d->voiceIcons[size_t(p)] = addPixmap(QPixmap());
        d->voiceIcons[size_t(p)]->setPos(p == 0 ? VoiceIconAt0 : VoiceIconAt1);
        d->voiceIcons[size_t(p)]->setZValue(ZLabels);
        d->voiceIcons[size_t(p)]->hide();
    }
    auto* stake = new LabelItem(yellow, LabelPixels, Qt::AlignHCenter, StakeInfoRect.width());
    stake->setAt(StakeInfoRect.x(), StakeInfoRect.y());
    addItem(stake);
    d->labels[size_t(LabelId::StakeInfo)][0] = stake;
    d->slogan = new LabelItem(QColor(220, 220, 220), SloganPixels, Qt::AlignRight, SloganBoxW);
    d->slogan->setAt(SloganAt.x(), SloganAt.y());
    addItem(d->slogan);

    // The mission box with its title and marks.
    d->mission = std::make_unique<MissionPanel>(this, d->pictures);
    // The mission panel owns its title label; storing it here lets setLabel and resetBoard reach
    // it like any other board label.
    d->labels[size_t(LabelId::MissionTitle)][0] = d->mission->title();

    // The shuffle box, the common box and the result panel.
    d->shuffle = addPixmap(QPixmap());
    d->shuffle->setPos(ShuffleBoxAt);
    d->shuffle->setZValue(ZOverlay);
    d->shuffle->hide();
    d->common = std::make_unique<CommonPanel>(this, d->pictures);
    d->result = std::make_unique<ResultPanel>(this, d->pictures);
    // The panel reports presses through plain callbacks, which are turned into the scene's signals
    // here.
    d->result->closePressed = [this] { emit resultClosePressed(); };
    d->result->closeReleased = [this] { emit resultCloseReleased(); };
    d->result->againClicked = [this] { emit replayAgainClicked(); };

    // The study aids: the deck's next card above the deck, the open upper hand; a notice over the
    // table.
    d->aids = std::make_unique<StudyAids>(this, d->pictures, d->cards);
    d->notice = std::make_unique<NoticeLine>(this);

    // The wait panel of the end button.
    d->wait = std::make_unique<WaitPanel>(this);

    // The menu buttons in the free corner right of the upper player's hand.
    struct Button {
        MenuButton id;
        QString text;
        QRect at;
    };
    const Button buttons[] = {{MenuButton::Sound, QStringLiteral("소리켬"), SoundButtonRect},
                              {MenuButton::Slower, QStringLiteral("<<"), SlowerButtonRect},
                              {MenuButton::Faster, QStringLiteral(">>"), FasterButtonRect},
                              {MenuButton::End, QStringLiteral("기보종료"), EndButtonRect}};
    for (const Button& b : buttons) {
        auto* button = new QPushButton(b.text);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(b.at.size());
        button->setFont(LabelFont(MenuPixels));
        button->setStyleSheet(QStringLiteral(
            "QPushButton { color: #f4e4b0; background: #23301f; border: 1px solid #b09040; border-radius: 3px; }"
            "QPushButton:pressed { background: #3d5233; }"));
        // Each button captures its own id, so one signal, menuPressed, tells the four buttons
        // apart.
        connect(button, &QPushButton::clicked, this, [this, id = b.id] { emit menuPressed(id); });
        QGraphicsProxyWidget* proxy = addWidget(button);
        proxy->setPos(b.at.topLeft());
        proxy->setZValue(ZMenu);
        d->menuButtons.push_back(proxy);
        // Kept so setSoundCaption can change this one button's text later.
        if (b.id == MenuButton::Sound) d->soundButton = button;
    }
}

BoardScene::~BoardScene() = default;

const QImage& BoardScene::boardPicture() const { return d->pics().board; }

void BoardScene::drawBackground(QPainter* painter, const QRectF& rect) {
    const QImage& board = d->pics().board;
    if (board.isNull()) {
        painter->fillRect(rect, QColor(20, 70, 40));
        return;
    }
    // The board picture may have devicePixelRatio 2 while the scene keeps its 800 x 575
    // coordinates. The source rectangle is scaled by that ratio: with s = 2, an exposed rect (100,
    // 50, 200 x 100) is read from (200, 100, 400 x 200) of the picture and drawn into the same
    // scene rect.
    const qreal s = board.devicePixelRatio();
    painter->drawImage(rect, board, s == 1 ? rect : QRectF(rect.topLeft() * s, rect.size() * s));
}

void BoardScene::setDisplayScale(qreal scale) {
    // For example, a scale of 1.25 keeps the single set and 1.5 selects the double one. When the
    // wanted set is already drawn, nothing is read or redrawn.
    const int wanted = scale > DoubleSizeAbove ? 2 : 1;
    if (wanted == d->pictures.scale()) return;
    d->pictures.setScale(wanted);
    showPictures();
}

int BoardScene::pictureScale() const { return d->pictures.scale(); }

// Every item takes its picture from the set drawn now; places, sizes, stacking, visibility and
// running animations stay as they are.
void BoardScene::showPictures() {
    const PictureSet& p = d->pics();
    // The background is drawn straight from the current board picture, so the cached background
    // layer must be redrawn after the set changes.
    invalidate(sceneRect(), QGraphicsScene::BackgroundLayer);
    for (int c = 0; c < CardCount; ++c) {
        CardItem* item = d->cards[size_t(c)];
        item->setPictures(p.face(c), p.back);
        // Only a recorded owner of 0 or 1 gives a mark; -1 clears it.
        const int mark = d->markOf[size_t(c)];
        item->setMark(mark == 0 || mark == 1 ? p.ppeokMark[mark] : QPixmap());
    }
    for (int pl = 0; pl < 2; ++pl)
        for (int i = 0; i < BombImages; ++i)
            d->bombs[size_t(pl)][size_t(i)]->setPixmap(d->bombPicture(d->bombShown[size_t(pl)][size_t(i)]));
    d->flash->setPicture(p.flash);
    d->emblem->setPicture(p.emblem);
    // After hideEffect the record is -1, the lookup yields a null picture, and the hidden sprite
    // is left as it is.
    if (const QImage effect = p.effectPicture(d->effectPicture); !effect.isNull()) d->effect->setPicture(effect);
    d->leader->setPixmap(p.leader);
    for (int pl = 0; pl < 2; ++pl)
        if (d->voiceOf[pl] >= 0) d->voiceIcons[size_t(pl)]->setPixmap(p.voiceIcon[d->voiceOf[pl]]);
    d->mission->showPictures();
    if (d->shufflePicture >= 1 && d->shufflePicture <= int(p.shufflePictures.size()))
        d->shuffle->setPixmap(p.shufflePictures[size_t(d->shufflePicture - 1)]);
    d->result->showPictures();
    d->common->showPictures();
    d->aids->showPictures();
    // Panel shadows darken the board picture, so they are rebuilt from the set now drawn.
    RenewDropShadows(this, p.board);
}

// The panel stacks at ZWidgetPanel and stays hidden; the caller decides when it shows.
QGraphicsProxyWidget* BoardScene::addPanel(QWidget* widget, QPoint at) {
    QGraphicsProxyWidget* proxy = addWidget(widget);
    proxy->setPos(at);
    proxy->setZValue(ZWidgetPanel);
    proxy->hide();
    return proxy;
}

void BoardScene::setSlogan(const QString& text) { d->slogan->setTextKeepingPlace(text); }

// Each call hands out the next z above the last raised item, so the latest card or bomb lies on
// top. Before the count reaches the labels' height, the cards are renumbered ZCards + 1, ZCards +
// 2, … in their present stacking order, and the raised item takes the value after the last card.
void BoardScene::raise(QGraphicsItem* item) {
    d->topZ += 1;
    if (d->topZ >= ZLabels - 1) {
        // Renumber the cards in their current order before the stack reaches the labels.
        std::vector<CardItem*> order(d->cards.begin(), d->cards.end());
        std::sort(order.begin(), order.end(), [](CardItem* a, CardItem* b) { return a->zValue() < b->zValue(); });
        d->topZ = ZCards;
        for (CardItem* c : order) c->setZValue(d->topZ += 1);
        d->topZ += 1;
    }
    item->setZValue(d->topZ);
}

void BoardScene::showOpenHand() { d->aids->showOpenHand(); }

AnimationCounter* BoardScene::animations() const { return d->animations; }

void BoardScene::stopAnimations() { d->animations->stopAll(); }

// ---- what the timeline shows ----

void BoardScene::resetBoard(int leaderX, int leaderY) {
    // The marks are cleared first so that a later showPictures() puts no mark back on a card.
    d->markOf.fill(-1);
    for (CardItem* c : d->cards) {
        c->hide();
        c->setMark({});
        c->setFaceUp(false);
        c->setCardSize(size::CardW, size::CardH);
        c->setZValue(ZCards);
    }
    d->topZ = ZCards;
    for (auto& side : d->bombs)
        for (QGraphicsPixmapItem* b : side) b->hide();
    for (auto& byPlayer : d->labels)
        for (LabelItem* l : byPlayer)
            if (l) {
                l->setTextKeepingPlace(QString());
                // Every label loses its text; all but the stake info and the mission title are
                // also hidden.
                if (l != d->labels[size_t(LabelId::StakeInfo)][0] && l != d->labels[size_t(LabelId::MissionTitle)][0]) l->hide();
            }
    for (QGraphicsPixmapItem* v : d->voiceIcons) v->hide();
    d->flash->hide();
    d->effect->hide();
    d->shuffle->hide();
    d->common->hide();
    showResultPanel(false);
    d->result->setTitle(QString());
    d->result->setBody(QString());
    d->mission->reset();
    d->leader->setPos(leaderX, leaderY);
    d->emblem->show();
    setResultNote(QString());
    setNotice(QString());
    setNextDeckCard(-1);
    d->aids->setUpperBombCards(0);
    // Called last so the open hand band reflects the hidden cards and the upper bomb count reset
    // to 0.
    showOpenHand();
}

void BoardScene::setEmblemVisible(bool visible) { d->emblem->setVisible(visible); }

void BoardScene::showShuffle(int picture) {
    const PictureSet& p = d->pics();
    // Only a picture that exists in the set is recorded for showPictures(); any other number hides
    // the box and leaves the record unchanged.
    if (picture >= 1 && picture <= int(p.shufflePictures.size())) {
        d->shufflePicture = picture;
        d->shuffle->setPixmap(p.shufflePictures[size_t(picture - 1)]);
        d->shuffle->show();
    } else {
        d->shuffle->hide();
    }
}

void BoardScene::placeCard(int card, int x, int y, bool faceDown) {
    if (card < 0 || card >= CardCount) return;
    CardItem* c = d->cards[size_t(card)];
    c->setPos(x, y);
    // faceDown only ever turns a card down; false leaves its face as it was.
    if (faceDown) c->setFaceUp(false);
    c->show();
    raise(c);
    // Card places feed the open hand band, so it is redrawn after each placement.
    showOpenHand();
}

void BoardScene::showCardFace(int card) {
    if (card < 0 || card >= CardCount) return;
    CardItem* c = d->cards[size_t(card)];
    c->setFaceUp(true);
    c->show();
    raise(c);
}

// An out-of-range card does nothing and returns null. Otherwise the card is shown and brought to
// the front at once, even when it does not move.
QAbstractAnimation* BoardScene::moveCard(int card, QPoint from, QPoint to, QSize size, bool faceUp, bool flash, int ms) {
    if (card < 0 || card >= CardCount) return nullptr;
    CardItem* c = d->cards[size_t(card)];
    c->show();
    raise(c);
    // A move that goes nowhere draws nothing and changes neither size, face nor position.
    if (from == to) return nullptr;
    auto arrive = [this, c, to, size, faceUp, flash] {
        c->setPos(to);
        c->setCardSize(size.width(), size.height());
        // Raised again on arrival because other items may have been raised while it glided.
        raise(c);
        if (flash) {
            // The flash is placed at a fixed offset from the landing point and stays until
            // hideFlash().
            d->flash->setPos(to + FlashFromCard);
            d->flash->show();
        }
        if (faceUp) c->setFaceUp(true);
        showOpenHand();
    };
    if (ms <= 0) {
        arrive();
        return nullptr;
    }
    // The glide starts from `from` rather than the card's present place; `arrive` applies size,
    // face and flash only when it ends.
    QAbstractAnimation* glide = c->glideTo(to, ms, QEasingCurve::OutCubic, QPointF(from));
    connect(glide, &QAbstractAnimation::finished, this, arrive);
    d->animations->add(glide);
    return glide;
}

// Cards and places are paired up to the shorter span, and an out-of-range card is skipped together
// with its place. For example, cards {3, -1, 7} with places {A, B, C} deal card 3 to A and card 7
// to C.
bool BoardScene::dealCards(std::span<const int16_t> cards, std::span<const QPoint> places, QSize size, bool faceUp, int ms) {
    std::vector<std::pair<CardItem*, QPoint>> dealt;
    for (size_t i = 0; i < cards.size() && i < places.size(); ++i)
        if (cards[i] >= 0 && cards[i] < CardCount) dealt.emplace_back(d->cards[size_t(cards[i])], places[i]);
    // All arrive together, as the last glide ends.
    auto arrive = [this, dealt, size, faceUp] {
        for (const auto& [c, at] : dealt) {
            c->setPos(at);
            c->setCardSize(size.width(), size.height());
            c->setFaceUp(faceUp);
            c->show();
            raise(c);
        }
        showOpenHand();
    };
    if (ms <= 0 || dealt.empty()) {
        arrive();
        return false;
    }
    // A shared count of unfinished glides. Each finished glide lowers it, and the one that brings
    // it to 0 runs `arrive`, so every card takes its size and face at the same moment.
    auto gliding = std::make_shared<size_t>(dealt.size());
    for (const auto& [c, at] : dealt) {
        c->show();
        raise(c);
        // No start point is given, so each card glides from where it lies now.
        QAbstractAnimation* glide = c->glideTo(at, ms, QEasingCurve::InOutQuad);
        connect(glide, &QAbstractAnimation::finished, this, [gliding, arrive] {
            if (--*gliding == 0) arrive();
        });
        d->animations->add(glide);
    }
    return true;
}

void BoardScene::hideFlash() { d->flash->hide(); }

// Invalid cards or players are ignored. The card is turned face up and its owner recorded so the
// mark survives a change of picture set.
void BoardScene::markPpeok(int card, int player) {
    if (card < 0 || card >= CardCount || player < 0 || player > 1) return;
    CardItem* c = d->cards[size_t(card)];
    c->setFaceUp(true);
    d->markOf[size_t(card)] = player;
    c->setMark(d->pics().ppeokMark[player]);
}

void BoardScene::showEffect(int picture, QRect place, bool overCard, bool ofTurn) {
    // A go picture (over no card) of a count beyond nine shows the last go picture: the pictures
    // after it are the card effects.
    // The viewer's own pictures of what ends a turn follow them.
    if (!ofTurn && !overCard) picture = std::min(picture, LastGoPicture);
    else if (!ofTurn) picture = std::min(picture, int(FirstOwnEffectPicture) - 1);
    // Hidden first, so a number with no picture leaves the effect hidden while the earlier record
    // stays.
    d->effect->hide();
    const QImage img = d->pics().effectPicture(picture);
    if (img.isNull()) return;
    d->effectPicture = picture;
    // The key colour is set again each time because the sprite's own key colour may have changed
    // since it was made.
    d->effect->setTransparentColor(zivi::art::kMagentaKey);
    d->effect->setPicture(img);
    d->effect->setPos(place.topLeft());
    d->effect->setSize(place.size());
    d->effect->show();
}

void BoardScene::hideEffect() {
    d->effectPicture = -1;
    d->effect->setPicture(QImage());
    d->effect->hide();
}

// The result panel's title and text ignore `visible` and `at`; the panel shows them itself.
void BoardScene::setLabel(LabelId id, int player, const QString& text, bool visible, std::optional<QPoint> at) {
    if (id == LabelId::ResultTitle) {
        d->result->setTitle(text);
        return;
    }
    if (id == LabelId::ResultText) {
        d->result->setBody(text);
        return;
    }
    LabelItem* item = d->label(id, player);
    // An id or player with no label item is ignored.
    if (!item) return;
    if (at) item->setAt(at->x(), at->y());
    item->setTextKeepingPlace(text);
    item->setVisible(visible);
}

void BoardScene::showVoiceIcon(int player, bool male) {
    if (player < 0 || player > 1) return;
    QGraphicsPixmapItem* icon = d->voiceIcons[size_t(player)];
    // 0 picks the male icon and 1 the female one; the choice is kept for showPictures().
    d->voiceOf[player] = male ? 0 : 1;
    icon->setPixmap(d->pics().voiceIcon[d->voiceOf[player]]);
    icon->show();
}

void BoardScene::showResultPanel(bool visible) { d->result->setVisible(visible); }

void BoardScene::showCommonPanel(CommonBox box, std::span<const int16_t> cards) { d->common->show(box, cards); }

void BoardScene::showMissionFrame(int frame) { d->mission->showFrame(frame); }

void BoardScene::showMission(int rate, std::span<const int16_t> cards) { d->mission->showMission(rate, cards); }

void BoardScene::showMissionMark(MissionMarkKind mark) { d->mission->showMark(mark); }

void BoardScene::placeBombMarker(int image, int player, QRect place) {
    if (player < 0 || player > 1 || image < 0 || image >= BombImages) return;
    QGraphicsPixmapItem* item = d->bombs[size_t(player)][size_t(image)];
    BombShown& shown = d->bombShown[size_t(player)][size_t(image)];
    // Frame -1 records the resting bomb card drawn at the place's size, which showPictures reuses.
    shown = BombShown{-1, place.size()};
    item->setPixmap(d->bombPicture(shown));
    item->setPos(place.topLeft());
    item->show();
    raise(item);
    showOpenHand();
}

void BoardScene::hideBomb(int image, int player) {
    if (player < 0 || player > 1 || image < 0 || image >= BombImages) return;
    d->bombs[size_t(player)][size_t(image)]->hide();
    showOpenHand();
}

// Either player's bomb is accepted, and a non-positive frame time hides the picture at once.
QAbstractAnimation* BoardScene::burstBomb(int image, int player, int frameMs) {
    if (player < 0 || player > 1 || image < 0 || image >= BombImages) return nullptr;
    QGraphicsPixmapItem* item = d->bombs[size_t(player)][size_t(image)];
    if (frameMs <= 0) {
        item->hide();
        return nullptr;
    }
    // The animation's value runs from 0 to BombBurstFrames over frameMs per frame; with 80 ms
    // frames and four frames the burst lasts 320 ms. The value is clamped to the burst pictures,
    // so the end value still shows the last frame.
    auto* frames = new QVariantAnimation(this);
    frames->setStartValue(0);
    frames->setEndValue(timings::BombBurstFrames);
    frames->setDuration(frameMs * timings::BombBurstFrames);
    // Points into d's table, which lives as long as the scene, so the slots can update the record
    // that showPictures reads.
    BombShown* shown = &d->bombShown[size_t(player)][size_t(image)];
    connect(frames, &QVariantAnimation::valueChanged, this, [this, item, shown](const QVariant& v) {
        shown->frame = std::clamp(v.toInt(), 0, BurstFrames - 1);
        item->setPixmap(d->bombPicture(*shown));
    });
    connect(frames, &QAbstractAnimation::finished, this, [this, item, shown] {
        // At the end the picture is hidden and reset to its resting bomb picture, ready for the
        // next placeBombMarker.
        item->hide();
        *shown = BombShown{};
        item->setPixmap(d->bombPicture(*shown));
    });
    item->show();
    // The animation deletes itself once it stops, so a caller must not keep the returned pointer
    // past its end.
    frames->start(QAbstractAnimation::DeleteWhenStopped);
    d->animations->add(frames);
    return frames;
}

// ---- the end button's countdown ----

void BoardScene::showWaitPanel(const QString& text) { d->wait->show(text); }

void BoardScene::hideWaitPanel() { d->wait->hide(); }

bool BoardScene::hideAllCards() {
    bool any = false;
    for (CardItem* c : d->cards) {
        // Checked before hiding, so the result says whether any card was visible beforehand.
        any = any || c->isVisible();
        c->hide();
    }
    showOpenHand();
    return any;
}

void BoardScene::hidePlayerLabels() {
    for (int p = 0; p < 2; ++p)
        for (LabelId id : {LabelId::PiCount, LabelId::Nick, LabelId::Money, LabelId::Record, LabelId::Points, LabelId::Go,
                           LabelId::Shake, LabelId::Ppeok})
            d->label(id, p)->hide();
    for (QGraphicsPixmapItem* v : d->voiceIcons) v->hide();
    d->flash->hide();
}

// ---- study aids ----

void BoardScene::setOpponentHandOpen(bool open) {
    // Each card switches to its open small face, and the aids redraw the readable band.
    for (CardItem* c : d->cards) c->setSmallOpen(open);
    d->aids->setHandOpen(open);
}

std::vector<std::pair<int, QRectF>> BoardScene::openHand() const { return d->aids->openHand(); }

void BoardScene::setUpperBombCards(int count) {
    // The count is clamped to the number of bomb items, and an unchanged count skips redrawing the
    // band.
    count = std::clamp(count, 0, BombImages);
    if (count == d->aids->upperBombCards()) return;
    d->aids->setUpperBombCards(count);
    showOpenHand();
}

QRectF BoardScene::nextDeckCardRect() const { return d->aids->nextDeckCardRect(); }
void BoardScene::setNextDeckCard(int card) { d->aids->setNextDeckCard(card); }
int BoardScene::nextDeckCard() const { return d->aids->nextDeckCard(); }

void BoardScene::setResultNote(const QString& text) { d->result->setNote(text); }
QString BoardScene::resultNote() const { return d->result->note(); }

void BoardScene::setNotice(const QString& text) { d->notice->setText(text); }
QString BoardScene::notice() const { return d->notice->text(); }

void BoardScene::setMenuButtonsVisible(bool visible) {
    for (QGraphicsProxyWidget* b : d->menuButtons) b->setVisible(visible);
}

void BoardScene::setSoundCaption(const QString& caption) {
    if (d->soundButton) d->soundButton->setText(caption);
}

int UpperBombCards(const HandState& s) {
    // Counts the upper player's bomb tags equal to 1.
    return int(std::count(s.View.BombTag[1].begin(), s.View.BombTag[1].end(), int16_t(1)));
}

// ---- what the board shows now ----

namespace {
// The outline is a child of its card's item, known by this tag.
constexpr int OutlineKey = 0x6f75746c;

QGraphicsItem* outlineOf(const CardItem* card) {
    for (QGraphicsItem* child : card->childItems())
        if (child->data(OutlineKey).toBool()) return child;
    return nullptr;
}
} // namespace

// Setting the card already outlined changes nothing. Otherwise every outline found is deleted, and
// a card number with no item (such as -1) ends there with none shown.
void BoardScene::setOutlinedCard(int card) {
    if (card == outlinedCard()) return;
    for (CardItem* c : d->cards)
        if (QGraphicsItem* outline = outlineOf(c)) delete outline;
    CardItem* c = this->card(card);
    if (!c) return;
    // A child rectangle 2 px outside the card's bounds moves and stacks with the card.
    auto* outline = new QGraphicsRectItem(c->boundingRect().adjusted(-2, -2, 2, 2), c);
    outline->setData(OutlineKey, true);
    QPen pen(QColor(0, 200, 120), 3);
    pen.setJoinStyle(Qt::MiterJoin);
    outline->setPen(pen);
    outline->setBrush(Qt::NoBrush);
    // The outline takes no clicks, so presses still reach the card and the scene.
    outline->setAcceptedMouseButtons(Qt::NoButton);
}

// The first card carrying an outline child, found by scanning every card; -1 when none has one.
int BoardScene::outlinedCard() const {
    for (int c = 0; c < CardCount; ++c)
        if (outlineOf(d->cards[size_t(c)])) return c;
    return -1;
}

CardItem* BoardScene::card(int c) const { return c >= 0 && c < CardCount ? d->cards[size_t(c)] : nullptr; }

QString BoardScene::labelText(LabelId id, int player) const {
    if (id == LabelId::ResultTitle) return d->result->title();
    if (id == LabelId::ResultText) return d->result->body();
    const LabelItem* l = d->label(id, player);
    return l ? l->text() : QString();
}

bool BoardScene::labelVisible(LabelId id, int player) const {
    const LabelItem* l = d->label(id, player);
    return l && l->isVisible();
}

bool BoardScene::resultPanelVisible() const { return d->result->isVisible(); }
bool BoardScene::waitPanelVisible() const { return d->wait->isVisible(); }
bool BoardScene::commonPanelVisible() const { return d->common->isVisible(); }
bool BoardScene::effectVisible() const { return d->effect->isVisible(); }
// A recorded picture counts only while the sprite is visible; hidden gives -1.
int BoardScene::effectShown() const { return d->effect->isVisible() ? d->effectPicture : -1; }
bool BoardScene::emblemVisible() const { return d->emblem->isVisible(); }
bool BoardScene::missionBoxVisible() const { return d->mission->isVisible(); }
QPointF BoardScene::replayAgainPos() const { return d->result->againPos(); }
QPointF BoardScene::resultPanelPos() const { return d->result->pos(); }
QPointF BoardScene::emblemPos() const { return d->emblem->pos(); }

// ---- mouse ----

void BoardScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // The topmost item at the press decides: a press on a menu button or panel proxy emits
    // nothing, and any other press emits boardPressed. Either way the normal scene handling
    // follows.
    QGraphicsItem* under = itemAt(event->scenePos(), QTransform());
    if (!dynamic_cast<QGraphicsProxyWidget*>(under)) emit boardPressed();
    QGraphicsScene::mousePressEvent(event);
}

void BoardScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    // The items are offered the double click first; the board signal fires only when none accepted
    // it.
    QGraphicsScene::mouseDoubleClickEvent(event);
    if (!event->isAccepted()) emit boardDoubleClicked();
}
