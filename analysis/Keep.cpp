// An analysis kept as JSON, and the key of the hand and the settings it was made for.
#include "analysis/Analysis.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Raised whenever the figures of the same settings would change.
constexpr int AnalysisVersion = 1;

// Copies the doubles in order into a JSON array. An empty vector gives an empty array.
QJsonArray numbers(const std::vector<double>& v) {
    QJsonArray out;
    for (double x : v) out.append(x);
    return out;
}

} // namespace

// Writes every field of the analysis except the players' summary, which LoadAnalysis rebuilds from
// the decisions.
QByteArray SaveAnalysis(const HandAnalysis& a) {
    QJsonObject root;
    root[QLatin1String("version")] = AnalysisVersion;
    root[QLatin1String("samples")] = a.samples;
    // The seed is stored as a decimal string because a JSON number is a double and would lose
    // digits above 2^53. LoadAnalysis reads it back exactly with toULongLong.
    root[QLatin1String("seed")] = QString::number(a.seed);
    root[QLatin1String("settled")] = a.settled;
    root[QLatin1String("result")] = a.result;
    root[QLatin1String("pointValue")] = a.pointValue;
    root[QLatin1String("unreadMoves")] = a.unreadMoves;
    root[QLatin1String("curve")] = numbers(a.curve);
    QJsonArray decisions;
    for (const Decision& d : a.decisions) {
        QJsonObject o;
        o[QLatin1String("move")] = d.move;
        o[QLatin1String("player")] = d.player;
        o[QLatin1String("kind")] = int(d.kind);
        o[QLatin1String("chosen")] = d.chosen;
        o[QLatin1String("best")] = d.best;
        o[QLatin1String("loss")] = d.loss;
        o[QLatin1String("lossError")] = d.lossError;
        o[QLatin1String("rating")] = int(d.rating);
        QJsonArray alts;
        for (const Alternative& alt : d.alternatives) {
            QJsonObject x;
            // The move is stored as its entry text. LoadAnalysis parses it with ReadEntry and
            // refuses the whole analysis if any entry fails.
            x[QLatin1String("entry")] = WriteEntry(alt.move).toString();
            x[QLatin1String("text")] = alt.text;
            x[QLatin1String("value")] = alt.value;
            x[QLatin1String("error")] = alt.error;
            x[QLatin1String("samples")] = alt.samples;
            alts.append(x);
        }
        o[QLatin1String("alternatives")] = alts;
        decisions.append(o);
    }
    root[QLatin1String("decisions")] = decisions;
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Gives nullopt when the bytes are not a JSON object, the version differs, an entry does not read
// back, or a decision fails the range checks below. Any other missing field reads as 0, false or
// empty.
std::optional<HandAnalysis> LoadAnalysis(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject root = doc.object();
    // A missing version reads as 0 and so is refused too. Figures saved under another version are
    // recomputed, not reused.
    if (root.value(QLatin1String("version")).toInt() != AnalysisVersion) return std::nullopt;
    HandAnalysis a;
    a.samples = root.value(QLatin1String("samples")).toInt();
    a.seed = root.value(QLatin1String("seed")).toString().toULongLong();
    a.settled = root.value(QLatin1String("settled")).toBool();
    a.result = root.value(QLatin1String("result")).toDouble();
    a.pointValue = root.value(QLatin1String("pointValue")).toDouble();
    a.unreadMoves = root.value(QLatin1String("unreadMoves")).toInt();
    for (const QJsonValue v : root.value(QLatin1String("curve")).toArray()) a.curve.push_back(v.toDouble());
    for (const QJsonValue v : root.value(QLatin1String("decisions")).toArray()) {
        const QJsonObject o = v.toObject();
        Decision d;
        d.move = o.value(QLatin1String("move")).toInt();
        d.player = o.value(QLatin1String("player")).toInt();
        // Out-of-range enum values are pulled to the nearest end: a kind of 7 becomes 3 and -1
        // becomes 0. The rating is clamped the same way, to 0..2.
        d.kind = DecisionKind(std::clamp(o.value(QLatin1String("kind")).toInt(), 0, 3));
        d.loss = o.value(QLatin1String("loss")).toDouble();
        d.lossError = o.value(QLatin1String("lossError")).toDouble();
        d.rating = Rating(std::clamp(o.value(QLatin1String("rating")).toInt(), 0, 2));
        for (const QJsonValue x : o.value(QLatin1String("alternatives")).toArray()) {
            const QJsonObject alt = x.toObject();
            const std::optional<Move> m = ReadEntry(alt.value(QLatin1String("entry")).toString());
            if (!m) return std::nullopt;
            d.alternatives.push_back({*m, alt.value(QLatin1String("text")).toString(), alt.value(QLatin1String("value")).toDouble(),
                                      alt.value(QLatin1String("error")).toDouble(), alt.value(QLatin1String("samples")).toInt()});
        }
        // Chosen and best are indexes into the alternatives, so they are checked only once the
        // alternatives are read. With 3 alternatives, both must lie in 0..2.
        d.chosen = o.value(QLatin1String("chosen")).toInt();
        d.best = o.value(QLatin1String("best")).toInt();
        const int n = int(d.alternatives.size());
        if (n == 0 || d.chosen < 0 || d.chosen >= n || d.best < 0 || d.best >= n || d.player < 0 || d.player > 1)
            return std::nullopt;
        a.decisions.push_back(std::move(d));
    }
    // The players' summary is derived from the decisions, so it always matches what was loaded.
    a.players = Summarize(a.decisions);
    return a;
}

// The hash covers the record's fields and the settings, so a change to either gives a new key.
// Including AnalysisVersion means raising it changes every key.
QString AnalysisKey(const GameRecord& record, const AnalysisOptions& options) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    auto add = [&](const QString& s) {
        h.addData(s.toUtf8());
        // The 0x1f byte after each field keeps the fields apart. Without it, fields "ab","c" and
        // "a","bc" would hash alike.
        h.addData(QByteArrayView("\x1f", 1));
    };
    for (const QString& field : {record.whatoo, record.runs, record.options, record.P1, record.P2, record.gos}) add(field);
    add(QStringLiteral("%1/%2/%3/%4/%5")
            .arg(AnalysisVersion)
            .arg(options.samples)
            .arg(options.precision)
            .arg(options.maxSamples)
            .arg(options.seed));
    // The SHA-256 digest as 64 lowercase hex characters.
    return QString::fromLatin1(h.result().toHex());
}
