/*
 * Converts between Qt text, raw code-page bytes and a list of integer codes, in which a single
 * byte stays 0-255 and a double-byte pair becomes its 16-bit value read as a negative signed
 * number. Decoding and encoding both pass through that list. The Unicode side of double-byte
 * values comes from two lookup tables, built once on first use by asking iconv about every
 * lead/trail pair.
 */
#include "records/Cp949.h"

#include <iconv.h>

#include <array>
#include <memory>

namespace cp949 {
namespace {

// Both directions of the double-byte part of the code page, built once from the system's
// converter: unicodeOf[value] is the character of a 16-bit double-byte value (0 when none) and
// valueOf[character] the double-byte value of a BMP character (0 when the code page lacks it).
struct Tables {
    std::array<char16_t, 65536> unicodeOf{};
    std::array<uint16_t, 65536> valueOf{};

    Tables() {
        iconv_t cd = iconv_open("UTF-16LE", "CP949");
        // Without the converter both tables stay empty, so textToCodes turns every non-ASCII
        // character into '?'.
        if (cd == iconv_t(-1)) return;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x41; trail <= 0xFE; ++trail) {
                char in[2] = {char(lead), char(trail)};
                char out[8];
                char* ip = in;
                char* op = out;
                size_t il = 2, ol = sizeof out;
                // Resets the converter's shift state so a failed pair leaves nothing behind for
                // the next one.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0 || sizeof out - ol != 2) continue;
                const char16_t u = char16_t(uint8_t(out[0]) | (uint8_t(out[1]) << 8));
                if (u == 0xFFFD || (u >= 0xD800 && u <= 0xDFFF)) continue;
                const uint16_t value = uint16_t((lead << 8) | trail);
                unicodeOf[value] = u;
                // When several values give one character, encoding writes the first value found,
                // the lowest.
                if (valueOf[u] == 0) valueOf[u] = value;
            }
        }
        iconv_close(cd);
    }
};

const Tables& tables() {
    static const std::unique_ptr<Tables> t = std::make_unique<Tables>();
    return *t;
}

} // namespace

Codes bytesToCodes(const QByteArray& bytes) {
    Codes codes;
    codes.reserve(size_t(bytes.size()));
    const int n = int(bytes.size());
    for (int i = 0; i < n; ++i) {
        const int b = uint8_t(bytes[i]);
        if (b >= 0x81 && b <= 0xFE && i + 1 < n) {
            const int t = uint8_t(bytes[i + 1]);
            if (t >= 0x41) {
                // A lead byte 0x81-0xFE followed by a trail of 0x41 or more becomes one code:
                // bytes 0xB0 0xA1 give 0xB0A1, stored as 0xB0A1 - 65536 = -20319.
                codes.push_back(int(int16_t(uint16_t((b << 8) | t))));
                ++i;
                continue;
            }
        }
        codes.push_back(b);
    }
    return codes;
}

QByteArray codesToBytes(const Codes& codes) {
    // Two bytes per code is the most any code needs, and the unused tail is cut below. Codes above
    // 255 or below -32768 write nothing.
    QByteArray out(qsizetype(codes.size() * 2), Qt::Uninitialized);
    char* o = out.data();
    for (int c : codes) {
        if (c >= 0 && c <= 255) {
            *o++ = char(c);
        } else if (c < 0 && c >= -32768) {
            const uint16_t v = uint16_t(c + 65536);
            *o++ = char(v >> 8);
            *o++ = char(v & 0xFF);
        }
    }
    out.truncate(o - out.constData());
    return out;
}

Codes textToCodes(const QString& text) {
    const Tables& t = tables();
    Codes codes(size_t(text.size()));
    int* o = codes.data();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i];
        if (u < 0x80) {
            *o++ = int(u);
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            *o++ = '?'; // one character outside the code page, one "?"
            ++i;
        } else if (const uint16_t v = t.valueOf[u]) {
            *o++ = int(int16_t(v));
        } else {
            *o++ = '?';
        }
    }
    codes.resize(size_t(o - codes.data()));
    return codes;
}

const char16_t* doubleByteTable() { return tables().unicodeOf.data(); }

QString codesToText(const Codes& codes) {
    QString out(qsizetype(codes.size()), Qt::Uninitialized);
    QChar* d = out.data();
    const char16_t* wide = doubleByteTable();
    for (int c : codes) *d++ = codeToChar(c, wide);
    return out;
}

QString decode(const QByteArray& bytes) { return codesToText(bytesToCodes(bytes)); }

QByteArray encode(const QString& text) { return codesToBytes(textToCodes(text)); }

} // namespace cp949
