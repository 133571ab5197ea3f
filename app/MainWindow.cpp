#include "app/MainWindow.h"

#include "app/AdPanel.h"
#include "app/Thumbnails.h"
#include "board/AnalysisRunner.h"
#include "board/BoardScene.h"
#include "board/BoardView.h"
#include "browser/Dialogs.h"
#include "board/HandPictures.h"
#include "board/PictureEffects.h"
#include "board/ReplayController.h"
#include "board/ReplayPanel.h"
#include "board/SoundBank.h"
#include "browser/OnlineTab.h"
#include "browser/RecordCommands.h"
#include "browser/RecordList.h"
#include "browser/StatsView.h"
#include "browser/online/OnlineList.h"
#include "browser/stats/SummaryJob.h"
#include "browser/store/AnalysisCache.h"
#include "browser/store/RecordDb.h"
#include "records/DisplayText.h"
#include "records/RecordFile.h"
#include "replay/Timeline.h"
#include "art/ArtNames.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QThread>

#include <atomic>

namespace {

const QString RecordFileFilter = QStringLiteral("타빈기보파일 (*.gbo)");
const QString RecordFileTitle = QStringLiteral("타빈기보 파일선택");
const QString ReplayRunningMessage = QStringLiteral("현재 타빈기보가 진행중입니다.\r\n기보 종료 후 이용해 주십시요");
const QString PictureNotSavedMessage = QStringLiteral("그림을 저장하지 못했습니다");
constexpr QPoint InfoPanelAt(183, 64);

// The whole of `bytes` as `file`, or nothing there; false when nothing is written.
bool writeFile(const QString& file, const QByteArray& bytes) {
    QSaveFile out(file);
    return !bytes.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

// The window's central area: the board at its top-left corner, the record tabs along the right
// edge at their design width; the board's view takes whatever room is left.
class CentralArea : public QWidget {
public:
    CentralArea(QWidget* board, QWidget* side) : board_(board), side_(side) {
        board_->setParent(this);
        side_->setParent(this);
    }
    static constexpr int SideWidth = MainWindow::DesignWidth - BoardScene::Width;

protected:
    void resizeEvent(QResizeEvent*) override {
        const int boardWidth = std::max(width() - SideWidth, BoardScene::Width);
        board_->setGeometry(0, 0, boardWidth, height());
        side_->setGeometry(boardWidth, 0, width() - boardWidth, height());
    }

private:
    QWidget* board_;
    QWidget* side_;
};

} // namespace

const QStringList& MainWindow::Slogans() {
    static const QStringList texts = {
        QStringLiteral("타빈기보 뷰어프로그램"),     QStringLiteral("나의 게임기록을 본다"),
        QStringLiteral("바둑만 기보냐? 나도기보다"), QStringLiteral("내 게임기록 관리 프로그램"),
        QStringLiteral("왜졌는지 공부하세요 ^^"),    QStringLiteral("승리느낌을 기보로 영원히"),
        QStringLiteral("아깝께 지셨다면 100번봐요~"), QStringLiteral("온라인 기보도 구경하세요"),
        QStringLiteral("나보다 잘한 기록이 있나?"),  QStringLiteral("타빈기보 뷰어프로그램")};
    return texts;
}

MainWindow::MainWindow(const AppFolders& folders, int speed, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), folders_(folders), dialogs_(dialogs) {
    setUpFrame();
    createBoard(speed);
    // The record database: one connection for the window's life. A file that cannot be opened
    // leaves the lists empty.
    db_ = std::make_unique<RecordDb>(folders_.DatabaseFile, RecordDb::Open::ExistingOnly);
    const ServerUrls urls = MakeServerUrls(ReadServerBase());
    createTabs(urls);
    createReplayPanel();
    setCentralWidget(new CentralArea(view_, sidePanel_));
    sidePanel_->installEventFilter(this);
    createMenus(urls);
    createInfoPanel();
    connectCommands(); // and the delete menu
    connectBoard();
    startSlogans();

    resize(DesignWidth, DesignHeight);
    setMinimumSize(DesignWidth, DesignHeight);

    // The date box and today's records, on the local tab; today's legendary records are asked
    // for at once, so that the online tab has them when it is opened.
    local_->fillDateList();
    tabs_->setCurrentIndex(0);
    online_->showToday();
}

// A plain white window of the design's font: title, minimise and close, no maximise button.
void MainWindow::setUpFrame() {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(folders_.Title);
    setWindowIcon(QIcon(QString::fromLatin1(zivi::art::kViewerIcon)));
    QFont font(QStringLiteral("NanumGothic"));
    font.setPixelSize(12);
    setFont(font);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
}

// The sound, the board and the replay.
void MainWindow::createBoard(int speed) {
    sounds_ = new SoundBank(this);
    sounds_->load(folders_.SoundDir);
    scene_ = new BoardScene(folders_, this);
    replay_ = new ReplayController(scene_, sounds_, this);
    replay_->setSpeed(speed);
    view_ = new BoardView(scene_);
    view_->setObjectName(QStringLiteral("boardView"));
    // The ad panel at the board's lower right: blank until the window is showing, then the ad
    // page, again after every replay.
    ad_ = new AdPanel(view_);
    connect(replay_, &ReplayController::ended, ad_, &AdPanel::reload);
}

// The record tabs right of the board: the local records day by day, the online records.
void MainWindow::createTabs(const ServerUrls& urls) {
    sidePanel_ = new QWidget;
    sidePanel_->setObjectName(QStringLiteral("sidePanel"));
    tabs_ = new QTabWidget(sidePanel_);
    tabs_->setObjectName(QStringLiteral("recordTabs"));
    local_ = new LocalTab(db_.get(), folders_.MyId);
    tabs_->addTab(local_, QStringLiteral(" 내컴퓨터 "));
    // The rows' thumbnails, drawn by the board's code (the scene made at the first one).
    thumbnails_ = std::make_unique<Thumbnailer>(folders_);
    local_->setThumbnailSource(
        [this](qint64 nums, const GameRecord& record) { return thumbnails_->thumbnail(nums, record); });
    // The hands' summaries, computed in the background from the window's first showing on (and
    // again whenever the list is rebuilt, for rows saved meanwhile); the list fills them in.
    SummaryUpdateOptions summaryOptions;
    summaryOptions.threads = std::max(1, QThread::idealThreadCount() - 1); // a core left to the window
    summaries_ = new SummaryJob(folders_.DatabaseFile, this, summaryOptions);
    connect(summaries_, &SummaryJob::progress, local_, &LocalTab::fillSummaries);
    connect(summaries_, &SummaryJob::finished, local_, &LocalTab::fillSummaries);
    connect(local_, &LocalTab::listRebuilt, summaries_, [this] {
        if (summariesStarted_ && !unloaded_) summaries_->start();
    });
    adPage_ = online::WebAddressToOpen(urls.AdPage);
    online_ = new OnlineTab(folders_, urls, dialogs_);
    tabs_->addTab(online_, QStringLiteral("전설의기록"));
    connect(online_, &OnlineTab::rowClicked, this, &MainWindow::chooseOnlineRow);
    connect(online_, &OnlineTab::downloadFinished, this,
            [this](online::DownloadResult result, const QString& path) {
                // Shown only when the user has opened no other record since asking for it.
                if (result == online::DownloadResult::Saved && !replay_->running() && recordsShown_ == downloadAsked_)
                    showOnlineRecord(path);
            });
    tabs_->setCurrentIndex(0);
    connect(tabs_, &QTabWidget::tabBarClicked, this, &MainWindow::tabClicked);
}

// While a replay runs, its panel (navigation, move list) stands where the record lists are.
void MainWindow::createReplayPanel() {
    replayPanel_ = new ReplayPanel(replay_, sidePanel_);
    replayPanel_->setObjectName(QStringLiteral("replayPanel"));
    replayPanel_->hide();
    replayPanel_->installKeys(this);
    connect(replay_, &ReplayController::started, this, [this] {
        tabs_->hide();
        replayPanel_->show();
    });
    connect(replay_, &ReplayController::ended, this, [this] {
        replayPanel_->hide();
        tabs_->show();
        setWindowTitle(folders_.Title);
    });
    // 분석's results are kept in the record database's file, by record number (0 for a file) and
    // the key of the hand and the settings; the better card it finds is outlined on the board.
    AnalysisRunner* analyser = replayPanel_->analyser();
    analyser->lookup = [this](const GameRecord& r, const AnalysisOptions& o) -> std::optional<HandAnalysis> {
        if (!db_ || !db_->isOpen()) return std::nullopt;
        const std::optional<QByteArray> kept = AnalysisCache(db_->connectionName()).find(info_->listRow().value_or(0), AnalysisKey(r, o));
        return kept ? LoadAnalysis(*kept) : std::nullopt;
    };
    analyser->keep = [this](const GameRecord& r, const AnalysisOptions& o, const HandAnalysis& a) {
        if (db_ && db_->isOpen() && !db_->isReadOnly())
            AnalysisCache(db_->connectionName()).store(info_->listRow().value_or(0), AnalysisKey(r, o), SaveAnalysis(a));
    };
    connect(replayPanel_, &ReplayPanel::outlineCard, scene_, &BoardScene::setOutlinedCard);
}

// "통계": the statistics window, for the user at first.
void MainWindow::showStats() {
    if (!stats_) stats_ = new StatsView(folders_.DatabaseFile, folders_.MyId, summaries_, this);
    stats_->show();
    stats_->raise();
    stats_->activateWindow();
}

// The menu "타빈기보".
void MainWindow::createMenus(const ServerUrls& urls) {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("타빈기보"));
    openAction_ = menu->addAction(QStringLiteral("기보열기"));
    openAction_->setObjectName(QStringLiteral("openAction"));
    // The last delete of records given back (Ctrl+Z; a text box with the keyboard keeps the key
    // for its own text).
    undoAction_ = menu->addAction(QStringLiteral("되돌리기"));
    undoAction_->setObjectName(QStringLiteral("mnuUNDO"));
    undoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undoAction_->setShortcutContext(Qt::WindowShortcut);
    menu->addSeparator();
    legendsAction_ = menu->addAction(QStringLiteral("전설의기록"));
    legendsAction_->setObjectName(QStringLiteral("mnuONGIBO2"));
    // A player's hands as a whole, in a window of its own (made at its first showing).
    statsAction_ = menu->addAction(QStringLiteral("통계"));
    statsAction_->setObjectName(QStringLiteral("mnuSTATS"));
    connect(statsAction_, &QAction::triggered, this, &MainWindow::showStats);
    menu->addSeparator();
    // The record being replayed, at the move on the board, as a picture or an animation.
    savePictureAction_ = menu->addAction(QStringLiteral("지금 판을 그림으로 저장"));
    savePictureAction_->setObjectName(QStringLiteral("savePictureAction"));
    saveAnimationAction_ = menu->addAction(QStringLiteral("이 판을 움직이는 그림으로 저장"));
    saveAnimationAction_->setObjectName(QStringLiteral("saveAnimationAction"));
    savePictureAction_->setEnabled(false);
    saveAnimationAction_->setEnabled(false);
    connect(savePictureAction_, &QAction::triggered, this, [this] { savePicture(false); });
    connect(saveAnimationAction_, &QAction::triggered, this, [this] { savePicture(true); });
    for (bool running : {true, false})
        connect(replay_, running ? &ReplayController::started : &ReplayController::ended, this, [this, running] {
            savePictureAction_->setEnabled(running);
            saveAnimationAction_->setEnabled(running && !animator_ && !animationWriter_);
        });
    // 분석 of the hand being replayed (its panel's button).
    QAction* analyseAction = menu->addAction(QStringLiteral("분석"));
    analyseAction->setObjectName(QStringLiteral("analyseAction"));
    analyseAction->setEnabled(false);
    connect(analyseAction, &QAction::triggered, replayPanel_, &ReplayPanel::analyse);
    for (bool running : {true, false})
        connect(replay_, running ? &ReplayController::started : &ReplayController::ended, analyseAction,
                [analyseAction, running] { analyseAction->setEnabled(running); });
    menu->addSeparator();
    // A larger board: the window fills the screen and the board grows with it (F11 and back).
    // The title bar keeps its design, without a maximise button.
    largeBoardAction_ = menu->addAction(QStringLiteral("크게 보기"));
    largeBoardAction_->setObjectName(QStringLiteral("largeBoardAction"));
    largeBoardAction_->setCheckable(true);
    largeBoardAction_->setShortcut(QKeySequence(Qt::Key_F11));
    largeBoardAction_->setShortcutContext(Qt::WindowShortcut);
    connect(largeBoardAction_, &QAction::triggered, this, [this](bool large) {
        if (large) showMaximized();
        else showNormal();
    });
    menu->addSeparator();
    closeAction_ = menu->addAction(QStringLiteral("종료"));
    closeAction_->setObjectName(QStringLiteral("closeAction"));
    connect(openAction_, &QAction::triggered, this, &MainWindow::openRecordCommand);
    connect(legendsAction_, &QAction::triggered, this, [urls] {
        const QUrl page = online::WebAddressToOpen(urls.CategoryPage);
        if (page.isValid()) QDesktopServices::openUrl(page);
    });
    connect(closeAction_, &QAction::triggered, this, &QWidget::close);
}

