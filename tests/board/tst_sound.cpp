// The sound bank heard for real: the test runs a private PulseAudio daemon with a null sink, plays
// slots through the bank and records the sink's monitor with parec. The null sink adds nothing of
// its own: silence records as exact zeros, and one stream at full volume in the sink's own format
// (44.1 kHz, 16-bit stereo, like every sound of the game folder) records as the file's samples.
//
// Run as root in CI (no audio hardware, no standard input): the daemon is started in the
// foreground as a child of this test, with its own runtime, state and config folders, a socket
// of its own, anonymous access and no shared memory, and dies with the test even if the test is
// killed. The test is skipped only when no pulseaudio program exists at all.
#include "board/SoundBank.h"
#include "records/AppConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/prctl.h>
#include <vector>

namespace {

const QString GameSounds = QStringLiteral(ZIVI_GAME_DIR "/sounds/");
constexpr int Rate = 44100;
constexpr int Channels = 2;
// Samples of the monitor above this are sound; the null sink's silence is exactly zero.
constexpr int Audible = 64;

// The slot of a name of the sound name table.
int slotOf(const char* name) {
    const auto& names = SoundNames();
    return int(std::find(names.begin(), names.end(), QLatin1String(name)) - names.begin());
}
const int SlotBomb = slotOf("BOMB"), SlotChak = slotOf("CHAK"), SlotClick = slotOf("CLICK"),
          SlotLose = slotOf("LOSE"), SlotTuck = slotOf("TUCK"), SlotMaleAhh = slotOf("M\\AHH"),
          SlotMaleHongdan = slotOf("M\\HONGDAN"), SlotFemaleHongdan = slotOf("F\\HONGDAN"),
          SlotMaleNono = slotOf("M\\NONO");

bool allLoaded(const SoundBank& bank) {
    for (int s = 0; s < SoundSlotCount; ++s)
        if (!bank.loaded(s)) return false;
    return true;
}

// A PCM WAV file's interleaved 16-bit samples, or nothing when it is not 44.1 kHz 16-bit stereo.
std::optional<std::vector<int16_t>> readWav(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray b = f.readAll();
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") return std::nullopt;
    const auto u16 = [&](qsizetype at) { return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8; };
    const auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    bool formatOk = false;
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const qsizetype size = qsizetype(u32(at + 4)), body = at + 8;
        if (body + size > b.size()) return std::nullopt;
        if (id == "fmt ")
            formatOk = size >= 16 && u16(body) == 1 && u16(body + 2) == Channels && u32(body + 4) == Rate &&
                       u16(body + 14) == 16;
        if (id == "data") {
            if (!formatOk) return std::nullopt;
            std::vector<int16_t> samples(size_t(size) / 2);
            std::memcpy(samples.data(), b.constData() + body, samples.size() * 2);
            return samples;
        }
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

// The first frame at or after `from` with a sample louder than `Audible`, or -1.
qsizetype firstSound(const std::vector<int16_t>& s, qsizetype from = 0) {
    for (qsizetype i = from * Channels; i < qsizetype(s.size()); ++i)
        if (std::abs(int(s[size_t(i)])) > Audible) return i / Channels;
    return -1;
}

// The last frame with a sample louder than `Audible`, or -1.
qsizetype lastSound(const std::vector<int16_t>& s) {
    for (qsizetype i = qsizetype(s.size()) - 1; i >= 0; --i)
        if (std::abs(int(s[size_t(i)])) > Audible) return i / Channels;
    return -1;
}

constexpr qsizetype ms(int milliseconds) { return qsizetype(milliseconds) * Rate / 1000; }

// Whether `frames` frames of a recording from frame `at` equal those of a clip from `clipAt`.
bool samePlayback(const std::vector<int16_t>& rec, qsizetype at, const std::vector<int16_t>& clip, qsizetype clipAt,
                  qsizetype frames) {
    if (at < 0 || clipAt < 0 || frames <= 0) return false;
    if ((at + frames) * Channels > qsizetype(rec.size()) || (clipAt + frames) * Channels > qsizetype(clip.size()))
        return false;
    return std::equal(rec.begin() + at * Channels, rec.begin() + (at + frames) * Channels,
                      clip.begin() + clipAt * Channels);
}

// The frame of a clip that the recording's frame `at` and the 20 ms after it play, looked for
// among the clip's first `within` frames of sound; -1 when the recording is not the clip there.
// (The sink mixes a new stream in at once, but its monitor has already passed on those first few
// milliseconds: a recording of a clip starts a little way into it.)
qsizetype clipFrameAt(const std::vector<int16_t>& rec, qsizetype at, const std::vector<int16_t>& clip,
                      qsizetype within = ms(100)) {
    const qsizetype from = firstSound(clip);
    for (qsizetype f = from; f >= 0 && f < from + within; ++f)
        if (samePlayback(rec, at, clip, f, ms(20))) return f;
    return -1;
}

// Kills a child when this test process dies, however it dies.
void dieWithParent() { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }

// The environment of the daemon and its clients: everything of PulseAudio in `dir`.
QProcessEnvironment pulseEnvironment(const QString& dir, const QString& server) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), dir + QStringLiteral("/state"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
    env.insert(QStringLiteral("PULSE_COOKIE"), dir + QStringLiteral("/cookie"));
    env.insert(QStringLiteral("PULSE_SERVER"), server);
    env.remove(QStringLiteral("PULSE_SINK"));
    env.remove(QStringLiteral("PULSE_SOURCE"));
    return env;
}

// parec on the null sink's monitor, collecting raw 44.1 kHz 16-bit stereo samples.
class Recorder {
public:
    Recorder(const QString& parec, const QProcessEnvironment& env) {
        proc_.setProcessEnvironment(env);
        proc_.setStandardInputFile(QProcess::nullDevice());
        proc_.setChildProcessModifier(dieWithParent);
        QObject::connect(&proc_, &QProcess::readyReadStandardOutput, &proc_,
                         [this] { bytes_ += proc_.readAllStandardOutput(); });
        proc_.start(parec, {QStringLiteral("--device=zivitest.monitor"), QStringLiteral("--raw"),
                            QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(Rate),
                            QStringLiteral("--channels=%1").arg(Channels), QStringLiteral("--latency-msec=20")});
        proc_.waitForStarted(10000);
    }
    ~Recorder() {
        proc_.kill();
        proc_.waitForFinished(5000);
    }
    bool running() const { return proc_.state() == QProcess::Running; }
    QString errors() { return QString::fromLocal8Bit(proc_.readAllStandardError()); }
    // Frames recorded so far: the monitor runs on, so this is also the time since the start.
    qsizetype frames() const { return bytes_.size() / (2 * Channels); }
    // Everything recorded so far, frame 0 being the recording's start.
    std::vector<int16_t> samples() const {
        std::vector<int16_t> s(size_t(frames()) * Channels);
        std::memcpy(s.data(), bytes_.constData(), s.size() * 2);
        return s;
    }
    // Whether a sample from frame `from` on is sound.
    bool heardSince(qsizetype from) const {
        const auto* s = reinterpret_cast<const int16_t*>(bytes_.constData());
        for (qsizetype i = std::max<qsizetype>(from, 0) * Channels; i < frames() * Channels; ++i)
            if (std::abs(int(s[i])) > Audible) return true;
        return false;
    }

private:
    QProcess proc_;
    QByteArray bytes_;
};

} // namespace

