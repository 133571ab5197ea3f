// A generated hand replayed in the viewer's window at the real pace, twice in one window, heard
// for real: the window's sound goes to a private PulseAudio daemon with a null sink whose monitor
// parec records (NullSink.h). Every sound the bank starts during a replay is looked for in that
// recording, near the moment it was started.
//
// The recording is not compared sample for sample over its whole length: the sound server can
// stall for a few hundred milliseconds on a busy machine and long sounds overlap shorter ones, so
// each start is found on its own, by the correlation of the clip's opening with the recording in
// a window after the call. The test is skipped only when no pulseaudio program exists at all.
#include "app/AdPanel.h"
#include "board/BoardScene.h"
#include "app/MainWindow.h"
#include "tests/app/WindowParts.h"
#include "board/ReplayController.h"
#include "board/SoundBank.h"
#include "board/TimelinePlayer.h"
#include "records/AppConfig.h"
#include "records/RecordFile.h"
#include "tests/browser/FakeDialogs.h"
#include "tests/board/NullSink.h"
#include "tests/board/WaitFor.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace nullsink;

const QString GameDir = QStringLiteral(ZIVI_GAME_DIR "/");
const QString Cli = QStringLiteral(ZIVI_GAME_DIR "/zivi-cli");

// How much of a clip's opening is looked for, and how well it has to match.
constexpr int OpeningMs = 30;
constexpr double Threshold = 0.6;
// Where a start is looked for, around the frame the recording had reached when play() was called.
constexpr int SearchBeforeMs = 100, SearchAfterMs = 1500;
// How often every start is looked for again with the others' sounds taken out of the recording.
constexpr int Passes = 4;
// The share of starts that must be found, and the longest stretch without one.
constexpr double FoundShare = 0.95;
constexpr int LongestGapMs = 5000;

// A slot's sound as it is looked for: its samples as the sum of both channels, and its opening,
// the first OpeningMs from its first sound on.
struct Sound {
    std::vector<float> mono;
    qsizetype lead = 0;    // frames of silence before the first sound
    qsizetype opening = 0; // frames of the opening
    double norm = 0;       // the square root of the opening's energy
};

Sound soundOf(const std::vector<int16_t>& clip) {
    Sound o;
    const qsizetype frames = qsizetype(clip.size()) / Channels;
    o.mono.resize(size_t(frames));
    for (qsizetype f = 0; f < frames; ++f)
        o.mono[size_t(f)] = float(clip[size_t(f * Channels)]) + float(clip[size_t(f * Channels + 1)]);
    o.lead = std::max<qsizetype>(firstSound(clip), 0);
    o.opening = std::min(ms(OpeningMs), frames - o.lead);
    double energy = 0;
    for (qsizetype f = o.lead; f < o.lead + o.opening; ++f) energy += double(o.mono[size_t(f)]) * o.mono[size_t(f)];
    o.norm = std::sqrt(energy);
    return o;
}

// A sound the bank started: its slot and the recording's length at that moment.
struct Start {
    int slot;
    qsizetype frame;
};

// Where each start was found (the frame of the clip's first frame, -1: not found) and how well
// its opening matched there.
struct Heard {
    int found = 0;
    std::vector<qsizetype> at;
    std::vector<double> correlation;
};

// The starts found in a stretch of the recording from frame `first` on.
//
// The recording is the sum of every sound playing (the mixer and the null sink add them sample
// for sample), so a start is where the clip's opening correlates with the recording by Threshold
// or more: the first such frame in the start's window, refined to the best of the next 20 ms. A
// quiet clip can drown in a loud one that plays over its opening (a card's thud under a voice);
// so each start is looked for in what is left of the recording once the sounds found for every
// other start are taken out of it, and all of them again until nothing changes. Only sounds found
// in the recording are taken out: a start that was never heard leaves nothing to be found.
class Finder {
public:
    Finder(const std::vector<int16_t>& rec, qsizetype from, const std::vector<Start>& starts,
           const std::map<int, Sound>& sounds)
        : first_(std::max<qsizetype>(from, 0)), starts_(starts), sounds_(sounds) {
        const qsizetype frames = std::max<qsizetype>(qsizetype(rec.size()) / Channels - first_, 0);
        recording_.resize(size_t(frames));
        for (qsizetype f = 0; f < frames; ++f)
            recording_[size_t(f)] = float(rec[size_t((first_ + f) * Channels)]) + float(rec[size_t((first_ + f) * Channels + 1)]);
    }

