/*
 * Parses numbers out of record text. A fast loop handles the short plain-digit texts that make up
 * most fields, and a general path handles signs, blanks and longer values.
 */
#include "records/Numbers.h"

#include <QString>
#include <cmath>
#include <cstdint>

bool ReadWhole(QStringView text, int& out) {
    // The usual case: one to four plain digits.
    if (text.size() >= 1 && text.size() <= 4) {
        int v = 0;
        bool digits = true;
        for (QChar ch : text) {
            const char16_t u = ch.unicode();
            digits = digits && u >= u'0' && u <= u'9';
            // v is built even from non-digits but is used only when every character was a digit,
            // and four digits cannot overflow an int.
            v = v * 10 + (u - u'0');
        }
        if (digits) {
            out = v;
            return true;
        }
    }
    text = text.trimmed();
    // Eleven characters is a sign plus ten digits, the longest a 32-bit value can be; the long
    // long cannot overflow at that length, so the range check below is exact.
    if (text.isEmpty() || text.size() > 11) return false;
    bool neg = false;
    qsizetype i = 0;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        neg = text[0] == QLatin1Char('-');
        i = 1;
        if (text.size() == 1) return false;
    }
    long long v = 0;
    for (; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < u'0' || ch > u'9') return false;
        v = v * 10 + (ch - u'0');
    }
    if (neg) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = int(v);
    return true;
}

bool ReadDecimal(QStringView text, double& out) {
    // Plain digits with an optional "-" are read directly: exact up to fifteen digits.
    const qsizetype i = !text.isEmpty() && text[0] == QLatin1Char('-') ? 1 : 0;
    // Fifteen digits stay below 2^53, so each step of v*10+digit is exact in a double.
    if (text.size() > i && text.size() - i <= 15) {
        double v = 0;
        bool digits = true;
        for (qsizetype k = i; k < text.size() && digits; ++k) {
            const char16_t ch = text[k].unicode();
            digits = ch >= u'0' && ch <= u'9';
            v = v * 10 + (ch - u'0');
        }
        if (digits) {
            out = i ? -v : v;
            return true;
        }
    }
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    out = v;
    return true;
}

double ReadNumber(QStringView text) {
    double v;
    return ReadDecimal(text, v) ? v : 0.0;
}

int LeadingWhole(QStringView text) {
    text = text.trimmed();
    long long v = 0;
    bool neg = false;
    qsizetype i = 0;
    if (!text.isEmpty() && (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+'))) {
        neg = text[0] == QLatin1Char('-');
        i = 1;
    }
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        v = v * 10 + (text[i].unicode() - u'0');
        // Stops after the digit that takes v past 1000000, so long digit runs cannot overflow:
        // "12345678" reads 1234567.
        if (v > 1000000) break;
    }
    return int(neg ? -v : v);
}
