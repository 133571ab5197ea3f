/*
 * Answers record searches with SQL over gdata and gdata_summary. RecordSearch::run first counts
 * every record, then checks whether any summary is missing. With none missing it reads only the
 * summaries (the fast form); otherwise it left-joins gdata with them. Where builds the same filter
 * text for the match count and for the page, through one Sql builder per statement, and Side picks
 * which seat's columns stand for "his" figures. Parse turns command words into a RecordQuery,
 * using the EventNames table that EventByName and EventMarks also read.
 */
#include "browser/stats/RecordQuery.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// An SQL text built piece by piece with its bound values in the order of their "?".
struct Sql {
    QString text;
    QVariantList values;
    // Appends raw SQL text with no binding; only values passed through bind() become parameters.
    Sql& operator<<(const QString& s) {
        text += s;
        return *this;
    }
    Sql& operator<<(const char* s) {
        text += QLatin1String(s);
        return *this;
    }
    // Writes a positional "?" and records its value in the same step, so values stays in the order
    // the placeholders appear in text, which is the order Run binds them by index.
    Sql& bind(const QVariant& v) {
        text += QLatin1Char('?');
        values.append(v);
        return *this;
    }
};

// A LIKE pattern that finds `word` anywhere ("%" and "_" in it stand for themselves).
QString Contains(const QString& word) {
    // Escapes the backslash before "%" and "_", so the backslashes added for them are not doubled.
    // For example "50%" becomes "%50\%%", which works only with the ESCAPE '\' that every caller
    // appends.
    QString w = word;
    w.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    w.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    w.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + w + QLatin1Char('%');
}

QString DayText(const QDate& d) { return d.toString(Qt::ISODate); }
// Normalizes a loosely written day such as "2026-1-5" to "2026-01-05" so it compares as text
// against stored days. A string that does not parse is returned unchanged, so that query simply
// matches nothing.
QString DayText(const QString& day) {
    const QDate d = QDate::fromString(day, QStringLiteral("yyyy-M-d"));
    return d.isValid() ? d.toString(Qt::ISODate) : day;
}

// The nickname of a player line: its text before the first "^".
constexpr const char* Nick1 = "substr(g.P1, 1, instr(g.P1, '^') - 1)";
constexpr const char* Nick2 = "substr(g.P2, 1, instr(g.P2, '^') - 1)";

// The side a row is seen from: the query's player's seat, else the owner's.
struct Side {
    const RecordQuery& q;
    // A column of the side's seat (`col` + 0 or 1) or of the other seat.
    void column(Sql& sql, const char* col, bool other = false) const {
        // With no player, the owner flag picks the seat. Owner 1 reads col1 and owner 0 reads
        // col0; `other` swaps them.
        if (q.player.isEmpty()) {
            sql << "(CASE s.owner WHEN 1 THEN s." << col << (other ? "0" : "1") << " ELSE s." << col
                << (other ? "1" : "0") << " END)";
            return;
        }
        // With a player, seat 0 is his when id0 or nick0 equals the name, and seat 1 otherwise.
        // This adds two bound values each time it is emitted, so every use adds its own pair of
        // parameters in text order.
        sql << "(CASE WHEN s.id0 = ";
        sql.bind(q.player);
        sql << " OR s.nick0 = ";
        sql.bind(q.player);
        sql << " THEN s." << col << (other ? "1" : "0") << " ELSE s." << col << (other ? "0" : "1") << " END)";
    }
    // Returns the shown side's seat number (0 or 1), using the same rule as column() so that
    // row.seat agrees with the columns read beside it.
    void seat(Sql& sql) const {
        if (q.player.isEmpty()) {
            sql << "s.owner";
            return;
        }
        sql << "(CASE WHEN s.id0 = ";
        sql.bind(q.player);
        sql << " OR s.nick0 = ";
        sql.bind(q.player);
        sql << " THEN 0 ELSE 1 END)";
    }
};

