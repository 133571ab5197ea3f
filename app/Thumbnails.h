#pragma once
// Thumbnails of hands: the final board of a record drawn offscreen by the board's own scene at a
// small size, kept on disk in the user's cache folder ($XDG_CACHE_HOME/zivi/thumbnails) under the
// record number and a hash of what the board shows of the record, so that an edited or replaced
// row is drawn anew and a memo does not matter. One scene is made once and reused for every
// drawing; it lives on the thread that made the Thumbnailer (the GUI thread).

#include "records/AppConfig.h"
#include "records/GameRecord.h"

#include <QImage>
#include <QString>

#include <memory>

class BoardScene;

class Thumbnailer {
public:
    // The thumbnail's size: the board at 0.3 of its own.
    static constexpr int Width = 240, Height = 173;

    // `cacheDir` empty: the user's cache folder.
    explicit Thumbnailer(const AppFolders& folders, const QString& cacheDir = QString());
    ~Thumbnailer();
    Thumbnailer(const Thumbnailer&) = delete;
    Thumbnailer& operator=(const Thumbnailer&) = delete;

    // From the cache, or drawn and then stored there; null when the record has no deal to show.
    QImage thumbnail(qint64 nums, const GameRecord& record);
    // Drawn now, without the cache.
    QImage draw(const GameRecord& record);

    // The cache file of a record: "<nums>-<hash>.jpg" in the cache folder.
    QString cacheFile(qint64 nums, const GameRecord& record) const;
    QString cacheDir() const { return dir_; }
    // The hash of the fields the board shows (players, deal, moves, options), 16 hex digits.
    static QString ContentHash(const GameRecord& record);
    // The cache folder when none is given.
    static QString DefaultCacheDir();

private:
    AppFolders folders_;
    QString dir_;
    std::unique_ptr<BoardScene> board_;
};
