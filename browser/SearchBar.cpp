/*
 * Builds the search bar of the local tab: a line for the search words with a "필터" button, a filter
 * panel hidden under it, and a status row with the match count and "목록으로". query() parses the
 * typed words into a RecordQuery, then overlays every filter the panel has set. Enter in a text
 * box, or "찾기", emits searchRequested; "목록으로" emits searchEnded. Showing or hiding the panel or
 * the status row emits heightChanged, so the tab can lay itself out again.
 */
#include "browser/SearchBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The filters of events: the first four of the hand (either player made them), the doublings
// of the side shown (lost with them).
struct EventChoice {
    const char* text;
    const char* tip;
    uint32_t bit;
    // When true, query() ORs the bit into the query's events (the shown side's doublings); when
    // false, into handEvents (the hand's own events).
    bool side;
};
constexpr EventChoice EventChoices[] = {
    {"폭탄", "폭탄이 나온 판", SumBomb, false},
    {"흔들기", "흔들기가 나온 판", SumShake, false},
    {"총통", "총통으로 끝난 판", SumChongtong, false},
    {"3뻑", "3뻑으로 끝난 판", SumThreePpeok, false},
    {"광박", "광박으로 진 판", SumGwangbak, true},
    {"피박", "피박으로 진 판", SumPibak, true},
    {"멍박", "멍박으로 진 판", SumMeongbak, true},
    {"고박", "고박으로 진 판", SumGobak, true},
};

QLabel* small(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

} // namespace

