#pragma once
// Whether a web address can be reached now: a TCP connection attempt to the address's host and
// port (the scheme's port when it names none), given up after a few seconds. The answer comes
// later, on the event loop, so the window stays alive while the attempt runs.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QTcpSocket;

class UrlReachable : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 3000;

    // Starts the attempt; `done` is called once with the answer, never before this call returns,
    // and not at all when `context` is destroyed first (the check is its child and goes with it).
    // The check deletes itself afterwards.
    static UrlReachable* check(const QString& address, QObject* context, std::function<void(bool)> done,
                               int timeoutMs = DefaultTimeoutMs);

    // The host and port an address names; false when it names no host (port 0: no usable port).
    static bool Target(const QString& address, QString* host, quint16* port);

private:
    UrlReachable(QObject* context, std::function<void(bool)> done);
    void start(const QString& address, int timeoutMs);
    void finish(bool reachable);

    QPointer<QObject> context_;
    std::function<void(bool)> done_;
    QTcpSocket* socket_ = nullptr;
    QTimer deadline_;
    bool finished_ = false;
};
