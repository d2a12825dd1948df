// The four-byte colour of the movies' records, kept blue, green, red, alpha. File colour
// records and the engine colour (NOX::GColor) are red, green, blue, alpha: every
// conversion exchanges the first and third bytes.
#pragma once
#include "Core/GColor.h"

struct QW_RGB {
    unsigned char b, g, r, a;

    NOX::GColor ToGColor() const { return NOX::GColor(r, g, b, a); }
};
static_assert(sizeof(QW_RGB) == 4, "a movie colour is four bytes");
