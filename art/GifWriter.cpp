/*
 * Encodes images as GIF89a files. BuildPalette chooses at most 256 colours: the caller's exact
 * colours come first, then either every other colour the image uses or median-cut averages.
 * MapPixels turns pixels into palette indices, PutHeader writes the screen and the global colour
 * table, and EncodeLzw compresses the indices through BitWriter into length-prefixed sub-blocks.
 * EncodeGif writes one frame with an optional transparent colour. EncodeAnimatedGif shares one
 * palette across looping frames, where the `unchanged` colour is see-through. WriteGif stores the
 * encoded bytes through QSaveFile.
 */
#include "art/GifWriter.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <array>
#include <vector>

namespace zivi::art {
namespace {

struct Entry {
    QRgb colour;
    int count;
};

struct Box {
    std::vector<Entry> entries;
    // Returns the spread of one channel (0 red, 1 green, 2 blue) over the box's colours. It is
    // only called on boxes with at least two entries.
    int channelRange(int channel) const
    {
        int lo = 255, hi = 0;
        for (const Entry& e : entries) {
            const int v = channel == 0 ? qRed(e.colour) : channel == 1 ? qGreen(e.colour) : qBlue(e.colour);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return hi - lo;
    }
    qint64 weight() const
    {
        qint64 w = 0;
        for (const Entry& e : entries)
            w += e.count;
        return w;
    }
    // A count-weighted mean colour, rounded to nearest. An empty box gives black.
    QRgb average() const
    {
        qint64 r = 0, g = 0, b = 0, n = 0;
        for (const Entry& e : entries) {
            r += qint64(qRed(e.colour)) * e.count;
            g += qint64(qGreen(e.colour)) * e.count;
            b += qint64(qBlue(e.colour)) * e.count;
            n += e.count;
        }
        if (n == 0)
            return qRgb(0, 0, 0);
        return qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n));
    }
};

int ChannelOf(QRgb c, int channel)
{
    return channel == 0 ? qRed(c) : channel == 1 ? qGreen(c) : qBlue(c);
}

int Distance(QRgb a, QRgb b)
{
    // These are squared channel differences with weights 3, 4 and 2. The largest result, 9 * 255^2
    // = 585225, fits in an int.
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    // Weighted towards green, as the eye is.
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

class BitWriter {
public:
    explicit BitWriter(QByteArray& out) : out_(out) {}
    void put(int code, int bits)
    {
        // Codes are packed least significant bit first. At most 7 bits are pending before a put
        // and codes have at most 12 bits, so the 32-bit accumulator never overflows.
        acc_ |= quint32(code) << count_;
        count_ += bits;
        while (count_ >= 8) {
            block_.append(char(acc_ & 0xff));
            acc_ >>= 8;
            count_ -= 8;
            // Data sub-blocks hold at most 255 bytes, each preceded by its length.
            if (block_.size() == 255)
                flushBlock();
        }
    }
    void finish()
    {
        // Pads the last partial byte with zero bits. The zero-length block written next ends the
        // image data.
        if (count_ > 0)
            block_.append(char(acc_ & 0xff));
        acc_ = 0;
        count_ = 0;
        flushBlock();
        out_.append(char(0)); // block terminator
    }

private:
    void flushBlock()
    {
        if (block_.isEmpty())
            return;
        out_.append(char(block_.size()));
        out_.append(block_);
        block_.clear();
    }
    QByteArray& out_;
    QByteArray block_;
    quint32 acc_ = 0;
    int count_ = 0;
};

void PutWord(QByteArray& out, int v)
{
    // 16-bit little-endian word.
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void EncodeLzw(const std::vector<quint8>& pixels, int minCodeSize, QByteArray& out)
{
    out.append(char(minCodeSize));
    BitWriter bits(out);
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    int codeSize = minCodeSize + 1;
    // Codes below clearCode stand for single palette indices. Multi-index strings start after the
    // clear and end codes: with minCodeSize 8 these are 256 and 257, and new strings begin at 258
    // with 9-bit codes.
    int nextCode = endCode + 1;
    QHash<quint32, int> table;
    table.reserve(4096);
    bits.put(clearCode, codeSize);
    if (pixels.empty()) {
        bits.put(endCode, codeSize);
        bits.finish();
        return;
    }
    int prefix = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        const int c = pixels[i];
        // A string is keyed by the code of its prefix (at most 12 bits) followed by the next 8-bit
        // index, so keys are unique within a 20-bit range.
        const quint32 key = (quint32(prefix) << 8) | quint32(c);
        const auto it = table.constFind(key);
        if (it != table.constEnd()) {
            prefix = it.value();
            continue;
        }
        bits.put(prefix, codeSize);
        // The table stops growing short of 4095 codes. At that point a clear code is sent and both
        // sides restart from single indices at the initial width.
        if (nextCode < 4095) {
            table.insert(key, nextCode++);
            // Widths grow when the next code to assign passes the current width's range. For
            // example, with 9-bit codes this happens once nextCode reaches 513.
            if (nextCode > (1 << codeSize) && codeSize < 12)
                ++codeSize;
        } else {
            bits.put(clearCode, codeSize);
            table.clear();
            codeSize = minCodeSize + 1;
            nextCode = endCode + 1;
        }
        prefix = c;
    }
    // The string still pending at the end is written before the end code.
    bits.put(prefix, codeSize);
    bits.put(endCode, codeSize);
    bits.finish();
}

// The palette index of every pixel: its own entry when it has one, else the nearest colour after
// the exact ones; `lookup` remembers what was found.
std::vector<quint8> MapPixels(const QImage& image, const QList<QRgb>& palette, int exactCount, QHash<QRgb, int>& lookup)
{
    std::vector<quint8> pixels;
    pixels.reserve(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is ignored, so only the colour picks the index.
            const QRgb c = line[x] | 0xff000000u;
            auto it = lookup.constFind(c);
            if (it == lookup.constEnd()) {
                // A colour without its own entry is matched only among the reduced colours after
                // the exact ones, so it never takes a reserved index such as the transparent one.
                // If the palette holds only exact colours, index 0 is used.
                int best = exactCount < palette.size() ? exactCount : 0;
                int bestDistance = Distance(c, palette[best]);
                for (int i = exactCount; i < palette.size(); ++i) {
                    const int d = Distance(c, palette[i]);
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = i;
                    }
                }
                it = lookup.insert(c, best);
            }
            pixels.push_back(quint8(it.value()));
        }
    }
    return pixels;
}

