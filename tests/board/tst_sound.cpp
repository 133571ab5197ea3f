// The sound bank heard for real: the test runs a private PulseAudio daemon with a null sink, plays
// slots through the bank and records the sink's monitor with parec (NullSink.h), where every
// sound of the game folder records as the file's samples. The test is skipped only when no
// pulseaudio program exists at all.
#include "board/SoundBank.h"
#include "records/AppConfig.h"
#include "tests/board/NullSink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace nullsink;

const QString GameSounds = QStringLiteral(ZIVI_GAME_DIR "/sounds/");

// The slot of a name of the sound name table.
int slotOf(const char* name) {
    const auto& names = SoundNames();
    return int(std::find(names.begin(), names.end(), QLatin1String(name)) - names.begin());
}
const int SlotBomb = slotOf("BOMB"), SlotChak = slotOf("CHAK"), SlotClick = slotOf("CLICK"),
          SlotLose = slotOf("LOSE"), SlotTuck = slotOf("TUCK"), SlotMaleAhh = slotOf("M\\AHH"),
          SlotMaleHongdan = slotOf("M\\HONGDAN"), SlotFemaleHongdan = slotOf("F\\HONGDAN"),
          SlotMaleNono = slotOf("M\\NONO"), SlotHold = slotOf("HOLD");

bool allLoaded(const SoundBank& bank) {
    for (int s = 0; s < SoundSlotCount; ++s)
        if (!bank.loaded(s)) return false;
    return true;
}

// Where a clip starts in a recording between two frames (the frame of the clip's first frame):
// where the recording equals the clip, sample for sample, over its first 10 ms of sound; -1 when
// it is not there.
qsizetype findClip(const std::vector<int16_t>& rec, const std::vector<int16_t>& clip, qsizetype from, qsizetype to) {
    const qsizetype lead = firstSound(clip), probe = std::min(ms(10), qsizetype(clip.size()) / Channels - lead);
    for (qsizetype at = std::max<qsizetype>(from, 0); at <= to; ++at)
        if (samePlayback(rec, at + lead, clip, lead, probe)) return at;
    return -1;
}

} // namespace

// Lets the monitor run on until it has recorded up to a frame (a deadline, not a sleep).
#define LISTEN_UNTIL(rec, frame) QTRY_VERIFY_WITH_TIMEOUT((rec)->frames() >= (frame), 20000)

class SoundTest : public QObject {
    Q_OBJECT
    Daemon pulse_;
    QString parec_;
    // The bank that plays many sounds at the real pace, kept from one run to the next.
    std::unique_ptr<SoundBank> paced_;
    // One recording for the whole run: a new one can take two seconds to deliver its first samples.
    std::unique_ptr<Recorder> rec_;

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
    void manyPlaysAtRealPace_data();
    void manyPlaysAtRealPace();
    void cleanupTestCase();
};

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
    const QString failed = pulse_.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // This process's own sound output goes to the private daemon.
    pulse_.useForThisProcess();

    // The recording is live once the monitor's (silent) samples flow.
    rec_ = std::make_unique<Recorder>(parec_, pulse_.environment());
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
    QTest::addColumn<bool>("set"); // the switches are set (else left as a new bank has them)
    QTest::addColumn<bool>("effects");
    QTest::addColumn<bool>("voices");
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<bool>("voice");
    QTest::addColumn<bool>("heard");
    // Effect: CLICK; voice: M\AHH.
    QTest::newRow("switches never set: effect") << false << false << false << false << false << true;
    QTest::newRow("switches never set: voice") << false << false << false << false << true << true;
    QTest::newRow("voices off: effect") << true << true << false << false << false << true;
    QTest::newRow("voices off: voice") << true << true << false << false << true << false;
    QTest::newRow("effects off: effect") << true << false << true << false << false << false;
    QTest::newRow("effects off: voice") << true << false << true << false << true << true;
    QTest::newRow("both off: effect") << true << false << false << false << false << false;
    QTest::newRow("both off: voice") << true << false << false << false << true << false;
    QTest::newRow("minimised: effect") << true << true << true << true << false << false;
    QTest::newRow("minimised: voice") << true << true << true << true << true << false;
}