// The record info panel over the board, hidden until a record is shown.
void MainWindow::createInfoPanel() {
    info_ = new InfoPanel;
    info_->setExportFolder(folders_.ExportDir);
    infoProxy_ = scene_->addPanel(info_, InfoPanelAt);
    info_->hide();
    // Its pictures follow the board's: the double-size ones while the board is shown larger.
    connect(view_, &BoardView::boardScaled, info_,
            [this](qreal scale) { info_->setPictureScale(scale > BoardScene::DoubleSizeAbove ? 2 : 1); });
    // The board's view takes no keyboard focus by a click of its own, so a click on the board
    // leaves the keys with the record lists; but a click on a box of the panel that takes the
    // focus (the memo, the homepage) gives the keyboard to the view, and through it to the box
    // (see eventFilter), and so does a box of the panel that takes the focus otherwise.
    view_->viewport()->installEventFilter(this);
    info_->installEventFilter(this);
    connect(scene_, &QGraphicsScene::focusItemChanged, this,
            [this](QGraphicsItem* item, QGraphicsItem*, Qt::FocusReason reason) {
                if (item && item->isWidget() && !view_->hasFocus()) view_->setFocus(reason);
            });
    connect(info_, &InfoPanel::closeClicked, this, &MainWindow::closeInfoPanel);
    connect(info_, &InfoPanel::startClicked, this, &MainWindow::startReplay);
    connect(info_, &InfoPanel::saveClicked, this, &MainWindow::saveAndStart);
}

