// The record generator: a thousand hands played by the engine's rules, checked after every move,
// replayed from their files to the same settlement, and covering every special event.
#include "play/Generator.h"
#include "records/RecordFile.h"
#include "replay/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every card of the deal in exactly one place; captured columns packed, of the right kind and
// counted; the players' counts equal to their columns. Returns the first fault found.
QString checkState(const HandState& s) {
    // total is this deal's card count; card ids from total up to CardCount lie outside the deal
    // and are checked separately in the last loop.
    const int total = s.Round.CardTotal;
    // Both arrays start at zero. They count how often each card id turns up in the live deck range
    // and in the captured columns, and each count must end at exactly 0 or 1, as the card's Place
    // demands.
    std::array<int, CardCount> inDeck{}, inPiles{};
    // Only the half-open range DeckTop to DeckEnd counts as the deck; slots outside it are not
    // read.
    for (int i = s.Round.DeckTop; i < s.Round.DeckEnd; ++i) {
        const int c = s.Round.Deck[size_t(i)];
        // An out-of-range id is reported before it is used as an index into inDeck.
        if (c < 0 || c >= total) return QStringLiteral("deck holds card %1").arg(c);
        ++inDeck[size_t(c)];
    }
    for (int p = 0; p < 2; ++p) {
        const PlayerBoard& b = s.Boards[size_t(p)];
        // Kinds 1 to 4 are the column indices matched against BrightCount, AnimalCount,
        // RibbonCount and PiCount further down; column 0 is never read.
        for (int kind = 1; kind <= 4; ++kind) {
            int entries = 0;
            bool hole = false;
            for (int row = 0; row < PileRows; ++row) {
                const int c = b.Captured[size_t(row)][size_t(kind)];
                // A negative entry is an empty slot. Once one is seen, any later filled row is a
                // hole, so every column must be packed from row 0. For example, rows {5, -1, 7}
                // fail at row 2.
                if (c < 0) {
                    hole = true;
                    continue;
                }
                if (hole) return QStringLiteral("player %1 kind %2: hole before row %3").arg(p).arg(kind).arg(row);
                if (c >= total) return QStringLiteral("pile holds card %1").arg(c);
                // A captured card's Place must be CapturedBase plus the index of the player whose
                // column holds it, so a card in the wrong player's pile is caught.
                if (s.Cards[size_t(c)].Place != CapturedBase + p)
                    return QStringLiteral("card %1 in player %2's pile has place %3").arg(c).arg(p).arg(s.Cards[size_t(c)].Place);
                if (s.Cards[size_t(c)].Kind != kind)
                    return QStringLiteral("card %1 of kind %2 in column %3").arg(c).arg(s.Cards[size_t(c)].Kind).arg(kind);
                ++inPiles[size_t(c)];
                ++entries;
            }
            // The stored count per kind must equal the filled rows just counted.
            if (b.CapturedCount[size_t(kind)] != entries)
                return QStringLiteral("player %1 kind %2: count %3, column %4").arg(p).arg(kind).arg(b.CapturedCount[size_t(kind)]).arg(entries);
        }
        const PlayerState& pl = s.Players[size_t(p)];
        // The four counters must match the four columns, and CardCount must be their sum.
        if (pl.BrightCount != b.CapturedCount[1] || pl.AnimalCount != b.CapturedCount[2] ||
            pl.RibbonCount != b.CapturedCount[3] || pl.PiCount != b.CapturedCount[4] ||
            pl.CardCount != pl.BrightCount + pl.AnimalCount + pl.RibbonCount + pl.PiCount)
            return QStringLiteral("player %1: counts differ from the columns").arg(p);
    }
    // Every dealt card must have one of the listed places. A card is in the deck exactly once if
    // its place is InDeck, and in a pile exactly once if its place is a capture place; otherwise
    // it is in neither, which catches duplicates and stale entries.
    for (int c = 0; c < total; ++c) {
        const int place = s.Cards[size_t(c)].Place;
        const bool deck = place == InDeck, captured = place == CapturedBase || place == CapturedBase + 1;
        if (!(deck || captured || place == 0 || place == 1 || place == OnTable))
            return QStringLiteral("card %1 has place %2").arg(c).arg(place);
        if (inDeck[size_t(c)] != (deck ? 1 : 0)) return QStringLiteral("card %1 (place %2) is %3 times in the deck").arg(c).arg(place).arg(inDeck[size_t(c)]);
        if (inPiles[size_t(c)] != (captured ? 1 : 0)) return QStringLiteral("card %1 (place %2) is %3 times in piles").arg(c).arg(place).arg(inPiles[size_t(c)]);
    }
    // Cards beyond the deal must keep Place InDeck yet appear in neither the live deck range nor
    // any pile.
    for (int c = total; c < CardCount; ++c)
        if (s.Cards[size_t(c)].Place != InDeck || inDeck[size_t(c)] || inPiles[size_t(c)])
            return QStringLiteral("card %1 is not in the deal but in play").arg(c);
    // An empty string means no fault; the caller tests isEmpty.
    return QString();
}

} // namespace

