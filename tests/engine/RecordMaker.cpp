/*
 * Builds a random game record and its move stream by playing the hand in a ReplaySession while
 * writing it. The deal is a shuffle of the 48 plain cards plus up to three bonus cards, and the
 * player lines and options are random too. Each move is taken from the mover's hand or bomb cards,
 * given whatever choices the table calls for, and tried on a copy of the session. It is then
 * performed and appended to the stream. Writing stops after 40 moves, at the end of the hand, once
 * both players have made ten moves, or when the mover has nothing left.
 */
#include "RecordMaker.h"

#include "replay/Session.h"

#include <algorithm>

namespace {

QString cardText(int c) { return QString::number(c); }

// The table cards of a month.
QList<int> tableCardsOfMonth(const HandState& s, int month) {
    const TableMatches m = MatchesOnTable(s, month);
    // Only the first `m.count` entries of the match list are real matches.
    return QList<int>(m.cards.begin(), m.cards.begin() + m.count);
}

int nextFlip(const HandState& s) {
    // Scans from the deck top and skips entries of 48 and up, so the first plain card is returned;
    // -1 if there is none.
    for (int i = s.Round.DeckTop; i < s.Round.DeckEnd; ++i)
        if (s.Round.Deck[size_t(i)] < 48) return s.Round.Deck[size_t(i)];
    return -1;
}

QString moveText(const QString& code, int player, const QList<QString>& rest) {
    // For example, code "PS", player 0 and items {"18"} give "PS*0*18*".
    QString m = code + QLatin1Char('*') + QString::number(player) + QLatin1Char('*');
    for (const QString& x : rest) m += x + QLatin1Char('*');
    return m;
}

} // namespace

GameRecord MakeRandomRecord(QRandomGenerator& rng) {
    GameRecord rec;
    const int bonus = int(rng.bounded(4));
    QList<int> deal;
    for (int c = 0; c < 48 + bonus; ++c) deal.append(c);
    // A Fisher–Yates shuffle: each index i is swapped with a random index from 0 to i.
    for (int i = deal.size() - 1; i > 0; --i) std::swap(deal[i], deal[int(rng.bounded(i + 1))]);
    for (int c : deal) rec.whatoo += cardText(c) + QLatin1Char('^');
    const char* voices[] = {"M", "F"};
    rec.P1 = QStringLiteral("하나^one^%1^%2^%3^%4^0^").arg(QLatin1String(voices[rng.bounded(2)])).arg(rng.bounded(100000) * 100).arg(rng.bounded(50)).arg(rng.bounded(50));
    rec.P2 = QStringLiteral("두울^two^%1^%2^%3^%4^1^").arg(QLatin1String(voices[rng.bounded(2)])).arg(rng.bounded(100000) * 100).arg(rng.bounded(50)).arg(rng.bounded(50));
    // bounded(17) yields 0 to 16, so the MI value runs from -1 to 15.
    rec.options = QStringLiteral("MI*%1^JD*100^EN*7^ED*7^").arg(int(rng.bounded(17)) - 1);
    rec.gos = rng.bounded(2) ? QStringLiteral("-") : QStringLiteral("0");
    rec.cont = QStringLiteral("random");
    rec.wtime = QStringLiteral("2024-01-01 10:00:00");

    ReplaySession sim;
    // Loading with a stream of only "^" sets up the deal with no moves performed.
    GameRecord start = rec;
    start.runs = QStringLiteral("^");
    sim.load(start);
    // A reference into `sim`, so it follows every `sim.perform` below.
    const HandState& s = sim.state();
    int mover = s.FirstSeat;
    QString runs;
    for (int guard = 0; guard < 40 && s.End == Ending::Unfinished; ++guard) {
        if (s.Players[0].MoveCount >= 10 && s.Players[1].MoveCount >= 10) break;
        QList<int> hand;
        for (int c = 0; c < CardCount; ++c)
            if (s.Cards[size_t(c)].Place == mover) hand.append(c);
        QList<int> bombs;
        for (int i = 0; i < BombImages; ++i)
            if (s.View.BombTag[size_t(mover)][size_t(i)] == mover) bombs.append(i);
        if (hand.isEmpty() && bombs.isEmpty()) break;
        QString code = QStringLiteral("PS");
        QList<QString> items;
        int card = -1;
        // The first bomb card is played when the hand is empty, and otherwise one time in three.
        if (!bombs.isEmpty() && (hand.isEmpty() || rng.bounded(3) == 0)) {
            code = QStringLiteral("BC");
            items.append(QString::number(bombs[0]));
        } else {
            card = hand[int(rng.bounded(int(hand.size())))];
            items.append(cardText(card));
            if (card >= 48) {
                code = QStringLiteral("SP");
            } else {
                const int month = s.Cards[size_t(card)].Month;
                QList<int> same;
                for (int c : hand)
                    if (c != card && c < 48 && s.Cards[size_t(c)].Month == month) same.append(c);
                const QList<int> onTable = tableCardsOfMonth(s, month);
                // Two cards of the month in hand with one on the table always give BO; with an
                // empty table, WA half the time.
                if (same.size() == 2 && onTable.size() == 1) {
                    code = QStringLiteral("BO");
                    items.append(cardText(same[0]));
                    items.append(cardText(same[1]));
                } else if (same.size() == 2 && onTable.isEmpty() && rng.bounded(2)) {
                    code = QStringLiteral("WA");
                    items.append(cardText(same[0]));
                    items.append(cardText(same[1]));
                }
                // A table choice is added only to a plain PS move facing two cards of the month.
                if (code == u"PS" && onTable.size() == 2) {
                    items.append(QStringLiteral("CH"));
                    items.append(cardText(onTable[int(rng.bounded(2))]));
                }
            }
        }
        if (code != u"SP") {
            const int F = nextFlip(s);
            if (F >= 0) {
                QList<int> fm = tableCardsOfMonth(s, s.Cards[size_t(F)].Month);
                // A played card of the flipped card's month lands on an empty month spot, so it
                // counts as one of the two choices.
                if (card >= 0 && card < 48 && s.Cards[size_t(card)].Month == s.Cards[size_t(F)].Month && fm.isEmpty())
                    fm.append(card);
                if (fm.size() == 2) {
                    items.append(QStringLiteral("CB"));
                    items.append(cardText(fm[int(rng.bounded(2))]));
                }
            }
            if (rng.bounded(4) == 0) {
                items.append(QStringLiteral("GU"));
                items.append(QStringLiteral("1"));
            }
        }
        // What the move does without a call: is the mover then asked for one?
        ReplaySession trial = sim;
        trial.perform(moveText(code, mover, items));
        const PlayerState& after = trial.state().Players[size_t(mover)];
        // GO is chosen seven times in eight while GoCount is below 4; otherwise ST.
        if (code != u"SP" && !trial.settled() && after.Score >= 7 && after.GoScore < after.Score)
            items.append(after.GoCount < 4 && rng.bounded(8) ? QStringLiteral("GO") : QStringLiteral("ST"));
        const QString entry = moveText(code, mover, items);
        sim.perform(entry);
        runs += entry + QLatin1Char('^');
        // SP moves leave the turn with the same player.
        if (code != u"SP") mover = 1 - mover;
    }
    rec.runs = runs + QLatin1Char('^');
    if (s.End != Ending::Unfinished && s.Winner >= 0) {
        const bool ownerWon = s.Winner == 0;
        // Player 0's go count, with a "-" in front when player 0 did not win.
        rec.gos = ownerWon ? QString::number(s.Players[0].GoCount) : QStringLiteral("-") + QString::number(s.Players[0].GoCount);
    }
    return rec;
}