// The record commands of the panel, the local tab and the delete menu. Each may open modal
// boxes, so those of the menu run after the menu has closed.
void MainWindow::connectCommands() {
    commands_ = new RecordCommands(this, dialogs_, db_.get(), folders_, local_, info_);
    connect(info_, &InfoPanel::deleteClicked, commands_, &RecordCommands::deleteSelected);
    connect(info_, &InfoPanel::exportClicked, commands_, &RecordCommands::exportSelected);
    connect(info_, &InfoPanel::saveMemoClicked, commands_, &RecordCommands::saveMemo);
    connect(info_, &InfoPanel::saveHomepageClicked, commands_, &RecordCommands::saveHomepage);
    connect(info_, &InfoPanel::chooseFolderClicked, commands_, &RecordCommands::chooseExportFolder);
    connect(info_, &InfoPanel::homepageBoxClicked, commands_, &RecordCommands::openHomepage);
    createDeleteMenu();
    connect(undoAction_, &QAction::triggered, commands_, &RecordCommands::undoDelete, Qt::QueuedConnection);
    connect(local_, &LocalTab::deleteMenuRequested, this, [this] { deleteMenu_->popup(QCursor::pos()); });
    connect(local_, &LocalTab::rowChosen, this, &MainWindow::chooseRow);
    // A rebuilt list forgets whose record the panel shows; a day without records empties its texts.
    connect(local_, &LocalTab::listRebuilt, this, [this](bool noRecords) {
        if (noRecords) info_->clearInfoText();
        else info_->clearForeignMark();
    });
}

