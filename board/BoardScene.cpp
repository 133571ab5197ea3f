#include "board/BoardScene.h"

#include "board/CardItem.h"
#include "board/EffectSprite.h"
#include "board/PictureEffects.h"
#include "board/Timings.h"
#include "scoring/Scoring.h"
#include "tools/art/ArtNames.h"

#include <QFont>
#include <QGraphicsPixmapItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QTextDocument>
#include <QVariantAnimation>
#include <array>

namespace {

// Places of the board's fixed elements.
constexpr QPoint MissionBoxAt(588, 137);
constexpr QPoint ShuffleBoxAt(239, 207);
constexpr QPoint CommonBoxAt(200, 203);
constexpr QPoint ResultPanelAt(220, 181);
constexpr QPoint EmblemAt(270, 204);
constexpr QRect ResultCloseRect(108, 164, 100, 41); // x 108-207, y 164-204 inside the panel
constexpr int CounterX[4] = {397, 467, 501, 551};   // points, go, shake, ppeok
constexpr int CounterY0 = 429, CounterY1 = 101;
constexpr QPoint VoiceIconAt0(595, 459), VoiceIconAt1(595, 8);
constexpr QRect StakeInfoRect(600, 102, 187, 18);
constexpr QRect MissionTitleRect(0, 92, 210, 18); // inside the mission box
constexpr QPoint MissionMarkAt(127, 24);          // inside the mission box, over the rate
constexpr QPoint WaitPanelAt(150, 250);
constexpr QSize WaitPanelSize(300, 64);
constexpr QPoint NextDeckCardAt(272, 172); // between the two upper middle slots, above the deck

// Z order: the board's own pictures, then the cards (raised one above another as they move), then
// the overlays and panels.
constexpr qreal ZBombs = 5, ZCards = 10, ZLabels = 5000, ZOverlay = 6000, ZPanel = 7000, ZWait = 8000, ZMenu = 9000;

QImage loadImage(const QString& file) {
    QImage img;
    if (!file.isEmpty()) img.load(file);
    return img.convertToFormat(QImage::Format_ARGB32);
}

// Makes every pixel of the key colour see-through.
QPixmap keyed(QImage img, QRgb key) {
    if (img.isNull()) return {};
    img = img.convertToFormat(QImage::Format_ARGB32);
    key |= 0xff000000u;
    for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] | 0xff000000u) == key && qAlpha(line[x]) == 255) line[x] = 0;
    }
    return QPixmap::fromImage(img);
}

// Cuts a sheet into `count` equal cells numbered row by row; `columns` across when the sheet is
// wider than high, else `columns` down (a card sheet may be 15 x 4 or 4 x 15 cells).
std::vector<QImage> cutSheet(const QImage& sheet, int count, int longSide, int shortSide) {
    std::vector<QImage> cells;
    if (sheet.isNull() || count <= 0) return cells;
    const bool wide = sheet.width() >= sheet.height();
    const int cols = wide ? longSide : shortSide, rows = wide ? shortSide : longSide;
    const int w = sheet.width() / cols, h = sheet.height() / rows;
    for (int i = 0; i < count; ++i) cells.push_back(sheet.copy((i % cols) * w, (i / cols) * h, w, h));
    return cells;
}

QFont labelFont(int pixels) {
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
}

// A label of the board: a text item with its own colour, size and alignment inside a box.
class LabelItem : public QGraphicsSimpleTextItem {
public:
    LabelItem(QColor colour, int pixels, Qt::Alignment align = Qt::AlignLeft, int boxWidth = 0)
        : align_(align), boxWidth_(boxWidth) {
        setBrush(colour);
        setFont(labelFont(pixels));
        setZValue(ZLabels);
        setAcceptedMouseButtons(Qt::NoButton);
    }
    void setAt(int x, int y) {
        x_ = x;
        y_ = y;
        relayout();
    }
    void setTextKeepingPlace(const QString& text) {
        setText(text);
        relayout();
    }

private:
    void relayout() {
        const qreal w = boundingRect().width();
        qreal x = x_;
        if (align_ & Qt::AlignRight) x = x_ + boxWidth_ - w;
        else if (align_ & Qt::AlignHCenter) x = x_ + (boxWidth_ - w) / 2;
        setPos(x, y_);
    }
    Qt::Alignment align_;
    int boxWidth_;
    int x_ = 0, y_ = 0;
};

// A picture that reports a press and a click (a release over it after a press on it).
class ClickablePixmap : public QGraphicsPixmapItem {
public:
    std::function<void()> pressed, clicked;
    QRectF hotArea; // empty: the whole picture

protected:
    bool inHotArea(const QPointF& p) const { return hotArea.isEmpty() ? boundingRect().contains(p) : hotArea.contains(p); }
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override {
        if (!inHotArea(e->pos())) {
            e->accept(); // a press elsewhere on the picture does nothing, not even below it
            down_ = false;
            return;
        }
        down_ = true;
        if (pressed) pressed();
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override {
        const bool hit = down_ && inHotArea(e->pos());
        down_ = false;
        if (hit && clicked) clicked();
    }
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* e) override { e->accept(); }

private:
    bool down_ = false;
};

