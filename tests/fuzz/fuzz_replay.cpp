// Feeds arbitrary bytes to the record reader and replays what it accepts; bytes it refuses are
// read as plain text fields (move stream, then deal, options, player lines and result, one a
// line) over a well-formed deal, so that the rules see every kind of nonsense. Every other input
// is replayed with a timeline as well.
#include "FuzzOptions.h"
#include "records/RecordFile.h"
#include "replay/Session.h"
#include "scoring/Scoring.h"

#include <cstdint>
#include <cstdlib>

namespace {

QString defaultDeal() {
    // A fixed shuffle of the 48 cards and two bonus cards.
    QString out;
    for (int i = 0; i < 50; ++i) out += QString::number((i * 29 + 7) % 50) + QLatin1Char('^');
    return out;
}

void check(const HandState& s) {
    for (int c = 0; c < CardCount; ++c) {
        const int where = WhereIndex(s.Cards[size_t(c)].Place);
        for (int i = 0; i < 5; ++i)
            if (bool(s.Where[size_t(i)] >> c & 1) != (i == where)) std::abort();
    }
    if (s.Round.DeckTop > s.Round.DeckEnd || s.MoveIndex > int(s.MoveList.size())) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    GameRecord record;
    if (!ReadRecordBytes(bytes, record)) {
        const QList<QByteArray> lines = bytes.split('\n');
        record.runs = QString::fromLatin1(lines.value(0));
        record.whatoo = lines.size() > 1 ? QString::fromLatin1(lines[1]) : defaultDeal();
        record.options = QString::fromLatin1(lines.value(2, "JD*100^ED*7^MI*3^"));
        record.P1 = QString::fromLatin1(lines.value(3, "a^b^M^1000^1^2^3^"));
        record.P2 = QString::fromLatin1(lines.value(4, "c^d^F^-1000^3^2^1^"));
        record.gos = QString::fromLatin1(lines.value(5));
    }
    ReplaySession session;
    std::vector<uint8_t> sounds;
    session.setSoundLog(&sounds);
    session.setRecording(size % 2 != 0);
    session.load(record);
    while (session.next()) {
    }
    const HandState s = session.state();
    check(s);
    for (const Action& a : session.timeline().actions) (void)DescribeAction(a);
    // Seeking back half-way and forward again reaches the same end.
    session.seek(session.movesPerformed() / 2);
    session.seek(session.moveCount());
    if (session.state().End != s.End || session.state().Cards[0].Place != s.Cards[0].Place) std::abort();
    (void)ResultTitleText(s);
    (void)ResultBodyText(s);
    (void)MoneyLabelText(s.View.Labels[0]);
    (void)RecordLabelText(s.View.Labels[1]);
    return 0;
}
