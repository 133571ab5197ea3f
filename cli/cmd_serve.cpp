// zivi-cli serve DIR [--port P]: a stand-in of the maker's web server on 127.0.0.1, for the
// viewer's online tab and ad panel. DIR holds record files named
// <title>-<YYYY>-<MM>-<DD>-<title>.gbo (no "-" inside either title); the server answers
//   POST dn/glist.php (ydat, mdat, totdat): the names of the day totdat, each followed by "<br>";
//   GET  dn/YYYY/MM/<name>: the file <name> of DIR, when its date fields are YYYY and MM;
//   game/adgibo.php: the ad page, whose link asks the viewer to open the category page by the
//        title protocol ("LINK,<address>,<text>");
//   / (?cat=5): the category page, the days and their records.
// Nothing but the files directly in DIR is ever served. Prints its address, then runs until killed.
// HTTP/1.1 with persistent connections: a request with "Connection: close", or an HTTP/1.0 one
// without "Connection: keep-alive", has its connection closed after the answer, and a connection
// that sends nothing for the idle time (5 seconds, --idle S) is closed, whatever it was doing.

#include "browser/online/OnlineList.h"
#include "cli/Command.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <cstdio>

namespace {

constexpr const char* Usage = "serve DIR [--port P] [--idle S]";

// What one request may bring: the request line and headers, then a body (the list form's is a few
// dozen bytes).
constexpr qsizetype MaxHead = 16 * 1024;
constexpr qsizetype MaxBody = 1024 * 1024;

enum Status {
    Ok = 200,
    BadRequest = 400,
    NotFound = 404,
    RequestTimeout = 408,
    PayloadTooLarge = 413,
    HeadTooLarge = 431,
    NotImplemented = 501,
    VersionNotSupported = 505
};

const char* reasonOf(int status) {
    switch (status) {
    case Ok: return "OK";
    case BadRequest: return "Bad Request";
    case NotFound: return "Not Found";
    case RequestTimeout: return "Request Timeout";
    case PayloadTooLarge: return "Payload Too Large";
    case HeadTooLarge: return "Request Header Fields Too Large";
    case NotImplemented: return "Not Implemented";
    case VersionNotSupported: return "HTTP Version Not Supported";
    default: return "Error";
    }
}

struct Request {
    QByteArray method;
    QUrl url; // the path and query as sent (still encoded)
    QByteArray body;
};

struct Reply {
    int status = Ok;
    QByteArray type;
    QByteArray body;
};

// The date of a record file's name, invalid when the name is not <title>-<YYYY>-<MM>-<DD>-<title>.gbo.
QDate dateOfName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[^-/\\\\]+-(\\d{4})-(\\d{2})-(\\d{2})-[^-/\\\\]+\\.gbo$"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch()) return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QByteArray htmlEscaped(const QString& s) { return s.toHtmlEscaped().toUtf8(); }

// The answers: what the maker's server would send for each address.
class StandInSite {
public:
    explicit StandInSite(const QString& dir) : dir_(QDir(dir).absolutePath()) {}
    QString base;

    Reply answer(const Request& request) const {
        // The path split while still encoded, so that an encoded "/" stays inside its segment.
        const QByteArray rawPath = request.url.path(QUrl::FullyEncoded).toUtf8();
        QStringList segments;
        for (const QByteArray& s : rawPath.split('/').mid(1)) segments.append(QUrl::fromPercentEncoding(s));
        const QString path = segments.join(QLatin1Char('/'));
        if (path == QLatin1String("dn/glist.php")) return list(request);
        if (path == QLatin1String("game/adgibo.php")) return adPage();
        if (path.isEmpty()) return categoryPage();
        if (segments.size() == 4 && segments[0] == QLatin1String("dn")) return file(segments);
        return page("404", "<p>Not Found</p>", NotFound);
    }

    static Reply page(const QByteArray& title, const QByteArray& body, int status = Ok) {
        return {status, QByteArrayLiteral("text/html; charset=utf-8"),
                "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body +
                    "</body></html>"};
    }

private:
    // The record files directly in DIR (no links, no folders), by name.
    QStringList recordNames() const {
        QStringList names;
        for (const QFileInfo& f : QDir(dir_).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name))
            if (dateOfName(f.fileName()).isValid()) names.append(f.fileName());
        return names;
    }

