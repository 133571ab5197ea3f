#pragma once
// The online tab ("전설의기록"): the legendary records of a day, as the maker's server lists them.
// "날짜선택" opens the calendar; the chosen day stands in the purple date label, and every new day
// asks the server for its list. The rows name the records (blue when the file is already in the
// download folder); the box "오늘 전설의 기록이 없어요" covers the list until a page with records
// arrives; while a day's list is asked for, the box says so over an emptied list, and when the
// server cannot be reached it says that, with "다시 시도". A row's record is downloaded into the
// download folder on request, with its progress shown over the list and a button to cancel it;
// the window goes on answering meanwhile. A download that gives no file says why in one line
// under the list. The names of downloaded files are kept in the viewer's settings, so that
// "다운로드 기보삭제" removes those and nothing else of the folder.
// Below, the frame with the legend of the colours and its three buttons: "다운로드 폴더열기",
// "다운로드 기보삭제" (after a question) and "전설의 기록" (the legendary-records page in the
// user's browser).

#include "browser/online/OnlineClient.h"
#include "browser/online/OnlineList.h"
#include "records/AppConfig.h"

#include <QDate>
#include <QWidget>

#include <chrono>

class Dialogs;
class QCalendarWidget;
#include <QFrame>
class QGroupBox;
class QLabel;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class OnlineTab : public QWidget {
    Q_OBJECT
public:
    enum Button { PickDate = 10, LegendPage = 11, OpenDownloads = 12, DeleteDownloads = 13, CancelDownload = 100, Retry = 101 };
    // What the box over the list says.
    enum class ListState { Loading, NoRecords, Unreachable, Records };

    OnlineTab(const AppFolders& folders, const ServerUrls& urls, Dialogs& dialogs, QWidget* parent = nullptr);
    ~OnlineTab() override;

    // The date label's caption (YYYY-MM-DD); every new caption asks for that day's list.
    QString dateCaption() const;
    void setDate(QDate day);
    // The calendar and the date label set to today, and today's list asked for (the tab opened).
    void showToday();
    // How long the server may stay silent before a request counts as unanswered.
    void setTimeout(std::chrono::milliseconds timeout);

    // The rows of the last page with records (a malformed line's row is empty).
    int rowCount() const;
    online::OnlineRow row(int index) const;
    // The local path of a row's file in the download folder; empty for an empty row.
    QString localPath(int index) const;
    // Marks the rows whose files are in the download folder now (after a download or a delete).
    void refreshDownloadedMarks();

    // Starts downloading a row's record; false (and nothing started) when a download is running
    // or the row has no acceptable address. The end is told by downloadFinished.
    bool startDownload(int index);
    bool downloading() const;
    void cancelDownload();

    QPushButton* button(Button b) const;
    QLabel* dateLabel() const { return date_; }
    QCalendarWidget* calendar() const { return calendar_; }
    QTreeWidget* list() const { return list_; }
    // The box "오늘 전설의 기록이 없어요" over the list (or the list's loading, or the server's
    // failure), and its text.
    QWidget* noRecordsBox() const { return noRecords_; }
    QString boxText() const;
    ListState listState() const { return state_; }
    // The line under the list telling why the last download gave no file; hidden otherwise.
    QLabel* downloadFailureLine() const { return failureLine_; }
    // "다운로드 기보삭제": after a question naming how many, the downloaded files go.
    void deleteDownloads();
    // The names of the files downloaded so far (the viewer's settings).
    static QStringList DownloadedNames();
    // The download's progress over the list, shown while a download runs.
    QWidget* downloadBox() const { return downloadBox_; }
    QProgressBar* downloadProgress() const { return progress_; }

signals:
    // A row clicked (the window decides whether to download it and show its record).
    void rowClicked(int index);
    // A list request was answered (a page with or without records) or went unanswered.
    void listAnswered(bool hasRecords);
    void listUnanswered();
    // A started download ended; path is the file written when result is Saved.
    void downloadFinished(online::DownloadResult result, const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestList();
    void showPage(const online::ListPage& page);
    void showState(ListState state, const QString& detail = QString());
    static void RememberDownload(const QString& name);
    static void ForgetDownloads(const QStringList& names);
    void markRow(int index, bool downloaded);
    void layOut();

    AppFolders folders_;
    ServerUrls urls_;
    Dialogs& dialogs_;
    QNetworkAccessManager* network_ = nullptr;
    online::ListRequest* request_ = nullptr;
    online::RecordDownload* download_ = nullptr;
    QList<online::OnlineRow> rows_;

    QPushButton* pickDate_ = nullptr;  // btnGLIST(10)
    QLabel* date_ = nullptr;           // lblDATE
    QCalendarWidget* calendar_ = nullptr; // ctlDATE
    QTreeWidget* list_ = nullptr;      // lvwGLIST(2)
    QFrame* noRecords_ = nullptr;      // picWEB
    QLabel* boxText_ = nullptr;        // lblWEB
    QPushButton* retry_ = nullptr;
    QLabel* failureLine_ = nullptr;
    ListState state_ = ListState::NoRecords;
    QFrame* downloadBox_ = nullptr;
    QLabel* downloadText_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QGroupBox* frame_ = nullptr;
    QPushButton* openDownloads_ = nullptr;   // btnGLIST(12)
    QPushButton* deleteDownloads_ = nullptr; // btnGLIST(13)
    QPushButton* legendPage_ = nullptr;      // btnGLIST(11)
};