// The 1000 hands, the first fault and the move counter are filled once in initTestCase and then
// read by the other slots, which QtTest runs after it.
class TestGenerator : public QObject {
    Q_OBJECT
    std::vector<GeneratedHand> hands_;
    // Holds only the first fault, tagged with its move number, so the failure message points to
    // where the state first went wrong.
    QString firstFault_;
    // Counts every afterMove call over all hands, including the calls made after a fault was
    // found.
    long long movesChecked_ = 0;

private slots:
    void initTestCase() {
        // A fixed seed gives the same 1000 hands on every run, so any failure can be reproduced.
        RecordGenerator gen(20261211);
        // The hook captures this object's members by reference, and checkState runs on each state
        // it receives.
        gen.afterMove = [&](const HandState& s) {
            ++movesChecked_;
            // After the first fault the state is no longer checked, but the counter above keeps
            // rising, so the total-move check is unaffected.
            if (!firstFault_.isEmpty()) return;
            const QString fault = checkState(s);
            if (!fault.isEmpty()) firstFault_ = QStringLiteral("after move %1: %2").arg(movesChecked_).arg(fault);
        };
        for (int i = 0; i < 1000; ++i) hands_.push_back(gen.next());
    }

    void everyMoveLeavesAConsistentState() {
        QVERIFY2(firstFault_.isEmpty(), qPrintable(firstFault_));
        // Over 1000 hands this demands on average more than ten checked moves per hand, which
        // fails if the hook is never called.
        QVERIFY(movesChecked_ > 10000);
    }

    void recordsAreShapedAsTheGameWritesThem() {
        for (const GeneratedHand& h : hands_) {
            const GameRecord& r = h.record;
            // bonusCountCanBeFixed ties the '^' count in whatoo to 48 plus the bonus cards, so the
            // range 48 to 53 allows 0 to 5 bonus cards.
            const int cards = int(r.whatoo.count(QLatin1Char('^')));
            QVERIFY(cards >= 48 && cards <= 53);
            QVERIFY(r.runs.endsWith(QLatin1Char('^')));
            // runs holds one '^'-terminated entry per move, so its '^' count equals the hand's
            // move count.
            QCOMPARE(r.runs.count(QLatin1Char('^')), h.moves);
            QCOMPARE(r.id, SplitPlayerLine(r.P1)[1]);
            // Player 1 led exactly when player 0 did not win.
            const bool player0Won = h.winner == 0 && h.ending != Ending::Draw;
            // A draw leaves player0Won false, so ResultIsLoss(gos) must then be true. Example:
            // winner 0 with Ending::Draw is expected to be a loss.
            QCOMPARE(ResultIsLoss(r.gos), !player0Won);
            // Every generated hand must reach an ending.
            QVERIFY(h.ending != Ending::Unfinished);
        }
    }

    void filesReplayToTheSameSettlement() {
        int n = 0;
        for (const GeneratedHand& h : hands_) {
            GameRecord back;
            QString why;
            // The record goes to bytes and is parsed back. why carries the reader's reason into
            // the failure message.
            QVERIFY2(ReadRecordBytes(RecordFileBytes(h.record), back, &why), qPrintable(why));
            // runs is compared first, so a parse difference shows before any replay difference.
            QCOMPARE(back.runs, h.record.runs);
            ReplaySession session;
            session.load(back);
            // next() returns false at the end, so the empty body steps the session through every
            // move.
            while (session.next()) {
            }
            const Replay& r = session.engine();
            // n is the index into hands_, so a failed compare names the hand.
            const QByteArray where = QByteArray("hand ") + QByteArray::number(n++);
            QVERIFY2(r.s.End == h.ending, where.constData());
            QVERIFY2(r.s.Winner == h.winner, where.constData());
            QVERIFY2(r.s.Points == h.points, where.constData());
            QVERIFY2(r.s.MoneyBooked == h.money, where.constData());
            QVERIFY2(r.s.MoveIndex == h.moves, where.constData());
        }
    }

