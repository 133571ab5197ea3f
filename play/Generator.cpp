#include "play/Generator.h"

#include "play/Choices.h"
#include "play/Policy.h"
#include "scoring/Scoring.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

const char* const EventNames[] = {
    "bonus card on the table at the deal", "bonus card flipped", "bonus card played from the hand", "총통",
    "bomb", "shake", "bomb card", "kiss", "ppeok", "first-move ppeok", "own ppeok pile taken",
    "other's ppeok pile taken", "따닥", "sweep", "gukjin kept", "gukjin changed", "1 go", "2 go", "3 go", "4 go",
    "5 go", "more than 5 go", "stop", "last-turn settlement", "draw", "three-ppeok win", "광박", "피박", "멍박",
    "고박", "멍따", "five brights", "mission kept", "mission failed", "five-wins bonus", "male voice",
    "female voice"};
static_assert(sizeof EventNames / sizeof EventNames[0] == size_t(Event::Count));

const char* const Nicks[] = {"바람돌이", "꽃순이",  "고스톱왕", "광박사",  "피박탈출", "청단요정", "홍단이",
                             "달빛",     "sky77",   "matgo_kim", "lucky7",  "도리도리", "쌍피대장", "비광",
                             "국진이",   "멍따왕",  "초단",     "park99",  "하나둘",   "빈손"};
const char* const Titles[] = {"한판 승부", "오늘의 대결", "짜릿한 역전", "쉽지 않은 판", "연습 한판",
                              "손에 땀을 쥐는 판", "마지막 한 장까지", "점심시간 맞고"};

bool isBonus(int c) { return c >= 48; }

// A play and the worth a player sees in it.
struct Candidate {
    Play play;
    int score = 0;
};

// How this hand's players play: how eagerly they go on, whether they peek at the deck's next
// card (a generator may) and whether they then like to make ppeok piles.
struct Style {
    bool bold = false;
    bool timid = false; // keeps away from captures, the deck's next card included
    bool peek = false;
    bool ppeokLover = false;
    bool careless = false; // plays whatever comes to hand
};

} // namespace

const char* EventName(Event e) { return EventNames[size_t(e)]; }

RecordGenerator::RecordGenerator(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}

