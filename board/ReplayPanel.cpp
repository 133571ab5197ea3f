/*
 * Builds the panel that stands beside the board during a replay, and the move bar inside it. Every
 * button, bar click, graph click and window shortcut is passed on to the ReplayController. The
 * panel redraws itself in refresh() when the controller reports a start, a new position, a pause
 * change or an end. refresh() sets syncing_ so that its own setValue on the bar does not seek the
 * controller back. The switches' states are read from and written to the viewer's settings.
 * Analysis runs through AnalysisRunner: its progress, finished and stopped signals drive the 분석
 * button, the progress bar and 취소, and showAnalysis hands the result to the graph, the move list
 * and the summary.
 */
#include "board/ReplayPanel.h"

#include "board/AnalysisRunner.h"
#include "board/BoardScene.h"
#include "board/EvalGraph.h"
#include "board/MoveList.h"
#include "board/ReplayController.h"
#include "records/AppConfig.h"
#include "scoring/Scoring.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyleOptionSlider>
#include <QTextEdit>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The first two arguments that readSwitch and writeSwitch give to ReadSetting and WriteSetting for
// every switch of this panel.
const QString Viewer = QStringLiteral("TAVINGIBO"), Options = QStringLiteral("OPTION");
const QString OpenHandKey = QStringLiteral("OPENHAND"), DeckPeekKey = QStringLiteral("DECKPEEK");
const QString PreviewKey = QStringLiteral("MOVEPREVIEW");
// The pause caption is shown while the replay plays, the play caption while it is paused; refresh
// picks one from paused().
const QString PauseText = QStringLiteral("❚❚"), PlayText = QStringLiteral("▶");

// A switch of the viewer's settings: "1" on, anything else off.
bool readSwitch(const QString& key) { return ReadSetting(Viewer, Options, key) == u"1"; }
// Stores "1" or "0", so readSwitch reads back exactly the state that was written.
void writeSwitch(const QString& key, bool on) {
    WriteSetting(Viewer, Options, key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

// The kinds of key moment, the one that says most first: its letter on the bar, its colour, its
// name.
struct Kind {
    // The MoveEvent bits of this kind; a move matches the kind when any of them is set.
    uint32_t events;
    const char* letter;
    QColor colour;
    const char* name;
};
// The order decides what is shown. Letter and Colour take the first entry that matches, so a move
// with both a go and a sweep shows an orange "고". The bomb and bomb card entries share a letter
// and colour, as do the two bonus entries.
const Kind Kinds[] = {
    {EvStop, "스", QColor(220, 40, 40), "스톱"},
    {EvGo, "고", QColor(235, 110, 20), "고"},
    {EvBomb, "폭", QColor(170, 60, 200), "폭탄"},
    {EvBombCard, "폭", QColor(170, 60, 200), "폭탄패"},
    {EvSweep, "싹", QColor(20, 140, 210), "싹쓸이"},
    {EvTtadak, "따", QColor(20, 160, 120), "따닥"},
    {EvPpeok, "뻑", QColor(140, 90, 40), "뻑"},
    {EvKiss, "쪽", QColor(220, 60, 140), "쪽"},
    {EvShake, "흔", QColor(90, 110, 220), "흔들기"},
    {EvBonusFromHand, "보", QColor(100, 150, 30), "보너스패"},
    {EvBonusFlipped, "보", QColor(100, 150, 30), "보너스패"},
};

// A text box (or an editable list box) has the keyboard: the replay's keys are its own then. A
// box on the board (the record info panel's) has it through the board's view.
bool textBoxHasFocus() {
    // For the board's view, the real keyboard focus lies inside the scene rather than on the view
    // itself.
    QWidget* w = QApplication::focusWidget();
    // If the scene's focus item is a proxy with a widget, that widget's own focus widget is
    // checked instead. If the proxy widget has no focus widget, w becomes null and the answer is
    // false.
    if (auto* view = qobject_cast<QGraphicsView*>(w); view && view->scene())
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(view->scene()->focusItem()); proxy && proxy->widget())
            w = proxy->widget()->focusWidget();
    if (!w) return false;
    // Only an editable combo box counts; a plain list box leaves the keys to the replay.
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->isEditable();
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w);
}

