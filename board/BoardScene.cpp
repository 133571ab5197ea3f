#include "board/BoardScene.h"

#include "board/CardItem.h"
#include "board/EffectSprite.h"
#include "board/PictureEffects.h"
#include "board/Timings.h"
#include "scoring/Scoring.h"
#include "art/ArtNames.h"

#include <QFont>
#include <QGraphicsPixmapItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QTextDocument>
#include <QTextOption>
#include <QVariantAnimation>
#include <array>
#include <optional>

namespace {

// Places of the board's fixed elements.
constexpr QPoint MissionBoxAt(588, 137);
constexpr QPoint ShuffleBoxAt(239, 207);
constexpr QPoint CommonBoxAt(200, 203);
constexpr QPoint ResultPanelAt(220, 181);
constexpr QPoint EmblemAt(270, 204);
constexpr QRect ResultCloseRect(108, 164, 100, 41); // x 108-207, y 164-204 inside the panel
constexpr QRect ResultAgainRect(20, 168, 82, 33);   // "다시 보기" left of it
constexpr int CounterX[4] = {397, 467, 501, 551};   // points, go, shake, ppeok
constexpr int CounterY0 = 429, CounterY1 = 101;
constexpr QPoint VoiceIconAt0(595, 459), VoiceIconAt1(595, 8);
constexpr QRect StakeInfoRect(600, 102, 187, 18);
constexpr QRect MissionTitleRect(0, 92, 210, 18); // inside the mission box
constexpr QPoint MissionMarkAt(127, 24);          // inside the mission box, over the rate
constexpr QPoint WaitPanelAt(150, 250);
constexpr QSize WaitPanelSize(300, 64);
// The deck's next card, face up on the deck and a little right of and below its top card: the
// gaps between the deck and the table's places are narrower than a card, so there it is clear of
// every place and pile.
constexpr QPoint NextDeckCardAt(282, 256);
// The upper player's hand, open, at the cards' own size in a band over his captured pi row.
constexpr QPoint OpenHandAt(2, 2);
constexpr int OpenHandStep = 38, OpenHandMargin = 4;

// Z order: the board's own pictures, then the cards (raised one above another as they move), then
// the overlays and panels.
constexpr qreal ZBombs = 5, ZCards = 10, ZLabels = 5000, ZOverlay = 6000, ZPanel = 7000, ZWait = 8000, ZMenu = 9000;

// The result panel's "다시 보기" button, drawn at twice its size so that it stays sharp on a larger
// board: gold like the panel's own "확인", with dark lettering.
QPixmap againButton() {
    QImage img(ResultAgainRect.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(ResultAgainRect.size())).adjusted(1, 1, -1, -1);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, QColor(250, 222, 120));
    fill.setColorAt(1, QColor(206, 150, 40));
    p.setPen(QPen(QColor(120, 80, 10), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(r, 6, 6);
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(60, 35, 0));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("다시 보기"));
    return QPixmap::fromImage(img);
}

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

// A pixmap of the picture, of the picture's devicePixelRatio.
QPixmap toPixmap(const QImage& img) {
    QPixmap pm = QPixmap::fromImage(img);
    pm.setDevicePixelRatio(img.devicePixelRatio());
    return pm;
}

