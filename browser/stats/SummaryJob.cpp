#include "browser/stats/SummaryJob.h"

#include "browser/stats/Summarize.h"
#include "browser/store/RecordDb.h"
#include "browser/store/SummaryCache.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <limits>
#include <thread>
#include <vector>

namespace {

struct Pending {
    qint64 nums = 0;
    GameRecord record;
};

// The next rows without a current summary below record number `below`, newest first (the rows
// of today's list fill in first), at most `limit`.
bool ReadPending(const RecordDb& db, qint64 below, int limit, std::vector<Pending>& out, QString& error) {
    out.clear();
    QSqlQuery q(QSqlDatabase::database(db.connectionName(), false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT g.nums, g.P1, g.P2, g.whatoo, g.runs, g.options, g.id, g.gos "
                             "FROM gdata g LEFT JOIN gdata_summary s ON s.nums = g.nums "
                             "WHERE g.nums < ? AND s.nums IS NULL ORDER BY g.nums DESC LIMIT ?"));
    q.addBindValue(below);
    q.addBindValue(limit);
    if (!q.exec()) {
        error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        Pending p;
        p.nums = q.value(0).toLongLong();
        p.record.P1 = q.value(1).toString();
        p.record.P2 = q.value(2).toString();
        p.record.whatoo = q.value(3).toString();
        p.record.runs = q.value(4).toString();
        p.record.options = q.value(5).toString();
        p.record.id = q.value(6).toString();
        p.record.gos = q.value(7).toString();
        out.push_back(std::move(p));
    }
    if (q.lastError().isValid()) {
        error = q.lastError().text();
        return false;
    }
    return true;
}

} // namespace

SummaryUpdateResult UpdateSummaries(const QString& dbFile, const SummaryUpdateOptions& options,
                                    const std::function<void(qint64, qint64)>& progress,
                                    const std::atomic_bool* cancel) {
    SummaryUpdateResult result;
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    RecordDb db(dbFile, RecordDb::Open::ExistingOnly);
    if (!db.isOpen()) {
        result.ok = false;
        result.error = db.lastError();
        return result;
    }
    if (db.isReadOnly()) {
        result.ok = false;
        result.error = QStringLiteral("%1: the file is read-only").arg(dbFile);
        return result;
    }
    SummaryCache cache(db);
    if (!cache.isReady()) {
        result.ok = false;
        result.error = cache.lastError();
        return result;
    }
    if (options.verifyContent && cache.dropChanged() < 0) {
        result.ok = false;
        result.error = cache.lastError();
        return result;
    }
    result.total = cache.missingCount();
    if (result.total < 0) {
        result.ok = false;
        result.error = cache.lastError();
        return result;
    }
    if (progress) progress(0, result.total);

    // The summaries' indexes take their rows in no order: a page cache that holds them spares
    // reading and journalling their pages again for every batch (this connection's only).
    {
        QSqlQuery pragma(QSqlDatabase::database(db.connectionName(), false));
        pragma.exec(QStringLiteral("PRAGMA cache_size = -65536"));
    }
    const int threads = std::max(1, options.threads > 0 ? options.threads : QThread::idealThreadCount());
    const int batch = std::max(1, options.batch);
    // A pipeline: while the workers replay one batch, this thread stores the batch before and
    // reads the next, then joins the workers.
    std::vector<Pending> pending, next;
    QList<HandSummary> summaries, done;
    QString error;
    qint64 sinceCommit = 0;
    QElapsedTimer held; // since the write lock was taken
    if (!ReadPending(db, std::numeric_limits<qint64>::max(), batch, pending, error)) {
        result.ok = false;
        result.error = error;
        return result;
    }
    while (!pending.empty() && !cancelled()) {
        summaries.clear();
        summaries.resize(qsizetype(pending.size()));
        std::atomic<size_t> at{0};
        const auto work = [&] {
            for (size_t i; !cancelled() && (i = at.fetch_add(1)) < pending.size();)
                summaries[qsizetype(i)] = SummarizeRecord(pending[i].record, pending[i].nums);
        };
        std::vector<std::thread> pool;
        for (int t = 0; t < threads && size_t(t) < pending.size(); ++t)
            pool.emplace_back(work);
        bool ok = true;
        if (!done.isEmpty()) {
            if (!db.inBatch()) {
                ok = db.beginBatch();
                held.start();
            }
            ok = ok && cache.store(done);
            // Committed now and then, not after every batch (each commit waits for the disk), and
            // soon enough that a save of the viewer or the game never waits long for the lock.
            // Progress counts what other connections can read: what was committed.
            if (ok && ((sinceCommit += done.size()) >= options.commitRows || held.elapsed() >= options.commitMs)) {
                ok = db.commitBatch();
                if (ok) {
                    result.computed += sinceCommit;
                    if (progress) progress(std::min(result.computed, result.total), result.total);
                }
                sinceCommit = 0;
            }
            if (!ok) error = cache.lastError().isEmpty() ? db.lastError() : cache.lastError();
            done.clear();
        }
        ok = ok && ReadPending(db, pending.back().nums, batch, next, error);
        // Done with its own work, this thread helps with the batch.
        work();
        for (std::thread& t : pool)
            t.join();
        if (!ok) {
            if (db.inBatch()) db.rollbackBatch();
            result.ok = false;
            result.error = error;
            return result;
        }
        // What a cancel left undone is not stored; what was done is.
        for (const HandSummary& s : summaries)
            if (s.nums != 0) done.append(s);
        std::swap(pending, next);
        next.clear();
    }
    if (!done.isEmpty() || db.inBatch()) {
        if (!(db.inBatch() || db.beginBatch()) || !cache.store(done) || !db.commitBatch()) {
            if (db.inBatch()) db.rollbackBatch();
            result.ok = false;
            result.error = cache.lastError().isEmpty() ? db.lastError() : cache.lastError();
            return result;
        }
        result.computed += sinceCommit + done.size();
        if (progress) progress(std::min(result.computed, result.total), result.total);
    }
    result.cancelled = cancelled();
    return result;
}

