/*
 * Builds the record info panel from fixed child widgets placed by twip coordinates, and fills it
 * in one call from a record and a mode. ShowRecordInfo writes every text, makes the memo and
 * homepage boxes editable or read-only by mode, and picks the frame colour and mode picture.
 * setSource, called after it, enables the buttons by where the record came from and can turn the
 * memo of the user's own record read-only. A repeating timer moves "VS" between two x positions,
 * and paintEvent draws the mode-coloured frame behind all the children.
 */
#include "browser/InfoPanel.h"

#include "records/DisplayText.h"
#include "records/MoneyText.h"
#include "art/ArtNames.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// A compiled-in picture at its own size (scale 1) or its double-size one (scale 2, drawn at the
// same size on the panel, sharper when the panel is shown larger); the picture of its own size
// when there is no double-size one.
QPixmap picture(const char* name, int scale) {
    // Only scale 2 tries the double-size picture; any other scale loads the own-size one. A device
    // pixel ratio of 2 makes Qt lay the picture out at half its pixel size, so it fills the same
    // place as the own-size picture.
    if (scale == 2) {
        QPixmap sharp(zivi::art::DoubleSizeName(name));
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2);
            return sharp;
        }
    }
    return QPixmap(QString::fromLatin1(name));
}

// Places are designed in twips, 15 to a pixel.
constexpr int px(int twips) { return (twips + 7) / 15; }
// Each of x, y, w and h is rounded on its own by px: (t + 7) / 15 gives 0 for 7 twips and 1 for 8.
// For example, twips(720, 360, 1095, 1020) is the pixel rectangle 48, 24, 73, 68.
QRect twips(int x, int y, int w, int h) { return QRect(px(x), px(y), px(w), px(h)); }

const QColor Grey238(238, 238, 238);
const QColor Blue(0, 0, 255);

// QLabel draws its text in the palette's WindowText colour, so only that role is changed.
void setTextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

QFont panelFont(int pixels, bool bold = false) {
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A button whose caption breaks into lines where it holds a run of blanks, and wherever else it
// is wider than the button.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // The style draws the button's face and state with an empty text, and the caption is drawn
    // afterwards by hand. Each run of two or more blanks becomes a line break, so " 메 모   저 장" is
    // shown as "메 모" above "저 장". Single blanks stay, and break only through word wrap.
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        p.drawControl(QStyle::CE_PushButton, option);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        static const QRegularExpression wideGap(QStringLiteral(" {2,}"));
        const QString lines = text().trimmed().replace(wideGap, QStringLiteral("\n"));
        p.drawText(rect().adjusted(3, 2, -3, -2), Qt::AlignCenter | Qt::TextWordWrap, lines);
    }
};

// The look of a mode: the frame fill, the mode picture's name, and whether the record is another's
// (memo and homepage read-only).
struct ModeLook {
    QColor frame;
    const char* picture;
    bool foreign;
};
ModeLook lookOf(InfoMode mode) {
    switch (mode) {
    case InfoMode::Own: return {QColor(255, 255, 0), zivi::art::kModeOwn, false};
    case InfoMode::Other: return {QColor(255, 0, 0), zivi::art::kModeOther, true};
    case InfoMode::Online: return {QColor(0, 255, 0), zivi::art::kModeOnline, true};
    }
    // Reached only for a value outside the three modes; it falls back to the Own look.
    return {QColor(255, 255, 0), zivi::art::kModeOwn, false};
}

// The item-th field of a line split at '^', or empty when there are fewer. For example, "a^b^c"
// with item 1 gives "b".
QString itemOf(const QString& line, int item) {
    const QStringList items = line.split(QLatin1Char('^'));
    return item < items.size() ? items[item] : QString();
}

} // namespace

