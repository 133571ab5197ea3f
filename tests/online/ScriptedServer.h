/*
 * A local HTTP server for tests. It gathers each connection's bytes until the header block and the
 * body announced by Content-Length have arrived, then appends the parsed request to requests and
 * hands it, together with its socket, to answer. The test sets answer before making requests and
 * reads requests afterwards; base() gives the address for clients, and response() builds a
 * complete reply. Everything runs in the test's own thread, so the server only makes progress
 * while the event loop is spinning.
 */
#pragma once
// An HTTP server on 127.0.0.1 that answers each request as the test says: in full, in part, late
// or never. It keeps every request it received.

#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

struct ReceivedRequest {
    QByteArray method, path, contentType, body;
};

class ScriptedServer : public QObject {
public:
    // Called once a request has arrived whole; writes (or does not write) the answer.
    std::function<void(QTcpSocket*, const ReceivedRequest&)> answer;
    // Appended in arrival order, before answer runs for that request.
    QList<ReceivedRequest> requests;

    ScriptedServer() {
        // With no port given, the system picks a free one, which serverPort reports.
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                // Each socket has its own heap buffer, freed when the socket is destroyed, and
                // sockets are deleted after they disconnect.
                auto* buffer = new QByteArray;
                connect(s, &QObject::destroyed, this, [buffer] { delete buffer; });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
                    *buffer += s->readAll();
                    // Until the blank line ending the headers has arrived, the bytes simply wait
                    // in the buffer.
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0) return;
                    ReceivedRequest r;
                    // Lines are split on '\n' and trimmed, which drops the '\r'.
                    const QList<QByteArray> lines = buffer->left(end).split('\n');
                    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                    r.method = first.value(0);
                    r.path = first.value(1);
                    qsizetype length = 0;
                    for (const QByteArray& line : lines.mid(1)) {
                        const qsizetype colon = line.indexOf(':');
                        const QByteArray key = line.left(colon).trimmed().toLower();
                        const QByteArray value = line.mid(colon + 1).trimmed();
                        if (key == "content-length") length = value.toLongLong();
                        if (key == "content-type") r.contentType = value;
                    }
                    // Waits for the whole body. For example, headers ending at 100 with
                    // Content-Length 20 need 124 buffered bytes.
                    if (buffer->size() < end + 4 + length) return;
                    r.body = buffer->mid(end + 4, length);
                    // The buffer is emptied, so a further request on the same socket is parsed
                    // from scratch.
                    buffer->clear();
                    requests.append(r);
                    if (answer) answer(s, r);
                });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }

    // The reply always carries Content-Length and Connection: close; the status text is the fixed
    // word "X".
    static QByteArray response(int status, const QByteArray& body, const QByteArray& type = "text/html; charset=utf-8") {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + type +
               "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    QTcpServer server_;
};

// A port on 127.0.0.1 where nobody listens.
inline quint16 ClosedPort() {
    // Borrows a free port and closes it at once, so a connection to it is refused as long as
    // nothing else takes the port.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}
