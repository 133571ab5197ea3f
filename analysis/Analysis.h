#pragma once
// 분석: every decision of a hand weighed from the deciding player's side. The cards he cannot see
// (the other's hand and the deck's order) are dealt again at random among themselves, many times;
// in each such deal every alternative is played to the settlement by a fast policy for both
// players, and the settlements are averaged in 점 (points; the money divided by the stake) from
// the decider's side. The same deals serve every alternative of a decision, so that their
// differences are measured closely. A seed makes every figure the same on every run, whatever the
// number of threads.
//
//     AnalysisOptions options;                 // samples, seed, threads
//     HandAnalysis a = AnalyseHand(record, options);
//     for (const Decision& d : a.decisions) ...

#include "play/Choices.h"

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Deals per alternative unless asked otherwise; the two alternatives a decision turns on get more,
// up to DefaultMaxSamples, until their difference is known within DefaultPrecision 점. A hand's
// settlement multiplies (go, shake, 피박, 고박...), so its spread is wide: a close decision needs
// thousands of deals for 0.3 점.
constexpr int DefaultSamples = 300;
constexpr double DefaultPrecision = 0.3;
constexpr int DefaultMaxSamples = 12000;

// The ratings, by the expected loss against the best alternative: under MistakeLoss a good move
// (좋은 수); from MistakeLoss a mistake (실수, "?"); from BlunderLoss a blunder (악수, "??"). A loss
// within two standard errors of nothing is not held against the player.
constexpr double MistakeLoss = 1.0;
constexpr double BlunderLoss = 3.0;

enum class Rating : uint8_t { Good, Mistake, Blunder };
QString RatingName(Rating r); // "좋은 수", "실수", "악수"
QString RatingMark(Rating r); // "", "?", "??"

// What is decided: the play (a card, a bomb, a shake, a bomb card, a bonus card, with the table
// card it takes when two match), which of two table cards the flipped card takes, card 32 as an
// animal or as double pi, go or stop.
enum class DecisionKind : uint8_t { Play, FlipTake, DoublePi, Call };

struct Alternative {
    Move move;      // the decided parts; what comes after them the policy chooses
    QString text;   // in words: "9월 열끗", "9월 폭탄", "고", "쌍피"
    double value = 0; // expected settlement in 점 from the decider's side
    double error = 0; // its standard error
    int samples = 0;  // the deals it was played in
};

struct Decision {
    int move = 0;   // the index of the record's move it belongs to (decided before that move's end)
    int player = 0; // who decided
    DecisionKind kind = DecisionKind::Play;
    std::vector<Alternative> alternatives;
    int chosen = 0;         // what the record did
    int best = 0;           // the alternative of the highest value
    double loss = 0;        // the best's value less the chosen one's; 0 when they are one
    double lossError = 0;   // the standard error of that difference (of the margin over the next
                            // best when the chosen one is the best)
    Rating rating = Rating::Good;

    bool forced() const { return alternatives.size() < 2; }
    // "9월 열끗 대신 9월 피: +1.4점" for a rated mistake; empty otherwise.
    QString advice() const;
};

struct PlayerSummary {
    int decisions = 0; // with more than one alternative
    int good = 0, mistakes = 0, blunders = 0;
    double lost = 0;     // expected 점 lost to mistakes and blunders
    double accuracy = 0; // the share of good decisions, in percent (100 with none)
};

struct HandAnalysis {
    int samples = 0;
    uint64_t seed = 0;
    bool cancelled = false;
    std::vector<Decision> decisions;
    // Player 0's expected result in 점: after the deal, then after each move; the last the actual
    // settlement once the hand is settled.
    std::vector<double> curve;
    bool settled = false;
    double result = 0; // the actual settlement for player 0, in 점
    double pointValue = 0; // the stake: money = 점 × pointValue
    int unreadMoves = 0;   // moves whose entry names no legal move: not weighed
    std::array<PlayerSummary, 2> players{};
};

struct AnalysisOptions {
    int samples = DefaultSamples; // deals per alternative of every decision
    // Then the two alternatives a decision turns on (the best and the chosen one, or the next best)
    // get more deals, up to maxSamples, until the error of their difference is under `precision`
    // 점; 0 leaves every alternative at `samples`.
    double precision = DefaultPrecision;
    int maxSamples = DefaultMaxSamples;
    uint64_t seed = 1;
    int threads = 0; // 0: every core
};

// Called now and then with the playouts done and the total; from the worker threads, one call at
// a time.
using AnalysisProgress = std::function<void(long long done, long long total)>;

// Weighs every decision of the record's hand. With `cancel` set the work stops soon and the
// result says `cancelled`.
HandAnalysis AnalyseHand(const GameRecord& record, const AnalysisOptions& options, const std::atomic<bool>* cancel = nullptr,
                         const AnalysisProgress& progress = {});

// Weighs the decisions of one move, made in the position `before` (its player the one to move):
// the play, then each answer the move gave to what it asked.
std::vector<Decision> AnalyseMove(const ReplaySession& before, const Move& made, const AnalysisOptions& options);

struct Estimate {
    double value = 0, error = 0;
};
// The expected settlement of the position from `viewer`'s side, with the fast policy for both
// players from here; a settled position's own settlement.
Estimate PositionValue(const ReplaySession& at, int viewer, const AnalysisOptions& options);

// The move a record's entry names ("PS*0*12*CH*13*"): its play and answers as written; none when
// it names no play.
std::optional<Move> ReadEntry(QStringView entry);

// The summaries of both players from their decisions.
std::array<PlayerSummary, 2> Summarize(const std::vector<Decision>& decisions);

// ---- keeping an analysis ----

// The analysis as bytes (compact JSON) and back; none when the bytes hold no analysis.
QByteArray SaveAnalysis(const HandAnalysis& a);
std::optional<HandAnalysis> LoadAnalysis(const QByteArray& bytes);
// What names a record's hand analysed with `options` (a hex SHA-256 of the record's deal, moves,
// options and players and of the settings): the same key, the same figures.
QString AnalysisKey(const GameRecord& record, const AnalysisOptions& options);
