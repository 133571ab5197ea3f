#pragma once
// The main window's parts as the tests reach them: the board, the replay, the record lists and
// commands, the panels and the slogan line. The window itself offers none of them; a test writes
// parts(w).scene() where it needs the board's scene.

#include "app/MainWindow.h"

class WindowParts {
public:
    explicit WindowParts(const MainWindow& w) : w_(const_cast<MainWindow&>(w)) {}

    const GameRecord& currentRecord() const { return w_.record_; }
    const AppFolders& folders() const { return w_.folders_; }
    BoardScene* scene() const { return w_.scene_; }
    BoardView* view() const { return w_.view_; }
    ReplayController* replay() const { return w_.replay_; }
    SoundBank* sounds() const { return w_.sounds_; }
    InfoPanel* infoPanel() const { return w_.info_; }
    QTabWidget* tabs() const { return w_.tabs_; }
    ReplayPanel* replayPanel() const { return w_.replayPanel_; }
    OnlineTab* onlineTab() const { return w_.online_; }
    AdPanel* adPanel() const { return w_.ad_; }
    QTimer* sloganTimer() const { return &w_.sloganTimer_; }
    QString sloganText() const { return w_.slogan_; }
    // The record database (null once the window has unloaded).
    RecordDb* database() const { return w_.db_.get(); }
    LocalTab* localTab() const { return w_.local_; }
    RecordCommands* commands() const { return w_.commands_; }
    // The pop-up delete menu "기보삭제", kept out of the menu bar.
    QMenu* deleteMenu() const { return w_.deleteMenu_; }

private:
    MainWindow& w_;
};

inline WindowParts parts(const MainWindow& w) { return WindowParts(w); }