    Heard find() {
        Heard h;
        h.at.assign(starts_.size(), -1);
        h.correlation.assign(starts_.size(), 0);
        for (int pass = 0; pass < Passes; ++pass) {
            const std::vector<qsizetype> before = h.at;
            for (size_t i = 0; i < starts_.size(); ++i) {
                std::vector<qsizetype> others = h.at;
                others[i] = -1;
                const auto [at, correlation] = search(i, others);
                h.at[i] = at;
                h.correlation[i] = correlation;
            }
            if (h.at == before) break;
        }
        h.found = int(std::count_if(h.at.begin(), h.at.end(), [](qsizetype at) { return at >= 0; }));
        return h;
    }

private:
    // Where the sound found at placement j stops: the bank starts a slot that still plays over
    // from its beginning, so at the next placement of its slot.
    qsizetype cutAt(const std::vector<qsizetype>& at, size_t j) const {
        qsizetype cut = at[j] + qsizetype(sounds_.at(starts_[j].slot).mono.size());
        for (size_t k = 0; k < starts_.size(); ++k)
            if (k != j && at[k] > at[j] && starts_[k].slot == starts_[j].slot) cut = std::min(cut, at[k]);
        return cut;
    }

    qsizetype end() const { return first_ + qsizetype(recording_.size()); }

    // The first frame of a start's window where its opening correlates by Threshold or more with
    // what is left of the recording once the sounds found at the other placements are taken out,
    // refined to the best frame of the 20 ms after it; -1 if there is none.
    std::pair<qsizetype, double> search(size_t i, const std::vector<qsizetype>& others) const {
        const Start& s = starts_[i];
        const Sound& o = sounds_.at(s.slot);
        const qsizetype from = std::max(s.frame - ms(SearchBeforeMs) - o.lead, first_);
        const qsizetype to = std::min(s.frame + ms(SearchAfterMs), end() - o.lead - o.opening);
        if (to < from) return {-1, 0};
        // What is left in the frames the window's openings cover.
        const qsizetype restFrom = from + o.lead, span = to - from + o.opening;
        std::vector<float> rest(recording_.begin() + (restFrom - first_), recording_.begin() + (restFrom - first_ + span));
        for (size_t j = 0; j < starts_.size(); ++j) {
            if (others[j] < 0) continue;
            const std::vector<float>& clip = sounds_.at(starts_[j].slot).mono;
            const qsizetype until = std::min(cutAt(others, j), restFrom + span);
            for (qsizetype f = std::max(others[j], restFrom); f < until; ++f)
                rest[size_t(f - restFrom)] -= clip[size_t(f - others[j])];
        }
        // Its energy summed from the window's start, to normalise the correlation.
        const float* r = rest.data();
        std::vector<double> energy(size_t(span) + 1);
        for (qsizetype k = 0; k < span; ++k) energy[size_t(k) + 1] = energy[size_t(k)] + double(r[k]) * r[k];
        const float* c = o.mono.data() + o.lead;
        const auto correlation = [&](qsizetype lag) {
            const double here = energy[size_t(lag + o.opening)] - energy[size_t(lag)];
            if (here <= 0) return 0.0;
            // Four sums side by side: the compiler keeps them in registers.
            double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            const float* x = r + lag;
            qsizetype k = 0;
            for (; k + 4 <= o.opening; k += 4) {
                s0 += double(x[k]) * c[k];
                s1 += double(x[k + 1]) * c[k + 1];
                s2 += double(x[k + 2]) * c[k + 2];
                s3 += double(x[k + 3]) * c[k + 3];
            }
            for (; k < o.opening; ++k) s0 += double(x[k]) * c[k];
            return (s0 + s1 + s2 + s3) / (o.norm * std::sqrt(here));
        };
        double best = 0;
        for (qsizetype lag = 0; lag <= to - from; ++lag) {
            if (correlation(lag) < Threshold) continue;
            qsizetype at = lag;
            for (qsizetype g = lag; g < lag + ms(20) && g <= to - from; ++g) {
                const double cg = correlation(g);
                if (cg > best) {
                    best = cg;
                    at = g;
                }
            }
            return {from + at, best};
        }
        return {-1, 0};
    }