// The number of events of the hand: its bits counted.
QString EventCount() {
    // Sums the single bits 0 to 19 of s.events, leaving out bit 18. Rows without a summary give
    // NULL here and sort as SQL places NULLs.
    QStringList terms;
    for (int b = 0; b < 20; ++b)
        if (b != 18) terms << QStringLiteral("((s.events >> %1) & 1)").arg(b);
    return QLatin1Char('(') + terms.join(QLatin1Char('+')) + QLatin1Char(')');
}

// The conditions of a query. `fast`: every row is summarized, and the summaries alone are read
// (their copies of the list's columns and their search text); else `gdata` left-joined with them.
void Where(Sql& sql, const RecordQuery& q, bool fast, bool bigDay = false) {
    const Side side{q};
    // Starts with an always-true condition so that every filter below can be added as " AND ..."
    // in any combination.
    sql << " WHERE 1";
    for (const QString& word : q.text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The fast form searches the summary's own search text with the lowered word. The joined
        // form instead applies a LIKE over five gdata fields, including both nicknames cut from
        // the player lines.
        if (fast) {
            sql << " AND instr(s.text, lower(";
            sql.bind(word) << ")) > 0";
            continue;
        }
        const QString like = Contains(word);
        sql << " AND (g.cont LIKE ";
        sql.bind(like) << " ESCAPE '\\' OR g.tags LIKE ";
        sql.bind(like) << " ESCAPE '\\' OR g.memo LIKE ";
        sql.bind(like) << " ESCAPE '\\' OR " << Nick1 << " LIKE ";
        sql.bind(like) << " ESCAPE '\\' OR " << Nick2 << " LIKE ";
        sql.bind(like) << " ESCAPE '\\')";
    }
    // Matches the player in either seat, by id or nickname. Side then decides which of the two
    // seats the other filters read.
    if (!q.player.isEmpty()) {
        sql << " AND (s.id0 = ";
        sql.bind(q.player) << " OR s.nick0 = ";
        sql.bind(q.player) << " OR s.id1 = ";
        sql.bind(q.player) << " OR s.nick1 = ";
        sql.bind(q.player) << ")";
    }
    if (!q.owner.isEmpty()) {
        // The owner's id lives in s.owner_id for the fast form and in g.id for the joined one.
        sql << (fast ? " AND s.owner_id = " : " AND g.id = ");
        sql.bind(q.owner);
    }
    // The opponent matches on an exact id of the other seat or any part of its nickname. In the
    // joined form an unsummarized row has NULL columns here, so it drops out, as with every filter
    // on summary columns.
    if (!q.opponent.isEmpty()) {
        sql << " AND (";
        side.column(sql, "id", true);
        sql << " = ";
        sql.bind(q.opponent) << " OR ";
        side.column(sql, "nick", true);
        sql << " LIKE ";
        sql.bind(Contains(q.opponent)) << " ESCAPE '\\')";
    }
    // Also requires s.ending to be nonzero, because a hand the engine could not settle stores a
    // result that is not meant to match.
    if (q.result) {
        sql << " AND ";
        side.column(sql, "result");
        sql << " = ";
        sql.bind(int(*q.result));
        // A record the engine could not settle has no result.
        sql << " AND s.ending <> 0";
    }
    if (q.goMin >= 0) {
        sql << " AND ";
        side.column(sql, "go");
        sql << " >= ";
        sql.bind(q.goMin);
    }
    if (q.goMax >= 0) {
        sql << " AND ";
        side.column(sql, "go");
        sql << " <= ";
        sql.bind(q.goMax);
    }
    if (q.moneyMin) {
        sql << " AND ";
        side.column(sql, "money");
        sql << " >= ";
        sql.bind(*q.moneyMin);
    }
    if (q.moneyMax) {
        sql << " AND ";
        side.column(sql, "money");
        sql << " <= ";
        sql.bind(*q.moneyMax);
    }
    // All the requested bits must be present, since masking with the requested set must give the
    // set back. Bits beyond those asked are allowed.
    if (q.events) {
        sql << " AND (";
        side.column(sql, "ev");
        sql << " & ";
        sql.bind(qint64(q.events)) << ") = ";
        sql.bind(qint64(q.events));
    }
    if (q.handEvents) {
        sql << " AND (s.events & ";
        sql.bind(qint64(q.handEvents)) << ") = ";
        sql.bind(qint64(q.handEvents));
    }
    // The day range compares ISO day text. It is inclusive at both ends, and an invalid QDate
    // leaves that end open.
    const char* day = fast ? "s.day" : "g.ctime";
    if (q.from.isValid()) {
        sql << " AND " << day << " >= ";
        sql.bind(DayText(q.from));
    }
    if (q.to.isValid()) {
        sql << " AND " << day << " <= ";
        sql.bind(DayText(q.to));
    }
    if (!q.day.isEmpty()) {
        // One day: a day of a few of the rows is found by gdata's index of days (the summaries
        // have none of their own); a day of many by reading the summaries through.
        if (fast && !bigDay) sql << " AND s.nums IN (SELECT nums FROM gdata WHERE ctime = ";
        else sql << " AND " << day << " = (";
        sql.bind(DayText(q.day)) << ")";
    }
}

