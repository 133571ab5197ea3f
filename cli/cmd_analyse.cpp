// zivi-cli analyse FILE [--samples N] [--seed S] [--json]: weighs every decision of a record's hand
// (analysis/Analysis.h) and prints each one's alternatives, the loss of the chosen one against the
// best and its rating, then a summary per player.

#include "analysis/Analysis.h"
#include "cli/Command.h"
#include "cli/JsonOut.h"
#include "records/RecordFile.h"

#include <QFile>

namespace {

// The text padded with blanks to `columns` terminal columns: a Hangul syllable or jamo and a CJK
// character take two.
QString padToColumns(const QString& text, int columns) {
    // Counts one column per UTF-16 code unit, two for the wide ranges. For example, "국진" uses 4
    // columns, so padding it to 24 adds 20 blanks. Text already as wide as `columns`, or wider,
    // comes back unchanged and is not cut.
    int used = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // These are the Hangul Jamo, Hangul Compatibility Jamo, CJK Unified Ideographs and Hangul
        // Syllables blocks. Any code unit outside them, a surrogate half included, counts as one
        // column.
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x3130 && u <= 0x318F) || (u >= 0x4E00 && u <= 0x9FFF) ||
                          (u >= 0xAC00 && u <= 0xD7A3);
        used += wide ? 2 : 1;
    }
    return used >= columns ? text : text + QString(columns - used, QLatin1Char(' '));
}

// Gives fixed ASCII keys for the JSON output, while kindName gives the Korean labels for the text
// output. Any kind other than the three named ones falls to "play" in both.
const char* kindKey(DecisionKind k) {
    switch (k) {
    case DecisionKind::FlipTake: return "flip";
    case DecisionKind::DoublePi: return "gukjin";
    case DecisionKind::Call: return "call";
    default: return "play";
    }
}

QString kindName(DecisionKind k) {
    switch (k) {
    case DecisionKind::FlipTake: return QStringLiteral("뒤집은 패");
    case DecisionKind::DoublePi: return QStringLiteral("국진");
    case DecisionKind::Call: return QStringLiteral("고/스톱");
    default: return QStringLiteral("낼 패");
    }
}

// Every rating except Mistake and Blunder is written as "good".
const char* ratingKey(Rating r) {
    switch (r) {
    case Rating::Mistake: return "mistake";
    case Rating::Blunder: return "blunder";
    default: return "good";
    }
}

// Zero and positive values get a leading "+", and negative values keep their own sign. For
// example, 1.5 becomes "+1.50" and -0.25 becomes "-0.25".
QString signedPoints(double v) {
    return (v >= 0 ? QStringLiteral("+") : QString()) + QString::number(v, 'f', 2);
}

// Keys come out in the order written here. Points are rounded to at most three decimals through
// fixed(), and accuracy to one. A newline ends the output.
QString asJson(const HandAnalysis& a) {
    JsonOut j;
    j.beginObject();
    j.key("samples").value(a.samples);
    // The cast selects JsonOut's long long overload.
    j.key("seed").value((long long)a.seed);
    j.key("pointValue").value(a.pointValue);
    j.key("settled").value(a.settled);
    j.key("result").fixed(a.result, 3);
    j.key("unreadMoves").value(a.unreadMoves);
    j.key("curve").beginArray();
    for (double v : a.curve) j.fixed(v, 3);
    j.endArray();
    j.key("decisions").beginArray();
    for (const Decision& d : a.decisions) {
        j.beginObject();
        j.key("move").value(d.move);
        j.key("player").value(d.player);
        j.key("kind").value(kindKey(d.kind));
        j.key("chosen").value(d.chosen);
        j.key("best").value(d.best);
        j.key("loss").fixed(d.loss, 3);
        j.key("lossError").fixed(d.lossError, 3);
        j.key("rating").value(ratingKey(d.rating));
        j.key("advice").value(d.advice());
        j.key("alternatives").beginArray();
        for (const Alternative& alt : d.alternatives) {
            j.beginObject();
            j.key("text").value(alt.text);
            j.key("entry").value(WriteEntry(alt.move).toString());
            j.key("value").fixed(alt.value, 3);
            j.key("error").fixed(alt.error, 3);
            j.endObject();
        }
        j.endArray();
        j.endObject();
    }
    j.endArray();
    j.key("players").beginArray();
    for (const PlayerSummary& p : a.players) {
        j.beginObject();
        j.key("decisions").value(p.decisions);
        j.key("good").value(p.good);
        j.key("mistakes").value(p.mistakes);
        j.key("blunders").value(p.blunders);
        j.key("lost").fixed(p.lost, 3);
        j.key("accuracy").fixed(p.accuracy, 1);
        j.endObject();
    }
    j.endArray();
    j.endObject();
    return j.text() + QLatin1Char('\n');
}