// The delete menu "기보삭제", shown only as a pop-up menu over the record list; its commands run
// after it has closed.
void MainWindow::createDeleteMenu() {
    deleteMenu_ = new QMenu(QStringLiteral("기보삭제"), this);
    deleteMenu_->setObjectName(QStringLiteral("deleteMenu"));
    auto add = [this](const QString& text, const char* name, void (RecordCommands::*command)()) {
        QAction* action = deleteMenu_->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, commands_, command, Qt::QueuedConnection);
    };
    add(QStringLiteral("선택한 기보삭제"), "mnuSELECT", &RecordCommands::deleteSelected);
    add(QStringLiteral("선택한 날짜모두삭제"), "mnuSELECTALL", &RecordCommands::deleteDay);
    deleteMenu_->addSeparator();
    add(QStringLiteral("내기록 모두삭제"), "mnuMY", &RecordCommands::deleteMine);
    add(QStringLiteral("남기록 모두삭제"), "mnuYOU", &RecordCommands::deleteOthers);
    deleteMenu_->addSeparator();
    add(QStringLiteral("모두삭제"), "mnuALL", &RecordCommands::deleteAll);
}

// The board's own events. Opening a record runs after the click's own handling is over, since it
// opens a modal dialog.
void MainWindow::connectBoard() {
    connect(scene_, &BoardScene::emblemPressed, this, [this] { sounds_->play(BoardSound::ButtonClick); });
    connect(scene_, &BoardScene::emblemClicked, this, &MainWindow::openRecordCommand, Qt::QueuedConnection);
    connect(scene_, &BoardScene::boardDoubleClicked, this, &MainWindow::openRecordCommand, Qt::QueuedConnection);
    connect(scene_, &BoardScene::boardPressed, this, &MainWindow::hideInfoPanel);
}

