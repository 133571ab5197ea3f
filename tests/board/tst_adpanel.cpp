// The ad panel on the board, with a real web view over a scripted server on 127.0.0.1: no web engine
// before start(), then the blank page and the ad page; the ad's title protocol opening web
// addresses in the user's browser (captured by the desktop's own URL dispatch) and nothing else;
// the ad kept on its page when it tries to go to a local file, a data address, another program's
// scheme or a server redirect to a file; the panel over its board rectangle at every scale; the
// window's keys never taken by the ad.
#include "tests/board/WaitFor.h"
#include "app/AdPanel.h"
#include "art/ArtNames.h"
#include "board/BoardView.h"
#include "tests/online/ScriptedServer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QMenu>
#include <QShortcut>
#include <QProcess>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>
#include <unistd.h>

namespace {

const QColor BoardColour(0, 96, 0);
const QColor AdColour(0x20, 0x30, 0x50);

// The ad pages are laid out like the real one: no margin, a dark background, a link block at the
// top. `done()` asks for the sentinel address through the title protocol once everything the page
// did before has run (a task later), so that the test knows when the page is through.
const QUrl Sentinel(QStringLiteral("http://done.example/sentinel"));
QByteArray adPage(const QByteArray& body, const QByteArray& script = {}) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>ad</title><style>"
           "body{margin:0;background:#203050;color:#fff;font:12px sans-serif}"
           "a{display:block;height:100px;color:#ffd040}</style></head><body id=\"ad-page\">" +
           body +
           "<script>function done(){setTimeout(function(){document.title='LINK," + Sentinel.toEncoded() +
           ",x'},0)}\n" + script + "</script></body></html>";
}

// The processes of the web engine started by this one.
int engineProcesses() {
    int count = 0;
    const QString self = QString::number(::getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // pid (comm) state ppid ...
        const qsizetype close = line.lastIndexOf(')');
        const QByteArray comm = line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1);
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (comm.startsWith("QtWebEngine") && rest.value(1) == self.toLatin1()) ++count;
    }
    return count;
}

// A board of the window's size, plainly coloured, in a view of its own, with the panel on it.
struct Board {
    QWidget window;
    QGraphicsScene scene{0, 0, 800, 575};
    BoardView* view;
    AdPanel* panel;
    Board() {
        scene.setBackgroundBrush(BoardColour);
        view = new BoardView(&scene, &window);
        view->setGeometry(0, 0, 800, 575);
        panel = new AdPanel(view);
        window.resize(800, 575);
        window.show();
    }
    QWebEngineView* web() const { return panel->webView(); }
    // The widget the engine draws into and takes input with.
    QWidget* surface() const { return web() ? web()->focusProxy() : nullptr; }
    void scaleTo(qreal s) {
        window.resize(qRound(800 * s), qRound(575 * s));
        view->setGeometry(0, 0, qRound(800 * s), qRound(575 * s));
        view->fitBoard();
    }
    // The result of a script in the page shown, or an invalid value after ten seconds.
    QVariant evaluate(const QString& script) const {
        // Shared with the callback, which may come after a timeout.
        auto result = std::make_shared<std::optional<QVariant>>();
        web()->page()->runJavaScript(script, [result](const QVariant& v) { *result = v; });
        return waitFor([&] { return result->has_value(); }, 10000) ? **result : QVariant();
    }
};

} // namespace

class TstAdPanel : public QObject {
    Q_OBJECT
public slots:
    void opened(const QUrl& url) { opened_ << url; }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    // First: no engine runs before the first start() of this process.
    void startCreatesTheViewAndLoads();
    void startedAgainAtOnce();
    void titleProtocol_data();
    void titleProtocol();
    void adLinkClicked();
    void staysOnItsPage_data();
    void staysOnItsPage();
    void followsTheBoardScale();
    void keysStayWithTheWindow();
    void noContextMenu();
    void drawsWithoutOpenGL();
    void fallbackWhenThePageCannotBeLoaded_data();
    void fallbackWhenThePageCannotBeLoaded();

private:
    QUrl url(const QByteArray& path) const { return QUrl(server_.base() + QString::fromLatin1(path.mid(1))); }
    // Serves `html` at `path`.
    void serve(const QByteArray& path, const QByteArray& html) { pages_[path] = html; }
    int requestsFor(const QByteArray& path) const {
        return int(std::count_if(server_.requests.cbegin(), server_.requests.cend(),
                                 [&](const ReceivedRequest& r) { return r.path == path; }));
    }
    // Starts the panel on `path` and waits for the page to be shown.
    bool showAd(Board& b, const QByteArray& path);
    // Clicks the page at a point of its own (page pixels at zoom 1).
    void click(Board& b, QPoint at) { QTest::mouseClick(b.surface(), Qt::LeftButton, {}, at); }
    // Clicks until the click has had its effect. A page that has just loaded may not take input
    // until its first frame is drawn, and a click before that is lost, as a user's would be; the
    // user clicks again.
    template <typename Done>
    bool clickUntil(Board& b, QPoint at, Done done) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            click(b, at);
            if (waitFor(done, 2000)) return true;
        }
        return false;
    }

    ScriptedServer server_;
    QHash<QByteArray, QByteArray> pages_;
    QList<QUrl> opened_;
};

