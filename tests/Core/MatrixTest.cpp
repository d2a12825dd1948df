// Matrix products, determinants and inverses, and the point transforms of vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Core/GMatrix.h"
#include "Core/GVector3.h"

namespace {

// Fills the first three columns and keeps the identity's last one, (0, 0, 0, 1), so row 3 is the
// translation and w stays 1 for a transformed point.
NOX::GMatrix Affine(const float (&rows)[4][3]) {
    NOX::GMatrix m(NOX::GMatrix::IdentityFlag);
    for (unsigned int r = 0; r < 4; ++r) {
        for (unsigned int c = 0; c < 3; ++c) m(r, c) = rows[r][c];
    }
    return m;
}

TEST(Matrix, ProductsApplyTheLeftMatrixFirstAndInversesUndoThem) {
    const NOX::GMatrix scale = Affine({{2, 0, 0}, {0, 3, 0}, {0, 0, 4}, {0, 0, 0}});
    const NOX::GMatrix move = Affine({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 6, 7}});
    NOX::GVector3 p(1, 1, 1);
    p.TransformPoint(scale * move);  // scaled, then moved
    // Row 3 of the product is (5, 6, 7), added after scaling: 1*2+5 = 7, 1*3+6 = 9, 1*4+7 = 11.
    EXPECT_EQ(p, NOX::GVector3(7, 9, 11));
    NOX::GVector3 q(1, 1, 1);
    q.TransformPoint(move * scale);  // moved, then scaled
    // The translation is scaled as well: (1+5)*2 = 12, (1+6)*3 = 21, (1+7)*4 = 32.
    EXPECT_EQ(q, NOX::GVector3(12, 21, 32));
    NOX::GVector3 d(1, 1, 1);
    d.TransformVect(scale * move);
    EXPECT_EQ(d, NOX::GVector3(2, 3, 4));
    NOX::GVector3 a(1, 1, 1);
    a.TransformPointAff(scale * move);
    EXPECT_EQ(a, NOX::GVector3(7, 9, 11));

    EXPECT_FLOAT_EQ(scale.GetDeterminant(), 24.0f);
    EXPECT_FLOAT_EQ((scale * move).GetDeterminant(), 24.0f);
    // The upper 3x3 determinant is 1*(1-0) - 2*(0-12) = 25, so the inverse exists.
    const NOX::GMatrix skew = Affine({{1, 2, 0}, {0, 1, 3}, {4, 0, 1}, {-2, 8, 0.5f}});
    NOX::GMatrix inverse;
    skew.GetInverse(inverse);
    const NOX::GMatrix product = skew * inverse;
    // Indices 0, 5, 10 and 15 are the diagonal of the row-major array.
    for (unsigned int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5f) << i;
    NOX::GMatrix inverted = skew;
    inverted.Invert();
    // Exact equality: the in-place form must give the same floats as the two-matrix form.
    for (unsigned int i = 0; i < 16; ++i) EXPECT_EQ(inverted.m[i], inverse.m[i]);
    NOX::GMatrix both = skew;
    both *= inverse;
    for (unsigned int i = 0; i < 16; ++i) EXPECT_EQ(both.m[i], product.m[i]);
}

TEST(Matrix, APointWithAProjectiveWIsDividedByIt) {
    NOX::GMatrix m(NOX::GMatrix::IdentityFlag);
    m(2, 3) = 1.0f;  // w = z
    m(3, 3) = 0.0f;
    NOX::GVector3 p(2, 4, 2);
    p.TransformPoint(m);
    // w is 2 here, so (2, 4, 2) becomes (1, 2, 1).
    EXPECT_EQ(p, NOX::GVector3(1, 2, 1));
    NOX::GVector3 flat(1, 1, 0);
    flat.TransformPoint(m);  // w = 0: IEEE infinities
    // Only x is checked: z would be zero over zero, which is not a number.
    EXPECT_TRUE(std::isinf(flat.x) && flat.x > 0);
    EXPECT_EQ(NOX::GVector3(3, 4, 0).Length(), 5.0f);
    EXPECT_EQ(m.GetTranslation(), NOX::GVector3(0, 0, 0));
}

}  // namespace
