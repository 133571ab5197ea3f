// The timeline a turn leaves for the board, action by action, and the sound decisions made when
// it is played.
#include "PositionBuilder.h"

#include "replay/MoveText.h"
#include "replay/Session.h"

#include <QTest>

using Cards = QList<int>;

class TstTimeline : public QObject {
    Q_OBJECT
private slots:
    void turnTimeline_data();
    void turnTimeline();
    void dealShowsEveryCard();
    void movesInWords_data();
    void movesInWords();
    void soundLookup_data();
    void soundLookup();
    void soundSwitches_data();
    void soundSwitches();
    void clockPause_data();
    void clockPause();
};

namespace {

void compareLines(const QStringList& actual, const QStringList& expected) {
    for (int i = 0; i < std::min(actual.size(), expected.size()); ++i)
        QVERIFY2(actual[i] == expected[i], qPrintable(QStringLiteral("action %1: %2, expected %3").arg(i).arg(actual[i], expected[i])));
    QCOMPARE(actual.size(), expected.size());
}

} // namespace

// A turn played on a small position, and the timeline it leaves, action by action.
void TstTimeline::turnTimeline_data() {
    QTest::addColumn<Cards>("table");
    QTest::addColumn<Cards>("hand0");
    QTest::addColumn<Cards>("pile0");
    QTest::addColumn<Cards>("pile1");
    QTest::addColumn<Cards>("deck");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("actions");

    // The played card finds nothing, the flipped card is of its month: KISS, the effect with its
    // voice, both cards filed, one pi taken from the opponent with its picture, the hand laid out.
    QTest::newRow("kiss") << Cards{36} << Cards{0, 20} << Cards{} << Cards{26} << Cards{1, 44}
                          << "PS*0*0*" << QStringList{
        "Label Money p0 \"0\" @625,496",
        "Label Record p0 \"0승 0패 0무 (0%)\" @625,525",
        "CardFace 0",
        "MoveCard 0 389,456>316,150 36x55 up",
        "Sound TUCK 0.3",
        "CardFace 1",
        "Sound HOLD",
        "Pause 0.5",
        "MoveCard 1 258,230>326,158 36x55 up flash",
        "Sound CHAK 0.5",
        "FlashHide",
        "Sound KISS 0.3",
        "Effect 10 316,150 0.5",
        "Sound M\\JJOK",
        "MoveCard 0 316,150>4,515 36x55",
        "Sound TUCK",
        "Label PiCount p0 \"\" hidden",
        "MoveCard 1 326,158>245,515 36x55",
        "Sound TUCK",
        "Sound M\\1EA",
        "MoveCard 26 4,8>4,457 36x55",
        "Sound TUCK",
        "Label PiCount p0 \"\" hidden @41,469",
        "Label PiCount p0 \"1\"",
        "Label PiCount p1 \"\" hidden",
        "Label PiCount p1 \"0\" hidden",
        "Effect 16 424,310 0.5",
        "CardPlace 20 389,456",
    };
    // The flip first turns up a bonus card, put aside, then the third card of the played card's
    // month: the pile stays with the ppeok marker, and the bonus card waits beside the deck.
    QTest::newRow("ppeok with a bonus card flipped")
        << Cards{36, 1} << Cards{0, 20} << Cards{} << Cards{} << Cards{48, 2, 44} << "PS*0*0*"
        << QStringList{
        "Label Money p0 \"0\" @625,496",
        "Label Record p0 \"0승 0패 0무 (0%)\" @625,525",
        "CardFace 0",
        "MoveCard 0 389,456>326,158 36x55 up flash",
        "Sound CHAK 0.5",
        "FlashHide",
        "CardFace 48",
        "Sound HOLD",
        "Pause 0.5",
        "MoveCard 48 258,230>153,300 36x55 up",
        "Sound SANGPI 0.3",
        "CardFace 2",
        "Sound HOLD",
        "Pause 0.5",
        "MoveCard 2 258,230>336,166 36x55 up flash",
        "Sound CHAK 0.5",
        "FlashHide",
        "Label Ppeok p0 \"1\"",
        "PpeokMark 2 p0",
        "Effect 11 326,158 0.5",
        "Sound M\\SANDA",
        "Label PiCount p0 \"\" hidden",
        "CardPlace 20 389,456",
    };
    // Three cards of a month on the fourth: they fly onto the pile, the bomb effect and sound, two
    // bomb cards in hand places 9 and 8, then the flip, the captures and one pi.
    QTest::newRow("bomb with its bomb cards")
        << Cards{36, 3} << Cards{0, 1, 2, 20} << Cards{} << Cards{26} << Cards{4, 44}
        << "BO*0*0*1*2*" << QStringList{
        "Label Money p0 \"0\" @625,496",
        "Label Record p0 \"0승 0패 0무 (0%)\" @625,525",
        "MoveCard 0 389,456>323,155 36x55 up",
        "MoveCard 1 428,456>330,160 36x55 up",
        "MoveCard 2 467,456>337,165 36x55 up",
        "Label Shake p0 \"1\"",
        "Effect 12 323,155 0.5",
        "Sound M\\AHH",
        "Sound BOMB 0.3",
        "BombMarker 0 p0 545,514",
        "BombMarker 1 p0 506,514",
        "CardFace 4",
        "Sound HOLD",
        "Pause 0.5",
        "MoveCard 4 258,230>187,243 36x55 up",
        "Sound TUCK 0.3",
        "MoveCard 0 323,155>4,515 36x55",
        "Sound TUCK",
        "Label PiCount p0 \"\" hidden",
        "MoveCard 1 330,160>245,515 36x55",
        "Sound TUCK",
        "MoveCard 2 337,165>4,457 36x55",
        "Sound TUCK",
        "Label PiCount p0 \"\" hidden @41,469",
        "Label PiCount p0 \"1\"",
        "CardPlace 2 4,457",
        "MoveCard 3 316,150>19,457 36x55",
        "Sound TUCK",
        "Label PiCount p0 \"1\" @56,469",
        "Label PiCount p0 \"2\"",
        "Sound M\\1EA",
        "CardPlace 2 4,457",
        "CardPlace 3 19,457",
        "MoveCard 26 4,8>34,457 36x55",
        "Sound TUCK",
        "Label PiCount p0 \"2\" @71,469",
        "Label PiCount p0 \"3\"",
        "Label PiCount p1 \"\" hidden",
        "Label PiCount p1 \"0\" hidden",
        "Effect 16 424,310 0.5",
        "CardPlace 20 389,456",
    };
    // Seven points after the captures and a go call: the go counter, the voice, the go picture
    // over the lower half of the board, then the hand.
    QTest::newRow("go") << Cards{36, 1} << Cards{0, 20}
                        << Cards{6, 7, 10, 11, 14, 15, 18, 19, 22, 23, 26, 27, 30, 31, 38, 42} << Cards{}
                        << Cards{4, 44} << "PS*0*0*GO*" << QStringList{
        "Label Money p0 \"0\" @625,496",
        "Label Record p0 \"0승 0패 0무 (0%)\" @625,525",
        "CardFace 0",
        "MoveCard 0 389,456>326,158 36x55 up flash",
        "Sound CHAK 0.5",
        "FlashHide",
        "CardFace 4",
        "Sound HOLD",
        "Pause 0.5",
        "MoveCard 4 258,230>187,243 36x55 up",
        "Sound TUCK 0.3",
        "MoveCard 0 326,158>4,515 36x55",
        "Sound TUCK",
        "Label PiCount p0 \"16\"",
        "Label Points p0 \"7\"",
        "MoveCard 1 316,150>245,515 36x55",
        "Sound TUCK",
        "Label Go p0 \"1\"",
        "Sound M\\GO1",
        "Effect 1 424,310 1.5",
        "CardPlace 20 389,456",
    };
}

