// How long a sound takes from SoundBank::play() to its first sample at the sink: a private
// PulseAudio daemon with a null sink, parec on its monitor, and short effects played one by one
// at 300-700 ms spacing. Prints how many were heard and the delay's minimum, median and maximum.
// The delay is counted in the sink's own frames, from the last frame the monitor had delivered when
// play() was called to the clip's first frame: an upper bound, which includes the few milliseconds
// the monitor holds back.
//
//     bench_sound_latency [--plays N] [--seed S]
#include "tests/bench/Percentile.h"
#include "board/SoundBank.h"
#include "records/AppConfig.h"
#include "tests/board/NullSink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

using namespace nullsink;

namespace {

const QString GameSounds = QStringLiteral(ZIVI_GAME_DIR "/sounds/");

// Runs the event loop for a while.
void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds or the time is up; whether it holds.
template <typename F> bool runUntil(F done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        runFor(5);
    }
    return true;
}

int slotOf(const char* name) {
    const auto& names = SoundNames();
    return int(std::find(names.begin(), names.end(), QLatin1String(name)) - names.begin());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int plays = 100;
    unsigned seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (QByteArray(argv[i]) == "--plays") plays = std::max(1, std::atoi(argv[i + 1]));
        if (QByteArray(argv[i]) == "--seed") seed = unsigned(std::atoi(argv[i + 1]));
    }
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (parec.isEmpty()) {
        std::fprintf(stderr, "parec (pulseaudio-utils) is missing\n");
        return 2;
    }
    Daemon pulse;
    if (const QString failed = pulse.start(); !failed.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failed));
        return 2;
    }
    pulse.useForThisProcess();
    // The monitor's own delay counts in every figure: as small as parec allows.
    Recorder rec(parec, pulse.environment(), 5);
    if (!runUntil([&] { return rec.frames() > ms(200); }, 20000)) {
        std::fprintf(stderr, "parec records nothing: %s\n", qPrintable(rec.errors()));
        return 2;
    }

    // Short effects, each over well before the next one starts.
    std::vector<int> slotList;
    std::vector<std::vector<int16_t>> clips;
    for (const char* name : {"TUCK", "CHAK", "HOLD", "CLICK"}) {
        const int slot = slotOf(name);
        const auto clip = readWav(SoundFile(GameSounds, slot));
        if (!clip) {
            std::fprintf(stderr, "%s is missing or not 44.1 kHz 16-bit stereo\n", qPrintable(SoundFile(GameSounds, slot)));
            return 2;
        }
        slotList.push_back(slot);
        clips.push_back(*clip);
    }

    SoundBank bank;
    QElapsedTimer clock;
    clock.start();
    bank.load(GameSounds);
    const double loadMs = double(clock.nsecsElapsed()) / 1e6;
    if (!runUntil([&] { return std::all_of(slotList.begin(), slotList.end(), [&](int s) { return bank.loaded(s); }); }, 20000)) {
        std::fprintf(stderr, "the sounds were not loaded\n");
        return 2;
    }
    const double readyMs = double(clock.nsecsElapsed()) / 1e6;
    runFor(500);

    struct Play {
        size_t clip;
        qsizetype atFrame; // frames delivered by the monitor when play() was called
    };
    std::vector<Play> played;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> spacing(300, 700);
    for (int i = 0; i < plays; ++i) {
        runFor(spacing(random));
        const size_t c = size_t(i) % slotList.size();
        played.push_back({c, rec.frames()});
        bank.play(slotList[c], false);
    }
    runFor(1000);

    const std::vector<int16_t> got = rec.samples();
    std::vector<double> delays;
    int heard = 0;
    for (const Play& p : played) {
        const qsizetype playFrame = p.atFrame;
        const std::vector<int16_t>& clip = clips[p.clip];
        const qsizetype at = firstSound(got, playFrame);
        if (at < 0 || at > playFrame + ms(300)) continue;
        const qsizetype clipAt = clipFrameAt(got, at, clip);
        if (clipAt < 0) continue;
        ++heard;
        delays.push_back(double(at - clipAt - playFrame) * 1000.0 / Rate);
    }
    std::printf("load(): %.1f ms; the sounds decoded after %.1f ms\n", loadMs, readyMs);
    std::printf("heard %d of %d plays at 300-700 ms spacing\n", heard, plays);
    if (!delays.empty())
        std::printf("play() to the first sample at the sink: min %.1f ms, median %.1f ms, 90th percentile %.1f ms, "
                    "max %.1f ms\n",
                    *std::min_element(delays.begin(), delays.end()), percentile(delays, 0.5), percentile(delays, 0.9),
                    *std::max_element(delays.begin(), delays.end()));
    bank.release();
    return heard == plays ? 0 : 1;
}
