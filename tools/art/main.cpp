// zivi-art: draws the pictures of the game folder and the pictures compiled into the programs.
//
//   zivi-art images DIR [2]     the picture files the viewer loads from images/; with 2 the
//                               board's double-size set (images/2x/: the same names, each
//                               picture drawn anew at twice its width and height)
//   zivi-art viewer DIR [2]     the viewer's own pictures (PNG); with 2 the double-size ones of
//                               those that lie on the board
//   zivi-art admanager DIR      the ad manager's own pictures (PNG)
//   zivi-art icons DIR VIEWER-NAME ADMANAGER-NAME
//                               the program icons for the desktop's icon theme:
//                               DIR/hicolor/SIZExSIZE/apps/NAME.png (48, 64, 128, 256) and
//                               DIR/hicolor/scalable/apps/NAME.svg
//   zivi-art preview OUT.png IMAGES VIEWER 0|1
//                               the board during a replay (0) or at the settlement (1)
//   zivi-art sheet OUT.png IMAGES VIEWER ADMANAGER
//                               a contact sheet of everything written, read back from disk
#include "art/CardArt.h"
#include "art/Draw.h"
#include "art/GifWriter.h"
#include "art/Icons.h"
#include "art/Pictures.h"
#include "tools/art/SvgIcon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QStringList>
#include <cstdio>

using namespace zivi::art;

namespace {

// Prints the message and returns false, so a caller can write `return save(...) || Fail(...)` and
// yield false exactly when the save failed.
bool Fail(const QString& what)
{
    std::fprintf(stderr, "zivi-art: %s\n", qPrintable(what));
    return false;
}

bool SaveJpeg(const QImage& img, const QString& path)
{
    // Quality 92 on Qt's 0 to 100 scale.
    return img.save(path, "JPG", 92) || Fail(QStringLiteral("cannot write ") + path);
}

bool SaveGif(const QImage& img, const QString& path, const GifOptions& options = {})
{
    return WriteGif(img, path, options) || Fail(QStringLiteral("cannot write ") + path);
}

// Writes every picture for the given scale under its fixed file name. Because `&=` does not
// short-circuit, every file is still attempted after one fails, and the result is false if any
// failed. The keyed pictures pass kMagenta as an exact colour to the GIF writer, while the two
// mark pictures make it the transparent colour.
bool WriteImages(const QDir& dir, int scale)
{
    GifOptions keyed;
    keyed.exactColours = {kMagenta};
    GifOptions transparent;
    transparent.transparentColour = kMagenta;
    bool ok = true;
    ok &= SaveJpeg(BoardPicture(scale), dir.filePath(QStringLiteral("GAME2.JPG")));
    ok &= SaveGif(CardSheet(scale), dir.filePath(QStringLiteral("whatoo.gif")), keyed);
    ok &= SaveJpeg(MissionFrames(scale), dir.filePath(QStringLiteral("MIS.jpg")));
    ok &= SaveJpeg(ShuffleFrames(scale), dir.filePath(QStringLiteral("MIX.JPG")));
    ok &= SaveGif(GoNumberStrip(scale), dir.filePath(QStringLiteral("GONUM.GIF")), keyed);
    ok &= SaveJpeg(ResultPanel(scale), dir.filePath(QStringLiteral("RESULT.jpg")));
    ok &= SaveGif(ChongtongPanel(scale), dir.filePath(QStringLiteral("TONG.gif")));
    ok &= SaveGif(ShakePanel(scale), dir.filePath(QStringLiteral("WAVEOK.gif")));
    ok &= SaveGif(MissionRateStrip(scale), dir.filePath(QStringLiteral("MNUM.gif")));
    ok &= SaveGif(MissionMark(true, scale), dir.filePath(QStringLiteral("O.gif")), transparent);
    ok &= SaveGif(MissionMark(false, scale), dir.filePath(QStringLiteral("X.gif")), transparent);
    return ok;
}

// Each key is used as the file name inside dir. A failed save is reported, and the loop still goes
// on with the rest.
bool WritePngs(const QMap<QString, QImage>& pictures, const QDir& dir)
{
    bool ok = true;
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        if (!it.value().save(dir.filePath(it.key()), "PNG"))
            ok = Fail(QStringLiteral("cannot write ") + dir.filePath(it.key()));
    return ok;
}

// Writes both icons as PNG at 48, 64, 128 and 256 pixels and as SVG, creating the hicolor folders
// first. Any save or write that fails is reported, and the loop still continues.
bool WriteIcons(const QString& dir, const QString& viewerName, const QString& adManagerName)
{
    bool ok = true;
    for (const int size : {48, 64, 128, 256}) {
        const QString apps = dir + QStringLiteral("/hicolor/%1x%1/apps/").arg(size);
        // The mkpath result is not checked; if the folder cannot be made, the saves into it fail
        // and are reported there.
        QDir().mkpath(apps);
        const QString viewer = apps + viewerName + QStringLiteral(".png");
        const QString adManager = apps + adManagerName + QStringLiteral(".png");
        if (!ViewerIconAt(size).save(viewer, "PNG"))
            ok = Fail(QStringLiteral("cannot write ") + viewer);
        if (!AdManagerIconAt(size).save(adManager, "PNG"))
            ok = Fail(QStringLiteral("cannot write ") + adManager);
    }
    const QString scalable = dir + QStringLiteral("/hicolor/scalable/apps/");
    QDir().mkpath(scalable);
    const std::pair<QString, QByteArray> svgs[] = {{viewerName, ViewerIconSvg()}, {adManagerName, AdManagerIconSvg()}};
    for (const auto& [name, svg] : svgs) {
        QFile file(scalable + name + QStringLiteral(".svg"));
        // A file counts as written only if it opens, takes every byte of the SVG and flushes.
        // QFile closes it when it goes out of scope.
        if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size() || !file.flush())
            ok = Fail(QStringLiteral("cannot write ") + file.fileName());
    }
    return ok;
}