// A label that shows several centred lines (the result panel's body).
class BlockLabel : public QGraphicsTextItem {
public:
    BlockLabel(QColor colour, int pixels, int width) {
        setDefaultTextColor(colour);
        setFont(labelFont(pixels));
        setTextWidth(width);
        setAcceptedMouseButtons(Qt::NoButton);
    }
    void setLines(const QString& text) {
        setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QTextOption o = document()->defaultTextOption();
        o.setAlignment(Qt::AlignHCenter);
        document()->setDefaultTextOption(o);
    }
};

} // namespace

struct BoardScene::Items {
    QImage board;
    ImageFiles files;
    // Pictures.
    std::vector<QImage> cardCells;     // the 60 cells of the card sheet
    std::vector<QImage> goPictures;    // go counts 1-9, effects 10-13
    std::vector<QPixmap> missionFrames;
    std::vector<QPixmap> shufflePictures;
    QImage missionRates, tong, waveOk;
    QPixmap back, bombCard, ppeokMark[2], voiceIcon[2], burst[4];
    // Items.
    std::array<CardItem*, CardCount> cards{};
    std::array<std::array<QGraphicsPixmapItem*, BombImages>, 2> bombs{};
    EffectSprite* flash = nullptr;  // ctlCHAK
    EffectSprite* effect = nullptr; // ctlEFFECT
    EffectSprite* emblem = nullptr; // ctlZIVI
    QGraphicsPixmapItem* leader = nullptr;
    std::array<QGraphicsPixmapItem*, 2> voiceIcons{};
    // Labels by id and player + 1 (0: the board's own).
    std::array<std::array<LabelItem*, 3>, LabelIdCount> labels{};
    LabelItem* slogan = nullptr;
    QGraphicsPixmapItem* missionBox = nullptr;
    QGraphicsPixmapItem* missionMarks[2] = {};
    QImage missionFace; // the mission box's current drawing before the cards
    QGraphicsPixmapItem* shuffle = nullptr;
    QGraphicsPixmapItem* common = nullptr;
    QGraphicsPixmapItem* commonShadow = nullptr;
    ClickablePixmap* result = nullptr;
    QGraphicsPixmapItem* resultShadow = nullptr;
    QGraphicsSimpleTextItem* resultTitle = nullptr;
    BlockLabel* resultBody = nullptr;
    QGraphicsRectItem* wait = nullptr;
    QGraphicsPixmapItem* peek = nullptr;      // the deck's next card, shown on request
    QGraphicsSimpleTextItem* peekCaption = nullptr;
    int peekCard = -1;
    bool opponentOpen = false;
    QGraphicsSimpleTextItem* resultNote = nullptr;
    QGraphicsRectItem* notice = nullptr;
    QGraphicsSimpleTextItem* noticeText = nullptr;
    QGraphicsSimpleTextItem* waitText = nullptr;
    QPushButton* soundButton = nullptr;
    qreal topZ = ZCards;
    QList<QAbstractAnimation*> running;

    QPixmap cell(int image) const { // image n of the card sheet is cell n - 1
        return image >= 1 && image <= int(cardCells.size()) ? QPixmap::fromImage(cardCells[size_t(image - 1)]) : QPixmap();
    }
    static int faceImage(int card) { return card < 48 ? card + 1 : card + 4; }
    LabelItem* label(LabelId id, int player) const {
        return player >= -1 && player <= 1 ? labels[size_t(id)][size_t(player + 1)] : nullptr;
    }
};