uint64_t RecordGenerator::rand64() {
    // splitmix64: the same numbers on every platform and standard library.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int RecordGenerator::below(int n) { return n <= 1 ? 0 : int(rand64() % uint64_t(n)); }

bool RecordGenerator::chance(int percent) { return below(100) < percent; }

GeneratedHand RecordGenerator::next(int bonusCards) {
    GeneratedHand hand;
    while (!playHand(hand, bonusCards)) {
    }
    return hand;
}

// One hand being made: the record so far and the session that plays it.
struct RecordGenerator::Hand {
    Hand(RecordGenerator& generator, GeneratedHand& into) : g(generator), out(into) {}

    RecordGenerator& g;
    GeneratedHand& out;
    int bonus = 0;
    int total = 48;
    int first = 0; // who leads: 1 when player 1 does
    Style style;
    ReplaySession session;
    std::string runs;
    Call lastCall = Call::None; // the call of the move written last

    void mark(Event e) { out.events[size_t(e)] = true; }
    const HandState& s() const { return session.state(); }

    void deal(bool dealChongtong);
    void makePlayers();
    void makeOptions();
    void chooseStyle();
    bool playTurn();
    bool playBonusCards(std::vector<Play>& legal);
    std::vector<Candidate> candidatePlays(const std::vector<Play>& legal);
    Play choosePlay(const std::vector<Candidate>& plays);
    Move composeMove(const Play& play);
    void performWithCall(Move& move);
    void noteEvents(uint32_t events);
    void commit(const Move& move);
    bool finish();
};

// 48 cards and the bonus cards, shuffled; no hand and no table with four of a month (the game
// settles those before play). Now and then a hand is dealt for a 총통: the leader holds three of
// a month and a bonus card, and the fourth card of the month is the replacement he draws for it.
void RecordGenerator::Hand::deal(bool dealChongtong) {
    std::array<int, CardCount> deck{};
    for (;;) {
        for (int i = 0; i < total; ++i) deck[size_t(i)] = i;
        for (int i = total - 1; i > 0; --i) std::swap(deck[size_t(i)], deck[size_t(g.below(i + 1))]);
        auto fourOfAMonth = [&](int from, int count) {
            int perMonth[13] = {};
            for (int i = from; i < from + count; ++i)
                if (deck[size_t(i)] < 48 && ++perMonth[deck[size_t(i)] / 4 + 1] == 4) return true;
            return false;
        };
        if (dealChongtong) {
            const int hand = first == 1 ? 8 : 18;
            const int month = g.below(12);
            auto placeAt = [&](int card, int pos) {
                const int at = int(std::find(deck.begin(), deck.begin() + total, card) - deck.begin());
                std::swap(deck[size_t(at)], deck[size_t(pos)]);
            };
            for (int k = 0; k < 3; ++k) placeAt(4 * month + k, hand + k);
            placeAt(48, hand + 3);
            placeAt(4 * month + 3, 28);
            bool tableBonus = false;
            for (int i = 0; i < 8; ++i) tableBonus |= isBonus(deck[size_t(i)]);
            if (tableBonus) continue;
        }
        if (!fourOfAMonth(0, 8) && !fourOfAMonth(8, 10) && !fourOfAMonth(18, 10)) break;
    }
    std::string text;
    for (int i = 0; i < total; ++i) {
        char number[8];
        text.append(number, std::to_chars(number, number + sizeof number, deck[size_t(i)]).ptr);
        text += '^';
    }
    out.record.whatoo = QString::fromLatin1(text.data(), qsizetype(text.size()));
    for (int i = 0; i < 8; ++i)
        if (isBonus(deck[size_t(i)])) mark(Event::BonusOnTableAtDeal);
}

void RecordGenerator::Hand::makePlayers() {
    GameRecord& rec = out.record;
    const int n0 = g.below(20);
    int n1 = g.below(19);
    if (n1 >= n0) ++n1;
    QString ids[2];
    for (int p = 0; p < 2; ++p) {
        const int n = p == 0 ? n0 : n1;
        ids[p] = QStringLiteral("tv%1").arg(1000 + g.below(9000));
        const QChar voice = g.chance(55) ? QLatin1Char('M') : QLatin1Char('F');
        mark(voice == QLatin1Char('M') ? Event::MaleVoice : Event::FemaleVoice);
        const long long money = (long long)(g.below(2000000) - 300000) * (g.chance(20) ? 10000 : 100);
        const int wins = g.below(400), losses = g.below(400), draws = g.below(40);
        const QString line = QString::fromUtf8(Nicks[n]) + QLatin1Char('^') + ids[p] + QLatin1Char('^') + voice +
                             QLatin1Char('^') + QString::number(money) + QLatin1Char('^') + QString::number(wins) +
                             QLatin1Char('^') + QString::number(losses) + QLatin1Char('^') + QString::number(draws) +
                             QLatin1Char('^');
        (p == 0 ? rec.P1 : rec.P2) = line;
    }
    rec.id = ids[0];
}

// The rules of the table, the time and the title.
void RecordGenerator::Hand::makeOptions() {
    GameRecord& rec = out.record;
    static const int stakes[] = {100, 200, 500, 1000, 3000, 5000, 10000};
    if (g.chance(45)) rec.options += QStringLiteral("MI*%1^").arg(g.chance(90) ? g.below(16) : -1);
    rec.options += QStringLiteral("JD*%1^").arg(stakes[g.below(7)]);
    rec.options += QStringLiteral("EN*7^");
    static const int stopScores[] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 5, 5, 10, 15};
    rec.options += QStringLiteral("ED*%1^").arg(stopScores[g.below(20)]);
    if (g.chance(50)) rec.options += QStringLiteral("SB*1^");
    if (g.chance(30)) rec.options += QStringLiteral("JB*1^");
    if (g.chance(8)) rec.options += QStringLiteral("FT*1^");
    rec.wtime = QStringLiteral("2026-%1-%2 %3:%4:%5")
                    .arg(1 + g.below(12), 2, 10, QLatin1Char('0'))
                    .arg(1 + g.below(28), 2, 10, QLatin1Char('0'))
                    .arg(g.below(24), 2, 10, QLatin1Char('0'))
                    .arg(g.below(60), 2, 10, QLatin1Char('0'))
                    .arg(g.below(60), 2, 10, QLatin1Char('0'));
    rec.cont = QString::fromUtf8(Titles[g.below(8)]);
    // Who moves first is written in the result text: "-" when player 1 led.
    rec.gos = first == 1 ? QStringLiteral("-") : QString();
}

void RecordGenerator::Hand::chooseStyle() {
    style.bold = g.chance(25);
    style.timid = g.chance(8);
    style.peek = style.timid || g.chance(30);
    style.ppeokLover = style.peek && !style.timid && g.chance(35);
    style.careless = !style.peek && g.chance(20);
}