// The look of the board's menu buttons.
const QString ButtonStyle = QStringLiteral(
    "QPushButton { color: #f4e4b0; background: #23301f; border: 1px solid #b09040; border-radius: 3px;"
    " font-family: NanumGothic; font-weight: bold; font-size: 11px; }"
    "QPushButton:pressed { background: #3d5233; }"
    "QPushButton:disabled { color: #7c7460; border-color: #5e5030; }");

} // namespace

MoveSlider::MoveSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    // The letters are drawn in the top 15 pixels, above the groove.
    setFixedHeight(44); // the marks' letters above the groove
    // With a page step of 1, paging moves the bar by one move.
    setPageStep(1);
    // The keys are the replay's; the bar never takes them.
    setFocusPolicy(Qt::NoFocus);
}

// Returns an empty string when no Kinds entry matches, for example for events 0.
QString MoveSlider::Letter(uint32_t events) {
    for (const Kind& k : Kinds)
        if (events & k.events) return QString::fromUtf8(k.letter);
    return {};
}

QColor MoveSlider::Colour(uint32_t events) {
    for (const Kind& k : Kinds)
        if (events & k.events) return k.colour;
    // The fallback colour, for bits that no Kinds entry names.
    return QColor(200, 130, 0);
}

// Each name appears once, in Kinds order. EvBonusFromHand|EvBonusFlipped gives "보너스패" alone, and
// EvGo|EvSweep gives "고, 싹쓸이".
QString MoveSlider::KindNames(uint32_t events) {
    QStringList names;
    for (const Kind& k : Kinds)
        if ((events & k.events) && !names.contains(QString::fromUtf8(k.name))) names << QString::fromUtf8(k.name);
    return names.join(QStringLiteral(", "));
}

// The handle's centre moves over the groove's width less one handle width, starting half a handle
// in. For example, with a groove at x 10, width 210, a handle 10 wide and a range of 0..40, the
// span is 200. Value 20 maps to 100, so x = 10 + 5 + 100 = 115.
int MoveSlider::xOf(int value) const {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    const int span = groove.width() - handle.width();
    return groove.x() + handle.width() / 2 + QStyle::sliderPositionFromValue(minimum(), maximum(), value, span);
}

// The inverse of xOf: it removes the same offsets, so valueAt(xOf(v)) gives v back, up to
// rounding.
int MoveSlider::valueAt(int x) const {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    const int span = groove.width() - handle.width();
    return QStyle::sliderValueFromPosition(minimum(), maximum(), x - groove.x() - handle.width() / 2, span);
}

// The mark drawn nearest to x, if one is within a few pixels.
const MoveSlider::Mark* MoveSlider::markNear(int x) const {
    const Mark* best = nullptr;
    // Only marks within 5 pixels count. Because the test is <=, a later mark at the same distance
    // replaces an earlier one.
    int bestDistance = 5;
    for (const Mark& m : marks_)
        if (const int distance = std::abs(xOf(m.move) - x); distance <= bestDistance) {
            best = &m;
            bestDistance = distance;
        }
    return best;
}

void MoveSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    // With an empty range (no replay, or a record without moves) no marks are drawn.
    if (maximum() <= minimum()) return;
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    QPainter p(this);
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    // Starting far to the left makes sure the first mark always gets its letter.
    int lastLetter = -100; // letters that would touch the one before are left out; the tick stays
    for (const Mark& m : marks_) {
        const int x = xOf(m.move);
        const QColor colour = Colour(m.events);
        p.setPen(QPen(colour, 2));
        p.drawLine(x, groove.top() - 4, x, groove.top() - 1);
        // Ticks are always drawn, but a letter closer than 12 pixels to the last drawn letter is
        // skipped. For marks at x 100, 108 and 115, the letters appear at 100 and 115.
        if (x - lastLetter < 12) continue;
        // A 14-pixel box centred on the tick, at the top of the bar.
        p.drawText(QRect(x - 7, 0, 14, 15), Qt::AlignHCenter | Qt::AlignTop, Letter(m.events));
        lastLetter = x;
    }
}