BoardScene::BoardScene(const AppFolders& folders, QObject* parent) : QGraphicsScene(parent), d(std::make_unique<Items>()) {
    setSceneRect(0, 0, Width, Height);
    setItemIndexMethod(QGraphicsScene::NoIndex); // cards move all the time
    d->files = MakeImageFiles(folders.ImageDir);
    d->board = loadImage(d->files.Game2);

    // Pictures cut from the game folder's sheets.
    const QImage sheet = loadImage(d->files.Whatoo);
    d->cardCells = cutSheet(sheet, 60, 15, 4);
    const QRgb magenta = zivi::art::kMagentaKey;
    d->goPictures = cutSheet(loadImage(d->files.GoNum), 13, 13, 1);
    for (const QImage& c : cutSheet(loadImage(d->files.Mis), 6, 6, 1)) d->missionFrames.push_back(QPixmap::fromImage(c));
    for (const QImage& c : cutSheet(loadImage(d->files.Mix), 2, 2, 1)) d->shufflePictures.push_back(QPixmap::fromImage(c));
    d->missionRates = loadImage(d->files.MNum);
    d->tong = loadImage(d->files.Tong);
    d->waveOk = loadImage(d->files.WaveOk);
    d->back = d->cell(49);
    d->bombCard = d->cell(50);
    if (d->cardCells.size() >= 58) {
        d->ppeokMark[0] = keyed(d->cardCells[56], magenta);
        d->ppeokMark[1] = keyed(d->cardCells[57], magenta);
    }
    d->voiceIcon[0] = QPixmap(QString::fromLatin1(zivi::art::kVoiceMale));
    d->voiceIcon[1] = QPixmap(QString::fromLatin1(zivi::art::kVoiceFemale));
    const char* burst[4] = {zivi::art::kBombBurst1, zivi::art::kBombBurst2, zivi::art::kBombBurst3, zivi::art::kBombBurst4};
    for (int i = 0; i < 4; ++i) d->burst[i] = QPixmap(QString::fromLatin1(burst[i]));

    // Cards, hidden until dealt.
    for (int c = 0; c < CardCount; ++c) {
        auto* item = new CardItem(d->cell(Items::faceImage(c)), d->back);
        item->setZValue(ZCards);
        item->hide();
        addItem(item);
        d->cards[size_t(c)] = item;
    }
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < BombImages; ++i) {
            auto* b = addPixmap(d->bombCard.scaled(size::BombW, size::BombH));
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
    d->flash = sprite({56, 75}, EffectSprite::Natural, magenta, QImage(QString::fromLatin1(zivi::art::kFlash)), ZOverlay - 1);
    d->flash->hide();
    d->effect = sprite({size::EffectW, size::EffectH}, EffectSprite::Tiled, magenta, QImage(), ZOverlay);
    d->effect->hide();
    d->emblem = sprite({153, 151}, EffectSprite::Natural, zivi::art::kEmblemKey, QImage(QString::fromLatin1(zivi::art::kEmblem)), ZOverlay);
    d->emblem->setPos(EmblemAt);
    d->emblem->setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    d->emblem->setCursor(Qt::PointingHandCursor);
    connect(d->emblem, &EffectSprite::pressed, this, &BoardScene::emblemPressed);
    connect(d->emblem, &EffectSprite::clicked, this, &BoardScene::emblemClicked);
    d->leader = addPixmap(QPixmap(QString::fromLatin1(zivi::art::kLeader)));
    d->leader->setPos(place::LeaderX, place::LeaderY0);
    d->leader->setZValue(ZLabels);

    // The players' labels and counters.
    const QColor white(Qt::white), cyan(0, 255, 255), green(96, 255, 96), yellow(255, 255, 0), lightYellow(255, 255, 192);
    for (int p = 0; p < 2; ++p) {
        auto make = [&](LabelId id, LabelItem* item) {
            addItem(item);
            item->hide();
            d->labels[size_t(id)][size_t(p + 1)] = item;
        };
        make(LabelId::Nick, new LabelItem(white, 12));
        make(LabelId::Money, new LabelItem(cyan, 12));
        make(LabelId::Record, new LabelItem(green, 12));
        const int y = p == 0 ? CounterY0 : CounterY1;
        const LabelId counters[4] = {LabelId::Points, LabelId::Go, LabelId::Shake, LabelId::Ppeok};
        for (int k = 0; k < 4; ++k) {
            // The points are right-aligned up to the "점" of the board; the others sit before
            // their captions.
            auto* item = new LabelItem(k == 0 ? white : yellow, 15, Qt::AlignRight, k == 0 ? 42 : 16);
            item->setAt(CounterX[k], y);
            make(counters[k], item);
        }
        make(LabelId::PiCount, new LabelItem(white, 12));
        d->voiceIcons[size_t(p)] = addPixmap(QPixmap());
        d->voiceIcons[size_t(p)]->setPos(p == 0 ? VoiceIconAt0 : VoiceIconAt1);
        d->voiceIcons[size_t(p)]->setZValue(ZLabels);
        d->voiceIcons[size_t(p)]->hide();
    }
    auto* stake = new LabelItem(yellow, 12, Qt::AlignHCenter, StakeInfoRect.width());
    stake->setAt(StakeInfoRect.x(), StakeInfoRect.y());
    addItem(stake);
    d->labels[size_t(LabelId::StakeInfo)][0] = stake;
    d->slogan = new LabelItem(QColor(220, 220, 220), 11, Qt::AlignRight, 200);
    d->slogan->setAt(592, 556);
    addItem(d->slogan);

    // The mission box with its title and marks.
    d->missionBox = addPixmap(d->missionFrames.size() == 6 ? d->missionFrames[5] : QPixmap());
    d->missionBox->setPos(MissionBoxAt);
    d->missionBox->setZValue(ZBombs);
    auto* missionTitle = new LabelItem(yellow, 12, Qt::AlignHCenter, MissionTitleRect.width());
    missionTitle->setParentItem(d->missionBox);
    missionTitle->setAt(MissionTitleRect.x(), MissionTitleRect.y());
    d->labels[size_t(LabelId::MissionTitle)][0] = missionTitle;
    const QString marks[2] = {d->files.O, d->files.X};
    for (int i = 0; i < 2; ++i) {
        d->missionMarks[i] = new QGraphicsPixmapItem(QPixmap::fromImage(loadImage(marks[i])), d->missionBox);
        d->missionMarks[i]->setPos(MissionMarkAt);
        d->missionMarks[i]->setZValue(1);
        d->missionMarks[i]->hide();
    }

    // The shuffle box, the common box and the result panel.
    d->shuffle = addPixmap(QPixmap());
    d->shuffle->setPos(ShuffleBoxAt);
    d->shuffle->setZValue(ZOverlay);
    d->shuffle->hide();
    d->commonShadow = addPixmap(QPixmap());
    d->commonShadow->setZValue(ZPanel - 1);
    d->commonShadow->hide();
    d->common = addPixmap(QPixmap());
    d->common->setPos(CommonBoxAt);
    d->common->setZValue(ZPanel);
    d->common->hide();
    d->resultShadow = addPixmap(QPixmap());
    d->resultShadow->setZValue(ZPanel - 1);
    d->resultShadow->hide();
    d->result = new ClickablePixmap;
    d->result->setPixmap(QPixmap::fromImage(loadImage(d->files.Result)));
    d->result->setPos(ResultPanelAt);
    d->result->setZValue(ZPanel);
    d->result->hotArea = ResultCloseRect;
    d->result->pressed = [this] { emit resultClosePressed(); };
    d->result->clicked = [this] { emit resultCloseReleased(); };
    d->result->hide();
    addItem(d->result);
    d->resultTitle = new QGraphicsSimpleTextItem(d->result);
    d->resultTitle->setBrush(white);
    d->resultTitle->setFont(labelFont(16));
    d->labels[size_t(LabelId::ResultTitle)][0] = nullptr;
    d->resultBody = new BlockLabel(lightYellow, 13, 290);
    d->resultBody->setParentItem(d->result);
    d->resultBody->setPos(8, 52);

    d->resultNote = new QGraphicsSimpleTextItem(d->result);
    d->resultNote->setBrush(QColor(200, 200, 220));
    d->resultNote->setFont(labelFont(11));

    // The study aids: the deck's next card above the deck, a notice over the table.
    d->peek = addPixmap(QPixmap());
    d->peek->setPos(NextDeckCardAt);
    d->peek->setZValue(ZOverlay - 2);
    d->peek->hide();
    d->peekCaption = new QGraphicsSimpleTextItem(QStringLiteral("다음 패"), d->peek);
    d->peekCaption->setBrush(yellow);
    d->peekCaption->setFont(labelFont(11));
    d->peekCaption->setPos(0, -14);
    d->notice = addRect(QRectF(0, 0, 340, 26), QPen(Qt::NoPen), QColor(0, 0, 0, 170));
    d->notice->setPos(120, 128);
    d->notice->setZValue(ZWait - 1);
    d->notice->hide();
    d->noticeText = new QGraphicsSimpleTextItem(d->notice);
    d->noticeText->setBrush(white);
    d->noticeText->setFont(labelFont(12));

    // The wait panel of the end button.
    d->wait = addRect(QRectF(QPointF(0, 0), QSizeF(WaitPanelSize)), QPen(QColor(230, 200, 90), 2), QColor(10, 14, 30, 235));
    d->wait->setPos(WaitPanelAt);
    d->wait->setZValue(ZWait);
    d->wait->hide();
    d->waitText = new QGraphicsSimpleTextItem(d->wait);
    d->waitText->setBrush(white);
    d->waitText->setFont(labelFont(13));

    // The menu buttons in the free corner right of the upper player's hand.
    struct Button {
        MenuButton id;
        QString text;
        QRect at;
    };
    const Button buttons[] = {{MenuButton::Sound, QStringLiteral("소리켬"), QRect(491, 8, 90, 21)},
                              {MenuButton::Slower, QStringLiteral("<<"), QRect(491, 32, 44, 21)},
                              {MenuButton::Faster, QStringLiteral(">>"), QRect(537, 32, 44, 21)},
                              {MenuButton::End, QStringLiteral("기보종료"), QRect(491, 56, 90, 21)}};
    for (const Button& b : buttons) {
        auto* button = new QPushButton(b.text);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(b.at.size());
        QFont f(QStringLiteral("NanumGothic"));
        f.setPixelSize(11);
        f.setBold(true);
        button->setFont(f);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { color: #f4e4b0; background: #23301f; border: 1px solid #b09040; border-radius: 3px; }"
            "QPushButton:pressed { background: #3d5233; }"));
        connect(button, &QPushButton::clicked, this, [this, id = b.id] { emit menuPressed(id); });
        QGraphicsProxyWidget* proxy = addWidget(button);
        proxy->setPos(b.at.topLeft());
        proxy->setZValue(ZMenu);
        if (b.id == MenuButton::Sound) d->soundButton = button;
    }
}