void RecordGenerator::Hand::commit(const Move& move) {
    runs += WriteEntry(move).view();
    runs += '^';
    lastCall = move.call;
    ++out.moves;
    if (g.afterMove) g.afterMove(s());
}

// Bonus cards from the hand come first, most of the time, the last one first; they do not use up
// the turn. False when one of them settled the hand; `legal` follows the position.
bool RecordGenerator::Hand::playBonusCards(std::vector<Play>& legal) {
    for (;;) {
        const auto bonusCard = std::find_if(legal.rbegin(), legal.rend(), [](const Play& p) { return p.kind == Play::BonusCard; });
        if (bonusCard == legal.rend()) return true;
        const bool must = std::all_of(legal.begin(), legal.end(), [](const Play& p) { return p.kind == Play::BonusCard; });
        if (!must && !g.chance(85)) return true;
        const Move move{*bonusCard};
        Perform(session, move);
        noteEvents(session.lastEvents());
        commit(move);
        if (session.settled()) return false;
        legal = LegalPlays(s());
    }
}

// Every play but the bonus cards, each with the worth a player sees in it; of a shake and the
// plain play of the same card, one.
std::vector<Candidate> RecordGenerator::Hand::candidatePlays(const std::vector<Play>& legal) {
    const int flip = NextFlip(s());
    const int fMonth = flip >= 0 ? s().Cards[size_t(flip)].Month : -1;
    std::vector<Candidate> plays;
    plays.reserve(legal.size());
    int shaken = -1; // the card whose shake was taken: its plain play is not
    for (const Play& play : legal) {
        if (play.kind == Play::BonusCard) continue;
        if (play.kind == Play::BombCard) {
            const TableMatches fm = MatchesOnTable(s(), fMonth > 0 ? fMonth : 0);
            const int score = (fm.count >= 1 ? CardWorth(flip) + CardWorth(BestCardOf(fm.cards.data(), fm.count)) : 0) * 4 + g.below(12);
            plays.push_back({play, score});
            continue;
        }
        if (play.kind == Play::Shake) {
            if (!g.chance(60)) continue;
            shaken = play.card;
        } else if (play.kind == Play::Card && play.card == shaken) {
            continue;
        }
        const int gain = PlayGain(s(), play, style.peek ? flip : -1, style.ppeokLover);
        plays.push_back({play, gain * 4 + g.below(6)});
    }
    return plays;
}

// Any play at random; the best one most of the time; the least one for a timid player.
Play RecordGenerator::Hand::choosePlay(const std::vector<Candidate>& plays) {
    auto byScore = [](const Candidate& x, const Candidate& y) { return x.score < y.score; };
    const Candidate* chosen = &plays[size_t(g.below(int(plays.size())))];
    if (style.timid) chosen = &*std::min_element(plays.begin(), plays.end(), byScore);
    else if (!style.careless && g.chance(60)) chosen = &*std::max_element(plays.begin(), plays.end(), byScore);
    return chosen->play;
}

// The answers a sensible player gives: of two table cards the better one, for the played card
// and the flipped card alike; card 32 as double pi now and then.
Move RecordGenerator::Hand::composeMove(const Play& play) {
    Move move{play};
    const PlayChoices choices = ChoicesOf(s(), play);
    if (choices.hand.open()) move.handTake = int16_t(BestCardOf(choices.hand.cards.data(), 2));
    if (choices.flip.open()) move.flipTake = int16_t(BestCardOf(choices.flip.cards.data(), 2));
    if (AsksDoublePi(session, move)) move.doublePi = g.chance(40) ? 1 : 0;
    return move;
}

// The move without a call; when it leaves the mover free to call, he calls.
void RecordGenerator::Hand::performWithCall(Move& move) {
    ReplaySession trial = session;
    Perform(trial, move);
    if (CallOpenAfter(trial, move.play)) {
        const int movesMade = trial.state().Players[size_t(move.play.player)].MoveCount;
        const bool go = style.bold || (movesMade < 9 && g.chance(movesMade <= 6 ? 40 : 15));
        move.call = go ? Call::Go : Call::Stop;
        Perform(session, move);
    } else {
        session = std::move(trial);
    }
}

