// Where the game's quick-race head-up layout (data/menu/X2_OverPrint.txt, 640 x 448 units)
// and the rpm gauge under it (data/menu/rpm_gauge_01.txt) may draw over the race picture,
// so that a picture test leaves those pixels out: the times' panel top left with the split
// under it, the positions' and the condition bars' panels top right, the steering wheel,
// the track map's panel bottom left, the gauge bottom right (its dial, needles, speed and
// lamps), and the opponent flag (its driver's name over a bar) where it marks the car
// ahead. Texts are taken as tall as their font.
#pragma once

namespace HeadUpLayout {

struct Rect {
    double left, top, right, bottom;
};
inline constexpr Rect kAreas[] = {{8, 4, 188, 108},    {432, 4, 632, 126},  {570, 200, 630, 260},
                                  {8, 288, 152, 432},  {405, 262, 630, 446}, {235, 140, 425, 186}};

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