struct SummaryJob::Impl {
    QString file;
    SummaryUpdateOptions options;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable ended;
    bool running = false;
    bool again = false;
    std::atomic_bool cancel{false};
};

SummaryJob::SummaryJob(QString dbFile, QObject* parent, SummaryUpdateOptions options)
    : QObject(parent), d_(std::make_unique<Impl>()) {
    d_->file = std::move(dbFile);
    d_->options = options;
}

SummaryJob::~SummaryJob() {
    d_->cancel = true;
    if (d_->thread.joinable()) d_->thread.join();
}

void SummaryJob::start() {
    std::unique_lock lock(d_->mutex);
    if (d_->running) {
        d_->again = true;
        return;
    }
    if (d_->thread.joinable()) d_->thread.join(); // a run that has ended
    d_->running = true;
    d_->again = false;
    d_->cancel = false;
    d_->thread = std::thread([this] {
        qint64 computed = 0;
        for (;;) {
            const SummaryUpdateResult r = UpdateSummaries(
                d_->file, d_->options, [this](qint64 done, qint64 total) { emit progress(done, total); }, &d_->cancel);
            computed += r.computed;
            {
                std::unique_lock lock(d_->mutex);
                if (d_->again && !r.cancelled) {
                    d_->again = false;
                    continue;
                }
            }
            emit finished(computed, r.cancelled);
            computed = 0;
            // A start while finished was being told runs again; otherwise the run is over.
            std::unique_lock lock(d_->mutex);
            if (d_->again && !d_->cancel) {
                d_->again = false;
                continue;
            }
            d_->running = false;
            d_->again = false;
            d_->ended.notify_all();
            break;
        }
    });
}

void SummaryJob::cancel() { d_->cancel = true; }

bool SummaryJob::isRunning() const {
    std::unique_lock lock(d_->mutex);
    return d_->running;
}

bool SummaryJob::wait(int ms) {
    std::unique_lock lock(d_->mutex);
    if (ms < 0) {
        d_->ended.wait(lock, [this] { return !d_->running; });
        return true;
    }
    return d_->ended.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !d_->running; });
}
