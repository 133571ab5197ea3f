/*
 * Shows one day's record list from the server, lets the user download a row's record into the
 * download folder, and deletes the files downloaded so far. A new day goes through setDate, then
 * requestList, then the ListRequest; its pageParsed answer reaches showPage and its noAnswer
 * reaches showState, and showState decides what the grey box over the list says. A download runs
 * in the RecordDownload: its progress signals fill the download box, and its finished signal
 * records the file name in the user's settings and recolours the rows. OnlineListModel holds the
 * rows that the tree view shows, and refreshDownloadedMarks keeps their blue marks in step with
 * the folder. layOut places every widget from its design rectangle each time the tab is resized.
 */
#include "browser/OnlineTab.h"

#include "browser/Dialogs.h"
#include "browser/TabPage.h"
#include "records/DisplayText.h"
#include "art/ArtNames.h"

#include <QCalendarWidget>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using tabs::px;
using tabs::twips;

// Design rectangles in twips, converted by tabs::twips; layOut hands each one to the
// tabs::Placement that sets the widget's geometry.
const QRect PickDateAt = twips(120, 480, 1095, 330);
const QRect DateLabelAt = twips(1440, 555, 1305, 180);
const QRect CalendarAt = twips(120, 840, 2670, 2160);
const QRect ListAt = twips(120, 960, 2775, 5535);
const QRect NoRecordsAt = twips(600, 2040, 1815, 1095);
const QRect DownloadBoxAt = twips(240, 1800, 2535, 1335);
const QRect FrameAt = twips(120, 6480, 2775, 2055);
// Below this the design has nothing; a taller tab gives the room to the list.
constexpr int DesignBottom = px(6480 + 2055) + 8;
// The width of the icon column, handed to tabs::SetUpRecordList.
constexpr int KindWidth = px(700);
// Used as the foreground of a row's title when that row's file is in the download folder.
const QColor DownloadedColour(0, 0, 255);
const QColor DateColour(192, 0, 192);

// Sizes under 1024 bytes are given in bytes, and larger ones in KB rounded to the nearest: 1023
// gives "1023 B", 1535 gives (1535+512)/1024 = "1 KB", and 1536 gives "2 KB".
QString sizeText(qint64 bytes) {
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
    return QString::number((bytes + 512) / 1024) + QStringLiteral(" KB");
}

} // namespace

// ---- the rows ----

OnlineListModel::OnlineListModel(QObject* parent)
    : QAbstractTableModel(parent), icon_(QString::fromLatin1(zivi::art::kListOnline)) {}

// The reset makes the views drop every index they hold, so row numbers taken before the call do
// not carry over to the new rows.
void OnlineListModel::setRows(QList<online::OnlineRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// Empties the list through the same reset, so the view shows no rows while a new day's list is
// asked for.
void OnlineListModel::clear() { setRows({}); }

// An out-of-range row is ignored. Only the title cell of that row is signalled, because data gives
// no colour to the kind column.
void OnlineListModel::setDownloaded(int row, bool downloaded) {
    if (row < 0 || row >= rows_.size()) return;
    rows_[row].downloaded = downloaded;
    const QModelIndex title = index(row, TitleColumn);
    emit dataChanged(title, title, {Qt::ForegroundRole});
}

// A flat table: a valid parent has no children, so the tree view draws no expand arrows.
int OnlineListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int OnlineListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// Checking the index's validity also rules out negative rows, so only the upper bound is checked
// here. An empty (malformed) row returns nothing in either column.
QVariant OnlineListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const online::OnlineRow& r = rows_[index.row()];
    // The kind column shows only the icon, and only for a row that is not empty.
    if (index.column() == KindColumn) {
        if (role == Qt::DecorationRole && !r.isEmpty()) return icon_;
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // A server's line may be of any length: the row shows its beginning.
        if (!r.isEmpty()) return DisplayText(r.title);
        return {};
    // A row that has not been downloaded gets no colour, so the view's default text colour
    // applies.
    case Qt::ForegroundRole:
        if (r.downloaded) return DownloadedColour;
        return {};
    default:
        return {};
    }
}

// Labels are given only for the horizontal display role; every other section or role gets an empty
// variant.
QVariant OnlineListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == KindColumn) return QStringLiteral("구분");
    if (section == TitleColumn) return QStringLiteral("내용");
    return {};
}

// ---- the tab ----

