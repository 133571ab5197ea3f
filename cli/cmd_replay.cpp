// zivi-cli replay FILE [--moves N]: replays a record file headlessly and prints the hand's end as
// JSON, or the hand after its first N moves.

#include "cli/Command.h"
#include "cli/JsonOut.h"
#include "records/AppConfig.h"
#include "records/RecordFile.h"
#include "replay/Session.h"
#include "scoring/Scoring.h"

#include <QFile>

#include <algorithm>

namespace {

// Writes, as one ascending JSON array, every card index from 0 to CardCount-1 whose Place equals
// place; callers pass a player's index for a hand, CapturedBase plus that index for captures, or
// OnTable.
void cardList(JsonOut& j, const HandState& s, int place) {
    j.beginArray();
    for (int c = 0; c < CardCount; ++c)
        if (s.Cards[size_t(c)].Place == place) j.value(c);
    j.endArray();
}

// Any Ending not listed, Unfinished included, is reported as "unfinished".
const char* endingName(Ending e) {
    switch (e) {
    case Ending::Win: return "win";
    case Ending::Chongtong: return "chongtong";
    case Ending::ThreePpeok: return "threeppeok";
    case Ending::Draw: return "draw";
    default: return "unfinished";
    }
}

// The first argument that is not a consumed --moves value becomes the file, and a second one is a
// usage error; "--moves" given last, with no file yet, is itself taken as the file name.
int replayFile(const QStringList& args) {
    QString file;
    int fileAt = -1;
    long long moves = -1; // all of them
    bool ok = true;
    // The loop stops at the first failure, so a bad --moves value such as "-3" or "x" ends parsing
    // and is reported as usage.
    for (int i = 0; i < args.size() && ok; ++i) {
        if (args[i] == QLatin1String("--moves") && i + 1 < args.size()) {
            moves = args[++i].toLongLong(&ok);
            ok = ok && moves >= 0;
        } else if (file.isEmpty()) {
            file = args[i];
            fileAt = i;
        } else {
            ok = false;
        }
    }
    if (!ok || file.isEmpty()) {
        PrintError(QStringLiteral("usage: zivi-cli replay FILE [--moves N]"));
        return 2;
    }
    GameRecord record;
    if (!ReadRecordArgument(args, fileAt, record)) return 2;
    // The hand after its first N moves (all of them without --moves).
    ReplaySession session;
    session.setRulesOnly(true); // the JSON holds no places on the board
    std::vector<uint8_t> sounds;
    // The sound log is attached before any next() call, so every move stepped below adds its sound
    // slots to it; they are printed at the end by name.
    session.setSoundLog(&sounds);
    session.load(record);
    // Steps until next() returns false or m reaches moves; with moves at -1 there is no limit. For
    // example, --moves 0 prints the hand as loaded, and --moves 10 on a six-move record stops
    // after six.
    for (long long m = 0; (moves < 0 || m < moves) && session.next(); ++m) {
    }
    const HandState& s = session.state();

    JsonOut j;
    j.beginObject();
    j.key("ending").value(endingName(s.End));
    j.key("winner");
    // The winner is null while unfinished, on a draw, or when Winner is negative; chongtong and
    // threeppeok endings report the winner's index.
    if (s.End == Ending::Unfinished || s.End == Ending::Draw || s.Winner < 0) j.null();
    else j.value(int(s.Winner));
    const bool settled = s.End != Ending::Unfinished;
    j.key("title").value(settled ? ResultTitleText(s) : QString());
    QString text = settled ? ResultBodyText(s) : QString();
    // Line breaks in the result text are turned from CR LF into LF before it goes into the JSON.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    j.key("text").value(text);
    j.key("points");
    // Points belong only to a won hand, while money is reported for every settled ending except a
    // draw.
    if (s.End == Ending::Win) j.value(s.Points);
    else j.null();
    j.key("money");
    if (s.End == Ending::Unfinished || s.End == Ending::Draw) j.null();
    else j.value(s.MoneyBooked);
    j.key("movesPerformed").value(s.MoveIndex);
    j.key("players").beginArray();
    for (int p = 0; p < 2; ++p) {
        const PlayerState& pl = s.Players[size_t(p)];
        const PlayerLabels& l = s.View.Labels[size_t(p)];
        j.beginObject();
        j.key("nick").value(pl.Nick);
        j.key("score").value(int(pl.Score));
        j.key("goCount").value(int(pl.GoCount));
        j.key("goScore").value(int(pl.GoScore));
        j.key("shakeCount").value(int(pl.ShakeCount));
        j.key("ppeokCount").value(int(pl.PpeokCount));
        j.key("firstPpeok").value(int(pl.FirstPpeok));
        j.key("moveCount").value(int(pl.MoveCount));
        j.key("brightCount").value(int(pl.BrightCount));
        j.key("animalCount").value(int(pl.AnimalCount));
        j.key("ribbonCount").value(int(pl.RibbonCount));
        j.key("piCount").value(int(pl.PiCount));
        j.key("cardCount").value(int(pl.CardCount));
        // The pi value is written as 0 whenever the player's label hides it.
        j.key("piValue").value(l.PiVisible ? int(l.PiValue) : 0);
        j.key("brightPoints").value(int(pl.BrightPoints));
        j.key("piPoints").value(int(pl.PiPoints));
        j.key("animalDouble").value(int(pl.AnimalDouble));
        j.key("captured");
        cardList(j, s, CapturedBase + p);
        j.key("hand");
        cardList(j, s, p);
        j.key("wins").value((long long)pl.Wins);
        j.key("losses").value((long long)pl.Losses);
        j.key("draws").value((long long)pl.Draws);
        j.key("money").value(pl.Money);
        j.endObject();
    }
    j.endArray();
    j.key("table");
    cardList(j, s, OnTable);
    // The cards still in the deck: the distance from DeckTop to DeckEnd.
    j.key("deck").value(int(s.Round.DeckEnd - s.Round.DeckTop));
    j.key("sounds").beginArray();
    for (uint8_t slot : sounds) j.value(SoundNames()[slot]);
    j.endArray();
    j.endObject();
    PrintOut(j.text() + QLatin1Char('\n'));
    return 0;
}

const Command replayCmd("replay", "replay FILE [--moves N]", replayFile);

} // namespace
