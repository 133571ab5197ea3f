#include "browser/stats/SummaryJob.h"

SummaryUpdateResult UpdateSummaries(const QString&, const SummaryUpdateOptions&,
                                    const std::function<void(qint64, qint64)>&, const std::atomic_bool*) {
    return {};
}

struct SummaryJob::Impl {
    QString file;
    SummaryUpdateOptions options;
};

SummaryJob::SummaryJob(QString dbFile, QObject* parent, SummaryUpdateOptions options)
    : QObject(parent), d_(std::make_unique<Impl>()) {
    d_->file = std::move(dbFile);
    d_->options = options;
}
SummaryJob::~SummaryJob() = default;
void SummaryJob::start() {}
void SummaryJob::cancel() {}
bool SummaryJob::isRunning() const { return false; }
bool SummaryJob::wait(int) { return true; }
