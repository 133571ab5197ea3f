#include "app/AdPanel.h"

#include "board/BoardView.h"
#include "browser/online/OnlineList.h"
#include "art/ArtNames.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QScrollBar>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <unistd.h>

namespace {

const QUrl BlankPage(QStringLiteral("about:blank"));

bool isWebScheme(const QUrl& url) {
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Where the panel's frames may go: web pages and the blank page, nowhere else (no local files, no
// data or javascript addresses, no other program's scheme).
bool mayNavigateTo(const QUrl& url) { return isWebScheme(url) || url == BlankPage; }

// The ad page: navigations checked as above, in every frame, whatever started them (a link, a form,
// a script, a redirect to another web address); no new windows.
class AdWebPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override { return mayNavigateTo(url); }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

// The network side of the same rule, for the page loads of any frame that reach the network stack.
// (A server's redirect to a local file never gets this far: the engine refuses it as unsafe and the
// load fails; without error pages the view stays on the page it showed.)
class WebRequestsOnly : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const auto type = info.resourceType();
        const bool pageLoad = type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
                              type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame;
        if (pageLoad && !isWebScheme(info.requestUrl())) info.block(true);
    }
};

// Chromium refuses to run as root with its sandbox: the first web view would end the whole program
// at once. As root the panel therefore runs without the sandbox (it shows the maker's ad page and
// nothing else: no other scheme, no pop-ups, no files). Whoever set the variable has decided
// already. The engine reads it when the first profile is made.
void allowRunningAsRoot() {
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace

void AdPanel::prepareEngine() {
    // The engine's views share their drawing contexts with the window's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    allowRunningAsRoot();
}

AdPanel::AdPanel(BoardView* view) : QWidget(view->viewport()), view_(view) {
    setObjectName(QStringLiteral("adPanel"));
    // Plain white until the web view shows the blank page, which is white too.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    // Clicks on the panel are the ad's, never the board's.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);

    connect(view_, &BoardView::boardScaled, this, &AdPanel::place);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &AdPanel::place);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, &AdPanel::place);
    view_->viewport()->installEventFilter(this);
    place();
    show();
}

AdPanel::~AdPanel() {
    // The page (a child of the web view) must go before the profile it was made with.
    delete web_;
}

void AdPanel::start(const QUrl& adPage) {
    adPage_ = adPage;
    if (web_) {
        loadAdPage();
        return;
    }
    // Also where the program's start did not prepare the engine (a test's own window).
    allowRunningAsRoot();
    // The web view draws through Qt Quick, which draws with OpenGL when it can. A display without
    // OpenGL (no GLX nor EGL: some remote or virtual displays) would leave it nothing to draw with,
    // and the program would crash; there it draws in software.
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if ((!shared || !shared->isValid()) && QQuickWindow::graphicsApi() != QSGRendererInterface::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // A profile of the panel's own, without a storage name: nothing the ad leaves (cache, cookies,
    // local storage) is written to disk.
    profile_ = new QWebEngineProfile(this);
    profile_->setUrlRequestInterceptor(new WebRequestsOnly(profile_));

    web_ = new QWebEngineView(this);
    web_->setObjectName(QStringLiteral("adWebView"));
    web_->setAcceptDrops(false);
    keepOutOfFocus(web_);
    web_->installEventFilter(this);
    auto* page = new AdWebPage(profile_, web_);
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    // A failed load (a dead server, a refused redirect) leaves the page shown as it was.
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    // Addresses of other programs' schemes are never handed to the desktop from inside the ad.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    web_->setPage(page);
    for (QWidget* child : web_->findChildren<QWidget*>()) keepOutOfFocus(child);

    connect(web_, &QWebEngineView::titleChanged, this, &AdPanel::titleChanged);
    connect(page, &QWebEnginePage::loadingChanged, this, &AdPanel::loadingChanged);
    // Our own picture, over the web view while the ad page cannot be had.
    fallback_ = new QLabel(this);
    fallback_->setObjectName(QStringLiteral("adFallback"));
    fallback_->setPixmap(QPixmap(QString::fromLatin1(zivi::art::kAdFallback)));
    fallback_->setScaledContents(true);
    fallback_->setAttribute(Qt::WA_TransparentForMouseEvents);
    fallback_->hide();
    connect(web_, &QWebEngineView::loadFinished, this, [this] {
        if (adPending_ && web_->url() == BlankPage) loadAdPage();
    });
    place();
    web_->show();
    adPending_ = true;
    web_->load(BlankPage);
}

QWidget* AdPanel::fallback() const { return fallback_; }

bool AdPanel::showsFallback() const { return fallback_ && !fallback_->isHidden(); }

void AdPanel::loadingChanged(const QWebEngineLoadingInfo& info) {
    // Only the ad page counts (the blank page before it is no ad).
    if (info.url() == BlankPage) return;
    const bool httpError = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && info.errorCode() >= 400;
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus || (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && httpError)) {
        fallback_->show();
        fallback_->raise();
    } else if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
        fallback_->hide();
    }
}

void AdPanel::reload() {
    if (web_) loadAdPage();
}

void AdPanel::loadAdPage() {
    adPending_ = false;
    web_->load(adPage_);
}

void AdPanel::place() {
    const qreal scale = view_->boardScale();
    setGeometry(view_->viewportTransform().mapRect(QRectF(BoardRect)).toRect());
    if (fallback_) fallback_->setGeometry(rect());
    if (!web_) return;
    web_->setGeometry(0, 0, qRound((BoardRect.width() + WebOverhang) * scale),
                      qRound((BoardRect.height() + WebOverhang) * scale));
    if (!qFuzzyCompare(web_->zoomFactor(), scale)) web_->setZoomFactor(scale);
}

void AdPanel::titleChanged(const QString& title) {
    const QUrl url = online::LinkTitleTarget(title);
    if (url.isValid() && QDesktopServices::openUrl(url)) emit linkOpened(url);
}

void AdPanel::keepOutOfFocus(QWidget* widget) {
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setContextMenuPolicy(Qt::NoContextMenu);
}

bool AdPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::Resize) {
        place();
    } else if (watched == web_ && event->type() == QEvent::ChildPolished) {
        // The widget the engine draws into arrives with the page and would take the keyboard
        // (polished: its own constructor has set its focus policy by then).
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) keepOutOfFocus(child);
    }
    return QWidget::eventFilter(watched, event);
}