void TstTimeline::turnTimeline() {
    QFETCH(Cards, table);
    QFETCH(Cards, hand0);
    QFETCH(Cards, pile0);
    QFETCH(Cards, pile1);
    QFETCH(Cards, deck);
    QFETCH(QString, entry);
    QFETCH(QStringList, actions);
    PositionBuilder pos;
    pos.pile(0, pile0).pile(1, pile1).table(table).hand(0, hand0).hand(1, {40}).deck(deck);
    pos.play(entry, true);
    compareLines(pos.actions(), actions);
}

void TstTimeline::dealShowsEveryCard() {
    GameRecord rec;
    for (int c = 0; c < 50; ++c) rec.whatoo += QString::number(c) + QLatin1Char('^');
    rec.runs = QStringLiteral("^");
    rec.P1 = QStringLiteral("a^b^M^100^1^0^0^");
    rec.P2 = QStringLiteral("c^d^F^200^0^1^0^");
    ReplaySession session;
    session.setRecording(true);
    session.load(rec);
    const Timeline& t = session.timeline();
    // The deal is the timeline's first step, and so far its only one.
    QCOMPARE(int(t.steps.size()), 1);
    QCOMPARE(t.steps[0].kind, StepKind::Deal);
    QCOMPARE(t.stepActions(0).size(), t.actions.size());
    // Every dealt card stands face down in the slanted pile, then is dealt in groups.
    QSet<int> stacked, dealt;
    int groups = 0, shuffles = 0;
    for (const Action& a : t.actions) {
        if (const auto* p = std::get_if<act::CardPlace>(&a); p && p->faceDown) stacked.insert(p->card);
        if (const auto* d = std::get_if<act::DealGroup>(&a)) {
            ++groups;
            for (int i = 0; i < d->count; ++i) dealt.insert(d->cards[size_t(i)]);
            QCOMPARE(int(d->count), d->player < 0 ? 4 : 5);
            QCOMPARE(d->faceUp, d->player != 1);
            QCOMPARE(int(d->w), d->player == 1 ? 15 : 36);
        }
        if (const auto* sh = std::get_if<act::Shuffle>(&a); sh && sh->picture > 0) ++shuffles;
    }
    QCOMPARE(stacked.size(), 50);
    QCOMPARE(dealt.size(), 28);
    QCOMPARE(groups, 6);
    QCOMPARE(shuffles, 9);
    QVERIFY(std::holds_alternative<act::ResetBoard>(t.actions.front()));
    const auto* last = std::get_if<act::Sound>(&t.actions.back());
    QVERIFY(last);
    QCOMPARE(SoundNames()[size_t(last->slot)], QStringLiteral("START"));
    // Stake line, names with their voice icons.
    bool stake = false, maleIcon = false;
    for (const Action& a : t.actions) {
        const auto* l = std::get_if<act::Label>(&a);
        if (l && l->id == LabelId::StakeInfo) stake = l->text == QStringLiteral("점당 100점, 서비스피: 2장");
        if (l && l->id == LabelId::Nick && l->player == 0) maleIcon = l->maleVoice;
    }
    QVERIFY(stake);
    QVERIFY(maleIcon);
    QVERIFY(session.state().TimerOn);
}

