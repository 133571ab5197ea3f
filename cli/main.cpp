#include "cli/Command.h"
#include "cli/picture/PictureUsage.h"
#include "records/RecordFile.h"

#include <QCoreApplication>
#include <QFile>
#ifdef ZIVI_CLI_PICTURES
#include <QApplication>
#endif
#include <cerrno>
#include <climits>
#include <memory>
#include <unistd.h>
#include <string>
#include <vector>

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

namespace {
QList<QByteArray>& rawArguments() {
    static QList<QByteArray> args;
    return args;
}
} // namespace

const QList<QByteArray>& RawArguments() { return rawArguments(); }

bool ReadRecordArgument(const QStringList& args, int index, GameRecord& record) {
    QString why;
    if (ReadRecordFileAt(RawArguments().value(index, QFile::encodeName(args.value(index))), record, &why)) return true;
    PrintError(QStringLiteral("%1: not a record file: %2").arg(args.value(index), why));
    return false;
}

void PrintError(const QString& line) {
    const QByteArray b = line.toUtf8();
    std::fprintf(stderr, "%s\n", b.constData());
}

void PrintOut(const QString& text) {
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

namespace {
// One line per command for --help, in the order a reader meets them. A command missing here is
// still listed, after these, with its usage alone.
struct Summary {
    const char* name;
    const char* text;
};
constexpr Summary kSummaries[] = {
    {"read", "print a record file's twelve fields as one JSON object"},
    {"write", "write a record file from such a JSON object on stdin"},
    {"replay", "replay a record headlessly and print its end as JSON"},
    {"generate", "deal and play hands by the rules, as record files or into a record database"},
    {"import", "store every record file of a folder in a record database"},
    {"png", "draw the board after the deal and the first N moves, offscreen"},
    {"gif", "make an animated picture of a hand or of some of its moves"},
    {"bench", "replay every record file of a folder and print the speed"},
    {"stats", "print a player's statistics over a record database"},
    {"search", "print the rows of a record database that match a query"},
    {"analyse", "weigh every decision of a record's hand and print the better plays"},
    {"serve", "serve a folder of record files as the maker's web server would, on 127.0.0.1"},
};

const char* SummaryOf(const Command* c) {
    for (const Summary& s : kSummaries)
        if (std::strcmp(s.name, c->name) == 0) return s.text;
    return nullptr;
}

std::vector<const Command*> CommandsInOrder() {
    std::vector<const Command*> out;
    for (const Summary& s : kSummaries)
        for (const Command* c = registry(); c; c = c->next)
            if (std::strcmp(s.name, c->name) == 0) out.push_back(c);
    for (const Command* c = registry(); c; c = c->next)
        if (!SummaryOf(c)) out.push_back(c);
    return out;
}

int help() {
    std::printf("zivi-cli %s: the record viewer's headless companion, for scripts and tests.\n\n", ZIVI_VERSION);
    std::printf("usage: zivi-cli COMMAND ARGUMENTS...\n\ncommands:\n");
    for (const Command* c : CommandsInOrder()) {
        const char* summary = SummaryOf(c);
        if (summary)
            std::printf("  %-10s%s\n", c->name, summary);
        else
            std::printf("  %-10szivi-cli %s\n", c->name, c->usage);
    }
    std::printf("\nzivi-cli COMMAND --help shows the arguments of a command; zivi-cli --version the version.\n");
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage:\n");
    for (const Command* c : CommandsInOrder()) std::fprintf(stderr, "  zivi-cli %s\n", c->usage);
    return 2;
}

bool IsHelp(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

// --help, --version and what is neither a command nor one of these, before any application exists
// (so that no display and no platform plugin is needed). -1 when a command is to run.
int InfoOrWrongWord(int argc, char** argv) {
    if (argc < 2) return usage();
    const char* first = argv[1];
    if (IsHelp(first)) return help();
    if (std::strcmp(first, "--version") == 0) {
        std::printf("zivi-cli %s\n", ZIVI_VERSION);
        return 0;
    }
    for (const Command* c = registry(); c; c = c->next) {
        if (std::strcmp(first, c->name) != 0) continue;
        if (argc == 3 && IsHelp(argv[2])) {
            std::printf("usage: zivi-cli %s\n", c->usage);
            if (const char* summary = SummaryOf(c)) std::printf("  %s\n", summary);
            return 0;
        }
        return -1;
    }
    if (first[0] == '-')
        std::fprintf(stderr, "zivi-cli: unknown option '%s' (zivi-cli --help lists the commands)\n", first);
    else
        std::fprintf(stderr, "zivi-cli: unknown command '%s' (zivi-cli --help lists the commands)\n", first);
    return 2;
}
} // namespace

namespace {

// Runs the program `name` that lies beside this one in place of this process, with the same
// arguments. Returns only when it cannot be run.
int handOver(const char* name, char** argv) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::fprintf(stderr, "zivi-cli: cannot find its own folder to run %s\n", name);
        return 2;
    }
    self[n] = '\0';
    std::string path(self);
    path.erase(path.rfind('/') + 1);
    path += name;
    execv(path.c_str(), argv);
    std::fprintf(stderr, "zivi-cli: cannot run %s: %s\n", path.c_str(), std::strerror(errno));
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (const int status = InfoOrWrongWord(argc, argv); status >= 0) return status;
    for (const Command* c = registry(); c; c = c->next)
        if (c->needs == Command::HandedOver && std::strcmp(argv[1], c->name) == 0)
            return handOver(picture_usage::Program, argv);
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
    // The same words as bytes, when the application kept them all (it takes none for itself
    // without a display).
    if (argc == int(args.size()) + 1)
        for (int i = 2; i < argc; ++i) rawArguments().append(QByteArray(argv[i]));
    const QString name = args.takeFirst();
    for (Command* c = registry(); c; c = c->next)
        if (name == QLatin1String(c->name)) return c->run(args);
    return usage();
}
