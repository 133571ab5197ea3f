// The picture files of the game folder's images/ folder, apart from the card sheet. Sizes are given
// at scale 1; with `scale` 2 the same drawing makes the double-size picture (twice the width and
// height) of the board's double-size set.
#pragma once

#include <QImage>

namespace zivi::art {

QImage BoardPicture(int scale = 1);     // GAME2.JPG, 800 x 575
QImage MissionFrames(int scale = 1);    // MIS.jpg, 6 frames of 210 x 115 side by side
QImage ShuffleFrames(int scale = 1);    // MIX.JPG, 2 frames of 135 x 136
QImage GoNumberStrip(int scale = 1);    // GONUM.GIF, 13 cells of 130 x 90 on magenta
QImage ResultPanel(int scale = 1);      // RESULT.jpg, 306 x 208
QImage ChongtongPanel(int scale = 1);   // TONG.gif, 223 x 148
QImage ShakePanel(int scale = 1);       // WAVEOK.gif, 223 x 148
QImage MissionRateStrip(int scale = 1); // MNUM.gif, 5 cells of 55 x 55 (rates 2 to 6)
QImage MissionMark(bool success, int scale = 1); // O.gif / X.gif, 44 x 44, transparent outside the mark

// Where the mission frames leave room for the cards and the rate (frame 5 and the cells of
// MNUM.gif share its background colour).
QColor MissionPanelColour();

} // namespace zivi::art