    Reply list(const Request& request) const {
        const QUrlQuery form = request.method == "POST" ? QUrlQuery(QString::fromUtf8(request.body)) : QUrlQuery(request.url);
        const QString day = form.queryItemValue(QStringLiteral("totdat"), QUrl::FullyDecoded);
        const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
        QByteArray body;
        if (date.isValid())
            for (const QString& name : recordNames())
                if (dateOfName(name) == date) body += name.toUtf8() + "<br>";
        return page("glist", body);
    }

    Reply file(const QStringList& segments) const {
        const QString& name = segments[3];
        const QDate date = dateOfName(name);
        // Only a name listed in DIR itself, under the folders of its own date.
        const bool listed = online::IsAcceptableLocalName(name) && date.isValid() && recordNames().contains(name) &&
                            segments[1] == date.toString(QStringLiteral("yyyy")) &&
                            segments[2] == date.toString(QStringLiteral("MM"));
        QFile f(QDir(dir_).filePath(name));
        if (!listed || !f.open(QIODevice::ReadOnly)) return page("404", "<p>Not Found</p>", NotFound);
        return {Ok, QByteArrayLiteral("application/octet-stream"), f.readAll()};
    }

    Reply adPage() const {
        const QByteArray link = ("LINK," + base + "?cat=5,ad").toUtf8();
        return page("ad",
                    "<style>body{margin:0;background:#203050;color:#fff;font:12px sans-serif}"
                    "a{color:#ffd040;display:block;padding:8px;text-decoration:none}</style>"
                    "<a id=\"ad\" href=\"#\" onclick=\"document.title='" + link +
                        "';setTimeout(function(){document.title='ad'},200);return false;\">"
                        "<b>전설의 기록</b><br>오늘의 명승부를 보세요</a>");
    }

    Reply categoryPage() const {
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
        return page("전설의 기록", body);
    }

    QString dir_;
};

// One client's connection: its requests read one after another, each answered at once; closed
// when the client asks, after an HTTP/1.0 request, after a request that cannot be read, when it
// has been idle for the idle time, and when a request takes more than twice that to arrive (a
// client sending a byte now and then is not idle, but is not let to hold the connection either).
class Connection : public QObject {
public:
    Connection(QTcpSocket* socket, const StandInSite& site, int idleMs) : QObject(socket), socket_(socket), site_(site) {
        idle_.setSingleShot(true);
        idle_.setInterval(idleMs);
        connect(&idle_, &QTimer::timeout, socket_, [this] { close(); });
        connect(socket_, &QTcpSocket::readyRead, this, [this] {
            idle_.start();
            read();
        });
        connect(socket_, &QTcpSocket::bytesWritten, this, [this] { idle_.start(); });
        connect(socket_, &QTcpSocket::disconnected, socket_, &QObject::deleteLater);
        idle_.start();
    }

private:
    void close() {
        closing_ = true;
        idle_.stop();
        socket_->disconnectFromHost();
        // A client that neither reads nor closes is not waited for.
        QTimer::singleShot(idle_.interval(), socket_, [s = QPointer<QTcpSocket>(socket_)] {
            if (s) s->abort();
        });
    }

    void send(const Reply& reply, const QByteArray& method, const QByteArray& line, bool keepAlive) {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
        if (!reply.type.isEmpty()) out += "Content-Type: " + reply.type + "\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        if (method != "HEAD") out += reply.body;
        socket_->write(out);
        std::fprintf(stderr, "%s %s %d\n", method.isEmpty() ? "-" : method.constData(), line.constData(), reply.status);
        if (!keepAlive) close();
    }

    void refuse(int status) {
        buffer_.clear();
        send(StandInSite::page(QByteArray::number(status), "<p>" + QByteArray(reasonOf(status)) + "</p>", status), QByteArray(),
             "-", false);
    }

