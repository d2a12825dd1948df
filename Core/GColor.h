// A colour as four bytes red, green, blue, alpha, in that order in memory; handed to
// the graphics processor unchanged.
#pragma once
#include <cstdint>
#include <cstring>

namespace NOX {

struct GColor {
    unsigned char r, g, b, a;

    // Leaves the bytes unset.
    GColor() = default;
    constexpr GColor(unsigned char r_, unsigned char g_, unsigned char b_, unsigned char a_) : r(r_), g(g_), b(b_), a(a_) {}

    const unsigned char& GetRed() const { return r; }
    const unsigned char& GetGreen() const { return g; }
    const unsigned char& GetBlue() const { return b; }
    const unsigned char& GetAlpha() const { return a; }

    // The four bytes as one word in the host's order (what a 32-bit slot holding the colour contains).
    uint32_t AsWord() const {
        uint32_t w;
        std::memcpy(&w, this, sizeof w);
        return w;
    }
    static GColor FromWord(uint32_t w) {
        GColor c;
        std::memcpy(&c, &w, sizeof c);
        return c;
    }
};
static_assert(sizeof(GColor) == 4, "a colour is four bytes");

inline bool operator==(const GColor& x, const GColor& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
inline bool operator!=(const GColor& x, const GColor& y) { return !(x == y); }

}  // namespace NOX