// The part `r` (in board pixels) of a picture of any devicePixelRatio.
QImage part(const QImage& img, const QRect& r) {
    const int s = int(img.devicePixelRatio());
    if (s <= 1) return img.copy(r);
    QImage c = img.copy(QRect(r.topLeft() * s, r.size() * s));
    c.setDevicePixelRatio(s);
    return c;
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

// The board's pictures at one resolution: those of the game folder's images/ and the compiled-in
// ones, or the double-size set of images/2x/ and ":/zivi/2x/", each picture of devicePixelRatio 2
// (a picture missing there, or not of twice the size, is the one of the first set).
struct PictureSet {
    QImage board;
    std::vector<QImage> cardCells;     // the 60 cells of the card sheet
    std::vector<QImage> goPictures;    // go counts 1-9, effects 10-13
    QImage turnPictures[3];            // effects 14-16: sweep, 따닥, pi taken
    std::vector<QPixmap> missionFrames;
    std::vector<QPixmap> shufflePictures;
    QImage missionRates, tong, waveOk, flash, emblem;
    QPixmap back, bombCard, ppeokMark[2], voiceIcon[2], burst[4], leader, result, missionMark[2];

    // Effect picture n (a go count 1-9 or an EffectPicture); null when there is none.
    QImage effectPicture(int n) const {
        if (n >= 1 && n <= int(goPictures.size())) return goPictures[size_t(n - 1)];
        if (n >= FirstOwnEffectPicture && n <= LastEffectPicture) return turnPictures[n - FirstOwnEffectPicture];
        return {};
    }

    QPixmap cell(int image) const { // image n of the card sheet is cell n - 1
        return image >= 1 && image <= int(cardCells.size()) ? toPixmap(cardCells[size_t(image - 1)]) : QPixmap();
    }
};

const char* const BurstNames[4] = {zivi::art::kBombBurst1, zivi::art::kBombBurst2, zivi::art::kBombBurst3,
                                   zivi::art::kBombBurst4};
const char* const TurnPictureNames[3] = {zivi::art::kSweep, zivi::art::kTtadak, zivi::art::kPiTaken};

PictureSet loadPictures(const ImageFiles& files) {
    PictureSet p;
    p.board = loadImage(files.Game2);
    // Pictures cut from the game folder's sheets.
    const QImage sheet = loadImage(files.Whatoo);
    p.cardCells = cutSheet(sheet, 60, 15, 4);
    const QRgb magenta = zivi::art::kMagentaKey;
    p.goPictures = cutSheet(loadImage(files.GoNum), 13, 13, 1);
    for (const QImage& c : cutSheet(loadImage(files.Mis), 6, 6, 1)) p.missionFrames.push_back(QPixmap::fromImage(c));
    for (const QImage& c : cutSheet(loadImage(files.Mix), 2, 2, 1)) p.shufflePictures.push_back(QPixmap::fromImage(c));
    p.missionRates = loadImage(files.MNum);
    p.tong = loadImage(files.Tong);
    p.waveOk = loadImage(files.WaveOk);
    p.back = p.cell(49);
    p.bombCard = p.cell(50);
    if (p.cardCells.size() >= 58) {
        p.ppeokMark[0] = keyed(p.cardCells[56], magenta);
        p.ppeokMark[1] = keyed(p.cardCells[57], magenta);
    }
    p.voiceIcon[0] = QPixmap(QString::fromLatin1(zivi::art::kVoiceMale));
    p.voiceIcon[1] = QPixmap(QString::fromLatin1(zivi::art::kVoiceFemale));
    for (int i = 0; i < 4; ++i) p.burst[i] = QPixmap(QString::fromLatin1(BurstNames[i]));
    p.flash = QImage(QString::fromLatin1(zivi::art::kFlash));
    for (int i = 0; i < 3; ++i) p.turnPictures[i] = QImage(QString::fromLatin1(TurnPictureNames[i]));
    p.emblem = QImage(QString::fromLatin1(zivi::art::kEmblem));
    p.leader = QPixmap(QString::fromLatin1(zivi::art::kLeader));
    p.result = QPixmap::fromImage(loadImage(files.Result));
    p.missionMark[0] = QPixmap::fromImage(loadImage(files.O));
    p.missionMark[1] = QPixmap::fromImage(loadImage(files.X));
    return p;
}

// The double-size set standing for `single`: each picture of `files` (images/2x/) and of ":/zivi/2x/"
// that is twice the size of its picture in `single`, with devicePixelRatio 2; the others as in
// `single`.
PictureSet loadDoubleSize(const ImageFiles& files, const PictureSet& single) {
    PictureSet p = single;
    // The picture as the double of one of `singleSize`, or null.
    auto twice = [](QImage img, QSizeF singleSize) {
        if (img.isNull() || singleSize.isEmpty() || QSizeF(img.size()) != singleSize * 2) return QImage();
        img.setDevicePixelRatio(2);
        return img;
    };
    auto image = [&](const QString& file, const QImage& one) {
        const QImage img = twice(loadImage(file), one.deviceIndependentSize());
        return img.isNull() ? one : img;
    };
    auto pixmap = [&](const QImage& img, const QPixmap& one) {
        const QImage two = twice(img, one.deviceIndependentSize());
        return two.isNull() ? one : toPixmap(two);
    };
    auto compiled = [&](const char* name, const QPixmap& one) {
        return pixmap(QImage(zivi::art::DoubleSizeName(name)), one);
    };
    // A sheet's cells standing for `one`'s: all of them, or none.
    auto cells = [&](const QString& file, int longSide, int shortSide, const auto& one) {
        std::vector<QImage> c = cutSheet(loadImage(file), int(one.size()), longSide, shortSide);
        for (size_t i = 0; i < c.size(); ++i) {
            c[i] = twice(c[i], one[i].deviceIndependentSize());
            if (c[i].isNull()) return std::vector<QImage>();
        }
        return c;
    };
    p.board = image(files.Game2, single.board);
    if (auto c = cells(files.Whatoo, 15, 4, single.cardCells); c.size() >= 58) {
        p.cardCells = c;
        p.back = p.cell(49);
        p.bombCard = p.cell(50);
        p.ppeokMark[0] = keyed(p.cardCells[56], zivi::art::kMagentaKey);
        p.ppeokMark[1] = keyed(p.cardCells[57], zivi::art::kMagentaKey);
        for (QPixmap& mark : p.ppeokMark) mark.setDevicePixelRatio(2);
    }
    if (auto c = cells(files.GoNum, 13, 1, single.goPictures); !c.empty()) p.goPictures = c;
    if (auto c = cells(files.Mis, 6, 1, single.missionFrames); !c.empty()) {
        p.missionFrames.clear();
        for (const QImage& frame : c) p.missionFrames.push_back(toPixmap(frame));
    }
    if (auto c = cells(files.Mix, 2, 1, single.shufflePictures); !c.empty()) {
        p.shufflePictures.clear();
        for (const QImage& frame : c) p.shufflePictures.push_back(toPixmap(frame));
    }
    p.missionRates = image(files.MNum, single.missionRates);
    p.tong = image(files.Tong, single.tong);
    p.waveOk = image(files.WaveOk, single.waveOk);
    p.voiceIcon[0] = compiled(zivi::art::kVoiceMale, single.voiceIcon[0]);
    p.voiceIcon[1] = compiled(zivi::art::kVoiceFemale, single.voiceIcon[1]);
    for (int i = 0; i < 4; ++i) p.burst[i] = compiled(BurstNames[i], single.burst[i]);
    auto compiledImage = [&](const char* name, const QImage& one) {
        const QImage two = twice(QImage(zivi::art::DoubleSizeName(name)), one.deviceIndependentSize());
        return two.isNull() ? one : two;
    };
    p.flash = compiledImage(zivi::art::kFlash, single.flash);
    for (int i = 0; i < 3; ++i) p.turnPictures[i] = compiledImage(TurnPictureNames[i], single.turnPictures[i]);
    p.emblem = compiledImage(zivi::art::kEmblem, single.emblem);
    p.leader = compiled(zivi::art::kLeader, single.leader);
    p.result = pixmap(loadImage(files.Result), single.result);
    p.missionMark[0] = pixmap(loadImage(files.O), single.missionMark[0]);
    p.missionMark[1] = pixmap(loadImage(files.X), single.missionMark[1]);
    return p;
}

// What a bomb picture shows: a frame of the burst, or the bomb card at a size.
struct BombShown {
    int frame = -1; // 0-3: a frame of the burst
    QSize size{size::BombW, size::BombH};
};

} // namespace

