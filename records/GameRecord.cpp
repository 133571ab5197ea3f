/*
 * Gives numbered and named access to a record's twelve fields. It splits the caret- and
 * star-delimited texts inside them into views or copies, and reads the owner's result text.
 */
#include "records/GameRecord.h"

#include "records/Numbers.h"

QString& GameRecord::field(int i) {
    switch (i) {
    case 0: return P1;
    case 1: return P2;
    case 2: return wtime;
    case 3: return whatoo;
    case 4: return runs;
    case 5: return options;
    case 6: return cont;
    case 7: return memo;
    case 8: return gos;
    case 9: return myurl;
    case 10: return id;
    // Every index outside 0-10, negatives and 12 or more included, lands on tags.
    default: return tags;
    }
}

// Shares the non-const switch; the cast only selects the reference, and nothing is written.
const QString& GameRecord::field(int i) const { return const_cast<GameRecord*>(this)->field(i); }

int GameRecord::fieldIndex(const QString& name) {
    for (int i = 0; i < int(FieldNames.size()); ++i)
        if (name == QLatin1String(FieldNames[i])) return i;
    return -1;
}

PlayerLineItems ReadPlayerLine(QStringView line) {
    PlayerLineItems items;
    const QChar* text = line.data();
    const qsizetype size = line.size();
    qsizetype from = 0;
    // Each item ends at the next '^' or at the line's end, and once from passes the end the rest
    // stay empty: "a^b^" gives "a", "b", one empty view, then empty items.
    for (int k = 0; k < PlayerItemCount && from <= size; ++k) {
        qsizetype at = from;
        while (at < size && text[at] != QLatin1Char('^')) ++at;
        items[size_t(k)] = QStringView(text + from, at - from);
        from = at + 1;
    }
    return items;
}

QStringList SplitPlayerLine(const QString& line) {
    QStringList out;
    for (QStringView item : ReadPlayerLine(line)) out.append(item.toString());
    return out;
}

bool OptionReader::next(OptionView& option) {
    const QChar* text = text_.data();
    const qsizetype size = text_.size();
    qsizetype at = from_;
    while (at < size && text[at] != QLatin1Char('^')) ++at;
    if (at >= size) return false;
    // code "*" value ["*" ...]
    qsizetype star = from_;
    while (star < at && text[star] != QLatin1Char('*')) ++star;
    // "x*5*y^" gives code "x" and value "5"; "x^" gives code "x" and a null value.
    option.code = QStringView(text + from_, star - from_);
    option.value = QStringView();
    if (star < at) {
        qsizetype end = star + 1;
        while (end < at && text[end] != QLatin1Char('*')) ++end;
        option.value = QStringView(text + star + 1, end - star - 1);
    }
    from_ = at + 1;
    return true;
}

QList<RecordOption> ReadOptionList(const QString& options) {
    QList<RecordOption> out;
    OptionReader reader(options);
    for (OptionView o; reader.next(o);) out.append({o.code.toString(), o.value.toString()});
    return out;
}

bool ResultIsLoss(const QString& gos) { return gos.contains(QLatin1Char('-')); }

int ResultGoCount(const QString& gos) {
    QString digits = gos;
    digits.remove(QLatin1Char('-'));
    int n = 0;
    // Every '-' is removed before reading, so "-3" gives 3, and a text of only '-' or non-digits
    // gives 0.
    return ReadWhole(digits, n) ? n : 0;
}