// The slogan line under the board, a new text every few seconds.
void MainWindow::startSlogans() {
    slogan_ = Slogans().first();
    scene_->setSlogan(slogan_);
    sloganTimer_.setObjectName(QStringLiteral("sloganTimer"));
    sloganTimer_.setInterval(SloganIntervalMs);
    connect(&sloganTimer_, &QTimer::timeout, this, &MainWindow::nextSlogan);
    sloganTimer_.start();
}

MainWindow::~MainWindow() { unload(); }

void MainWindow::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    sloganTimer_.stop();
    // An animation being drawn is dropped; one being written is finished first.
    animator_.reset();
    if (animationWriter_) animationWriter_->wait();
    sounds_->release();
    summaries_->cancel();
    // The database goes last; nothing that stays behind uses it afterwards.
    commands_->setDatabase(nullptr);
    local_->setDatabase(nullptr);
    db_.reset();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (centred_) return;
    centred_ = true;
    // The ad page once the window is on the screen: its web view is made on the next turn of the
    // event loop, so that the window's first showing never waits for it.
    if (adPage_.isValid())
        QTimer::singleShot(0, this, [this] {
            if (!unloaded_) ad_->start(adPage_);
        });
    // The hands' summaries a moment later, so that their computing leaves the window's start and
    // the ad page's loading alone.
    QTimer::singleShot(SummaryDelayMs, this, [this] {
        if (unloaded_) return;
        summariesStarted_ = true;
        summaries_->start();
    });
    if (const QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

void MainWindow::layOut() {
    tabs_->setGeometry(sidePanel_->rect().adjusted(4, 4, -4, -4));
    replayPanel_->setGeometry(sidePanel_->rect().adjusted(0, 0, 0, 0));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sidePanel_ && event->type() == QEvent::Resize) layOut();
    // The panel hidden: its boxes give the keyboard back (a hidden box would keep it, and with it
    // the replay's keys).
    if (watched == info_ && event->type() == QEvent::Hide) {
        if (infoProxy_->hasFocus()) infoProxy_->clearFocus();
        if (view_->hasFocus()) view_->clearFocus();
    }
    // A press on a widget over the board that takes the focus by a click: the view takes the
    // keyboard first, even in a window not active yet, so that the widget has it once the press
    // has given it the focus.
    if (watched == view_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QPointF at = view_->mapToScene(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(scene_->itemAt(at, view_->transform())); proxy && proxy->widget())
            for (QWidget* w = proxy->widget()->childAt(proxy->mapFromScene(at).toPoint()); w && w != proxy->widget();
                 w = w->parentWidget())
                if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
                    view_->setFocus(Qt::MouseFocusReason);
                    break;
                }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::nextSlogan() {
    slogan_ = Slogans().at(sloganCounter_);
    scene_->setSlogan(slogan_);
    if (++sloganCounter_ > 9) sloganCounter_ = 0;
}

void MainWindow::openRecordCommand() {
    hideInfoPanel();
    if (replay_->running()) {
        dialogs_.information(this, folders_.Title, ReplayRunningMessage);
        return;
    }
    const QString path = dialogs_.openFile(this, RecordFileTitle, folders_.DownloadDir, RecordFileFilter);
    if (path.isEmpty()) return;
    openRecordFile(QFile::encodeName(path));
}

// The open command's file, named by its bytes, in the info panel.
void MainWindow::openRecordFile(const QByteArray& path) {
    GameRecord record;
    if (!ReadRecordFileAt(path, record)) return; // not a record file: nothing happens
    record_ = record;
    scene_->setEmblemVisible(false);
    showRecord();
}

void MainWindow::openFromSecondStart(const QByteArray& path) {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    if (path.isEmpty()) return;
    if (replay_->running()) {
        dialogs_.information(this, folders_.Title, ReplayRunningMessage);
        return;
    }
    openRecordFile(path);
}

void MainWindow::openRecordAtStart(const GameRecord& record) {
    record_ = record;
    showRecord();
    scene_->setEmblemVisible(false);
}

void MainWindow::showRecord() { showInInfoPanel(ownerMode(), std::nullopt); }

InfoMode MainWindow::ownerMode() const { return record_.id == folders_.MyId ? InfoMode::Own : InfoMode::Other; }

// The current record in the info panel, opened, with the buttons of where it came from.
void MainWindow::showInInfoPanel(InfoMode mode, std::optional<qint64> listRow) {
    ++recordsShown_;
    info_->ShowRecordInfo(record_, mode);
    showInfoPanel();
    info_->setSource(listRow);
}

void MainWindow::chooseRow(qint64 nums) {
    if (replay_->running()) return;
    const std::optional<StoredRecord> row = local_->model()->find(nums);
    if (!row) return;
    record_ = row->record;
    showInInfoPanel(ownerMode(), nums);
}

void MainWindow::tabClicked(int index) {
    if (index == 0) local_->fillDateList();
    if (index == 1) online_->showToday();
    if (info_->isVisible()) closeInfoPanel();
}

void MainWindow::chooseOnlineRow(int index) {
    if (replay_->running() || online_->downloading()) return;
    const QString path = online_->localPath(index);
    if (path.isEmpty()) return; // a malformed line's empty row
    if (!QFileInfo::exists(path)) {
        hideInfoPanel();
        if (!dialogs_.question(this, folders_.Title, QString::fromUtf8(online::DownloadQuestion))) return;
        downloadAsked_ = recordsShown_;
        online_->startDownload(index); // the record is shown when the file has arrived
        return;
    }
    showOnlineRecord(path);
}

// A downloaded record in the info panel, in online mode, with the buttons of a record from
// elsewhere ("기보저장" enabled, "내보내기" and "기보삭제" disabled). A file the reader refuses
// shows nothing.
void MainWindow::showOnlineRecord(const QString& path) {
    GameRecord record;
    if (!ReadRecordFile(path, record)) return;
    record_ = record;
    showInInfoPanel(InfoMode::Online, std::nullopt);
}

void MainWindow::showInfoPanel() {
    if (info_->isVisible()) return;
    info_->show();
    DropShadow(infoProxy_, scene_->boardPicture());
}

void MainWindow::hideInfoPanel() {
    if (info_->isVisible()) info_->hide();
}

void MainWindow::closeInfoPanel() {
    hideInfoPanel();
    scene_->setEmblemVisible(true);
}

void MainWindow::startReplay() {
    if (replay_->running()) return;
    hideInfoPanel();
    // The record's title stands in the caption while it replays.
    setWindowTitle(DisplayText(record_.cont));
    replay_->start(record_);
}

void MainWindow::saveAndStart() {
    if (replay_->running()) return;
    commands_->offerToSave(record_);
    startReplay();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The window's unload: the sound and the database go with it.
    unload();
    QMainWindow::closeEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        sounds_->setWindowMinimised(isMinimized());
        largeBoardAction_->setChecked(isMaximized() || isFullScreen());
    }
    QMainWindow::changeEvent(event);
}

