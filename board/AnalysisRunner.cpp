/*
 * Runs a hand analysis on one worker thread and brings its messages back to this object's thread
 * as queued calls. start cancels any earlier run, asks the lookup hook, and only starts a worker
 * when nothing is kept. Each run is tagged with generation_, so a queued progress or finished call
 * from a cancelled or replaced run is ignored.
 */
#include "board/AnalysisRunner.h"

#include <QMetaObject>

AnalysisRunner::AnalysisRunner(QObject* parent) : QObject(parent) {}

AnalysisRunner::~AnalysisRunner() {
    cancel_ = true;
    join();
}

void AnalysisRunner::join() {
    if (worker_.joinable()) worker_.join();
}

void AnalysisRunner::start(const GameRecord& record) {
    cancel();
    result_.reset();
    const int generation = ++generation_;
    if (lookup) {
        if (std::optional<HandAnalysis> kept = lookup(record, options)) {
            result_ = std::make_unique<HandAnalysis>(std::move(*kept));
            // Said after the caller's own work, as a finished worker says it.
            QMetaObject::invokeMethod(
                this, [this, generation] {
                    if (generation == generation_ && result_) emit finished();
                },
                Qt::QueuedConnection);
            return;
        }
    }
    running_ = true;
    cancel_ = false;
    emit progress(0);
    const AnalysisOptions opts = options;
    worker_ = std::thread([this, record, opts, generation] {
        int said = -1;
        auto report = [&](long long done, long long total) {
            // Example: 3 of 7 steps gives 3000 / 7 = 428. The same permille is posted only once,
            // and a total of zero reports 0.
            const int permille = total > 0 ? int(std::min<long long>(1000, done * 1000 / total)) : 0;
            if (permille == said) return;
            said = permille;
            QMetaObject::invokeMethod(
                this, [this, permille, generation] {
                    if (generation == generation_ && running_) emit progress(permille);
                },
                Qt::QueuedConnection);
        };
        auto result = std::make_shared<HandAnalysis>(AnalyseHand(record, opts, &cancel_, report));
        QMetaObject::invokeMethod(
            this, [this, result, record, opts, generation] {
                if (generation != generation_ || result->cancelled) return;
                // The worker has already posted its last message, so this join only waits for its
                // thread to end.
                join();
                running_ = false;
                result_ = std::make_unique<HandAnalysis>(*result);
                if (keep) keep(record, opts, *result_);
                emit finished();
            },
            Qt::QueuedConnection);
    });
}

void AnalysisRunner::cancel() {
    const bool was = running_;
    cancel_ = true;
    join();
    running_ = false;
    // Raising the generation also drops the queued finished call of a kept result.
    ++generation_;
    if (was) emit stopped();
}

void AnalysisRunner::clear() {
    cancel();
    result_.reset();
}
