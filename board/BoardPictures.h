#pragma once
// The board's pictures: those of the game folder's images/ and the compiled-in ones, and, once the
// board is shown larger, the double-size set of images/2x/ and ":/zivi/2x/", each picture of
// devicePixelRatio 2 (a picture missing there, or not of twice the size, is the one of the first
// set). Items take their pictures from the set drawn now.

#include "records/AppConfig.h"

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

// The board's pictures at one resolution.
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
    QImage effectPicture(int n) const;
    // Cell `image` (from 1) of the card sheet.
    QPixmap cell(int image) const;
    // A card's face.
    QPixmap face(int card) const;
    // The bomb picture: a frame (0-3) of the burst, or (frame -1) the bomb card at `size`.
    QPixmap bombPicture(int frame, QSize size) const;
};

class BoardPictures {
public:
    explicit BoardPictures(const QString& imageDir);

    // The set drawn now.
    const PictureSet& now() const { return scale_ == 2 && doubled_ ? *doubled_ : single_; }
    // The set of images/ (what the board's items are made with).
    const PictureSet& single() const { return single_; }
    // 1, or 2 for the double-size set (read the first time it is asked for).
    int scale() const { return scale_; }
    void setScale(int scale);

private:
    QString imageDir_;
    PictureSet single_;
    std::optional<PictureSet> doubled_;
    int scale_ = 1;
};

// A pixmap of the picture, of the picture's devicePixelRatio.
QPixmap ToPixmap(const QImage& img);
// The part `r` (in board pixels) of a picture of any devicePixelRatio.
QImage PicturePart(const QImage& img, const QRect& r);