struct BoardScene::Items {
    QString imageDir;
    ImageFiles files;
    // Pictures: the set of images/ and, once the board was shown larger, the double-size set.
    PictureSet single;
    std::optional<PictureSet> doubled;
    int scale = 1; // the set drawn now: 1, or 2 for the double-size one
    const PictureSet& pics() const { return scale == 2 && doubled ? *doubled : single; }
    // What the items show, to show it again from the other set.
    std::array<int, CardCount> markOf;  // the ppeok mark's player over each card, -1 none
    std::array<std::array<BombShown, BombImages>, 2> bombShown{};
    int voiceOf[2] = {-1, -1}; // the voice icon of each player: 0 male, 1 female, -1 none yet
    int effectPicture = -1;    // the effect sprite's picture (a go count or EffectPicture), -1 none
    int shufflePicture = 0;    // 1 or 2 once shown
    int missionFrame = 0;      // the mission box's frame (1-6), 0 none yet
    std::optional<act::MissionShow> missionShow; // the cards and rate drawn over it
    std::optional<act::CommonPanel> commonShown;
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
    ClickablePixmap* again = nullptr; // "다시 보기" on the result panel
    QGraphicsPixmapItem* resultShadow = nullptr;
    QGraphicsSimpleTextItem* resultTitle = nullptr;
    BlockLabel* resultBody = nullptr;
    QGraphicsRectItem* wait = nullptr;
    QGraphicsPixmapItem* peek = nullptr;      // the deck's next card, shown on request
    QGraphicsSimpleTextItem* peekCaption = nullptr;
    int peekCard = -1;
    bool opponentOpen = false;
    QGraphicsRectItem* openHand = nullptr; // the band of the open upper hand
    std::vector<QGraphicsPixmapItem*> openHandCards;
    std::vector<std::pair<int, QRectF>> openHandShown; // what it shows: card (-1 a bomb card) and place
    int upperBombCards = 0; // the bomb cards the upper player holds (never drawn in his hand)
    QGraphicsSimpleTextItem* resultNote = nullptr;
    QGraphicsRectItem* notice = nullptr;
    QGraphicsSimpleTextItem* noticeText = nullptr;
    QGraphicsSimpleTextItem* waitText = nullptr;
    QPushButton* soundButton = nullptr;
    std::vector<QGraphicsProxyWidget*> menuButtons;
    qreal topZ = ZCards;
    QList<QAbstractAnimation*> running;

