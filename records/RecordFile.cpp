#include "records/RecordFile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int Comma = ',', Quote = '"', Cr = '\r', Lf = '\n', Space = ' ';

int cappedAmount(int amount) { return amount > 128 ? 128 : amount; }

// Reads the file's bytes as items of comma-delimited text joined without separators (an item
// ends at a comma or a line end, leading spaces are skipped, a quoted item runs to the next
// quote and loses both quotes) and unscrambles the joined codes with the shift of 1, in one pass.
QString unscrambleItems(const QByteArray& bytes) {
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
    const qsizetype n = bytes.size();
    QString out(n, Qt::Uninitialized);
    QChar* o = out.data();
    qsizetype i = 0;
    const char16_t* wide = cp949::doubleByteTable();
    // The character of a code shifted back by one.
    auto unshift = [wide](int code) { return cp949::codeToChar(code - 1, wide); };
    // The next code at i (one or two bytes), advancing i.
    auto next = [&]() -> int {
        const int x = b[i];
        if (x >= 0x81 && x <= 0xFE && i + 1 < n && b[i + 1] >= 0x41) {
            const int code = int(int16_t(uint16_t((x << 8) | b[i + 1])));
            i += 2;
            return code;
        }
        ++i;
        return x;
    };
    auto isEnd = [&](qsizetype k) { return b[k] == Comma || b[k] == Cr || b[k] == Lf; };
    while (i < n) {
        while (i < n && b[i] == Space) ++i;
        if (i < n && b[i] == Quote) {
            ++i;
            while (i < n && b[i] != Quote) *o++ = unshift(next());
            if (i < n) ++i;
            while (i < n && !isEnd(i)) next(); // anything between the closing quote and the delimiter
        } else {
            // The common case: single-byte characters, shifted back through a small table in which
            // 0 marks the bytes that end the run (an item's end, or the lead byte of a double-byte
            // code; no byte shifts back to 0 but 1, which the test below lets through).
            static const std::array<char16_t, 256> single = [] {
                std::array<char16_t, 256> t{};
                for (int x = 0; x < 256; ++x) t[size_t(x)] = x >= 1 && x <= 0x80 ? char16_t(x - 1) : char16_t(0xFFFD);
                for (int x = 0x81; x < 256; ++x) t[size_t(x)] = 0;
                t[Comma] = t[Cr] = t[Lf] = 0;
                return t;
            }();
            while (i < n) {
                // A run of single-byte characters, with the position and the output kept local.
                const uint8_t* p = b + i;
                const uint8_t* const end = b + n;
                char16_t* w = reinterpret_cast<char16_t*>(o);
#if defined(__SSE2__)
                // Sixteen bytes at a time while none of them is a comma, a line end, 0, 1 or 0x80
                // and up: each then shifts back by one.
                while (end - p >= 16) {
                    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                    // Bytes of 0x80 and up are negative as signed bytes, so "below 2" finds them too.
                    const __m128i stop = _mm_or_si128(
                        _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(2)), _mm_cmpeq_epi8(v, _mm_set1_epi8(Comma))),
                        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(Cr)), _mm_cmpeq_epi8(v, _mm_set1_epi8(Lf))));
                    if (_mm_movemask_epi8(stop)) break;
                    const __m128i t = _mm_sub_epi8(v, _mm_set1_epi8(1));
                    const __m128i zero = _mm_setzero_si128();
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_unpacklo_epi8(t, zero));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 8), _mm_unpackhi_epi8(t, zero));
                    w += 16;
                    p += 16;
                }
#endif
                // Eight bytes at a time while none of them is a comma, a line end, 0, 1 or 0x80 and
                // up: each then shifts back by one.
                while (std::endian::native == std::endian::little && end - p >= 8) {
                    uint64_t v;
                    std::memcpy(&v, p, 8);
                    constexpr uint64_t Ones = 0x0101010101010101ull, Highs = 0x8080808080808080ull;
                    auto zeroByte = [](uint64_t x) { return (x - Ones) & ~x & Highs; };
                    if ((v | (v - 2 * Ones)) & Highs) break; // a byte of 0x80 and up, or below 2
                    if (zeroByte(v ^ (Comma * Ones)) | zeroByte(v ^ (Cr * Ones)) | zeroByte(v ^ (Lf * Ones))) break;
                    // Shifted back and widened to eight UTF-16 units, four per word.
                    const uint64_t t = v - Ones;
                    auto widen = [](uint64_t x) {
                        x = (x | x << 16) & 0x0000FFFF0000FFFFull;
                        return (x | x << 8) & 0x00FF00FF00FF00FFull;
                    };
                    const uint64_t lo = widen(t & 0xFFFFFFFFull), hi = widen(t >> 32);
                    std::memcpy(w, &lo, 8);
                    std::memcpy(w + 4, &hi, 8);
                    w += 8;
                    p += 8;
                }
                while (p < end) {
                    const char16_t u = single[*p];
                    if (u == 0 && *p != 1) break;
                    *w++ = u;
                    ++p;
                }
                i = p - b;
                o = reinterpret_cast<QChar*>(w);
                if (i < n && b[i] >= 0x81) *o++ = unshift(next());
                else break; // a comma, a line end or the end of the bytes
            }
        }
        if (i < n) i += (b[i] == Cr && i + 1 < n && b[i + 1] == Lf) ? 2 : 1;
    }
    out.truncate(o - out.constData());
    return out;
}