SearchBar::SearchBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("searchBar"));
    // Set before any child is created, so the child widgets inherit the 11-pixel font.
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(3);

    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("txtSEARCH"));
    text_->setPlaceholderText(QStringLiteral("기록 찾기"));
    text_->setClearButtonEnabled(true);
    text_->setToolTip(QStringLiteral("제목, 키워드, 메모, 닉네임에서 찾습니다. 아이디나 닉네임은 그 사람의 기록을 찾습니다.\n"
                                     "예: 꽃순이 result:패 go:2+ event:피박 money:..-10000"));
    filters_ = new QToolButton(this);
    filters_->setObjectName(QStringLiteral("btnFILTER"));
    filters_->setText(QStringLiteral("필터"));
    filters_->setCheckable(true);
    filters_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(text_, 1);
    row->addWidget(filters_);
    outer->addLayout(row);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("filterPanel"));
    auto* grid = new QGridLayout(panel_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(2);
    // The grid row being filled; each r++ moves on once the last widget of a row is placed.
    int r = 0;
    opponent_ = new QLineEdit(panel_);
    opponent_->setObjectName(QStringLiteral("txtOPPONENT"));
    opponent_->setPlaceholderText(QStringLiteral("닉네임 또는 아이디"));
    grid->addWidget(small(QStringLiteral("상대"), panel_), r, 0);
    grid->addWidget(opponent_, r++, 1, 1, 3);

    result_ = new QComboBox(panel_);
    result_->setObjectName(QStringLiteral("cmbRESULT"));
    result_->addItem(QStringLiteral("전체"));
    result_->addItem(QStringLiteral("승"), int(Outcome::Win));
    result_->addItem(QStringLiteral("패"), int(Outcome::Loss));
    result_->addItem(QStringLiteral("무"), int(Outcome::Draw));
    grid->addWidget(small(QStringLiteral("결과"), panel_), r, 0);
    grid->addWidget(result_, r++, 1, 1, 3);

    // The range starts at -1, which shows as "-" and means no bound: query() only takes values of
    // 0 or more. So with 2 and "-" set, only goMin = 2 is sent.
    const auto goBox = [this](const char* name) {
        auto* box = new QSpinBox(panel_);
        box->setObjectName(QLatin1String(name));
        box->setRange(-1, 20);
        box->setValue(-1);
        box->setSpecialValueText(QStringLiteral("-"));
        box->setSuffix(QStringLiteral("고"));
        return box;
    };
    goMin_ = goBox("spnGOMIN");
    goMax_ = goBox("spnGOMAX");
    grid->addWidget(small(QStringLiteral("고"), panel_), r, 0);
    grid->addWidget(goMin_, r, 1);
    grid->addWidget(small(QStringLiteral("~"), panel_), r, 2);
    grid->addWidget(goMax_, r++, 3);

    const auto moneyBox = [this](const char* name, const QString& hint) {
        auto* box = new QLineEdit(panel_);
        box->setObjectName(QLatin1String(name));
        box->setPlaceholderText(hint);
        box->setValidator(new QDoubleValidator(box));
        return box;
    };
    moneyMin_ = moneyBox("txtMONEYMIN", QStringLiteral("최소"));
    moneyMax_ = moneyBox("txtMONEYMAX", QStringLiteral("최대"));
    grid->addWidget(small(QStringLiteral("금액"), panel_), r, 0);
    grid->addWidget(moneyMin_, r, 1);
    grid->addWidget(small(QStringLiteral("~"), panel_), r, 2);
    grid->addWidget(moneyMax_, r++, 3);

    auto* eventGrid = new QGridLayout;
    eventGrid->setSpacing(1);
    int i = 0;
    // Eight choices in rows of four: i / 4 gives the row and i % 4 the column. For example, "피박"
    // (i = 5) goes to row 1, column 1.
    for (const EventChoice& e : EventChoices) {
        // Buttons that stay down rather than check boxes: four of them fit a row of the tab.
        auto* box = new QToolButton(panel_);
        box->setText(QString::fromUtf8(e.text));
        box->setCheckable(true);
        box->setToolTip(QString::fromUtf8(e.tip));
        box->setFocusPolicy(Qt::NoFocus);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        events_.push_back({box, e.bit, e.side});
        eventGrid->addWidget(box, i / 4, i % 4);
        ++i;
    }
    grid->addLayout(eventGrid, r++, 0, 1, 4);

    // Checked at first, so the date boxes start disabled. They are enabled only when it is
    // unchecked, and only then does query() add dates.
    allDays_ = new QCheckBox(QStringLiteral("모든 날"), panel_);
    allDays_->setObjectName(QStringLiteral("chkALLDAYS"));
    allDays_->setChecked(true);
    allDays_->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(allDays_, r++, 0, 1, 4);
    const auto dateBox = [this](const char* name, const QDate& day) {
        auto* box = new QDateEdit(day, panel_);
        box->setObjectName(QLatin1String(name));
        box->setDisplayFormat(QStringLiteral("yy-MM-dd"));
        box->setCalendarPopup(true);
        box->setEnabled(false);
        return box;
    };
    // The default span is the last 30 days up to today, shown only once "모든 날" is unchecked.
    from_ = dateBox("dtFROM", QDate::currentDate().addDays(-30));
    to_ = dateBox("dtTO", QDate::currentDate());
    grid->addWidget(from_, r, 0, 1, 2);
    grid->addWidget(small(QStringLiteral("~"), panel_), r, 2);
    grid->addWidget(to_, r++, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    search_ = new QPushButton(QStringLiteral("찾기"), panel_);
    search_->setObjectName(QStringLiteral("btnSEARCH"));
    search_->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(search_, r++, 0, 1, 4);
    panel_->hide();
    outer->addWidget(panel_);

    status_ = new QWidget(this);
    auto* statusRow = new QHBoxLayout(status_);
    statusRow->setContentsMargins(0, 0, 0, 0);
    count_ = new QLabel(status_);
    count_->setObjectName(QStringLiteral("lblCOUNT"));
    end_ = new QPushButton(QStringLiteral("목록으로"), status_);
    end_->setObjectName(QStringLiteral("btnENDSEARCH"));
    end_->setToolTip(QStringLiteral("날짜의 목록으로 돌아갑니다"));
    end_->setFocusPolicy(Qt::NoFocus);
    statusRow->addWidget(count_, 1);
    statusRow->addWidget(end_);
    status_->hide();
    outer->addWidget(status_);

    // The panel's height changes the bar's height, so the owner is told to lay out again.
    connect(filters_, &QToolButton::toggled, this, [this](bool on) {
        panel_->setVisible(on);
        emit heightChanged();
    });
    connect(allDays_, &QCheckBox::toggled, this, [this](bool all) {
        from_->setEnabled(!all);
        to_->setEnabled(!all);
    });
    // Enter in the search line or in any of the three filter lines starts a search, the same as
    // "찾기". The spin boxes and the result box do not start one.
    connect(text_, &QLineEdit::returnPressed, this, &SearchBar::searchRequested);
    for (QLineEdit* box : {opponent_, moneyMin_, moneyMax_})
        connect(box, &QLineEdit::returnPressed, this, &SearchBar::searchRequested);
    connect(search_, &QPushButton::clicked, this, &SearchBar::searchRequested);
    connect(end_, &QPushButton::clicked, this, &SearchBar::searchEnded);
}

// The first event button whose bit matches; null when no choice carries that bit.
QAbstractButton* SearchBar::eventBox(uint32_t bit) const {
    for (const EventBox& e : events_)
        if (e.bit == bit) return e.box;
    return nullptr;
}

RecordQuery SearchBar::query(QString* error) const {
    // Splitting on spaces and skipping empty parts makes "  꽃순이  go:2+ " two words. The panel's
    // fields are assigned after the parse, so a panel field that is set replaces what the words
    // gave for it.
    RecordQuery q = RecordSearch::Parse(text_->text().split(QLatin1Char(' '), Qt::SkipEmptyParts), error);
    if (!opponent_->text().trimmed().isEmpty()) q.opponent = opponent_->text().trimmed();
    // Index 0 is "전체" and has no data; only the later entries carry an Outcome.
    if (result_->currentIndex() > 0) q.result = Outcome(result_->currentData().toInt());
    if (goMin_->value() >= 0) q.goMin = goMin_->value();
    if (goMax_->value() >= 0) q.goMax = goMax_->value();
    bool ok = false;
    // The text is read with the C locale, so the decimal point is "."; empty or unreadable text
    // leaves ok false and that bound unset. Each call resets ok, so the two bounds do not affect
    // each other.
    const double lo = QLocale::c().toDouble(moneyMin_->text().trimmed(), &ok);
    if (ok) q.moneyMin = lo;
    const double hi = QLocale::c().toDouble(moneyMax_->text().trimmed(), &ok);
    if (ok) q.moneyMax = hi;
    for (const EventBox& e : events_)
        if (e.box->isChecked()) (e.side ? q.events : q.handEvents) |= e.bit;
    if (!allDays_->isChecked()) {
        q.from = from_->date();
        q.to = to_->date();
    }
    return q;
}

void SearchBar::showCount(const QString& text) {
    count_->setText(text);
    const bool shown = !text.isEmpty();
    // Returns early when the status row already has the wanted visibility, so heightChanged fires
    // only on a real change. isVisibleTo(this) still gives the row's own state while the bar
    // itself is hidden.
    if (status_->isVisibleTo(this) == shown) return;
    status_->setVisible(shown);
    emit heightChanged();
}