// nicks is indexed by player numbers, so every decision's player must be 0 or 1.
QString asText(const HandAnalysis& a, const GameRecord& record) {
    // The players as the record names them: the nick before the first "^".
    const QString nicks[2] = {record.P1.section(QLatin1Char('^'), 0, 0), record.P2.section(QLatin1Char('^'), 0, 0)};
    QString out = QStringLiteral("분석: 결정마다 %1번, 시드 %2 (점 단위, 둔 사람 쪽에서)\n").arg(a.samples).arg(a.seed);
    for (const Decision& d : a.decisions) {
        // The move is shown counting from one, so move 0 prints as "1수". The chosen alternative's
        // text, value and error come from d.chosen, which must be a valid index into alternatives.
        QString head = QStringLiteral("%1수 %2 %3: %4 %5±%6점")
                           .arg(d.move + 1)
                           .arg(nicks[d.player], kindName(d.kind), d.alternatives[size_t(d.chosen)].text,
                                signedPoints(d.alternatives[size_t(d.chosen)].value),
                                QString::number(d.alternatives[size_t(d.chosen)].error, 'f', 2));
        // The checks run in order: a forced decision first, then a poor rating, then a good choice
        // that was not the best, and last the best choice itself.
        if (d.forced()) head += QStringLiteral(" (한 가지뿐)");
        else if (d.rating != Rating::Good)
            head += QStringLiteral(" — %1 %2 (%3, ±%4)").arg(RatingName(d.rating), RatingMark(d.rating), d.advice(),
                                                           QString::number(d.lossError, 'f', 2));
        else if (d.best != d.chosen)
            head += QStringLiteral(" — 좋은 수 (최선: %1, %2점 차 ±%3)")
                        .arg(d.alternatives[size_t(d.best)].text, QString::number(d.loss, 'f', 2),
                             QString::number(d.lossError, 'f', 2));
        else head += QStringLiteral(" — 좋은 수 (최선)");
        out += head + QLatin1Char('\n');
        // A forced decision has only one alternative, so no list is printed for it.
        if (d.forced()) continue;
        // Each row pads the text to 24 columns and right-aligns the value in 7 characters. When
        // chosen and best are the same index, the row shows "선택".
        for (size_t i = 0; i < d.alternatives.size(); ++i) {
            const Alternative& alt = d.alternatives[i];
            out += QStringLiteral("    %1 %2±%3%4\n")
                       .arg(padToColumns(alt.text, 24))
                       .arg(signedPoints(alt.value), 7)
                       .arg(QString::number(alt.error, 'f', 2))
                       .arg(int(i) == d.chosen ? QStringLiteral("  선택") : int(i) == d.best ? QStringLiteral("  최선") : QString());
        }
    }
    if (a.unreadMoves) out += QStringLiteral("읽지 못한 수: %1\n").arg(a.unreadMoves);
    // The result is given from the first player's side.
    out += QStringLiteral("결과 (%1 쪽): %2점\n").arg(nicks[0], signedPoints(a.result));
    for (int p = 0; p < 2; ++p) {
        const PlayerSummary& s = a.players[size_t(p)];
        // The loss in won is lost × pointValue, rounded to a whole number. For example, 2.5 points
        // at a point value of 100 prints "250원".
        out += QStringLiteral("%1: 결정 %2, 좋은 수 %3, 실수 %4, 악수 %5, 실수로 잃은 기대값 %6점 (%7원), 정확도 %8%\n")
                   .arg(nicks[p])
                   .arg(s.decisions)
                   .arg(s.good)
                   .arg(s.mistakes)
                   .arg(s.blunders)
                   .arg(QString::number(s.lost, 'f', 1), QString::number(s.lost * a.pointValue, 'f', 0),
                        QString::number(s.accuracy, 'f', 1));
    }
    return out;
}

int analyse(const QStringList& args) {
    QString file;
    int fileAt = -1;
    AnalysisOptions options;
    bool json = false, ok = true;
    // The loop stops at the first bad argument, because ok is part of the loop condition.
    for (int i = 0; i < args.size() && ok; ++i) {
        if (args[i] == QLatin1String("--samples") && i + 1 < args.size()) {
            options.samples = args[++i].toInt(&ok);
            // A sample count outside 2 to 1,000,000, or one that is not a number, ends in the
            // usage message.
            ok = ok && options.samples >= 2 && options.samples <= 1000000;
        } else if (args[i] == QLatin1String("--seed") && i + 1 < args.size()) {
            options.seed = args[++i].toULongLong(&ok);
        } else if (args[i] == QLatin1String("--json")) {
            json = true;
        } else if (file.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            file = args[i];
            fileAt = i;
        } else {
            ok = false;
        }
    }
    // Exit code 2 covers bad usage and an unreadable record, and 0 means the analysis was printed.
    if (!ok || file.isEmpty()) {
        PrintError(QStringLiteral("usage: zivi-cli analyse FILE [--samples N] [--seed S] [--json]"));
        return 2;
    }
    GameRecord record;
    // ReadRecordArgument receives the whole argument list and the file's index, not the path.
    if (!ReadRecordArgument(args, fileAt, record)) return 2;
    const HandAnalysis a = AnalyseHand(record, options);
    PrintOut(json ? asJson(a) : asText(a, record));
    return 0;
}

// A namespace-scope Command holds the name, the usage line and the handler, and is built at
// program start.
const Command analyseCmd("analyse", "analyse FILE [--samples N] [--seed S] [--json]", analyse);

} // namespace
