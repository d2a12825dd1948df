/*
 * Transforms positions and normals by one matrix, by a weighted pair, or as weighted additions to
 * scattered output vertices. The first two gather a vertex's results in locals before writing,
 * which is what lets them work in place. The third adds to what the output holds, so the output
 * must be set to zero or to earlier contributions beforehand.
 */
#include "Engine/Scene/SkinningKernels.h"

namespace NOX {

namespace {

// Position and normal of one vertex by M, into six locals first so that the output may
// overwrite the input.
inline void Transform(const NMat& a, const float* v, float r[6]) {
    const float x = v[0], y = v[1], z = v[2], nx = v[3], ny = v[4], nz = v[5];
    for (int c = 0; c < 3; ++c) {
        r[c] = x * a.m[0][c] + y * a.m[1][c] + z * a.m[2][c] + a.m[3][c];
        // Row 3 is left out because a translation moves points, not directions.
        r[3 + c] = nx * a.m[0][c] + ny * a.m[1][c] + nz * a.m[2][c];
    }
}

}  // namespace

void ToNMat(const GMatrix& matrix, NMat& out) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) out.m[r][c] = matrix(r, c);
    }
}

void SKN1Vecs16Norms16(const NMat& matrix, const float* in, float* out, u32 count) {
    for (u32 k = 0; k < count; ++k, in += 6, out += 6) {
        float r[6];
        Transform(matrix, in, r);
        for (int i = 0; i < 6; ++i) out[i] = r[i];
    }
}

void SKN2Vecs16Norms16NoTouch(const NMat& matrixA, const NMat& matrixB, const float* weights, const float* in, float* out,
                              u32 count) {
    for (u32 k = 0; k < count; ++k, in += 6, out += 6, weights += 2) {
        float a[6], b[6];
        Transform(matrixA, in, a);
        Transform(matrixB, in, b);
        const float wA = weights[0], wB = weights[1];
        // Nothing divides by wA + wB, so weights that do not sum to 1 scale the vertex. Results of
        // 4 and 8 with weights 0.25 and 0.75 give 7.
        for (int i = 0; i < 6; ++i) out[i] = wA * a[i] + wB * b[i];
    }
}

void SKNAccVecs16Norms16Iu16(const NMat& matrix, u32 count, const float* in, float* output, const u16* targets,
                             const float* weights) {
    for (u32 k = 0; k < count; ++k, in += 6) {
        float r[6];
        Transform(matrix, in, r);
        float* target = output + static_cast<unsigned long>(targets[k]) * 6;
        const float w = weights[k];
        // Adding lets several entries name the same target, each contributing its weighted share.
        for (int i = 0; i < 6; ++i) target[i] += w * r[i];
    }
}

}  // namespace NOX
