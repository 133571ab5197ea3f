#include "app/Thumbnails.h"

#include "board/BoardScene.h"
#include "replay/Session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The ad box of the board picture, which the window's ad panel covers: plain wood in a picture.
constexpr QRectF AdBox(586, 257, 214, 197);
// The cached pictures are JPEG files of this quality: about a tenth of a PNG's size, and read back
// as fast.
constexpr int Quality = 90;

} // namespace

Thumbnailer::Thumbnailer(const AppFolders& folders, const QString& cacheDir)
    : folders_(folders), dir_(cacheDir.isEmpty() ? DefaultCacheDir() : cacheDir) {}

Thumbnailer::~Thumbnailer() = default;

QString Thumbnailer::DefaultCacheDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/zivi/thumbnails");
}

QString Thumbnailer::ContentHash(const GameRecord& record) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString* field : {&record.P1, &record.P2, &record.whatoo, &record.runs, &record.options}) {
        hash.addData(field->toUtf8());
        hash.addData(QByteArrayView("\x1f", 1));
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

QString Thumbnailer::cacheFile(qint64 nums, const GameRecord& record) const {
    return dir_ + QLatin1Char('/') + QString::number(nums) + QLatin1Char('-') + ContentHash(record) +
           QStringLiteral(".jpg");
}

QImage Thumbnailer::draw(const GameRecord& record) {
    if (record.whatoo.isEmpty()) return {};
    ReplaySession session;
    session.load(record);
    session.seek(session.moveCount());
    if (!board_) {
        board_ = std::make_unique<BoardScene>(folders_);
        board_->setMenuButtonsVisible(false);
    }
    board_->snapTo(session.state());
    QImage img(Width, Height, QImage::Format_RGB32);
    const qreal scale = qreal(Width) / BoardScene::Width;
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        board_->render(&p, QRectF(img.rect()), QRectF(0, 0, BoardScene::Width, BoardScene::Height));
    }
    // The empty ad box as plain wood: the board's row just above it, drawn at full size and
    // repeated down the box.
    const QRect box = QRectF(AdBox.topLeft() * scale, AdBox.bottomRight() * scale).toAlignedRect() & img.rect();
    QImage wood(int(AdBox.width()), 1, QImage::Format_RGB32);
    {
        QPainter p(&wood);
        board_->render(&p, QRectF(wood.rect()), QRectF(AdBox.left(), AdBox.top() - 1, AdBox.width(), 1));
    }
    const QImage row = wood.scaled(box.width(), 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    {
        QPainter p(&img);
        for (int y = box.top(); y <= box.bottom(); ++y) p.drawImage(box.left(), y, row);
    }
    return img;
}

QImage Thumbnailer::thumbnail(qint64 nums, const GameRecord& record) {
    const QString file = cacheFile(nums, record);
    QImage cached;
    if (cached.load(file, "JPG") && cached.size() == QSize(Width, Height)) return cached.convertToFormat(QImage::Format_RGB32);
    const QImage img = draw(record);
    if (img.isNull()) return img;
    // Stored whole or not at all; a folder that cannot be written only costs the next drawing.
    if (QDir().mkpath(dir_)) {
        QSaveFile out(file);
        if (out.open(QIODevice::WriteOnly) && img.save(&out, "JPG", Quality)) out.commit();
    }
    return img;
}