BoardScene::~BoardScene() = default;

const QImage& BoardScene::boardPicture() const { return d->board; }

void BoardScene::drawBackground(QPainter* painter, const QRectF& rect) {
    if (d->board.isNull()) {
        painter->fillRect(rect, QColor(20, 70, 40));
        return;
    }
    painter->drawImage(rect, d->board, rect);
}

QGraphicsProxyWidget* BoardScene::addPanel(QWidget* widget, QPoint at) {
    QGraphicsProxyWidget* proxy = addWidget(widget);
    proxy->setPos(at);
    proxy->setZValue(ZPanel + 50);
    proxy->hide();
    return proxy;
}

void BoardScene::setSlogan(const QString& text) { d->slogan->setTextKeepingPlace(text); }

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

// ---- what the timeline shows ----

void BoardScene::resetBoard(int leaderX, int leaderY) {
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
                if (l != d->labels[size_t(LabelId::StakeInfo)][0] && l != d->labels[size_t(LabelId::MissionTitle)][0]) l->hide();
            }
    for (QGraphicsPixmapItem* v : d->voiceIcons) v->hide();
    d->flash->hide();
    d->effect->hide();
    d->shuffle->hide();
    d->common->hide();
    d->commonShadow->hide();
    showResultPanel(false);
    d->resultTitle->setText(QString());
    d->resultBody->setLines(QString());
    for (auto* m : d->missionMarks) m->hide();
    if (d->missionFrames.size() == 6 && d->missionBox->isVisible()) showMissionFrame(6);
    d->leader->setPos(leaderX, leaderY);
    d->emblem->show();
    setResultNote(QString());
    setNotice(QString());
    setNextDeckCard(-1);
}

