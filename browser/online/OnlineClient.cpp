/*
 * Runs the two network exchanges of the online records over the shared QNetworkAccessManager:
 * ListRequest posts the day's form and turns the answered page into a ListPage, and RecordDownload
 * fetches one record file and writes it into the download folder. Each object keeps at most one
 * reply in reply_ and a single-shot silence_ timer that every header or data arrival restarts.
 * When the timer fires or a size limit is passed, the object marks itself abandoned and aborts the
 * reply. The reply's finished signal then reports the stored reason. onFinished clears reply_
 * before anything else, so a repeated finished signal or a late timer finds nothing to act on.
 */
#include "browser/online/OnlineClient.h"

#include "records/Cp949.h"
#include "records/RecordFile.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <cstdio>

namespace online {

namespace {

// The page's text: in the charset its Content-Type names when Qt knows it; otherwise UTF-8 when
// the bytes are valid UTF-8, the Korean code page when not.
QString decodePage(const QByteArray& bytes, const QByteArray& contentType) {
    // The search runs on a lowered copy, but the name is cut from the original, which has the same
    // offsets; 8 is the length of "charset=". Example: for "text/html; Charset=\"EUC-KR\"; x" the
    // name is cut at the semicolon, stripped of its quotes, and sent to cp949::decode.
    const qsizetype at = contentType.toLower().indexOf("charset=");
    if (at >= 0) {
        QByteArray name = contentType.mid(at + 8).trimmed();
        if (const qsizetype end = name.indexOf(';'); end >= 0) name.truncate(end);
        name = name.trimmed();
        if (name.startsWith('"') && name.endsWith('"') && name.size() >= 2) name = name.mid(1, name.size() - 2);
        const QByteArray lower = name.toLower();
        if (lower == "euc-kr" || lower == "cp949" || lower == "ks_c_5601-1987" || lower == "windows-949")
            return cp949::decode(bytes);
        // A name Qt does not know leaves the decoder invalid and falls through to the UTF-8 test,
        // the same as a header with no charset.
        QStringDecoder decoder(name.constData());
        if (decoder.isValid()) return decoder.decode(bytes);
    }
    // Stateless means no partial sequence is kept between calls; hasError then reports any invalid
    // byte of this one decode, and that sends the whole page to the Korean code page.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? cp949::decode(bytes) : text;
}

// Arms the timer for a new reply. The handlers restart it with start(), which keeps this interval,
// so the timeout measures silence between arrivals, not the length of the whole transfer.
void setUp(QTimer& silence, std::chrono::milliseconds timeout) {
    silence.setSingleShot(true);
    silence.setInterval(timeout);
    silence.start();
}

} // namespace

// ---------------------------------------------------------------------------------------------

ListRequest::ListRequest(QNetworkAccessManager* network, const ServerUrls& urls, const QString& downloadDir,
                         QObject* parent)
    : QObject(parent), network_(network), urls_(urls), downloadDir_(downloadDir) {
    // A timeout only records the reason and aborts; the abort makes the reply emit finished, and
    // onFinished reports the reason. The reply_ test skips a timer that fires after the reply was
    // already taken.
    connect(&silence_, &QTimer::timeout, this, [this] {
        if (!reply_) return;
        abandoned_ = true;
        failure_ = QStringLiteral("응답이 없습니다");
        reply_->abort();
    });
}

ListRequest::~ListRequest() { drop(); }

// Forgets the current reply without reporting it. reply_ is cleared and the reply disconnected
// before the abort, so the abort's finished signal never reaches onFinished and no noAnswer is
// emitted for a dropped request.
void ListRequest::drop() {
    silence_.stop();
    if (!reply_) return;
    QNetworkReply* r = reply_;
    reply_ = nullptr;
    r->disconnect(this);
    r->abort();
    r->deleteLater();
}

// Both inputs are checked before drop(), so a refused request leaves a running one untouched.
bool ListRequest::request(const QString& dateCaption) {
    const QByteArray body = ListRequestBody(dateCaption);
    const QUrl url = WebAddressToOpen(urls_.ListPage);
    if (body.isEmpty() || !url.isValid()) return false;
    drop();
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The previous request's flag and reason are reset only after drop, so onFinished of the new
    // reply sees only its own reason.
    abandoned_ = false;
    failure_.clear();
    reply_ = network_->post(req, body);
    // The handlers capture this reply itself rather than reply_, which a later request may
    // replace.
    QNetworkReply* r = reply_;
    setUp(silence_, timeout_);
    connect(r, &QNetworkReply::metaDataChanged, this, [this] { silence_.start(); });
    connect(r, &QNetworkReply::readyRead, this, [this, r] {
        silence_.start();
        // The !abandoned_ test keeps a later readyRead from aborting again or overwriting the
        // first reason.
        if (r->bytesAvailable() > MaxDownloadSize && !abandoned_) {
            abandoned_ = true;
            failure_ = QStringLiteral("목록이 너무 큽니다");
            r->abort();
        }
    });
    connect(r, &QNetworkReply::finished, this, &ListRequest::onFinished);
    return true;
}

// reply_ is taken and cleared first, so a second finished signal returns at once; deleteLater
// keeps the reply readable for the rest of this call.
void ListRequest::onFinished() {
    silence_.stop();
    QNetworkReply* r = reply_;
    if (!r) return;
    reply_ = nullptr;
    r->deleteLater();
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    auto fail = [this](const QString& why) {
        failure_ = why;
        emit noAnswer();
    };
    // The checks run in order: abandon reason, no HTTP status at all, a final address other than
    // the list page, an error status, a transport error, then a short body. An abandoned request
    // keeps the reason set when it was abandoned, not the abort's error.
    if (abandoned_) return fail(failure_);
    if (!status.isValid()) return fail(QStringLiteral("연결되지 않습니다"));
    // Only a page from the list page's own address is the list (a redirect elsewhere is not).
    if (!r->url().toString().contains(QLatin1String("glist.php"))) return fail(QStringLiteral("다른 곳으로 보냅니다"));
    // An error page is a failure of the server, never a day without records.
    if (status.toInt() >= 400) return fail(QStringLiteral("서버 오류 %1").arg(status.toInt()));
    // This comes after the status test, so an error page reports its status number rather than a
    // broken transfer.
    if (r->error() != QNetworkReply::NoError) return fail(QStringLiteral("받는 중에 연결이 끊겼습니다"));
    const QByteArray bytes = r->readAll();
    const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
    // Example: Content-Length 5000 with 3000 bytes read fails as a broken transfer even when Qt
    // reported no error.
    if (length.isValid() && bytes.size() < length.toLongLong()) return fail(QStringLiteral("받는 중에 연결이 끊겼습니다"));
    const QString html = decodePage(bytes, r->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    emit pageParsed(ParseListPage(html, urls_.DownloadBase, downloadDir_));
}

// ---------------------------------------------------------------------------------------------

const char* DownloadResultName(DownloadResult r) {
    // Gives a fixed ASCII name for each result; "?" is reached only by a value outside the listed
    // enumerators.
    switch (r) {
    case DownloadResult::Saved: return "saved";
    case DownloadResult::Cancelled: return "cancelled";
    case DownloadResult::NoAnswer: return "no answer";
    case DownloadResult::Failed: return "failed";
    case DownloadResult::Truncated: return "truncated";
    case DownloadResult::TooLarge: return "too large";
    case DownloadResult::NotARecord: return "not a record";
    case DownloadResult::CannotWrite: return "cannot write";
    case DownloadResult::Refused: return "refused";
    }
    return "?";
}

// Failures while receiving and failures while saving get different prefixes. Saved and Cancelled
// give an empty text, so a caller shows a line only when one comes back.
QString DownloadFailureText(DownloadResult r) {
    const QString notReceived = QStringLiteral("기보를 받지 못했습니다: ");
    const QString notSaved = QStringLiteral("기보를 저장하지 못했습니다: ");
    switch (r) {
    case DownloadResult::Saved:
    case DownloadResult::Cancelled: return QString();
    case DownloadResult::NoAnswer: return notReceived + QStringLiteral("서버가 응답하지 않습니다");
    case DownloadResult::Failed: return notReceived + QStringLiteral("서버가 파일을 주지 않습니다");
    case DownloadResult::Truncated: return notReceived + QStringLiteral("받는 중에 연결이 끊겼습니다");
    case DownloadResult::TooLarge: return notReceived + QStringLiteral("파일이 너무 큽니다");
    case DownloadResult::NotARecord: return notReceived + QStringLiteral("타빈기보 파일이 아닙니다");
    case DownloadResult::CannotWrite: return notSaved + QStringLiteral("다운로드 폴더에 쓸 수 없습니다");
    case DownloadResult::Refused: return notSaved + QStringLiteral("다운로드 폴더의 같은 이름이 파일이 아닙니다");
    }
    return QString();
}

// Silence for the timeout abandons the download as NoAnswer, through the same abort path that
// cancel uses.
RecordDownload::RecordDownload(QNetworkAccessManager* network, QObject* parent) : QObject(parent), network_(network) {
    connect(&silence_, &QTimer::timeout, this, [this] { abandon(DownloadResult::NoAnswer); });
}

// Disconnects before aborting, so the reply's finished signal never reaches onFinished of an
// object being destroyed. Nothing has been written to the folder at this point, since writing
// happens only in onFinished.
RecordDownload::~RecordDownload() {
    silence_.stop();
    if (QNetworkReply* r = reply_) {
        reply_ = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

// Refuses while a reply runs, so one object never has two. path_ is the folder plus the local
// name, so downloadDir must end in "/".
bool RecordDownload::start(const QString& address, const QString& downloadDir) {
    if (reply_) return false;
    const QUrl url = WebAddressToOpen(address);
    const QString name = LocalNameOf(address);
    if (!url.isValid() || name.isEmpty()) return false;
    path_ = downloadDir + name;
    // Leftover bytes and the previous abandon flag are cleared. abandonedFor_ needs no reset,
    // because it is read only when abandoned_ is set.
    data_.clear();
    abandoned_ = false;
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    reply_ = network_->get(req);
    QNetworkReply* r = reply_;
    setUp(silence_, timeout_);
    // An announced size over MaxDownloadSize is abandoned as soon as the headers arrive, before
    // any of the body is taken.
    connect(r, &QNetworkReply::metaDataChanged, this, [this, r] {
        silence_.start();
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > MaxDownloadSize) abandon(DownloadResult::TooLarge);
    });
    // Progress from the data itself: the reply's own progress signal is held back until more
    // arrives, so a download that stalls would show none of what it already has.
    connect(r, &QNetworkReply::readyRead, this, &RecordDownload::onReadyRead);
    connect(r, &QNetworkReply::finished, this, &RecordDownload::onFinished);
    return true;
}

// Data arriving after an abandon is ignored while its finished signal is pending. Bytes are moved
// out of the reply as they come, so data_ holds everything received and its size is the progress;
// the total is -1 without Content-Length.
void RecordDownload::onReadyRead() {
    if (!reply_ || abandoned_) return;
    silence_.start();
    data_ += reply_->readAll();
    if (data_.size() > MaxDownloadSize) return abandon(DownloadResult::TooLarge);
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    emit progress(data_.size(), length.isValid() ? length.toLongLong() : -1);
}

// Only the first reason counts. A cancel after a timeout, or a second TooLarge, returns here
// without changing abandonedFor_.
void RecordDownload::abandon(DownloadResult why) {
    if (!reply_ || abandoned_) return;
    abandoned_ = true;
    abandonedFor_ = why;
    reply_->abort(); // finished follows, and ends the download with `why`
}

void RecordDownload::cancel() { abandon(DownloadResult::Cancelled); }

// Every download ends through here. data_ is released, so a finished object does not keep up to
// MaxDownloadSize bytes.
void RecordDownload::end(DownloadResult result) {
    silence_.stop();
    data_.clear();
    emit finished(result, result == DownloadResult::Saved ? path_ : QString());
}

// As in the list request, reply_ is cleared first, so a repeated finished signal is ignored.
void RecordDownload::onFinished() {
    QNetworkReply* r = reply_;
    if (!r) return;
    reply_ = nullptr;
    r->deleteLater();
    if (abandoned_) return end(abandonedFor_);
    // Bytes that onReadyRead has not taken yet are added before the size test, so the last chunk
    // counts too.
    if (r->bytesAvailable() > 0) data_ += r->readAll();
    if (data_.size() > MaxDownloadSize) return end(DownloadResult::TooLarge);
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return end(DownloadResult::NoAnswer);
    // Fewer bytes than announced, whether or not the transfer reports the broken connection.
    const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
    // Truncation is tested only for statuses below 300, so a short error page ends as Failed
    // instead. Example: status 200, Content-Length 4096 and 4000 bytes give Truncated.
    if (status.toInt() < 300 && length.isValid() && data_.size() < length.toLongLong()) return end(DownloadResult::Truncated);
    if (r->error() != QNetworkReply::NoError || status.toInt() < 200 || status.toInt() >= 300)
        return end(DownloadResult::Failed);
    // The bytes must read as a record before anything touches the folder, so an error page served
    // with status 200 gives NotARecord and leaves no file.
    GameRecord record;
    if (!ReadRecordBytes(data_, record)) return end(DownloadResult::NotARecord);
    // The name must be free or a plain file: a link planted there is never followed.
    const QFileInfo target(path_);
    if (target.isSymLink() || (target.exists() && !target.isFile())) return end(DownloadResult::Refused);
    // A new file of our own in the folder (made exclusively), then renamed over the name: the
    // rename replaces whatever entry has the name, a link too, and never writes through it.
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.download-XXXXXX"));
    // A short write or a failed flush ends as CannotWrite. The temporary file is still set to
    // auto-remove, so it is deleted when file goes out of scope.
    if (!file.open() || file.write(data_) != data_.size() || !file.flush())
        return end(DownloadResult::CannotWrite);
    // Sets the kept file to owner read-write and read for group and others, instead of the
    // temporary file's own permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    file.close();
    // If the rename fails, the temporary file is still set to auto-remove and goes with file.
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path_).constData()) != 0)
        return end(DownloadResult::CannotWrite);
    // After the rename the temporary name no longer exists; turning auto-remove off keeps the
    // destructor from removing anything under it.
    file.setAutoRemove(false);
    end(DownloadResult::Saved);
}

} // namespace online
