#pragma once
// What the board scene is made of, for its own source files (BoardScene.cpp, BoardSnap.cpp): the
// pictures, the items and panels, and what they show, kept to show it again from the other set of
// pictures.

#include "board/Animations.h"
#include "board/BoardItems.h"
#include "board/BoardLayout.h"
#include "board/BoardPanels.h"
#include "board/BoardPictures.h"
#include "board/BoardScene.h"
#include "board/CardItem.h"
#include "board/EffectSprite.h"

#include <QGraphicsPixmapItem>
#include <array>
#include <memory>
#include <vector>

class QGraphicsProxyWidget;
class QPushButton;

// What a bomb picture shows: a frame of the burst, or the bomb card at a size.
struct BombShown {
    int frame = -1; // 0-3: a frame of the burst
    QSize size{size::BombW, size::BombH};
};

struct BoardScene::Items {
    explicit Items(const QString& imageDir) : pictures(imageDir) {}
    BoardPictures pictures;
    const PictureSet& pics() const { return pictures.now(); }
    // What the items show, to show it again from the other set.
    std::array<int, CardCount> markOf;  // the ppeok mark's player over each card, -1 none
    std::array<std::array<BombShown, BombImages>, 2> bombShown{};
    int voiceOf[2] = {-1, -1}; // the voice icon of each player: 0 male, 1 female, -1 none yet
    int effectPicture = -1;    // the effect sprite's picture (a go count or EffectPicture), -1 none
    int shufflePicture = 0;    // 1 or 2 once shown
    // Items.
    std::array<CardItem*, CardCount> cards{};
    std::array<std::array<QGraphicsPixmapItem*, BombImages>, 2> bombs{};
    EffectSprite* flash = nullptr;  // the landing flash
    EffectSprite* effect = nullptr; // the go and card-effect pictures
    EffectSprite* emblem = nullptr; // the idle board's emblem that opens a record
    QGraphicsPixmapItem* leader = nullptr;
    std::array<QGraphicsPixmapItem*, 2> voiceIcons{};
    // Labels by id and player + 1 (0: the board's own).
    std::array<std::array<LabelItem*, 3>, LabelIdCount> labels{};
    LabelItem* slogan = nullptr;
    QGraphicsPixmapItem* shuffle = nullptr;
    std::unique_ptr<MissionPanel> mission;
    std::unique_ptr<CommonPanel> common;
    std::unique_ptr<ResultPanel> result;
    std::unique_ptr<StudyAids> aids;
    std::unique_ptr<NoticeLine> notice;
    std::unique_ptr<WaitPanel> wait;
    QPushButton* soundButton = nullptr;
    std::vector<QGraphicsProxyWidget*> menuButtons;
    qreal topZ = layout::ZCards;
    AnimationCounter* animations = nullptr;

    QPixmap bombPicture(const BombShown& b) const { return pics().bombPicture(b.frame, b.size); }
    LabelItem* label(LabelId id, int player) const {
        return player >= -1 && player <= 1 ? labels[size_t(id)][size_t(player + 1)] : nullptr;
    }
};