// The signature, the screen and the global colour table; returns the table's size in bits.
int PutHeader(QByteArray& out, QSize size, const QList<QRgb>& palette)
{
    // This is the smallest power of two that holds the palette, with at least 1 bit. For example,
    // 200 colours need 8 bits, and the table is padded with black to 256 entries.
    int tableBits = 1;
    while ((1 << tableBits) < palette.size())
        ++tableBits;
    out.append("GIF89a");
    PutWord(out, size.width());
    PutWord(out, size.height());
    // Bit 7 marks a global table. Bits 4-6 hold the colour resolution and bits 0-2 the table size,
    // both as tableBits - 1.
    out.append(char(0x80 | ((tableBits - 1) << 4) | (tableBits - 1))); // global table, colour resolution
    out.append(char(0)); // background colour index
    out.append(char(0)); // pixel aspect ratio
    for (int i = 0; i < (1 << tableBits); ++i) {
        const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    return tableBits;
}

} // namespace

QList<QRgb> BuildPalette(const QImage& source, const QList<QRgb>& exactColours)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    QList<QRgb> palette;
    // Exact colours are made opaque and deduplicated, and they keep the caller's order at the
    // front.
    for (QRgb c : exactColours) {
        const QRgb opaque = c | 0xff000000u;
        if (!palette.contains(opaque))
            palette.append(opaque);
    }
    QHash<QRgb, int> histogram;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x] | 0xff000000u;
            if (!palette.contains(c))
                ++histogram[c];
        }
    }
    // Room is what is left of 256 entries after the exact colours.
    const int room = 256 - int(palette.size());
    // Few enough distinct colours are kept unreduced, sorted so that the output does not depend on
    // hash order.
    if (histogram.size() <= room) {
        QList<QRgb> rest = histogram.keys();
        std::sort(rest.begin(), rest.end());
        palette.append(rest);
        return palette;
    }
    std::vector<Box> boxes(1);
    for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
        boxes[0].entries.push_back({it.key(), it.value()});
    // The hash's order changes from run to run; sorted, the same picture gives the same file.
    std::sort(boxes[0].entries.begin(), boxes[0].entries.end(),
              [](const Entry& a, const Entry& b) { return a.colour < b.colour; });
    // Median cut: boxes are split until there is one per free entry, or until no box has two
    // colours left to split.
    while (int(boxes.size()) < room) {
        // Split the box with the largest spread, weighted by how many pixels it covers.
        int best = -1;
        double bestScore = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            if (boxes[i].entries.size() < 2)
                continue;
            const int range = std::max({boxes[i].channelRange(0), boxes[i].channelRange(1), boxes[i].channelRange(2)});
            // Wide boxes holding many pixels are split first. The square root keeps a heavily used
            // but narrow box from always winning.
            const double score = double(range) * std::sqrt(double(boxes[i].weight()));
            if (score > bestScore) {
                bestScore = score;
                best = i;
            }
        }
        if (best < 0)
            break;
        Box& box = boxes[best];
        int channel = 0;
        int widest = -1;
        for (int ch = 0; ch < 3; ++ch) {
            const int r = box.channelRange(ch);
            if (r > widest) {
                widest = r;
                channel = ch;
            }
        }
        std::stable_sort(box.entries.begin(), box.entries.end(), [channel](const Entry& a, const Entry& b) {
            return ChannelOf(a.colour, channel) < ChannelOf(b.colour, channel);
        });
        // The cut falls where the running count first reaches half the weight. It is at least 1
        // and at most size-1, so both halves are non-empty. For example, counts 5,1,1,1 give half
        // 4, and the cut after the first entry leaves [5] and [1,1,1].
        const qint64 half = box.weight() / 2;
        qint64 acc = 0;
        size_t cut = 1;
        for (size_t i = 0; i + 1 < box.entries.size(); ++i) {
            acc += box.entries[i].count;
            cut = i + 1;
            if (acc >= half)
                break;
        }
        Box upper;
        upper.entries.assign(box.entries.begin() + long(cut), box.entries.end());
        box.entries.resize(cut);
        boxes.push_back(std::move(upper));
    }
    const QList<QRgb> reserved = palette;
    for (const Box& b : boxes) {
        QRgb c = b.average();
        // Never let a reduced colour land on a reserved one (two boxes may share an average:
        // that is harmless). Step away from it, alternating sides, until it is free.
        for (int k = 1; reserved.contains(c); ++k) {
            // The red offsets run +1, -1, +2, -2 and so on from the box's average, clamped to
            // 0..255. After 510 steps green is raised by one as well.
            const int r = std::clamp(qRed(b.average()) + ((k & 1) ? (k + 1) / 2 : -(k / 2)), 0, 255);
            const int g = std::clamp(qGreen(b.average()) + (k > 510 ? 1 : 0), 0, 255);
            c = qRgb(r, g, qBlue(b.average()));
        }
        palette.append(c);
    }
    return palette;
}