    QPixmap cell(int image) const { return pics().cell(image); }
    QPixmap bombPicture(const BombShown& b) const {
        const PictureSet& p = pics();
        if (b.frame >= 0 && b.frame < 4) return p.burst[b.frame];
        const qreal s = p.bombCard.devicePixelRatio();
        if (s == 1) return p.bombCard.scaled(b.size.width(), b.size.height());
        QPixmap pm = p.bombCard.scaled(qRound(b.size.width() * s), qRound(b.size.height() * s));
        pm.setDevicePixelRatio(s);
        return pm;
    }
    static int faceImage(int card) { return card < 48 ? card + 1 : card + 4; }
    LabelItem* label(LabelId id, int player) const {
        return player >= -1 && player <= 1 ? labels[size_t(id)][size_t(player + 1)] : nullptr;
    }
};

BoardScene::BoardScene(const AppFolders& folders, QObject* parent) : QGraphicsScene(parent), d(std::make_unique<Items>()) {
    setSceneRect(0, 0, Width, Height);
    setItemIndexMethod(QGraphicsScene::NoIndex); // cards move all the time
    d->imageDir = folders.ImageDir;
    d->files = MakeImageFiles(folders.ImageDir);
    d->single = loadPictures(d->files);
    d->markOf.fill(-1);
    const PictureSet& pics = d->single;
    const QRgb magenta = zivi::art::kMagentaKey;

    // Cards, hidden until dealt.
    for (int c = 0; c < CardCount; ++c) {
        auto* item = new CardItem(d->cell(Items::faceImage(c)), pics.back);
        item->setZValue(ZCards);
        item->hide();
        addItem(item);
        d->cards[size_t(c)] = item;
    }
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < BombImages; ++i) {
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
    d->flash = sprite({56, 75}, EffectSprite::Natural, magenta, pics.flash, ZOverlay - 1);
    d->flash->hide();
    d->effect = sprite({size::EffectW, size::EffectH}, EffectSprite::Tiled, magenta, QImage(), ZOverlay);
    d->effect->hide();
    d->emblem = sprite({153, 151}, EffectSprite::Natural, zivi::art::kEmblemKey, pics.emblem, ZOverlay);
    d->emblem->setPos(EmblemAt);
    d->emblem->setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    d->emblem->setCursor(Qt::PointingHandCursor);
    connect(d->emblem, &EffectSprite::pressed, this, &BoardScene::emblemPressed);
    connect(d->emblem, &EffectSprite::clicked, this, &BoardScene::emblemClicked);
    d->leader = addPixmap(pics.leader);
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
    d->missionBox = addPixmap(pics.missionFrames.size() == 6 ? pics.missionFrames[5] : QPixmap());
    if (pics.missionFrames.size() == 6) d->missionFrame = 6;
    d->missionBox->setPos(MissionBoxAt);
    d->missionBox->setZValue(ZBombs);
    auto* missionTitle = new LabelItem(yellow, 12, Qt::AlignHCenter, MissionTitleRect.width());
    missionTitle->setParentItem(d->missionBox);
    missionTitle->setAt(MissionTitleRect.x(), MissionTitleRect.y());
    d->labels[size_t(LabelId::MissionTitle)][0] = missionTitle;
    for (int i = 0; i < 2; ++i) {
        d->missionMarks[i] = new QGraphicsPixmapItem(pics.missionMark[i], d->missionBox);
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
    d->result->setPixmap(pics.result);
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
    d->again = new ClickablePixmap;
    d->again->setParentItem(d->result);
    d->again->setPixmap(againButton());
    d->again->setPos(ResultAgainRect.topLeft());
    d->again->setCursor(Qt::PointingHandCursor);
    d->again->setToolTip(QStringLiteral("이 판을 처음부터 다시 봅니다"));
    d->again->clicked = [this] { emit replayAgainClicked(); };

    // The study aids: the deck's next card above the deck, a notice over the table.
    d->peek = addPixmap(QPixmap());
    d->peek->setPos(NextDeckCardAt);
    d->peek->setZValue(ZOverlay - 2);
    d->peek->hide();
    d->peekCaption = new QGraphicsSimpleTextItem(QStringLiteral("다음 패"), d->peek);
    d->peekCaption->setBrush(yellow);
    d->peekCaption->setFont(labelFont(11));
    d->peekCaption->setPos(0, -14);
    d->openHand = addRect(QRectF(0, 0, 2 * OpenHandMargin + HandPlaces * OpenHandStep - 2, size::CardH + 2 * OpenHandMargin),
                          QPen(QColor(230, 200, 90), 1.5), QColor(10, 14, 30, 225));
    d->openHand->setPos(OpenHandAt);
    d->openHand->setZValue(ZOverlay - 3);
    d->openHand->hide();
    for (int i = 0; i < HandPlaces; ++i) {
        auto* c = new QGraphicsPixmapItem(d->openHand);
        c->setPos(OpenHandMargin + i * OpenHandStep, OpenHandMargin);
        c->setTransformationMode(Qt::SmoothTransformation);
        d->openHandCards.push_back(c);
    }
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
        d->menuButtons.push_back(proxy);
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
    const qreal s = board.devicePixelRatio();
    painter->drawImage(rect, board, s == 1 ? rect : QRectF(rect.topLeft() * s, rect.size() * s));
}

void BoardScene::setDisplayScale(qreal scale) {
    const int wanted = scale > DoubleSizeAbove ? 2 : 1;
    if (wanted == d->scale) return;
    if (wanted == 2 && !d->doubled)
        d->doubled =
            loadDoubleSize(MakeImageFiles(d->imageDir + QLatin1String(zivi::art::kDoubleSizeFolder)), d->single);
    d->scale = wanted;
    showPictures();
}

int BoardScene::pictureScale() const { return d->scale; }

// Every item takes its picture from the set drawn now; places, sizes, stacking, visibility and
// running animations stay as they are.
void BoardScene::showPictures() {
    const PictureSet& p = d->pics();
    invalidate(sceneRect(), QGraphicsScene::BackgroundLayer);
    for (int c = 0; c < CardCount; ++c) {
        CardItem* item = d->cards[size_t(c)];
        item->setPictures(d->cell(Items::faceImage(c)), p.back);
        const int mark = d->markOf[size_t(c)];
        item->setMark(mark == 0 || mark == 1 ? p.ppeokMark[mark] : QPixmap());
    }
    for (int pl = 0; pl < 2; ++pl)
        for (int i = 0; i < BombImages; ++i)
            d->bombs[size_t(pl)][size_t(i)]->setPixmap(d->bombPicture(d->bombShown[size_t(pl)][size_t(i)]));
    d->flash->setPicture(p.flash);
    d->emblem->setPicture(p.emblem);
    if (const QImage effect = p.effectPicture(d->effectPicture); !effect.isNull()) d->effect->setPicture(effect);
    d->leader->setPixmap(p.leader);
    for (int pl = 0; pl < 2; ++pl)
        if (d->voiceOf[pl] >= 0) d->voiceIcons[size_t(pl)]->setPixmap(p.voiceIcon[d->voiceOf[pl]]);
    if (d->missionFrame >= 1 && d->missionFrame <= int(p.missionFrames.size())) {
        const QPixmap& frame = p.missionFrames[size_t(d->missionFrame - 1)];
        d->missionFace = frame.toImage();
        d->missionFace.setDevicePixelRatio(frame.devicePixelRatio());
        d->missionBox->setPixmap(frame);
        if (d->missionShow) showMission(*d->missionShow);
    }
    for (int i = 0; i < 2; ++i) d->missionMarks[i]->setPixmap(p.missionMark[i]);
    if (d->shufflePicture >= 1 && d->shufflePicture <= int(p.shufflePictures.size()))
        d->shuffle->setPixmap(p.shufflePictures[size_t(d->shufflePicture - 1)]);
    d->result->setPixmap(p.result);
    if (d->result->isVisible()) showResultPanel(true);
    if (d->commonShown && d->common->isVisible()) showCommonPanel(*d->commonShown);
    if (d->peekCard >= 0) d->peek->setPixmap(d->cell(Items::faceImage(d->peekCard)));
    showOpenHand();
    RenewDropShadows(this, p.board);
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
    // The mission box's idle picture, shown again when the end button had hidden the box.
    if (d->pics().missionFrames.size() == 6) {
        showMissionFrame(6);
        d->missionBox->show();
    }
    d->leader->setPos(leaderX, leaderY);
    d->emblem->show();
    setResultNote(QString());
    setNotice(QString());
    setNextDeckCard(-1);
    d->upperBombCards = 0;
    showOpenHand();
}

void BoardScene::setEmblemVisible(bool visible) { d->emblem->setVisible(visible); }

void BoardScene::showShuffle(int picture) {
    const PictureSet& p = d->pics();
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
    if (faceDown) c->setFaceUp(false);
    c->show();
    raise(c);
    showOpenHand();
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
        showOpenHand();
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
        showOpenHand();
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
    d->markOf[size_t(card)] = player;
    c->setMark(d->pics().ppeokMark[player]);
}

void BoardScene::showEffect(const act::Effect& e) {
    // A go picture (over no card) of a count beyond nine shows the last go picture: the pictures
    // after it are the card effects.
    // The viewer's own pictures of what ends a turn follow them.
    int picture = e.picture;
    if (!e.ofTurn && e.card < 0) picture = std::min(picture, 9);
    else if (!e.ofTurn) picture = std::min(picture, int(FirstOwnEffectPicture) - 1);
    d->effect->hide();
    const QImage img = d->pics().effectPicture(picture);
    if (img.isNull()) return;
    d->effectPicture = picture;
    d->effect->setTransparentColor(zivi::art::kMagentaKey);
    d->effect->setPicture(img);
    d->effect->setPos(e.x, e.y);
    d->effect->setSize(QSize(e.w, e.h));
    d->effect->show();
}

void BoardScene::hideEffect() {
    d->effectPicture = -1;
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
        d->voiceOf[l.player] = l.maleVoice ? 0 : 1;
        icon->setPixmap(d->pics().voiceIcon[d->voiceOf[l.player]]);
        icon->show();
    }
}