InfoPanel::InfoPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picGIBOINFO"));
    // The fixed size matches the absolute places given to every child.
    setFixedSize(Width, Height);
    setFont(panelFont(12));
    // paintEvent fills the whole rectangle, so Qt does not need to clear the background before it.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // The players with "VS" between them and the mode picture below it.
    const QRect playerAt[2] = {twips(720, 360, 1095, 1020), twips(4200, 360, 1095, 1020)};
    const char* playerPicture[2] = {zivi::art::kPlayer1, zivi::art::kPlayer2};
    for (int i = 0; i < 2; ++i) {
        players_[i] = new QLabel(this);
        players_[i]->setObjectName(QStringLiteral("imgMSG%1").arg(i));
        players_[i]->setGeometry(playerAt[i]);
        players_[i]->setPixmap(picture(playerPicture[i], 1));
        players_[i]->setAlignment(Qt::AlignCenter);
    }
    vs_ = new QLabel(QStringLiteral("VS"), this);
    vs_->setObjectName(QStringLiteral("lblMSG6"));
    vs_->setGeometry(twips(2640, 720, 720, 555));
    QFont vsFont(QStringLiteral("NanumGothic"));
    vsFont.setPointSizeF(27.75);
    vsFont.setBold(true);
    vs_->setFont(vsFont);
    setTextColour(vs_, QColor(255, 0, 0));
    vs_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("imgSTATE"));
    state_->setGeometry(twips(2670, 1320, 645, 255));

    const QRect idAt[2] = {twips(480, 1485, 1530, 180), twips(3960, 1485, 1530, 180)};
    for (int i = 0; i < 2; ++i) {
        ids_[i] = new QLabel(this);
        ids_[i]->setObjectName(QStringLiteral("lblMSG%1").arg(i + 1));
        ids_[i]->setGeometry(idAt[i].adjusted(0, -2, 0, 2)); // room for the bold Hangul's height
        ids_[i]->setFont(panelFont(12, true));
        setTextColour(ids_[i], Blue);
        ids_[i]->setAlignment(Qt::AlignCenter);
    }

    // The record's content: title and keywords, the summary lines and the game time.
    content_ = new QGroupBox(QStringLiteral("  [게임내용]  "), this);
    content_->setObjectName(QStringLiteral("fraGLIST0"));
    content_->setGeometry(twips(240, 1800, 5415, 2415));
    content_->setStyleSheet(QStringLiteral(
        "QGroupBox { background: white; border: 1px solid rgb(160, 160, 160); margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px; padding: 0;"
        " background: white; }"));
    game_ = new QPlainTextEdit(content_);
    game_->setObjectName(QStringLiteral("txtGAME"));
    game_->setGeometry(twips(170, 240, 5055, 1095));
    game_->setFrameShape(QFrame::NoFrame);
    game_->setReadOnly(true);
    // A scroll bar that is always shown keeps the text's wrapping width the same whether or not
    // the text overflows.
    game_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    game_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    game_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: black; }"));
    info_ = new QLabel(content_);
    info_->setObjectName(QStringLiteral("lblGLIST1"));
    // info_ keeps the "\r\n" text for infoText(), while game_ shows the same text with "\n"
    // breaks.
    info_->hide();
    summary_ = new QLabel(content_);
    summary_->setObjectName(QStringLiteral("lblGLIST2"));
    summary_->setGeometry(twips(240, 1560, 4920, 660));
    summary_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    summary_->setTextFormat(Qt::PlainText);
    summary_->setStyleSheet(QStringLiteral("background: white; color: black;"));

    // The owner's memo and homepage.
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("txtGLIST1"));
    memo_->setGeometry(twips(240, 4320, 4455, 705));
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    homepage_ = new QLineEdit(this);
    homepage_->setObjectName(QStringLiteral("txtGLIST2"));
    homepage_->setGeometry(twips(240, 5160, 3735, 315));
    auto* hint = new QLabel(QStringLiteral("내기보에 메모와 홈피를 남기면 기보보는 사람들에게 자동홍보~~"), this);
    hint->setObjectName(QStringLiteral("lblGLIST3"));
    hint->move(px(240), px(5520));
    hint->adjustSize();

    // The export folder.
    folder_ = new QLineEdit(this);
    folder_->setObjectName(QStringLiteral("txtFOLDER"));
    folder_->setGeometry(twips(240, 5760, 4455, 300));
    folder_->setReadOnly(true);
    folder_->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(238, 238, 238); border: 1px solid rgb(128, 128, 128); }"));
    auto* folderHint = new QLabel(QStringLiteral("타빈기보를 내보낼 폴더를 설정합니다"), this);
    folderHint->setObjectName(QStringLiteral("lblGLIST0"));
    folderHint->move(px(240), px(6120));
    folderHint->adjustSize();

    // The buttons; "기보저장" is disabled until a record from a file or online is shown.
    struct ButtonPlace {
        Button id;
        const char* caption;
        QRect at;
    };
    const ButtonPlace places[] = {
        {SaveMemo, " 메 모   저 장", twips(4800, 4320, 855, 705)},
        {SaveHomepage, "내홈피주소입력", twips(4080, 5160, 1575, 315)},
        {ChooseFolder, "설정", twips(4800, 5745, 855, 315)},
        {Close, "창닫기", twips(240, 6390, 1095, 345)},
        {Start, "기보시작", twips(1320, 6390, 1215, 345)},
        {Save, "기보저장", twips(2520, 6390, 1095, 345)},
        {Export, "내보내기", twips(3600, 6390, 975, 345)},
        {Delete, "기보삭제", twips(4560, 6390, 1095, 345)},
    };
    for (const ButtonPlace& b : places) {
        // Only the memo button wraps; its caption's wide gap splits it into two lines.
        QPushButton* button = b.id == SaveMemo ? new WrappingButton(QString::fromUtf8(b.caption), this)
                                               : new QPushButton(QString::fromUtf8(b.caption), this);
        // The enum value gives both the object name and the slot in buttons_; for example, Start
        // becomes "btnGLIST9" in slot 9. Values 2 and 7 have no button, and their slots stay null.
        button->setObjectName(QStringLiteral("btnGLIST%1").arg(int(b.id)));
        button->setGeometry(b.at);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(panelFont(12, b.id == Start));
        // Only "기보저장" starts disabled; setSource later enables or disables Save, Export and Delete
        // together.
        button->setEnabled(b.id != Save);
        buttons_[b.id] = button;
    }
    connect(buttons_[Close], &QPushButton::clicked, this, &InfoPanel::closeClicked);
    connect(buttons_[Start], &QPushButton::clicked, this, &InfoPanel::startClicked);
    connect(buttons_[Save], &QPushButton::clicked, this, &InfoPanel::saveClicked);
    connect(buttons_[Export], &QPushButton::clicked, this, &InfoPanel::exportClicked);
    connect(buttons_[Delete], &QPushButton::clicked, this, &InfoPanel::deleteClicked);
    connect(buttons_[SaveMemo], &QPushButton::clicked, this, &InfoPanel::saveMemoClicked);
    connect(buttons_[SaveHomepage], &QPushButton::clicked, this, &InfoPanel::saveHomepageClicked);
    connect(buttons_[ChooseFolder], &QPushButton::clicked, this, &InfoPanel::chooseFolderClicked);
    // The filter sees clicks on the homepage box, which a read-only QLineEdit would otherwise just
    // take.
    homepage_->installEventFilter(this);

    vsTimer_.setObjectName(QStringLiteral("vsTimer"));
    vsTimer_.setInterval(VsHiddenMs);
    connect(&vsTimer_, &QTimer::timeout, this, &InfoPanel::vsTick);
    // The timer runs from construction at the slow interval; vsTick switches the interval once the
    // panel is visible.
    vsTimer_.start();

    // An empty record in Own mode sets the first texts, the yellow frame, the mode picture and the
    // editable memo and homepage boxes.
    ShowRecordInfo(GameRecord(), InfoMode::Own);
}