    qsizetype first_;
    const std::vector<Start>& starts_;
    const std::map<int, Sound>& sounds_;
    std::vector<float> recording_;
};

// The longest time between two starts found, counted from the first call to the last.
qsizetype longestGap(const std::vector<Start>& starts, const Heard& h) {
    if (starts.empty()) return 0;
    std::vector<qsizetype> marks{starts.front().frame, starts.back().frame};
    for (const qsizetype at : h.at)
        if (at >= 0) marks.push_back(at);
    std::sort(marks.begin(), marks.end());
    qsizetype gap = 0;
    for (size_t i = 1; i < marks.size(); ++i) gap = std::max(gap, marks[i] - marks[i - 1]);
    return gap;
}

// The "sounds" list that zivi-cli replay prints for a record file.
std::optional<QStringList> cliSounds(const QString& file) {
    QProcess cli;
    cli.setStandardInputFile(QProcess::nullDevice());
    cli.start(Cli, {QStringLiteral("replay"), file});
    if (!cli.waitForFinished(60000) || cli.exitCode() != 0) return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(cli.readAllStandardOutput());
    if (!doc.isObject() || !doc.object().value(QStringLiteral("sounds")).isArray()) return std::nullopt;
    QStringList names;
    for (const QJsonValue& v : doc.object().value(QStringLiteral("sounds")).toArray()) names << v.toString();
    return names;
}

} // namespace

class ReplaySoundTest : public QObject {
    Q_OBJECT
    Daemon pulse_;
    std::unique_ptr<Recorder> rec_;
    QTemporaryDir dir_;
    GameRecord hand_;
    QStringList handSounds_; // as zivi-cli replay prints them
    std::map<int, Sound> sounds_;
    FakeDialogs dialogs_;
    // The window, kept from the first replay to the second.
    std::unique_ptr<MainWindow> window_;

private slots:
    void initTestCase();
    void replayHeard_data();
    void replayHeard();
    void cleanupTestCase();
};