    void zivicliAgrees() {
        // The same through the command-line program, on a sample of the files.
        QTemporaryDir dir;
        // Every 40th hand is used: indices 0, 40, ..., 960, which is 25 runs of the program.
        for (int i = 0; i < int(hands_.size()); i += 40) {
            const GeneratedHand& h = hands_[size_t(i)];
            const QString path = dir.filePath(QStringLiteral("h%1.gbo").arg(i));
            QVERIFY(WriteRecordFile(path, h.record));
            QProcess p;
            p.start(QStringLiteral(ZIVI_GAME_DIR "/zivi-cli"), {QStringLiteral("replay"), path});
            // Fails if the program does not finish within 30 seconds.
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(p.exitCode(), 0);
            // Output that is not JSON gives an empty object, so the compares below fail instead of
            // crashing.
            const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
            // The array is indexed by int(h.ending), so its order must follow the Ending
            // enumerators, from Unfinished at 0 to Draw at 4.
            static const char* const endings[] = {"unfinished", "win", "chongtong", "threeppeok", "draw"};
            QCOMPARE(o.value(QStringLiteral("ending")).toString(), QString::fromLatin1(endings[int(h.ending)]));
            // For a draw the JSON winner must be null; otherwise it must equal the generated
            // winner.
            if (h.ending == Ending::Draw) QVERIFY(o.value(QStringLiteral("winner")).isNull());
            else QCOMPARE(o.value(QStringLiteral("winner")).toInt(), h.winner);
            // Points are compared only for an ordinary win, and money for every ending except a
            // draw.
            if (h.ending == Ending::Win) QCOMPARE(o.value(QStringLiteral("points")).toInt(), h.points);
            if (h.ending != Ending::Draw) QCOMPARE(o.value(QStringLiteral("money")).toDouble(), h.money);
        }
    }