// Lets the monitor run on until it has recorded up to a frame (a deadline, not a sleep).
#define LISTEN_UNTIL(rec, frame) QTRY_VERIFY_WITH_TIMEOUT((rec)->frames() >= (frame), 20000)

class SoundTest : public QObject {
    Q_OBJECT
    QTemporaryDir pulseDir_{QDir::tempPath() + QStringLiteral("/zivi-pulse-XXXXXX")};
    QString server_, parec_;
    QProcessEnvironment env_;
    QProcess daemon_;
    // One recording for the whole run: a new one can take two seconds to deliver its first samples.
    std::unique_ptr<Recorder> rec_;

    bool serverAnswers();
    // A copy of the game's sounds in which one slot's file is replaced, or left out.
    static bool soundsWithSlotReplaced(const QString& dir, int slot, bool exists, const QByteArray& content);

private slots:
    void initTestCase();
    void init();
    void loadsWithoutWaiting();
    void playsEachSlotsOwnFile_data();
    void playsEachSlotsOwnFile();
    void differentSlotsOverlap();
    void sameSlotRestarts();
    void badFileStaysSilent_data();
    void badFileStaysSilent();
    void switchesAndWindowSilence_data();
    void switchesAndWindowSilence();
    void releaseStopsAndSilences();
    void withoutSoundServer();
    void quittingWhileDecodingEnds_data();
    void quittingWhileDecodingEnds();
    void cleanupTestCase();
};

