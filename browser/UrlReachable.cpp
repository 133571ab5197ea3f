/*
 * Checks whether a URL's host accepts a TCP connection. Target parses the address into a host and
 * port, and check creates a self-deleting object that starts a socket with a deadline. finish
 * reports the result once, through the callback, and then deletes the object.
 */
#include "browser/UrlReachable.h"

#include <QTcpSocket>
#include <QUrl>

bool UrlReachable::Target(const QString& address, QString* host, quint16* port) {
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    int defaultPort = 0;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http")) defaultPort = 80;
    else if (scheme == QLatin1String("https")) defaultPort = 443;
    else if (scheme == QLatin1String("ftp")) defaultPort = 21;
    // An explicit port wins over the default. Unknown schemes without a port get 0 and are
    // rejected.
    const int p = url.port(defaultPort);
    if (p <= 0 || p > 65535) return false;
    if (host) *host = url.host();
    if (port) *port = quint16(p);
    return true;
}

// The object is a child of `context`, so it is deleted along with it.
UrlReachable::UrlReachable(QObject* context, std::function<void(bool)> done)
    : QObject(context), context_(context), done_(std::move(done)) {}

UrlReachable* UrlReachable::check(const QString& address, QObject* context, std::function<void(bool)> done,
                                  int timeoutMs) {
    auto* c = new UrlReachable(context, std::move(done));
    c->start(address, timeoutMs);
    return c;
}

void UrlReachable::start(const QString& address, int timeoutMs) {
    QString host;
    quint16 port = 0;
    if (!Target(address, &host, &port)) {
        // Answered on the event loop like every other answer.
        QTimer::singleShot(0, this, [this] { finish(false); });
        return;
    }
    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::connected, this, [this] { finish(true); });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this] { finish(false); });
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { finish(false); });
    deadline_.start(timeoutMs);
    socket_->connectToHost(host, port);
}

void UrlReachable::finish(bool reachable) {
    // Connected, error and timeout may each fire, and only the first one counts.
    if (finished_) return;
    finished_ = true;
    deadline_.stop();
    if (socket_) {
        // The socket is disconnected before abort so abort cannot raise a second answer.
        socket_->disconnect(this);
        socket_->abort();
    }
    if (context_ && done_) done_(reachable);
    // The object deletes itself after answering, so the pointer returned by check must not be used
    // afterwards.
    deleteLater();
}
