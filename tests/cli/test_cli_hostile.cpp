// zivi-cli on what a hostile or unlucky user hands it: records whose fields a record file cannot
// carry (refused, nothing written), and record files whose names are not UTF-8 (Korean names in
// the code page, as files copied from Windows carry them), read, replayed and imported by the
// bytes of their names.
#include "RawRun.h"
#include "records/Cp949.h"
#include "records/RecordFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {
// The program is run by the bytes of its path, so runRaw hands it to posix_spawn unchanged.
const QByteArray Cli = ZIVI_GAME_DIR "/zivi-cli";

// With n > 0 the time's seconds become n, zero-padded: sample(3) has wtime "2026-01-02 03:04:03".
// Two calls with the same n give equal records, so the import below can count a duplicate.
GameRecord sample(int n = 0) {
    GameRecord r;
    if (!ReadRecordFile(QStringLiteral(ZIVI_FIXTURES "/sample.gbo"), r)) qFatal("sample record unreadable");
    if (n > 0) r.wtime = QStringLiteral("2026-01-02 03:04:%1").arg(n, 2, 10, QLatin1Char('0'));
    return r;
}

// Creates the file by the bytes of its name through open(), since the name may not be UTF-8. It
// fails if the file cannot be created or the write comes up short.
bool writeBytes(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    ::close(fd);
    return ok;
}

// The output is trimmed first, so a trailing line feed does not make the last element empty.
QByteArray lastLine(const QByteArray& out) { return out.trimmed().split('\n').last(); }
} // namespace

