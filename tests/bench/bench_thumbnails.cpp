// Thumbnails of hands: how long the final board takes to be drawn small, and to be read back from
// the disk cache by a fresh Thumbnailer (a later start of the viewer). Prints figures; asserts
// nothing.
//
//   bench_thumbnails [--hands N]   (default 200 generated hands)
#include "app/Thumbnails.h"
#include "play/Generator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void print(const char* what, std::vector<double> ms, double target) {
    std::sort(ms.begin(), ms.end());
    std::printf("  %-40s median %7.2f ms, 90th %7.2f ms, worst %7.2f ms (target under %.0f ms)\n", what,
                ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back(), target);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    int hands = 200;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2)
        if (args[i] == QLatin1String("--hands")) hands = std::max(1, args[i + 1].toInt());

    const AppFolders folders = MakeAppFolders(QStringLiteral(ZIVI_GAME_DIR "/"));
    QTemporaryDir cache;
    RecordGenerator gen(2024);
    std::vector<GameRecord> records;
    for (int i = 0; i < hands; ++i) records.push_back(gen.next().record);
    std::printf("%d generated hands, thumbnails of %d x %d\n", hands, Thumbnailer::Width, Thumbnailer::Height);

    std::vector<double> drawn, cached;
    {
        Thumbnailer thumbs(folders, cache.path());
        // The scene and its pictures are made once, at the window's first thumbnail.
        QElapsedTimer first;
        first.start();
        thumbs.draw(records.front());
        std::printf("  the first drawing, the board's scene made: %.2f ms\n", first.nsecsElapsed() / 1e6);
        for (int i = 0; i < hands; ++i) {
            QElapsedTimer t;
            t.start();
            const QImage img = thumbs.thumbnail(i + 1, records[size_t(i)]); // drawn and stored
            drawn.push_back(t.nsecsElapsed() / 1e6);
            if (img.isNull()) return 1;
        }
    }
    Thumbnailer later(folders, cache.path());
    for (int i = 0; i < hands; ++i) {
        QElapsedTimer t;
        t.start();
        const QImage img = later.thumbnail(i + 1, records[size_t(i)]);
        cached.push_back(t.nsecsElapsed() / 1e6);
        if (img.isNull()) return 1;
    }
    print("drawn (replayed, drawn, stored)", drawn, 30);
    print("from the disk cache", cached, 2);
    return 0;
}
