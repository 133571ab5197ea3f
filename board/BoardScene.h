#pragma once
// The board: a fixed 800 x 575 scene holding one item per card, the bomb pictures, the effect
// sprites, the players' labels and counters, the mission, shuffle and common boxes, the result
// panel, the menu buttons and the wait panel of the end button. Typed methods change what it
// shows; only the timeline player calls them during a replay, and snapTo() sets everything from
// the engine's state at once.

#include "records/AppConfig.h"
#include "replay/HandState.h"
#include "replay/Replay.h"

#include <QGraphicsScene>
#include <QImage>

class QGraphicsProxyWidget;

class BoardScene : public QGraphicsScene {
    Q_OBJECT
public:
    static constexpr int Width = 800, Height = 575;

    // Loads the board's pictures from the game folder's images.
    explicit BoardScene(const AppFolders& folders, QObject* parent = nullptr);
    ~BoardScene() override;

    // The board picture as loaded (what a panel's shadow darkens).
    const QImage& boardPicture() const;

    // A widget shown over the board with its top-left corner at `at` (the record info panel at
    // 183, 64; the ad panel at 587, 261); hidden until the caller shows it.
    QGraphicsProxyWidget* addPanel(QWidget* widget, QPoint at);

signals:
    void emblemPressed();      // a mouse button went down on the emblem
    void emblemClicked();      // the emblem was clicked: open a record
    void boardDoubleClicked(); // a double click on the board outside every item that takes it
    void boardPressed();       // a mouse button went down on the board
    void menuPressed(MenuButton button);
    void resultClosePressed();  // a press on the result panel's close rectangle
    void resultCloseReleased(); // ... and its release there: the replay ends

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    struct Items;
    std::unique_ptr<Items> d;
};