InfoPanel::~InfoPanel() = default;

void InfoPanel::ShowRecordInfo(const GameRecord& r, InfoMode mode) {
    const QString crlf = QStringLiteral("\r\n");
    // Every field shown by its beginning only, so that a field of any length lays out at once (a
    // memo that long could not be saved again anyway).
    const QString text = DisplayText(r.cont) + crlf + QStringLiteral("키워드: ") + DisplayText(r.tags);
    info_->setText(text);
    // The edit box gets "\n" breaks, while info_ keeps the "\r\n" ones.
    game_->setPlainText(QString(text).replace(crlf, QStringLiteral("\n")));
    summary_->setText(DisplayText(PlayerSummary(0, r.P1)) + QLatin1Char('\n') + DisplayText(PlayerSummary(1, r.P2)) +
                      QLatin1Char('\n') + QStringLiteral("대결시간: ") + DisplayText(r.wtime));
    memo_->setPlainText(DisplayText(r.memo).replace(crlf, QStringLiteral("\n")));
    // The game id is the second '^'-separated field of each player's line.
    ids_[0]->setText(DisplayText(itemOf(r.P1, 1)));
    ids_[1]->setText(DisplayText(itemOf(r.P2, 1)));

    const ModeLook look = lookOf(mode);
    mode_ = mode;
    foreign_ = look.foreign;
    // Another's or an online record makes the memo and homepage boxes read-only on grey; the
    // user's own record makes them editable on white.
    memo_->setReadOnly(look.foreign);
    homepage_->setReadOnly(look.foreign);
    if (look.foreign) {
        memo_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgb(238, 238, 238); color: black;"
                                            " border: 1px solid rgb(128, 128, 128); }"));
        homepage_->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(238, 238, 238); color: rgb(0, 0, 255); border: none; }"));
    } else {
        memo_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: black; border: 1px solid rgb(128, 128, 128); }"));
        homepage_->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border: 1px solid black; }"));
    }
    modePicture_ = look.picture;
    // The picture is kept by name so that setPictureScale can load it again at the other scale.
    state_->setPixmap(picture(modePicture_, pictureScale_));
    frame_ = look.frame;
    update();

    homepage_->setText(r.myurl);
}

