// The analysis's speed: playouts from mid-hand to the settlement per second on one core, and the
// time of a whole hand's analysis at the default number of deals on every core, with the share of
// decisions whose best-against-chosen difference is known within 0.3 점.
//
// usage: bench_analysis [HANDS] [SAMPLES]
#include "analysis/Analysis.h"
#include "analysis/Playout.h"
#include "play/Generator.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int hands = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int samples = argc > 2 ? std::max(2, std::atoi(argv[2])) : DefaultSamples;
    RecordGenerator generator(2026);
    std::vector<GameRecord> records;
    while (int(records.size()) < hands) {
        GeneratedHand h = generator.next();
        if (h.moves >= 12) records.push_back(h.record);
    }

    // Playouts on one core, from the middle of each hand (a third to two thirds of its moves).
    long long playouts = 0, moves = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int round = 0; secondsSince(t0) < 3.0; ++round) {
        for (size_t i = 0; i < records.size(); ++i) {
            ReplaySession session;
            session.load(records[i]);
            session.seek(session.moveCount() / 3 + int(round % std::max(1, session.moveCount() / 3)));
            const int viewer = PlayerToMove(session.state());
            for (int k = 0; k < 200; ++k) {
                ReplaySession trial = session;
                Rng rng(MixSeed(1, i, uint64_t(round), uint64_t(k)));
                Determinize(trial, viewer, 0, rng);
                const int before = trial.movesPerformed();
                Playout(trial, viewer, rng);
                moves += trial.movesPerformed() - before;
                ++playouts;
            }
        }
    }
    const double playoutSeconds = secondsSince(t0);
    std::printf("playouts from mid-hand, one core: %.0f/s (%.1f moves each, %.2f us a playout)\n",
                double(playouts) / playoutSeconds, double(moves) / double(playouts), 1e6 * playoutSeconds / double(playouts));

    // Whole hands at the default number of deals, every core.
    AnalysisOptions options;
    options.samples = samples;
    std::vector<double> times;
    long long decisions = 0, weighed = 0, within = 0, handPlayouts = 0;
    for (const GameRecord& r : records) {
        long long total = 0;
        const auto t1 = std::chrono::steady_clock::now();
        const HandAnalysis a = AnalyseHand(r, options, nullptr, [&](long long, long long all) { total = all; });
        times.push_back(secondsSince(t1));
        handPlayouts += total;
        for (const Decision& d : a.decisions) {
            ++decisions;
            if (d.forced()) continue;
            ++weighed;
            const double err = d.lossError;
            if (err < 0.3) ++within;
        }
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    std::printf("whole hand, %d deals a decision, %u threads: mean %.2f s, median %.2f s, slowest %.2f s (%d hands, "
                "%.0f playouts a hand)\n",
                samples, std::thread::hardware_concurrency(), sum / double(times.size()), times[times.size() / 2],
                times.back(), int(times.size()), double(handPlayouts) / double(times.size()));
    std::printf("decisions: %lld, with a choice %lld, difference with the best known within 0.3 점: %.0f%%\n", decisions,
                weighed, weighed ? 100.0 * double(within) / double(weighed) : 0.0);
    return 0;
}
