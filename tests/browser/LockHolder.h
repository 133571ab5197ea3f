#pragma once
// Another program holding a lock on a database file: a sqlite3 process that begins a transaction
// (IMMEDIATE: a write lock, readers still read; EXCLUSIVE: nobody else reads or writes), may write
// a row of its own, and keeps the lock until told to commit.

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

class LockHolder {
  public:
    // Starts the holder; `then` is SQL run inside the transaction after the lock is taken.
    LockHolder(const QString& file, const char* lockKind, const QByteArray& then = QByteArray()) {
        const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (sqlite3.isEmpty()) {
            error_ = QStringLiteral("sqlite3 is not installed (tools/setup.sh installs it)");
            return;
        }
        proc_.setProgram(sqlite3);
        proc_.setArguments({file});
        proc_.start();
        if (!proc_.waitForStarted(10000)) {
            error_ = QStringLiteral("sqlite3 does not start");
            return;
        }
        proc_.write(QByteArray("BEGIN ") + lockKind + ";\n" + then + "\nSELECT 'locked';\n");
        // Wait for the lock, with a deadline.
        const QDeadlineTimer deadline(20000);
        while (!out_.contains("locked") && !deadline.hasExpired() && proc_.state() == QProcess::Running) {
            proc_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            out_ += proc_.readAllStandardOutput();
        }
        if (!out_.contains("locked"))
            error_ = QStringLiteral("sqlite3 did not take the lock: %1")
                         .arg(QString::fromUtf8(proc_.readAllStandardError()));
    }
    ~LockHolder() { release(); }

    bool locked() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    // Sends `sql` (e.g. ".shell sleep 0.5") before the commit, commits and waits for the end.
    bool release(const QByteArray& before = QByteArray()) {
        if (proc_.state() == QProcess::NotRunning) return proc_.exitCode() == 0;
        proc_.write(before + "\nCOMMIT;\n.quit\n");
        proc_.closeWriteChannel();
        if (!proc_.waitForFinished(20000)) {
            proc_.kill();
            proc_.waitForFinished();
            return false;
        }
        return proc_.exitStatus() == QProcess::NormalExit && proc_.exitCode() == 0;
    }
    // Sends the commands that end the lock without waiting for them: the holder sleeps `sql` first.
    void releaseLater(const QByteArray& sleepCommand) {
        proc_.write(sleepCommand + "\nCOMMIT;\n.quit\n");
        // Handed over now: the caller blocks next, and nothing would send it later.
        while (proc_.bytesToWrite() > 0 && proc_.waitForBytesWritten(10000)) {
        }
        proc_.closeWriteChannel();
    }
    bool waitForEnd() {
        return proc_.waitForFinished(20000) && proc_.exitStatus() == QProcess::NormalExit &&
               proc_.exitCode() == 0;
    }

  private:
    QProcess proc_;
    QByteArray out_;
    QString error_;
};