QStringView trimSpaces(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' ')) ++b;
    while (e > b && s[e - 1] == QLatin1Char(' ')) --e;
    return s.mid(b, e - b);
}

// A field's text: every CR LF pair dropped (pairs taken from the left, as a search for them
// finds them) and, with `slashes`, every "/" written as "*" (the game writes either in the moves
// and the options). The rare characters are looked for first, so a plain field is one copy.
// `rare` says whether the whole text holds a "/" (bit 0) or a CR (bit 1) at all: mostly it holds
// neither, and then no field is searched for them.
QString fieldText(QStringView piece, bool slashes, unsigned rare) {
    QString out = piece.toString();
    if (slashes && (rare & 1) && out.contains(QLatin1Char('/'))) out.replace(QLatin1Char('/'), QLatin1Char('*'));
    if ((rare & 2) && out.contains(QLatin1Char('\r'))) out.remove(QStringLiteral("\r\n"));
    return out;
}

bool fail(QString* why, const char* text) {
    if (why) *why = QString::fromLatin1(text);
    return false;
}

bool fail(QString* why, const QString& text) {
    if (why) *why = text;
    return false;
}

// The reader's checks of a record's fields, in the order it makes them, with the field each is on.
struct FieldCheck {
    const char* field;
    const char* error;
};
constexpr FieldCheck EndCheck[] = {{"P1", "first player line does not end with \"^\""},
                                   {"P2", "second player line does not end with \"^\""},
                                   {"whatoo", "deal does not end with \"^\""},
                                   {"runs", "move stream does not end with \"^\""},
                                   {"options", "option list does not end with \"^\""},
                                   {"cont", "record has no title"}};

} // namespace

cp949::Codes ShiftEncodeCodes(const cp949::Codes& codes, int amount) {
    const int k = cappedAmount(amount);
    cp949::Codes out;
    out.reserve(codes.size());
    for (int code : codes) {
        int c = code + k;
        if (c >= 256) c -= 255;
        out.push_back(c);
    }
    return out;
}

cp949::Codes ShiftDecodeCodes(const cp949::Codes& codes, int amount) {
    const int k = cappedAmount(amount);
    cp949::Codes out;
    out.reserve(codes.size());
    for (int code : codes) out.push_back(code - k);
    return out;
}

QString ShiftEncode(const QString& text, int amount) {
    return cp949::codesToText(ShiftEncodeCodes(cp949::textToCodes(text), amount));
}

QString ShiftDecode(const QString& text, int amount) {
    return cp949::codesToText(ShiftDecodeCodes(cp949::textToCodes(text), amount));
}