OnlineTab::OnlineTab(const AppFolders& folders, const ServerUrls& urls, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), folders_(folders), urls_(urls), dialogs_(dialogs) {
    setObjectName(QStringLiteral("onlineTab"));
    // One network manager, owned by the tab, serves both the list request and the record download.
    network_ = new QNetworkAccessManager(this);
    request_ = new online::ListRequest(network_, urls_, folders_.DownloadDir, this);
    download_ = new online::RecordDownload(network_, this);

    pickDate_ = new QPushButton(QString::fromUtf8(online::PickDateCaption), this);
    pickDate_->setObjectName(QStringLiteral("btnGLIST10"));
    pickDate_->setFocusPolicy(Qt::NoFocus);

    date_ = new QLabel(this);
    date_->setObjectName(QStringLiteral("lblDATE"));
    date_->setAlignment(Qt::AlignCenter);
    // A 12-pixel bold font; the purple comes from the label's WindowText palette colour.
    QFont bold = date_->font();
    bold.setPixelSize(12);
    bold.setBold(true);
    date_->setFont(bold);
    QPalette purple = date_->palette();
    purple.setColor(QPalette::WindowText, DateColour);
    date_->setPalette(purple);

    model_ = new OnlineListModel(this);
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("lvwGLIST2"));
    list_->setModel(model_);
    tabs::SetUpRecordList(list_, KindWidth);
    list_->setFocusPolicy(Qt::NoFocus);
    // The titles take the list's whole width.
    list_->header()->setStretchLastSection(true);

    // The box over the list until a page with records has come.
    noRecords_ = new QFrame(this);
    noRecords_->setObjectName(QStringLiteral("picWEB"));
    noRecords_->setAutoFillBackground(true);
    // The same dark palette is reused by the download box below.
    QPalette grey = noRecords_->palette();
    grey.setColor(QPalette::Window, QColor(64, 64, 64));
    grey.setColor(QPalette::WindowText, Qt::white);
    noRecords_->setPalette(grey);
    boxText_ = new QLabel(QString::fromUtf8(online::NoRecordsText), noRecords_);
    boxText_->setObjectName(QStringLiteral("lblWEB"));
    boxText_->setAlignment(Qt::AlignCenter);
    boxText_->setWordWrap(true);
    retry_ = new QPushButton(QString::fromUtf8(online::RetryCaption), noRecords_);
    retry_->setObjectName(QStringLiteral("btnRETRY"));
    retry_->setFocusPolicy(Qt::NoFocus);
    // The retry button is shown only by showState in the Unreachable state.
    retry_->hide();
    auto* boxLayout = new QVBoxLayout(noRecords_);
    boxLayout->setContentsMargins(6, 4, 6, 4);
    boxLayout->setSpacing(2);
    boxLayout->addWidget(boxText_);
    boxLayout->addWidget(retry_, 0, Qt::AlignHCenter);

    // Why the last download gave no file, over the bottom of the list.
    failureLine_ = new QLabel(this);
    failureLine_->setObjectName(QStringLiteral("lblDOWNFAIL"));
    failureLine_->setWordWrap(true);
    failureLine_->setAlignment(Qt::AlignCenter);
    // Without autoFillBackground the palette's Window colour would not be painted, and the list
    // would show through the line.
    failureLine_->setAutoFillBackground(true);
    QPalette failurePalette = failureLine_->palette();
    failurePalette.setColor(QPalette::Window, QColor(255, 240, 240));
    failurePalette.setColor(QPalette::WindowText, QColor(192, 0, 0));
    failureLine_->setPalette(failurePalette);
    // Hidden until a finished download reports a reason.
    failureLine_->hide();

    // The download under way: what is received, and the way to stop it.
    downloadBox_ = new QFrame(this);
    downloadBox_->setObjectName(QStringLiteral("downloadBox"));
    downloadBox_->setAutoFillBackground(true);
    downloadBox_->setPalette(grey);
    downloadBox_->setFrameShape(QFrame::Box);
    downloadText_ = new QLabel(downloadBox_);
    downloadText_->setAlignment(Qt::AlignCenter);
    progress_ = new QProgressBar(downloadBox_);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(10);
    cancel_ = new QPushButton(QStringLiteral("취소"), downloadBox_);
    cancel_->setObjectName(QStringLiteral("btnCANCEL"));
    cancel_->setFocusPolicy(Qt::NoFocus);
    auto* box = new QVBoxLayout(downloadBox_);
    box->setContentsMargins(8, 4, 8, 4);
    box->setSpacing(3);
    box->addWidget(downloadText_);
    box->addWidget(progress_);
    box->addWidget(cancel_, 0, Qt::AlignHCenter);
    // Shown only by startDownload and hidden again on finished, so it never shows while no
    // download runs.
    downloadBox_->hide();

    // The calendar, hidden until "날짜선택"; it lies over the list when shown.
    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("ctlDATE"));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(true);
    // Korean month and day names, one letter a day, so that the whole month fits the tab.
    calendar_->setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
    calendar_->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // Filled so that the list underneath does not show through when the calendar lies over it.
    calendar_->setAutoFillBackground(true);
    calendar_->hide();

    frame_ = new QGroupBox(this);
    auto* legend = new QLabel(QString::fromUtf8(online::DownloadedLegend), frame_);
    legend->setObjectName(QStringLiteral("lblMSG3"));
    legend->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    legend->move(twips(240, 240, 0, 0).topLeft());
    // The frame's buttons get fixed geometries inside the group box. Unlike the other widgets,
    // they are not placed by layOut, so resizing the tab does not move them within the frame.
    auto make = [&](const char* text, const char* name, QRect at) {
        auto* b = new QPushButton(QString::fromUtf8(text), frame_);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(at);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    openDownloads_ = make(online::OpenFolderCaption, "btnGLIST12", twips(240, 600, 2295, 360));
    deleteDownloads_ = make(online::DeleteDownloadsCaption, "btnGLIST13", twips(240, 960, 2295, 360));
    legendPage_ = make(online::CategoryCaption, "btnGLIST11", twips(240, 1440, 2295, 480));

    // The button toggles the calendar, and raise keeps it above the list and the boxes that share
    // the tab.
    connect(pickDate_, &QPushButton::clicked, this, [this] {
        if (calendar_->isVisible()) {
            calendar_->hide();
            return;
        }
        calendar_->show();
        calendar_->raise();
    });
    // Only a click on a day picks it. setDate then hides the calendar and asks for that day's
    // list.
    connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate day) {
        calendar_->hide();
        setDate(day);
    });
    // The tab only reports the row number; the window that receives rowClicked decides whether to
    // download it.
    connect(list_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit rowClicked(index.row());
    });
    connect(request_, &online::ListRequest::pageParsed, this, &OnlineTab::showPage);
    // The request's own failure text goes into the box as the detail, and the window is told that
    // the list went unanswered.
    connect(request_, &online::ListRequest::noAnswer, this, [this] {
        showState(ListState::Unreachable, request_->failure());
        emit listUnanswered();
    });
    // Retry asks again for the day that stands in the date label.
    connect(retry_, &QPushButton::clicked, this, &OnlineTab::requestList);
    // When the total is known, progress is kept in thousandths so that the bar's int range holds
    // any file size. For example, 300000 of 1200000 bytes gives 250. The cap at 1000 covers a
    // received count that exceeds the announced total.
    connect(download_, &online::RecordDownload::progress, this, [this](qint64 received, qint64 total) {
        if (total > 0) {
            progress_->setRange(0, 1000);
            progress_->setValue(int(std::min<qint64>(1000, received * 1000 / total)));
            downloadText_->setText(QStringLiteral("기보를 받고 있습니다\n%1 / %2").arg(sizeText(received), sizeText(total)));
        } else {
            progress_->setRange(0, 0); // size not announced: a busy bar
            downloadText_->setText(QStringLiteral("기보를 받고 있습니다\n%1").arg(sizeText(received)));
        }
    });
    // Only the file name is remembered, not the folder, so the settings list matches the names
    // that deleteDownloads later looks up in the download folder.
    connect(download_, &online::RecordDownload::finished, this,
            [this](online::DownloadResult result, const QString& path) {
                downloadBox_->hide();
                if (result == online::DownloadResult::Saved) {
                    RememberDownload(QFileInfo(path).fileName());
                    refreshDownloadedMarks();
                }
                // When the text for the result is empty, the failure line is hidden; otherwise it
                // shows the text and is raised above the list.
                const QString why = online::DownloadFailureText(result);
                failureLine_->setText(why);
                failureLine_->setVisible(!why.isEmpty());
                if (!why.isEmpty()) failureLine_->raise();
                emit downloadFinished(result, path);
            });
    connect(cancel_, &QPushButton::clicked, this, &OnlineTab::cancelDownload);

    connect(openDownloads_, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(folders_.DownloadDir)); });
    connect(deleteDownloads_, &QPushButton::clicked, this, &OnlineTab::deleteDownloads);
    // When WebAddressToOpen gives an invalid URL, nothing is opened.
    connect(legendPage_, &QPushButton::clicked, this, [this] {
        const QUrl page = online::WebAddressToOpen(urls_.CategoryPage);
        if (page.isValid()) QDesktopServices::openUrl(page);
    });
    // Placing the widgets once here gives them their geometry before the first resize event
    // arrives.
    layOut();
}

