#pragma once
// The panels that lie over the board, each owning its items: the mission box, the common box (the
// shaken cards or a month's four), the result panel, the study aids (the upper hand open, the
// deck's next card), the notice line and the end button's wait panel. Each takes its pictures from
// the set the board draws now and draws itself again from it when the set changes.

#include "model/HandState.h"
#include "replay/Timeline.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class BlockLabel;
class BoardPictures;
class CardItem;
class ClickablePixmap;
class LabelItem;
class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsScene;
class QGraphicsSimpleTextItem;

// The mission box, with its title line and its success and failure marks.
class MissionPanel {
public:
    MissionPanel(QGraphicsScene* scene, const BoardPictures& pictures);
    LabelItem* title() const { return title_; }
    // Frame 1-6 of the box drawn; 0 hides the box.
    void showFrame(int frame);
    // The mission's cards and rate drawn over the frame shown.
    void showMission(int rate, std::span<const int16_t> cards);
    void showMark(MissionMarkKind mark);
    // The mark shown: 0 success, 1 failure, else none.
    void setMarkShown(int mark);
    void setVisible(bool visible);
    bool isVisible() const;
    // The idle box again (shown when the end button had hidden it), without marks.
    void reset();
    void showPictures();

private:
    const BoardPictures& pics_;
    QGraphicsPixmapItem* box_ = nullptr;
    LabelItem* title_ = nullptr;
    QGraphicsPixmapItem* marks_[2] = {};
    QImage face_;   // the box's current frame, before the cards
    int frame_ = 0; // the frame (1-6), 0 none yet
    struct Shown {
        int16_t rate;
        std::vector<int16_t> cards;
    };
    std::optional<Shown> shown_; // the cards and rate drawn over it
};

// The common box with its shadow: the shake picture with the three cards shown, or the four cards
// of a month.
class CommonPanel {
public:
    CommonPanel(QGraphicsScene* scene, const BoardPictures& pictures);
    void show(CommonBox box, std::span<const int16_t> cards);
    void hide();
    bool isVisible() const;
    void showPictures();

private:
    const BoardPictures& pics_;
    QGraphicsPixmapItem* shadow_ = nullptr;
    QGraphicsPixmapItem* box_ = nullptr;
    CommonBox shownBox_ = CommonBox::Hidden;
    std::vector<int16_t> shownCards_;
};

// The result panel with its shadow: the title, the body's lines, a quiet note at its foot, the
// close rectangle and "다시 보기".
class ResultPanel {
public:
    ResultPanel(QGraphicsScene* scene, const BoardPictures& pictures);
    std::function<void()> closePressed, closeReleased, againClicked;
    void setVisible(bool visible);
    bool isVisible() const;
    void setTitle(const QString& text);
    QString title() const;
    void setBody(const QString& text);
    QString body() const;
    void setNote(const QString& text);
    QString note() const;
    QPointF pos() const;
    QPointF againPos() const;
    void showPictures();

private:
    const BoardPictures& pics_;
    QGraphicsPixmapItem* shadow_ = nullptr;
    ClickablePixmap* panel_ = nullptr;
    ClickablePixmap* again_ = nullptr;
    QGraphicsSimpleTextItem* title_ = nullptr;
    BlockLabel* body_ = nullptr;
    QGraphicsSimpleTextItem* note_ = nullptr;
};

// The study aids: the deck's next card shown face up on the deck, and the upper player's hand
// drawn open, readable, in a band over his captured pi row with the bomb cards he holds.
class StudyAids {
public:
    StudyAids(QGraphicsScene* scene, const BoardPictures& pictures, const std::array<CardItem*, CardCount>& cards);
    void setNextDeckCard(int card);
    int nextDeckCard() const;
    QRectF nextDeckCardRect() const;
    void setHandOpen(bool open);
    bool handOpen() const { return open_; }
    void setUpperBombCards(int count); // without showing them again
    int upperBombCards() const { return upperBombCards_; }
    // The band drawn anew from the cards as they lie now.
    void showOpenHand();
    const std::vector<std::pair<int, QRectF>>& openHand() const { return openHandShown_; }
    void showPictures();

private:
    const BoardPictures& pics_;
    const std::array<CardItem*, CardCount>& cards_;
    QGraphicsPixmapItem* peek_ = nullptr;
    int peekCard_ = -1;
    bool open_ = false;
    QGraphicsRectItem* band_ = nullptr;
    std::vector<QGraphicsPixmapItem*> bandCards_;
    std::vector<std::pair<int, QRectF>> openHandShown_; // card (-1 a bomb card) and place
    int upperBombCards_ = 0; // never drawn in his hand
};

// A line over the table; empty hides it.
class NoticeLine {
public:
    explicit NoticeLine(QGraphicsScene* scene);
    void setText(const QString& text);
    QString text() const;

private:
    QGraphicsRectItem* box_ = nullptr;
    QGraphicsSimpleTextItem* text_ = nullptr;
};

// The end button's countdown panel.
class WaitPanel {
public:
    explicit WaitPanel(QGraphicsScene* scene);
    void show(const QString& text);
    void hide();
    bool isVisible() const;

private:
    QGraphicsRectItem* box_ = nullptr;
    QGraphicsSimpleTextItem* text_ = nullptr;
};
