#include "analysis/Analysis.h"

#include "analysis/Playout.h"
#include "model/CardSet.h"
#include "replay/MoveText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <thread>

QString RatingName(Rating r) {
    switch (r) {
    case Rating::Mistake: return QStringLiteral("실수");
    case Rating::Blunder: return QStringLiteral("악수");
    default: return QStringLiteral("좋은 수");
    }
}

QString RatingMark(Rating r) {
    switch (r) {
    case Rating::Mistake: return QStringLiteral("?");
    case Rating::Blunder: return QStringLiteral("??");
    default: return QString();
    }
}

QString Decision::advice() const {
    if (rating == Rating::Good || chosen == best) return QString();
    return QStringLiteral("%1 대신 %2: +%3점")
        .arg(alternatives[size_t(chosen)].text, alternatives[size_t(best)].text, QString::number(loss, 'f', 1));
}

std::optional<Move> ReadEntry(QStringView entry) {
    QStringView items[16];
    int count = 0;
    for (QStringView rest = entry; count < 16;) {
        const qsizetype star = rest.indexOf(QLatin1Char('*'));
        items[count++] = star < 0 ? rest : rest.left(star);
        if (star < 0) break;
        rest = rest.mid(star + 1);
    }
    auto number = [&](int i, int fallback) {
        bool ok = false;
        const int v = i < count ? items[i].toInt(&ok) : 0;
        return ok ? v : fallback;
    };
    if (count < 3) return std::nullopt;
    Move m;
    const QStringView code = items[0];
    int next = 3;
    if (code == u"PS") m.play.kind = Play::Card;
    else if (code == u"BO") m.play.kind = Play::Bomb;
    else if (code == u"WA") m.play.kind = Play::Shake;
    else if (code == u"BC") m.play.kind = Play::BombCard;
    else if (code == u"SP") m.play.kind = Play::BonusCard;
    else return std::nullopt;
    const int player = number(1, -1), card = number(2, -1);
    if (player != 0 && player != 1) return std::nullopt;
    m.play.player = int8_t(player);
    m.play.card = int16_t(card);
    if (m.play.kind == Play::Bomb || m.play.kind == Play::Shake) {
        m.play.others = {int16_t(number(3, -1)), int16_t(number(4, -1))};
        next = 5;
    }
    for (int i = next; i < count; ++i) {
        const QStringView item = items[i];
        if (item == u"CH") m.handTake = int16_t(number(++i, -1));
        else if (item == u"CB") m.flipTake = int16_t(number(++i, -1));
        else if (item == u"GU") m.doublePi = int8_t(number(++i, 0) == 1 ? 1 : 0);
        else if (item == u"GO") m.call = Call::Go;
        else if (item == u"ST") m.call = Call::Stop;
    }
    return m;
}

std::array<PlayerSummary, 2> Summarize(const std::vector<Decision>& decisions) {
    std::array<PlayerSummary, 2> out{};
    for (const Decision& d : decisions) {
        if (d.forced() || d.player < 0 || d.player > 1) continue;
        PlayerSummary& p = out[size_t(d.player)];
        ++p.decisions;
        if (d.rating == Rating::Good) ++p.good;
        else {
            (d.rating == Rating::Mistake ? p.mistakes : p.blunders) += 1;
            p.lost += d.loss;
        }
    }
    for (PlayerSummary& p : out) p.accuracy = p.decisions ? 100.0 * p.good / p.decisions : 100.0;
    return out;
}