OnlineTab::~OnlineTab() = default;

// The date label is where the requested day is kept; requestList and showState read it back.
QString OnlineTab::dateCaption() const { return date_->text(); }

// The label must be set before requestList, because requestList sends the label's text as the day.
void OnlineTab::setDate(QDate day) {
    calendar_->setSelectedDate(day);
    date_->setText(day.toString(QStringLiteral("yyyy-MM-dd")));
    requestList();
}

void OnlineTab::showToday() { setDate(QDate::currentDate()); }

// The list request and the download share one timeout.
void OnlineTab::setTimeout(std::chrono::milliseconds timeout) {
    request_->setTimeout(timeout);
    download_->setTimeout(timeout);
}

// The model is emptied before the request, so rowCount is 0 until an answer arrives. A request
// that cannot be sent at all shows Unreachable with no detail.
void OnlineTab::requestList() {
    calendar_->hide();
    // The day chosen empties the list at once; the box says the day is coming.
    model_->clear();
    if (request_->request(date_->text())) showState(ListState::Loading);
    else showState(ListState::Unreachable);
}

QString OnlineTab::boxText() const { return boxText_->text(); }

// The Records state leaves the box text unchanged, because the box is hidden in that state. The
// box is raised whenever it shows, and the download box is raised after it, so a running download
// stays on top.
void OnlineTab::showState(ListState state, const QString& detail) {
    state_ = state;
    switch (state) {
    case ListState::Loading:
        // The date label's caption takes the first line and the loading text the second.
        boxText_->setText(date_->text() + QLatin1Char('\n') + QString::fromUtf8(online::LoadingText));
        break;
    case ListState::NoRecords:
        boxText_->setText(QString::fromUtf8(online::NoRecordsText));
        break;
    case ListState::Unreachable:
        // Any detail appears on a second line, in parentheses.
        boxText_->setText(detail.isEmpty() ? QString::fromUtf8(online::UnreachableText)
                                           : QString::fromUtf8(online::UnreachableText) + QStringLiteral("\n(") + detail +
                                                 QLatin1Char(')'));
        break;
    case ListState::Records:
        break;
    }
    retry_->setVisible(state == ListState::Unreachable);
    noRecords_->setVisible(state != ListState::Records);
    if (state != ListState::Records) noRecords_->raise();
    if (downloadBox_->isVisible()) downloadBox_->raise();
}