// A click anywhere on the bar goes to the move under the pointer, a click on or near a mark to
// the mark's move; the handle, then under the pointer, can be dragged on from there.
void MoveSlider::mousePressEvent(QMouseEvent* event) {
    // Other buttons, and bars with an empty range, go straight to QSlider.
    if (event->button() == Qt::LeftButton && maximum() > minimum()) {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const QPoint at = event->position().toPoint();
        // A press on the handle itself is left to QSlider, which then drags it.
        if (!style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this).contains(at)) {
            const Mark* mark = markNear(at.x());
            // setValue emits valueChanged, and the panel's connection turns that into a seek.
            setValue(mark ? mark->move : valueAt(at.x()));
            // The style option is read again because the handle has moved to the new value.
            initStyleOption(&opt);
            // If the handle now lies under the pointer, the press goes on to QSlider, which starts
            // a drag from there. Otherwise the press is consumed here, so QSlider does not also
            // page toward the pointer.
            if (!style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this).contains(at)) {
                event->accept();
                return;
            }
        }
    }
    QSlider::mousePressEvent(event);
}

bool MoveSlider::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Near a mark, the mark's own tip is shown; elsewhere the bar's tooltip set by the panel
        // is shown.
        if (const Mark* mark = markNear(help->pos().x())) {
            QToolTip::showText(help->globalPos(), mark->tip, this);
            return true;
        }
    }
    return QSlider::event(event);
}

QString ReplayPanel::SpeedText(int intervalMs) {
    // The value is formatted with two significant digits, and std::max keeps a zero interval from
    // dividing by zero. 1000 ms gives "1", then "×1.0"; 600 ms gives "×1.7"; 1800 ms gives
    // "×0.56".
    QString n = QString::number(1000.0 / std::max(intervalMs, 1), 'g', 2);
    if (!n.contains(QLatin1Char('.'))) n += QStringLiteral(".0");
    return QStringLiteral("×") + n;
}