bool ReadRecordBytes(const QByteArray& bytes, GameRecord& out, QString* why) {
    if (bytes.size() > MaxRecordFileSize) return fail(why, "file is larger than a record file can be");
    const QString text = unscrambleItems(bytes);
    if (text.isEmpty()) return fail(why, "file holds no record text");
    if (!text.endsWith(QLatin1String("@@"))) return fail(why, "record text does not end with \"@@\"");
    // The first ten pieces between "@@" terminators; later ones are not read.
    QStringView pieces[10];
    {
        const QStringView all(text);
        qsizetype from = 0, at = 0;
        int k = 0;
        while (k < 10 && (at = all.indexOf(QLatin1Char('@'), at)) >= 0 && at + 1 < all.size()) {
            if (all[at + 1] != QLatin1Char('@')) {
                ++at;
                continue;
            }
            pieces[k++] = all.mid(from, at - from);
            from = at += 2;
        }
    }

    // Every field whose piece is missing is empty: nothing of an earlier record survives.
    GameRecord r;
    const unsigned rare = (text.contains(QLatin1Char('/')) ? 1u : 0u) | (text.contains(QLatin1Char('\r')) ? 2u : 0u);
    r.wtime = fieldText(pieces[0], false, rare);
    r.P1 = fieldText(pieces[1], false, rare);
    r.P2 = fieldText(pieces[2], false, rare);
    r.whatoo = fieldText(pieces[3], false, rare);
    r.runs = fieldText(pieces[4], true, rare);
    r.cont = trimSpaces(pieces[5]).toString();
    r.options = fieldText(pieces[6], true, rare);
    r.id = pieces[7].toString();
    r.gos = pieces[8].toString();
    r.tags = pieces[9].toString();

    const std::pair<const QString*, const char*> checks[] = {{&r.P1, EndCheck[0].error},
                                                             {&r.P2, EndCheck[1].error},
                                                             {&r.whatoo, EndCheck[2].error},
                                                             {&r.runs, EndCheck[3].error},
                                                             {&r.options, EndCheck[4].error}};
    for (const auto& [field, error] : checks)
        if (!field->endsWith(QLatin1Char('^'))) return fail(why, error);
    if (r.cont.isEmpty()) return fail(why, EndCheck[5].error);
    out = std::move(r);
    return true;
}

bool ReadRecordFileBytes(const QByteArray& path, QByteArray& bytes, QString* why) {
    // A name with a NUL byte would name another file to the system.
    if (path.isEmpty() || path.contains('\0')) return fail(why, "no such file");
    // Opened without waiting, so that a pipe without a writer does not hold the caller up; only a
    // regular file is read.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return fail(why, errno == ENOENT || errno == ENOTDIR ? "no such file" : "file cannot be read");
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(why, S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file");
    }
    if (ok && st.st_size > MaxRecordFileSize) {
        ::close(fd);
        return fail(why, "file is larger than a record file can be");
    }
    QByteArray data;
    data.resize(ok ? qsizetype(st.st_size) + 1 : 0);
    qsizetype got = 0;
    while (ok && got < data.size()) {
        const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        got += n;
        // A file that grew while it was read: read on up to the limit, no further.
        if (got == data.size() && got <= MaxRecordFileSize) data.resize(qMin<qsizetype>(got * 2, MaxRecordFileSize + 1));
    }
    ::close(fd);
    if (!ok) return fail(why, "file cannot be read");
    data.truncate(got);
    if (data.size() > MaxRecordFileSize) return fail(why, "file is larger than a record file can be");
    bytes = std::move(data);
    return true;
}

bool ReadRecordFileAt(const QByteArray& path, GameRecord& out, QString* why) {
    QByteArray bytes;
    if (!ReadRecordFileBytes(path, bytes, why)) return false;
    return ReadRecordBytes(bytes, out, why);
}

bool ReadRecordFile(const QString& path, GameRecord& out, QString* why) {
    return ReadRecordFileAt(QFile::encodeName(path), out, why);
}

QString ComposeRecordText(const GameRecord& r) {
    const QString* parts[] = {&r.wtime, &r.P1,  &r.P2,   &r.whatoo, &r.runs, &r.cont,
                              &r.options, &r.id, &r.gos, &r.tags,   &r.memo, &r.myurl};
    QString text;
    for (const QString* p : parts) {
        text += *p;
        text += QLatin1String("@@");
    }
    return text;
}

namespace {

// The line as comma-delimited items that the reader joins back into it, for a line that holds
// both a double quote and a character that ends or trims an item: a double quote can only stand
// in an unquoted item after its first character, the others only in a quoted one. Empty when the
// line cannot be written so (a double quote after nothing but blanks and quotes since the line's
// start or the last comma or line break).
QByteArray asItems(const QByteArray& line) {
    auto isEnd = [](char c) { return c == ',' || c == '\r' || c == '\n'; };
    auto starts = [&](char c) { return c != ' ' && c != '"' && !isEnd(c); };
    const qsizetype n = line.size();
    QByteArray out;
    qsizetype p = 0;
    while (p < n) {
        if (!out.isEmpty()) out += ',';
        if (starts(line[p])) { // an unquoted item, up to the next delimiter
            qsizetype q = p;
            while (q < n && !isEnd(line[q])) ++q;
            out += line.mid(p, q - p);
            p = q;
            continue;
        }
        // A quoted item, ending where an unquoted one can take over before the next quote.
        const qsizetype quote = line.indexOf('"', p);
        if (quote < 0) {
            out += '"' + line.mid(p) + '"';
            break;
        }
        qsizetype from = quote;
        while (from > p && !isEnd(line[from - 1])) --from;
        while (from < quote && !starts(line[from])) ++from;
        if (from <= p || from == quote) return QByteArray();
        out += '"' + line.mid(p, from - p) + '"';
        p = from;
    }
    return out;
}

} // namespace