void TstTimeline::soundLookup_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("voice");
    QTest::addColumn<QString>("slot");
    QTest::newRow("effect") << "TUCK" << "" << "TUCK";
    QTest::newRow("male voice") << "HONGDAN" << "M" << "M\\HONGDAN";
    QTest::newRow("female voice") << "HONGDAN" << "F" << "F\\HONGDAN";
    QTest::newRow("male only") << "1EA" << "M" << "M\\1EA";
    QTest::newRow("no female kiss voice") << "JJOK" << "F" << "BOMB";
    QTest::newRow("go ten does not exist") << "GO10" << "M" << "BOMB";
    QTest::newRow("case matters") << "godori" << "M" << "BOMB";
    QTest::newRow("an effect is no voice") << "TUCK" << "M" << "BOMB";
    QTest::newRow("blank voice") << "GO1" << " " << "BOMB";
}

void TstTimeline::soundLookup() {
    QFETCH(QString, name);
    QFETCH(QString, voice);
    QFETCH(QString, slot);
    QCOMPARE(SoundNames()[size_t(ResolveSoundSlot(name, voice))], slot);
}

void TstTimeline::soundSwitches_data() {
    QTest::addColumn<bool>("effects");
    QTest::addColumn<bool>("voices");
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<bool>("effectHeard");
    QTest::addColumn<bool>("voiceHeard");
    QTest::newRow("both on") << true << true << false << true << true;
    QTest::newRow("both off") << false << false << false << false << false;
    QTest::newRow("voices off") << true << false << false << true << false;
    QTest::newRow("effects off") << false << true << false << false << true;
    QTest::newRow("minimised") << true << true << true << false << false;
}

void TstTimeline::soundSwitches() {
    QFETCH(bool, effects);
    QFETCH(bool, voices);
    QFETCH(bool, minimised);
    QTEST(SoundAudible(effects, voices, minimised, false), "effectHeard");
    QTEST(SoundAudible(effects, voices, minimised, true), "voiceHeard");
}

void TstTimeline::clockPause_data() {
    QTest::addColumn<int>("second");
    QTest::addColumn<double>("pause");
    QTest::newRow("1") << 41 << 0.5;
    QTest::newRow("2") << 2 << 0.5;
    QTest::newRow("3") << 13 << 1.0;
    QTest::newRow("6") << 56 << 1.5;
    QTest::newRow("8") << 28 << 2.0;
    QTest::newRow("9") << 9 << 2.5;
    QTest::newRow("0") << 30 << 2.5;
}

void TstTimeline::clockPause() {
    QFETCH(int, second);
    QTEST(ClockPauseSeconds(second), "pause");
}

// A move in a line of Korean, from the state before and after it and what happened in it.
void TstTimeline::movesInWords_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("line");
    // The kiss position of kiss(): 0 laid alone, the flip brings 1 of its month.
    QTest::newRow("kiss") << "PS*0*0*" << QStringLiteral("아래: 1월 광을 냄 · 뒤집기 1월 홍단 · 1월 광, 1월 홍단 먹음 · 쪽 · 피 1장 뺏음");
    // A plain play that takes its match; the flip takes nothing.
    QTest::newRow("a match") << "PS*0*20*" << QStringLiteral("아래: 6월 열끗을 냄 · 뒤집기 1월 홍단 · 6월 열끗, 6월 피 먹음");
    QTest::newRow("bonus card") << "SP*0*48*" << QStringLiteral("아래: 보너스 쌍피를 내고 한 장 더 받음 · 보너스 쌍피 먹음");
}

void TstTimeline::movesInWords() {
    QFETCH(QString, entry);
    QFETCH(QString, line);
    PositionBuilder pos;
    pos.table({36, 22}).hand(0, {0, 20, 48}).hand(1, {40}).pile(1, {26}).deck({1, 44});
    const HandState before = pos.r.s;
    pos.play(entry);
    QCOMPARE(DescribeMove(before, pos.r.s, entry, pos.session.lastEvents()), line);
}

QTEST_APPLESS_MAIN(TstTimeline)
#include "tst_timeline.moc"
