#pragma once
// Searching the stored records: a query of filters answered by SQL over `gdata` and the
// summaries (gdata_summary), with the number of all records and of those that match, one page of
// rows at a time, sorted by any of the list's columns.
//
//     RecordDb db(file);
//     RecordQuery q;
//     q.text = "꽃순이";                // words anywhere in title, keywords, memo, nicknames
//     q.result = Outcome::Loss;
//     q.events = SumPibak;             // lost with 피박 (the events of the side seen)
//     q.sort = RecordQuery::SortMoney;
//     RecordSearch search(db);
//     QueryResult r = search.run(q);   // r.total, r.matches ("312개 중 27개"), r.rows
//
// Whose side a row shows: the player of `player` when given, else the record's owner (its id).
// Result, go count, money and the side's events are that player's; the opponent is the other
// seat. A record without a summary yet matches only queries that ask nothing of its summary
// (and shows as not summarized); run the SummaryJob first for a complete answer.

#include "browser/store/RecordDb.h"
#include "browser/store/SummaryCache.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct RecordQuery {
    // Words that must all occur (any case) in the title, the keywords, the memo or a nickname.
    // A word that is a player's id (or a whole nickname) as the records hold it finds that
    // player's records when no `player` is set: see RecordSearch::resolve.
    QString text;
    QString player;   // a player's id or nickname: only his hands, seen from his side
    QString owner;    // only rows whose `id` (the record's owner) is this
    QString opponent; // the other side's id or nickname (exact), or a part of the nickname
    std::optional<Outcome> result;
    int goMin = -1, goMax = -1;                      // the side's go calls; -1: no bound
    std::optional<double> moneyMin, moneyMax;        // the side's money won (negative: lost)
    uint32_t events = 0;     // SummaryEvent bits the side must all have
    uint32_t handEvents = 0; // SummaryEvent bits the hand must all have (either player)
    QDate from, to;          // stored days (ctime), inclusive; an invalid one leaves that end open
    QString day;             // one stored day, YYYY-MM-DD (the one-day list); empty: any

    enum Sort {
        SortNumber,   // the record number (the order of storing)
        SortDay,      // the stored day, then the number
        SortTime,     // the time of play (wtime)
        SortKind,     // the owner's id (구분)
        SortContent,  // the result text (내용)
        SortTitle,
        SortOpponent, // the opponent's nickname
        SortResult,
        SortPoints,
        SortMoney,
        SortGo,
        SortEvents,   // the number of events of the hand
    };
    Sort sort = SortNumber;
    bool descending = true;
    int offset = 0;
    int limit = 500; // rows of the page; 0: only the counts
};

// One row of an answer.
struct QueryRow {
    qint64 nums = 0;
    QString day;   // ctime
    QString wtime; // time of play
    QString id;    // the record's owner
    QString title, gos, options;
    bool summarized = false; // false: the figures below are not known yet, and the nicknames
                             // are the first and second player lines'
    int seat = 0;            // the side shown
    QString nick;            // the side's nickname
    QString opponentNick, opponentId;
    Outcome result = Outcome::Draw;
    int ending = 0;
    int points = 0;
    double money = 0;
    int go = 0;
    uint32_t events = 0;     // the side's SummaryEvent bits
    uint32_t handEvents = 0; // both players'
};

struct QueryResult {
    qint64 total = 0;   // all records of the database
    qint64 matches = 0; // those that match
    QList<QueryRow> rows;
    bool ok = true;
    QString error;
    // "312개 중 27개"
    QString countText() const;
};

class RecordSearch {
  public:
    explicit RecordSearch(RecordDb& db);
    // The page `q` asks for, with the counts.
    QueryResult run(const RecordQuery& q) const;
    // The query with a word of `q.text` that names a player (an id the records hold, or a whole
    // nickname) moved to `player`, when no player is set.
    RecordQuery resolve(RecordQuery q) const;
    // Whether `name` is a player's id or nickname in the records.
    bool isPlayer(const QString& name) const;

    // Parses the words of a command line or a search box into a query: plain words go to
    // `text`; "key:value" (or key=value) sets a filter: player, owner, opponent (vs),
    // result (승/패/무, win/loss/draw), go (N, N-M, N+), money (A..B, either end open), event
    // (폭탄, 흔들기, 총통, 3뻑, 광박, 피박, 멍박, 고박, 멍따, 첫뻑, 뻑, 쪽, 따닥, 싹쓸이, 미션, 고,
    // 스톱; several separated by ","), from, to, day (YYYY-MM-DD), sort (a column name, "-" in
    // front for ascending order). `error` receives the first word not understood.
    static RecordQuery Parse(const QStringList& words, QString* error = nullptr);
    // The SummaryEvent bit of an event's name (as above), 0 when unknown.
    static uint32_t EventByName(const QString& name);
    // The short marks of events for a list ("폭", "흔", "총", "3뻑", "광박", ...), in a fixed order.
    static QStringList EventMarks(uint32_t events);

  private:
    RecordDb& db_;
};