bool SoundTest::serverAnswers() {
    QProcess pactl;
    pactl.setProcessEnvironment(env_);
    pactl.setStandardInputFile(QProcess::nullDevice());
    pactl.start(QStandardPaths::findExecutable(QStringLiteral("pactl")),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")});
    if (!pactl.waitForFinished(5000)) {
        pactl.kill();
        pactl.waitForFinished();
        return false;
    }
    return pactl.exitCode() == 0 && pactl.readAllStandardOutput().contains("zivitest");
}

bool SoundTest::soundsWithSlotReplaced(const QString& dir, int slot, bool exists, const QByteArray& content) {
    for (int s = 0; s < SoundSlotCount; ++s) {
        const QString to = SoundFile(dir + QLatin1Char('/'), s);
        if (!QDir().mkpath(QFileInfo(to).path())) return false;
        if (s != slot) {
            if (!QFile::link(SoundFile(GameSounds, s), to)) return false;
        } else if (exists) {
            QFile f(to);
            if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size()) return false;
        }
    }
    return true;
}

void SoundTest::initTestCase() {
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulseaudio.isEmpty()) QSKIP("no pulseaudio program: tools/setup.sh installs pulseaudio and pulseaudio-utils");
    parec_ = QStandardPaths::findExecutable(QStringLiteral("parec"));
    QVERIFY2(!parec_.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty(),
             "parec and pactl (pulseaudio-utils) are missing");
    for (int s = 0; s < SoundSlotCount; ++s)
        QVERIFY2(readWav(SoundFile(GameSounds, s)), qPrintable(SoundFile(GameSounds, s) + " is missing (build zivi_sounds) or not 44.1 kHz 16-bit stereo"));
    QVERIFY(pulseDir_.isValid());

    const QString socket = pulseDir_.path() + QStringLiteral("/native");
    server_ = QStringLiteral("unix:") + socket;
    env_ = pulseEnvironment(pulseDir_.path(), server_);
    daemon_.setProcessEnvironment(env_);
    daemon_.setStandardInputFile(QProcess::nullDevice());
    daemon_.setChildProcessModifier(dieWithParent);
    daemon_.start(pulseaudio,
                  {QStringLiteral("--daemonize=no"), QStringLiteral("--system=false"), QStringLiteral("-n"),
                   QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                   QStringLiteral("--disable-shm=yes"), QStringLiteral("--realtime=no"),
                   QStringLiteral("--high-priority=no"), QStringLiteral("--log-target=stderr"),
                   QStringLiteral("--log-level=error"),
                   QStringLiteral("--load=module-null-sink sink_name=zivitest rate=%1 channels=%2 format=s16le")
                           .arg(Rate)
                           .arg(Channels),
                   QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
    QVERIFY2(daemon_.waitForStarted(10000), qPrintable(daemon_.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(daemon_.state() != QProcess::Running || serverAnswers(), 20000);
    QVERIFY2(daemon_.state() == QProcess::Running,
             qPrintable(QStringLiteral("pulseaudio stopped: ") + QString::fromLocal8Bit(daemon_.readAllStandardError())));

    // This process's own sound output goes to the private daemon.
    for (const char* name : {"PULSE_SERVER", "PULSE_COOKIE"})
        qputenv(name, env_.value(QLatin1String(name)).toLocal8Bit());
    qunsetenv("PULSE_SINK");

    // The recording is live once the monitor's (silent) samples flow.
    rec_ = std::make_unique<Recorder>(parec_, env_);
    QTRY_VERIFY_WITH_TIMEOUT(!rec_->running() || rec_->frames() > ms(50), 20000);
    QVERIFY2(rec_->running(), qPrintable(QStringLiteral("parec stopped: ") + rec_->errors()));
}

void SoundTest::init() {
    // Each test starts on a running recording that has been silent for a while (the sound of
    // the test before was stopped when its bank went away).
    if (!rec_) return;
    QVERIFY2(rec_->running(), qPrintable(QStringLiteral("parec stopped: ") + rec_->errors()));
    QTRY_VERIFY_WITH_TIMEOUT(rec_->frames() > ms(200) && !rec_->heardSince(rec_->frames() - ms(200)), 10000);
}

// The window loads the bank while it starts: creating the 67 effects must not hold it up, and
// the files are decoded in the background soon after.
void SoundTest::loadsWithoutWaiting() {
    SoundBank bank;
    QElapsedTimer clock;
    clock.start();
    bank.load(GameSounds);
    const qint64 loadMs = clock.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(allLoaded(bank), 15000);
    const qint64 readyMs = clock.elapsed();

    // Loading again (the first load also connected to the sound server) replaces every effect.
    clock.restart();
    bank.load(GameSounds);
    const qint64 reloadMs = clock.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(allLoaded(bank), 15000);
    qInfo("load(): %lld ms (first, with the connection to the server), %lld ms (again); all 67 decoded after %lld ms",
          loadMs, reloadMs, readyMs);
    QVERIFY2(loadMs < 500, qPrintable(QStringLiteral("load() took %1 ms").arg(loadMs)));
    QVERIFY2(reloadMs < 250, qPrintable(QStringLiteral("load() took %1 ms").arg(reloadMs)));

    QVERIFY(!bank.loaded(-1));
    QVERIFY(!bank.loaded(SoundSlotCount));
    bank.release();
    for (int s = 0; s < SoundSlotCount; ++s) QVERIFY(!bank.loaded(s));
}

void SoundTest::playsEachSlotsOwnFile_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("voice");
    QTest::newRow("effect BOMB") << SlotBomb << false;
    QTest::newRow("effect TUCK") << SlotTuck << false;
    QTest::newRow("male HONGDAN") << SlotMaleHongdan << true;
    QTest::newRow("female HONGDAN") << SlotFemaleHongdan << true;
    QTest::newRow("last slot, male NONO") << SlotMaleNono << true;
}

// What reaches the sink is the slot's own file, sample for sample, from its opening to its end.
void SoundTest::playsEachSlotsOwnFile() {
    QFETCH(int, slot);
    QFETCH(bool, voice);
    const std::vector<int16_t> clip = *readWav(SoundFile(GameSounds, slot));
    SoundBank bank;
    bank.load(GameSounds);
    QTRY_VERIFY_WITH_TIMEOUT(bank.loaded(slot), 10000);
    Recorder* const rec = rec_.get();
    const qsizetype start = rec->frames();
    QVERIFY(bank.play(slot, voice));
    QTRY_VERIFY_WITH_TIMEOUT(rec->heardSince(start), 5000);
    const qsizetype until = rec->frames() + qsizetype(clip.size()) / Channels;
    LISTEN_UNTIL(rec, until);
    const std::vector<int16_t> got = rec->samples();
    const qsizetype at = firstSound(got, start);
    const qsizetype clipAt = clipFrameAt(got, at, clip);
    qInfo("heard %lld ms after play(), from %lld ms into the clip", (at - start) * 1000 / Rate,
          (clipAt - firstSound(clip)) * 1000 / Rate);
    QVERIFY2(clipAt >= 0, "the recording does not start like the slot's file");
    // The clip plays on to the end of its sound (the trailing silence may be cut).
    QVERIFY2(samePlayback(got, at, clip, clipAt, lastSound(clip) - clipAt), "the recording is not the slot's file");
}

// A second slot started while the first still plays is mixed in; the first plays on to its end.
void SoundTest::differentSlotsOverlap() {
    const std::vector<int16_t> lose = *readWav(SoundFile(GameSounds, SlotLose));
    SoundBank bank;
    bank.load(GameSounds);
    QTRY_VERIFY_WITH_TIMEOUT(bank.loaded(SlotLose) && bank.loaded(SlotChak), 10000);
    Recorder* const rec = rec_.get();
    const qsizetype start = rec->frames();
    QVERIFY(bank.play(SlotLose, false));
    QTRY_VERIFY_WITH_TIMEOUT(rec->heardSince(start), 5000);
    QVERIFY(bank.play(SlotChak, false));
    const qsizetype until = rec->frames() + qsizetype(lose.size()) / Channels;
    LISTEN_UNTIL(rec, until);

    const std::vector<int16_t> got = rec->samples();
    const qsizetype at = firstSound(got, start), clipAt = clipFrameAt(got, at, lose);
    QVERIFY2(clipAt >= 0, "the first slot was not heard");
    // CHAK (0.27 s) is mixed in within the first second...
    QVERIFY2(!samePlayback(got, at, lose, clipAt, ms(1000)), "the second slot was not heard");
    // ...and LOSE is heard unchanged after it, to its end.
    QVERIFY2(samePlayback(got, at + ms(1500), lose, clipAt + ms(1500), lastSound(lose) - clipAt - ms(1500)),
             "the first slot did not play on");
}

// The same slot started again while it plays stops and starts over from its beginning.
void SoundTest::sameSlotRestarts() {
    const std::vector<int16_t> lose = *readWav(SoundFile(GameSounds, SlotLose));
    SoundBank bank;
    bank.load(GameSounds);
    QTRY_VERIFY_WITH_TIMEOUT(bank.loaded(SlotLose), 10000);
    Recorder* const rec = rec_.get();
    const qsizetype start = rec->frames();
    QVERIFY(bank.play(SlotLose, false));
    QTRY_VERIFY_WITH_TIMEOUT(rec->heardSince(start), 5000);
    const qsizetype firstAt = firstSound(rec->samples(), start);
    // Half a second into the clip, start it again.
    LISTEN_UNTIL(rec, firstAt + ms(500));
    // Whatever the recording holds now was played before the second call.
    const qsizetype secondCall = rec->frames();
    QVERIFY(bank.play(SlotLose, false));
    const qsizetype until = secondCall + qsizetype(lose.size()) / Channels;
    LISTEN_UNTIL(rec, until);

    const std::vector<int16_t> got = rec->samples();
    // Where the clip's sound from 50 ms on appears again, the clip follows unmixed to its end
    // (that stretch of 20 ms occurs nowhere else in the clip).
    const qsizetype mark = firstSound(lose) + ms(50), probe = ms(20);
    for (qsizetype f = 0; f + probe <= qsizetype(lose.size()) / Channels; ++f)
        QVERIFY(f == mark || !samePlayback(lose, f, lose, mark, probe));
    qsizetype againAt = -1;
    for (qsizetype f = secondCall; f + probe <= qsizetype(got.size()) / Channels && againAt < 0; ++f)
        if (samePlayback(got, f, lose, mark, probe)) againAt = f;
    QVERIFY2(againAt > 0, "the clip did not start again from its beginning");
    qInfo("started again %lld ms after the first start", (againAt - ms(50) - firstAt) * 1000 / Rate);
    QVERIFY2(samePlayback(got, againAt, lose, mark, lastSound(lose) - mark),
             "the restarted clip is mixed with the first one");
    QVERIFY2(lastSound(got) < againAt + lastSound(lose) - mark + ms(50), "sound went on after the restarted clip");
}

void SoundTest::badFileStaysSilent_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QFile wav(SoundFile(GameSounds, SlotClick));
    QByteArray good;
    if (wav.open(QIODevice::ReadOnly)) good = wav.readAll();
    QTest::newRow("missing") << false << QByteArray();
    QTest::newRow("empty") << true << QByteArray();
    QTest::newRow("not a sound") << true << QByteArray("This is not a RIFF file at all.\n").repeated(40);
    QTest::newRow("cut in its header") << true << good.left(30);
    QTest::newRow("no data chunk") << true << good.left(36);
    QTest::newRow("data cut short") << true << good.left(good.size() / 2);
    QByteArray bigEndian = good;
    bigEndian.replace(0, 4, "RIFX");
    QTest::newRow("big-endian header") << true << bigEndian;
}

// A missing or unreadable file leaves its slot silent; the bank and every other slot carry on,
// and the call still counts as heard (the pause that goes with the sound still happens).
void SoundTest::badFileStaysSilent() {
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(soundsWithSlotReplaced(dir.path(), SlotClick, exists, content));
    SoundBank bank;
    bank.load(dir.path());
    const auto othersLoaded = [&] {
        for (int s = 0; s < SoundSlotCount; ++s)
            if (s != SlotClick && !bank.loaded(s)) return false;
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(othersLoaded(), 10000);
    QVERIFY(!bank.loaded(SlotClick));

    Recorder* const rec = rec_.get();
    const qsizetype start = rec->frames();
    QVERIFY(bank.play(SlotClick, false));
    LISTEN_UNTIL(rec, start + ms(1000));
    QVERIFY2(!rec->heardSince(start), "the bad slot made a sound");
    QVERIFY(!bank.loaded(SlotClick));

    const qsizetype next = rec->frames();
    QVERIFY(bank.play(SlotChak, false));
    QTRY_VERIFY_WITH_TIMEOUT(rec->heardSince(next), 5000);
}

void SoundTest::switchesAndWindowSilence_data() {
    QTest::addColumn<QString>("effects");
    QTest::addColumn<QString>("voices");
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<bool>("voice");
    QTest::addColumn<bool>("heard");
    // Effect: CLICK; voice: M\AHH.
    QTest::newRow("switches never set: effect") << QString() << QString() << false << false << true;
    QTest::newRow("switches never set: voice") << QString() << QString() << false << true << true;
    QTest::newRow("voices off: effect") << "1" << "0" << false << false << true;
    QTest::newRow("voices off: voice") << "1" << "0" << false << true << false;
    QTest::newRow("effects off: effect") << "0" << "1" << false << false << false;
    QTest::newRow("effects off: voice") << "0" << "1" << false << true << true;
    QTest::newRow("both off: effect") << "0" << "0" << false << false << false;
    QTest::newRow("both off: voice") << "0" << "0" << false << true << false;
    QTest::newRow("minimised: effect") << "1" << "1" << true << false << false;
    QTest::newRow("minimised: voice") << "1" << "1" << true << true << false;
}

// The switches and the minimised window decide what is heard, and only what is heard reaches
// the sink.
void SoundTest::switchesAndWindowSilence() {
    QFETCH(QString, effects);
    QFETCH(QString, voices);
    QFETCH(bool, minimised);
    QFETCH(bool, voice);
    QFETCH(bool, heard);
    const int slot = voice ? SlotMaleAhh : SlotClick;
    SoundBank bank;
    bank.load(GameSounds);
    QTRY_VERIFY_WITH_TIMEOUT(bank.loaded(slot), 10000);
    bank.setSwitches(effects, voices);
    bank.setWindowMinimised(minimised);
    QCOMPARE(bank.audible(voice), heard);

    Recorder* const rec = rec_.get();
    const qsizetype start = rec->frames();
    QCOMPARE(bank.play(slot, voice), heard);
    if (heard) {
        QTRY_VERIFY_WITH_TIMEOUT(rec->heardSince(start), 5000);
    } else {
        LISTEN_UNTIL(rec, start + ms(1000));
        QVERIFY2(!rec->heardSince(start), "a silenced sound was heard");
    }

    // Restoring the window and switching everything on is heard again.
    bank.setWindowMinimised(false);
    bank.setSwitches(QStringLiteral("1"), QStringLiteral("1"));
    const qsizetype next = rec->frames();
    QVERIFY(bank.play(slot, voice));
    QTRY_VERIFY_WITH_TIMEOUT(rec->heardSince(next), 5000);
}

// Releasing the bank stops what plays; afterwards nothing is heard (the calls still count as
// heard for their pauses) until it is loaded again.
void SoundTest::releaseStopsAndSilences() {
    SoundBank bank;
    bank.load(GameSounds);
    QTRY_VERIFY_WITH_TIMEOUT(bank.loaded(SlotLose), 10000);
    Recorder* const rec = rec_.get();
    const qsizetype start = rec->frames();
    QVERIFY(bank.play(SlotLose, false));
    QTRY_VERIFY_WITH_TIMEOUT(rec->heardSince(start), 5000);
    bank.release();
    QVERIFY(!bank.loaded(SlotLose));
    // LOSE lasts 2.7 s: well before that, the sink is silent again and stays so.
    const qsizetype released = rec->frames();
    LISTEN_UNTIL(rec, released + ms(2000));
    const std::vector<int16_t> got = rec->samples();
    QVERIFY2(lastSound(got) < released + ms(700), "the sound went on after release()");
    const qsizetype after = rec->frames();
    QVERIFY(bank.play(SlotLose, false));
    LISTEN_UNTIL(rec, after + ms(1000));
    QVERIFY2(!rec->heardSince(after), "a released slot was heard");

    bank.load(GameSounds);
    QTRY_VERIFY_WITH_TIMEOUT(bank.loaded(SlotLose), 10000);
    const qsizetype again = rec->frames();
    QVERIFY(bank.play(SlotLose, false));
    QTRY_VERIFY_WITH_TIMEOUT(rec->heardSince(again), 5000);
}

// Without a sound server the bank loads at once, every slot stays silent, and the calls still
// count as heard. The sound output is set up once per process, so this runs in a child process
// of this test whose server address leads nowhere.
void SoundTest::withoutSoundServer() {
    QProcess child;
    QProcessEnvironment env = pulseEnvironment(pulseDir_.path(), QStringLiteral("unix:") + pulseDir_.path() +
                                                                     QStringLiteral("/nothing-listens-here"));
    child.setProcessEnvironment(env);
    child.setStandardInputFile(QProcess::nullDevice());
    child.setChildProcessModifier(dieWithParent);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--without-sound-server")});
    QVERIFY2(child.waitForFinished(30000), "the bank hung without a sound server");
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(out + QLatin1Char('\n') + QString::fromLocal8Bit(child.readAllStandardError())));
    qInfo("%s", qPrintable(out));
}

void SoundTest::quittingWhileDecodingEnds_data() {
    QTest::addColumn<int>("decodedFirst");
    QTest::newRow("window closed before the event loop ran") << 0;
    QTest::newRow("window closed once the first sound was decoded") << 1;
}

// A program that releases the bank while sounds are still being decoded in the background and
// then ends at once (a window closed right after it opened, a test) ends: it must not hang in
// the sound output's own clean-up. Each try is a child process of this test; the hang it guards
// against came in about one try in six (and now and then a crash instead).
void SoundTest::quittingWhileDecodingEnds() {
    QFETCH(int, decodedFirst);
    for (int attempt = 0; attempt < 20; ++attempt) {
        QProcess child;
        child.setProcessEnvironment(env_);
        child.setStandardInputFile(QProcess::nullDevice());
        child.setChildProcessModifier(dieWithParent);
        const int shutdownMs = std::array{0, 2, 5, 10}[size_t(attempt % 4)];
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--quit-while-decoding"),
                                                              QString::number(decodedFirst), QString::number(shutdownMs)});
        const bool ended = child.waitForFinished(20000);
        if (!ended) {
            child.kill();
            child.waitForFinished(5000);
        }
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
        QVERIFY2(ended, qPrintable(QStringLiteral("try %1 hung at its end: ").arg(attempt) + out));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(out));
    }
}

