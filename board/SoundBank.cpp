#include "board/SoundBank.h"

#include "records/AppConfig.h"
#include "replay/Timeline.h"

#include <QAudioDevice>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <cstring>
#include <utility>
#include <vector>

namespace {

// Larger files are not sounds of ours (a clip of three minutes at 44.1 kHz 16-bit stereo is 32 MB);
// the effect would read the whole file into memory.
constexpr qint64 MaxSoundFileBytes = 32 * 1024 * 1024;

// Whether a file is a whole PCM WAV file of a kind QSoundEffect decodes: "RIFF"/"WAVE", a format
// chunk (integer samples of 8, 16 or 32 bits) before a non-empty data chunk, every chunk up to the
// data complete within the file. The effect decodes in a background thread that waits for the
// rest of a file that ends early; while it waits, deleting any effect blocks for good. So a file
// that is short, truncated or not a WAV file never reaches an effect: its slot stays silent.
bool CompleteWavFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const qint64 size = f.size();
    if (size < 12 || size > MaxSoundFileBytes) return false;
    char riff[12];
    if (f.read(riff, 12) != 12 || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;
    qint64 frameBytes = 0; // known once the format chunk was read
    for (qint64 at = 12; at + 8 <= size;) {
        char chunk[8];
        if (!f.seek(at) || f.read(chunk, 8) != 8) return false;
        const qint64 length = qFromLittleEndian<quint32>(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0)
            return frameBytes > 0 && length > 0 && length % frameBytes == 0 && at + 8 + length <= size;
        if (at + 8 + length > size) return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && frameBytes == 0) {
            char fmt[16];
            if (length < 16 || f.read(fmt, 16) != 16) return false;
            const quint16 encoding = qFromLittleEndian<quint16>(fmt), channels = qFromLittleEndian<quint16>(fmt + 2);
            const quint32 rate = qFromLittleEndian<quint32>(fmt + 4);
            const quint16 bits = qFromLittleEndian<quint16>(fmt + 14);
            if (encoding > 1 || channels < 1 || channels > 8 || rate < 1000 || rate > 384000) return false;
            if (bits != 8 && bits != 16 && bits != 32) return false;
            frameBytes = qint64(channels) * bits / 8;
        }
        at += 8 + length; // chunks follow one another unpadded, as the effect's decoder reads them
    }
    return false;
}

} // namespace

SoundBank::SoundBank(QObject* parent) : QObject(parent) {}

SoundBank::~SoundBank() { release(); }

void SoundBank::load(const QString& soundDir) {
    static_assert(std::tuple_size_v<decltype(slots_)> == SoundSlotCount, "one effect per named slot");
    release();
    // Without an output device nothing can be heard: every slot stays empty, rather than each
    // effect failing (and complaining) on its own. The device is looked for once, like the files.
    if (QMediaDevices::defaultAudioOutput().isNull()) return;
    QString dir = soundDir;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    std::vector<std::pair<QSoundEffect*, QUrl>> sources;
    for (int slot = 0; slot < SoundSlotCount; ++slot) {
        const QString file = SoundFile(dir, slot);
        if (!QFileInfo(file).isFile() || !CompleteWavFile(file)) continue; // silent, nothing reported
        auto* effect = new QSoundEffect(this);
        slots_[size_t(slot)] = effect;
        sources.emplace_back(effect, QUrl::fromLocalFile(file));
    }
    // The effects decode their files in a background thread; nothing here waits for it. They get
    // their files once the event loop runs, so a bank released before (a window closed as soon as
    // it was made) starts no decoding at all: Qt 6.4 lets go of an effect deleted while its file
    // is being decoded without stopping the decoder, and a program ending while that decoder
    // still runs can hang in Qt's clean-up at exit. (Once any effect is ready, deleting it makes
    // Qt finish the decoding first.)
    QTimer::singleShot(0, this, [this, generation = generation_, sources = std::move(sources)] {
        if (generation != generation_) return;
        for (const auto& [effect, url] : sources) effect->setSource(url);
    });
}

void SoundBank::release() {
    ++generation_;
    for (QSoundEffect*& effect : slots_) {
        delete effect; // stops it first
        effect = nullptr;
    }
}

bool SoundBank::loaded(int slot) const {
    if (slot < 0 || slot >= SoundSlotCount) return false;
    const QSoundEffect* effect = slots_[size_t(slot)];
    return effect && effect->status() == QSoundEffect::Ready;
}

void SoundBank::setSwitches(const QString& effectsOn, const QString& voicesOn) {
    effectsOn_ = effectsOn;
    voicesOn_ = voicesOn;
}

void SoundBank::setWindowMinimised(bool minimised) { minimised_ = minimised; }

bool SoundBank::audible(bool isVoice) const { return SoundAudible(effectsOn_, voicesOn_, minimised_, isVoice); }

bool SoundBank::play(int slot, bool isVoice) {
    if (!audible(isVoice)) return false;
    // From here on the sound counts as heard, and its pause happens, even when its slot has
    // nothing to play.
    if (slot < 0 || slot >= SoundSlotCount) return true;
    QSoundEffect* effect = slots_[size_t(slot)];
    if (!effect || effect->status() == QSoundEffect::Error) return true;
    effect->stop();
    effect->play(); // from the beginning; an effect still decoding starts as soon as it is ready
    return true;
}