    void read() {
        if (closing_) {
            socket_->readAll();
            return;
        }
        buffer_ += socket_->readAll();
        while (!closing_) {
            if (buffer_.isEmpty()) {
                arriving_.invalidate();
                return;
            }
            if (!arriving_.isValid()) arriving_.start();
            if (arriving_.elapsed() > 2 * idle_.interval()) return refuse(RequestTimeout);
            // The head ends at an empty line (CR LF, or a bare LF from a hand-typed request).
            qsizetype headEnd = buffer_.indexOf("\r\n\r\n");
            qsizetype headLength = 4;
            if (const qsizetype lf = buffer_.indexOf("\n\n"); lf >= 0 && (headEnd < 0 || lf < headEnd)) {
                headEnd = lf;
                headLength = 2;
            }
            if (headEnd < 0) {
                if (buffer_.size() > MaxHead) refuse(HeadTooLarge);
                return;
            }
            if (headEnd > MaxHead) return refuse(HeadTooLarge);
            const QList<QByteArray> lines = buffer_.left(headEnd).split('\n');
            const QList<QByteArray> words = lines[0].trimmed().split(' ');
            if (words.size() != 3 || words[0].isEmpty() || words[1].isEmpty()) return refuse(BadRequest);
            const QByteArray& version = words[2];
            if (version != "HTTP/1.1" && version != "HTTP/1.0")
                return refuse(version.startsWith("HTTP/") ? VersionNotSupported : BadRequest);
            qsizetype length = 0;
            QByteArray connection;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon <= 0) return refuse(BadRequest);
                const QByteArray name = lines[i].left(colon).trimmed().toLower();
                const QByteArray value = lines[i].mid(colon + 1).trimmed();
                if (name == "content-length") {
                    bool ok = false;
                    length = value.toLongLong(&ok);
                    if (!ok || length < 0) return refuse(BadRequest);
                    if (length > MaxBody) return refuse(PayloadTooLarge);
                } else if (name == "transfer-encoding") {
                    return refuse(NotImplemented);
                } else if (name == "connection") {
                    connection += ',' + value.toLower();
                }
            }
            if (buffer_.size() < headEnd + headLength + length) return; // the body is still on its way
            Request request;
            request.method = words[0];
            request.body = buffer_.mid(headEnd + headLength, length);
            buffer_.remove(0, headEnd + headLength + length);
            arriving_.invalidate(); // the next request's time starts with its first byte here
            // The target as sent; an absolute address keeps only its path and query.
            QByteArray target = words[1];
            if (!target.startsWith('/')) {
                const qsizetype scheme = target.indexOf("://");
                const qsizetype slash = scheme < 0 ? -1 : target.indexOf('/', scheme + 3);
                if (scheme < 0) return refuse(BadRequest);
                target = slash < 0 ? QByteArray("/") : target.mid(slash);
            }
            const qsizetype question = target.indexOf('?');
            request.url.setScheme(QStringLiteral("http"));
            request.url.setHost(QStringLiteral("127.0.0.1"));
            request.url.setPath(QString::fromUtf8(target.left(question < 0 ? target.size() : question)), QUrl::TolerantMode);
            if (question >= 0) request.url.setQuery(QString::fromUtf8(target.mid(question + 1)), QUrl::TolerantMode);
            QList<QByteArray> tokens;
            for (const QByteArray& t : connection.split(',')) tokens.append(t.trimmed());
            const bool keepAlive =
                !tokens.contains("close") && (version == "HTTP/1.1" || tokens.contains("keep-alive"));
            send(site_.answer(request), request.method,
                 request.url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority), keepAlive);
        }
    }

    QTcpSocket* socket_;
    const StandInSite& site_;
    QTimer idle_;
    QElapsedTimer arriving_; // since the first byte of the request being read
    QByteArray buffer_;
    bool closing_ = false;
};

// The listening socket, on the loopback address only; every connection gets its reader.
class StandInServer : public QTcpServer {
public:
    StandInServer(const QString& dir, int idleMs) : site(dir), idleMs_(idleMs) {}
    StandInSite site;

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        new Connection(socket, site, idleMs_);
    }

private:
    int idleMs_;
};

int serve(const QStringList& args) {
    QString dir;
    int port = 0;
    int idle = 5;
    bool ok = true;
    for (int i = 0; i < args.size() && ok; ++i) {
        if (args[i] == QLatin1String("--port") && i + 1 < args.size()) {
            port = args[++i].toInt(&ok);
            ok = ok && port >= 0 && port <= 65535;
        } else if (args[i] == QLatin1String("--idle") && i + 1 < args.size()) {
            idle = args[++i].toInt(&ok);
            ok = ok && idle >= 1 && idle <= 3600;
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
    StandInServer server(dir, idle * 1000);
    if (!server.listen(QHostAddress::LocalHost, quint16(port))) {
        PrintError(QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(server.errorString()));
        return 2;
    }
    server.site.base = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    PrintOut(server.site.base + QLatin1Char('\n'));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

const Command serveCmd("serve", Usage, serve);

} // namespace