// Binds values by position in the order bind() recorded them. Any prepare or exec failure copies
// the driver's message into `error` and returns false.
bool Run(QSqlQuery& query, const Sql& sql, QString& error) {
    if (!query.prepare(sql.text)) {
        error = query.lastError().text();
        return false;
    }
    for (int i = 0; i < sql.values.size(); ++i)
        query.bindValue(i, sql.values[i]);
    if (!query.exec()) {
        error = query.lastError().text();
        return false;
    }
    return true;
}

} // namespace

// Formats as total first, then matches, for example "312개 중 27개".
QString QueryResult::countText() const { return QStringLiteral("%1개 중 %2개").arg(total).arg(matches); }

RecordSearch::RecordSearch(RecordDb& db) : db_(db) { SummaryCache cache(db_); }

// Runs one query that binds the same name five times: once as a gdata owner id and once for each
// id and nickname column of the summaries. A failed exec counts as false.
bool RecordSearch::isPlayer(const QString& name) const {
    if (name.isEmpty()) return false;
    QSqlQuery q(QSqlDatabase::database(db_.connectionName(), false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM gdata WHERE id = ?) OR EXISTS (SELECT 1 FROM "
                             "gdata_summary WHERE id0 = ? OR id1 = ? OR nick0 = ? OR nick1 = ?)"));
    for (int i = 0; i < 5; ++i)
        q.bindValue(i, name);
    return q.exec() && q.next() && q.value(0).toBool();
}

// Only the first word that names a player moves, and the remaining words are rejoined with single
// spaces. Each word costs one isPlayer query until one matches.
RecordQuery RecordSearch::resolve(RecordQuery q) const {
    if (!q.player.isEmpty()) return q;
    QStringList words = q.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (isPlayer(words[i])) {
            q.player = words.takeAt(i);
            q.text = words.join(QLatin1Char(' '));
            break;
        }
    }
    return q;
}

