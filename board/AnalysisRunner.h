#pragma once
// The analysis of the replayed hand, made by worker threads while the window goes on: started by
// "분석", reporting its progress, cancellable, and kept through the window's hooks (the record
// database's cache) so that the same hand is not weighed twice.

#include "analysis/Analysis.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class AnalysisRunner : public QObject {
    Q_OBJECT
public:
    explicit AnalysisRunner(QObject* parent = nullptr);
    ~AnalysisRunner() override; // a running analysis is cancelled and waited for

    AnalysisOptions options;
    // The analysis kept for a record, and keeping a new one; unset, nothing is kept.
    std::function<std::optional<HandAnalysis>(const GameRecord&, const AnalysisOptions&)> lookup;
    std::function<void(const GameRecord&, const AnalysisOptions&, const HandAnalysis&)> keep;

    // Weighs the record's hand; a kept analysis is finished at once. A running one is cancelled.
    void start(const GameRecord& record);
    // Stops a running analysis; its result is dropped.
    void cancel();
    // Forgets the result (another hand is replayed).
    void clear();
    bool running() const { return running_; }
    // The finished analysis; null before one has finished.
    const HandAnalysis* result() const { return result_.get(); }

signals:
    void progress(int permille); // from 0 to 1000, on the window's thread
    void finished();             // result() holds the analysis
    void stopped();              // cancelled: nothing came of it

private:
    void join();

    std::thread worker_;
    std::atomic<bool> cancel_{false};
    bool running_ = false;
    int generation_ = 0;
    std::unique_ptr<HandAnalysis> result_;
};
