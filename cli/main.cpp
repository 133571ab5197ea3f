#include "cli/Command.h"

#include <QCoreApplication>
#ifdef ZIVI_CLI_PICTURES
#include <QApplication>
#endif
#include <memory>

#include <cstdio>
#include <cstring>

namespace {
Command*& registry() {
    static Command* head = nullptr;
    return head;
}
} // namespace

Command::Command(const char* n, const char* u, CommandMain r, Needs w) : name(n), usage(u), run(r), needs(w), next(registry()) {
    registry() = this;
}

void PrintError(const QString& line) {
    const QByteArray b = line.toUtf8();
    std::fprintf(stderr, "%s\n", b.constData());
}

void PrintOut(const QString& text) {
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

static int usage() {
    std::fprintf(stderr, "usage:\n");
    for (Command* c = registry(); c; c = c->next) std::fprintf(stderr, "  zivi-cli %s\n", c->usage);
    return 2;
}

int main(int argc, char** argv) {
    // The commands that draw the board run a widget application on the offscreen platform; the
    // others need no more than the core.
    std::unique_ptr<QCoreApplication> app;
#ifdef ZIVI_CLI_PICTURES
    const Command* wanted = nullptr;
    for (Command* c = registry(); c && argc > 1; c = c->next)
        if (std::strcmp(argv[1], c->name) == 0) wanted = c;
    if (wanted && wanted->needs == Command::NeedsPictures) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    }
#endif
    if (!app) app = std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = app->arguments();
    args.removeFirst();
    if (args.isEmpty()) return usage();
    const QString name = args.takeFirst();
    for (Command* c = registry(); c; c = c->next)
        if (name == QLatin1String(c->name)) return c->run(args);
    return usage();
}
