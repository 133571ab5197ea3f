#pragma once
// The online records' traffic: the day's list request and a record's download, both through the
// one QNetworkAccessManager of the program, asynchronous. A server that sends nothing for the
// timeout (10 seconds unless set) counts as no answer; nothing here waits or spins an event loop.

#include "browser/online/OnlineList.h"
#include "records/AppConfig.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

class QNetworkAccessManager;
#include <QNetworkReply>

namespace online {

inline constexpr std::chrono::milliseconds DefaultTimeout{10000};

// The day's list: the form POST of ServerUrls.ListPage and the parsing of the page it answers.
class ListRequest : public QObject {
    Q_OBJECT
public:
    // downloadDir (ending in "/") is where downloaded files are looked for, to mark their rows.
    ListRequest(QNetworkAccessManager* network, const ServerUrls& urls, const QString& downloadDir,
                QObject* parent = nullptr);
    ~ListRequest() override;

    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

    // Requests the list of a day (its caption, YYYY-MM-DD). A request still running is dropped.
    // False, and nothing requested, when the caption is no date or the list page is no http or
    // https address.
    bool request(const QString& dateCaption);
    bool isRunning() const { return reply_ != nullptr; }

signals:
    // A page arrived and was parsed.
    void pageParsed(const online::ListPage& page);
    // No page: refused connection, no answer within the timeout, an error status (400 and
    // above), a broken transfer, a page larger than MaxDownloadSize, or an answer from an address
    // that is not the list page. failure() tells which, in the player's words.
    void noAnswer();

public:
    QString failure() const { return failure_; }

private:
    void onFinished();
    void drop();

    QNetworkAccessManager* network_;
    ServerUrls urls_;
    QString downloadDir_;
    std::chrono::milliseconds timeout_ = DefaultTimeout;
    QPointer<QNetworkReply> reply_;
    QTimer silence_;
    bool abandoned_ = false;
    QString failure_;
};

enum class DownloadResult {
    Saved,       // the record file is in the download folder
    Cancelled,   // cancel() was called
    NoAnswer,    // refused connection, or nothing received for the timeout
    Failed,      // an error status or a broken transfer
    Truncated,   // fewer bytes than the server announced
    TooLarge,    // more than MaxDownloadSize
    NotARecord,  // the record-file reader refuses the bytes
    CannotWrite, // the download folder cannot be written
    Refused,     // the file's name in the download folder is a link or no plain file
};
const char* DownloadResultName(DownloadResult r);
// The line that tells the player why a download did not give a file (empty for Saved and
// Cancelled).
QString DownloadFailureText(DownloadResult r);

// One record file downloaded into the download folder. The file is written (to a new temporary
// file in that folder, renamed over the name without following links) only when the whole file
// arrived and the record-file reader accepts it, and only when that name is free or a plain file
// (never a link, which could lead outside the folder); any other end leaves nothing behind.
class RecordDownload : public QObject {
    Q_OBJECT
public:
    explicit RecordDownload(QNetworkAccessManager* network, QObject* parent = nullptr);
    ~RecordDownload() override;

    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

    // Starts the download of address into downloadDir (ending in "/") under LocalNameOf(address).
    // False, and nothing started, when a download is running, the address is no http or https
    // address, or its local name is refused.
    bool start(const QString& address, const QString& downloadDir);
    // Ends a running download: finished(Cancelled) is emitted and no file is written.
    void cancel();
    bool isRunning() const { return reply_ != nullptr; }
    // The local path of the running (or last) download.
    QString path() const { return path_; }

signals:
    // Bytes received so far and the announced size (-1 when not announced).
    void progress(qint64 received, qint64 total);
    // Once per started download. path is the written file when result is Saved, empty otherwise.
    void finished(online::DownloadResult result, const QString& path);

private:
    void onReadyRead();
    void onFinished();
    void abandon(DownloadResult why);
    void end(DownloadResult result);

    QNetworkAccessManager* network_;
    std::chrono::milliseconds timeout_ = DefaultTimeout;
    QPointer<QNetworkReply> reply_;
    QTimer silence_;
    QString path_;
    QByteArray data_;
    bool abandoned_ = false;
    DownloadResult abandonedFor_ = DownloadResult::Failed;
};

} // namespace online