void BoardScene::setEmblemVisible(bool visible) { d->emblem->setVisible(visible); }

void BoardScene::showShuffle(int picture) {
    if (picture >= 1 && picture <= int(d->shufflePictures.size())) {
        d->shuffle->setPixmap(d->shufflePictures[size_t(picture - 1)]);
        d->shuffle->show();
    } else {
        d->shuffle->hide();
    }
}

void BoardScene::placeCard(int card, int x, int y, bool faceDown) {
    if (card < 0 || card >= CardCount) return;
    CardItem* c = d->cards[size_t(card)];
    c->setPos(x, y);
    if (faceDown) c->setFaceUp(false);
    c->show();
    raise(c);
}

void BoardScene::showCardFace(int card) {
    if (card < 0 || card >= CardCount) return;
    CardItem* c = d->cards[size_t(card)];
    c->setFaceUp(true);
    c->show();
    raise(c);
}

QAbstractAnimation* BoardScene::moveCard(const act::MoveCard& m, int ms) {
    if (m.card < 0 || m.card >= CardCount) return nullptr;
    CardItem* c = d->cards[size_t(m.card)];
    c->show();
    raise(c);
    // A move that goes nowhere draws nothing and changes neither size, face nor position.
    if (m.fromX == m.toX && m.fromY == m.toY) return nullptr;
    auto arrive = [this, c, m] {
        c->setPos(m.toX, m.toY);
        c->setCardSize(m.w, m.h);
        raise(c);
        if (m.flash) {
            d->flash->setPos(m.toX - 10, m.toY - 10);
            d->flash->show();
        }
        if (m.faceUp) c->setFaceUp(true);
    };
    if (ms <= 0) {
        arrive();
        return nullptr;
    }
    auto* glide = new QPropertyAnimation(c, "pos", this);
    glide->setStartValue(QPointF(m.fromX, m.fromY));
    glide->setEndValue(QPointF(m.toX, m.toY));
    glide->setDuration(ms);
    glide->setEasingCurve(QEasingCurve::OutCubic);
    connect(glide, &QAbstractAnimation::finished, this, arrive);
    glide->start(QAbstractAnimation::DeleteWhenStopped);
    return glide;
}