void ReplaySoundTest::initTestCase() {
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulseaudio.isEmpty()) QSKIP("no pulseaudio program: tools/setup.sh installs pulseaudio and pulseaudio-utils");
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    QVERIFY2(!parec.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty(),
             "parec and pactl (pulseaudio-utils) are missing");
    QVERIFY(dir_.isValid());
    QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("gibos"))));

    // The shortest of a few generated hands (by the sounds it plays).
    QString shortest;
    for (int seed = 1; seed <= 8; ++seed) {
        const QString out = dir_.filePath(QStringLiteral("hands/%1").arg(seed));
        QProcess gen;
        gen.setStandardInputFile(QProcess::nullDevice());
        gen.start(Cli, {QStringLiteral("generate"), QStringLiteral("--count"), QStringLiteral("1"), QStringLiteral("--seed"),
                        QString::number(seed), QStringLiteral("--out"), out});
        QVERIFY(gen.waitForFinished(60000) && gen.exitCode() == 0);
        const QStringList made = QDir(out).entryList({QStringLiteral("*.gbo")});
        QCOMPARE(made.size(), 1);
        const std::optional<QStringList> sounds = cliSounds(out + QLatin1Char('/') + made.first());
        QVERIFY2(sounds, "zivi-cli replay printed no sound list");
        if (shortest.isEmpty() || sounds->size() < handSounds_.size()) {
            shortest = out + QLatin1Char('/') + made.first();
            handSounds_ = *sounds;
        }
    }
    QVERIFY(ReadRecordFile(shortest, hand_));
    QVERIFY2(handSounds_.size() >= 20, "the generated hands play hardly any sound");

    for (const QString& name : handSounds_)
        QVERIFY2(std::find(SoundNames().begin(), SoundNames().end(), name) != SoundNames().end(),
                 qPrintable(name + " is no slot"));
    for (int slot = 0; slot < SoundSlotCount; ++slot) {
        const QString file = SoundFile(GameDir + QStringLiteral("sounds/"), slot);
        const std::optional<std::vector<int16_t>> clip = readWav(file);
        QVERIFY2(clip, qPrintable(file + " is missing (build zivi_sounds) or not 44.1 kHz 16-bit stereo"));
        sounds_[slot] = soundOf(*clip);
        QVERIFY2(sounds_[slot].norm > 0, qPrintable(file + " is silent"));
    }

    const QString failed = pulse_.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    pulse_.useForThisProcess();
    rec_ = std::make_unique<Recorder>(parec, pulse_.environment());
    QTRY_VERIFY_WITH_TIMEOUT(!rec_->running() || rec_->frames() > ms(50), 20000);
    QVERIFY2(rec_->running(), qPrintable(QStringLiteral("parec stopped: ") + rec_->errors()));
}

void ReplaySoundTest::replayHeard_data() {
    QTest::addColumn<int>("run");
    QTest::newRow("first replay") << 1;
    QTest::newRow("second replay, the same window") << 2;
}