void TstAdPanel::initTestCase() {
    // Qt's own dispatch of QDesktopServices::openUrl, ending in this test instead of a browser, for
    // every scheme a wrong address could have.
    for (const char* scheme : {"http", "https", "file", "data", "javascript", "zzz"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "opened");
    server_.answer = [this](QTcpSocket* s, const ReceivedRequest& r) {
        if (r.path == "/redirect-file" || r.path == "/redirect-data") {
            const QByteArray to = r.path == "/redirect-file"
                                      ? QByteArray("file:///etc/hostname")
                                      : QByteArray("data:text/html,<title>LINK%2Chttp://leak.example/%2Cx</title>");
            s->write("HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        } else if (pages_.contains(r.path)) {
            s->write(ScriptedServer::response(200, pages_[r.path]));
        } else {
            s->write(ScriptedServer::response(404, "<title>404</title>"));
        }
        s->disconnectFromHost();
    };
}

void TstAdPanel::cleanupTestCase() {
    for (const char* scheme : {"http", "https", "file", "data", "javascript", "zzz"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void TstAdPanel::init() {
    opened_.clear();
    server_.requests.clear();
}

bool TstAdPanel::showAd(Board& b, const QByteArray& path) {
    b.panel->start(url(path));
    return waitFor([&] { return b.web()->url() == url(path) && !b.web()->page()->isLoading() && b.surface(); }, 20000);
}

void TstAdPanel::startCreatesTheViewAndLoads() {
    serve("/game/adgibo.php", adPage("<a id=\"ad\" href=\"#\">ad</a>"));
    Board b;
    QVERIFY(QTest::qWaitForWindowExposed(&b.window));
    // Before start(): no web view, no engine, and the panel plain white over the board.
    QVERIFY(!b.panel->started());
    QVERIFY(!b.panel->findChild<QWebEngineView*>());
    QCOMPARE(engineProcesses(), 0);
    const QImage before = b.view->viewport()->grab().toImage();
    QCOMPARE(before.pixelColor(587, 261), QColor(Qt::white));
    QCOMPARE(before.pixelColor(799, 261 + 189), QColor(Qt::white));
    QCOMPARE(before.pixelColor(586, 261), BoardColour);
    QCOMPARE(before.pixelColor(587, 260), BoardColour);
    QCOMPARE(before.pixelColor(587, 261 + 190), BoardColour);
    b.panel->reload(); // nothing to reload yet
    QVERIFY(!b.panel->started());

    QElapsedTimer clock;
    clock.start();
    b.panel->start(url("/game/adgibo.php"));
    const qint64 startReturned = clock.nsecsElapsed();
    QVERIFY(b.panel->started());
    QWebEngineView* web = b.panel->findChild<QWebEngineView*>(QStringLiteral("adWebView"));
    QCOMPARE(web, b.web());
    QCOMPARE(web->parentWidget(), b.panel);
    QSignalSpy loads(web, &QWebEngineView::loadFinished);
    QSignalSpy urls(web, &QWebEngineView::urlChanged);
    QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 20000);
    const qint64 blankLoaded = clock.nsecsElapsed();
    QVERIFY(loads[0][0].toBool());
    QCOMPARE(urls.value(0).value(0).toUrl(), QUrl(QStringLiteral("about:blank")));
    // Then the ad page, asked for with a GET.
    QTRY_COMPARE_WITH_TIMEOUT(web->url(), url("/game/adgibo.php"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 2, 20000);
    QVERIFY(loads[1][0].toBool());
    QCOMPARE(requestsFor("/game/adgibo.php"), 1);
    QCOMPARE(server_.requests.constFirst().method, QByteArray("GET"));
    QVERIFY(engineProcesses() > 0);
    qInfo("start() returned after %.1f ms; the blank page had loaded after %.1f ms; the ad page after %.1f ms",
          startReturned / 1e6, blankLoaded / 1e6, clock.nsecsElapsed() / 1e6);

    // After a replay: the ad page again, with nothing between.
    b.panel->reload();
    QTRY_COMPARE_WITH_TIMEOUT(requestsFor("/game/adgibo.php"), 2, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 3, 20000);
    QCOMPARE(web->url(), url("/game/adgibo.php"));
    QVERIFY(opened_.isEmpty());
}

// The window may ask for the ad page again before the blank page has loaded: the ad page comes,
// and later reloads still work.
void TstAdPanel::startedAgainAtOnce() {
    serve("/game/adgibo.php", adPage({}));
    Board b;
    b.panel->start(url("/game/adgibo.php"));
    b.panel->start(url("/game/adgibo.php"));
    QTRY_COMPARE_WITH_TIMEOUT(b.web()->url(), url("/game/adgibo.php"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!b.web()->page()->isLoading(), 20000);
    const int before = requestsFor("/game/adgibo.php");
    QVERIFY(before >= 1);
    b.panel->reload();
    QTRY_COMPARE_WITH_TIMEOUT(requestsFor("/game/adgibo.php"), before + 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!b.web()->page()->isLoading(), 20000);
    QCOMPARE(b.web()->url(), url("/game/adgibo.php"));
}

void TstAdPanel::titleProtocol_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QUrl>("expected"); // empty: nothing opens
    QTest::newRow("http") << "LINK,http://a.example/x,y" << QUrl(QStringLiteral("http://a.example/x"));
    QTest::newRow("https with a query") << "LINK,https://a.example/y?cat=5,ad" << QUrl(QStringLiteral("https://a.example/y?cat=5"));
    QTest::newRow("third part empty") << "LINK,http://a.example/z," << QUrl(QStringLiteral("http://a.example/z"));
    QTest::newRow("two parts") << "LINK,http://a.example/x" << QUrl();
    QTest::newRow("lower-case link") << "link,http://a.example/x,y" << QUrl();
    QTest::newRow("empty address") << "LINK,,y" << QUrl();
    QTest::newRow("four parts") << "LINK,http://a.example/x,y,z" << QUrl();
    QTest::newRow("no comma") << "LINK" << QUrl();
    QTest::newRow("file") << "LINK,file:///etc/passwd,y" << QUrl();
    QTest::newRow("javascript") << "LINK,javascript:alert(1),y" << QUrl();
    QTest::newRow("data") << "LINK,data:text/html;base64;PGI+,y" << QUrl();
    QTest::newRow("other program's scheme") << "LINK,zzz://run/me,y" << QUrl();
    QTest::newRow("a local program") << "LINK,/usr/bin/xterm,y" << QUrl();
    QTest::newRow("a bare word") << "LINK,xterm,y" << QUrl();
    QTest::newRow("web address without host") << "LINK,http:///x,y" << QUrl();
}

// The page sets its title by script after it has loaded, as the ad does when its link is clicked.
void TstAdPanel::titleProtocol() {
    QFETCH(QString, title);
    QFETCH(QUrl, expected);
    serve("/title", adPage({}, "window.onload=function(){setTimeout(function(){document.title=decodeURIComponent('" +
                                   QUrl::toPercentEncoding(title) + "');done()},0)}"));
    Board b;
    QSignalSpy links(b.panel, &AdPanel::linkOpened);
    b.panel->start(url("/title"));
    QTRY_VERIFY_WITH_TIMEOUT(opened_.contains(Sentinel), 20000);
    const QList<QUrl> want = expected.isEmpty() ? QList<QUrl>{Sentinel} : QList<QUrl>{expected, Sentinel};
    QCOMPARE(opened_, want);
    QCOMPARE(links.size(), want.size());
    QCOMPARE(links[0][0].toUrl(), want[0]);
}

// The ad's link clicked with the mouse: its click handler sets the title and puts it back, as the
// real ad page does, so that every click opens the address once.
void TstAdPanel::adLinkClicked() {
    serve("/game/adgibo.php",
          adPage("<a id=\"ad\" href=\"#\" onclick=\"document.title='LINK,http://127.0.0.1:9/?cat=5,ad';"
                 "setTimeout(function(){document.title='ad'},50);return false;\">ad</a>"));
    Board b;
    QVERIFY(QTest::qWaitForWindowExposed(&b.window));
    QVERIFY(showAd(b, "/game/adgibo.php"));
    const QUrl category(QStringLiteral("http://127.0.0.1:9/?cat=5"));
    QVERIFY(clickUntil(b, {40, 40}, [&] { return !opened_.isEmpty(); }));
    QCOMPARE(opened_, QList<QUrl>{category});
    QTRY_COMPARE_WITH_TIMEOUT(b.web()->title(), QStringLiteral("ad"), 5000);
    click(b, {40, 40});
    QTRY_COMPARE_WITH_TIMEOUT(opened_.size(), 2, 10000);
    QCOMPARE(opened_[1], category);
    // Nothing followed inside the view.
    QCOMPARE(b.web()->url(), url("/game/adgibo.php"));
}

// Whatever the ad tries, the view keeps showing it and nothing opens outside. Each page makes its
// attempt once loaded (clicked by the user where a click is what it takes), then calls done().
void TstAdPanel::staysOnItsPage_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("userClick"); // else the page clicks its own link
    QTest::addColumn<bool>("failedLoad"); // the attempt reaches the engine as a load that fails
    const QByteArray clickSelf = "window.onload=function(){document.getElementById('go').click()}";
    const auto link = [](const QByteArray& href) {
        return "<a id=\"go\" href=\"" + href + "\" onclick=\"done()\">go</a>";
    };
    QTest::newRow("link to a file, clicked") << link("file:///etc/hostname") << QByteArray() << true << false;
    QTest::newRow("link to a file, by script") << link("file:///etc/hostname") << clickSelf << false << false;
    QTest::newRow("link to data, clicked")
        << link("data:text/html,<title>LINK%2Chttp://leak.example/%2Cx</title>") << QByteArray() << true << false;
    QTest::newRow("link to another program's scheme, clicked") << link("zzz://run/me") << QByteArray() << true << true;
    QTest::newRow("redirect to a file, clicked") << link("/redirect-file") << QByteArray() << true << true;
    QTest::newRow("redirect to a file, by script") << link("/redirect-file") << clickSelf << false << true;
    QTest::newRow("redirect to data, by script") << link("/redirect-data") << clickSelf << false << true;
    // A frame of data whose script would reach the page's title through a message; the page is
    // through when a web frame after it has loaded.
    QTest::newRow("data in a frame")
        << QByteArray("<iframe src=\"data:text/html,<script>parent.postMessage('in','*')</script>\"></iframe>"
                      "<iframe src=\"/frame\" onload=\"done()\"></iframe>")
        << QByteArray("window.onmessage=function(){document.title='LINK,http://leak.example/,x'}") << false << false;
}

void TstAdPanel::staysOnItsPage() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, script);
    QFETCH(bool, userClick);
    QFETCH(bool, failedLoad);
    serve("/attempt", adPage(body, script));
    serve("/frame", "<!DOCTYPE html><title>frame</title>");
    Board b;
    QVERIFY(QTest::qWaitForWindowExposed(&b.window));
    b.panel->start(url("/attempt"));
    QSignalSpy loads(b.web(), &QWebEngineView::loadFinished);
    if (userClick) {
        QVERIFY(showAd(b, "/attempt"));
        QVERIFY(clickUntil(b, {40, 40}, [&] { return opened_.contains(Sentinel); }));
    }
    QTRY_VERIFY_WITH_TIMEOUT(opened_.contains(Sentinel), 20000);
    const auto failed = [&] {
        return std::any_of(loads.cbegin(), loads.cend(), [](const QList<QVariant>& l) { return !l[0].toBool(); });
    };
    if (failedLoad) QTRY_VERIFY_WITH_TIMEOUT(failed(), 10000);
    QCOMPARE(opened_, QList<QUrl>{Sentinel});
    QCOMPARE(b.web()->url(), url("/attempt"));
    // Still the ad's own document, not an error page in its place.
    QCOMPARE(b.evaluate(QStringLiteral("document.body.id")).toString(), QStringLiteral("ad-page"));
    QCOMPARE(b.evaluate(QStringLiteral("location.href")).toString(), url("/attempt").toString());
}

// Started on a board already scaled, then scaled again and again. The ad page is taller than the
// panel: no scroll bar takes room from it.
void TstAdPanel::followsTheBoardScale() {
    serve("/game/adgibo.php", adPage("<div style=\"height:1000px;width:1000px\"></div>", "window.onload=function(){done()}"));
    Board b;
    QVERIFY(QTest::qWaitForWindowExposed(&b.window));
    b.scaleTo(2);
    b.panel->start(url("/game/adgibo.php"));
    QTRY_VERIFY_WITH_TIMEOUT(opened_.contains(Sentinel), 20000);
    for (const qreal s : {2.0, 1.0, 1.5, 1.0}) {
        const QString at = QStringLiteral("scale %1").arg(s);
        b.scaleTo(s);
        QCOMPARE(b.view->boardScale(), s);
        const QRect expected(qRound(587 * s), qRound(261 * s), qRound(214 * s), qRound(190 * s));
        QVERIFY2(b.panel->geometry() == expected, qPrintable(at));
        QVERIFY2(b.panel->parentWidget() == b.view->viewport(), qPrintable(at));
        QVERIFY2(b.web()->geometry() == QRect(0, 0, qRound(236 * s), qRound(212 * s)), qPrintable(at));
        QVERIFY2(b.web()->zoomFactor() == s, qPrintable(at));
        // The page is laid out at its own size whatever the scale: 22 pixels more than the panel
        // each way, cut off by it.
        const QString layout = QStringLiteral(
            "innerWidth + 'x' + innerHeight + ' ' + document.documentElement.clientWidth + 'x' + "
            "document.documentElement.clientHeight");
        QTRY_COMPARE_WITH_TIMEOUT(b.evaluate(layout).toString(), QStringLiteral("236x212 236x212"), 10000);
        // On the screen: the ad inside the rectangle, the board around it.
        QTRY_VERIFY2_WITH_TIMEOUT(b.view->viewport()->grab().toImage().pixelColor(expected.center()) == AdColour,
                                  qPrintable(at), 10000);
        // (The rectangle reaches one board pixel past the board's right edge, where the view ends.)
        const QImage shown = b.view->viewport()->grab().toImage();
        QCOMPARE(shown.width(), qRound(800 * s));
        QCOMPARE(shown.pixelColor(expected.topLeft()), AdColour);
        QCOMPARE(shown.pixelColor(shown.width() - 1, expected.bottom()), AdColour);
        QCOMPARE(shown.pixelColor(expected.left() - 1, expected.top()), BoardColour);
        QCOMPARE(shown.pixelColor(expected.left(), expected.top() - 1), BoardColour);
        // Below the panel, where the larger web view is cut off, the board.
        QCOMPARE(shown.pixelColor(expected.left(), expected.bottom() + 1), BoardColour);
        QCOMPARE(shown.pixelColor(expected.center().x(), expected.bottom() + qRound(11 * s)), BoardColour);
    }
}

// The window's replay keys work while the ad is shown, even after a click into it and with a page
// that keeps focusing a text field of its own.
void TstAdPanel::keysStayWithTheWindow() {
    serve("/game/adgibo.php",
          adPage("<a id=\"ad\" href=\"#\" onclick=\"window.clicked=true;return false\">ad</a><input id=\"field\" autofocus>",
                 "setInterval(function(){document.getElementById('field').focus()},20);"
                 "window.onload=function(){done()}"));
    Board b;
    int spaces = 0, rights = 0;
    auto* space = new QShortcut(Qt::Key_Space, &b.window);
    auto* right = new QShortcut(Qt::Key_Right, &b.window);
    connect(space, &QShortcut::activated, [&] { ++spaces; });
    connect(right, &QShortcut::activated, [&] { ++rights; });
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    QVERIFY(showAd(b, "/game/adgibo.php"));
    QTRY_VERIFY_WITH_TIMEOUT(opened_.contains(Sentinel), 20000);
    QVERIFY(clickUntil(b, {40, 40}, [&] { return b.evaluate(QStringLiteral("window.clicked === true")).toBool(); }));
    QTRY_COMPARE_WITH_TIMEOUT(b.evaluate(QStringLiteral("document.activeElement.id")).toString(), QStringLiteral("field"),
                              10000);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(!focus || !b.panel->isAncestorOf(focus), focus ? focus->metaObject()->className() : "");
    QTest::keyClick(&b.window, Qt::Key_Space);
    QTest::keyClick(&b.window, Qt::Key_Right);
    QCOMPARE(spaces, 1);
    QCOMPARE(rights, 1);
    // The page's field got none of them.
    QCOMPARE(b.evaluate(QStringLiteral("document.getElementById('field').value")).toString(), QString());
}

// A right click shows no menu of the web view's (back, reload, view source...). The page learns of
// the click first and then asks for the sentinel, after the engine's own request for a menu.
void TstAdPanel::noContextMenu() {
    serve("/game/adgibo.php", adPage("<a id=\"ad\" href=\"#\" oncontextmenu=\"done()\">ad</a>"));
    Board b;
    QVERIFY(QTest::qWaitForWindowExposed(&b.window));
    QVERIFY(showAd(b, "/game/adgibo.php"));
    QTest::mouseClick(b.surface(), Qt::RightButton, {}, QPoint(40, 40));
    QTRY_VERIFY_WITH_TIMEOUT(opened_.contains(Sentinel), 10000);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(!b.window.findChild<QMenu*>());
}

// A display without OpenGL (no GLX nor EGL): the panel draws in software, and the program goes on.
// The scale test, which checks the ad's pixels, runs again in a process of its own on such a
// display.
void TstAdPanel::drawsWithoutOpenGL() {
    if (qEnvironmentVariable("QT_XCB_GL_INTEGRATION") == QLatin1String("none")) QSKIP("already the display without OpenGL");
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty()) QSKIP("no xvfb-run here");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                   QCoreApplication::applicationFilePath(), QStringLiteral("followsTheBoardScale")});
    QVERIFY(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAll());
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(out.right(3000)));
    QVERIFY2(out.contains(QStringLiteral("PASS   : TstAdPanel::followsTheBoardScale()")), qPrintable(out.right(3000)));
}

