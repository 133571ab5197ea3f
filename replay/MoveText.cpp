/*
 * Builds one line of Korean text for a replay move from the hand states before and after it, the
 * record entry and the move's event bits. CardName turns a card index into its spoken name using
 * the card table. DescribeMove splits the entry on '*' and reads the mover and the card. It then
 * compares every card's place across the two states to find flips, captures and pi taken from the
 * opponent. Last, it adds the event words in a fixed order and joins them after the mover's
 * nickname.
 */
#include "replay/MoveText.h"

#include "records/Numbers.h"
#include "model/CardSet.h"

#include <QStringList>

// An index outside 0..CardCount-1 gives an empty string. Every index from 48 up gets the same
// bonus name, whatever its month or kind.
QString CardName(int card) {
    if (card < 0 || card >= CardCount) return QString();
    const CardInfo& k = CardTable()[size_t(card)];
    if (card >= 48) return QStringLiteral("보너스 쌍피");
    const QString month = QString::number(k.month) + QStringLiteral("월 ");
    switch (k.kind) {
    case KindBright: return month + (k.special == MarkRainBright ? QStringLiteral("비광") : QStringLiteral("광"));
    case KindAnimal: return month + (k.special == MarkDoublePi ? QStringLiteral("열끗(국진)") : QStringLiteral("열끗"));
    case KindRibbon:
        return month + (k.special == MarkHongdan ? QStringLiteral("홍단")
                        : k.special == MarkChungdan ? QStringLiteral("청단")
                        : k.special == MarkChodan ? QStringLiteral("초단")
                                                    : QStringLiteral("띠"));
    // Any kind other than bright, animal or ribbon lands here and is named as pi, single or
    // double.
    default: return month + (k.special == MarkDoublePi ? QStringLiteral("쌍피") : QStringLiteral("피"));
    }
}

namespace {

// "을" after a word whose last syllable closes on a consonant, else "를".
QString withObjectParticle(const QString& word) {
    // Scans from the end, so trailing non-Hangul characters such as the ")" in "열끗(국진)" are
    // skipped and the particle follows "진".
    for (qsizetype i = word.size() - 1; i >= 0; --i) {
        const char16_t ch = word[i].unicode();
        // Hangul syllables from U+AC00 to U+D7A3 come in runs of 28 per final consonant, so a
        // nonzero remainder means the syllable ends in a consonant: "광" takes "을" and "피" takes
        // "를".
        if (ch >= 0xAC00 && ch <= 0xD7A3) return word + ((ch - 0xAC00) % 28 ? QStringLiteral("을") : QStringLiteral("를"));
    }
    // A word with no Hangul syllable, including an empty word, gets "를".
    return word + QStringLiteral("를");
}

QString names(const QList<int>& cards) {
    QStringList out;
    for (int c : cards) out << CardName(c);
    return out.join(QStringLiteral(", "));
}

} // namespace

QString DescribeMove(const HandState& before, const HandState& after, QStringView entry, uint32_t events) {
    // The entry's items: code, player, card, ...
    QList<QStringView> items;
    // Each item ends at a '*'. Any text after the last '*' never becomes an item.
    for (qsizetype from = 0, at; (at = entry.indexOf(QLatin1Char('*'), from)) >= 0; from = at + 1) items << entry.mid(from, at - from);
    int mover = -1, card = -1;
    if (items.size() > 1) ReadWhole(items[1], mover);
    if (items.size() > 2) ReadWhole(items[2], card);
    // mover stays -1 when its item is missing. Any mover other than 0 or 1 gives the fixed
    // unknown-move text.
    if (mover != 0 && mover != 1) return QStringLiteral("(알 수 없는 수)");
    const QString code = items.value(0).toString();
    const int opp = 1 - mover;

    QStringList parts;
    const QString nick = after.Players[size_t(mover)].Nick;
    // A BC entry never names its card. An SP entry names it with the extra-card wording. Any other
    // code names the card only when the index is valid.
    if (code == u"BC") parts << QStringLiteral("폭탄패를 냄");
    else if (code == u"SP") parts << withObjectParticle(CardName(card)) + QStringLiteral(" 내고 한 장 더 받음");
    else if (card >= 0 && card < CardCount) parts << withObjectParticle(CardName(card)) + QStringLiteral(" 냄");
    if (events & EvShake) parts << QStringLiteral("흔들기");
    if (events & EvBomb) parts << QStringLiteral("폭탄");

    // What came from the deck onto the table or into a pile, what the mover took, and the pi
    // taken from the other player.
    QList<int> flipped, taken, fromOpp;
    for (int c = 0; c < CardCount; ++c) {
        const int was = before.Cards[size_t(c)].Place, is = after.Cards[size_t(c)].Place;
        if (was == is) continue;
        // A card that leaves the deck for anywhere but the mover's own place counts as flipped. A
        // deck card that goes straight into the mover's pile is therefore listed both as flipped
        // and as taken.
        const bool fromDeck = was == InDeck && is != InDeck;
        if (fromDeck && is != mover) flipped << c;
        // A card now in the mover's pile counts as taken from the opponent only if it was in the
        // opponent's pile before.
        if (is == CapturedBase + mover) (was == CapturedBase + opp ? fromOpp : taken) << c;
    }
    // For an SP entry, cards that left the deck are not listed as flips.
    if (!flipped.isEmpty() && code != u"SP") parts << QStringLiteral("뒤집기 ") + names(flipped);
    if (!taken.isEmpty()) parts << names(taken) + QStringLiteral(" 먹음");
    if (events & EvKiss) parts << QStringLiteral("쪽");
    if (events & EvPpeok) parts << ((events & EvFirstMovePpeok) ? QStringLiteral("첫뻑") : QStringLiteral("뻑"));
    if (events & EvTtadak) parts << QStringLiteral("따닥");
    if (events & (EvOwnPpeokTaken | EvOtherPpeokTaken)) parts << QStringLiteral("뻑 먹기");
    if (events & EvSweep) parts << QStringLiteral("싹쓸이");
    // This is the number of cards taken from the opponent, not their pi value: one double pi
    // counts as 1.
    if (!fromOpp.isEmpty()) parts << QStringLiteral("피 %1장 뺏음").arg(fromOpp.size());
    if (events & EvChongtong) parts << QStringLiteral("총통");
    // The go number is read from the state after the move, so it already includes this go.
    if (events & EvGo) parts << QString::number(after.Players[size_t(mover)].GoCount) + QStringLiteral("고");
    if (events & EvStop) parts << QStringLiteral("스톱");
    // When no part applies, the line is just the nickname followed by ": ".
    return nick + QStringLiteral(": ") + parts.join(QStringLiteral(" · "));
}
