#pragma once
// The viewer's one window: the board on the left at its own size (scaled with the window when the
// window is enlarged), the panel with the two record tabs on the right, the menu "타빈기보", the
// slogan line and the record info panel over the board. It owns the sound bank, the board scene,
// the replay controller and the record database's connection from its load to its unload.

#include "browser/InfoPanel.h"
#include "records/AppConfig.h"
#include "records/GameRecord.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

class AdPanel;
class BoardScene;
class BoardView;
class Dialogs;
class HandAnimator;
class LocalTab;
class QAction;
class QGraphicsProxyWidget;
class QMenu;
class QTabWidget;
class QThread;
class RecordCommands;
class RecordDb;
class ReplayController;
class ReplayPanel;
class OnlineTab;
class SoundBank;
class StatsView;
class SummaryJob;
class Thumbnailer;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The design size: 15102 x 9350 twips at 15 twips a pixel.
    static constexpr int DesignWidth = 1007, DesignHeight = 623;
    // The slogans of the line under the board, one every 4 seconds.
    static constexpr int SloganIntervalMs = 4000;
    static const QStringList& Slogans();
    // How long after the window's first showing the hands' summaries start to be computed.
    static constexpr int SummaryDelayMs = 1000;

    // `folders` as start-up filled them; `speed` the card speed setting (40-350).
    MainWindow(const AppFolders& folders, int speed, Dialogs& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The open command (menu "기보열기", a double click on the board, a click on the emblem):
    // refused while a replay runs; otherwise asks for a record file and shows it in the info
    // panel.
    void openRecordCommand();
    // Shows the current record in the info panel as one read from a file (own or other mode by
    // its id) and opens the panel.
    void showRecord();
    // Start-up with a record file accepted from the command line: it becomes the current record,
    // the info panel shows it and the emblem is hidden.
    void openRecordAtStart(const GameRecord& record);
    // A later start of the viewer named a file (`path`: its name's bytes as that command line gave
    // them; empty: none): the window comes to the front and opens the file as the open command
    // opens the one chosen in its dialog.
    void openFromSecondStart(const QByteArray& path);

    // A row of the record list chosen: ignored while a replay runs; otherwise the row becomes the
    // current record and the info panel shows it (own or other mode by its id) with the buttons of
    // a list row.
    void chooseRow(qint64 nums);
    // The tab control clicked on a tab: the local tab's lists are rebuilt when it is chosen, and
    // the info panel, if shown, gives way to the emblem.
    void tabClicked(int index);
    // A row of the online list chosen: ignored while a replay or a download runs; a row whose
    // file is in the download folder shows its record at once; otherwise, after the download
    // question, the file is downloaded and its record shown when it has arrived.
    void chooseOnlineRow(int index);

    // The slogan line's next text (a tick of the slogan timer).
    void nextSlogan();
    // "통계": the statistics window shown (made at its first showing).
    void showStats();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tests reach the window's parts through this fixture (tests/app/WindowParts.h).
    friend class WindowParts;

    // The constructor's parts, in the order they run.
    void setUpFrame();
    void createBoard(int speed);
    void createTabs(const ServerUrls& urls);
    void createReplayPanel();
    void createMenus(const ServerUrls& urls);
    void createInfoPanel();
    void connectCommands();
    void createDeleteMenu();
    void connectBoard();
    void startSlogans();

    void layOut();
    void showInfoPanel();
    void hideInfoPanel();
    void closeInfoPanel();
    void showOnlineRecord(const QString& path);
    InfoMode ownerMode() const;
    void showInInfoPanel(InfoMode mode, std::optional<qint64> listRow);
    void openRecordFile(const QByteArray& path);
    void startReplay();
    void savePicture(bool animated);
    void saveAnimation(const GameRecord& record, int moves, const QString& file);
    void drawAnimation();
    void animationSaved(bool saved);
    void saveAndStart();
    void unload();

    AppFolders folders_;
    Dialogs& dialogs_;
    SoundBank* sounds_ = nullptr;
    BoardScene* scene_ = nullptr;
    BoardView* view_ = nullptr;
    ReplayController* replay_ = nullptr;
    QWidget* sidePanel_ = nullptr; // right of the board: the record tabs, or the replay's panel
    ReplayPanel* replayPanel_ = nullptr;
    OnlineTab* online_ = nullptr;
    AdPanel* ad_ = nullptr;
    QUrl adPage_;
    QTabWidget* tabs_ = nullptr;
    LocalTab* local_ = nullptr; // tab 0
    std::unique_ptr<RecordDb> db_;
    std::unique_ptr<Thumbnailer> thumbnails_;
    SummaryJob* summaries_ = nullptr;
    QPointer<StatsView> stats_;
    bool summariesStarted_ = false;
    QAction* statsAction_ = nullptr;
    RecordCommands* commands_ = nullptr;
    QMenu* deleteMenu_ = nullptr;
    InfoPanel* info_ = nullptr;
    QGraphicsProxyWidget* infoProxy_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* legendsAction_ = nullptr;
    QAction* closeAction_ = nullptr;
    QAction* savePictureAction_ = nullptr;
    QAction* saveAnimationAction_ = nullptr;
    QAction* largeBoardAction_ = nullptr;
    // The animation being saved: drawn a move at a time between the window's events, then encoded
    // and written by a thread of its own.
    std::unique_ptr<HandAnimator> animator_;
    QString animationFile_;
    QThread* animationWriter_ = nullptr;
    QTimer sloganTimer_;
    int sloganCounter_ = 0;
    QString slogan_;
    bool centred_ = false;
    bool unloaded_ = false;
    GameRecord record_;
    // Records shown in the info panel so far, and how many when the last download was asked for.
    int recordsShown_ = 0;
    int downloadAsked_ = 0;
};
