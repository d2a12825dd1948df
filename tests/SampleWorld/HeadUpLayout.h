// Where the game's quick-race head-up layout (data/menu/X2_OverPrint.txt, 640 x 448 units)
// may draw over the race picture, so that a picture test leaves those pixels out: its
// coloured pictures along the top and the bottom, the lap times and the lap count down the
// left, the positions and condition bars at the top right, the steering wheel and the track
// map's window with the speed on the right, the opponent flag (its driver's name over a bar)
// that marks a car, and the message texts under the car. Texts are taken as tall as their
// font.
#pragma once

namespace HeadUpLayout {

struct Rect {
    double left, top, right, bottom;
};
inline constexpr Rect kAreas[] = {{15, 15, 565, 49},    {15, 399, 465, 433},  {0, 55, 235, 240},
                                  {355, 55, 640, 150},  {570, 200, 630, 260}, {460, 250, 630, 440},
                                  {235, 170, 425, 216}, {145, 330, 515, 352}, {265, 355, 475, 377},
                                  {165, 380, 475, 402}};

// Whether the picture's pixel (x, y) may be under the layout. The menu player's camera
// puts the layout's 448 units on the picture: 640 wide and 480 x 420 / 388 high, lowered
// by 45 - 14 x (388 / 420) units.
inline bool Covers(int x, int y) {
    const double ratio = 388.0 / 420.0;
    const double units = (y + 0.5) * (480.0 * 420.0 / 388.0) / 480.0 - (45.0 - 14.0 * ratio);
    for (const Rect& a : kAreas)
        if (x + 0.5 >= a.left && x + 0.5 <= a.right && units >= a.top && units <= a.bottom) return true;
    return false;
}

}  // namespace HeadUpLayout
