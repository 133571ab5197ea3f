/*
 * Cuts long texts for display, stepping back one unit rather than split a surrogate pair.
 */
#include "records/DisplayText.h"

QString DisplayText(const QString& text, qsizetype length) {
    if (length < 0) length = 0;
    if (text.size() <= length) return text;
    qsizetype cut = length;
    if (cut > 0 && text[cut - 1].isHighSurrogate()) --cut;
    return text.left(cut) + QChar(0x2026);
}