QueryResult RecordSearch::run(const RecordQuery& asked) const {
    QueryResult out;
    const RecordQuery q = resolve(asked);
    const QSqlDatabase d = QSqlDatabase::database(db_.connectionName(), false);
    if (!d.isOpen()) {
        out.ok = false;
        out.error = QStringLiteral("the database is not open");
        return out;
    }
    QSqlQuery query(d);
    query.setForwardOnly(true);
    QString error;
    // Every failure path returns the partial result with ok false, the SQL error and no rows. The
    // counts already read stay in it.
    const auto fail = [&] {
        out.ok = false;
        out.error = error;
        out.rows.clear();
        return out;
    };
    Sql total;
    total << "SELECT count(*) FROM gdata";
    if (!Run(query, total, error) || !query.next()) return fail();
    out.total = query.value(0).toLongLong();
    query.finish();

    // Every row summarized (as after the first computation): the summaries alone answer.
    const qint64 missing = SummaryCache(db_).missingCount();
    // Any unsummarized row forces the joined form, so records without a summary still count and
    // list.
    const bool fast = missing == 0;
    bool bigDay = false;
    if (fast && !q.day.isEmpty()) {
        Sql day;
        day << "SELECT count(*) FROM gdata WHERE ctime = ";
        day.bind(DayText(q.day));
        if (!Run(query, day, error) || !query.next()) return fail();
        // The day is "big" when it holds more than an eighth of all records. For example, with 800
        // records a day of 120 gives 960 > 800, so the summaries are scanned by s.day. A day of 50
        // gives 400, so it is found through gdata's ctime in a subquery.
        bigDay = query.value(0).toLongLong() * 8 > out.total;
        query.finish();
    }
    Sql count;
    count << (fast ? "SELECT count(*) FROM gdata_summary s" : "SELECT count(*) FROM gdata g LEFT JOIN gdata_summary s ON s.nums = g.nums");
    Where(count, q, fast, bigDay);
    if (!Run(query, count, error) || !query.next()) return fail();
    out.matches = query.value(0).toLongLong();
    query.finish();
    // A limit of zero or less, or no match, returns just the two counts without building a page.
    if (q.limit <= 0 || out.matches == 0) return out;

    const Side side{q};
    Sql page;
    // The fast form fills the summarized column with a constant 1. The joined form reports whether
    // a summary row was found.
    if (fast)
        page << "SELECT s.nums, s.day, s.wtime, s.owner_id, s.title, s.gos, s.options, 1, ";
    else
        page << "SELECT g.nums, g.ctime, g.wtime, g.id, g.cont, g.gos, g.options, s.nums IS NOT NULL, ";
    // The column order here must match the reading order in the loop below: 21 values, from nums
    // to the two player-line nicknames.
    side.seat(page);
    page << ", ";
    side.column(page, "nick");
    page << ", ";
    side.column(page, "nick", true);
    page << ", ";
    side.column(page, "id", true);
    page << ", ";
    side.column(page, "result");
    page << ", s.ending, s.points, ";
    side.column(page, "money");
    page << ", ";
    side.column(page, "go");
    page << ", ";
    side.column(page, "ev");
    page << ", s.events, ";
    if (fast) page << "s.nick0, s.nick1 FROM gdata_summary s";
    else page << Nick1 << ", " << Nick2 << " FROM gdata g LEFT JOIN gdata_summary s ON s.nums = g.nums";
    Where(page, q, fast, bigDay);
    page << " ORDER BY ";
    const char* dir = q.descending ? " DESC" : " ASC";
    // Every sort key is followed by the record number in the same direction, so ties have a stable
    // order across pages. SortNumber uses the number alone.
    const auto own = [&](const char* summary, const char* row) { page << (fast ? summary : row) << dir << ", "; };
    switch (q.sort) {
    case RecordQuery::SortNumber: break;
    case RecordQuery::SortDay: own("s.day", "g.ctime"); break;
    case RecordQuery::SortTime: own("s.wtime", "g.wtime"); break;
    case RecordQuery::SortKind: own("s.owner_id", "g.id"); break;
    case RecordQuery::SortContent: own("s.gos", "g.gos"); break;
    case RecordQuery::SortTitle: own("s.title", "g.cont"); break;
    case RecordQuery::SortOpponent:
        side.column(page, "nick", true);
        page << dir << ", ";
        break;
    case RecordQuery::SortResult:
        side.column(page, "result");
        page << dir << ", ";
        break;
    case RecordQuery::SortPoints: page << "s.points" << dir << ", "; break;
    case RecordQuery::SortMoney:
        side.column(page, "money");
        page << dir << ", ";
        break;
    case RecordQuery::SortGo:
        side.column(page, "go");
        page << dir << ", ";
        break;
    case RecordQuery::SortEvents: page << EventCount() << dir << ", "; break;
    }
    page << (fast ? "s.nums" : "g.nums") << dir << " LIMIT ";
    page.bind(q.limit) << " OFFSET ";
    // Negative offsets are clamped to zero.
    page.bind(std::max(0, q.offset));
    if (!Run(query, page, error)) return fail();
    while (query.next()) {
        QueryRow r;
        int i = 0;
        const auto next = [&] { return query.value(i++); };
        r.nums = next().toLongLong();
        r.day = next().toString();
        r.wtime = next().toString();
        r.id = next().toString();
        r.title = next().toString();
        r.gos = next().toString();
        r.options = next().toString();
        // For a row without a summary, the summary columns are NULL and read as zeros or empty
        // strings here.
        r.summarized = next().toBool();
        r.seat = next().toInt();
        r.nick = next().toString();
        r.opponentNick = next().toString();
        r.opponentId = next().toString();
        r.result = Outcome(next().toInt());
        r.ending = next().toInt();
        r.points = next().toInt();
        r.money = next().toDouble();
        r.go = next().toInt();
        r.events = uint32_t(next().toLongLong());
        r.handEvents = uint32_t(next().toLongLong());
        const QString nick1 = next().toString(), nick2 = next().toString();
        if (!r.summarized) {
            // Not replayed yet: the nicknames as the player lines hold them, the owner's side.
            r.nick = nick1;
            r.opponentNick = nick2;
        }
        out.rows.append(std::move(r));
    }
    // Catches an error met while stepping through rows, which exec alone does not report.
    if (query.lastError().isValid()) {
        error = query.lastError().text();
        return fail();
    }
    return out;
}

