// The online tab's buttons: the download folder opened, the downloads deleted after the question
// (and only then), the legendary-records page opened in the user's browser.
#include "FakeDialogs.h"

#include "browser/OnlineTab.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TstOnlineTab : public QObject {
    Q_OBJECT
public slots:
    // Receives each file and http URL the tab asks QDesktopServices to open, so the test records
    // the request instead of launching a file manager or browser.
    void opened(const QUrl& url) { urls_ << url; }

private slots:
    void initTestCase() {
        // The handler is called by slot name, so opened must stay a public slot taking a QUrl;
        // file covers the download folder, http the legend page.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "opened");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "opened");
    }
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    void buttons();

private:
    QList<QUrl> urls_;
};

void TstOnlineTab::buttons() {
    QTemporaryDir dir;
    // DownloadDir is joined to names by plain concatenation below, so it ends with a separator.
    const AppFolders folders = MakeAppFolders(dir.path() + QLatin1Char('/'));
    QDir().mkpath(folders.DownloadDir);
    // A subfolder that deleting must leave in place, since only files are counted afterwards.
    QDir().mkpath(folders.DownloadDir + QStringLiteral("kept"));
    for (const QString& name : {QStringLiteral("[a]-2026-12-01-one.gbo"), QStringLiteral("[b]-2026-12-02-two.gbo")}) {
        QFile f(folders.DownloadDir + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    FakeDialogs dialogs;
    // The server base only matters for the legend page URL checked at the end: the base plus
    // ?cat=5.
    OnlineTab tab(folders, MakeServerUrls(QStringLiteral("http://127.0.0.1:9/")), dialogs);
    tab.show();

    QTest::mouseClick(tab.button(OnlineTab::OpenDownloads), Qt::LeftButton);
    QCOMPARE(urls_.size(), 1);
    QCOMPARE(QDir(urls_[0].toLocalFile()), QDir(folders.DownloadDir));

    // Answered No: nothing goes.
    dialogs.yes = false;
    QTest::mouseClick(tab.button(OnlineTab::DeleteDownloads), Qt::LeftButton);
    // boxes keeps every dialog shown so far, so later indices count across clicks: first question
    // at 0, second question at 1, notice at 2.
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, QStringLiteral("question"));
    QCOMPARE(QDir(folders.DownloadDir).entryList(QDir::Files).size(), 2);
    // Answered Yes: the files go, the folder inside stays, and the user is told.
    dialogs.yes = true;
    QTest::mouseClick(tab.button(OnlineTab::DeleteDownloads), Qt::LeftButton);
    QCOMPARE(QDir(folders.DownloadDir).entryList(QDir::Files).size(), 0);
    QVERIFY(QDir(folders.DownloadDir + QStringLiteral("kept")).exists());
    // Three boxes: the declined question, the accepted question and the information notice.
    QCOMPARE(dialogs.boxes.size(), 3);
    QCOMPARE(dialogs.boxes[2].kind, QStringLiteral("information"));
    QCOMPARE(dialogs.boxes[2].text, QStringLiteral("온라인 타빈기보 파일을 모두 삭제하였습니다 "));

    QTest::mouseClick(tab.button(OnlineTab::LegendPage), Qt::LeftButton);
    // urls_ still holds the folder URL from the first click, so the page lands at index 1.
    QCOMPARE(urls_.size(), 2);
    QCOMPARE(urls_[1], QUrl(QStringLiteral("http://127.0.0.1:9/?cat=5")));
}

QTEST_MAIN(TstOnlineTab)
#include "tst_onlinetab.moc"