ReplayPanel::ReplayPanel(ReplayController* replay, QWidget* parent) : QWidget(parent), replay_(replay) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    // Every button is kept out of focus, so Space and the arrow keys stay with the window's
    // shortcuts.
    auto button = [&](const QString& text, const QString& tip, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(ButtonStyle);
        b->setFixedHeight(22);
        b->setMinimumWidth(24);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("|◀"), QStringLiteral("처음으로 (Home)"), [this] { replay_->toStart(); });
    button(QStringLiteral("◀★"), QStringLiteral("앞 장면 (Page Up)"), [this] {
        // previousKeyMoment returns -1 when there is none; a result of 0 is ignored as well.
        if (const int m = replay_->previousKeyMoment(); m > 0) replay_->seek(m);
    });
    button(QStringLiteral("◁"), QStringLiteral("한 수 뒤로 (←)"), [this] { replay_->stepBack(); });
    pause_ = button(PauseText, QStringLiteral("멈춤 / 계속 (Space)"), [this] { togglePause(); });
    button(QStringLiteral("▷"), QStringLiteral("한 수 앞으로 (→)"), [this] { replay_->stepForward(); });
    button(QStringLiteral("★▶"), QStringLiteral("다음 장면 (Page Down)"), [this] {
        if (const int m = replay_->nextKeyMoment(); m > 0) replay_->seek(m);
    });
    button(QStringLiteral("▶|"), QStringLiteral("끝으로 (End)"), [this] { replay_->toEnd(); });
    layout->addLayout(buttons);

    slider_ = new MoveSlider(this);
    slider_->setToolTip(QStringLiteral("수 찾기: 표시는 뻑, 쪽, 따닥, 싹쓸이, 폭탄, 흔들기, 보너스패, 고, 스톱"));
    slider_->setTracking(true);
    // No seek while refresh is syncing the bar, or when the value already matches the position
    // shown.
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        if (!syncing_ && v != replay_->session().movesPerformed()) replay_->seek(v);
    });
    layout->addWidget(slider_);

    graph_ = new EvalGraph(slider_, this);
    // Hidden until showAnalysis has a result for it.
    graph_->hide();
    connect(graph_, &EvalGraph::moveClicked, this, [this](int m) { replay_->seek(m); });
    layout->addWidget(graph_);

    auto* switches = new QHBoxLayout;
    openHand_ = new QCheckBox(QStringLiteral("상대 패 보기"), this);
    deckPeek_ = new QCheckBox(QStringLiteral("덱 보기"), this);
    openHand_->setFocusPolicy(Qt::NoFocus);
    deckPeek_->setFocusPolicy(Qt::NoFocus);
    openHand_->setChecked(readSwitch(OpenHandKey));
    deckPeek_->setChecked(readSwitch(DeckPeekKey));
    // The saved switches are passed to the controller at once, before any replay starts.
    replay_->setOpponentHandOpen(openHand_->isChecked());
    replay_->setDeckPeek(deckPeek_->isChecked());
    connect(openHand_, &QCheckBox::toggled, this, [this](bool on) {
        replay_->setOpponentHandOpen(on);
        writeSwitch(OpenHandKey, on);
    });
    connect(deckPeek_, &QCheckBox::toggled, this, [this](bool on) {
        replay_->setDeckPeek(on);
        writeSwitch(DeckPeekKey, on);
    });
    switches->addWidget(openHand_);
    switches->addWidget(deckPeek_);
    switches->addStretch();
    layout->addLayout(switches);

    // The move list's switch and the speed.
    auto* listRow = new QHBoxLayout;
    preview_ = new QCheckBox(QStringLiteral("수순 미리 보기"), this);
    preview_->setFocusPolicy(Qt::NoFocus);
    preview_->setToolTip(QStringLiteral("아직 두지 않은 수도 목록에 흐리게 보입니다"));
    preview_->setChecked(readSwitch(PreviewKey));
    speed_ = new QLabel(SpeedText(replay_->moveInterval()), this);
    speed_->setObjectName(QStringLiteral("speed"));
    speed_->setToolTip(QStringLiteral("빠르게 (+) / 느리게 (-)"));
    QFont bold = speed_->font();
    bold.setBold(true);
    speed_->setFont(bold);
    listRow->addWidget(preview_);
    listRow->addStretch();
    listRow->addWidget(speed_);
    layout->addLayout(listRow);

    // 분석, its progress and its cancel.
    auto* analysisRow = new QHBoxLayout;
    analyse_ = new QPushButton(QStringLiteral("분석"), this);
    analyse_->setObjectName(QStringLiteral("analyseButton"));
    analyse_->setToolTip(QStringLiteral("이 판의 모든 결정을 따져 더 나은 수를 보입니다"));
    analyse_->setFocusPolicy(Qt::NoFocus);
    analyse_->setStyleSheet(ButtonStyle);
    analyse_->setFixedHeight(22);
    analyse_->setMinimumWidth(48);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(12);
    progress_->hide();
    cancelAnalysis_ = new QPushButton(QStringLiteral("취소"), this);
    cancelAnalysis_->setFocusPolicy(Qt::NoFocus);
    cancelAnalysis_->setStyleSheet(ButtonStyle);
    cancelAnalysis_->setFixedHeight(22);
    cancelAnalysis_->hide();
    analysisRow->addWidget(analyse_);
    analysisRow->addWidget(progress_, 1);
    analysisRow->addWidget(cancelAnalysis_);
    analysisRow->addStretch();
    layout->addLayout(analysisRow);
    analyser_ = new AnalysisRunner(this);
    connect(analyse_, &QPushButton::clicked, this, &ReplayPanel::analyse);
    connect(cancelAnalysis_, &QPushButton::clicked, analyser_, &AnalysisRunner::cancel);
    // The first progress report turns the idle look into the busy look. permille fits the 0..1000
    // range set above.
    connect(analyser_, &AnalysisRunner::progress, this, [this](int permille) {
        progress_->setValue(permille);
        progress_->show();
        cancelAnalysis_->show();
        analyse_->setEnabled(false);
    });
    connect(analyser_, &AnalysisRunner::finished, this, &ReplayPanel::showAnalysis);
    // Brings back the idle look when the run stops.
    connect(analyser_, &AnalysisRunner::stopped, this, [this] {
        progress_->hide();
        cancelAnalysis_->hide();
        analyse_->setEnabled(true);
    });

    list_ = new MoveList(replay, this);
    list_->setPreview(preview_->isChecked());
    // refresh follows because the marks' tips depend on the preview switch.
    connect(preview_, &QCheckBox::toggled, this, [this](bool on) {
        list_->setPreview(on);
        writeSwitch(PreviewKey, on);
        refresh();
    });
    layout->addWidget(list_, 1);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("analysisSummary"));
    summary_->setWordWrap(true);
    summary_->hide();
    layout->addWidget(summary_);

    connect(replay, &ReplayController::started, this, [this] {
        // A new hand starts without the last hand's analysis, and the list that ending hid is
        // shown again.
        forgetAnalysis();
        list_->show();
        enableKeys(true);
        refresh();
    });
    connect(replay, &ReplayController::positionChanged, this, &ReplayPanel::refresh);
    connect(replay, &ReplayController::pausedChanged, this, &ReplayPanel::refresh);
    connect(replay, &ReplayController::intervalChanged, this,
            [this](int ms) { speed_->setText(SpeedText(ms)); });
    // The end button: what the list says is stale at once; the keys rest until the next replay.
    connect(replay, &ReplayController::ending, this, [this] {
        list_->hide();
        enableKeys(false);
        // The whole panel stays disabled until refresh, on the next start, enables it again by
        // running().
        setEnabled(false);
    });
    connect(replay, &ReplayController::ended, this, [this] {
        // The keys rest, and refresh empties the bar and disables the panel.
        forgetAnalysis();
        enableKeys(false);
        refresh();
    });
    // With no replay yet, the bar's range is 0..0 and the panel is disabled.
    refresh();
}