void BoardScene::showResultPanel(bool visible) {
    d->result->setVisible(visible);
    d->resultShadow->setVisible(false);
    if (!visible) return;
    const QRect box(ResultPanelAt, d->result->pixmap().deviceIndependentSize().toSize());
    d->resultShadow->setPixmap(BoardShadow(d->pics().board, box));
    d->resultShadow->setPos(box.topLeft());
    d->resultShadow->show();
}

void BoardScene::showCommonPanel(const act::CommonPanel& box) {
    if (box.box == CommonBox::Hidden) {
        d->commonShown.reset();
        d->common->hide();
        d->commonShadow->hide();
        return;
    }
    d->commonShown = box;
    // The shake picture with the three cards shown, or the four cards of a month.
    const bool shake = box.box == CommonBox::Shake;
    const PictureSet& pics = d->pics();
    QImage picture = (shake ? pics.waveOk : pics.tong).copy();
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
    d->common->setPixmap(toPixmap(picture));
    d->common->show();
    const QRect r(CommonBoxAt, picture.deviceIndependentSize().toSize());
    d->commonShadow->setPixmap(BoardShadow(pics.board, r));
    d->commonShadow->setPos(r.topLeft());
    d->commonShadow->show();
}

void BoardScene::showMissionFrame(int frame) {
    if (frame == 0) {
        d->missionBox->hide();
        return;
    }
    const PictureSet& p = d->pics();
    if (frame >= 1 && frame <= int(p.missionFrames.size())) {
        d->missionFrame = frame;
        d->missionShow.reset();
        d->missionFace = p.missionFrames[size_t(frame - 1)].toImage();
        d->missionFace.setDevicePixelRatio(p.missionFrames[size_t(frame - 1)].devicePixelRatio());
        d->missionBox->setPixmap(p.missionFrames[size_t(frame - 1)]);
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
        const QImage& rates = d->pics().missionRates;
        if (x >= 0 && x + 55 <= rates.deviceIndependentSize().width())
            p.drawImage(121, 18, part(rates, QRect(x, 0, 55, 55)));
    }
    d->missionShow = m;
    d->missionBox->setPixmap(toPixmap(picture));
}

