// zivi-cli generate --count N --seed S [--out DIR] [--bonus K] [--db FILE] [--server-layout DIR]
// [--days D] [--myid ID]: hands dealt and played by the engine's rules, written as record files
// and/or stored in a record database and/or laid out as the legendary records of a stand-in web
// server (zivi-cli serve); with none of these only generated and timed.

#include "browser/store/RecordDb.h"
#include "cli/Command.h"
#include "play/Generator.h"
#include "records/RecordFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* Usage =
    "generate --count N --seed S [--out DIR] [--bonus K] [--db FILE] [--server-layout DIR] [--days D] [--myid ID]";

// A small generator of its own for the spread and the owners, so that the hands stay those of
// the seed.
struct SplitMix {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double unit() { return double(next() >> 11) / double(1ull << 53); } // [0, 1)
};

// When each record was played and stored: the `days` days up to today, busier on some days than
// on others (a day's weight 1/(0.1 + u): the busiest of a year holds about four times the
// average), in time order, so that record numbers grow with the time. Today's times end now.
QList<QDateTime> spreadTimes(long long count, int days, SplitMix& rng) {
    std::vector<double> weight(static_cast<size_t>(days));
    double total = 0;
    for (double& w : weight) total += (w = 1.0 / (0.1 + rng.unit()));
    std::vector<long long> perDay(static_cast<size_t>(days));
    std::vector<std::pair<double, int>> remainders;
    long long given = 0;
    for (int d = 0; d < days; ++d) {
        const double exact = double(count) * weight[size_t(d)] / total;
        perDay[size_t(d)] = (long long)std::floor(exact);
        given += perDay[size_t(d)];
        remainders.emplace_back(exact - std::floor(exact), d);
    }
    std::sort(remainders.begin(), remainders.end(), std::greater<>());
    for (size_t k = 0; given < count; ++k, ++given) ++perDay[size_t(remainders[k % remainders.size()].second)];

    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    QList<QDateTime> times;
    times.reserve(count);
    for (int d = 0; d < days; ++d) {
        const QDate day = today.addDays(d - (days - 1));
        const int limit = d == days - 1 ? now.time().msecsSinceStartOfDay() / 1000 + 1 : 86400;
        std::vector<int> secs(static_cast<size_t>(perDay[size_t(d)]));
        for (int& s : secs) s = int(rng.next() % uint64_t(limit));
        std::sort(secs.begin(), secs.end());
        for (int s : secs) times.append(QDateTime(day, QTime::fromMSecsSinceStartOfDay(s * 1000)));
    }
    return times;
}

// A title of a legendary record's file name: no "-" (the name's separator), no "/" or "\\", no
// character a web address or a page would read otherwise, no control character.
QString titlePart(const QString& text, const char* fallback) {
    QString out;
    for (const QChar c : text)
        if (c.isPrint() && !QStringLiteral("-/\\%?#&<>\"'.,+").contains(c)) out += c;
    out = out.trimmed();
    return out.isEmpty() ? QString::fromUtf8(fallback) : out;
}

// The file name of a legendary record on the stand-in server: <title>-<YYYY>-<MM>-<DD>-<title>.gbo,
// the winner's nick in brackets and the record's title, numbered when the day has the name already.
QString layoutName(const GeneratedHand& hand, const QDate& day, QSet<QString>& taken) {
    const QString& line = hand.winner == 1 ? hand.record.P2 : hand.record.P1;
    const QString first = QLatin1Char('[') + titlePart(line.section(QLatin1Char('^'), 0, 0), "무명") + QLatin1Char(']');
    const QString second = titlePart(hand.record.cont, "명승부");
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("%1-%2-%3%4.gbo")
                                 .arg(first, day.toString(QStringLiteral("yyyy-MM-dd")), second,
                                      n == 1 ? QString() : QStringLiteral(" %1").arg(n));
        if (!taken.contains(name)) {
            taken.insert(name);
            return name;
        }
    }
}