void ReplayPanel::analyse() {
    // Starts only for a running replay and while no analysis is running.
    if (!replay_->running() || analyser_->running()) return;
    analyser_->start(replay_->session().record());
}

// Nothing of an earlier hand's analysis stays.
void ReplayPanel::forgetAnalysis() {
    analyser_->clear();
    graph_->setAnalysis(nullptr);
    graph_->hide();
    list_->moves()->setAnalysis(nullptr);
    summary_->clear();
    summary_->hide();
    progress_->hide();
    cancelAnalysis_->hide();
    analyse_->setEnabled(true);
    // The signal is emitted only when a card was outlined, and it clears that outline.
    if (outlined_ != -1) emit outlineCard(outlined_ = -1);
}

void ReplayPanel::showAnalysis() {
    const HandAnalysis* a = analyser_->result();
    // The idle look comes back first, whatever the result.
    progress_->hide();
    cancelAnalysis_->hide();
    analyse_->setEnabled(true);
    if (!a) return;
    graph_->setAnalysis(a);
    graph_->show();
    list_->moves()->setAnalysis(a);
    QStringList lines;
    for (int p = 0; p < 2; ++p) {
        const PlayerSummary& s = a->players[size_t(p)];
        // Each line gives the nick, the accuracy in whole percent, the mistake and blunder counts,
        // and the points lost to one decimal.
        lines << QStringLiteral("%1 정확도 %2% · 실수 %3 · 악수 %4 · -%5점")
                     .arg(replay_->session().state().Players[size_t(p)].Nick)
                     .arg(QString::number(s.accuracy, 'f', 0))
                     .arg(s.mistakes)
                     .arg(s.blunders)
                     .arg(QString::number(s.lost, 'f', 1));
    }
    summary_->setText(lines.join(QLatin1Char('\n')));
    // The money those points are at the hand's stake.
    auto money = [&](int p) { return FormatThousands(std::round(a->players[size_t(p)].lost * a->pointValue)); };
    summary_->setToolTip(QStringLiteral("정확도: 좋은 수의 비율, -점: 실수와 악수로 잃은 기대 (점 = 돈 ÷ 점당)\n"
                                        "잃은 기대 돈 %1원 / %2원\n결정 %3 / %4, 결정마다 %5번 이상")
                             .arg(money(0).isEmpty() ? QStringLiteral("0") : money(0),
                                  money(1).isEmpty() ? QStringLiteral("0") : money(1))
                             .arg(a->players[0].decisions)
                             .arg(a->players[1].decisions)
                             .arg(a->samples));
    summary_->show();
    // refresh lets betterCard outline a card for the current position at once.
    refresh();
}

int ReplayPanel::betterCard() const {
    const HandAnalysis* a = analyser_->result();
    // A card is outlined only while a running replay is paused and a result exists.
    if (!a || !replay_->running() || !replay_->paused()) return -1;
    const ReplaySession& session = replay_->session();
    const int m = session.movesPerformed();
    for (const Decision& d : a->decisions) {
        // Only decisions at the current position count, and only those not rated Good; the first
        // one that yields a card is used.
        if (d.move != m || d.rating == Rating::Good) continue;
        const Move& better = d.alternatives[size_t(d.best)].move;
        // For a play decision, the better play's card is returned unless that play is a bomb card.
        if (d.kind == DecisionKind::Play && better.play.kind != Play::BombCard) return better.play.card;
        // For a flip-take decision, the better card to take is returned only while it still lies
        // on the table.
        if (d.kind == DecisionKind::FlipTake && better.flipTake >= 0 &&
            session.state().Cards[size_t(better.flipTake)].Place == OnTable)
            return better.flipTake;
    }
    return -1;
}

