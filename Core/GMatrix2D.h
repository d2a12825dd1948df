// The matrix of two-dimensional transforms (menu movies): sixteen floats, a row-major 4x4
// matrix of row vectors with the translation in the last row; a point (x, y) maps to
// (x m00 + y m10 + m30, x m01 + y m11 + m31). The product a x b applies a first, then b.
#pragma once

namespace NOX {

struct GMatrix2D {
    float m[4][4];

    // The identity.
    GMatrix2D() {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
    }
};

}  // namespace NOX