// The record being replayed as a picture of the board at the move shown, or as an animation of
// its moves up to there, written where the user chooses (the export folder first).
void MainWindow::savePicture(bool animated) {
    if (!replay_->running() || (animated && (animator_ || animationWriter_))) return;
    const ReplaySession& session = replay_->session();
    const int move = session.movesPerformed();
    QString name = session.record().cont.trimmed();
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|]"));
    name.replace(unsafe, QStringLiteral("_"));
    if (name.isEmpty()) name = QStringLiteral("gibo");
    // In the user's pictures folder (the export folder when there is none).
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    folder = !folder.isEmpty() && QFileInfo(folder).isDir() ? folder + QLatin1Char('/') : folders_.ExportDir;
    const QString proposed = folder + name + (animated ? QStringLiteral(".gif") : QStringLiteral("-%1.png").arg(move));
    const QString file = dialogs_.saveFile(this, folders_.Title, proposed,
                                           animated ? QStringLiteral("GIF (*.gif)") : QStringLiteral("PNG (*.png)"));
    if (file.isEmpty()) return;
    if (animated) {
        saveAnimation(session.record(), std::max(move, 1), file);
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BoardPicture(session.record(), folders_, move).save(&buffer, "PNG");
    if (!writeFile(file, bytes)) dialogs_.critical(this, folders_.Title, PictureNotSavedMessage);
}