// The board as a replay shows it, put together from the files just written, to judge them in place.
QImage KeyOut(QImage img, QRgb key)
{
    // ARGB32 is needed so that setPixel(x, y, 0) gives a fully transparent pixel.
    img = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) | 0xff000000u) == (key | 0xff000000u))
                img.setPixel(x, y, 0);
    return img;
}

// Reads the written files back from disk and paints them in fixed places on the board. A file that
// is missing there loads as a null image.
QImage BoardPreview(const QString& images, const QString& viewer, bool settled)
{
    QImage board = QImage(images + QStringLiteral("/GAME2.JPG")).convertToFormat(QImage::Format_RGB32);
    const QImage sheet(images + QStringLiteral("/whatoo.gif"));
    // Cells are 1-based, 36 x 55 each, 15 to a row. For example, cell(17) gives index 16, which
    // lands at column 1 and row 1, at pixel (36, 55).
    auto cell = [&](int image) { return sheet.copy(((image - 1) % 15) * 36, ((image - 1) / 15) * 55, 36, 55); };
    // Cards below 48 sit one cell on; the rest sit four cells on. For example, face(2) is cell 3
    // and face(49) is cell 53.
    auto face = [&](int card) { return cell(card < 48 ? card + 1 : card + 4); };
    QPainter p(&board);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int slotX[] = {227, 316, 187, 339, 217, 307, 137, 407, 97, 429, 127, 397};
    const int slotY[] = {150, 150, 243, 243, 334, 334, 150, 150, 243, 243, 334, 334};
    const int table[] = {2, 13, 22, 30, 35, 44, 49, 18, 6};
    // Only the first nine of the twelve slots are filled.
    for (int i = 0; i < 9; ++i)
        p.drawImage(slotX[i], slotY[i], face(table[i]));
    p.drawImage(slotX[0] + 10, slotY[0] + 8, face(3));
    for (int d = 0; d < 6; ++d)
        p.drawImage(258 - d / 2, 230 - d / 2, cell(49));
    const int hand[] = {0, 5, 9, 12, 20, 24, 29, 33, 41, 46};
    for (int i = 0; i < 10; ++i) {
        // Two rows of five face cards 39 pixels apart, plus ten backs drawn scaled into 15 x 23
        // rectangles.
        p.drawImage(389 + (i % 5) * 39, i < 5 ? 456 : 514, face(hand[i]));
        p.drawImage(QRect(399 + (i % 5) * 17, i < 5 ? 27 : 52, 15, 23), cell(49));
    }
    const int pi0[] = {7, 10, 14, 47, 26}, pi1[] = {38, 39, 42};
    for (int i = 0; i < 5; ++i)
        p.drawImage(4 + i * 15, 457, face(pi0[i]));
    for (int i = 0; i < 3; ++i)
        p.drawImage(4 + i * 15, 8, face(pi1[i]));
    p.drawImage(4, 515, face(8));
    p.drawImage(16, 515, face(28));
    p.drawImage(95, 515, face(4));
    p.drawImage(113, 515, face(32));
    p.drawImage(245, 515, face(1));
    p.drawImage(260, 515, face(21));
    p.drawImage(4, 66, face(40));
    p.drawImage(95, 66, face(36));
    p.drawImage(245, 66, face(37));
    p.drawImage(275, 66, face(17));
    // mission panel: frame 5 with the mission's cards and its rate
    const QImage mis(images + QStringLiteral("/MIS.jpg"));
    // The strip is read as 210-pixel-wide frames, so frame 5 starts at x = 840.
    p.drawImage(588, 137, mis.copy(4 * 210, 0, 210, 115));
    p.drawImage(588 + 29, 137 + 16, face(4));
    p.drawImage(588 + 52, 137 + 16, face(12));
    p.drawImage(588 + 75, 137 + 16, face(29));
    // The second 55 x 55 cell of the rate strip.
    p.drawImage(588 + 121, 137 + 18, QImage(images + QStringLiteral("/MNUM.gif")).copy(55, 0, 55, 55));
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(588, 137 + 84, 210, 24), Qt::AlignCenter, QStringLiteral("승리시 [3배] 획득~"));
    // panels: names, money, record, stake line, counters
    p.drawImage(595, 8, QImage(viewer + QStringLiteral("/voice_f.png")));
    p.drawImage(595, 459, QImage(viewer + QStringLiteral("/voice_m.png")));
    p.drawImage(768, 459, QImage(viewer + QStringLiteral("/leader.png")));
    p.drawText(625, 27, QStringLiteral("달빛소녀"));
    p.drawText(625, 476, QStringLiteral("고스톱왕"));
    p.setPen(Qt::cyan);
    p.drawText(625, 57, QStringLiteral("3만5000"));
    p.drawText(625, 508, QStringLiteral("12만"));
    p.setPen(Qt::green);
    p.drawText(625, 85, QStringLiteral("3승 2패 0무 (60%)"));
    p.drawText(625, 537, QStringLiteral("1승 2패 0무 (33.33%)"));
    p.setPen(Qt::yellow);
    p.drawText(QRect(600, 102, 187, 16), Qt::AlignCenter, QStringLiteral("점당 100점, 서비스피: 2장"));
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(397, 429, 38, 20), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("7"));
    p.drawText(QRect(397, 101, 38, 20), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("3"));
    p.setPen(Qt::yellow);
    p.drawText(467, 444, QStringLiteral("1"));
    p.drawText(551, 116, QStringLiteral("1"));
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(600, 550, 190, 20), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("타빈기보 뷰어프로그램"));
    // the landing flash on a table card, a go count over the lower half, a ppeok mark
    p.drawImage(slotX[1] - 10, slotY[1] - 10, KeyOut(QImage(viewer + QStringLiteral("/flash.png")), 0xffff00ff));
    p.drawImage(slotX[5], slotY[5], KeyOut(cell(57), 0xffff00ff));
    // Only one of the two views is drawn: the third go-number frame during a replay, or the result
    // panel with its texts at the settlement.
    if (!settled) {
        p.drawImage(424, 310, KeyOut(QImage(images + QStringLiteral("/GONUM.GIF")).copy(2 * 130, 0, 130, 90), 0xffff00ff));
    } else {
        p.drawImage(220, 181, QImage(images + QStringLiteral("/RESULT.jpg")));
        f.setPixelSize(16);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(220, 181, 306, 40), Qt::AlignCenter, QStringLiteral("(고스톱왕)님 승리~ 짝짝!"));
        f.setPixelSize(13);
        p.setFont(f);
        p.setPen(QColor(255, 255, 192));
        p.drawText(QRect(220, 225, 306, 110), Qt::AlignCenter,
                   QStringLiteral("(고3회) (피박x2)\n44 x 100점\n4,400점 획득"));
        p.drawImage(200, 30, QImage(images + QStringLiteral("/TONG.gif")));
        for (int i = 0; i < 4; ++i)
            p.drawImage(200 + 16 + 51 * i, 30 + 66, face(i));
        p.drawImage(588 + 150, 137 + 60, QImage(images + QStringLiteral("/O.gif")));
    }
    return board;
}

