/*
 * Holds the text and file-name rules of the online list, without any network traffic.
 * ListRequestBody builds the form that a request posts. ParseListPage cuts a received page into
 * break-separated pieces and turns each one into an OnlineRow through ParseListLine. The name and
 * address checks decide which names may become files in the download folder and which addresses
 * may go to a browser. LocalNameOf and IsAcceptableLocalName guard every name joined to the
 * folder, both when rows are marked as downloaded and when files are listed or deleted.
 */
#include "browser/online/OnlineList.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace online {

// The length check together with the date parse fixes the year at characters 0-3 and the month at
// 5-6. Both are digits, so percent-encoding leaves them unchanged.
QByteArray ListRequestBody(const QString& dateCaption) {
    if (dateCaption.size() != 10) return {};
    if (!QDate::fromString(dateCaption, QStringLiteral("yyyy-MM-dd")).isValid()) return {};
    const QString year = dateCaption.mid(0, 4);
    const QString month = dateCaption.mid(5, 2);
    return "ydat=" + QUrl::toPercentEncoding(year) + "&mdat=" + QUrl::toPercentEncoding(month) +
           "&totdat=" + QUrl::toPercentEncoding(dateCaption);
}

// "body" must be followed by whitespace before any attributes, so a tag such as <bodyx> is not
// taken. The last </body is used; one that comes before the opening tag's end is ignored, and the
// text then runs to the end.
QString PageBody(const QString& html) {
    static const QRegularExpression open(QStringLiteral("<body(\\s[^>]*)?>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = open.match(html);
    if (!m.hasMatch()) return html;
    const qsizetype start = m.capturedEnd();
    qsizetype end = html.lastIndexOf(QLatin1String("</body"), -1, Qt::CaseInsensitive);
    if (end < start) end = html.size();
    return html.mid(start, end - start);
}

// Writing every break one way lets ParseListPage test and split on the single literal "<br>".
QString NormalizeBreaks(const QString& text) {
    static const QRegularExpression br(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(br, QStringLiteral("<br>"));
    return out;
}

namespace {
// Spaces only, as the page's text is trimmed: line breaks inside the text are part of its lines.
QString trimSpaces(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == QLatin1Char(' ')) ++a;
    while (b > a && s[b - 1] == QLatin1Char(' ')) --b;
    return s.mid(a, b - a);
}
} // namespace

OnlineRow ParseListLine(const QString& received, const QString& downloadBase, const QString& downloadDir) {
    // A page written with CR LF after each break: the line ends are no part of the line.
    qsizetype from = 0, to = received.size();
    auto lineEnd = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    while (from < to && lineEnd(received[from])) ++from;
    while (to > from && lineEnd(received[to - 1])) --to;
    const QString line = received.mid(from, to - from);
    QString copy = line;
    // Up to three leading dashes are dropped and one trailing dash is ensured, so a well-formed
    // line splits into exactly six parts. Example: "a-b-c-d-e.gbo" becomes "a-b-c-d-e.gbo-",
    // giving a, b, c, d, e.gbo and an empty part; the title is "ae".
    for (int i = 0; i < 3 && copy.startsWith(QLatin1Char('-')); ++i) copy.remove(0, 1);
    if (!copy.endsWith(QLatin1Char('-'))) copy += QLatin1Char('-');
    QStringList parts = copy.split(QLatin1Char('-'));
    if (parts.size() != 6) return {};
    parts[4].remove(QLatin1String(".gbo"));
    OnlineRow row;
    row.title = parts[0] + parts[4];
    // The address ends in the received line, not in copy, so the dashes dropped or added for
    // splitting never reach the file name.
    row.address = downloadBase + parts[1] + QLatin1Char('/') + parts[2] + QLatin1Char('/') + line;
    row.localName = LocalNameOf(row.address);
    // An empty name would name the folder itself, so it is never looked up.
    row.downloaded = !row.localName.isEmpty() && QFileInfo(downloadDir + row.localName).isFile();
    return row;
}

ListPage ParseListPage(const QString& html, const QString& downloadBase, const QString& downloadDir) {
    ListPage page;
    const QString text = NormalizeBreaks(PageBody(html));
    const QString lower = text.toLower();
    // hasRecords is set only when the body holds a break and ".gbo" in any case. A malformed line
    // still adds an empty row, so rows stay in step with the page's lines.
    if (!lower.contains(QLatin1String("<br>")) || !lower.contains(QLatin1String(".gbo"))) return page;
    const QStringList pieces = trimSpaces(text).split(QLatin1String("<br>"));
    if (pieces.size() < 2) return page;
    // The text after the final break is no line.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) page.rows.append(ParseListLine(pieces[i], downloadBase, downloadDir));
    page.hasRecords = true;
    return page;
}

// Applies to any name joined to downloadDir: no separator of either kind and no dot names, so a
// name cannot leave the folder.
bool IsAcceptableLocalName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    // No control character (a line break, a tab, NUL, DEL, C1) in a file's name.
    for (QChar c : name)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

QString LocalNameOf(const QString& address) {
    const QString name = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
    return IsAcceptableLocalName(name) ? name : QString();
}

// Surrounding whitespace is trimmed first. The scheme test ignores case, and a URL with an allowed
// scheme but no host is still refused.
QUrl WebAddressToOpen(const QString& text) {
    const QUrl url(text.trimmed());
    if (!url.isValid() || url.isRelative()) return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
    if (url.host().isEmpty()) return {};
    return url;
}

// Exactly three comma-separated parts are required, so an address that holds a comma is refused
// rather than cut.
QUrl LinkTitleTarget(const QString& title) {
    if (!title.contains(QLatin1Char(','))) return {};
    const QStringList parts = title.split(QLatin1Char(','));
    if (parts.size() != 3 || parts[0] != QLatin1String("LINK") || parts[1].isEmpty()) return {};
    return WebAddressToOpen(parts[1]);
}

// Duplicates are skipped with a linear contains. Links are excluded before isFile, which would
// follow them.
QStringList DownloadedFilesPresent(const QString& downloadDir, const QStringList& names) {
    QStringList present;
    for (const QString& name : names) {
        if (!IsAcceptableLocalName(name) || present.contains(name)) continue;
        const QFileInfo f(downloadDir + name);
        if (!f.isSymLink() && f.isFile()) present << name;
    }
    return present;
}

// Only names that pass DownloadedFilesPresent are removed, so nothing is deleted through a link or
// under a refused name; a failed remove is simply not counted.
int DeleteDownloadedFiles(const QString& downloadDir, const QStringList& names) {
    int deleted = 0;
    for (const QString& name : DownloadedFilesPresent(downloadDir, names))
        if (QFile::remove(downloadDir + name)) ++deleted;
    return deleted;
}

} // namespace online