// A file descriptor closed when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Gives folder `to` a hard link to every entry of folder `from` it lacks, sub-folders as folders
// of links; false when one cannot be made (another file system, a file the rules of links keep).
bool linkMissing(int from, int to) {
    const int again = ::openat(from, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (again < 0) return false;
    DIR* dir = ::fdopendir(again);
    if (!dir) {
        ::close(again);
        return false;
    }
    bool ok = true;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        struct stat st;
        if (::fstatat(to, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) continue; // written anew
        if (::fstatat(from, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            break;
        }
        if (S_ISDIR(st.st_mode)) {
            if (::mkdirat(to, e->d_name, st.st_mode & 07777) != 0) {
                ok = false;
                break;
            }
            const Fd sub(::openat(from, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            const Fd copy(::openat(to, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.fd < 0 || copy.fd < 0 || !linkMissing(sub.fd, copy.fd)) {
                ok = false;
                break;
            }
            ::fchmod(copy.fd, st.st_mode & 07777);
        } else if (::linkat(from, e->d_name, to, e->d_name, 0) != 0) {
            ok = false;
            break;
        }
    }
    ::closedir(dir);
    return ok;
}

// A folder whose new files appear all at once. They are written plainly into a hidden folder
// beside it; at the end one sync of the file system puts them on the disk and one rename puts the
// folder in place. A folder that held files already lends them to the new one by hard links, and
// the two trade places: a crash leaves either the old folder or the whole new one, and at worst
// the hidden one beside it. Where the links cannot be made (a mount or another user's file in
// the folder, a file system without the trade), the new files are renamed into the old folder one
// by one, after the same one sync.
class StagedFolder {
public:
    StagedFolder() = default;
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;
    ~StagedFolder() {
        if (!staging_.isEmpty()) QDir(QFile::decodeName(staging_)).removeRecursively();
    }

    // Makes the hidden folder (and the target's parent folders); false when either cannot be made
    // or the target is no folder.
    bool open(const QString& target) {
        const QFileInfo info(target);
        if (info.exists() && !info.isDir()) return false;
        // A link to a folder stays a link: the folder it names is the one replaced.
        const QString path = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
        target_ = QFile::encodeName(QDir::cleanPath(path));
        const qsizetype slash = target_.lastIndexOf('/');
        QByteArray pattern = target_.left(slash + 1) + '.' + target_.mid(slash + 1) + ".new-XXXXXX";
        if (slash < 0 || target_.size() == slash + 1 || !::mkdtemp(pattern.data())) {
            // No room beside it (the root, a parent not ours): staged inside the folder itself.
            if (!QDir().mkpath(path)) return false;
            pattern = target_ + "/.zivi-new-XXXXXX";
            if (!::mkdtemp(pattern.data())) return false;
            inside_ = true;
        }
        staging_ = pattern;
        // A new folder as mkdir makes it, not as private as a temporary one.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(staging_.constData(), 0777 & ~mask);
        return true;
    }

    bool write(const QString& name, const QByteArray& bytes, QString* why) {
        const QByteArray file = QFile::encodeName(name);
        const Fd f(::open((staging_ + '/' + file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        qsizetype done = 0;
        while (f.fd >= 0 && done < bytes.size()) {
            const ssize_t n = ::write(f.fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += n;
        }
        if (f.fd < 0 || done < bytes.size()) {
            *why = systemError();
            return false;
        }
        written_.append(file);
        return true;
    }

    // Puts the new files in place; false, with `why`, when they could not be.
    bool commit(QString* why) {
        const Fd staged(::open(staging_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (staged.fd < 0) return fail(why);
        struct stat st;
        const bool exists = !inside_ && ::stat(target_.constData(), &st) == 0;
        bool linked = false;
        if (exists) {
            const Fd old(::open(target_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            linked = old.fd >= 0 && linkMissing(old.fd, staged.fd);
            if (linked) ::fchmod(staged.fd, st.st_mode & 07777);
        }
        if (::syncfs(staged.fd) != 0) return fail(why);
        if (!inside_ && !exists) {
            if (::rename(staging_.constData(), target_.constData()) != 0) return fail(why);
            staging_.clear();
            syncParent();
            return true;
        }
        if (linked &&
            ::renameat2(AT_FDCWD, staging_.constData(), AT_FDCWD, target_.constData(), RENAME_EXCHANGE) == 0) {
            syncParent(); // the old folder, now under the hidden name, goes with this object
            return true;
        }
        // One by one into the folder as it is.
        const Fd into(::open(target_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (into.fd < 0) return fail(why);
        for (const QByteArray& name : written_)
            if (::renameat(staged.fd, name.constData(), into.fd, name.constData()) != 0) return fail(why);
        ::fsync(into.fd);
        return true;
    }

private:
    bool fail(QString* why) {
        *why = systemError();
        return false;
    }
    // The folder's new name on the disk: its parent synced.
    void syncParent() {
        const Fd parent(::open(target_.left(std::max<qsizetype>(target_.lastIndexOf('/'), 1)).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (parent.fd >= 0) ::fsync(parent.fd);
    }

    QByteArray target_, staging_;
    QList<QByteArray> written_;
    bool inside_ = false;
};

// Makes `id` the record's owner and first player.
void setOwner(GameRecord& r, const QString& id) {
    const qsizetype a = r.P1.indexOf(QLatin1Char('^'));
    const qsizetype b = a < 0 ? -1 : r.P1.indexOf(QLatin1Char('^'), a + 1);
    if (b > a) r.P1 = r.P1.left(a + 1) + id + r.P1.mid(b);
    r.id = id;
}

int generate(const QStringList& args) {
    long long count = -1, seed = 1;
    int bonus = -1, days = 0;
    QString outDir, dbPath, myId, layoutDir;
    bool ok = true;
    for (int i = 0; i + 1 < args.size() && ok; i += 2) {
        const QString& key = args[i];
        const QString& value = args[i + 1];
        if (key == QLatin1String("--count")) count = value.toLongLong(&ok);
        else if (key == QLatin1String("--seed")) seed = value.toLongLong(&ok);
        else if (key == QLatin1String("--bonus")) bonus = value.toInt(&ok);
        else if (key == QLatin1String("--out")) outDir = value;
        else if (key == QLatin1String("--db")) dbPath = value;
        else if (key == QLatin1String("--days")) days = value.toInt(&ok);
        else if (key == QLatin1String("--myid")) myId = value;
        else if (key == QLatin1String("--server-layout")) layoutDir = value;
        else ok = false;
    }
    const bool dated = !dbPath.isEmpty() || !layoutDir.isEmpty();
    if (days == 0 && dated) days = 7;
    if (!ok || args.size() % 2 != 0 || count < 0 || bonus < -1 || bonus > 5 || days < 0 || days > 36500 ||
        (days > 0 && !dated)) {
        PrintError(QStringLiteral("usage: zivi-cli %1").arg(QLatin1String(Usage)));
        return 2;
    }
    // The record files appear when all are written.
    StagedFolder outFiles, layoutFiles;
    for (const auto& [dir, files] : {std::pair{outDir, &outFiles}, std::pair{layoutDir, &layoutFiles}}) {
        if (!dir.isEmpty() && !files->open(dir)) {
            PrintError(QStringLiteral("%1: cannot create the folder").arg(dir));
            return 2;
        }
    }
    auto writeRecord = [](StagedFolder& files, const QString& dir, const QString& name, const GameRecord& record) {
        QString why;
        QByteArray bytes;
        if (CheckRecordRoundTrip(record, &why, &bytes) && files.write(name, bytes, &why)) return true;
        PrintError(QStringLiteral("%1: cannot write the record file: %2").arg(QDir(dir).filePath(name), why));
        return false;
    };
    QSet<QString> laidOut;
    if (!layoutDir.isEmpty())
        for (const QString& name : QDir(layoutDir).entryList(QDir::Files)) laidOut.insert(name);
    // The database: opened (made when new) before anything is generated; all records in one
    // transaction.
    std::optional<RecordDb> db;
    if (!dbPath.isEmpty()) {
        db.emplace(dbPath, RecordDb::Open::CreateIfMissing);
        if (!db->isOpen() || !db->beginBatch()) {
            PrintError(QStringLiteral("%1: cannot write the record database: %2").arg(dbPath, db->lastError()));
            return 2;
        }
    }
    SplitMix rng{uint64_t(seed) ^ 0x5EED5EED5EED5EEDull};
    const QList<QDateTime> times = dated ? spreadTimes(count, days, rng) : QList<QDateTime>();
    long long stored = 0, duplicates = 0, own = 0;

    RecordGenerator gen{uint64_t(seed)};
    std::array<long long, size_t(Event::Count)> seen{};
    long long moves = 0;
    qint64 generatingNs = 0;
    QElapsedTimer clock;
    for (long long i = 0; i < count; ++i) {
        clock.start();
        GeneratedHand hand = gen.next(bonus);
        generatingNs += clock.nsecsElapsed();
        // About one hand in three is the user's own.
        if (!myId.isEmpty() && rng.next() % 3 == 0) {
            setOwner(hand.record, myId);
            ++own;
        }
        if (dated) hand.record.wtime = times[qsizetype(i)].toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        moves += hand.moves;
        for (size_t e = 0; e < seen.size(); ++e) seen[e] += hand.events[e];
        if (!outDir.isEmpty() &&
            !writeRecord(outFiles, outDir, QStringLiteral("gen-%1.gbo").arg(i + 1, 5, 10, QLatin1Char('0')), hand.record))
            return 2;
        if (!layoutDir.isEmpty() &&
            !writeRecord(layoutFiles, layoutDir, layoutName(hand, times[qsizetype(i)].date(), laidOut), hand.record))
            return 2;
        if (db) {
            switch (db->saveRecord(hand.record, times[qsizetype(i)].date())) {
            case RecordDb::SaveResult::Saved: ++stored; break;
            case RecordDb::SaveResult::Duplicate: ++duplicates; break;
            case RecordDb::SaveResult::Failed:
                db->rollbackBatch();
                PrintError(QStringLiteral("%1: cannot store a record: %2; nothing was stored").arg(dbPath, db->lastError()));
                return 2;
            }
        }
    }
    if (db && !db->commitBatch()) {
        PrintError(QStringLiteral("%1: cannot store the records: %2; nothing was stored").arg(dbPath, db->lastError()));
        return 2;
    }
    for (const auto& [dir, files] : {std::pair{outDir, &outFiles}, std::pair{layoutDir, &layoutFiles}}) {
        QString why;
        if (!dir.isEmpty() && !files->commit(&why)) {
            PrintError(QStringLiteral("%1: cannot put the record files in place: %2").arg(dir, why));
            return 2;
        }
    }
    QString report;
    for (size_t e = 0; e < seen.size(); ++e)
        report += QStringLiteral("%1\t%2\n").arg(seen[e], 6).arg(QString::fromUtf8(EventName(Event(e))));
    const double secs = generatingNs / 1e9;
    report += QStringLiteral("generated %1 records, %2 moves in %3 s: %4 records/s\n")
                  .arg(count)
                  .arg(moves)
                  .arg(secs, 0, 'f', 3)
                  .arg(secs > 0 ? count / secs : 0.0, 0, 'f', 0);
    if (!myId.isEmpty()) report += QStringLiteral("%1 records owned by %2\n").arg(own).arg(myId);
    if (!layoutDir.isEmpty())
        report += QStringLiteral("laid out %1 legendary records in %2 over %3 days\n").arg(count).arg(layoutDir).arg(days);
    if (db)
        report += QStringLiteral("stored %1 records in %2 over %3 days (%4 duplicates skipped)\n")
                      .arg(stored)
                      .arg(dbPath)
                      .arg(days)
                      .arg(duplicates);
    PrintOut(report);
    return 0;
}

const Command generateCmd("generate", Usage, generate);

} // namespace
