#pragma once
// Runs a program with an argument list of raw bytes (names that are not UTF-8 cannot pass through
// QProcess, which encodes its arguments) and collects its output.
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

struct RawRun {
    int code = -1; // -1: did not end normally (or not within the deadline)
    QByteArray out, err;
};

inline RawRun runRaw(const QList<QByteArray>& argv, const QByteArray& input = QByteArray(), int deadlineMs = 60000) {
    RawRun r;
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    QList<QByteArray> words = argv;
    std::vector<char*> args;
    for (QByteArray& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0) {
        for (int fd : {in[1], out[0], err[0]}) ::close(fd);
        return r;
    }
    signal(SIGPIPE, SIG_IGN);
    if (!input.isEmpty()) (void)!::write(in[1], input.constData(), size_t(input.size()));
    ::close(in[1]);
    QElapsedTimer t;
    t.start();
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && t.elapsed() < deadlineMs) {
        if (poll(fds, 2, 200) <= 0) continue;
        for (pollfd& p : fds) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = ::read(p.fd, buf, sizeof buf);
            if (n > 0) {
                (p.fd == out[0] ? r.out : r.err).append(buf, n);
            } else if (n == 0 || errno != EINTR) {
                ::close(p.fd);
                p.fd = -1;
                --open;
            }
        }
    }
    for (pollfd& p : fds)
        if (p.fd >= 0) ::close(p.fd);
    if (open > 0) ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (open == 0 && WIFEXITED(status)) r.code = WEXITSTATUS(status);
    return r;
}

// Empties a folder by the bytes of its entries' names (QTemporaryDir cannot remove a name that is
// not UTF-8); one level of sub-folders.
inline void emptyFolder(const QByteArray& dir) {
    DIR* d = opendir(dir.constData());
    if (!d) return;
    QList<QByteArray> names;
    while (const dirent* e = readdir(d))
        if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0) names.append(dir + '/' + e->d_name);
    closedir(d);
    for (const QByteArray& n : names)
        if (unlink(n.constData()) != 0) rmdir(n.constData());
}
