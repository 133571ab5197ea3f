/*
 * Builds JSON text piece by piece in out_, where needComma_ decides whether the next item needs a
 * separator. Every value, key and opening bracket calls comma() first. Openings and keys then
 * clear the flag, so the first member or the value after a colon gets no comma, and closings set
 * it so a following sibling does. Calls must come in JSON order, since nothing checks the nesting.
 */
#include "cli/JsonOut.h"

#include <cmath>

QString JsonQuote(const QString& s) {
    QString o;
    o.reserve(s.size() + 2);
    o += QLatin1Char('"');
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"': o += QLatin1String("\\\""); break;
        case '\\': o += QLatin1String("\\\\"); break;
        case '\n': o += QLatin1String("\\n"); break;
        case '\r': o += QLatin1String("\\r"); break;
        case '\t': o += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                o += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                o += c;
        }
    }
    o += QLatin1Char('"');
    return o;
}

void JsonOut::comma() {
    if (needComma_) out_ += QLatin1Char(',');
    needComma_ = true;
}

JsonOut& JsonOut::beginObject() {
    comma();
    out_ += QLatin1Char('{');
    needComma_ = false;
    return *this;
}
JsonOut& JsonOut::endObject() {
    out_ += QLatin1Char('}');
    needComma_ = true;
    return *this;
}
JsonOut& JsonOut::beginArray() {
    comma();
    out_ += QLatin1Char('[');
    needComma_ = false;
    return *this;
}
JsonOut& JsonOut::endArray() {
    out_ += QLatin1Char(']');
    needComma_ = true;
    return *this;
}
JsonOut& JsonOut::key(const char* k) {
    comma();
    out_ += JsonQuote(QString::fromUtf8(k));
    out_ += QLatin1Char(':');
    needComma_ = false;
    return *this;
}
JsonOut& JsonOut::value(const QString& s) {
    comma();
    out_ += JsonQuote(s);
    return *this;
}
JsonOut& JsonOut::value(long long n) {
    comma();
    out_ += QString::number(n);
    return *this;
}
JsonOut& JsonOut::value(double d) {
    comma();
    if (!std::isfinite(d))
        out_ += QLatin1String("null");
    else if (d == std::floor(d) && std::fabs(d) < 1e300)
        out_ += QString::number(d, 'f', 0);
    else
        out_ += QString::number(d, 'g', 17);
    return *this;
}
JsonOut& JsonOut::fixed(double d, int decimals) {
    if (!std::isfinite(d)) return null();
    comma();
    QString text = QString::number(d, 'f', decimals);
    // Zeros are trimmed only after a decimal point: 2.50 with two decimals becomes "2.5", and 3.00
    // becomes "3".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    out_ += text;
    return *this;
}
JsonOut& JsonOut::value(bool b) {
    comma();
    out_ += b ? QLatin1String("true") : QLatin1String("false");
    return *this;
}
JsonOut& JsonOut::null() {
    comma();
    out_ += QLatin1String("null");
    return *this;
}
