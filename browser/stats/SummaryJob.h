#pragma once
// Computing the summaries of many records: every row of `gdata` without a current summary is
// replayed on worker threads (one per core) and stored in batches, so that what was computed
// before a cancel or a crash stays.
//
// In the viewer (never waits; the signals come from the job's own thread, so connect them as
// usual: Qt queues them to the receiver's thread):
//
//     auto* job = new SummaryJob(dbFile, this);
//     connect(job, &SummaryJob::progress, bar, [bar](qint64 done, qint64 total) { ... });
//     connect(job, &SummaryJob::finished, this, [](qint64 computed, bool cancelled) { ... });
//     job->start();            // returns at once; again after a save to add the new rows
//     job->cancel();           // returns at once; the destructor cancels and waits
//
// In a script or a test (waits): UpdateSummaries(dbFile, {}, nullptr).

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

struct SummaryUpdateOptions {
    int threads = 0;            // worker threads; 0: one per core
    bool verifyContent = false; // also drops summaries whose record's content changed (reads
                                // every row; the triggers catch changes made while they exist)
    int batch = 2000;           // records read, computed and stored at a time
    int commitRows = 20000;     // summaries stored between two commits at most (and at the end),
    int commitMs = 500;         // and the longest time the write lock is held between them
};

struct SummaryUpdateResult {
    qint64 computed = 0; // summaries computed and stored
    qint64 total = 0;    // records that needed one
    bool cancelled = false;
    bool ok = true;      // false when the database could not be read or written
    QString error;
};

// Computes and stores the missing summaries of the database file `dbFile` (opened on its own
// connection). `progress` (done, total) is called from the calling thread after each batch;
// `cancel`, when given, stops the work at the next record once it turns true.
SummaryUpdateResult UpdateSummaries(const QString& dbFile, const SummaryUpdateOptions& options,
                                    const std::function<void(qint64 done, qint64 total)>& progress,
                                    const std::atomic_bool* cancel = nullptr);

class SummaryJob : public QObject {
    Q_OBJECT
  public:
    explicit SummaryJob(QString dbFile, QObject* parent = nullptr,
                        SummaryUpdateOptions options = SummaryUpdateOptions());
    ~SummaryJob() override;

    // Starts computing in the background; while a run is under way, a start asks for another run
    // once it ends (a record saved meanwhile is then summarized too).
    void start();
    // Asks the run to stop; returns at once (finished follows with cancelled true).
    void cancel();
    bool isRunning() const;
    // Waits for the run to end, at most `ms` milliseconds (-1: as long as it takes); true when
    // no run is under way any more. For tests and the command line, never the GUI thread.
    bool wait(int ms = -1);

  signals:
    void progress(qint64 done, qint64 total);
    void finished(qint64 computed, bool cancelled);

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};
