// Thumbnails of hands: the final board drawn small by the board's own code, the disk cache under
// the record number and the content hash, and the picture shown while the mouse rests on a row of
// the local list and in its preview pane.
#include "app/Thumbnails.h"
#include "board/HandPictures.h"
#include "browser/HandPreview.h"
#include "browser/RecordList.h"
#include "play/Generator.h"
#include "tests/browser/LocalList.h"
#include "tests/browser/RecordDbFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTreeView>

using namespace fixture;

namespace {

// The mean difference of two pictures of the same size, per channel (0-255), both seen at a
// quarter of their size: how the board's parts are laid out, not how a text's strokes fall.
double meanDifference(const QImage& a, const QImage& b) {
    const QSize coarse = a.size() / 4;
    const QImage x = a.scaled(coarse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const QImage y = b.scaled(coarse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

// A picture filled with one colour, which no board shows, as a mark on a cached file.
const QColor Mark(200, 0, 200);
bool isMarked(const QImage& img) {
    const QColor c = img.pixelColor(img.width() / 2, img.height() / 2);
    return std::abs(c.red() - Mark.red()) < 8 && c.green() < 8 && std::abs(c.blue() - Mark.blue()) < 8;
}

} // namespace

class TstThumbnails : public QObject {
    Q_OBJECT
    QTemporaryDir cache_;

private slots:
    void initTestCase() { qputenv("XDG_CACHE_HOME", cache_.path().toUtf8()); }
    void drawsTheFinalBoard();
    void cachedByNumberAndContent();
    void unwritableCacheStillDraws();
    void hoverAndPreviewPane();
};

void TstThumbnails::drawsTheFinalBoard() {
    GameFolder game;
    RecordGenerator gen(7);
    const GameRecord hand = gen.next().record;
    Thumbnailer thumbs(game.folders);
    QCOMPARE(thumbs.cacheDir(), cache_.path() + QStringLiteral("/zivi/thumbnails"));
    const QImage small = thumbs.draw(hand);
    QCOMPARE(small.size(), QSize(Thumbnailer::Width, Thumbnailer::Height));
    // The picture command's board of the whole hand, made as small: the same picture.
    const QImage full = BoardPicture(hand, game.folders, -1)
                            .scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double same = meanDifference(small, full);
    QVERIFY2(same < 6, qPrintable(QString::number(same)));
    // ... and not the board after the deal: the final board is what shows.
    const QImage dealt = BoardPicture(hand, game.folders, 0)
                             .scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY2(meanDifference(small, dealt) > 2 * same, qPrintable(QString::number(meanDifference(small, dealt))));
    // A second hand drawn by the same scene shows that hand, nothing of the first.
    const GameRecord other = gen.next().record;
    const QImage second = thumbs.draw(other);
    const QImage secondFull = BoardPicture(other, game.folders, -1)
                                  .scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY(meanDifference(second, secondFull) < 6);
    // A record without a deal gives no picture.
    QVERIFY(thumbs.draw(GameRecord()).isNull());
}

void TstThumbnails::cachedByNumberAndContent() {
    GameFolder game;
    QTemporaryDir dir;
    RecordGenerator gen(11);
    GameRecord hand = gen.next().record;
    Thumbnailer thumbs(game.folders, dir.path());
    const QString file = thumbs.cacheFile(42, hand);
    QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("42-") + Thumbnailer::ContentHash(hand) + QStringLiteral(".jpg"));
    QVERIFY(!QFileInfo::exists(file));
    const QImage first = thumbs.thumbnail(42, hand);
    QVERIFY(QFileInfo::exists(file));

    // A later thumbnail comes from the file: a mark put into it shows.
    QImage marked = first;
    marked.fill(Mark);
    QVERIFY(marked.save(file, "JPG"));
    QVERIFY(isMarked(thumbs.thumbnail(42, hand)));
    // So does it for a new Thumbnailer (a later start of the viewer).
    Thumbnailer later(game.folders, dir.path());
    QVERIFY(isMarked(later.thumbnail(42, hand)));

    // A memo or a title changes nothing the board shows: the same file.
    GameRecord annotated = hand;
    annotated.memo = QStringLiteral("좋은 판");
    annotated.cont = QStringLiteral("다른 제목");
    QCOMPARE(thumbs.cacheFile(42, annotated), file);
    // Other moves under the same number, or the same hand under another number: drawn anew.
    GameRecord replaced = gen.next().record;
    QVERIFY(thumbs.cacheFile(42, replaced) != file);
    QVERIFY(!isMarked(thumbs.thumbnail(42, replaced)));
    QVERIFY(!isMarked(thumbs.thumbnail(43, hand)));
    // A damaged file is drawn anew and replaced.
    QFile damaged(file);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a picture");
    damaged.close();
    QCOMPARE(thumbs.thumbnail(42, hand).size(), QSize(Thumbnailer::Width, Thumbnailer::Height));
    QImage back;
    QVERIFY(back.load(file, "JPG"));
}

void TstThumbnails::unwritableCacheStillDraws() {
    GameFolder game;
    QTemporaryDir dir;
    // The cache folder's place is taken by a file: nothing can be stored there.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QFile f(blocked);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    Thumbnailer thumbs(game.folders, blocked + QStringLiteral("/thumbs"));
    const GameRecord hand = RecordGenerator(3).next().record;
    QCOMPARE(thumbs.thumbnail(1, hand).size(), QSize(Thumbnailer::Width, Thumbnailer::Height));
    QCOMPARE(thumbs.thumbnail(1, hand).size(), QSize(Thumbnailer::Width, Thumbnailer::Height));
}

void TstThumbnails::hoverAndPreviewPane() {
    GameFolder game;
    RecordGenerator gen(5);
    const GameRecord a = gen.next().record, b = gen.next().record;
    const QList<qint64> nums = game.store({{a, 0}, {b, 0}});
    RecordDb db(game.db());
    Thumbnailer thumbs(game.folders);
    QList<qint64> asked;
    LocalTab tab(&db, Me);
    tab.setThumbnailSource([&](qint64 n, const GameRecord& r) {
        asked << n;
        return thumbs.thumbnail(n, r);
    });
    tab.resize(400, 700);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    tab.fillDateList();
    QCOMPARE(listedNums(tab), (QList<qint64>{nums[1], nums[0]}));

    // The mouse rests on the second row: its hand's picture shows beside it.
    QTreeView* view = tab.listView();
    HandPreviewPopup* popup = tab.previewPopup();
    QVERIFY(popup && !popup->isVisible());
    const QPoint over = view->visualRect(tab.model()->index(1, RecordListModel::ContentColumn)).center();
    QTest::mouseMove(view->viewport(), over);
    QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), 5000);
    QCOMPARE(asked, QList<qint64>{nums[0]});
    const double popupDiff = meanDifference(popup->picture()->pixmap().toImage(), thumbs.thumbnail(nums[0], a));
    QVERIFY2(popupDiff < 3, qPrintable(QString::number(popupDiff))); // the cached JPEG against the drawing
    // Under it what the row holds, which the narrow list shows only when scrolled sideways.
    QCOMPARE(popup->caption()->text(), tab.model()->captionOf(1));
    QVERIFY(popup->caption()->text().startsWith(a.wtime.mid(11, 5) + QStringLiteral(" · 상대 ")));
    // The mouse leaves the list: the picture goes.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view->viewport(), &leave);
    QVERIFY(!popup->isVisible());

    // The preview pane, once shown, follows the chosen row.
    QCheckBox* toggle = tab.previewToggle();
    QVERIFY(!toggle->isChecked());
    QVERIFY(!tab.previewPane()->isVisible());
    const int listHeight = view->height();
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(tab.previewPane()->isVisible());
    QVERIFY(view->height() < listHeight);
    QVERIFY(clickListRow(tab, nums[1]));
    QTRY_VERIFY_WITH_TIMEOUT(!tab.previewPane()->pixmap().isNull(), 5000);
    const QImage shown = tab.previewPane()->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = thumbs.thumbnail(nums[1], b).scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY(meanDifference(shown, expected) < 1);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(!tab.previewPane()->isVisible());
    QCOMPARE(view->height(), listHeight);
}

QTEST_MAIN(TstThumbnails)
#include "tst_thumbnails.moc"
