#include "board/SoundBank.h"

#include "records/AppConfig.h"
#include "replay/Timeline.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The mixer's format, the one every sound of the game folder has: 44.1 kHz, 16-bit stereo.
constexpr int MixRate = 44100;
constexpr int MixChannels = 2;
constexpr int BytesPerFrame = MixChannels * 2;

// How much sound the output stream asks for (the server keeps about three quarters of it in the
// stream and the rest at the sink). A sound started by play() is mixed in at the stream's next top-up, so
// this is most of the delay until it is heard. It starts small; after every underrun (the sink ran
// dry: this machine could not keep up) it grows by a step, for every bank of the process, up to a
// limit.
constexpr int StreamBufferMs = 40, StreamBufferStepMs = 10, MaxStreamBufferMs = 120;
std::atomic<int> streamBufferMs{StreamBufferMs};
// How often the output looks whether the stream has room, and the least it tops it up by.
constexpr int FeedMs = 4;
constexpr int MinPieceMs = 2;

// How often the output checks that its stream still asks for sound, and how long a stream may
// stay silent-without-asking before it is opened again.
constexpr int HealthCheckMs = 500;
constexpr int StalledAfterChecks = 2;

// Larger files are not sounds of ours (a clip of three minutes at 44.1 kHz 16-bit stereo is 32 MB).
constexpr qint64 MaxSoundFileBytes = 32 * 1024 * 1024;

// A decoded sound: interleaved left/right 16-bit samples at MixRate.
using Clip = std::vector<qint16>;

// The format of a WAV file's samples, as its "fmt " chunk gives it.
struct WavFormat {
    enum Kind { Int, Float } kind = Int;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int frameBytes() const { return channels * bits / 8; }
};

// Reads a "fmt " chunk: integer samples of 8 (unsigned), 16, 24 or 32 bits, or floating-point
// samples of 32 or 64 bits (also in the extensible form), 1 to 8 channels. False for anything else.
bool ReadFormat(const uchar* p, qint64 length, WavFormat& f) {
    if (length < 16) return false;
    int encoding = qFromLittleEndian<quint16>(p);
    f.channels = qFromLittleEndian<quint16>(p + 2);
    const quint32 rate = qFromLittleEndian<quint32>(p + 4);
    f.bits = qFromLittleEndian<quint16>(p + 14);
    if (encoding == 0xFFFE) { // WAVE_FORMAT_EXTENSIBLE: the sub-format's first two bytes say which
        if (length < 40) return false;
        encoding = qFromLittleEndian<quint16>(p + 24);
    }
    if (f.channels < 1 || f.channels > 8 || rate < 1000 || rate > 384000) return false;
    f.rate = int(rate);
    if (encoding == 1 && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)) {
        f.kind = WavFormat::Int;
        return true;
    }
    if (encoding == 3 && (f.bits == 32 || f.bits == 64)) {
        f.kind = WavFormat::Float;
        return true;
    }
    return false;
}

// One sample of a frame as a value in [-1, 1) scaled to 16 bits (exact for 16-bit files).
double SampleAt(const uchar* p, const WavFormat& f) {
    if (f.kind == WavFormat::Float) {
        double v;
        if (f.bits == 32) {
            const quint32 raw = qFromLittleEndian<quint32>(p);
            float x;
            std::memcpy(&x, &raw, sizeof x);
            v = double(x);
        } else {
            const quint64 raw = qFromLittleEndian<quint64>(p);
            std::memcpy(&v, &raw, sizeof v);
        }
        return std::isfinite(v) ? v * 32768.0 : 0.0;
    }
    switch (f.bits) {
    case 8: return (int(p[0]) - 128) * 256.0;
    case 16: return qFromLittleEndian<qint16>(p);
    case 24: return double(qint32(quint32(p[0]) << 8 | quint32(p[1]) << 16 | quint32(p[2]) << 24) >> 8) / 256.0;
    default: return double(qFromLittleEndian<qint32>(p)) / 65536.0;
    }
}

qint16 ToSample(double v) { return qint16(std::clamp(std::lround(v), -32768L, 32767L)); }

// The samples of a data chunk in the mixer's format: the first two channels (a mono sound on both
// sides), resampled to MixRate by linear interpolation when the file has another rate.
Clip Convert(const uchar* data, qint64 frames, const WavFormat& f) {
    const int step = f.frameBytes(), sampleBytes = f.bits / 8;
    const int right = f.channels > 1 ? 1 : 0;
    const auto at = [&](qint64 frame, int channel) { return SampleAt(data + frame * step + channel * sampleBytes, f); };
    Clip clip;
    if (f.rate == MixRate) {
        clip.resize(size_t(frames) * MixChannels);
        for (qint64 i = 0; i < frames; ++i) {
            clip[size_t(i) * 2] = ToSample(at(i, 0));
            clip[size_t(i) * 2 + 1] = ToSample(at(i, right));
        }
        return clip;
    }
    const qint64 out = std::max<qint64>(1, frames * MixRate / f.rate);
    clip.resize(size_t(out) * MixChannels);
    for (qint64 i = 0; i < out; ++i) {
        const double pos = double(i) * f.rate / MixRate;
        const qint64 a = std::min<qint64>(qint64(pos), frames - 1), b = std::min<qint64>(a + 1, frames - 1);
        const double t = pos - double(a);
        for (int c = 0; c < MixChannels; ++c) {
            const int ch = c == 0 ? 0 : right;
            clip[size_t(i) * 2 + size_t(c)] = ToSample(at(a, ch) * (1 - t) + at(b, ch) * t);
        }
    }
    return clip;
}