void OnlineTab::showPage(const online::ListPage& page) {
    // A page without records leaves the model empty, even if the page carries rows.
    model_->setRows(page.hasRecords ? page.rows : QList<online::OnlineRow>());
    showState(page.hasRecords ? ListState::Records : ListState::NoRecords);
    emit listAnswered(page.hasRecords);
}

int OnlineTab::rowCount() const { return model_->rowCount(); }

// An index out of range gives a default OnlineRow, which callers test with isEmpty.
online::OnlineRow OnlineTab::row(int index) const {
    const QList<online::OnlineRow>& rows = model_->rows();
    return index >= 0 && index < rows.size() ? rows[index] : online::OnlineRow();
}

// DownloadDir and localName are joined with no separator added, so DownloadDir must end with one.
QString OnlineTab::localPath(int index) const {
    const online::OnlineRow r = row(index);
    if (r.isEmpty() || r.localName.isEmpty()) return {};
    return folders_.DownloadDir + r.localName;
}

// Each row's mark is decided by whether its file exists on disk now, not by the settings list.
void OnlineTab::refreshDownloadedMarks() {
    for (int i = 0; i < model_->rowCount(); ++i) {
        const QString path = localPath(i);
        model_->setDownloaded(i, !path.isEmpty() && QFile::exists(path));
    }
}

// Nothing changes on screen unless the download actually starts. A running download, an empty row,
// a row without a local name, or a failed start each return false. The bar stays busy until the
// first progress signal reports sizes.
bool OnlineTab::startDownload(int index) {
    if (download_->isRunning()) return false;
    const online::OnlineRow r = row(index);
    if (r.isEmpty() || r.localName.isEmpty()) return false;
    if (!download_->start(r.address, folders_.DownloadDir)) return false;
    failureLine_->hide();
    progress_->setRange(0, 0);
    downloadText_->setText(QStringLiteral("기보를 받고 있습니다\n"));
    downloadBox_->show();
    downloadBox_->raise();
    return true;
}

bool OnlineTab::downloading() const { return download_->isRunning(); }

