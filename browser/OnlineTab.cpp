#include "browser/OnlineTab.h"

#include "board/Dialogs.h"
#include "browser/online/OnlineList.h"

#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

// Places given in twips, shown in pixels.
QRect twips(int x, int y, int w, int h) { return QRect(x / 15, y / 15, w / 15, h / 15); }

} // namespace

OnlineTab::OnlineTab(const AppFolders& folders, const ServerUrls& urls, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), folders_(folders), urls_(urls), dialogs_(dialogs) {
    auto* frame = new QGroupBox(this);
    frame->setGeometry(twips(120, 6480, 2775, 2055));
    auto* legend = new QLabel(QStringLiteral("파랑색 - 다운로드한 기보"), frame);
    legend->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    legend->move(twips(240, 240, 0, 0).topLeft());
    auto make = [&](const QString& text, QRect at) {
        auto* b = new QPushButton(text, frame);
        b->setGeometry(at);
        return b;
    };
    openDownloads_ = make(QStringLiteral("다운로드 폴더열기"), twips(240, 600, 2295, 360));
    deleteDownloads_ = make(QString::fromUtf8(online::DeleteDownloadsCaption), twips(240, 960, 2295, 360));
    legendPage_ = make(QStringLiteral("전설의 기록"), twips(240, 1440, 2295, 480));

    connect(openDownloads_, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(folders_.DownloadDir)); });
    connect(deleteDownloads_, &QPushButton::clicked, this, [this] {
        if (!dialogs_.question(window(), folders_.Title, QString::fromUtf8(online::DeleteDownloadsQuestion))) return;
        online::DeleteDownloadedFiles(folders_.DownloadDir);
        dialogs_.information(window(), folders_.Title, QString::fromUtf8(online::DeleteDownloadsDone));
    });
    connect(legendPage_, &QPushButton::clicked, this, [this] {
        const QUrl page = online::WebAddressToOpen(urls_.CategoryPage);
        if (page.isValid()) QDesktopServices::openUrl(page);
    });
}

QPushButton* OnlineTab::button(Button b) const {
    switch (b) {
    case OpenDownloads: return openDownloads_;
    case DeleteDownloads: return deleteDownloads_;
    case LegendPage: return legendPage_;
    }
    return nullptr;
}
