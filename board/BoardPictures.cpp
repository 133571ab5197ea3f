/*
 * Loads the board's pictures into a PictureSet, and builds a double-size set on demand.
 * loadPictures cuts the sheets from the image folder into cells, keys out the ppeok marks and
 * reads the fixed pictures from built-in resources. loadDoubleSize starts from a copy of the
 * single set and replaces a picture only when its 2x file is exactly twice the single picture's
 * size, tagging it devicePixelRatio 2. BoardPictures loads the single set when it is constructed
 * and the double set at the first setScale(2), and then keeps both. ToPixmap and PicturePart carry
 * the device pixel ratio through conversion and cropping.
 */
#include "board/BoardPictures.h"

#include "board/BoardLayout.h"
#include "replay/Timeline.h"
#include "art/ArtNames.h"

namespace {

QImage loadImage(const QString& file) {
    QImage img;
    // An empty path leaves the image null, and converting a null image gives a null image.
    if (!file.isEmpty()) img.load(file);
    return img.convertToFormat(QImage::Format_ARGB32);
}

// Makes every pixel of the key colour see-through.
QPixmap keyed(QImage img, QRgb key) {
    if (img.isNull()) return {};
    img = img.convertToFormat(QImage::Format_ARGB32);
    // The key is forced opaque, so the test compares colour only. It clears just the fully opaque
    // pixels of that colour to 0.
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
    // Take a 60-cell card sheet. Laid out 15 x 4, it is wide, so there are 15 columns and 4 rows,
    // and cell 17 is column 2 of row 1. Integer division drops any leftover pixels at the right
    // and bottom.
    const bool wide = sheet.width() >= sheet.height();
    const int cols = wide ? longSide : shortSide, rows = wide ? shortSide : longSide;
    const int w = sheet.width() / cols, h = sheet.height() / rows;
    for (int i = 0; i < count; ++i) cells.push_back(sheet.copy((i % cols) * w, (i / cols) * h, w, h));
    return cells;
}

const char* const BurstNames[layout::BurstFrames] = {zivi::art::kBombBurst1, zivi::art::kBombBurst2,
                                                     zivi::art::kBombBurst3, zivi::art::kBombBurst4};
const char* const TurnPictureNames[3] = {zivi::art::kSweep, zivi::art::kTtadak, zivi::art::kPiTaken};

// The sheet's cells that hold the ppeok marks, keyed on magenta.
void cutPpeokMarks(PictureSet& p) {
    // PpeokMarkCell holds cell numbers counted from 1.
    for (int i = 0; i < 2; ++i) p.ppeokMark[i] = keyed(p.cardCells[size_t(layout::PpeokMarkCell[i] - 1)], zivi::art::kMagentaKey);
}

PictureSet loadPictures(const ImageFiles& files) {
    using namespace layout;
    PictureSet p;
    p.board = loadImage(files.Game2);
    // Pictures cut from the game folder's sheets.
    const QImage sheet = loadImage(files.Whatoo);
    p.cardCells = cutSheet(sheet, SheetCells, SheetLongSide, SheetShortSide);
    p.goPictures = cutSheet(loadImage(files.GoNum), GoPictureCells, GoPictureCells, 1);
    for (const QImage& c : cutSheet(loadImage(files.Mis), MissionFrames, MissionFrames, 1)) p.missionFrames.push_back(QPixmap::fromImage(c));
    for (const QImage& c : cutSheet(loadImage(files.Mix), ShufflePictures, ShufflePictures, 1)) p.shufflePictures.push_back(QPixmap::fromImage(c));
    p.missionRates = loadImage(files.MNum);
    p.tong = loadImage(files.Tong);
    p.waveOk = loadImage(files.WaveOk);
    p.back = p.cell(BackCell);
    p.bombCard = p.cell(BombCardCell);
    // When the sheet gave too few cells, the ppeok marks stay null.
    if (p.cardCells.size() >= size_t(PpeokMarkCell[1])) cutPpeokMarks(p);
    p.voiceIcon[0] = QPixmap(QString::fromLatin1(zivi::art::kVoiceMale));
    p.voiceIcon[1] = QPixmap(QString::fromLatin1(zivi::art::kVoiceFemale));
    for (int i = 0; i < BurstFrames; ++i) p.burst[i] = QPixmap(QString::fromLatin1(BurstNames[i]));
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
    using namespace layout;
    PictureSet p = single;
    // The picture as the double of one of `singleSize`, or null.
    auto twice = [](QImage img, QSizeF singleSize) {
        // Anything that is not exactly double the single size gives null, so the caller falls back
        // to the single picture.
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
        return two.isNull() ? one : ToPixmap(two);
    };
    auto compiled = [&](const char* name, const QPixmap& one) {
        return pixmap(QImage(zivi::art::DoubleSizeName(name)), one);
    };
    // A sheet's cells standing for `one`'s: all of them, or none.
    auto cells = [&](const QString& file, int longSide, int shortSide, const auto& one) {
        // One failing cell discards the whole sheet, so a set never mixes sizes. When the single
        // set has no cells, nothing is cut.
        std::vector<QImage> c = cutSheet(loadImage(file), int(one.size()), longSide, shortSide);
        for (size_t i = 0; i < c.size(); ++i) {
            c[i] = twice(c[i], one[i].deviceIndependentSize());
            if (c[i].isNull()) return std::vector<QImage>();
        }
        return c;
    };
    p.board = image(files.Game2, single.board);
    // A double card sheet with too few cells leaves the single cells, back, bomb card and marks in
    // place.
    if (auto c = cells(files.Whatoo, SheetLongSide, SheetShortSide, single.cardCells); c.size() >= size_t(PpeokMarkCell[1])) {
        p.cardCells = c;
        p.back = p.cell(BackCell);
        p.bombCard = p.cell(BombCardCell);
        cutPpeokMarks(p);
        // This makes the marks carry ratio 2, like the cells they are cut from.
        for (QPixmap& mark : p.ppeokMark) mark.setDevicePixelRatio(2);
    }
    if (auto c = cells(files.GoNum, GoPictureCells, 1, single.goPictures); !c.empty()) p.goPictures = c;
    if (auto c = cells(files.Mis, MissionFrames, 1, single.missionFrames); !c.empty()) {
        p.missionFrames.clear();
        for (const QImage& frame : c) p.missionFrames.push_back(ToPixmap(frame));
    }
    if (auto c = cells(files.Mix, ShufflePictures, 1, single.shufflePictures); !c.empty()) {
        p.shufflePictures.clear();
        for (const QImage& frame : c) p.shufflePictures.push_back(ToPixmap(frame));
    }
    p.missionRates = image(files.MNum, single.missionRates);
    p.tong = image(files.Tong, single.tong);
    p.waveOk = image(files.WaveOk, single.waveOk);
    p.voiceIcon[0] = compiled(zivi::art::kVoiceMale, single.voiceIcon[0]);
    p.voiceIcon[1] = compiled(zivi::art::kVoiceFemale, single.voiceIcon[1]);
    for (int i = 0; i < BurstFrames; ++i) p.burst[i] = compiled(BurstNames[i], single.burst[i]);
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

} // namespace

QPixmap ToPixmap(const QImage& img) {
    QPixmap pm = QPixmap::fromImage(img);
    // The ratio is set on the pixmap from the image, so a double-size image keeps its
    // device-independent size.
    pm.setDevicePixelRatio(img.devicePixelRatio());
    return pm;
}

QImage PicturePart(const QImage& img, const QRect& r) {
    // The rectangle is in device-independent units. With ratio 2, QRect(10, 0, 20, 20) copies
    // pixels (20, 0, 40, 40) and the result is tagged 2. A ratio of 1 or less copies the rectangle
    // unchanged.
    const int s = int(img.devicePixelRatio());
    if (s <= 1) return img.copy(r);
    QImage c = img.copy(QRect(r.topLeft() * s, r.size() * s));
    c.setDevicePixelRatio(s);
    return c;
}

QImage PictureSet::effectPicture(int n) const {
    // Numbers 1 through goPictures.size() give go pictures, the own range gives turn pictures, and
    // any other number gives a null image.
    if (n >= 1 && n <= int(goPictures.size())) return goPictures[size_t(n - 1)];
    if (n >= FirstOwnEffectPicture && n <= LastEffectPicture) return turnPictures[n - FirstOwnEffectPicture];
    return {};
}

QPixmap PictureSet::cell(int image) const {
    return image >= 1 && image <= int(cardCells.size()) ? ToPixmap(cardCells[size_t(image - 1)]) : QPixmap();
}

QPixmap PictureSet::face(int card) const { return cell(layout::FaceCell(card)); }

QPixmap PictureSet::bombPicture(int frame, QSize size) const {
    // A frame inside the burst range gives that burst frame. Any other frame gives the bomb card
    // scaled to size in device-independent units.
    if (frame >= 0 && frame < layout::BurstFrames) return burst[frame];
    const qreal s = bombCard.devicePixelRatio();
    if (s == 1) return bombCard.scaled(size.width(), size.height());
    QPixmap pm = bombCard.scaled(qRound(size.width() * s), qRound(size.height() * s));
    pm.setDevicePixelRatio(s);
    return pm;
}

BoardPictures::BoardPictures(const QString& imageDir) : imageDir_(imageDir), single_(loadPictures(MakeImageFiles(imageDir))) {}

void BoardPictures::setScale(int scale) {
    // The double set is built once, from kDoubleSizeFolder under the image folder. scale_ is set
    // whatever the scale.
    if (scale == 2 && !doubled_)
        doubled_ = loadDoubleSize(MakeImageFiles(imageDir_ + QLatin1String(zivi::art::kDoubleSizeFolder)), single_);
    scale_ = scale;
}
