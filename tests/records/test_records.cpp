// Record files: the character shift, the reader's checks in their order, the writer, round trips.
#include "records/DisplayText.h"
#include "records/RecordFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A small valid record in plain (unscrambled) text form.
GameRecord sampleRecord() {
    GameRecord r;
    r.wtime = QStringLiteral("2024-05-01 09:05:07");
    r.P1 = QString::fromUtf8("바람돌이^tavin01^M^1500000^10^5^1^");
    r.P2 = QString::fromUtf8("꽃순이^flower^F^-35000^3^2^0^");
    r.whatoo = QStringLiteral("0^1^2^3^");
    r.runs = QStringLiteral("PS*0*12*^PS*1*5*CH*4*GO*^");
    r.options = QStringLiteral("MI*-1^JD*100^EN*7^");
    r.cont = QString::fromUtf8("첫판부터 고고");
    r.id = QStringLiteral("tavin01");
    r.gos = QStringLiteral("-2");
    r.tags = QString::fromUtf8("연습");
    return r;
}

// The bytes of a file whose plain text is `text` (scrambled as the game does, unquoted).
QByteArray scrambled(const QString& text) {
    return cp949::codesToBytes(ShiftEncodeCodes(cp949::textToCodes(text), 1));
}

} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void shift_data() {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("shifted");
        QTest::newRow("ascii letters") << "abc" << "bcd";
        QTest::newRow("terminator") << "@@" << "AA";
        QTest::newRow("hangul trail byte grows") << QString::fromUtf8("가") << QString::fromUtf8("각");
        QTest::newRow("mixed") << QString::fromUtf8("가a^") << QString::fromUtf8("각b_");
        QTest::newRow("empty") << "" << "";
    }
    void shift() {
        QFETCH(QString, plain);
        QFETCH(QString, shifted);
        QCOMPARE(ShiftEncode(plain, 1), shifted);
        QCOMPARE(ShiftDecode(shifted, 1), plain);
    }

    void shiftOnCodes() {
        // Double-byte codes are negative; the shift works on the signed value.
        const cp949::Codes ga = cp949::textToCodes(QString::fromUtf8("가"));
        QCOMPARE(ga, cp949::Codes{int(int16_t(0xB0A1))});
        QCOMPARE(ShiftEncodeCodes(ga, 1), cp949::Codes{int(int16_t(0xB0A2))});
        // The encoder wraps 256 and above back by 255; the amount is capped at 128.
        QCOMPARE(ShiftEncodeCodes({255}, 1), cp949::Codes{1});
        QCOMPARE(ShiftEncodeCodes({1}, 500), cp949::Codes{129});
        QCOMPARE(ShiftDecodeCodes({200}, 500), cp949::Codes{72});
    }

    void codePageEdges() {
        // A character the code page lacks is written as one "?", a pair of surrogates included.
        QCOMPARE(cp949::encode(QString::fromUtf8("aก😀b")), QByteArray("a??b"));
        // Bytes that are no character decode to U+FFFD and never crash.
        const QString bad = cp949::decode(QByteArray("\xc9\x41\x80\xff\x81", 5));
        QCOMPARE(bad.size(), 4);
        for (QChar c : bad) QCOMPARE(c, QChar(QChar::ReplacementCharacter));
        QCOMPARE(cp949::decode(QByteArray("\xb0\xa1")), QString::fromUtf8("가"));
    }

    void readValid() {
        GameRecord r;
        QString why;
        QVERIFY2(ReadRecordBytes(RecordFileBytes(sampleRecord()), r, &why), qPrintable(why));
        GameRecord expected = sampleRecord();
        QCOMPARE(r, expected);
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("value");
        QTest::newRow("plus in title") << "cont" << QString::fromUtf8("광박+피박");
        QTest::newRow("plus and bang") << "tags" << QString::fromUtf8("a+b");
        QTest::newRow("tab in memo tags") << "tags" << "left\tright";
        QTest::newRow("leading blank wtime") << "wtime" << " 2024";
        QTest::newRow("quote in title") << "cont" << QString::fromUtf8("\"인용\" 기보");
        QTest::newRow("hangul and symbols") << "tags" << QString::fromUtf8("고도리·홍단 ★");
        QTest::newRow("hanja") << "cont" << QString::fromUtf8("光 五光");
    }
    void roundTrip() {
        QFETCH(QString, fieldName);
        QFETCH(QString, value);
        GameRecord in = sampleRecord();
        in.field(GameRecord::fieldIndex(fieldName)) = value;
        GameRecord out;
        QString why;
        QVERIFY2(ReadRecordBytes(RecordFileBytes(in), out, &why), qPrintable(why));
        QCOMPARE(out.field(GameRecord::fieldIndex(fieldName)), value);
        QCOMPARE(out, in);
    }

    void plusBesideBang() {
        // "+" scrambles to a comma and "!" to a double quote: when both occur the line cannot be
        // quoted as a whole, and the reader drops an unquoted comma as the game's own reader does.
        GameRecord in = sampleRecord();
        in.cont = QStringLiteral("a+b!");
        GameRecord out;
        QVERIFY(ReadRecordBytes(scrambled(ComposeRecordText(in)) + "\r\n", out));
        QCOMPARE(out.cont, QStringLiteral("ab!"));
        // The writer splits such a line into items that the reader joins back: nothing is lost.
        QVERIFY(ReadRecordBytes(RecordFileBytes(in), out));
        QCOMPARE(out.cont, QStringLiteral("a+b!"));
    }

    void writerAddsMemoAndUrlAfterTags() {
        GameRecord in = sampleRecord();
        in.memo = QString::fromUtf8("메모");
        in.myurl = QStringLiteral("http://x.example/");
        const QString text = ComposeRecordText(in);
        QVERIFY(text.endsWith(QString::fromUtf8("@@연습@@메모@@http://x.example/@@")));
        QCOMPARE(text.count(QLatin1String("@@")), 12);
        GameRecord out;
        QVERIFY(ReadRecordBytes(RecordFileBytes(in), out));
        QCOMPARE(out.tags, in.tags);
        QVERIFY(out.memo.isEmpty());
        QVERIFY(out.myurl.isEmpty());
    }

    void lineEndingAndSlashes() {
        const QString text = QString::fromUtf8(
            "2024@@nick^id^M^0^0^0^0^@@b^i^F^0^0^0^0^@@1^2^@@PS/0/12/^@@ title @@JD/100/x^@@me@@3@@");
        QByteArray bytes = scrambled(text);
        // Split over several lines with mixed line ends: reads the same.
        bytes.insert(30, "\r\n");
        bytes.insert(10, "\n");
        bytes.insert(5, "\r");
        GameRecord r;
        QString why;
        QVERIFY2(ReadRecordBytes(bytes, r, &why), qPrintable(why));
        QCOMPARE(r.runs, QStringLiteral("PS*0*12*^"));
        QCOMPARE(r.options, QStringLiteral("JD*100*x^"));
        QCOMPARE(r.cont, QStringLiteral("title"));
        QCOMPARE(r.gos, QStringLiteral("3"));
        QCOMPARE(r.P2, QStringLiteral("b^i^F^0^0^0^0^"));
    }

    void quotedItemsKeepCommas() {
        // A quoted item keeps its commas ("+" scrambled); blanks before the opening quote and
        // anything between the closing quote and the line end are dropped.
        const QByteArray plain = scrambled(QStringLiteral("w@@n^i^M^0^0^0^0^@@b^i^F^0^0^0^0^@@1^@@PS*0*1*^@@t+1@@JD*1^@@x@@@@"));
        QVERIFY(plain.contains(','));
        const QByteArray bytes = "  \"" + plain + "\"junk\r\n";
        GameRecord r;
        QString why;
        QVERIFY2(ReadRecordBytes(bytes, r, &why), qPrintable(why));
        QCOMPARE(r.cont, QStringLiteral("t+1"));
        QCOMPARE(r.id, QStringLiteral("x"));
    }

    void crLfPairsRemovedFromListFields() {
        // Line breaks inside the record text (scrambled, so they survive the reading) are
        // removed from wtime, the player lines, the deal, the moves and the options only.
        GameRecord r;
        QString why;
        QVERIFY2(ReadRecordBytes(scrambled(QStringLiteral(
                     "w\r\n1@@n^i^M\r\n^0^0^0^0^@@b^\r\n@@1^\r\n@@PS*0*1*^\r\n@@t@@JD*1^\r\n@@x\r\n@@@@")),
                                 r, &why),
                 qPrintable(why));
        QCOMPARE(r.wtime, QStringLiteral("w1"));
        QCOMPARE(r.P1, QStringLiteral("n^i^M^0^0^0^0^"));
        QCOMPARE(r.P2, QStringLiteral("b^"));
        QCOMPARE(r.options, QStringLiteral("JD*1^"));
        QCOMPARE(r.id, QStringLiteral("x\r\n"));
    }

    void refused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("only line breaks") << QByteArray("\r\n\r\n");
        QTest::newRow("no final terminator")
            << scrambled("w@@a^@@b^@@1^@@PS*0*1*^@@t@@JD*1^@@i@@g");
        QTest::newRow("truncated") << scrambled("w@@a^@@b^@@1^@@PS*0*1*^@@t@@JD*1^@@i@@g@@").left(20);
        QTest::newRow("first player unterminated") << scrambled("w@@a@@b^@@1^@@PS*0*1*^@@t@@JD*1^@@i@@g@@");
        QTest::newRow("second player unterminated") << scrambled("w@@a^@@b@@1^@@PS*0*1*^@@t@@JD*1^@@i@@g@@");
        QTest::newRow("deal unterminated") << scrambled("w@@a^@@b^@@1@@PS*0*1*^@@t@@JD*1^@@i@@g@@");
        QTest::newRow("moves unterminated") << scrambled("w@@a^@@b^@@1^@@PS*0*1*@@t@@JD*1^@@i@@g@@");
        QTest::newRow("options unterminated") << scrambled("w@@a^@@b^@@1^@@PS*0*1*^@@t@@JD*1@@i@@g@@");
        QTest::newRow("title of blanks") << scrambled("w@@a^@@b^@@1^@@PS*0*1*^@@   @@JD*1^@@i@@g@@");
        QTest::newRow("only the terminator") << scrambled("@@");
        QTest::newRow("plain text, not scrambled")
            << QByteArray("w@@a^@@b^@@1^@@PS*0*1*^@@t@@JD*1^@@i@@g@@");
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe\x80\x81\x00@@AA", 12);
        QTest::newRow("oversized") << QByteArray(int(MaxRecordFileSize) + 1, 'A');
    }
    void refused() {
        QFETCH(QByteArray, bytes);
        GameRecord r = sampleRecord();
        const GameRecord before = r;
        QString why;
        QVERIFY(!ReadRecordBytes(bytes, r, &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(r, before); // a refused file changes nothing
    }

    void shortFileLeavesNoOldValues() {
        // Seven parts: options is the last one present; id, gos and tags come out empty.
        GameRecord r = sampleRecord();
        QVERIFY(ReadRecordBytes(scrambled("w@@a^@@b^@@1^@@PS*0*1*^@@t@@JD*1^@@"), r));
        QCOMPARE(r.options, QStringLiteral("JD*1^"));
        QVERIFY(r.id.isEmpty());
        QVERIFY(r.gos.isEmpty());
        QVERIFY(r.tags.isEmpty());
    }

    void files() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.GBO"));
        QVERIFY(WriteRecordFile(path, sampleRecord()));
        GameRecord r;
        QVERIFY(ReadRecordFile(path, r));
        QCOMPARE(r, sampleRecord());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.endsWith("AA\r\n"));
        QCOMPARE(bytes.count('\n'), 1);
        QString why;
        QVERIFY(!ReadRecordFile(dir.filePath(QStringLiteral("missing.gbo")), r, &why));
        QVERIFY(!ReadRecordFile(dir.path(), r, &why)); // a folder is no record file
        QFile big(dir.filePath(QStringLiteral("big.gbo")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(RecordFileBytes(sampleRecord()));
        big.write(QByteArray(int(MaxRecordFileSize), ' '));
        big.close();
        QVERIFY(!ReadRecordFile(big.fileName(), r, &why));
        QVERIFY(!WriteRecordFile(dir.filePath(QStringLiteral("no/such/folder/x.gbo")), sampleRecord()));
    }

    // What the file cannot carry is refused before anything is written, naming the field; what it
    // can carry comes back whole.
    void writeChecksTheReadBack_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusedField"); // empty: written and read back
        QTest::addColumn<QString>("reason");       // a part of the refusal's text
        QTest::newRow("plus and bang together") << "cont" << "대박+!" << "cont" << "read back";
        QTest::newRow("tab and bang together") << "tags" << "a\t!!" << "tags" << "read back";
        QTest::newRow("bang at the very start") << "wtime" << "!2024" << "wtime" << "start of the record";
        QTest::newRow("plus, bang in another field") << "memo" << "1+1" << "" << "";
        QTest::newRow("tab and line break, bang elsewhere") << "tags" << "a\tb\r\nc" << "" << "";
        QTest::newRow("plus, blank, bang") << "cont" << "+ !" << "" << "";
        QTest::newRow("terminator in a field") << "tags" << "a@@b" << "tags" << "\"@@\"";
        QTest::newRow("terminator in the memo") << "memo" << "@@" << "memo" << "\"@@\"";
        QTest::newRow("trailing at sign") << "cont" << "me@" << "cont" << "ends with \"@\"";
        QTest::newRow("emoji") << "cont" << QString::fromUtf8("판 \xF0\x9F\x98\x80") << "cont" << "U+1F600";
        QTest::newRow("accented letter") << "memo" << QString::fromUtf8("caf\xC3\xA9") << "memo" << "U+00E9";
        QTest::newRow("player line without its end") << "P1" << "a^b^M^0^0^0^0" << "P1" << "\"^\"";
        QTest::newRow("title of blanks") << "cont" << "   " << "cont" << "no title";
        QTest::newRow("plus alone") << "memo" << "1+1=2" << "" << "";
        QTest::newRow("at signs inside and in front") << "tags" << "@a@b" << "" << "";
        QTest::newRow("question mark") << "cont" << QString::fromUtf8("왜?") << "" << "";
        QTest::newRow("hanja and symbols of the code page") << "cont" << QString::fromUtf8("漢字 ★ ㄱ") << "" << "";
    }
    void writeChecksTheReadBack() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, refusedField);
        QFETCH(QString, reason);
        GameRecord r = sampleRecord();
        r.cont += QLatin1Char('!'); // a "!" somewhere in the record
        r.field(GameRecord::fieldIndex(field)) = value;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.gbo"));
        QString why;
        const bool written = WriteRecordFile(path, r, &why);
        QCOMPARE(CheckRecordRoundTrip(r), written);
        if (!refusedField.isEmpty()) {
            QVERIFY(!written);
            QVERIFY2(why.startsWith(QStringLiteral("field \"%1\" ").arg(refusedField)), qPrintable(why));
            QVERIFY2(why.contains(reason), qPrintable(why));
            QVERIFY(!why.contains(QLatin1Char('\n')));
            QVERIFY(!QFile::exists(path));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
            return;
        }
        QVERIFY2(written, qPrintable(why));
        GameRecord back;
        QVERIFY(ReadRecordFile(path, back));
        r.memo.clear(); // a record file's reader sets no memo or homepage
        QCOMPARE(back, r);
    }

    // A file is opened by the bytes of its name: a Korean name in the code page, as files copied
    // from Windows carry them, and nothing but a regular file.
    void filesByTheirBytes_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("read");
        QTest::newRow("Korean name in the code page") << cp949::encode(QString::fromUtf8("맞고 기보.gbo")) << "file" << true;
        QTest::newRow("Korean name in UTF-8") << QString::fromUtf8("맞고.gbo").toUtf8() << "file" << true;
        QTest::newRow("invalid bytes") << QByteArray("\xff\xfe\x80.gbo") << "file" << true;
        QTest::newRow("a pipe") << QByteArray("pipe.gbo") << "fifo" << false;
        QTest::newRow("a folder") << QByteArray("dir.gbo") << "dir" << false;
        QTest::newRow("missing") << QByteArray("\xb1\xe2.gbo") << "none" << false;
        QTest::newRow("a NUL byte in the name") << QByteArray("a\0b.gbo", 7) << "none" << false;
    }
    void filesByTheirBytes() {
        QFETCH(QByteArray, name);
        QFETCH(QString, kind);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
        if (kind == QLatin1String("file")) {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            QVERIFY(fd >= 0);
            const QByteArray bytes = RecordFileBytes(sampleRecord());
            QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
            ::close(fd);
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(path.constData(), 0644), 0);
        } else if (kind == QLatin1String("dir")) {
            QCOMPARE(::mkdir(path.constData(), 0755), 0);
        }
        GameRecord r;
        QString why;
        QElapsedTimer t;
        t.start();
        QCOMPARE(ReadRecordFileAt(path, r, &why), read);
        QVERIFY(t.elapsed() < 5000); // a pipe without a writer does not hold the reader up
        if (read) QCOMPARE(r, sampleRecord());
        else QVERIFY(!why.isEmpty());
        ::unlink(path.constData()); // QTemporaryDir cannot remove a name that is not UTF-8
        ::rmdir(path.constData());
    }

    void displayText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short") << "abc" << 5 << "abc";
        QTest::newRow("exactly the length") << "abcde" << 5 << "abcde";
        QTest::newRow("cut") << "abcdef" << 5 << QString::fromUtf8("abcde…");
        QTest::newRow("never half a pair") << QString::fromUtf8("abcd\xF0\x9F\x98\x80") << 5 << QString::fromUtf8("abcd…");
        QTest::newRow("Korean") << QString::fromUtf8("가나다라") << 2 << QString::fromUtf8("가나…");
        QTest::newRow("empty") << "" << 0 << "";
    }
    void displayText() {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, shown);
        QCOMPARE(DisplayText(text, length), shown);
        // A megabyte of title is shown by its beginning.
        const QString huge(1024 * 1024, QChar(u'가'));
        QCOMPARE(DisplayText(huge).size(), DisplayTextLength + 1);
        QVERIFY(huge.startsWith(DisplayText(huge).chopped(1)));
    }

    void fileName() {
        QCOMPARE(RecordFileName(QDateTime(QDate(2024, 5, 1), QTime(9, 5, 7))), QStringLiteral("TGIBO-202451957.gbo"));
        QCOMPARE(RecordFileName(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 0))),
                 QStringLiteral("TGIBO-2026123123590.gbo"));
    }

    void recordSyntax() {
        // A deal of 48 numbers splits into 49 pieces; a move into items with an empty last one.
        QString deal;
        for (int i = 0; i < 48; ++i) deal += QString::number(i) + QLatin1Char('^');
        QCOMPARE(deal.split(QLatin1Char('^')).size(), 49);
        QCOMPARE(QStringLiteral("PS*0*12*").split(QLatin1Char('*')).size(), 4);
        const QList<RecordOption> opts = ReadOptionList(QStringLiteral("JD*100*more text^EN*7^MI*3"));
        QCOMPARE(opts.size(), 2); // the last option lacks its "^"
        QCOMPARE(opts[0].value, QStringLiteral("100"));
        QCOMPARE(opts[1].code, QStringLiteral("EN"));
        const QStringList items = SplitPlayerLine(QStringLiteral("nick^id^"));
        QCOMPARE(items.size(), 7);
        QCOMPARE(items[6], QString());
    }

    void resultText_data() {
        QTest::addColumn<QString>("gos");
        QTest::addColumn<bool>("loss");
        QTest::addColumn<int>("goCount");
        QTest::newRow("lost after three go") << "-3" << true << 3;
        QTest::newRow("won after two go") << "2" << false << 2;
        QTest::newRow("won without go, empty") << "" << false << 0;
        QTest::newRow("won without go, zero") << "0" << false << 0;
        QTest::newRow("lost without go") << "-" << true << 0;
    }
    void resultText() {
        QFETCH(QString, gos);
        QFETCH(bool, loss);
        QFETCH(int, goCount);
        QCOMPARE(ResultIsLoss(gos), loss);
        QCOMPARE(ResultGoCount(gos), goCount);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
