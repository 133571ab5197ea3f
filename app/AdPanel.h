#pragma once
// The ad panel over the board's lower right: a small web view showing the
// maker's ad page. The page asks the viewer to open a link by setting its title to "LINK", a comma,
// the address, a comma and a third part; the address then opens in the user's own browser, when it
// is a web address (http or https). Nothing else the page does reaches outside the panel: it
// navigates only to web addresses (and about:blank), opens no windows, has no context menu, keeps
// nothing on disk and never takes the keyboard from the window, whose keys drive the replay.
//
// The panel is a child of the board view's viewport. It covers the board rectangle BoardRect,
// mapped through the view's transform, and follows the board when it is scaled. The web view inside
// is WebOverhang pixels wider and taller than the panel and cut off by it, so that whatever the page
// puts at its right and bottom edges stays hidden; at board scale s the page is zoomed by s.
//
// Chromium starts with the first web view, which is slow, so the panel creates none until start():
// until then it is plain white, as the blank page is. The window calls start() once it is showing,
// and reload() after every replay. When the ad page cannot be loaded (no answer, a refused
// connection, an error status), the panel shows a picture of its own instead, until an ad page
// has loaded.

#include <QRect>
#include <QUrl>
#include <QWidget>

class BoardView;
class QLabel;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

class AdPanel : public QWidget {
    Q_OBJECT
public:
    // The panel's rectangle on the board, in board pixels, and how much larger the web view is.
    static constexpr QRect BoardRect{587, 261, 214, 190};
    static constexpr int WebOverhang = 22;

    // What the web engine needs before the application object exists; the program and its tests
    // call it first thing.
    static void prepareEngine();

    explicit AdPanel(BoardView* view);
    ~AdPanel() override;

    // Creates the web view, shows the blank page and, once that has loaded, the ad page (a GET of
    // adPage). Returns at once. A second call loads the ad page again, from adPage.
    void start(const QUrl& adPage);
    // Loads the ad page again (at once, even while the blank page is still loading). Nothing before
    // start().
    void reload();

    bool started() const { return web_ != nullptr; }
    // The web view, nullptr until start().
    QWebEngineView* webView() const { return web_; }
    // The picture shown over the web view when the ad page could not be loaded.
    QWidget* fallback() const;
    bool showsFallback() const;

signals:
    // The page's title asked for this address and it was handed to the user's browser.
    void linkOpened(const QUrl& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places the panel over its board rectangle and sizes and zooms the web view to the board's scale.
    void place();
    void titleChanged(const QString& title);
    void loadAdPage();
    void loadingChanged(const QWebEngineLoadingInfo& info);
    // The web view and everything inside it take no keyboard focus and show no context menu.
    void keepOutOfFocus(QWidget* widget);

    BoardView* view_;
    QWebEngineProfile* profile_ = nullptr;
    QWebEngineView* web_ = nullptr;
    QLabel* fallback_ = nullptr;
    QUrl adPage_;
    // The ad page is to be loaded once the blank page has (nothing else asked for it since).
    bool adPending_ = false;
};
