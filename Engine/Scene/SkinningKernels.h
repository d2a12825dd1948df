// The arithmetic of software skinning: the palette reduced to 4x3 matrices, and the
// three kernels the skinned model's passes run on chunks of skin data. A vertex is six
// floats (position x, y, z, normal x, y, z); matrices act on row vectors, translation in
// row 3. No kernel renormalises normals.
#pragma once
#include "Core/GMatrix.h"
#include "Platform/Types.h"

namespace NOX {

// Rows 0 to 3, columns 0 to 2 of a GMatrix (the fourth column dropped).
struct NMat {
    float m[4][3];
};

void ToNMat(const GMatrix& matrix, NMat& out);

// out = in transformed by matrix: position (x, y, z, 1) x M, normal by the 3x3 part.
// in and out may be the same memory; count >= 1.
void SKN1Vecs16Norms16(const NMat& matrix, const float* in, float* out, u32 count);
// out = wA x (in by A) + wB x (in by B), the weights two per vertex. in and out may be
// the same memory.
void SKN2Vecs16Norms16NoTouch(const NMat& matrixA, const NMat& matrixB, const float* weights, const float* in, float* out,
                              u32 count);
// For each entry k: output vertex targets[k] += weights[k] x (in vertex k by M),
// position and normal. The caller has checked every target against the output.
void SKNAccVecs16Norms16Iu16(const NMat& matrix, u32 count, const float* in, float* output, const u16* targets,
                             const float* weights);

}  // namespace NOX