QAbstractAnimation* BoardScene::dealGroup(const act::DealGroup& g, int ms) {
    std::vector<CardItem*> cards;
    for (int i = 0; i < g.count; ++i) {
        const int card = g.cards[size_t(i)];
        if (card >= 0 && card < CardCount) cards.push_back(d->cards[size_t(card)]);
    }
    auto arrive = [this, g, cards] {
        for (size_t i = 0; i < cards.size(); ++i) {
            CardItem* c = cards[i];
            c->setPos(g.xs[i], g.ys[i]);
            c->setCardSize(g.w, g.h);
            c->setFaceUp(g.faceUp);
            c->show();
            raise(c);
        }
    };
    if (ms <= 0) {
        arrive();
        return nullptr;
    }
    auto* group = new QParallelAnimationGroup(this);
    for (size_t i = 0; i < cards.size(); ++i) {
        CardItem* c = cards[i];
        c->show();
        raise(c);
        auto* glide = new QPropertyAnimation(c, "pos", group);
        glide->setEndValue(QPointF(g.xs[i], g.ys[i]));
        glide->setDuration(ms);
        glide->setEasingCurve(QEasingCurve::InOutQuad);
        group->addAnimation(glide);
    }
    connect(group, &QAbstractAnimation::finished, this, arrive);
    group->start(QAbstractAnimation::DeleteWhenStopped);
    return group;
}

void BoardScene::hideFlash() { d->flash->hide(); }

void BoardScene::markPpeok(int card, int player) {
    if (card < 0 || card >= CardCount || player < 0 || player > 1) return;
    CardItem* c = d->cards[size_t(card)];
    c->setFaceUp(true);
    c->setMark(d->ppeokMark[player]);
}

void BoardScene::showEffect(const act::Effect& e) {
    // A go picture (over no card) of a count beyond nine shows the last go picture: the pictures
    // after it are the card effects.
    int picture = e.picture;
    if (e.card < 0) picture = std::min(picture, 9);
    d->effect->hide();
    if (picture < 1 || picture > int(d->goPictures.size())) return;
    d->effect->setTransparentColor(zivi::art::kMagentaKey);
    d->effect->setPicture(d->goPictures[size_t(picture - 1)]);
    d->effect->setPos(e.x, e.y);
    d->effect->setSize(QSize(e.w, e.h));
    d->effect->show();
}

void BoardScene::hideEffect() {
    d->effect->setPicture(QImage());
    d->effect->hide();
}

void BoardScene::setLabel(const act::Label& l) {
    if (l.id == LabelId::ResultTitle) {
        d->resultTitle->setText(l.text);
        d->resultTitle->setPos((306 - d->resultTitle->boundingRect().width()) / 2, 10);
        return;
    }
    if (l.id == LabelId::ResultText) {
        d->resultBody->setLines(l.text);
        return;
    }
    LabelItem* item = d->label(l.id, l.player);
    if (!item) return;
    if (l.hasPos) item->setAt(l.x, l.y);
    item->setTextKeepingPlace(l.text);
    item->setVisible(l.visible);
    if (l.id == LabelId::Nick && l.player >= 0) {
        QGraphicsPixmapItem* icon = d->voiceIcons[size_t(l.player)];
        icon->setPixmap(d->voiceIcon[l.maleVoice ? 0 : 1]);
        icon->show();
    }
}

void BoardScene::showResultPanel(bool visible) {
    d->result->setVisible(visible);
    d->resultShadow->setVisible(false);
    if (!visible) return;
    const QRect box(ResultPanelAt, d->result->pixmap().size());
    d->resultShadow->setPixmap(QPixmap::fromImage(
        DrawShadow(d->board.copy(box.x(), box.y(), box.width() + 10, box.height() + 10), box.width(), box.height())));
    d->resultShadow->setPos(box.topLeft());
    d->resultShadow->show();
}

void BoardScene::showCommonPanel(const act::CommonPanel& box) {
    if (box.box == CommonBox::Hidden) {
        d->common->hide();
        d->commonShadow->hide();
        return;
    }
    // The shake picture with the three cards shown, or the four cards of a month.
    const bool shake = box.box == CommonBox::Shake;
    QImage picture = (shake ? d->waveOk : d->tong).copy();
    if (picture.isNull()) picture = QImage(223, 148, QImage::Format_ARGB32), picture.fill(QColor(20, 30, 60));
    {
        QPainter p(&picture);
        for (int i = 0; i < box.count; ++i) {
            const int card = box.cards[size_t(i)];
            if (card < 0 || card >= CardCount) continue;
            const QPixmap face = d->cell(Items::faceImage(card));
            p.drawPixmap(shake ? 43 + 51 * i : 16 + 51 * i, 66, face);
        }
    }
    d->common->setPixmap(QPixmap::fromImage(picture));
    d->common->show();
    const QRect r(CommonBoxAt, picture.size());
    d->commonShadow->setPixmap(
        QPixmap::fromImage(DrawShadow(d->board.copy(r.x(), r.y(), r.width() + 10, r.height() + 10), r.width(), r.height())));
    d->commonShadow->setPos(r.topLeft());
    d->commonShadow->show();
}

void BoardScene::showMissionFrame(int frame) {
    if (frame == 0) {
        d->missionBox->hide();
        return;
    }
    if (frame >= 1 && frame <= int(d->missionFrames.size())) {
        d->missionFace = d->missionFrames[size_t(frame - 1)].toImage();
        d->missionBox->setPixmap(d->missionFrames[size_t(frame - 1)]);
    }
    if (frame == 6)
        for (auto* m : d->missionMarks) m->hide();
}