// What the engine says happened in a move.
void RecordGenerator::Hand::noteEvents(uint32_t ev) {
    const struct {
        MoveEvent bit;
        Event event;
    } table[] = {{EvBonusFromHand, Event::BonusFromHand}, {EvBonusFlipped, Event::BonusFlipped},
                 {EvBomb, Event::Bomb},                   {EvShake, Event::Shake},
                 {EvBombCard, Event::BombCard},           {EvKiss, Event::Kiss},
                 {EvPpeok, Event::Ppeok},                 {EvFirstMovePpeok, Event::FirstMovePpeok},
                 {EvOwnPpeokTaken, Event::OwnPpeokTaken}, {EvOtherPpeokTaken, Event::OthersPpeokTaken},
                 {EvTtadak, Event::Ttadak},               {EvSweep, Event::Sweep},
                 {EvGukjinKept, Event::GukjinKept},       {EvGukjinChanged, Event::GukjinChanged},
                 {EvStop, Event::Stop},                   {EvChongtong, Event::Chongtong}};
    for (const auto& row : table)
        if (ev & row.bit) mark(row.event);
}

// One turn of the player to move; false when nothing is left to play (the record would be broken).
bool RecordGenerator::Hand::playTurn() {
    std::vector<Play> legal = LegalPlays(s());
    if (!playBonusCards(legal)) return true;
    const std::vector<Candidate> plays = candidatePlays(legal);
    if (plays.empty()) return false;
    Move move = composeMove(choosePlay(plays));
    performWithCall(move);
    noteEvents(session.lastEvents());
    commit(move);
    return true;
}

// The record's stream and result text; false when the hand is not kept: unsettled, or who led
// does not agree with the result (player 1 leads exactly when player 0 did not win).
bool RecordGenerator::Hand::finish() {
    const HandState& st = s();
    if (st.End == Ending::Unfinished) return false;
    GameRecord& rec = out.record;
    rec.runs = QString::fromLatin1(runs.data(), qsizetype(runs.size()));
    out.ending = st.End;
    out.winner = st.Winner;
    out.points = st.Points;
    out.money = st.MoneyBooked;
    const bool player0Won = (st.End == Ending::Win || st.End == Ending::Chongtong || st.End == Ending::ThreePpeok) &&
                            st.Winner == 0;
    if ((first == 1) == player0Won) return false;
    const int goes = st.Players[0].GoCount;
    rec.gos = (first == 1 ? QStringLiteral("-") : QString()) + (goes > 0 || first == 0 ? QString::number(goes) : QString());

    if (st.End == Ending::ThreePpeok) mark(Event::ThreePpeokWin);
    if (st.End == Ending::Draw) mark(Event::Draw);
    if (st.End == Ending::Win && lastCall != Call::Stop) mark(Event::LastTurnSettlement);
    const struct {
        ResultItem item;
        Event event;
    } items[] = {{ItemNoBright, Event::Gwangbak}, {ItemNoPi, Event::Pibak},          {ItemNoAnimal, Event::Meongbak},
                 {ItemGoPenalty, Event::Gobak},   {ItemManyAnimals, Event::Meongtta}, {ItemFiveBrights, Event::FiveBrights},
                 {ItemMission, Event::MissionKept}, {ItemStreak, Event::FiveWinsBonus}};
    for (const auto& it : items)
        if (st.ResultItems & it.item) mark(it.event);
    if (st.End == Ending::Win && st.View.ResultMark == 1) mark(Event::MissionFailed);
    for (int p = 0; p < 2; ++p) {
        const int goCount = st.Players[size_t(p)].GoCount;
        if (goCount >= 1 && goCount <= 5) mark(Event(int(Event::Go1) + goCount - 1));
        if (goCount > 5) mark(Event::GoMore);
    }
    return true;
}

bool RecordGenerator::playHand(GeneratedHand& out, int bonusCards) {
    out = GeneratedHand{};
    Hand hand(*this, out);
    hand.bonus = bonusCards < 0 ? below(6) : std::clamp(bonusCards, 0, 5);
    hand.total = 48 + hand.bonus;
    hand.first = below(2);
    const bool dealChongtong = hand.bonus > 0 && chance(2);
    hand.deal(dealChongtong);
    hand.makePlayers();
    hand.makeOptions();
    hand.chooseStyle();

    hand.session.setRulesOnly(true); // a made-up hand is written, never shown
    hand.session.load(out.record);
    for (int guard = 0; guard < 80 && !hand.session.settled(); ++guard) {
        // Both hands played out without a settlement: never kept.
        if (hand.s().Players[size_t(PlayerToMove(hand.s()))].MoveCount >= 10) break;
        if (!hand.playTurn()) break;
    }
    return hand.finish();
}