// The hand replayed at the real pace in a shown window, sound switched on: the bank starts every
// sound the record plays, in its order, and at least 95 % of them are found in the recording near
// their call, with never more than 5 s between two found while the replay runs.
void ReplaySoundTest::replayHeard() {
    QFETCH(int, run);
    if (!window_) {
        AppFolders f = MakeAppFolders(GameDir);
        f.DownloadDir = dir_.filePath(QStringLiteral("gibos/"));
        f.ExportDir = dir_.path() + QLatin1Char('/');
        window_ = std::make_unique<MainWindow>(f, ValidateReplaySpeed(QString()).toInt(), dialogs_);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    MainWindow& w = *window_;
    SoundBank& bank = *parts(w).sounds();
    QVERIFY(waitFor([&] {
        for (int s = 0; s < SoundSlotCount; ++s)
            if (!bank.loaded(s)) return false;
        return true;
    }, 15000));
    QVERIFY(!w.isMinimized());
    QVERIFY(bank.audible(false) && bank.audible(true));
    QCOMPARE(parts(w).replay()->soundCaption(), QStringLiteral("소리켬"));
    QCOMPARE(parts(w).replay()->player()->timeScale(), 1.0);
    QVERIFY(!parts(w).replay()->running());

    Recorder* const rec = rec_.get();
    QVERIFY2(rec->running(), qPrintable(QStringLiteral("parec stopped: ") + rec->errors()));
    std::vector<Start> starts;
    bool counting = true;
    const QMetaObject::Connection noted = connect(&bank, &SoundBank::mixed, this, [&](int slot) {
        if (counting) starts.push_back({slot, rec->frames()});
    });
    // The starts of the shuffle and the deal: those before the board first shows a position.
    qsizetype dealt = -1;
    const QMetaObject::Connection position = connect(parts(w).replay(), &ReplayController::positionChanged, this, [&] {
        if (dealt < 0) dealt = qsizetype(starts.size());
    });
    bool settled = false;
    const QMetaObject::Connection done = connect(parts(w).replay(), &ReplayController::settled, this, [&] {
        settled = true;
        counting = false;
    });
    parts(w).replay()->start(hand_);
    QVERIFY(parts(w).replay()->running());
    const bool ended = waitFor([&] { return settled; }, 200000);
    disconnect(noted);
    disconnect(position);
    disconnect(done);
    QVERIFY2(ended, "the replay did not reach its result panel");
    QVERIFY(!starts.empty());

    // The result panel closed as a user would; the board idle again for the next replay.
    QSignalSpy idle(parts(w).replay(), &ReplayController::ended);
    emit parts(w).scene()->resultClosePressed();
    emit parts(w).scene()->resultCloseReleased();
    QVERIFY(waitFor([&] { return idle.count() == 1; }, 30000));

    // The bank started what the record's moves play, in their order, after the sounds of the
    // shuffle and the deal (which zivi-cli does not list).
    QStringList started;
    for (const Start& s : starts) started << SoundNames()[size_t(s.slot)];
    QVERIFY2(dealt >= 0, "the replay never left its deal");
    QCOMPARE(started.mid(dealt), handSounds_);

    const qsizetype until = starts.back().frame + ms(SearchAfterMs + 500);
    QVERIFY(waitFor([&] { return rec->frames() >= until; }, 20000));
    const Heard h = Finder(rec->samples(), starts.front().frame - ms(1000), starts, sounds_).find();
    const qsizetype gap = longestGap(starts, h);

    std::vector<double> delays, correlations;
    QStringList missing;
    for (size_t i = 0; i < starts.size(); ++i) {
        if (h.at[i] < 0) {
            missing << QStringLiteral("%1 at %2 s").arg(started[qsizetype(i)]).arg(double(starts[i].frame - starts.front().frame) / Rate, 0, 'f', 2);
            continue;
        }
        delays.push_back(double(h.at[i] - starts[i].frame) * 1000 / Rate);
        correlations.push_back(h.correlation[i]);
    }
    std::sort(delays.begin(), delays.end());
    std::sort(correlations.begin(), correlations.end());
    qsizetype callGap = 0;
    for (size_t i = 1; i < starts.size(); ++i) callGap = std::max(callGap, starts[i].frame - starts[i - 1].frame);
    qInfo("replay %d: %d of %zu sound starts found (%.1f %%) in %.1f s; from play() to the sink median %.0f ms, "
          "longest %.0f ms; lowest correlation %.2f; longest time between two found starts %.2f s "
          "(between two calls %.2f s)",
          run, h.found, starts.size(), 100.0 * h.found / double(starts.size()),
          double(starts.back().frame - starts.front().frame) / Rate, delays.empty() ? 0.0 : delays[delays.size() / 2],
          delays.empty() ? 0.0 : delays.back(), correlations.empty() ? 0.0 : correlations.front(), double(gap) / Rate,
          double(callGap) / Rate);
    if (!missing.isEmpty()) qInfo("not found: %s", qPrintable(missing.join(QStringLiteral(", "))));
    QVERIFY2(h.found >= std::ceil(FoundShare * double(starts.size())),
             qPrintable(QStringLiteral("%1 of %2 found").arg(h.found).arg(starts.size())));
    QVERIFY2(gap <= ms(LongestGapMs), qPrintable(QStringLiteral("%1 s without a sound").arg(double(gap) / Rate)));
    if (run == 2) window_.reset();
}

void ReplaySoundTest::cleanupTestCase() {
    window_.reset();
    rec_.reset();
    QVERIFY(pulse_.stop());
}

int main(int argc, char** argv) {
    // A replay at the real pace takes about a minute; one that hangs fails in four.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT")) qputenv("QTEST_FUNCTION_TIMEOUT", "240000");
    AdPanel::prepareEngine();
    QApplication app(argc, argv);
    ReplaySoundTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_replaysound.moc"