void BoardScene::showMission(const act::MissionShow& m) {
    QImage picture = d->missionFace.isNull() ? QImage(210, 115, QImage::Format_ARGB32) : d->missionFace.copy();
    {
        QPainter p(&picture);
        for (int i = 0; i < m.count; ++i) {
            const int card = m.cards[size_t(i)];
            if (card >= 0 && card < CardCount) p.drawPixmap(29 + 23 * i, 16, d->cell(Items::faceImage(card)));
        }
        const int x = 55 * m.rate - 110;
        if (x >= 0 && x + 55 <= d->missionRates.width()) p.drawImage(121, 18, d->missionRates.copy(x, 0, 55, 55));
    }
    d->missionBox->setPixmap(QPixmap::fromImage(picture));
}

void BoardScene::showMissionMark(MissionMarkKind mark) {
    d->missionMarks[mark == MissionMarkKind::Success ? 0 : 1]->show();
}

void BoardScene::placeBombMarker(const act::BombMarker& b) {
    if (b.player < 0 || b.player > 1 || b.image < 0 || b.image >= BombImages) return;
    QGraphicsPixmapItem* item = d->bombs[size_t(b.player)][size_t(b.image)];
    item->setPixmap(d->bombCard.scaled(b.w, b.h));
    item->setPos(b.x, b.y);
    item->show();
    raise(item);
}

void BoardScene::hideBomb(int image, int player) {
    if (player < 0 || player > 1 || image < 0 || image >= BombImages) return;
    d->bombs[size_t(player)][size_t(image)]->hide();
}

QAbstractAnimation* BoardScene::burstBomb(int image, int player, int frameMs) {
    if (player < 0 || player > 1 || image < 0 || image >= BombImages) return nullptr;
    QGraphicsPixmapItem* item = d->bombs[size_t(player)][size_t(image)];
    if (frameMs <= 0) {
        item->hide();
        return nullptr;
    }
    auto* frames = new QVariantAnimation(this);
    frames->setStartValue(0);
    frames->setEndValue(timings::BombBurstFrames);
    frames->setDuration(frameMs * timings::BombBurstFrames);
    connect(frames, &QVariantAnimation::valueChanged, this, [this, item](const QVariant& v) {
        const int f = std::clamp(v.toInt(), 0, 3);
        item->setPixmap(d->burst[f]);
    });
    connect(frames, &QAbstractAnimation::finished, this, [this, item] {
        item->hide();
        item->setPixmap(d->bombCard.scaled(size::BombW, size::BombH));
    });
    item->show();
    frames->start(QAbstractAnimation::DeleteWhenStopped);
    return frames;
}

// ---- the end button's countdown ----

void BoardScene::showWaitPanel(const QString& text) {
    d->waitText->setText(text);
    const QRectF r = d->waitText->boundingRect();
    d->waitText->setPos((WaitPanelSize.width() - r.width()) / 2, (WaitPanelSize.height() - r.height()) / 2);
    d->wait->show();
}

void BoardScene::hideWaitPanel() { d->wait->hide(); }

bool BoardScene::hideAllCards() {
    bool any = false;
    for (CardItem* c : d->cards) {
        any = any || c->isVisible();
        c->hide();
    }
    return any;
}

void BoardScene::hidePlayerLabels() {
    for (int p = 0; p < 2; ++p)
        for (LabelId id : {LabelId::PiCount, LabelId::Nick, LabelId::Money, LabelId::Record}) d->label(id, p)->hide();
    for (QGraphicsPixmapItem* v : d->voiceIcons) v->hide();
    d->flash->hide();
}

// ---- study aids ----

void BoardScene::setOpponentHandOpen(bool open) {
    d->opponentOpen = open;
    for (CardItem* c : d->cards) c->setSmallOpen(open);
}

void BoardScene::setNextDeckCard(int card) {
    d->peekCard = card >= 0 && card < CardCount ? card : -1;
    if (d->peekCard < 0) {
        d->peek->hide();
        return;
    }
    d->peek->setPixmap(d->cell(Items::faceImage(d->peekCard)));
    d->peek->show();
}

int BoardScene::nextDeckCard() const { return d->peek->isVisible() ? d->peekCard : -1; }

void BoardScene::setResultNote(const QString& text) {
    d->resultNote->setText(text);
    d->resultNote->setPos((306 - d->resultNote->boundingRect().width()) / 2, 140);
}

QString BoardScene::resultNote() const { return d->resultNote->text(); }

void BoardScene::setNotice(const QString& text) {
    d->noticeText->setText(text);
    const QRectF r = d->noticeText->boundingRect();
    d->noticeText->setPos((340 - r.width()) / 2, (26 - r.height()) / 2);
    d->notice->setVisible(!text.isEmpty());
}