namespace {

int monthOf(int card) {
    return card >= 0 && card < CardCount ? CardTable()[size_t(card)].month : 0;
}

QString playText(const Move& m) {
    const Play& p = m.play;
    QString text;
    switch (p.kind) {
    case Play::Card: text = CardName(p.card); break;
    case Play::Bomb: text = QStringLiteral("%1월 폭탄").arg(monthOf(p.card)); break;
    case Play::Shake: text = QStringLiteral("흔들고 %1").arg(CardName(p.card)); break;
    case Play::BombCard: text = QStringLiteral("폭탄패"); break;
    case Play::BonusCard: text = CardName(p.card); break;
    }
    if (m.handTake >= 0) text += QStringLiteral("→%1").arg(CardName(m.handTake));
    return text;
}

// One decision to weigh: its position, what is fixed and its alternatives' results per deal.
struct Job {
    ReplaySession base; // before the move
    int viewer = 0;
    int keepDeck = 0; // the deck's cards turned up in the move when this is decided
    Fixed fixed = Fixed::Play;
    std::vector<Move> alternatives;
    uint64_t key = 0;
    std::vector<std::vector<double>> values; // per alternative, per deal
};

// Whether two table cards are worth the same to whoever takes them (two plain pi of a month):
// then taking one or the other is no choice.
bool alike(int16_t a, int16_t b) {
    const CardInfo& x = CardTable()[size_t(a)];
    const CardInfo& y = CardTable()[size_t(b)];
    return x.month == y.month && x.kind == y.kind && x.special == y.special;
}

// Of two table cards, the one named; the first when the entry names neither.
int16_t pick(const TablePair& pair, int16_t named) {
    return named == pair.cards[1] ? pair.cards[1] : pair.cards[0];
}

// The play alternatives of the position: each legal play with each hand take; a bomb once per
// month, the bonus cards once, and of two alike hand cards (two plain pi of a month) the play and
// the shake of the first only: playing one or the other is no choice.
std::vector<Move> playAlternatives(const HandState& s) {
    std::vector<Move> out;
    uint32_t bombMonths = 0;
    bool bonus = false;
    std::vector<Play> played;
    for (const Play& p : LegalPlays(s)) {
        if (p.kind == Play::Card || p.kind == Play::Shake) {
            const bool twin = std::any_of(played.begin(), played.end(),
                                          [&](const Play& q) { return q.kind == p.kind && alike(q.card, p.card); });
            if (twin) continue;
            played.push_back(p);
        }
        if (p.kind == Play::Bomb) {
            const uint32_t bit = 1u << monthOf(p.card);
            if (bombMonths & bit) continue;
            bombMonths |= bit;
        }
        if (p.kind == Play::BonusCard) {
            if (bonus) continue;
            bonus = true;
        }
        const PlayChoices choices = ChoicesOf(s, p);
        if (choices.hand.open() && !alike(choices.hand.cards[0], choices.hand.cards[1])) {
            for (const int16_t t : choices.hand.cards) {
                Move m{p};
                m.handTake = t;
                out.push_back(m);
            }
        } else {
            Move m{p};
            m.handTake = choices.hand.cards[0];
            out.push_back(m);
        }
    }
    return out;
}

// The alternative the record's play is; -1 when none.
int matchPlay(const std::vector<Move>& alternatives, const Move& made) {
    auto samePlay = [&](const Play& p) {
        const Play& q = made.play;
        switch (q.kind) {
        case Play::BonusCard: return p.kind == Play::BonusCard;
        case Play::BombCard: return p.kind == Play::BombCard;
        case Play::Bomb: return p.kind == Play::Bomb && monthOf(p.card) == monthOf(q.card);
        case Play::Shake: return p.kind == Play::Shake && (p.card == q.card || alike(p.card, q.card));
        case Play::Card: return p.kind == Play::Card && (p.card == q.card || alike(p.card, q.card));
        }
        return false;
    };
    auto find = [&](auto&& same) {
        for (size_t i = 0; i < alternatives.size(); ++i) {
            const Move& a = alternatives[i];
            if (!same(a.play)) continue;
            // Of two hand takes the one named (the first when the entry names neither).
            if (a.handTake < 0 || a.handTake == made.handTake) return int(i);
            if (i + 1 < alternatives.size() && alternatives[i + 1].play == a.play && alternatives[i + 1].handTake == made.handTake)
                return int(i + 1);
            return int(i);
        }
        return -1;
    };
    int i = find(samePlay);
    // A card of three in the hand played onto the fourth is a bomb, whatever the entry calls it.
    if (i < 0 && made.play.kind == Play::Card)
        i = find([&](const Play& p) { return p.kind == Play::Bomb && monthOf(p.card) == monthOf(made.play.card); });
    return i;
}

// How many of the deck's cards the move turns up before its flip is known: the bonus cards on
// top and the flipped card.
int seenDeck(const HandState& s) {
    for (int i = s.Round.DeckTop; i < s.Round.DeckEnd; ++i)
        if (s.Round.Deck[size_t(i)] < 48) return i - s.Round.DeckTop + 1;
    return s.Round.DeckEnd - s.Round.DeckTop;
}

// The decisions of the move `made` in the position `before`, each with its job; false when the
// entry names no legal play.
bool prepareMove(const ReplaySession& before, const Move& made, int moveIndex, std::vector<Decision>& decisions,
                 std::vector<Job>& jobs) {
    const HandState& s = before.state();
    const int mover = PlayerToMove(s);
    if (made.play.player != mover) return false;
    const std::vector<Move> plays = playAlternatives(s);
    const int chosen = matchPlay(plays, made);
    if (chosen < 0) return false;

    auto add = [&](DecisionKind kind, Fixed fixed, std::vector<Move> alternatives, std::vector<QString> texts, int choice,
                   int keepDeck) {
        Decision d;
        d.move = moveIndex;
        d.player = mover;
        d.kind = kind;
        d.chosen = choice;
        for (size_t i = 0; i < alternatives.size(); ++i) d.alternatives.push_back({alternatives[i], texts[i]});
        Job job;
        job.base = before;
        job.viewer = mover;
        job.keepDeck = keepDeck;
        job.fixed = fixed;
        job.alternatives = std::move(alternatives);
        decisions.push_back(std::move(d));
        jobs.push_back(std::move(job));
    };

    std::vector<QString> texts;
    for (const Move& m : plays) texts.push_back(playText(m));
    add(DecisionKind::Play, Fixed::Play, plays, texts, chosen, 0);

    // The move as made, in the terms of its play.
    Move actual = plays[size_t(chosen)];
    if (actual.play.kind == Play::BonusCard) return true;
    const int keep = seenDeck(s);
    const PlayChoices choices = ChoicesOf(s, actual.play);
    if (choices.flip.open()) actual.flipTake = pick(choices.flip, made.flipTake);
    if (choices.flip.open() && !alike(choices.flip.cards[0], choices.flip.cards[1])) {
        std::vector<Move> alts;
        for (const int16_t t : choices.flip.cards) {
            Move m = actual;
            m.flipTake = t;
            alts.push_back(m);
        }
        add(DecisionKind::FlipTake, Fixed::FlipTake, alts, {CardName(alts[0].flipTake), CardName(alts[1].flipTake)},
            actual.flipTake == alts[1].flipTake ? 1 : 0, keep);
    }
    if (AsksDoublePi(before, actual)) {
        actual.doublePi = made.doublePi == 1 ? 1 : 0;
        Move animal = actual, pi = actual;
        animal.doublePi = 0;
        pi.doublePi = 1;
        add(DecisionKind::DoublePi, Fixed::DoublePi, {animal, pi}, {QStringLiteral("열끗"), QStringLiteral("쌍피")},
            actual.doublePi, keep);
    }
    if ((made.call == Call::Go || made.call == Call::Stop) && AsksCall(before, actual)) {
        Move go = actual, stop = actual;
        go.call = Call::Go;
        stop.call = Call::Stop;
        add(DecisionKind::Call, Fixed::Call, {go, stop}, {QStringLiteral("고"), QStringLiteral("스톱")},
            made.call == Call::Go ? 0 : 1, keep);
    }
    return true;
}

// The playouts of one round: for every job, each alternative's deals from what it has up to
// `want[job][alternative]`, spread over the threads in blocks of deals. Each deal's numbers come
// from its own seed, so the figures do not depend on who plays it. False when cancelled.
bool runRound(std::vector<Job>& jobs, const std::vector<std::vector<int>>& want, const AnalysisOptions& options,
              const std::atomic<bool>* cancel, const std::function<void(long long)>& played) {
    constexpr int Block = 8;
    struct Unit {
        int job, from, to;
    };
    std::vector<Unit> units;
    std::vector<std::vector<size_t>> had(jobs.size());
    for (size_t j = 0; j < jobs.size(); ++j) {
        int from = INT32_MAX, to = 0;
        for (size_t a = 0; a < jobs[j].alternatives.size(); ++a) {
            const int has = int(jobs[j].values[a].size());
            had[j].push_back(size_t(has));
            if (want[j][a] <= has) continue;
            from = std::min(from, has);
            to = std::max(to, want[j][a]);
            jobs[j].values[a].resize(size_t(want[j][a]));
        }
        for (int k = from; k < to; k += Block) units.push_back({int(j), k, std::min(to, k + Block)});
    }
    std::atomic<size_t> nextUnit{0};
    auto work = [&] {
        for (;;) {
            if (cancel && cancel->load(std::memory_order_relaxed)) return;
            const size_t u = nextUnit.fetch_add(1);
            if (u >= units.size()) return;
            const Unit& unit = units[u];
            Job& job = jobs[size_t(unit.job)];
            long long count = 0;
            for (int k = unit.from; k < unit.to; ++k) {
                ReplaySession dealt = job.base;
                dealt.setRulesOnly(true); // the playouts are never shown
                Rng dealRng(MixSeed(options.seed, job.key, uint64_t(k), 1));
                Determinize(dealt, job.viewer, job.keepDeck, dealRng);
                const uint64_t playSeed = MixSeed(options.seed, job.key, uint64_t(k), 2);
                for (size_t a = 0; a < job.alternatives.size(); ++a) {
                    if (size_t(k) < had[size_t(unit.job)][a] || k >= want[size_t(unit.job)][a]) continue;
                    ReplaySession trial = dealt;
                    Rng rng(playSeed); // the same policy's chances for every alternative
                    double v = 0;
                    if (PerformCompleted(trial, job.alternatives[a], job.fixed, rng)) v = Playout(trial, job.viewer, rng);
                    job.values[a][size_t(k)] = v;
                    ++count;
                }
            }
            played(count);
        }
    };
    int threads = options.threads > 0 ? options.threads : int(std::thread::hardware_concurrency());
    threads = int(std::clamp<size_t>(size_t(std::max(threads, 1)), 1, std::max<size_t>(1, units.size())));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return !(cancel && cancel->load());
}

struct MeanError {
    double mean = 0, error = 0;
};
MeanError meanError(const double* v, size_t n) {
    MeanError out;
    if (n == 0) return out;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += v[i];
    out.mean = sum / double(n);
    if (n > 1) {
        double sq = 0;
        for (size_t i = 0; i < n; ++i) sq += (v[i] - out.mean) * (v[i] - out.mean);
        out.error = std::sqrt(sq / double(n - 1) / double(n));
    }
    return out;
}
MeanError meanError(const std::vector<double>& v) {
    return meanError(v.data(), v.size());
}

// The difference of two alternatives over the deals both were played in.
MeanError difference(const Job& job, int a, int b) {
    const std::vector<double>& x = job.values[size_t(a)];
    const std::vector<double>& y = job.values[size_t(b)];
    const size_t n = std::min(x.size(), y.size());
    std::vector<double> d(n);
    for (size_t k = 0; k < n; ++k) d[k] = x[k] - y[k];
    return meanError(d);
}

int bestOf(const Job& job, int exclude = -1) {
    int best = -1;
    double bestValue = 0;
    for (size_t a = 0; a < job.values.size(); ++a) {
        if (int(a) == exclude) continue;
        const double v = meanError(job.values[a]).mean;
        if (best < 0 || v > bestValue) {
            best = int(a);
            bestValue = v;
        }
    }
    return best;
}

// The two alternatives whose difference a decision turns on: the best and the chosen one, or the
// best and the next when the chosen one is the best.
std::pair<int, int> contest(const Job& job, int chosen) {
    const int best = bestOf(job);
    return {best, best == chosen ? bestOf(job, best) : chosen};
}

// The figures of a decision from its job's playouts.
void weigh(Decision& d, const Job& job) {
    for (size_t a = 0; a < job.alternatives.size(); ++a) {
        const MeanError me = meanError(job.values[a]);
        d.alternatives[a].value = me.mean;
        d.alternatives[a].error = me.error;
        d.alternatives[a].samples = int(job.values[a].size());
    }
    d.best = d.chosen;
    for (size_t a = 0; a < job.alternatives.size(); ++a)
        if (d.alternatives[a].value > d.alternatives[size_t(d.best)].value) d.best = int(a);
    if (d.best == d.chosen) {
        // No loss; its error is that of the margin over the next best.
        d.loss = d.lossError = 0;
        if (job.alternatives.size() >= 2) d.lossError = difference(job, d.best, bestOf(job, d.best)).error;
        d.rating = Rating::Good;
        return;
    }
    const MeanError diff = difference(job, d.best, d.chosen);
    d.loss = diff.mean;
    d.lossError = diff.error;
    const bool clear = d.loss >= 2 * d.lossError;
    d.rating = clear && d.loss >= BlunderLoss ? Rating::Blunder : clear && d.loss >= MistakeLoss ? Rating::Mistake : Rating::Good;
}

// Every alternative gets the options' deals; then, round by round, the two alternatives a decision
// turns on get more deals until their difference is known within the options' precision (or the
// deals reach their limit).
void weighAll(std::vector<Decision>& decisions, std::vector<Job>& jobs, const AnalysisOptions& options,
              const std::atomic<bool>* cancel, const AnalysisProgress& progress, bool& cancelled) {
    const int samples = std::max(1, options.samples);
    const int limit = std::max(samples, options.maxSamples);
    long long total = 0;
    std::atomic<long long> done{0};
    std::mutex reporting;
    auto played = [&](long long count) {
        const long long now = done.fetch_add(count) + count;
        if (!progress) return;
        std::lock_guard<std::mutex> lock(reporting);
        progress(now, std::max(now, total));
    };
    std::vector<std::vector<int>> want(jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
        jobs[i].key = i;
        jobs[i].values.assign(jobs[i].alternatives.size(), {});
        want[i].assign(jobs[i].alternatives.size(), samples);
        total += (long long)samples * (long long)jobs[i].alternatives.size();
    }
    cancelled = false;
    for (int round = 0; round < 24; ++round) {
        if (!runRound(jobs, want, options, cancel, played)) {
            cancelled = true;
            return;
        }
        if (options.precision <= 0) break;
        bool more = false;
        for (size_t i = 0; i < jobs.size(); ++i) {
            if (jobs[i].alternatives.size() < 2) continue;
            const auto [a, b] = contest(jobs[i], decisions[i].chosen);
            const int n = int(std::min(jobs[i].values[size_t(a)].size(), jobs[i].values[size_t(b)].size()));
            const MeanError diff = difference(jobs[i], a, b);
            if (diff.error < options.precision || n >= limit) continue;
            // The deals that would bring the error to the precision, and a few more.
            const double ratio = diff.error / options.precision;
            const int next = int(std::min<double>(limit, std::max<double>(n + samples, std::ceil(n * ratio * ratio * 1.1))));
            for (const int alt : {a, b}) {
                total += next - int(jobs[i].values[size_t(alt)].size());
                want[i][size_t(alt)] = next;
            }
            more = true;
        }
        if (!more) break;
    }
    for (size_t i = 0; i < jobs.size(); ++i) weigh(decisions[i], jobs[i]);
}

} // namespace