// A PCM WAV file decoded into the mixer's format, or nothing when the file is missing, too large,
// not a RIFF/WAVE file, of a format not read here, or cut short anywhere before the end of its
// data: such a slot stays silent.
std::shared_ptr<const Clip> DecodeWavFile(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return nullptr;
    const qint64 size = file.size();
    if (size < 12 || size > MaxSoundFileBytes) return nullptr;
    const QByteArray bytes = file.readAll();
    if (bytes.size() != size) return nullptr;
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    if (std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return nullptr;
    WavFormat format;
    bool haveFormat = false;
    for (qint64 at = 12; at + 8 <= size;) {
        const uchar* chunk = b + at;
        const qint64 length = qFromLittleEndian<quint32>(chunk + 4);
        if (at + 8 + length > size) return nullptr; // cut short
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            if (!ReadFormat(chunk + 8, length, format)) return nullptr;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return nullptr;
            const qint64 frames = length / format.frameBytes();
            if (frames <= 0) return nullptr;
            return std::make_shared<const Clip>(Convert(chunk + 8, frames, format));
        }
        at += 8 + length + (length & 1); // chunks are padded to an even length
    }
    return nullptr;
}

} // namespace

// What the window and the output's thread share: the slots' sounds and the sounds playing. The
// window starts sounds, the output mixes them; both only under the lock, and only for moments.
struct SoundBank::Mix {
    struct Voice {
        int slot;
        std::shared_ptr<const Clip> clip;
        size_t at; // the next sample
    };

    mutable QMutex mutex;
    std::array<std::shared_ptr<const Clip>, SoundSlotCount> clips; // under the lock
    std::vector<Voice> voices;                                     // under the lock
    // Set by release(): the output's thread stops what it is doing and ends.
    std::atomic<bool> cancelled{false};
    // Frames mixed for the output so far: the output's watch sees a stream that stopped asking.
    std::atomic<qint64> framesMixed{0};
    // The output thread's sum of the voices, kept between calls.
    std::vector<qint32> sum;

    // Starts a slot from its beginning (a slot still playing starts again); nothing for a slot
    // without a sound. Returns whether a sound was started.
    bool start(int slot) {
        QMutexLocker lock(&mutex);
        const std::shared_ptr<const Clip>& clip = clips[size_t(slot)];
        if (!clip) return false;
        for (Voice& v : voices) {
            if (v.slot == slot) {
                v.clip = clip;
                v.at = 0;
                return true;
            }
        }
        voices.push_back({slot, clip, 0});
        return true;
    }

    // The next `frames` frames of every playing sound summed (clipped to 16 bits); silence when
    // nothing plays.
    void mixInto(qint16* out, qint64 frames) {
        const size_t n = size_t(frames) * MixChannels;
        framesMixed += frames;
        QMutexLocker lock(&mutex);
        if (voices.empty()) {
            lock.unlock();
            std::memset(out, 0, n * sizeof(qint16));
            return;
        }
        sum.assign(n, 0);
        for (auto v = voices.begin(); v != voices.end();) {
            const Clip& clip = *v->clip;
            const size_t count = std::min(n, clip.size() - v->at);
            const qint16* from = clip.data() + v->at;
            for (size_t i = 0; i < count; ++i) sum[i] += from[i];
            v->at += count;
            v = v->at >= clip.size() ? voices.erase(v) : v + 1;
        }
        lock.unlock();
        for (size_t i = 0; i < n; ++i) out[i] = qint16(std::clamp<qint32>(sum[i], -32768, 32767));
    }

    void clear() {
        QMutexLocker lock(&mutex);
        clips.fill(nullptr);
        voices.clear();
    }
};

// The output: a thread of its own that finds the sound device, decodes the files, and keeps one
// stream open to the device, topped up with the mix (silence when nothing plays, so the stream
// never stops). The thread runs until release(), away from the window's thread: a busy window
// never leaves the sink without sound.
class SoundBank::Output : public QThread {
public:
    Output(std::shared_ptr<Mix> mix, QString soundDir) : mix_(std::move(mix)), dir_(std::move(soundDir)) {}

protected:
    void run() override;

private:
    std::shared_ptr<Mix> mix_;
    QString dir_;
};