QByteArray EncodeGif(const QImage& source, const GifOptions& options)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    QList<QRgb> exact = options.exactColours;
    // The transparent colour joins the exact colours, at the front unless it is already among
    // them, so it keeps an index of its own.
    if (options.transparentColour && !exact.contains(*options.transparentColour | 0xff000000u))
        exact.prepend(*options.transparentColour | 0xff000000u);
    const QList<QRgb> palette = BuildPalette(image, exact);
    int exactCount = 0;
    for (QRgb c : exact)
        if (palette.indexOf(c | 0xff000000u) >= 0)
            ++exactCount;

    QHash<QRgb, int> lookup;
    for (int i = 0; i < palette.size(); ++i)
        lookup.insert(palette[i], i);
    const std::vector<quint8> pixels = MapPixels(image, palette, exactCount, lookup);

    QByteArray out;
    const int tableBits = PutHeader(out, image.size(), palette);
    if (options.transparentColour) {
        const int index = int(palette.indexOf(*options.transparentColour | 0xff000000u));
        out.append(char(0x21));
        out.append(char(0xf9));
        out.append(char(4));
        // This is a Graphic Control Extension of 4 bytes: flags, a delay of zero, the transparent
        // index and a terminator.
        out.append(char(0x01)); // transparent index present, no disposal
        PutWord(out, 0);
        out.append(char(index));
        out.append(char(0));
    }
    out.append(char(0x2c)); // image descriptor
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, image.width());
    PutWord(out, image.height());
    out.append(char(0)); // no local table, not interlaced
    // GIF requires an LZW minimum code size of at least 2, even for a 2-colour table.
    EncodeLzw(pixels, std::max(2, tableBits), out);
    out.append(char(0x3b)); // trailer
    return out;
}