// The switches and the minimised window decide what is heard, and only what is heard reaches
// the sink.
void SoundTest::switchesAndWindowSilence() {
    QFETCH(bool, set);
    QFETCH(bool, effects);
    QFETCH(bool, voices);
    QFETCH(bool, minimised);
    QFETCH(bool, voice);
    QFETCH(bool, heard);
    const int slot = voice ? SlotMaleAhh : SlotClick;
    SoundBank bank;
    bank.load(GameSounds);
    QTRY_VERIFY_WITH_TIMEOUT(bank.loaded(slot), 10000);
    if (set) bank.setSwitches(effects, voices);
    bank.setWindowMinimised(minimised);
    QCOMPARE(bank.audible(voice), heard);

    Recorder* const rec = rec_.get();
    const qsizetype start = rec->frames();
    QSignalSpy mixed(&bank, &SoundBank::mixed);
    // The effect is the board's button click, asked for by what it means.
    QCOMPARE(voice ? bank.play(slot, true) : bank.play(BoardSound::ButtonClick), heard);
    QCOMPARE(mixed.count(), heard ? 1 : 0);
    if (heard) QCOMPARE(mixed.at(0).at(0).toInt(), slot);
    if (heard) {
        QTRY_VERIFY_WITH_TIMEOUT(rec->heardSince(start), 5000);
    } else {
        LISTEN_UNTIL(rec, start + ms(1000));
        QVERIFY2(!rec->heardSince(start), "a silenced sound was heard");
    }

    // Restoring the window and switching everything on is heard again.
    bank.setWindowMinimised(false);
    bank.setSwitches(true, true);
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
    QProcessEnvironment env =
            pulseEnvironment(pulse_.dir(), QStringLiteral("unix:") + pulse_.dir() + QStringLiteral("/nothing-listens-here"));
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
        child.setProcessEnvironment(pulse_.environment());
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

void SoundTest::manyPlaysAtRealPace_data() {
    QTest::addColumn<int>("run");
    QTest::newRow("200 plays") << 1;
    QTest::newRow("200 more, the same bank") << 2;
}

// Short effects played one after another at the pace of a replay (300-700 ms apart), 200 times
// and then 200 more with the same bank: every one is heard, from its start, sample for sample
// (at least 99 of 100 matched exactly).
// (Sounds used to stop being heard after about twenty plays, and for good.)
void SoundTest::manyPlaysAtRealPace() {
    QFETCH(int, run);
    if (!paced_) {
        paced_ = std::make_unique<SoundBank>();
        paced_->load(GameSounds);
    }
    SoundBank& bank = *paced_;
    const std::array slotList{SlotTuck, SlotChak, SlotHold, SlotClick};
    for (const int slot : slotList) QTRY_VERIFY_WITH_TIMEOUT(bank.loaded(slot), 10000);
    std::vector<std::vector<int16_t>> clips;
    for (const int slot : slotList) clips.push_back(*readWav(SoundFile(GameSounds, slot)));

    // Each play with the recording's length at that moment: the clip can only come after it.
    constexpr int Plays = 200;
    struct Call {
        size_t clip;
        qsizetype frame;
    };
    Recorder* const rec = rec_.get();
    std::vector<Call> calls;
    std::mt19937 random{uint32_t(run)};
    std::uniform_int_distribution<int> spacing(300, 700);
    QTimer pace;
    pace.setSingleShot(true);
    connect(&pace, &QTimer::timeout, this, [&] {
        const size_t c = calls.size() % slotList.size();
        calls.push_back({c, rec->frames()});
        bank.play(slotList[c], false);
        if (calls.size() < Plays) pace.start(spacing(random));
    });
    pace.start(spacing(random));
    QTRY_VERIFY_WITH_TIMEOUT(calls.size() == Plays, 200000);
    const qsizetype until = rec->frames() + ms(1000);
    LISTEN_UNTIL(rec, until);

    const std::vector<int16_t> got = rec->samples();
    std::vector<double> delays;
    std::vector<qsizetype> starts;
    for (const Call& call : calls) {
        const qsizetype at = findClip(got, clips[call.clip], call.frame - firstSound(clips[call.clip]), call.frame + ms(1000));
        if (at < 0) continue;
        starts.push_back(at);
        delays.push_back(double(at - call.frame) * 1000 / Rate);
    }
    std::sort(delays.begin(), delays.end());
    qsizetype longestGap = 0;
    for (size_t i = 1; i < starts.size(); ++i) longestGap = std::max(longestGap, starts[i] - starts[i - 1]);
    qInfo("run %d: %zu of %d plays heard from their start; from play() to the sink (at most) median %.0f ms, "
          "longest %.0f ms; the longest time between two starts heard %.2f s",
          run, starts.size(), Plays, delays.empty() ? 0.0 : delays[delays.size() / 2],
          delays.empty() ? 0.0 : delays.back(), double(longestGap) / Rate);
    // Every play is heard; a start is matched sample for sample, so a momentary dry-out of a
    // loaded machine's sound server in a clip's first milliseconds may hide one of them. The old
    // bank's sounds went silent for good after about twenty plays.
    QVERIFY2(int(starts.size()) * 100 >= Plays * 99,
             qPrintable(QStringLiteral("%1 of %2 plays heard").arg(starts.size()).arg(Plays)));
    QVERIFY(longestGap < ms(5000));
    if (run == 2) paced_.reset();
}

void SoundTest::cleanupTestCase() {
    paced_.reset();
    rec_.reset();
    QVERIFY(pulse_.stop());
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
    bank.setSwitches(false, true);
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
    // A sound output that hangs fails its test in four minutes rather than five (200 plays at the
    // real pace take less than two).
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT")) qputenv("QTEST_FUNCTION_TIMEOUT", "240000");
    QCoreApplication app(argc, argv);
    SoundTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sound.moc"