QString BoardScene::notice() const { return d->notice->isVisible() ? d->noticeText->text() : QString(); }

void BoardScene::setSoundCaption(const QString& caption) {
    if (d->soundButton) d->soundButton->setText(caption);
}

// ---- the engine's state at once ----

void BoardScene::snapTo(const HandState& s) {
    // Cards: where the state puts them, stacked as they were laid: a pile on the table and a
    // captured column grow to the right and down, so the card further along lies on top; the
    // deck grows to the left and up, card by card of the deal.
    std::array<int, CardCount> rank{};
    for (int c = 0; c < CardCount; ++c) {
        const CardState& k = s.Cards[size_t(c)];
        // A flipped bonus card waiting beside the deck lies over the table's cards.
        const bool waiting = k.Place == OnTable && k.Slot < 0;
        rank[size_t(c)] = waiting ? 1000 + int(k.X) : k.Place == OnTable ? int(k.Y) : k.Place >= CapturedBase ? int(k.X) : 0;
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
        item->setMark(pic.PpeokMark == 0 || pic.PpeokMark == 1 ? d->ppeokMark[pic.PpeokMark] : QPixmap());
        item->setVisible(pic.Visible);
        raise(item);
    }
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < BombImages; ++i) {
            QGraphicsPixmapItem* b = d->bombs[size_t(p)][size_t(i)];
            b->setVisible(s.View.BombVisible[size_t(p)][size_t(i)]);
            if (p == 0 && b->isVisible()) {
                const Point16 pos = s.Boards[0].HandPos[size_t(9 - i)];
                b->setPos(pos.x, pos.y);
            }
        }
    // Labels.
    for (int p = 0; p < 2; ++p) {
        const PlayerLabels& l = s.View.Labels[size_t(p)];
        const PlayerState& pl = s.Players[size_t(p)];
        auto show = [&](LabelId id, const QString& text, bool visible) {
            LabelItem* item = d->label(id, p);
            item->setTextKeepingPlace(text);
            item->setVisible(visible);
        };
        show(LabelId::Nick, pl.Nick, l.PanelShown);
        d->labels[size_t(LabelId::Nick)][size_t(p + 1)]->setAt(place::PanelX, p == 0 ? place::NickY0 : place::NickY1);
        d->voiceIcons[size_t(p)]->setPixmap(d->voiceIcon[pl.Voice == QLatin1Char('M') ? 0 : 1]);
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
    // Panels and sprites.
    d->flash->setVisible(s.View.FlashShown);
    d->effect->hide();
    showShuffle(s.View.Shuffle);
    if (s.View.CommonPanel == 0) showCommonPanel(act::CommonPanel{});
    d->resultTitle->setText(ResultTitleText(s));
    d->resultTitle->setPos((306 - d->resultTitle->boundingRect().width()) / 2, 10);
    d->resultBody->setLines(ResultBodyText(s));
    showResultPanel(s.View.ResultShown);
    // The mission panel: its cards and rate once shown in this hand, else its idle picture.
    const bool missionShown = s.View.Mission == MissionTag::Shown && s.Round.MissionNo >= 0 && s.Round.MissionNo < MissionCount;
    showMissionFrame(missionShown ? 5 : 6);
    if (missionShown) {
        const Mission& m = Missions()[size_t(s.Round.MissionNo)];
        act::MissionShow show;
        show.rate = m.Rate;
        int16_t cards[5];
        show.count = int8_t(MissionCards(m, cards, 5));
        for (int i = 0; i < show.count; ++i) show.cards[size_t(i)] = cards[i];
        showMission(show);
    }
    for (int i = 0; i < 2; ++i) d->missionMarks[i]->setVisible(s.View.ResultMark == i);
    d->missionBox->setVisible(!s.View.MissionHidden);
    d->emblem->setVisible(s.View.OpenSpriteShown);
}

// ---- what the board shows now ----

CardItem* BoardScene::card(int c) const { return c >= 0 && c < CardCount ? d->cards[size_t(c)] : nullptr; }

QString BoardScene::labelText(LabelId id, int player) const {
    if (id == LabelId::ResultTitle) return d->resultTitle->text();
    if (id == LabelId::ResultText) return d->resultBody->toPlainText();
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
bool BoardScene::emblemVisible() const { return d->emblem->isVisible(); }
QPointF BoardScene::resultPanelPos() const { return d->result->pos(); }
QPointF BoardScene::emblemPos() const { return d->emblem->pos(); }

// ---- mouse ----

void BoardScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsItem* under = itemAt(event->scenePos(), QTransform());
    if (!dynamic_cast<QGraphicsProxyWidget*>(under)) emit boardPressed();
    QGraphicsScene::mousePressEvent(event);
}

void BoardScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mouseDoubleClickEvent(event);
    if (!event->isAccepted()) emit boardDoubleClicked();
}