void SoundBank::Output::run() {
    // Without an output device nothing can be heard: every slot stays empty. The device is looked
    // for once, like the files. (The first look also connects to the sound server, which can take
    // a moment: one reason this is done here and not in the window's thread.)
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || mix_->cancelled) return;
    QString dir = dir_;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    for (int slot = 0; slot < SoundSlotCount && !mix_->cancelled; ++slot) {
        std::shared_ptr<const Clip> clip = DecodeWavFile(SoundFile(dir, slot)); // silent when broken
        if (!clip) continue;
        QMutexLocker lock(&mix_->mutex);
        mix_->clips[size_t(slot)] = std::move(clip);
    }
    if (mix_->cancelled) return;

    QAudioFormat format;
    format.setSampleRate(MixRate);
    format.setChannelCount(MixChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    std::unique_ptr<QAudioSink> sink;
    QIODevice* stream = nullptr;
    qint64 written = 0; // frames written to the stream since it was opened
    const auto open = [&] {
        stream = nullptr;
        written = 0;
        if (sink) sink->stop();
        sink.reset();
        if (device.isNull()) return;
        sink = std::make_unique<QAudioSink>(device, format);
        sink->setBufferSize(qsizetype(MixRate) * streamBufferMs / 1000 * BytesPerFrame);
        stream = sink->start();
    };
    open();

    // The stream is topped up in small pieces as soon as it has room, so what it holds stays close
    // to its buffer, never more.
    std::vector<qint16> piece;
    QTimer feed;
    feed.setTimerType(Qt::PreciseTimer);
    QObject::connect(&feed, &QTimer::timeout, &feed, [&] {
        if (!stream || !sink) return;
        const qsizetype free = sink->bytesFree();
        if (written > 0 && free >= sink->bufferSize()) {
            // Found empty: the sink ran dry since the last look. A larger buffer from now on, in a
            // stream opened anew.
            int ms = streamBufferMs;
            while (ms < MaxStreamBufferMs &&
                   !streamBufferMs.compare_exchange_weak(ms, std::min(ms + StreamBufferStepMs, MaxStreamBufferMs))) {
            }
            if (ms < MaxStreamBufferMs) open();
            return;
        }
        const qint64 frames = free / BytesPerFrame;
        if (frames < MixRate * MinPieceMs / 1000) return;
        piece.resize(size_t(frames) * MixChannels);
        mix_->mixInto(piece.data(), frames);
        stream->write(reinterpret_cast<const char*>(piece.data()), frames * BytesPerFrame);
        written += frames;
    });
    feed.start(FeedMs);

    // The stream is watched: one that stopped asking for sound (a failed or lost connection to the
    // server, a stream that ended) is opened again, on the default device of that moment.
    QTimer health;
    qint64 lastMixed = -1;
    int quietChecks = 0;
    QObject::connect(&health, &QTimer::timeout, &health, [&] {
        const qint64 mixed = mix_->framesMixed;
        quietChecks = mixed == lastMixed ? quietChecks + 1 : 0;
        lastMixed = mixed;
        if (quietChecks < StalledAfterChecks) return;
        quietChecks = 0;
        const QAudioDevice now = QMediaDevices::defaultAudioOutput();
        if (!now.isNull()) device = now;
        open();
    });
    health.start(HealthCheckMs);

    if (!mix_->cancelled) exec();
    health.stop();
    feed.stop();
    if (sink) sink->stop();
    sink.reset();
}

SoundBank::SoundBank(QObject* parent) : QObject(parent) {}

SoundBank::~SoundBank() { release(); }

void SoundBank::load(const QString& soundDir) {
    release();
    mix_ = std::make_shared<Mix>();
    output_ = new Output(mix_, soundDir);
    output_->start();
}

void SoundBank::release() {
    if (mix_) {
        // Whatever plays stops at once, and nothing is decoded any more.
        mix_->cancelled = true;
        mix_->clear();
    }
    if (output_) {
        output_->quit();
        output_->wait();
        delete output_;
        output_ = nullptr;
    }
    mix_.reset();
}

bool SoundBank::loaded(int slot) const {
    if (slot < 0 || slot >= SoundSlotCount || !mix_) return false;
    QMutexLocker lock(&mix_->mutex);
    return mix_->clips[size_t(slot)] != nullptr;
}

void SoundBank::setSwitches(bool effectsOn, bool voicesOn) {
    effectsOn_ = effectsOn;
    voicesOn_ = voicesOn;
}

void SoundBank::setWindowMinimised(bool minimised) { minimised_ = minimised; }

bool SoundBank::audible(bool isVoice) const { return SoundAudible(effectsOn_, voicesOn_, minimised_, isVoice); }

bool SoundBank::play(int slot, bool isVoice) {
    if (!audible(isVoice)) return false;
    // From here on the sound counts as heard, and its pause happens, even when its slot has
    // nothing to play.
    if (slot < 0 || slot >= SoundSlotCount || !mix_) return true;
    if (mix_->start(slot)) emit mixed(slot);
    return true;
}

bool SoundBank::play(BoardSound sound) {
    switch (sound) {
    case BoardSound::ButtonClick: {
        static const int click = ResolveSoundSlot(u"CLICK", {});
        return play(click, false);
    }
    }
    return false;
}
