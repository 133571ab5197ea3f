/*
 * Builds the panels laid over the board scene and redraws them when the picture set changes. Each
 * constructor adds its items at fixed layout places and z-values, hidden or idle, and the show
 * methods paint card faces or a rate onto copies of the current set's images. Each panel keeps
 * what it last showed so that showPictures can draw the same content again from the new set:
 * MissionPanel keeps its frame and Shown, CommonPanel its box and cards, and StudyAids its peek
 * card and open flag. The result panel passes presses and clicks on to optional std::function
 * callbacks. A panel's shadow is rebuilt from the board picture and the panel's rectangle each
 * time the panel is shown.
 */
#include "board/BoardPanels.h"

#include "board/BoardItems.h"
#include "board/BoardLayout.h"
#include "board/BoardPictures.h"
#include "board/CardItem.h"
#include "board/PictureEffects.h"

#include <QBrush>
#include <QCursor>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <algorithm>

using namespace layout;

namespace {

const QColor White(Qt::white), Yellow(255, 255, 0), LightYellow(255, 255, 192), NoteGrey(200, 200, 220);
const QColor PanelEdge(230, 200, 90);

// The result panel's "다시 보기" button, drawn at twice its size so that it stays sharp on a larger
// board: gold like the panel's own "확인", with dark lettering.
QPixmap againButton() {
    // The image has twice the rect's pixels and a devicePixelRatio of 2, so its device-independent
    // size equals ResultAgainRect and the painter below works in the rect's own units.
    QImage img(ResultAgainRect.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset keeps the 1.5-wide border stroke, which is centred on the path, inside
    // the image.
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(ResultAgainRect.size())).adjusted(1, 1, -1, -1);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, QColor(250, 222, 120));
    fill.setColorAt(1, QColor(206, 150, 40));
    p.setPen(QPen(QColor(120, 80, 10), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(r, 6, 6);
    p.setFont(LabelFont(AgainPixels));
    p.setPen(QColor(60, 35, 0));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("다시 보기"));
    return QPixmap::fromImage(img);
}

// A panel's shadow item made anew for the panel's place and size and shown.
void showShadow(QGraphicsPixmapItem* shadow, const QImage& board, const QRect& box) {
    // The shadow is built again on every call, so a panel whose picture size changed gets a shadow
    // of the matching size.
    shadow->setPixmap(BoardShadow(board, box));
    shadow->setPos(box.topLeft());
    shadow->show();
}

} // namespace

// ---- the mission box ----

MissionPanel::MissionPanel(QGraphicsScene* scene, const BoardPictures& pictures) : pics_(pictures) {
    const PictureSet& pics = pics_.now();
    // Frames are used only when the sheet gave exactly MissionFrames cells. Otherwise the box
    // starts with an empty pixmap and frame_ stays 0, so showPictures draws no frame until one is
    // shown.
    const bool framed = pics.missionFrames.size() == size_t(MissionFrames);
    // Frames are numbered from 1, so frame n is element n - 1.
    box_ = scene->addPixmap(framed ? pics.missionFrames[size_t(IdleMissionFrame - 1)] : QPixmap());
    if (framed) frame_ = IdleMissionFrame;
    box_->setPos(MissionBoxAt);
    box_->setZValue(ZBombs);
    title_ = new LabelItem(Yellow, LabelPixels, Qt::AlignHCenter, MissionTitleRect.width());
    title_->setParentItem(box_);
    title_->setAt(MissionTitleRect.x(), MissionTitleRect.y());
    for (int i = 0; i < 2; ++i) {
        // marks_[0] is the success mark and marks_[1] the failure mark, which is the order
        // showMark and setMarkShown rely on. A z of 1 puts them over the box's other children.
        marks_[i] = new QGraphicsPixmapItem(pics.missionMark[i], box_);
        marks_[i]->setPos(MissionMarkAt);
        marks_[i]->setZValue(1);
        marks_[i]->hide();
    }
}

