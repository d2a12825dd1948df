// A rectangle of the menus: left, top, right, bottom, with y growing downwards.
#pragma once

template <class T>
struct TQW_Rect {
    T left, top, right, bottom;

    T Width() const { return right - left; }
    T Height() const { return bottom - top; }
};
