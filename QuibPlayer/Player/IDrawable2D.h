// A two-dimensional item that the movies' drawing world draws before every movie (the
// menu background).
#pragma once

class IDrawable2D {
public:
    virtual ~IDrawable2D() {}
    virtual void Draw() = 0;
};