// Lists every file in each folder in name order and reads it back. The first unreadable file stops
// the whole sheet with a failure.
bool WriteSheet(const QString& out, const QStringList& dirs)
{
    struct Item {
        QString label;
        QImage image;
    };
    QList<Item> items;
    for (const QString& d : dirs) {
        const QFileInfoList files = QDir(d).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& f : files) {
            QImageReader reader(f.filePath());
            const QImage img = reader.read();
            if (img.isNull())
                return Fail(QStringLiteral("cannot read back ") + f.filePath());
            // Small pictures are enlarged with whole pixels so their detail can be judged.
            const int scale = img.width() <= 80 ? 4 : img.width() <= 240 ? 2 : 1;
            QImage shown(img.size() * scale, QImage::Format_ARGB32);
            shown.fill(QColor(80, 80, 90));
            {
                QPainter p(&shown); // a checker shows transparency
                for (int y = 0; y < shown.height(); y += 8)
                    for (int x = 0; x < shown.width(); x += 8)
                        if (((x + y) / 8) % 2)
                            p.fillRect(x, y, 8, 8, QColor(110, 110, 120));
                p.drawImage(shown.rect(), img);
            }
            items.append({QFileInfo(d).fileName() + QLatin1Char('/') + f.fileName() +
                              QStringLiteral(" %1x%2").arg(img.width()).arg(img.height()),
                          shown});
        }
    }
    // The previews take the first folder as images and the second as the viewer's pictures.
    if (dirs.size() >= 2) {
        items.append({QStringLiteral("board during a replay"), BoardPreview(dirs[0], dirs[1], false)});
        items.append({QStringLiteral("board at the settlement"), BoardPreview(dirs[0], dirs[1], true)});
    }
    // Real-size cards too, both sizes the board uses.
    {
        // 53 cards, each in a 38-pixel column (2 + 53 × 38 + 2 = 2018 wide). Full size goes in the
        // top row and 15 x 23 in the lower row, where odd cards show the back.
        QImage strip(53 * 38 + 4, 55 + 23 + 10, QImage::Format_ARGB32);
        strip.fill(QColor(16, 66, 38));
        QPainter p(&strip);
        for (int c = 0; c < 53; ++c) {
            p.drawImage(2 + c * 38, 2, CardFace(c));
            p.drawImage(2 + c * 38, 62, c % 2 ? CardBackScaled(15, 23) : CardFaceScaled(c, 15, 23));
        }
        items.append({QStringLiteral("cards at 36x55 and 15x23 (actual size)"), strip});
    }
    // Items fill rows left to right. A row wraps when the next item would pass width − 10, unless
    // it is the first item in the row, so a picture wider than the sheet still gets a row of its
    // own. Each item takes at least 120 pixels plus a 14-pixel gap, and its height includes 18
    // pixels for the label.
    const int width = 2100;
    int x = 10, y = 10, rowHeight = 0;
    QList<QPoint> places;
    for (const Item& it : items) {
        const int w = it.image.width(), h = it.image.height() + 18;
        if (x + w > width - 10 && x > 10) {
            x = 10;
            y += rowHeight + 12;
            rowHeight = 0;
        }
        places.append(QPoint(x, y));
        x += std::max(w, 120) + 14;
        rowHeight = std::max(rowHeight, h);
    }
    // The height comes from the last row, so all items fit.
    QImage sheet(width, y + rowHeight + 10, QImage::Format_RGB32);
    sheet.fill(QColor(40, 40, 46));
    QPainter p(&sheet);
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(12);
    p.setFont(f);
    for (int i = 0; i < items.size(); ++i) {
        p.drawImage(places[i], items[i].image);
        p.setPen(Qt::white);
        p.drawText(places[i] + QPoint(0, items[i].image.height() + 13), items[i].label);
    }
    // The format follows the file name's extension.
    return sheet.save(out) || Fail(QStringLiteral("cannot write ") + out);
}

} // namespace