std::vector<Decision> AnalyseMove(const ReplaySession& before, const Move& made, const AnalysisOptions& options) {
    std::vector<Decision> decisions;
    std::vector<Job> jobs;
    if (!prepareMove(before, made, before.movesPerformed(), decisions, jobs)) return {};
    bool cancelled = false;
    weighAll(decisions, jobs, options, nullptr, {}, cancelled);
    return decisions;
}

Estimate PositionValue(const ReplaySession& at, int viewer, const AnalysisOptions& options) {
    const int samples = std::max(1, options.samples);
    std::vector<double> values(static_cast<size_t>(samples));
    for (int k = 0; k < samples; ++k) {
        ReplaySession dealt = at;
        dealt.setRulesOnly(true);
        Rng dealRng(MixSeed(options.seed, ~0ull, uint64_t(k), 1));
        if (!at.settled()) Determinize(dealt, viewer, 0, dealRng);
        Rng rng(MixSeed(options.seed, ~0ull, uint64_t(k), 2));
        values[size_t(k)] = Playout(dealt, viewer, rng);
    }
    const MeanError me = meanError(values);
    return {me.mean, me.error};
}

HandAnalysis AnalyseHand(const GameRecord& record, const AnalysisOptions& options, const std::atomic<bool>* cancel,
                         const AnalysisProgress& progress) {
    HandAnalysis out;
    out.samples = std::max(1, options.samples);
    out.seed = options.seed;
    ReplaySession session;
    session.setRulesOnly(true);
    session.load(record);
    out.pointValue = session.state().Round.PointValueNumber;
    std::vector<Job> jobs;
    while (!session.atEnd() && !session.settled()) {
        const HandState& s = session.state();
        const HandState::Span span = s.MoveList[size_t(s.MoveIndex)];
        const std::optional<Move> made = ReadEntry(QStringView(s.Runs).mid(span.from, span.length));
        if (!made || !prepareMove(session, *made, s.MoveIndex, out.decisions, jobs)) ++out.unreadMoves;
        if (!session.next()) break;
    }
    out.settled = session.settled();
    out.result = SettlementValue(session.state(), 0);
    const int moves = session.movesPerformed();

    weighAll(out.decisions, jobs, options, cancel, progress, out.cancelled);
    if (out.cancelled) return out;
    out.players = Summarize(out.decisions);

    // Player 0's expected result after each move: the value of what the move's last decision chose.
    auto forPlayer0 = [](const Decision& d, int alternative) {
        const double v = d.alternatives[size_t(alternative)].value;
        return d.player == 0 ? v : -v;
    };
    out.curve.assign(size_t(moves) + 1, 0.0);
    if (!out.decisions.empty()) out.curve[0] = forPlayer0(out.decisions.front(), out.decisions.front().best);
    size_t next = 0;
    for (int m = 0; m < moves; ++m) {
        double v = out.curve[size_t(m)];
        while (next < out.decisions.size() && out.decisions[next].move == m) {
            v = forPlayer0(out.decisions[next], out.decisions[next].chosen);
            ++next;
        }
        out.curve[size_t(m) + 1] = v;
    }
    if (out.settled) out.curve.back() = out.result;
    return out;
}
