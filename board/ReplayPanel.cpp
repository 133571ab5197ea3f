#include "board/ReplayPanel.h"

#include "board/BoardScene.h"
#include "board/MoveList.h"
#include "board/ReplayController.h"
#include "records/AppConfig.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

namespace {

const QString Viewer = QStringLiteral("TAVINGIBO"), Options = QStringLiteral("OPTION");
const QString OpenHandKey = QStringLiteral("OPENHAND"), DeckPeekKey = QStringLiteral("DECKPEEK");

// The look of the board's menu buttons.
const QString ButtonStyle = QStringLiteral(
    "QPushButton { color: #f4e4b0; background: #23301f; border: 1px solid #b09040; border-radius: 3px;"
    " font-family: NanumGothic; font-weight: bold; font-size: 11px; }"
    "QPushButton:pressed { background: #3d5233; }"
    "QPushButton:disabled { color: #7c7460; border-color: #5e5030; }");

} // namespace

MoveSlider::MoveSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setMinimumHeight(26);
    setPageStep(1);
}

void MoveSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    if (maximum() <= minimum()) return;
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    const int span = groove.width() - handle.width();
    QPainter p(this);
    p.setPen(QPen(QColor(200, 130, 0), 2));
    for (int m : marks_) {
        const int x = groove.x() + handle.width() / 2 + QStyle::sliderPositionFromValue(minimum(), maximum(), m, span);
        p.drawLine(x, groove.top() - 6, x, groove.top() - 1);
    }
}

ReplayPanel::ReplayPanel(ReplayController* replay, QWidget* parent) : QWidget(parent), replay_(replay) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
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
        if (const int m = replay_->previousKeyMoment(); m > 0) replay_->seek(m);
    });
    button(QStringLiteral("◀"), QStringLiteral("한 수 뒤로 (←)"), [this] { replay_->stepBack(); });
    pause_ = button(QStringLiteral("❚❚"), QStringLiteral("멈춤 / 계속 (Space)"), [this] { togglePause(); });
    button(QStringLiteral("▶"), QStringLiteral("한 수 앞으로 (→)"), [this] { replay_->stepForward(); });
    button(QStringLiteral("★▶"), QStringLiteral("다음 장면 (Page Down)"), [this] {
        if (const int m = replay_->nextKeyMoment(); m > 0) replay_->seek(m);
    });
    button(QStringLiteral("▶|"), QStringLiteral("끝으로 (End)"), [this] { replay_->toEnd(); });
    layout->addLayout(buttons);

    slider_ = new MoveSlider(this);
    slider_->setToolTip(QStringLiteral("수 찾기: 표시는 뻑, 쪽, 따닥, 싹쓸이, 폭탄, 흔들기, 보너스패, 고, 스톱"));
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        if (!syncing_ && v != replay_->session().movesPerformed()) replay_->seek(v);
    });
    layout->addWidget(slider_);

    auto* switches = new QHBoxLayout;
    openHand_ = new QCheckBox(QStringLiteral("상대 패 보기"), this);
    deckPeek_ = new QCheckBox(QStringLiteral("덱 보기"), this);
    openHand_->setFocusPolicy(Qt::NoFocus);
    deckPeek_->setFocusPolicy(Qt::NoFocus);
    openHand_->setChecked(ReadSetting(Viewer, Options, OpenHandKey) == u"1");
    deckPeek_->setChecked(ReadSetting(Viewer, Options, DeckPeekKey) == u"1");
    replay_->setOpponentHandOpen(openHand_->isChecked());
    replay_->setDeckPeek(deckPeek_->isChecked());
    connect(openHand_, &QCheckBox::toggled, this, [this](bool on) {
        replay_->setOpponentHandOpen(on);
        WriteSetting(Viewer, Options, OpenHandKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(deckPeek_, &QCheckBox::toggled, this, [this](bool on) {
        replay_->setDeckPeek(on);
        WriteSetting(Viewer, Options, DeckPeekKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    switches->addWidget(openHand_);
    switches->addWidget(deckPeek_);
    switches->addStretch();
    layout->addLayout(switches);

    list_ = new MoveList(replay, this);
    layout->addWidget(list_, 1);

    connect(replay, &ReplayController::started, this, &ReplayPanel::refresh);
    connect(replay, &ReplayController::positionChanged, this, &ReplayPanel::refresh);
    connect(replay, &ReplayController::ended, this, &ReplayPanel::refresh);
    refresh();
}

void ReplayPanel::togglePause() {
    if (replay_->paused()) replay_->resume();
    else replay_->pause();
    refresh();
}

void ReplayPanel::refresh() {
    syncing_ = true;
    const int count = replay_->running() ? replay_->session().moveCount() : 0;
    slider_->setRange(0, count);
    slider_->setValue(replay_->running() ? replay_->session().movesPerformed() : 0);
    std::vector<int> marks;
    const auto& events = replay_->moveEvents();
    for (size_t m = 0; m < events.size() && replay_->running(); ++m)
        if (events[m] & ReplayController::KeyMoments) marks.push_back(int(m) + 1);
    slider_->setMarks(std::move(marks));
    pause_->setText(replay_->paused() ? QStringLiteral("▶▶") : QStringLiteral("❚❚"));
    setEnabled(replay_->running());
    syncing_ = false;
}

void ReplayPanel::installKeys(QWidget* window) {
    auto key = [&](QKeySequence seq, auto slot) {
        auto* s = new QShortcut(seq, window);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [this, slot] {
            if (replay_->running()) slot();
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
    key(Qt::Key_Equal, [this] { replay_->faster(); });
    key(Qt::Key_Minus, [this] { replay_->slower(); });
}