namespace {

// One searchable event: its Korean and Latin names for Parse, its SummaryEvent bit, and its short
// list mark.
struct EventName {
    const char* korean;
    const char* latin;
    uint32_t bit;
    const char* mark; // the list's mark, nullptr when the list shows none
};
// Table order fixes the order of EventMarks' output and the first match EventByName returns.
constexpr EventName EventNames[] = {
    {"폭탄", "bomb", SumBomb, "폭"},
    {"흔들기", "shake", SumShake, "흔"},
    {"총통", "chongtong", SumChongtong, "총통"},
    {"3뻑", "threeppeok", SumThreePpeok, "3뻑"},
    {"광박", "gwangbak", SumGwangbak, "광박"},
    {"피박", "pibak", SumPibak, "피박"},
    {"멍박", "meongbak", SumMeongbak, "멍박"},
    {"고박", "gobak", SumGobak, "고박"},
    {"멍따", "meongtta", SumMeongtta, nullptr},
    {"첫뻑", "firstppeok", SumFirstPpeok, nullptr},
    {"뻑", "ppeok", SumPpeok, nullptr},
    {"쪽", "kiss", SumKiss, nullptr},
    {"따닥", "ttadak", SumTtadak, nullptr},
    {"싹쓸이", "sweep", SumSweep, nullptr},
    {"미션", "mission", SumMissionKept, nullptr},
    {"오광", "fivebrights", SumFiveBrights, nullptr},
    {"고", "go", SumGo, nullptr},
    {"스톱", "stop", SumStop, nullptr},
};

} // namespace

// The Korean name must match exactly, while the Latin name is compared ignoring case. Unknown
// names give 0.
uint32_t RecordSearch::EventByName(const QString& name) {
    for (const EventName& e : EventNames)
        if (name == QString::fromUtf8(e.korean) || name.compare(QLatin1String(e.latin), Qt::CaseInsensitive) == 0)
            return e.bit;
    return 0;
}

// Skips events whose mark is nullptr, so some set bits produce no mark.
QStringList RecordSearch::EventMarks(uint32_t events) {
    QStringList marks;
    for (const EventName& e : EventNames)
        if (e.mark && (events & e.bit)) marks << QString::fromUtf8(e.mark);
    return marks;
}