void MissionPanel::showFrame(int frame) {
    // Frame 0 hides the box and returns without touching frame_, face_ or shown_, so showing a
    // frame later brings back the box's last state.
    if (frame == 0) {
        box_->hide();
        return;
    }
    const PictureSet& p = pics_.now();
    if (frame >= 1 && frame <= int(p.missionFrames.size())) {
        const QPixmap& picture = p.missionFrames[size_t(frame - 1)];
        frame_ = frame;
        // A new frame drops the cards drawn over the old one. face_ keeps the bare frame, which
        // showMission copies so that cards never pile up from one call to the next.
        shown_.reset();
        face_ = picture.toImage();
        face_.setDevicePixelRatio(picture.devicePixelRatio());
        box_->setPixmap(picture);
    }
    // A frame number out of range changes no picture, but the idle frame still clears both marks.
    if (frame == IdleMissionFrame)
        for (auto* m : marks_) m->hide();
}

void MissionPanel::showMission(int rate, std::span<const int16_t> cards) {
    // The copy keeps face_ clean. With no frame yet, the cards are drawn on a transparent box of
    // MissionBoxSize instead.
    QImage picture = face_.copy();
    if (picture.isNull()) {
        picture = QImage(MissionBoxSize, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
    }
    {
        QPainter p(&picture);
        for (size_t i = 0; i < cards.size(); ++i) {
            const int card = cards[i];
            // A card outside 0..CardCount-1 is skipped but keeps its slot: card i always lands at
            // MissionCardsAt plus i * MissionCardStep across, so the third card (i = 2) sits two
            // steps to the right.
            if (card >= 0 && card < CardCount)
                p.drawPixmap(MissionCardsAt + QPoint(MissionCardStep * int(i), 0), pics_.now().face(card));
        }
        const int x = MissionRateX(rate);
        const QImage& rates = pics_.now().missionRates;
        // The rate is a square cell cut from the rates strip at x. It is drawn only when the whole
        // cell lies inside the strip's width. PicturePart scales the cut rectangle by the strip's
        // ratio, so this works on the double-size set too.
        if (x >= 0 && x + MissionRateCell <= rates.deviceIndependentSize().width())
            p.drawImage(MissionRateAt, PicturePart(rates, QRect(x, 0, MissionRateCell, MissionRateCell)));
    }
    // This copy of the rate and cards is what showPictures replays after the picture set changes.
    shown_ = Shown{int16_t(rate), std::vector<int16_t>(cards.begin(), cards.end())};
    box_->setPixmap(ToPixmap(picture));
}

// Only the chosen mark is shown here. The other keeps its state; setMarkShown hides it.
void MissionPanel::showMark(MissionMarkKind mark) { marks_[mark == MissionMarkKind::Success ? 0 : 1]->show(); }

void MissionPanel::setMarkShown(int mark) {
    // Any value other than 0 or 1 hides both marks.
    for (int i = 0; i < 2; ++i) marks_[i]->setVisible(mark == i);
}

void MissionPanel::setVisible(bool visible) { box_->setVisible(visible); }
bool MissionPanel::isVisible() const { return box_->isVisible(); }

// When the frames did not all load, the box is left as it is and only the marks are hidden.
void MissionPanel::reset() {
    for (auto* m : marks_) m->hide();
    if (pics_.now().missionFrames.size() == size_t(MissionFrames)) {
        showFrame(IdleMissionFrame);
        box_->show();
    }
}

void MissionPanel::showPictures() {
    const PictureSet& p = pics_.now();
    // Unlike showFrame, this keeps shown_, so the mission's cards are painted again over the new
    // frame.
    if (frame_ >= 1 && frame_ <= int(p.missionFrames.size())) {
        const QPixmap& frame = p.missionFrames[size_t(frame_ - 1)];
        face_ = frame.toImage();
        face_.setDevicePixelRatio(frame.devicePixelRatio());
        box_->setPixmap(frame);
        if (shown_) {
            // The copy keeps the cards' storage alive while showMission replaces shown_.
            const Shown again = *shown_;
            showMission(again.rate, again.cards);
        }
    }
    // The marks take the new pictures whether or not they are shown.
    for (int i = 0; i < 2; ++i) marks_[i]->setPixmap(p.missionMark[i]);
}

// ---- the common box ----

CommonPanel::CommonPanel(QGraphicsScene* scene, const BoardPictures& pictures) : pics_(pictures) {
    shadow_ = scene->addPixmap(QPixmap());
    shadow_->setZValue(ZPanelShadow);
    shadow_->hide();
    box_ = scene->addPixmap(QPixmap());
    box_->setPos(CommonBoxAt);
    box_->setZValue(ZPanel);
    box_->hide();
}

void CommonPanel::show(CommonBox box, std::span<const int16_t> cards) {
    if (box == CommonBox::Hidden) {
        hide();
        return;
    }
    // The box and cards are kept so that showPictures can redraw them.
    shownBox_ = box;
    shownCards_.assign(cards.begin(), cards.end());
    const bool shake = box == CommonBox::Shake;
    const PictureSet& pics = pics_.now();
    // The shake box is drawn on the waveOk picture; every other box is drawn on tong.
    QImage picture = (shake ? pics.waveOk : pics.tong).copy();
    // Without that picture, the cards go on a plain dark box of CommonBoxSize.
    if (picture.isNull()) picture = QImage(CommonBoxSize, QImage::Format_ARGB32), picture.fill(QColor(20, 30, 60));
    {
        QPainter p(&picture);
        for (size_t i = 0; i < cards.size(); ++i) {
            const int card = cards[i];
            if (card < 0 || card >= CardCount) continue;
            // Shaken cards start at ShakeCardsX and a month's four at FourCardsX. A skipped card
            // still uses up its step.
            p.drawPixmap((shake ? ShakeCardsX : FourCardsX) + CommonCardStep * int(i), CommonCardsY, pics.face(card));
        }
    }
    box_->setPixmap(ToPixmap(picture));
    box_->show();
    // The shadow's size is the picture's device-independent size, so it matches the box at either
    // scale.
    showShadow(shadow_, pics.board, QRect(CommonBoxAt, picture.deviceIndependentSize().toSize()));
}

void CommonPanel::hide() {
    shownBox_ = CommonBox::Hidden;
    box_->hide();
    shadow_->hide();
}

bool CommonPanel::isVisible() const { return box_->isVisible(); }

void CommonPanel::showPictures() {
    if (shownBox_ != CommonBox::Hidden && box_->isVisible()) {
        // show() assigns shownCards_ from its span, so handing it shownCards_ itself would assign
        // the vector from its own range.
        const std::vector<int16_t> cards = shownCards_;
        show(shownBox_, cards);
    }
}

// ---- the result panel ----

ResultPanel::ResultPanel(QGraphicsScene* scene, const BoardPictures& pictures) : pics_(pictures) {
    shadow_ = scene->addPixmap(QPixmap());
    shadow_->setZValue(ZPanelShadow);
    shadow_->hide();
    // The panel is added to the scene and owns every child parented to it below. Its presses and
    // clicks are passed to closePressed and closeReleased, and either callback may be left empty.
    panel_ = new ClickablePixmap;
    panel_->setPixmap(pics_.now().result);
    panel_->setPos(ResultPanelAt);
    panel_->setZValue(ZPanel);
    panel_->hotArea = ResultCloseRect;
    panel_->pressed = [this] {
        if (closePressed) closePressed();
    };
    panel_->clicked = [this] {
        if (closeReleased) closeReleased();
    };
    panel_->hide();
    scene->addItem(panel_);
    title_ = new QGraphicsSimpleTextItem(panel_);
    title_->setBrush(White);
    title_->setFont(LabelFont(ResultTitlePixels));
    body_ = new BlockLabel(LightYellow, ResultBodyPixels, ResultBodyW);
    body_->setParentItem(panel_);
    body_->setPos(ResultBodyAt);

    note_ = new QGraphicsSimpleTextItem(panel_);
    note_->setBrush(NoteGrey);
    note_->setFont(LabelFont(ResultNotePixels));
    again_ = new ClickablePixmap;
    again_->setParentItem(panel_);
    again_->setPixmap(againButton());
    again_->setPos(ResultAgainRect.topLeft());
    again_->setCursor(Qt::PointingHandCursor);
    again_->setToolTip(QStringLiteral("이 판을 처음부터 다시 봅니다"));
    // Clicks on the button reach againClicked only when that callback is set.
    again_->clicked = [this] {
        if (againClicked) againClicked();
    };
}

void ResultPanel::setVisible(bool visible) {
    panel_->setVisible(visible);
    // The shadow is hidden first and rebuilt only when the panel is shown, so hiding the panel
    // never leaves a stray shadow.
    shadow_->setVisible(false);
    if (!visible) return;
    showShadow(shadow_, pics_.now().board, QRect(ResultPanelAt, panel_->pixmap().deviceIndependentSize().toSize()));
}

bool ResultPanel::isVisible() const { return panel_->isVisible(); }

void ResultPanel::setTitle(const QString& text) {
    title_->setText(text);
    // The title is centred across the panel: a 120-wide title on a 400-wide panel is placed at x =
    // (400 - 120) / 2 = 140.
    title_->setPos((ResultPanelW - title_->boundingRect().width()) / 2, ResultTitleY);
}

QString ResultPanel::title() const { return title_->text(); }
void ResultPanel::setBody(const QString& text) { body_->setLines(text); }
QString ResultPanel::body() const { return body_->toPlainText(); }

void ResultPanel::setNote(const QString& text) {
    note_->setText(text);
    note_->setPos((ResultPanelW - note_->boundingRect().width()) / 2, ResultNoteY);
}

QString ResultPanel::note() const { return note_->text(); }
QPointF ResultPanel::pos() const { return panel_->pos(); }
// This is the button's centre in scene coordinates, not a top-left corner.
QPointF ResultPanel::againPos() const { return again_->sceneBoundingRect().center(); }

void ResultPanel::showPictures() {
    panel_->setPixmap(pics_.now().result);
    // Calling setVisible(true) again rebuilds the shadow from the new board picture.
    if (panel_->isVisible()) setVisible(true);
}

// ---- the study aids ----

StudyAids::StudyAids(QGraphicsScene* scene, const BoardPictures& pictures, const std::array<CardItem*, CardCount>& cards)
    : pics_(pictures), cards_(cards) {
    peek_ = scene->addPixmap(QPixmap());
    peek_->setPos(NextDeckCardAt);
    peek_->setZValue(ZNextDeckCard);
    peek_->hide();
    auto* caption = new QGraphicsSimpleTextItem(QStringLiteral("다음 패"), peek_);
    caption->setBrush(Yellow);
    caption->setFont(LabelFont(CaptionPixels));
    caption->setPos(NextDeckCaptionAt);
    band_ = scene->addRect(QRectF(QPointF(0, 0), OpenHandSize), QPen(PanelEdge, 1.5), QColor(10, 14, 30, 225));
    band_->setPos(OpenHandAt);
    band_->setZValue(ZOpenHand);
    band_->hide();
    // HandPlaces slots are made once and reused. When the hand and bomb cards add up to more than
    // that, the ones past the last slot are not shown.
    for (int i = 0; i < HandPlaces; ++i) {
        auto* c = new QGraphicsPixmapItem(band_);
        c->setPos(OpenHandMargin + i * OpenHandStep, OpenHandMargin);
        c->setTransformationMode(Qt::SmoothTransformation);
        bandCards_.push_back(c);
    }
}

void StudyAids::setNextDeckCard(int card) {
    // Any value outside the card range clears the peek and hides it.
    peekCard_ = card >= 0 && card < CardCount ? card : -1;
    if (peekCard_ < 0) {
        peek_->hide();
        return;
    }
    peek_->setPixmap(pics_.now().face(peekCard_));
    peek_->show();
}

// Both accessors report nothing while the peek item is hidden.
int StudyAids::nextDeckCard() const { return peek_->isVisible() ? peekCard_ : -1; }
QRectF StudyAids::nextDeckCardRect() const { return peek_->isVisible() ? peek_->sceneBoundingRect() : QRectF(); }

void StudyAids::setHandOpen(bool open) {
    open_ = open;
    showOpenHand();
}

// The count takes effect at the next showOpenHand.
void StudyAids::setUpperBombCards(int count) { upperBombCards_ = count; }

// The band shows the cards drawn small (the upper hand) and the upper player's bomb cards, in the
// hand's order (its two rows, left to right), each at the cards' own size.
void StudyAids::showOpenHand() {
    // The list is cleared first, so a closed band reports no cards.
    openHandShown_.clear();
    if (!open_) {
        band_->hide();
        return;
    }
    struct InHand {
        QPointF at;
        int card;
        QPixmap face;
    };
    std::vector<InHand> hand;
    for (int c = 0; c < CardCount; ++c) {
        const CardItem* item = cards_[size_t(c)];
        // The upper hand is told apart from the other card items by being visible at the small
        // card size.
        if (item->isVisible() && item->cardSize() == QSize(size::SmallCardW, size::SmallCardH))
            hand.push_back({item->pos(), c, pics_.now().face(c)});
    }
    std::stable_sort(hand.begin(), hand.end(), [](const InHand& a, const InHand& b) {
        // Sorting by y and then by x reads the top row left to right before the second row. The
        // stable sort keeps items with equal positions in card order.
        return a.at.y() != b.at.y() ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
    });
    // Bomb cards follow the hand with card -1 and the bombCard picture.
    for (int i = 0; i < upperBombCards_; ++i) hand.push_back({QPointF(), -1, pics_.now().bombCard});
    for (size_t i = 0; i < bandCards_.size(); ++i) {
        QGraphicsPixmapItem* item = bandCards_[i];
        item->setVisible(i < hand.size());
        if (i >= hand.size()) continue;
        QPixmap face = hand[i].face;
        // Each face is scaled to CardW x CardH in device-independent units: with a ratio of 2 it
        // becomes 2*CardW by 2*CardH pixels and is tagged ratio 2 again.
        if (face.deviceIndependentSize() != QSizeF(size::CardW, size::CardH) && !face.isNull()) {
            const qreal s = face.devicePixelRatio();
            face = face.scaled(qRound(size::CardW * s), qRound(size::CardH * s), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            face.setDevicePixelRatio(s);
        }
        item->setPixmap(face);
        // Each entry records the card and its place in the scene; openHand() returns these
        // entries.
        openHandShown_.emplace_back(hand[i].card, item->sceneBoundingRect());
    }
    // With no cards and no bombs, the band is hidden.
    band_->setVisible(!hand.empty());
}

void StudyAids::showPictures() {
    // The peek picture is renewed only when a card is set, and the band is always rebuilt from the
    // new set.
    if (peekCard_ >= 0) peek_->setPixmap(pics_.now().face(peekCard_));
    showOpenHand();
}

// ---- the notice and the wait panel ----

NoticeLine::NoticeLine(QGraphicsScene* scene) {
    box_ = scene->addRect(QRectF(QPointF(0, 0), QSizeF(NoticeSize)), QPen(Qt::NoPen), QColor(0, 0, 0, 170));
    box_->setPos(NoticeAt);
    box_->setZValue(ZNotice);
    box_->hide();
    text_ = new QGraphicsSimpleTextItem(box_);
    text_->setBrush(White);
    text_->setFont(LabelFont(NoticePixels));
}

void NoticeLine::setText(const QString& text) {
    text_->setText(text);
    const QRectF r = text_->boundingRect();
    // The text is centred in the box on both axes, using its bounding rectangle.
    text_->setPos((NoticeSize.width() - r.width()) / 2, (NoticeSize.height() - r.height()) / 2);
    // Empty text hides the line, and text() then reports an empty string.
    box_->setVisible(!text.isEmpty());
}

QString NoticeLine::text() const { return box_->isVisible() ? text_->text() : QString(); }

WaitPanel::WaitPanel(QGraphicsScene* scene) {
    box_ = scene->addRect(QRectF(QPointF(0, 0), QSizeF(WaitPanelSize)), QPen(PanelEdge, 2), QColor(10, 14, 30, 235));
    box_->setPos(WaitPanelAt);
    box_->setZValue(ZWait);
    box_->hide();
    text_ = new QGraphicsSimpleTextItem(box_);
    text_->setBrush(White);
    text_->setFont(LabelFont(WaitPixels));
}

void WaitPanel::show(const QString& text) {
    text_->setText(text);
    const QRectF r = text_->boundingRect();
    // The text is centred in the panel the same way as the notice line.
    text_->setPos((WaitPanelSize.width() - r.width()) / 2, (WaitPanelSize.height() - r.height()) / 2);
    box_->show();
}

void WaitPanel::hide() { box_->hide(); }
bool WaitPanel::isVisible() const { return box_->isVisible(); }
