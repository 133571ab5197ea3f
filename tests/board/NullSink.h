#pragma once
// Real sound output that a test can hear: a private PulseAudio daemon with a null sink, and parec
// recording the sink's monitor. The null sink adds nothing of its own: silence records as exact
// zeros, and one stream at full volume in the sink's own format (44.1 kHz, 16-bit stereo, like
// every sound of the game folder) records as the stream's samples.
//
// Runs as root in CI (no audio hardware, no standard input): the daemon is started in the
// foreground as a child of this process, with its own runtime, state and config folders, a socket
// of its own, anonymous access and no shared memory, and dies with this process even if it is
// killed.

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sys/prctl.h>
#include <vector>

namespace nullsink {

constexpr int Rate = 44100;
constexpr int Channels = 2;
// Samples of the monitor above this are sound; the null sink's silence is exactly zero.
constexpr int Audible = 64;

constexpr qsizetype ms(int milliseconds) { return qsizetype(milliseconds) * Rate / 1000; }

// Kills a child when this process dies, however it dies.
inline void dieWithParent() { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }

// The environment of the daemon and its clients: everything of PulseAudio in `dir`.
inline QProcessEnvironment pulseEnvironment(const QString& dir, const QString& server) {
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

// A PCM WAV file's interleaved 16-bit samples, or nothing when it is not 44.1 kHz 16-bit stereo.
inline std::optional<std::vector<int16_t>> readWav(const QString& path) {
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
inline qsizetype firstSound(const std::vector<int16_t>& s, qsizetype from = 0) {
    for (qsizetype i = std::max<qsizetype>(from, 0) * Channels; i < qsizetype(s.size()); ++i)
        if (std::abs(int(s[size_t(i)])) > Audible) return i / Channels;
    return -1;
}

// The last frame with a sample louder than `Audible`, or -1.
inline qsizetype lastSound(const std::vector<int16_t>& s) {
    for (qsizetype i = qsizetype(s.size()) - 1; i >= 0; --i)
        if (std::abs(int(s[size_t(i)])) > Audible) return i / Channels;
    return -1;
}

// Whether `frames` frames of a recording from frame `at` equal those of a clip from `clipAt`.
inline bool samePlayback(const std::vector<int16_t>& rec, qsizetype at, const std::vector<int16_t>& clip,
                         qsizetype clipAt, qsizetype frames) {
    if (at < 0 || clipAt < 0 || frames <= 0) return false;
    if ((at + frames) * Channels > qsizetype(rec.size()) || (clipAt + frames) * Channels > qsizetype(clip.size()))
        return false;
    return std::equal(rec.begin() + at * Channels, rec.begin() + (at + frames) * Channels,
                      clip.begin() + clipAt * Channels);
}

// The frame of a clip that the recording's frame `at` and the 20 ms after it play, looked for
// among the clip's first `within` frames of sound; -1 when the recording is not the clip there.
// (The sink mixes a new stream in at once, but its monitor has already passed on those first few
// milliseconds: a recording of a clip can start a little way into it.)
inline qsizetype clipFrameAt(const std::vector<int16_t>& rec, qsizetype at, const std::vector<int16_t>& clip,
                             qsizetype within = ms(100)) {
    const qsizetype from = firstSound(clip);
    for (qsizetype f = from; f >= 0 && f < from + within; ++f)
        if (samePlayback(rec, at, clip, f, ms(20))) return f;
    return -1;
}

// The private daemon with its null sink "zivitest".
class Daemon {
public:
    Daemon() = default;
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;
    ~Daemon() { stop(); }

    // Starts the daemon and waits until it answers; an empty string, or what went wrong.
    QString start() {
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (pulseaudio.isEmpty()) return QStringLiteral("no pulseaudio program");
        if (!dir_.isValid()) return QStringLiteral("no temporary folder");
        const QString socket = dir_.path() + QStringLiteral("/native");
        server_ = QStringLiteral("unix:") + socket;
        env_ = pulseEnvironment(dir_.path(), server_);
        proc_.setProcessEnvironment(env_);
        proc_.setStandardInputFile(QProcess::nullDevice());
        proc_.setChildProcessModifier(dieWithParent);
        proc_.start(pulseaudio,
                    {QStringLiteral("--daemonize=no"), QStringLiteral("--system=false"), QStringLiteral("-n"),
                     QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                     QStringLiteral("--disable-shm=yes"), QStringLiteral("--realtime=no"),
                     QStringLiteral("--high-priority=no"), QStringLiteral("--log-target=stderr"),
                     QStringLiteral("--log-level=error"),
                     QStringLiteral("--load=module-null-sink sink_name=zivitest rate=%1 channels=%2 format=s16le")
                             .arg(Rate)
                             .arg(Channels),
                     QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        if (!proc_.waitForStarted(10000)) return proc_.errorString();
        QElapsedTimer clock;
        clock.start();
        while (proc_.state() == QProcess::Running && !answers() && clock.elapsed() < 20000) {
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (proc_.state() != QProcess::Running)
            return QStringLiteral("pulseaudio stopped: ") + QString::fromLocal8Bit(proc_.readAllStandardError());
        if (!answers()) return QStringLiteral("pulseaudio does not answer");
        return {};
    }

    // Sends this process's own sound output to the daemon (before the first use of sound).
    void useForThisProcess() const {
        for (const char* name : {"PULSE_SERVER", "PULSE_COOKIE"})
            qputenv(name, env_.value(QLatin1String(name)).toLocal8Bit());
        qunsetenv("PULSE_SINK");
    }

    bool stop() {
        if (proc_.state() == QProcess::NotRunning) return true;
        proc_.terminate();
        if (!proc_.waitForFinished(10000)) {
            proc_.kill();
            proc_.waitForFinished(5000);
        }
        return proc_.state() == QProcess::NotRunning;
    }

    const QProcessEnvironment& environment() const { return env_; }
    QString dir() const { return dir_.path(); }
    bool running() const { return proc_.state() == QProcess::Running; }

private:
    bool answers() {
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

    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/zivi-pulse-XXXXXX")};
    QString server_;
    QProcessEnvironment env_;
    QProcess proc_;
};

// parec on the null sink's monitor, recording raw 44.1 kHz 16-bit stereo samples straight into a
// file: the recording never waits for this process (a busy window would otherwise hold parec up,
// and the monitor would drop what parec could not take).
class Recorder {
public:
    Recorder(const QString& parec, const QProcessEnvironment& env, int latencyMs = 20) {
        file_ = dir_.filePath(QStringLiteral("monitor.raw"));
        proc_.setProcessEnvironment(env);
        proc_.setStandardInputFile(QProcess::nullDevice());
        proc_.setStandardOutputFile(file_);
        proc_.setChildProcessModifier(dieWithParent);
        proc_.start(parec, {QStringLiteral("--device=zivitest.monitor"), QStringLiteral("--raw"),
                            QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(Rate),
                            QStringLiteral("--channels=%1").arg(Channels),
                            QStringLiteral("--latency-msec=%1").arg(latencyMs)});
        proc_.waitForStarted(10000);
    }
    ~Recorder() {
        proc_.kill();
        proc_.waitForFinished(5000);
    }
    bool running() const { return proc_.state() == QProcess::Running; }
    QString errors() { return QString::fromLocal8Bit(proc_.readAllStandardError()); }
    // Frames recorded so far: the monitor runs on, so this is also the time since the start.
    qsizetype frames() const { return QFileInfo(file_).size() / (2 * Channels); }
    // Everything recorded so far, frame 0 being the recording's start.
    std::vector<int16_t> samples() const { return read(0); }
    // Whether a sample from frame `from` on is sound.
    bool heardSince(qsizetype from) const {
        const std::vector<int16_t> s = read(std::max<qsizetype>(from, 0));
        return std::any_of(s.begin(), s.end(), [](int16_t v) { return std::abs(int(v)) > Audible; });
    }

private:
    // The frames recorded from `from` on.
    std::vector<int16_t> read(qsizetype from) const {
        QFile f(file_);
        const qsizetype to = frames();
        if (to <= from || !f.open(QIODevice::ReadOnly) || !f.seek(from * 2 * Channels)) return {};
        std::vector<int16_t> s(size_t(to - from) * Channels);
        const qint64 bytes = qint64(s.size()) * 2;
        if (f.read(reinterpret_cast<char*>(s.data()), bytes) != bytes) return {};
        return s;
    }

    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/zivi-monitor-XXXXXX")};
    QString file_;
    QProcess proc_;
};

} // namespace nullsink
