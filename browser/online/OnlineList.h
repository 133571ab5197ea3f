#pragma once
// The legendary records of the maker's web server ("전설의 기록"), as far as no window is needed:
// the form body of a day's list request, the list page and its rows, the local names of the
// download folder, the addresses the viewer may hand to the user's browser, and the texts the
// online tab shows.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace online {

// The texts of the online tab and its questions, exactly as the viewer shows them.
inline constexpr const char* NoRecordsText = "오늘 전설의 기록이 없어요";
inline constexpr const char* DownloadedLegend = "파랑색 - 다운로드한 기보";
inline constexpr const char* PickDateCaption = "날짜선택";
inline constexpr const char* OpenFolderCaption = "다운로드 폴더열기";
inline constexpr const char* DeleteDownloadsCaption = "다운로드 기보삭제";
inline constexpr const char* CategoryCaption = "전설의 기록";
// The download question: two lines (CR LF between them), each with its trailing blanks.
inline constexpr const char* DownloadQuestion =
    "온라인 타빈기보는 우선 다운로드한후에 플레이가 가능합니다  \r\n지금 다운로드하시고 보시겠습니까?  ";
inline constexpr const char* DeleteDownloadsQuestion = "온라인 타빈기보 파일을 모두 삭제하시겠습니까?  ";
inline constexpr const char* DeleteDownloadsDone = "온라인 타빈기보 파일을 모두 삭제하였습니다 ";
inline constexpr const char* NoDownloadsToDelete = "삭제할 온라인 타빈기보 파일이 없습니다  ";
inline constexpr const char* UnreachableText = "서버에 연결할 수 없습니다";
inline constexpr const char* RetryCaption = "다시 시도";
inline constexpr const char* LoadingText = "전설의 기록을 불러오고 있습니다";

// The largest download and list page taken; anything larger is abandoned.
inline constexpr qint64 MaxDownloadSize = 1024 * 1024;

// The form body of the day's list request for a date caption (YYYY-MM-DD):
// "ydat=" year "&mdat=" month "&totdat=" the caption, values percent-encoded. Empty when the
// caption is empty or not a date of that form (then nothing is requested).
QByteArray ListRequestBody(const QString& dateCaption);

// The page body: the text between <body ...> and </body> when the page has them (any case),
// the whole text otherwise.
QString PageBody(const QString& html);
// Every line-break tag (<br>, <BR>, <br/>, <br />, any case) written as "<br>".
QString NormalizeBreaks(const QString& text);

// One row of the online list. A malformed line gives an empty row (all fields empty), which does
// nothing when chosen.
struct OnlineRow {
    QString title;     // the "내용" cell: part 0 and part 4 of the line without ".gbo"
    QString address;   // the download address: DownloadBase + part 1 "/" part 2 "/" + the line
    QString localName; // the file's name in the download folder; empty when refused
    bool downloaded = false; // a file of that name is in the download folder (drawn blue)
    bool isEmpty() const { return address.isEmpty(); }
};

struct ListPage {
    // False when the page holds no records: the box "오늘 전설의 기록이 없어요" stays shown over
    // an empty list.
    bool hasRecords = false;
    QList<OnlineRow> rows;
};

// Parses a list page (the whole HTML text as received). downloadDir, ending in "/", is where
// downloaded files are looked for; downloadBase is ServerUrls.DownloadBase.
ListPage ParseListPage(const QString& html, const QString& downloadBase, const QString& downloadDir);
// One line of the page (a piece between two breaks) as its row; line ends (CR, LF) around it are
// no part of it.
OnlineRow ParseListLine(const QString& line, const QString& downloadBase, const QString& downloadDir);

// The local file name of a download address: the text after its last "/". Empty when that name
// is refused: empty, ".", "..", or holding "/", "\" or any control character (NUL, CR, LF, ...).
QString LocalNameOf(const QString& address);
bool IsAcceptableLocalName(const QString& name);

// The addresses the viewer hands to the user's browser (the ad page's "LINK" title, the homepage
// box, the legendary-records page): only http and https addresses with a host. Anything else
// (file, javascript, data, a local program, a bare word) gives an empty, invalid QUrl.
QUrl WebAddressToOpen(const QString& text);
// The ad page's request to open a link, carried by its title: "LINK", a comma, the address, a
// comma and a third part (not used). The address to open, or an empty QUrl when the title is no
// such request or its address is not one WebAddressToOpen accepts.
QUrl LinkTitleTarget(const QString& title);

// Of the names of files the viewer downloaded, those still in the download folder as plain files
// (a link, a folder or a refused name is never counted).
QStringList DownloadedFilesPresent(const QString& downloadDir, const QStringList& names);
// Deletes those files, and nothing else of the folder (the user's own record files and notes
// stay); the number deleted.
int DeleteDownloadedFiles(const QString& downloadDir, const QStringList& names);

} // namespace online