class TestCliHostile : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // Each refused row puts a character or pair in one field that a record file cannot carry back.
    // The last two rows show that "+" or "!" alone passes.
    void writeRefusesWhatWouldNotReadBack_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("refused");
        QTest::newRow("\"+!\" in the title") << "cont" << QString::fromUtf8("대박+!") << true;
        QTest::newRow("\"@@\" in the keywords") << "tags" << "a@@b" << true;
        QTest::newRow("trailing \"@\" in the time") << "wtime" << "2026-01-02@" << true;
        QTest::newRow("emoji in the title") << "cont" << QString::fromUtf8("\xF0\x9F\x8E\xB4 화투") << true;
        QTest::newRow("accented letter in the memo") << "memo" << QString::fromUtf8("caf\xC3\xA9") << true;
        QTest::newRow("\"+\" alone") << "memo" << "1+1" << false;
        QTest::newRow("\"!\" alone") << "cont" << QString::fromUtf8("대박!") << false;
    }
    void writeRefusesWhatWouldNotReadBack() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, refused);
        GameRecord r = sample();
        // Only the field under test differs from the sample. Every field then goes into the JSON
        // under its name.
        r.field(GameRecord::fieldIndex(field)) = value;
        QJsonObject in;
        for (int i = 0; i < int(GameRecord::FieldNames.size()); ++i)
            in[QString::fromLatin1(GameRecord::FieldNames[i])] = r.field(i);
        const QByteArray path = QFile::encodeName(dir_.filePath(QStringLiteral("w.gbo")));
        // Removing an earlier row's output keeps the refused case's "no file written" check
        // meaningful.
        QFile::remove(QFile::decodeName(path));
        const RawRun w = runRaw({Cli, "write", "--out", path}, QJsonDocument(in).toJson());
        if (refused) {
            // A refusal is exit code 2 with exactly one error line that names the field.
            QCOMPARE(w.code, 2);
            QCOMPARE(w.err.count('\n'), 1);
            QVERIFY2(w.err.contains("field \"" + field.toUtf8() + '"'), w.err.constData());
            QVERIFY(!QFile::exists(QFile::decodeName(path)));
            return;
        }
        QCOMPARE(w.code, 0);
        const RawRun back = runRaw({Cli, "read", path});
        QCOMPARE(back.code, 0);
        if (field != QLatin1String("memo"))
            QCOMPARE(QJsonDocument::fromJson(back.out).object().value(field).toString(), value);
    }

    void namesThatAreNotUtf8_data() {
        QTest::addColumn<QByteArray>("name");
        // Code page names, bytes of no encoding and a UTF-8 name all read, replay and replay by
        // moves with exit code 0.
        QTest::newRow("Korean in the code page") << cp949::encode(QString::fromUtf8("전설의 기록.gbo"));
        QTest::newRow("Korean in the code page, capital extension") << cp949::encode(QString::fromUtf8("맞고.GBO"));
        QTest::newRow("bytes of no encoding") << QByteArray("\xff\x80\xfe.gbo");
        QTest::newRow("Korean in UTF-8") << QString::fromUtf8("맞고.gbo").toUtf8();
    }
    void namesThatAreNotUtf8() {
        QFETCH(QByteArray, name);
        // Built from bytes rather than through QString, so the name reaches the file system as
        // given.
        const QByteArray path = QFile::encodeName(dir_.path()) + '/' + name;
        QVERIFY(writeBytes(path, RecordFileBytes(sample())));
        const RawRun read = runRaw({Cli, "read", path});
        QCOMPARE(read.code, 0);
        QCOMPARE(QJsonDocument::fromJson(read.out).object().value(QStringLiteral("cont")).toString(), sample().cont);
        const RawRun replay = runRaw({Cli, "replay", path});
        QCOMPARE(replay.code, 0);
        QVERIFY(QJsonDocument::fromJson(replay.out).object().value(QStringLiteral("ending")).isString());
        QCOMPARE(runRaw({Cli, "replay", path, "--moves", "3"}).code, 0);
        ::unlink(path.constData());
    }

    // Every file the folder holds is accounted for in the last line, whatever its name.
    void importCountsEveryFile() {
        QTemporaryDir folder;
        const QByteArray d = QFile::encodeName(folder.path()) + '/';
        QVERIFY(writeBytes(d + cp949::encode(QString::fromUtf8("기보1.gbo")), RecordFileBytes(sample(1))));
        // A name of raw bytes that is not UTF-8, with a capital extension.
        QVERIFY(writeBytes(d + "\xb1\xe2\xba\xb8\xff.GBO", RecordFileBytes(sample(2))));
        QVERIFY(writeBytes(d + QString::fromUtf8("기보3.gbo").toUtf8(), RecordFileBytes(sample(3))));
        // Holds the same record as 기보3, so the import skips it as a duplicate.
        QVERIFY(writeBytes(d + cp949::encode(QString::fromUtf8("사본.gbo")), RecordFileBytes(sample(3))));
        QVERIFY(writeBytes(d + cp949::encode(QString::fromUtf8("깨진.gbo")), "not a record\r\n"));
        // The counts add up to seven: 기보1, the raw name and 기보3 imported, 사본 skipped, and three
        // more on the error stream. Those three are 깨진 and two .gbo entries with no record behind
        // them, this pipe and the dangling link. The folder and notes.txt count nowhere.
        QCOMPARE(::mkfifo((d + "pipe.gbo").constData(), 0644), 0);
        QCOMPARE(::symlink("/nonexistent/zivi/x.gbo", (d + "gone.gbo").constData()), 0);
        QCOMPARE(::mkdir((d + "folder.gbo").constData(), 0755), 0); // a folder is no file
        QVERIFY(writeBytes(d + "notes.txt", "not read"));
        const QByteArray db = QFile::encodeName(dir_.filePath(QStringLiteral("import.jpm")));
        // A 30-second deadline; a run that hangs ends killed with code -1.
        const RawRun r = runRaw({Cli, "import", QFile::encodeName(folder.path()), "--db", db}, QByteArray(), 30000);
        QCOMPARE(r.code, 0);
        QCOMPARE(lastLine(r.out), QByteArray("imported 3, skipped 1 duplicates, refused 1 files, 2 unreadable"));
        // The refused and the unreadable files, one line each.
        QCOMPARE(r.err.count('\n'), 3);
        QVERIFY(r.err.contains("pipe.gbo: "));
        QVERIFY(r.err.contains("gone.gbo: "));
        // The code page name is printed decoded, as UTF-8.
        QVERIFY(r.err.contains(QString::fromUtf8("깨진.gbo: ").toUtf8())); // a code page name, as the user reads it
        // QTemporaryDir cannot remove names that are not UTF-8. One level of emptying also clears
        // folder.gbo.
        emptyFolder(QFile::encodeName(folder.path()));
    }
};

QTEST_GUILESS_MAIN(TestCliHostile)
#include "test_cli_hostile.moc"
