#pragma once
// The online tab ("전설의기록"): for now its frame with the legend of the list's colours and its
// three buttons: "다운로드 폴더열기" (the download folder in the file manager), "다운로드 기보삭제"
// (every downloaded record file deleted, after a question) and "전설의 기록" (the legendary-records
// page in the user's browser). The day's list comes with the online records.

#include "records/AppConfig.h"

#include <QWidget>

class Dialogs;
class QPushButton;

class OnlineTab : public QWidget {
    Q_OBJECT
public:
    enum Button { OpenDownloads = 12, DeleteDownloads = 13, LegendPage = 11 };

    OnlineTab(const AppFolders& folders, const ServerUrls& urls, Dialogs& dialogs, QWidget* parent = nullptr);
    QPushButton* button(Button b) const;

private:
    AppFolders folders_;
    ServerUrls urls_;
    Dialogs& dialogs_;
    QPushButton* openDownloads_ = nullptr;
    QPushButton* deleteDownloads_ = nullptr;
    QPushButton* legendPage_ = nullptr;
};
