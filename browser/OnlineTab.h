#pragma once
// The online tab ("전설의기록"): the legendary records of a day, as the maker's server lists them.
// "날짜선택" opens the calendar; the chosen day stands in the purple date label, and every new day
// asks the server for its list. The rows, a model over the page's rows, name the records (blue
// when the file is already in the download folder); the box "오늘 전설의 기록이 없어요" covers the list until a page with records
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

#include <QAbstractTableModel>
#include <QDate>
#include <QFrame>
#include <QIcon>
#include <QWidget>

#include <chrono>

class Dialogs;
class QCalendarWidget;
class QGroupBox;
class QLabel;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;
class QTreeView;

// The rows of a day's list: the kind icon and the record's title, in blue when its file is in the
// download folder; a malformed line's row shows nothing.
class OnlineListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { KindColumn = 0, TitleColumn = 1, ColumnCount };

    explicit OnlineListModel(QObject* parent = nullptr);

    // Replaces every row.
    void setRows(QList<online::OnlineRow> rows);
    void clear();
    const QList<online::OnlineRow>& rows() const { return rows_; }
    // A row's file is (or is no longer) in the download folder.
    void setDownloaded(int row, bool downloaded);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<online::OnlineRow> rows_;
    QIcon icon_;
};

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
    QTreeView* list() const { return list_; }
    OnlineListModel* model() const { return model_; }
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
    void layOut();

    AppFolders folders_;
    ServerUrls urls_;
    Dialogs& dialogs_;
    QNetworkAccessManager* network_ = nullptr;
    online::ListRequest* request_ = nullptr;
    online::RecordDownload* download_ = nullptr;
    OnlineListModel* model_ = nullptr;

    QPushButton* pickDate_ = nullptr;  // "날짜선택"
    QLabel* date_ = nullptr;           // the purple date label
    QCalendarWidget* calendar_ = nullptr;
    QTreeView* list_ = nullptr;        // the day's rows
    QFrame* noRecords_ = nullptr;      // the box over the list
    QLabel* boxText_ = nullptr;        // its text
    QPushButton* retry_ = nullptr;
    QLabel* failureLine_ = nullptr;
    ListState state_ = ListState::NoRecords;
    QFrame* downloadBox_ = nullptr;
    QLabel* downloadText_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QGroupBox* frame_ = nullptr;
    QPushButton* openDownloads_ = nullptr;   // "다운로드 폴더열기"
    QPushButton* deleteDownloads_ = nullptr; // "다운로드 기보삭제"
    QPushButton* legendPage_ = nullptr;      // "전설의 기록"
};