    void everySpecialEventAppears() {
        std::array<int, size_t(Event::Count)> seen{};
        for (const GeneratedHand& h : hands_)
            for (size_t e = 0; e < seen.size(); ++e) seen[e] += h.events[e];
        QString report, missing;
        for (size_t e = 0; e < seen.size(); ++e) {
            report += QStringLiteral("%1 %2; ").arg(QString::fromUtf8(EventName(Event(e)))).arg(seen[e]);
            // GoMore is the only kind allowed to stay unseen; it still appears in the printed
            // report.
            if (seen[e] == 0 && Event(e) != Event::GoMore) missing += QString::fromUtf8(EventName(Event(e))) + QLatin1String(", ");
        }
        qInfo("%s", qPrintable(report));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("never seen: ") + missing));
    }

    void sameSeedSameFiles() {
        // Two generators on seed 77 must produce byte-identical files, and the one on seed 78 must
        // differ from them in at least one of the 30 hands.
        RecordGenerator a(77), b(77), c(78);
        bool differs = false;
        for (int i = 0; i < 30; ++i) {
            const QByteArray x = RecordFileBytes(a.next().record);
            QCOMPARE(x, RecordFileBytes(b.next().record));
            // differs only accumulates, so a single differing hand is enough.
            differs |= x != RecordFileBytes(c.next().record);
        }
        QVERIFY(differs);
    }

    void bonusCountCanBeFixed_data() {
        QTest::addColumn<int>("bonus");
        for (int k = 0; k <= 5; ++k) QTest::addRow("%d bonus cards", k) << k;
    }
    void bonusCountCanBeFixed() {
        QFETCH(int, bonus);
        RecordGenerator gen(5);
        // Fixing the bonus makes the '^' count exact every time, for example 2 bonus cards give
        // 50.
        for (int i = 0; i < 20; ++i) QCOMPARE(int(gen.next(bonus).record.whatoo.count(QLatin1Char('^'))), 48 + bonus);
    }

    void commandWritesTheSameFilesForTheSameSeed() {
        QTemporaryDir one, two;
        // The same generate command with seed 9 and 2 bonus cards is run into two folders; each
        // run must exit with 0 and report a rate on stdout.
        for (const QTemporaryDir* d : {&one, &two}) {
            QProcess p;
            p.start(QStringLiteral(ZIVI_GAME_DIR "/zivi-cli"),
                    {QStringLiteral("generate"), QStringLiteral("--count"), QStringLiteral("12"), QStringLiteral("--seed"),
                     QStringLiteral("9"), QStringLiteral("--out"), d->path(), QStringLiteral("--bonus"), QStringLiteral("2")});
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(p.exitCode(), 0);
            QVERIFY(p.readAllStandardOutput().contains("records/s"));
        }
        // Names are listed from the first folder and looked up in the second, so a file missing
        // there fails to open.
        const QStringList files = QDir(one.path()).entryList({QStringLiteral("*.gbo")});
        QCOMPARE(files.size(), 12);
        for (const QString& f : files) {
            QFile x(QDir(one.path()).filePath(f)), y(QDir(two.path()).filePath(f));
            QVERIFY(x.open(QIODevice::ReadOnly) && y.open(QIODevice::ReadOnly));
            QCOMPARE(x.readAll(), y.readAll());
        }
        QProcess bad;
        // --count without a value must be refused with exit status 2.
        bad.start(QStringLiteral(ZIVI_GAME_DIR "/zivi-cli"), {QStringLiteral("generate"), QStringLiteral("--count")});
        QVERIFY(bad.waitForFinished(30000));
        QCOMPARE(bad.exitCode(), 2);
    }

    // The files appear together: into a folder that holds files already, the generated ones are
    // added (an older generated file of the same name replaced, the others kept as they were, sub-
    // folders and links too); a new folder is made whole; a run that fails leaves no folder, and
    // none leaves anything beside the folder.
    void commandAddsItsFilesToTheFolderAtOnce() {
        // Every folder this test makes lives under parent, so the last check can list all of it.
        QTemporaryDir parent;
        const QDir base(parent.path());
        // Each call runs generate with 5 records and seed 4 plus the given arguments, and returns
        // the exit code.
        auto generate = [](const QStringList& more) {
            QProcess p;
            p.start(QStringLiteral(ZIVI_GAME_DIR "/zivi-cli"),
                    QStringList{QStringLiteral("generate"), QStringLiteral("--count"), QStringLiteral("5"),
                                QStringLiteral("--seed"), QStringLiteral("4")} +
                        more);
            p.waitForFinished(30000);
            return p.exitCode();
        };
        auto bytes = [](const QString& path) {
            QFile f(path);
            // An unreadable file yields a marker rather than empty bytes, so a missing file never
            // equals an empty one.
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
        };
        // A two-level folder that does not exist yet must be created holding all five files.
        QCOMPARE(generate({QStringLiteral("--out"), base.filePath(QStringLiteral("fresh/inner"))}), 0);
        QCOMPARE(QDir(base.filePath(QStringLiteral("fresh/inner"))).entryList(QDir::Files).size(), 5);

        QVERIFY(base.mkpath(QStringLiteral("old/sub")));
        const QString old = base.filePath(QStringLiteral("old"));
        // The existing folder is seeded with a user file, a file in a sub-folder, and a stale file
        // under a name the run will write.
        for (const auto& [name, text] : {std::pair{"own.txt", "mine"}, std::pair{"sub/x.txt", "deep"},
                                         std::pair{"gen-00002.gbo", "stale"}}) {
            QFile f(QDir(old).filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(text) > 0);
        }
        // The link's target is the relative name "own.txt".
        QVERIFY(QFile::link(QStringLiteral("own.txt"), QDir(old).filePath(QStringLiteral("link"))));
        QCOMPARE(generate({QStringLiteral("--out"), old}), 0);
        // Hidden and system entries are listed too, so any temporary leftover would make this list
        // differ.
        QCOMPARE(QDir(old).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 (QStringList{"gen-00001.gbo", "gen-00002.gbo", "gen-00003.gbo", "gen-00004.gbo", "gen-00005.gbo",
                              "link", "own.txt", "sub"}));
        for (int i = 1; i <= 5; ++i) {
            // The number is padded to five digits, so 2 gives "gen-00002.gbo".
            const QString name = QStringLiteral("gen-%1.gbo").arg(i, 5, 10, QLatin1Char('0'));
            // Both runs use the same seed, so every file in old must match the fresh copy;
            // gen-00002.gbo no longer holds "stale".
            QCOMPARE(bytes(QDir(old).filePath(name)), bytes(base.filePath(QStringLiteral("fresh/inner/")) + name));
        }
        QCOMPARE(bytes(QDir(old).filePath(QStringLiteral("own.txt"))), QByteArray("mine"));
        QCOMPARE(bytes(QDir(old).filePath(QStringLiteral("sub/x.txt"))), QByteArray("deep"));
        // symLinkTarget resolves the relative target to an absolute path, so this shows the link
        // still points to own.txt.
        QCOMPARE(QFileInfo(QDir(old).filePath(QStringLiteral("link"))).symLinkTarget(), QDir(old).filePath(QStringLiteral("own.txt")));

        // The database cannot be made: nothing is written.
        QCOMPARE(generate({QStringLiteral("--out"), base.filePath(QStringLiteral("failed")), QStringLiteral("--db"),
                           base.filePath(QStringLiteral("no/such/folder/gdata.jpm"))}),
                 2);
        // After the run that was refused with status 2, parent still holds only the two earlier
        // folders: no "failed" folder and nothing beside them.
        QCOMPARE(base.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 (QStringList{"fresh", "old"}));
    }
};

QTEST_GUILESS_MAIN(TestGenerator)
#include "test_generator.moc"