QByteArray RecordFileBytes(const GameRecord& record) {
    QByteArray line = cp949::codesToBytes(ShiftEncodeCodes(cp949::textToCodes(ComposeRecordText(record)), 1));
    const bool breaks = line.contains(',') || line.contains('\r') || line.contains('\n') || line.startsWith(' ');
    if (breaks && !line.contains('"')) {
        line = '"' + line + '"';
    } else if (breaks || line.startsWith('"')) {
        // Quotes and delimiters together: items, so that both survive where they can.
        if (const QByteArray items = asItems(line); !items.isEmpty()) line = items;
    }
    return line + "\r\n";
}

bool CheckRecordRoundTrip(const GameRecord& record, QString* why, QByteArray* checked) {
    // The fields in the order the file holds them.
    static constexpr const char* Order[] = {"wtime", "P1", "P2",  "whatoo", "runs", "cont",
                                            "options", "id", "gos", "tags",  "memo", "myurl"};
    auto fieldOf = [&](const char* name) -> const QString& { return record.field(GameRecord::fieldIndex(QLatin1String(name))); };
    auto refuse = [why](const char* name, const QString& reason) {
        return fail(why, QStringLiteral("field \"%1\" %2").arg(QLatin1String(name), reason));
    };
    // What the file's layout and code page cannot carry, said plainly.
    for (const char* name : Order) {
        const QString& value = fieldOf(name);
        if (value.contains(QLatin1String("@@")))
            return refuse(name, QStringLiteral("holds \"@@\", which separates the parts of a record file"));
        if (value.endsWith(QLatin1Char('@')))
            return refuse(name, QStringLiteral("ends with \"@\", which would run into the separator \"@@\" after it"));
        // Plain ASCII is all in the code page.
        if (std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() < 0x80; })) continue;
        const cp949::Codes codes = cp949::textToCodes(value);
        for (qsizetype i = 0, k = 0; i < value.size(); ++i, ++k) {
            const bool pair = value[i].isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate();
            if (codes[size_t(k)] == '?' && value[i] != QLatin1Char('?'))
                return refuse(name, QStringLiteral("holds \"%1\" (U+%2), which the Korean code page of record files lacks")
                                        .arg(value.mid(i, pair ? 2 : 1))
                                        .arg(QString::number(pair ? QChar::surrogateToUcs4(value[i], value[i + 1]) : value[i].unicode(), 16)
                                                 .toUpper()
                                                 .rightJustified(4, QLatin1Char('0'))));
            if (pair) ++i;
        }
    }
    // Then the file itself, read back: the whole text must come back as it was written.
    const QByteArray bytes = RecordFileBytes(record);
    const QString text = ComposeRecordText(record);
    const QString back = unscrambleItems(bytes);
    if (back != text) {
        qsizetype at = 0;
        while (at < text.size() && at < back.size() && text[at] == back[at]) ++at;
        qsizetype end = 0;
        for (const char* name : Order) {
            end += fieldOf(name).size() + 2;
            if (at < end)
                return refuse(name, QStringLiteral("would not read back the same: a record file cannot carry \"!\" right after "
                                                   "\"+\", a tab or a form feed, nor at the start of the record"));
        }
        return refuse(Order[11], QStringLiteral("would not read back the same"));
    }
    GameRecord read;
    QString readWhy;
    if (!ReadRecordBytes(bytes, read, &readWhy)) {
        for (const FieldCheck& c : EndCheck)
            if (readWhy == QLatin1String(c.error)) return refuse(c.field, QStringLiteral("is not valid: ") + readWhy);
        return fail(why, QStringLiteral("the record file would not be read back: ") + readWhy);
    }
    if (checked) *checked = bytes;
    return true;
}

bool WriteRecordFile(const QString& path, const GameRecord& record, QString* why) {
    QByteArray bytes;
    if (!CheckRecordRoundTrip(record, why, &bytes)) return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return fail(why, QStringLiteral("cannot create the file: ") + f.errorString());
    f.write(bytes);
    if (!f.commit()) return fail(why, QStringLiteral("cannot write the file: ") + f.errorString());
    return true;
}

QString RecordFileName(const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    return QStringLiteral("TGIBO-%1%2%3%4%5%6.gbo")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}
