// zivi-cli serve DIR [--port P]: a stand-in of the maker's web server on 127.0.0.1, for the
// viewer's online tab and ad panel. DIR holds record files named
// <title>-<YYYY>-<MM>-<DD>-<title>.gbo (no "-" inside either title); the server answers
//   POST dn/glist.php (ydat, mdat, totdat): the names of the day totdat, each followed by "<br>";
//   GET  dn/YYYY/MM/<name>: the file <name> of DIR, when its date fields are YYYY and MM;
//   game/adgibo.php: the ad page, whose link asks the viewer to open the category page by the
//        title protocol ("LINK,<address>,<text>");
//   / (?cat=5): the category page, the days and their records.
// Nothing but the files directly in DIR is ever served. Prints its address, then runs until killed.

#include "browser/online/OnlineList.h"
#include "cli/Command.h"

#include <QAbstractHttpServer>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMap>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <cstdio>

namespace {

constexpr const char* Usage = "serve DIR [--port P]";

using Status = QHttpServerResponder::StatusCode;

// The date of a record file's name, invalid when the name is not <title>-<YYYY>-<MM>-<DD>-<title>.gbo.
QDate dateOfName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[^-/\\\\]+-(\\d{4})-(\\d{2})-(\\d{2})-[^-/\\\\]+\\.gbo$"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch()) return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QByteArray htmlEscaped(const QString& s) { return s.toHtmlEscaped().toUtf8(); }

class StandInServer : public QAbstractHttpServer {
public:
    explicit StandInServer(const QString& dir) : dir_(QDir(dir).absolutePath()) {}
    QString base;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        QHttpServerResponder responder = makeResponder(request, socket);
        const Status status = answer(request, responder);
        const QByteArray line = request.url().toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
        std::fprintf(stderr, "%s %s %d\n", request.method() == QHttpServerRequest::Method::Post ? "POST" : "GET",
                     line.constData(), int(status));
        return true;
    }
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
        makeResponder(request, socket).write(Status::NotFound);
    }

private:
    // The record files directly in DIR (no links, no folders), by name.
    QStringList recordNames() const {
        QStringList names;
        for (const QFileInfo& f : QDir(dir_).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name))
            if (dateOfName(f.fileName()).isValid()) names.append(f.fileName());
        return names;
    }

    static Status page(QHttpServerResponder& r, const QByteArray& title, const QByteArray& body,
                       Status status = Status::Ok) {
        r.write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body +
                    "</body></html>",
                QByteArrayLiteral("text/html; charset=utf-8"), status);
        return status;
    }

    Status answer(const QHttpServerRequest& request, QHttpServerResponder& r) const {
        // The path split while still encoded, so that an encoded "/" stays inside its segment.
        const QByteArray rawPath = request.url().path(QUrl::FullyEncoded).toUtf8();
        QStringList segments;
        for (const QByteArray& s : rawPath.split('/').mid(1)) segments.append(QUrl::fromPercentEncoding(s));
        const QString path = segments.join(QLatin1Char('/'));
        if (path == QLatin1String("dn/glist.php")) return list(request, r);
        if (path == QLatin1String("game/adgibo.php")) return adPage(r);
        if (path.isEmpty()) return categoryPage(r);
        if (segments.size() == 4 && segments[0] == QLatin1String("dn")) return file(segments, r);
        return page(r, "404", "<p>Not Found</p>", Status::NotFound);
    }

    Status list(const QHttpServerRequest& request, QHttpServerResponder& r) const {
        const QUrlQuery form = request.method() == QHttpServerRequest::Method::Post
                                   ? QUrlQuery(QString::fromUtf8(request.body()))
                                   : request.query();
        const QString day = form.queryItemValue(QStringLiteral("totdat"), QUrl::FullyDecoded);
        const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
        QByteArray body;
        if (date.isValid())
            for (const QString& name : recordNames())
                if (dateOfName(name) == date) body += name.toUtf8() + "<br>";
        return page(r, "glist", body);
    }

    Status file(const QStringList& segments, QHttpServerResponder& r) const {
        const QString& name = segments[3];
        const QDate date = dateOfName(name);
        // Only a name listed in DIR itself, under the folders of its own date.
        const bool listed = online::IsAcceptableLocalName(name) && date.isValid() && recordNames().contains(name) &&
                            segments[1] == date.toString(QStringLiteral("yyyy")) &&
                            segments[2] == date.toString(QStringLiteral("MM"));
        QFile f(QDir(dir_).filePath(name));
        if (!listed || !f.open(QIODevice::ReadOnly)) return page(r, "404", "<p>Not Found</p>", Status::NotFound);
        r.write(f.readAll(), QByteArrayLiteral("application/octet-stream"));
        return Status::Ok;
    }

    Status adPage(QHttpServerResponder& r) const {
        const QByteArray link = ("LINK," + base + "?cat=5,ad").toUtf8();
        return page(r, "ad",
                    "<style>body{margin:0;background:#203050;color:#fff;font:12px sans-serif}"
                    "a{color:#ffd040;display:block;padding:8px;text-decoration:none}</style>"
                    "<a id=\"ad\" href=\"#\" onclick=\"document.title='" + link +
                        "';setTimeout(function(){document.title='ad'},200);return false;\">"
                        "<b>전설의 기록</b><br>오늘의 명승부를 보세요</a>");
    }

    Status categoryPage(QHttpServerResponder& r) const {
        QMap<QDate, QStringList> days;
        for (const QString& name : recordNames()) days[dateOfName(name)].append(name);
        QByteArray body = "<h1>전설의 기록</h1>";
        for (auto it = days.constEnd(); it != days.constBegin();) {
            --it;
            body += "<h2>" + it.key().toString(QStringLiteral("yyyy-MM-dd")).toUtf8() + "</h2><ul>";
            for (const QString& name : it.value()) {
                const QString href = QStringLiteral("dn/%1/%2/%3")
                                         .arg(it.key().toString(QStringLiteral("yyyy")), it.key().toString(QStringLiteral("MM")),
                                              QString::fromLatin1(QUrl::toPercentEncoding(name)));
                body += "<li><a href=\"" + htmlEscaped(href) + "\">" + htmlEscaped(name) + "</a></li>";
            }
            body += "</ul>";
        }
        return page(r, "전설의 기록", body);
    }

    QString dir_;
};

int serve(const QStringList& args) {
    QString dir;
    int port = 0;
    bool ok = true;
    for (int i = 0; i < args.size() && ok; ++i) {
        if (args[i] == QLatin1String("--port") && i + 1 < args.size()) {
            port = args[++i].toInt(&ok);
            ok = ok && port >= 0 && port <= 65535;
        } else if (dir.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            dir = args[i];
        } else {
            ok = false;
        }
    }
    if (!ok || dir.isEmpty()) {
        PrintError(QStringLiteral("usage: zivi-cli %1").arg(QLatin1String(Usage)));
        return 2;
    }
    if (!QFileInfo(dir).isDir()) {
        PrintError(QStringLiteral("%1: no such folder").arg(dir));
        return 2;
    }
    // Our own listening socket, on the loopback address only, owned by the server.
    StandInServer server(dir);
    auto* socket = new QTcpServer(&server);
    if (!socket->listen(QHostAddress::LocalHost, quint16(port))) {
        PrintError(QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(socket->errorString()));
        return 2;
    }
    const quint16 bound = socket->serverPort();
    server.bind(socket);
    server.base = QStringLiteral("http://127.0.0.1:%1/").arg(bound);
    PrintOut(server.base + QLatin1Char('\n'));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

const Command serveCmd("serve", Usage, serve);

} // namespace