void InfoPanel::setExportFolder(const QString& folder) { folder_->setText(folder); }

QString InfoPanel::exportFolder() const { return folder_->text(); }

void InfoPanel::setSource(std::optional<qint64> listRow) {
    listRow_ = listRow;
    const bool fromList = listRow.has_value();
    buttons_[Save]->setEnabled(!fromList);
    buttons_[Export]->setEnabled(fromList);
    buttons_[Delete]->setEnabled(fromList);
    // A record from a file is in no row of the table: its memo cannot be saved (until "기보저장"
    // stores it), so it cannot be written either.
    if (!foreign_ && memo_->isReadOnly() == fromList) {
        // Reached only for the user's own record whose memo state does not match its source. An
        // own record from a file leaves ShowRecordInfo with an editable memo; fromList is false,
        // so the memo turns read-only and grey. A list row makes it editable again.
        memo_->setReadOnly(!fromList);
        memo_->setStyleSheet(fromList ? QStringLiteral("QPlainTextEdit { background: white; color: black; border: 1px solid rgb(128, 128, 128); }")
                                      : QStringLiteral("QPlainTextEdit { background: rgb(238, 238, 238); color: black;"
                                                       " border: 1px solid rgb(128, 128, 128); }"));
    }
}

QString InfoPanel::memoText() const {
    // Lines end as a Windows text box ends them, as the game stores memos.
    return memo_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString InfoPanel::homepageText() const { return homepage_->text(); }

void InfoPanel::dismiss() {
    if (isVisible()) hide();
}

void InfoPanel::clearInfoText() {
    info_->clear();
    game_->clear();
    summary_->clear();
}

bool InfoPanel::eventFilter(QObject* watched, QEvent* event) {
    // The signal fires only while the box is read-only, and only for a left-button release inside
    // it; a release after dragging out of the box does not fire. The event still goes on to the
    // base filter, so the line edit handles it as usual.
    if (watched == homepage_ && event->type() == QEvent::MouseButtonRelease && homepage_->isReadOnly()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && homepage_->rect().contains(mouse->position().toPoint()))
            emit homepageBoxClicked();
    }
    return QWidget::eventFilter(watched, event);
}

QString InfoPanel::infoText() const { return info_->text(); }

QPushButton* InfoPanel::button(Button b) const { return buttons_[b]; }

void InfoPanel::setPictureScale(int scale) {
    // Any scale other than 2 counts as 1. An unchanged scale returns at once, without loading the
    // pictures again.
    scale = scale == 2 ? 2 : 1;
    if (scale == pictureScale_) return;
    pictureScale_ = scale;
    const char* playerPicture[2] = {zivi::art::kPlayer1, zivi::art::kPlayer2};
    for (int i = 0; i < 2; ++i) players_[i]->setPixmap(picture(playerPicture[i], scale));
    if (modePicture_) state_->setPixmap(picture(modePicture_, scale));
}

void InfoPanel::vsTick() {
    // The interval is chosen again on each tick, so a change of visibility takes effect from the
    // next tick. For example, a panel shown while hidden gets its next tick within 1000 ms, and
    // every 200 ms after that.
    const int interval = isVisible() ? VsShownMs : VsHiddenMs;
    if (vsTimer_.interval() != interval) vsTimer_.setInterval(interval);
    ++vsCounter_;
    // Even ticks put the label at x=174 and odd ticks at x=178, a 4-pixel shake; the counter is
    // reset past 200 so it stays small.
    vs_->move(vsCounter_ % 2 == 0 ? VsLeftEven : VsLeftOdd, vs_->y());
    if (vsCounter_ > 200) vsCounter_ = 0;
}

void InfoPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The outer frame in the mode's colour, the inner background in grey.
    p.setPen(QColor(64, 64, 64));
    // A rectangle drawn with a 1-pixel pen covers one pixel more than its size, hence the -1
    // adjustments. The inner area, 8, 8, 377, 449 in pixels, leaves an even 8-pixel band of the
    // mode's colour on every side of the 393 x 465 panel.
    p.setBrush(frame_);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(QColor(192, 192, 192));
    p.setBrush(Grey238);
    p.drawRect(twips(120, 120, 5655, 6735).adjusted(0, 0, -1, -1));
}

void InfoPanel::mousePressEvent(QMouseEvent* event) { event->accept(); }

void InfoPanel::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