void ReplayPanel::togglePause() {
    if (replay_->paused()) replay_->resume();
    else replay_->pause();
    // The caption follows the new state at once.
    refresh();
}

void ReplayPanel::refresh() {
    // syncing_ holds for the whole method, so setRange and setValue never seek.
    syncing_ = true;
    const int count = replay_->running() ? replay_->session().moveCount() : 0;
    slider_->setRange(0, count);
    slider_->setValue(replay_->running() ? replay_->session().movesPerformed() : 0);
    // Each mark names its move; the move's own line only once the board has shown it, or with
    // the list's preview on.
    std::vector<MoveSlider::Mark> marks;
    const auto& events = replay_->moveEvents();
    const int shown = replay_->running() ? replay_->session().movesPerformed() : 0;
    // The loop builds marks only while a replay runs.
    for (size_t m = 0; m < events.size() && replay_->running(); ++m) {
        const uint32_t key = events[m] & ReplayController::KeyMoments;
        if (!key) continue;
        // Moves are numbered from 1 in the tip.
        QString tip = QStringLiteral("%1수: %2").arg(m + 1).arg(MoveSlider::KindNames(key));
        // A move below `shown` has already been played on the board. The check against moveLines'
        // size keeps the index in range.
        if ((int(m) < shown || preview_->isChecked()) && m < size_t(replay_->moveLines().size()))
            tip += QLatin1Char('\n') + replay_->moveLines()[int(m)];
        // The mark stands at the position after its move: the third move (m = 2) is marked at 3.
        marks.push_back({int(m) + 1, key, tip});
    }
    slider_->setMarks(std::move(marks));
    pause_->setText(replay_->paused() ? PlayText : PauseText);
    speed_->setText(SpeedText(replay_->moveInterval()));
    // This also re-enables the panel that ending disabled, once a replay runs again.
    setEnabled(replay_->running());
    graph_->setPosition(replay_->running() ? replay_->session().movesPerformed() : 0);
    // outlineCard is emitted only when the card changes.
    if (const int card = betterCard(); card != outlined_) emit outlineCard(outlined_ = card);
    syncing_ = false;
}

// The keys are the window's while a replay runs: disabled otherwise, so that the record lists
// and the boxes have them (End and Page Down in a list). A text box with the keyboard keeps
// them too: it takes its own editing keys before any shortcut, and the others do nothing.
void ReplayPanel::enableKeys(bool on) {
    for (QShortcut* s : keys_) s->setEnabled(on);
}

void ReplayPanel::installKeys(QWidget* window) {
    // Each shortcut belongs to the window and works anywhere in it, with auto-repeat, so a held
    // arrow keeps stepping. It starts enabled only if a replay already runs.
    auto key = [&](QKeySequence seq, auto slot) {
        auto* s = new QShortcut(seq, window);
        s->setContext(Qt::WindowShortcut);
        s->setAutoRepeat(true);
        s->setEnabled(replay_->running());
        keys_.push_back(s);
        connect(s, &QShortcut::activated, this, [this, slot] {
            // Both checks are made again at the moment of the press, because an enabled shortcut
            // can still fire while a text box has the keyboard.
            if (replay_->running() && !textBoxHasFocus()) slot();
        });
    };
    key(Qt::Key_Space, [this] { togglePause(); });
    key(Qt::Key_Right, [this] { replay_->stepForward(); });
    key(Qt::Key_Left, [this] { replay_->stepBack(); });
    key(Qt::Key_Home, [this] { replay_->toStart(); });
    key(Qt::Key_End, [this] { replay_->toEnd(); });
    key(Qt::Key_PageUp, [this] {
        if (const int m = replay_->previousKeyMoment(); m > 0) replay_->seek(m);
    });
    key(Qt::Key_PageDown, [this] {
        if (const int m = replay_->nextKeyMoment(); m > 0) replay_->seek(m);
    });
    key(Qt::Key_Plus, [this] { replay_->faster(); });
    // The equals key counts as faster too, just like plus.
    key(Qt::Key_Equal, [this] { replay_->faster(); });
    key(Qt::Key_Minus, [this] { replay_->slower(); });
}