RecordQuery RecordSearch::Parse(const QStringList& words, QString* error) {
    RecordQuery q;
    QStringList text;
    QString bad;
    // Only a word starting with lowercase letters followed by ":" or "=" is a filter; any other
    // word becomes search text.
    static const QRegularExpression keyValue(QStringLiteral("^([a-z]+)[:=](.*)$"));
    const auto number = [](const QString& s, bool* ok) { return s.toDouble(ok); };
    for (const QString& word : words) {
        const QRegularExpressionMatch m = keyValue.match(word);
        if (!m.hasMatch()) {
            text << word;
            continue;
        }
        const QString key = m.captured(1), value = m.captured(2);
        // An empty value makes the word a bad one, but player, owner and opponent are still set to
        // the empty value.
        bool ok = !value.isEmpty();
        if (key == QLatin1String("player")) q.player = value;
        else if (key == QLatin1String("owner")) q.owner = value;
        else if (key == QLatin1String("opponent") || key == QLatin1String("vs")) q.opponent = value;
        else if (key == QLatin1String("text")) text << value;
        else if (key == QLatin1String("result")) {
            if (value == QStringLiteral("승") || value == QLatin1String("win")) q.result = Outcome::Win;
            else if (value == QStringLiteral("패") || value == QLatin1String("loss")) q.result = Outcome::Loss;
            else if (value == QStringLiteral("무") || value == QLatin1String("draw")) q.result = Outcome::Draw;
            else ok = false;
        } else if (key == QLatin1String("go")) {
            static const QRegularExpression go(QStringLiteral("^(\\d+)(?:(\\+)|-(\\d+))?$"));
            const QRegularExpressionMatch g = go.match(value);
            ok = g.hasMatch();
            if (ok) {
                q.goMin = g.captured(1).toInt();
                // "3" gives both bounds 3, "2+" gives minimum 2 with an open maximum (-1), and
                // "1-4" gives 1 to 4.
                q.goMax = g.captured(2).isEmpty() ? (g.captured(3).isEmpty() ? q.goMin : g.captured(3).toInt()) : -1;
            }
        } else if (key == QLatin1String("money")) {
            const qsizetype dots = value.indexOf(QStringLiteral(".."));
            ok = dots >= 0;
            if (ok) {
                const QString lo = value.left(dots), hi = value.mid(dots + 2);
                bool a = true, b = true;
                if (!lo.isEmpty()) q.moneyMin = number(lo, &a);
                if (!hi.isEmpty()) q.moneyMax = number(hi, &b);
                // Either end may be empty, as in "..500" or "-1000..", but not both: ".." fails.
                ok = a && b && (!lo.isEmpty() || !hi.isEmpty());
            }
        } else if (key == QLatin1String("event") || key == QLatin1String("events") || key == QLatin1String("side")) {
            // "side" fills the seen side's bits and "event" or "events" fills the hand's. An
            // unknown name adds no bit and marks the word bad, while the known names in it still
            // apply.
            for (const QString& name : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const uint32_t bit = EventByName(name);
                if (!bit) ok = false;
                (key == QLatin1String("side") ? q.events : q.handEvents) |= bit;
            }
        } else if (key == QLatin1String("from") || key == QLatin1String("to")) {
            const QDate d = QDate::fromString(value, QStringLiteral("yyyy-M-d"));
            ok = d.isValid();
            (key == QLatin1String("from") ? q.from : q.to) = d;
        } else if (key == QLatin1String("day")) {
            ok = QDate::fromString(value, QStringLiteral("yyyy-M-d")).isValid();
            // Stores the normalized day, or the raw text when it does not parse.
            q.day = DayText(value);
        } else if (key == QLatin1String("sort")) {
            static const char* const names[] = {"number", "day",      "time",  "kind",   "content", "title",
                                                "opponent", "result", "points", "money", "go",      "events"};
            const bool ascending = value.startsWith(QLatin1Char('-'));
            const QString name = ascending ? value.mid(1) : value;
            ok = false;
            for (int i = 0; i < int(std::size(names)); ++i)
                if (name == QLatin1String(names[i])) {
                    // The position in names must follow the order of RecordQuery::Sort.
                    q.sort = RecordQuery::Sort(i);
                    ok = true;
                }
            // The direction is set even when the column name is unknown.
            q.descending = !ascending;
        } else {
            ok = false;
        }
        // Only the first bad word is reported. Later words are still parsed and applied.
        if (!ok && bad.isEmpty()) bad = word;
    }
    q.text = text.join(QLatin1Char(' '));
    if (error) *error = bad;
    return q;
}