int main(int argc, char** argv)
{
    // Build logs stay quiet: the offscreen platform's note about a missing runtime folder says
    // nothing about the pictures.
    static const QtMessageHandler defaultHandler = qInstallMessageHandler(nullptr);
    // The default handler is kept in a static because a lambda that captures cannot become the
    // function pointer qInstallMessageHandler needs. Every other message goes on to that handler.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg && text.contains(QLatin1String("XDG_RUNTIME_DIR")))
            return;
        defaultHandler(type, context, text);
    });
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString command = args.value(1);
    auto outDir = [&](const QString& path) {
        QDir().mkpath(path);
        return QDir(path);
    };
    // The optional scale of `images` and `viewer`: 1, or 2 for the double-size set.
    const QString scaleArg = args.value(3, QStringLiteral("1"));
    const bool scaleKnown = scaleArg == QLatin1String("1") || scaleArg == QLatin1String("2");
    // images and viewer are accepted with just DIR, or with a fourth argument of exactly 1 or 2.
    // For example, "viewer out 3" falls through to the usage message.
    const bool scaled = (command == QLatin1String("images") || command == QLatin1String("viewer")) &&
                        (args.size() == 3 || (args.size() == 4 && scaleKnown));
    const int scale = scaleArg.toInt();
    bool ok = false;
    // Each command also checks its argument count. On no match, the comma expression prints the
    // usage message and exits with 2.
    if (command == QLatin1String("images") && scaled)
        ok = WriteImages(outDir(args[2]), scale);
    else if (command == QLatin1String("viewer") && scaled)
        ok = WritePngs(scale == 1 ? ViewerPictures() : ViewerBoardPictures(scale), outDir(args[2]));
    else if (command == QLatin1String("admanager") && args.size() == 3)
        ok = WritePngs(AdManagerPictures(), outDir(args[2]));
    else if (command == QLatin1String("icons") && args.size() == 5)
        ok = WriteIcons(args[2], args[3], args[4]);
    else if (command == QLatin1String("preview") && args.size() == 6)
        ok = BoardPreview(args[3], args[4], args[5] == QLatin1String("1")).save(args[2]);
    else if (command == QLatin1String("sheet") && args.size() >= 4)
        ok = WriteSheet(args[2], args.mid(3));
    else
        return Fail(QStringLiteral("usage: zivi-art images|viewer DIR [1|2], admanager DIR, icons DIR VIEWER "
                                   "ADMANAGER, or sheet OUT.png DIR...")),
               2;
    // 0 when every file was written, 1 when any write or read failed.
    return ok ? 0 : 1;
}