void SoundTest::cleanupTestCase() {
    rec_.reset();
    if (daemon_.state() == QProcess::NotRunning) return;
    daemon_.terminate();
    if (!daemon_.waitForFinished(10000)) {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    QCOMPARE(daemon_.state(), QProcess::NotRunning);
}

// The child of withoutSoundServer: loads, plays every slot, releases; exit code 0 when all went
// as it should.
static int runWithoutSoundServer(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SoundBank bank;
    QElapsedTimer clock;
    clock.start();
    bank.load(GameSounds);
    const qint64 loadMs = clock.elapsed();
    int failures = 0;
    for (int s = 0; s < SoundSlotCount; ++s) {
        if (bank.loaded(s)) ++failures;
        if (!bank.play(s, s >= 20)) ++failures;
    }
    bank.setSwitches(QStringLiteral("0"), QStringLiteral("1"));
    if (bank.play(SlotBomb, false) || !bank.play(SlotMaleAhh, true)) ++failures;
    bank.release();
    std::printf("without a sound server: load() %lld ms, %d failures\n", loadMs, failures);
    return failures == 0 && loadMs < 5000 ? 0 : 1;
}

// The child of quittingWhileDecodingEnds: loads the bank, lets the event loop run until
// `decodedFirst` slots are decoded (none: not at all), releases the bank and ends `shutdownMs`
// later.
static int runQuitWhileDecoding(int argc, char** argv, int decodedFirst, unsigned long shutdownMs) {
    QCoreApplication app(argc, argv);
    auto bank = std::make_unique<SoundBank>();
    bank->load(GameSounds);
    if (decodedFirst > 0) {
        QTimer poll, deadline;
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            int decoded = 0;
            for (int s = 0; s < SoundSlotCount; ++s) decoded += bank->loaded(s);
            if (decoded >= decodedFirst) app.quit();
        });
        QObject::connect(&deadline, &QTimer::timeout, &app, [&] { app.exit(2); });
        poll.start(1);
        deadline.start(10000);
        if (app.exec() == 2) {
            std::printf("no sound was decoded\n");
            return 2;
        }
    }
    bank.reset();
    // The rest of the program's shutdown (its database, its windows) takes a moment, in which a
    // decoder left running gets into its work: a stand-in of a few milliseconds, not a wait.
    QThread::msleep(shutdownMs);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--without-sound-server") == 0) return runWithoutSoundServer(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--quit-while-decoding") == 0)
        return runQuitWhileDecoding(argc, argv, std::atoi(argv[2]), std::strtoul(argv[3], nullptr, 10));
    // A sound output that hangs fails its test in two minutes rather than five.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT")) qputenv("QTEST_FUNCTION_TIMEOUT", "120000");
    QCoreApplication app(argc, argv);
    SoundTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sound.moc"