void BoardScene::showMissionMark(MissionMarkKind mark) {
    d->missionMarks[mark == MissionMarkKind::Success ? 0 : 1]->show();
}

void BoardScene::placeBombMarker(const act::BombMarker& b) {
    if (b.player < 0 || b.player > 1 || b.image < 0 || b.image >= BombImages) return;
    QGraphicsPixmapItem* item = d->bombs[size_t(b.player)][size_t(b.image)];
    BombShown& shown = d->bombShown[size_t(b.player)][size_t(b.image)];
    shown = BombShown{-1, QSize(b.w, b.h)};
    item->setPixmap(d->bombPicture(shown));
    item->setPos(b.x, b.y);
    item->show();
    raise(item);
    showOpenHand();
}

void BoardScene::hideBomb(int image, int player) {
    if (player < 0 || player > 1 || image < 0 || image >= BombImages) return;
    d->bombs[size_t(player)][size_t(image)]->hide();
    showOpenHand();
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
    BombShown* shown = &d->bombShown[size_t(player)][size_t(image)];
    connect(frames, &QVariantAnimation::valueChanged, this, [this, item, shown](const QVariant& v) {
        shown->frame = std::clamp(v.toInt(), 0, 3);
        item->setPixmap(d->bombPicture(*shown));
    });
    connect(frames, &QAbstractAnimation::finished, this, [this, item, shown] {
        item->hide();
        *shown = BombShown{};
        item->setPixmap(d->bombPicture(*shown));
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
    d->opponentOpen = open;
    for (CardItem* c : d->cards) c->setSmallOpen(open);
    showOpenHand();
}

// The band of the open upper hand shows the cards drawn small (the upper hand) and the upper
// player's bomb cards, in the hand's order (its two rows, left to right), each at 36 x 55.
void BoardScene::showOpenHand() {
    d->openHandShown.clear();
    if (!d->opponentOpen) {
        d->openHand->hide();
        return;
    }
    struct InHand {
        QPointF at;
        int card;
        QPixmap face;
    };
    std::vector<InHand> hand;
    for (int c = 0; c < CardCount; ++c) {
        const CardItem* item = d->cards[size_t(c)];
        if (item->isVisible() && item->cardSize() == QSize(size::SmallCardW, size::SmallCardH))
            hand.push_back({item->pos(), c, d->cell(Items::faceImage(c))});
    }
    std::stable_sort(hand.begin(), hand.end(), [](const InHand& a, const InHand& b) {
        return a.at.y() != b.at.y() ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
    });
    for (int i = 0; i < d->upperBombCards; ++i) hand.push_back({QPointF(), -1, d->pics().bombCard});
    for (size_t i = 0; i < d->openHandCards.size(); ++i) {
        QGraphicsPixmapItem* item = d->openHandCards[i];
        item->setVisible(i < hand.size());
        if (i >= hand.size()) continue;
        QPixmap face = hand[i].face;
        if (face.deviceIndependentSize() != QSizeF(size::CardW, size::CardH) && !face.isNull()) {
            const qreal s = face.devicePixelRatio();
            face = face.scaled(qRound(size::CardW * s), qRound(size::CardH * s), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            face.setDevicePixelRatio(s);
        }
        item->setPixmap(face);
        d->openHandShown.emplace_back(hand[i].card, item->sceneBoundingRect());
    }
    d->openHand->setVisible(!hand.empty());
}

std::vector<std::pair<int, QRectF>> BoardScene::openHand() const { return d->openHandShown; }

void BoardScene::setUpperBombCards(int count) {
    count = std::clamp(count, 0, BombImages);
    if (count == d->upperBombCards) return;
    d->upperBombCards = count;
    showOpenHand();
}

QRectF BoardScene::nextDeckCardRect() const { return d->peek->isVisible() ? d->peek->sceneBoundingRect() : QRectF(); }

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

void BoardScene::setMenuButtonsVisible(bool visible) {
    for (QGraphicsProxyWidget* b : d->menuButtons) b->setVisible(visible);
}

void BoardScene::setSoundCaption(const QString& caption) {
    if (d->soundButton) d->soundButton->setText(caption);
}

int UpperBombCards(const HandState& s) {
    return int(std::count(s.View.BombTag[1].begin(), s.View.BombTag[1].end(), int16_t(1)));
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
        d->markOf[size_t(c)] = pic.PpeokMark == 0 || pic.PpeokMark == 1 ? pic.PpeokMark : -1;
        item->setMark(d->markOf[size_t(c)] >= 0 ? d->pics().ppeokMark[d->markOf[size_t(c)]] : QPixmap());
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
    d->upperBombCards = UpperBombCards(s);
    showOpenHand();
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
int BoardScene::effectShown() const { return d->effect->isVisible() ? d->effectPicture : -1; }
bool BoardScene::emblemVisible() const { return d->emblem->isVisible(); }
bool BoardScene::missionBoxVisible() const { return d->missionBox->isVisible(); }
QPointF BoardScene::replayAgainPos() const { return d->again->sceneBoundingRect().center(); }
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
