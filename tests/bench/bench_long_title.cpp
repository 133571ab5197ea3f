// The viewer's first paint with a record of hostile size: a record file with a megabyte of title
// (and, in a second case, a megabyte spread over nickname, keywords and time as well) opened at
// start, against a normal record; then the replay started (caption, move list) and painted.
// Prints figures; asserts nothing.
//
//   xvfb-run -a bench_long_title [--repeat R]   (default 5)
#include "tests/bench/SilentDialogs.h"
#include "browser/Dialogs.h"
#include "app/MainWindow.h"
#include "tests/app/WindowParts.h"
#include "board/ReplayController.h"
#include "browser/InfoPanel.h"
#include "browser/store/RecordDb.h"
#include "records/RecordFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

QString filler(qsizetype chars, QChar a) {
    QString s;
    s.reserve(chars);
    // One long word, as a title typed without blanks is: no place to break a line.
    while (s.size() < chars) s += a + QString::number(s.size());
    return s.left(chars);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9));
    int repeat = 5;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2)
        if (args[i] == QLatin1String("--repeat")) repeat = std::max(1, args[i + 1].toInt());

    QTemporaryDir dir;
    AppFolders folders = MakeAppFolders(QStringLiteral(ZIVI_GAME_DIR "/"));
    folders.DatabaseFile = dir.filePath(QStringLiteral("gdata.jpm"));
    folders.DownloadDir = dir.filePath(QStringLiteral("gibos/"));
    folders.ExportDir = dir.path() + QLatin1Char('/');
    { RecordDb db(folders.DatabaseFile, RecordDb::Open::CreateIfMissing); }

    GameRecord normal;
    if (!ReadRecordFile(QStringLiteral(ZIVI_FIXTURES "/sample.gbo"), normal)) {
        std::fprintf(stderr, "no sample record\n");
        return 1;
    }
    // A megabyte in the record file's code page: 512k Hangul syllables.
    GameRecord title = normal;
    title.cont = filler(512 * 1024, QChar(u'제'));
    GameRecord everything = title;
    const QStringList p1 = SplitPlayerLine(normal.P1);
    everything.P1 = filler(256 * 1024, QChar(u'닉')) + QLatin1Char('^') + p1.mid(1, 6).join(QLatin1Char('^')) + QLatin1Char('^');
    everything.tags = filler(256 * 1024, QChar(u'키'));
    everything.wtime = filler(256 * 1024, QLatin1Char('9'));

    SilentDialogs dialogs;
    struct Case {
        const char* name;
        const GameRecord* record;
    };
    const Case cases[] = {{"a normal record", &normal},
                          {"a 1 MB title", &title},
                          {"1 MB title, 512 KB nickname, keywords, time", &everything}};
    std::printf("window made, record opened at start, shown and first painted (median of %d):\n", repeat);
    double base = 0;
    for (const Case& c : cases) {
        std::vector<double> paint, replay;
        for (int i = 0; i < repeat; ++i) {
            QElapsedTimer t;
            t.start();
            MainWindow w(folders, 350, dialogs);
            w.openRecordAtStart(*c.record);
            w.show();
            if (!QTest::qWaitForWindowExposed(&w)) std::fprintf(stderr, "the window was not shown\n");
            (void)w.grab();
            paint.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            parts(w).infoPanel()->button(InfoPanel::Start)->click();
            (void)w.grab();
            replay.push_back(t.nsecsElapsed() / 1e6);
        }
        const double p = median(paint);
        if (c.record == &normal) base = p;
        std::printf("  %-48s first paint %8.1f ms (%+7.1f ms against a normal record; goal within 50 ms),"
                    " replay started and painted %8.1f ms\n",
                    c.name, p, p - base, median(replay));
    }
    return 0;
}