void TstAdPanel::fallbackWhenThePageCannotBeLoaded_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("nobody listens") << "refused";
    QTest::newRow("an error status") << "404";
}

// An ad page that cannot be had shows our own picture, never a white box; an ad page that loads
// afterwards takes its place again.
void TstAdPanel::fallbackWhenThePageCannotBeLoaded() {
    QFETCH(QString, how);
    serve("/game/adgibo.php", adPage({}));
    Board b;
    QVERIFY(QTest::qWaitForWindowExposed(&b.window));
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1/game/adgibo.php").arg(closed.serverPort()));
    closed.close();
    b.panel->start(how == QLatin1String("refused") ? refused : url("/missing.php"));
    QVERIFY(waitFor([&] { return b.panel->showsFallback(); }, 20000));
    const QImage picture = QImage(QString::fromLatin1(zivi::art::kAdFallback)).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(214, 190));
    // The panel shows the picture, pixel for pixel at the board's own size.
    QVERIFY(waitFor([&] {
        const QImage shot = b.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const QPoint at : {QPoint(107, 80), QPoint(40, 42), QPoint(20, 170), QPoint(200, 10)})
            if (shot.pixel(AdPanel::BoardRect.topLeft() + at) != picture.pixel(at)) return false;
        return true;
    }, 10000));
    const QImage shot = b.view->viewport()->grab().toImage();
    int white = 0;
    for (int y = 261; y < 261 + 190; y += 7)
        for (int x = 587; x < 587 + 214; x += 7) white += shot.pixelColor(x, y) == QColor(Qt::white);
    QCOMPARE(white, 0);

    // The ad page is back: it is shown again.
    b.panel->start(url("/game/adgibo.php"));
    QVERIFY(waitFor([&] { return !b.panel->showsFallback() && b.web()->url() == url("/game/adgibo.php"); }, 20000));
    QVERIFY(waitFor([&] { return b.view->viewport()->grab().toImage().pixelColor(587 + 100, 261 + 150) == AdColour; }, 10000));
}

int main(int argc, char** argv) {
    AdPanel::prepareEngine();
    QApplication app(argc, argv);
    TstAdPanel test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_adpanel.moc"