void OnlineTab::cancelDownload() {
    if (download_->isRunning()) download_->cancel();
}

namespace {
// Where the names of downloaded files are kept: the viewer's settings.
const QString SettingsApp = QStringLiteral("TAVINGIBO");
// The list of downloaded file names is stored under this key, in a per-user INI file named by
// SettingsApp.
const QString DownloadsKey = QStringLiteral("DOWNLOADS/FILES");
} // namespace

// Each call opens the settings anew, so the names are always read from what is stored.
QStringList OnlineTab::DownloadedNames() {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, SettingsApp);
    return s.value(DownloadsKey).toStringList();
}

// A name already listed is not added again, so downloading the same record twice keeps one entry.
void OnlineTab::RememberDownload(const QString& name) {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, SettingsApp);
    QStringList names = s.value(DownloadsKey).toStringList();
    if (names.contains(name)) return;
    names << name;
    s.setValue(DownloadsKey, names);
}

// When no names remain, the key is removed rather than stored as an empty list.
void OnlineTab::ForgetDownloads(const QStringList& gone) {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, SettingsApp);
    QStringList names = s.value(DownloadsKey).toStringList();
    for (const QString& name : gone) names.removeAll(name);
    if (names.isEmpty()) s.remove(DownloadsKey);
    else s.setValue(DownloadsKey, names);
}

// Only names in the settings list whose files are present are deleted. When none are present,
// every known name is forgotten, since none of them has a file. After the delete, a name is
// forgotten only if its file is really gone. For example, 5 present files with 3 deleted gives a
// critical message naming 2 files, while those 2 names stay known.
void OnlineTab::deleteDownloads() {
    const QStringList known = DownloadedNames();
    const QStringList present = online::DownloadedFilesPresent(folders_.DownloadDir, known);
    if (present.isEmpty()) {
        ForgetDownloads(known);
        dialogs_.information(window(), folders_.Title, QString::fromUtf8(online::NoDownloadsToDelete));
        return;
    }
    const QString question = QString::fromUtf8(online::DeleteDownloadsQuestion) + QStringLiteral("\r\n다운로드한 기보파일 ") +
                             QString::number(present.size()) + QStringLiteral("개를 삭제합니다");
    if (!dialogs_.question(window(), folders_.Title, question)) return;
    const int deleted = online::DeleteDownloadedFiles(folders_.DownloadDir, present);
    // Names whose files are gone are forgotten; a file that could not be deleted stays known.
    QStringList gone;
    for (const QString& name : known)
        if (!QFileInfo::exists(folders_.DownloadDir + name)) gone << name;
    ForgetDownloads(gone);
    // The rows stay; only their marks follow the folder.
    refreshDownloadedMarks();
    if (deleted < present.size())
        dialogs_.critical(window(), folders_.Title,
                          QStringLiteral("%1개의 파일을 삭제하지 못했습니다").arg(present.size() - deleted));
    else
        dialogs_.information(window(), folders_.Title, QString::fromUtf8(online::DeleteDownloadsDone));
}

// An enum value not listed gives nullptr.
QPushButton* OnlineTab::button(Button b) const {
    switch (b) {
    case PickDate: return pickDate_;
    case OpenDownloads: return openDownloads_;
    case DeleteDownloads: return deleteDownloads_;
    case LegendPage: return legendPage_;
    case CancelDownload: return cancel_;
    case Retry: return retry_;
    }
    return nullptr;
}

void OnlineTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

// Placement is given DesignBottom, so a tab taller than the design gives the extra height to the
// list. The calendar takes the larger of its size hint and its design size, then is capped at the
// list's design size.
void OnlineTab::layOut() {
    const tabs::Placement at(this, DesignBottom);
    at.place(pickDate_, PickDateAt);
    at.place(date_, DateLabelAt);
    // The calendar at its designed corner, as large as it needs to show a whole month.
    const QSize room = calendar_->sizeHint().expandedTo(CalendarAt.size());
    at.place(calendar_, QRect(CalendarAt.topLeft(), room.boundedTo(QSize(ListAt.width(), ListAt.height()))));
    at.grow(list_, ListAt);
    at.place(noRecords_, NoRecordsAt);
    at.place(downloadBox_, DownloadBoxAt);
    at.below(frame_, FrameAt);
    const QRect list = list_->geometry();
    // The failure line is 40 pixels high and inset 2 pixels inside the list's bottom edge. It is
    // computed from the list's geometry after grow, so it follows the list's actual size.
    failureLine_->setGeometry(list.left() + 2, list.bottom() - 42, list.width() - 4, 40);
}