// The animation of the hand's first `moves` moves, saved as `file` without holding the window up:
// the board's frames are drawn a move at a time between the window's events (the board is a scene
// of the GUI thread), then encoded and written by a thread of its own. The menu item waits for it.
void MainWindow::saveAnimation(const GameRecord& record, int moves, const QString& file) {
    animator_ = std::make_unique<HandAnimator>(record, folders_, 0, moves);
    animationFile_ = file;
    saveAnimationAction_->setEnabled(false);
    QTimer::singleShot(0, this, &MainWindow::drawAnimation);
}

void MainWindow::drawAnimation() {
    if (!animator_) return; // the window has unloaded
    if (animator_->step()) {
        QTimer::singleShot(0, this, &MainWindow::drawAnimation);
        return;
    }
    auto saved = std::make_shared<std::atomic_bool>(false);
    animationWriter_ = QThread::create([frames = animator_->takeFrames(), file = animationFile_, saved] {
        *saved = writeFile(file, EncodeHandFrames(frames).gif);
    });
    animator_.reset();
    animationWriter_->setParent(this);
    connect(animationWriter_, &QThread::finished, this, [this, saved] { animationSaved(*saved); });
    animationWriter_->start();
}

void MainWindow::animationSaved(bool saved) {
    animationWriter_->deleteLater();
    animationWriter_ = nullptr;
    if (unloaded_) return;
    saveAnimationAction_->setEnabled(replay_->running());
    if (!saved) dialogs_.critical(this, folders_.Title, PictureNotSavedMessage);
}