QByteArray EncodeAnimatedGif(QSize canvas, const std::vector<GifFrame>& frames, const QImage& paletteSource,
                             QRgb unchanged)
{
    unchanged |= 0xff000000u;
    const QList<QRgb> palette = BuildPalette(paletteSource.convertToFormat(QImage::Format_RGB32), {unchanged});
    // Mapping frames with exactCount 1 keeps every other colour off this index, so only pixels
    // that really have the `unchanged` colour become see-through.
    const int see = int(palette.indexOf(unchanged)); // index 0: the exact colours come first
    QHash<QRgb, int> lookup;
    for (int i = 0; i < palette.size(); ++i)
        lookup.insert(palette[i], i);
    QByteArray out;
    const int tableBits = PutHeader(out, canvas, palette);
    // Played again and again.
    out.append(char(0x21));
    out.append(char(0xff));
    out.append(char(11));
    out.append("NETSCAPE2.0");
    out.append(char(3));
    out.append(char(1));
    PutWord(out, 0);
    out.append(char(0));
    for (const GifFrame& f : frames) {
        const QImage image = f.image.convertToFormat(QImage::Format_RGB32);
        out.append(char(0x21));
        out.append(char(0xf9));
        out.append(char(4));
        // The flags 0x05 set disposal 1, which leaves the frame in place, plus the transparency
        // flag. Unchanged pixels therefore show the frames beneath.
        out.append(char(0x05)); // left in place for the next frame; a see-through index
        // GIF delays are in hundredths of a second, rounded to nearest. For example, 120 ms gives
        // (125)/10 = 12. The value never drops below 2, or 20 ms.
        PutWord(out, std::clamp((f.delayMs + 5) / 10, 2, 65535));
        out.append(char(see));
        out.append(char(0));
        out.append(char(0x2c));
        // Each frame is a rectangle placed at `at` on the canvas, with the same size as its image.
        PutWord(out, f.at.x());
        PutWord(out, f.at.y());
        PutWord(out, image.width());
        PutWord(out, image.height());
        out.append(char(0));
        EncodeLzw(MapPixels(image, palette, 1, lookup), std::max(2, tableBits), out);
    }
    out.append(char(0x3b));
    return out;
}

bool WriteGif(const QImage& image, const QString& path, const GifOptions& options)
{
    // QSaveFile replaces the target only when commit() succeeds. False is returned if the file
    // cannot be opened or committed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(EncodeGif(image, options));
    return file.commit();
}

} // namespace zivi::art
