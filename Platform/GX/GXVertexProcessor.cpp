/*
 * Takes a decoded vertex through the current state to clip space, colours and texture coordinates.
 * Transform first moves the position to eye space, since projection, fog depth and lighting all
 * start from there. Texture coordinates come last, because a generator may use the colours already
 * written to the output.
 */
#include "Platform/GX/GXVertexProcessor.h"

#include <cmath>

#include "Platform/GX/GXLighting.h"

namespace GXImpl {

namespace {

// Rows of the matrix memory starting at row id (clamped so that three rows exist).
const f32 (*MatrixAt(const GXState& state, u32 id))[4] {
    // An id too near the end falls back to the matrix at row 0, not to the last one that fits.
    if (id > static_cast<u32>(kMatrixRows - 3)) id = 0;
    return &state.matrixRows[id];
}

void GenerateTexCoord(const GXState& state, const TexGen& gen, u32 mtxId, const FetchedVertex& in,
                      const TransformedVertex& partial, f32 out[3]) {
    // A two-component source becomes (s, t, 1, 1), so the third and fourth matrix columns both act
    // as offsets: s = 0.2 with row {1, 0, 0.5, 0.25} gives 0.95. Position and normal replace the
    // third value but keep the 1 that applies the translation.
    f32 src[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    switch (gen.src) {
    case GX_TG_POS: src[0] = in.pos[0]; src[1] = in.pos[1]; src[2] = in.pos[2]; break;
    case GX_TG_NRM: src[0] = in.normal[0]; src[1] = in.normal[1]; src[2] = in.normal[2]; break;
    case GX_TG_COLOR0: case GX_TG_COLOR1: {
        const f32* c = partial.color[gen.src - GX_TG_COLOR0];
        src[0] = c[0] / 255.0f; src[1] = c[1] / 255.0f;
        break;
    }
    default:
        if (gen.src >= GX_TG_TEX0 && gen.src <= GX_TG_TEX7) {
            src[0] = in.tex[gen.src - GX_TG_TEX0][0];
            src[1] = in.tex[gen.src - GX_TG_TEX0][1];
        } else {
            src[0] = src[1] = 0.0f;  // binormal, tangent and bump sources are not generated
        }
        break;
    }

    f32 s, t, q;
    // The bound asks for three readable rows even when the function uses two; an id beyond it
    // passes the source through unchanged.
    if (mtxId == GX_IDENTITY || mtxId >= static_cast<u32>(kMatrixRows - 2)) {
        s = src[0];
        t = src[1];
        q = gen.func == GX_TG_MTX3x4 ? src[2] : 1.0f;
    } else {
        const f32(*m)[4] = &state.matrixRows[mtxId];
        s = m[0][0] * src[0] + m[0][1] * src[1] + m[0][2] * src[2] + m[0][3] * src[3];
        t = m[1][0] * src[0] + m[1][1] * src[1] + m[1][2] * src[2] + m[1][3] * src[3];
        q = gen.func == GX_TG_MTX3x4 ? m[2][0] * src[0] + m[2][1] * src[1] + m[2][2] * src[2] + m[2][3] * src[3]
                                      : 1.0f;
    }
    if (gen.func != GX_TG_MTX3x4 && gen.func != GX_TG_MTX2x4) {
        s = t = 0.0f;
        q = 1.0f;
    }
    if (gen.normalize) {
        f32 len = std::sqrt(s * s + t * t + q * q);
        // A zero vector has no direction and is left alone, as dividing by its length would give
        // NaN.
        if (len > 0.0f) {
            s /= len; t /= len; q /= len;
        }
    }
    if (gen.postMtx != GX_PTIDENTITY && gen.postMtx >= 64 && gen.postMtx - 64u <= static_cast<u32>(kPostMatrixRows - 3)) {
        const f32(*p)[4] = &state.postMatrixRows[gen.postMtx - 64];
        // All three sums need the old s, t and q, hence the temporaries.
        f32 ps = p[0][0] * s + p[0][1] * t + p[0][2] * q + p[0][3];
        f32 pt = p[1][0] * s + p[1][1] * t + p[1][2] * q + p[1][3];
        f32 pq = p[2][0] * s + p[2][1] * t + p[2][2] * q + p[2][3];
        s = ps; t = pt; q = pq;
    }
    out[0] = s;
    out[1] = t;
    out[2] = q;
}

}  // namespace

void GXVertexProcessor::Transform(const GXState& state, const FetchedVertex& in, TransformedVertex& out) {
    u32 mtxId = in.hasPosMtx ? in.posMtx : state.currentPosMtx;
    const f32(*m)[4] = MatrixAt(state, mtxId);
    f32 eye[3];
    for (int r = 0; r < 3; ++r) eye[r] = m[r][0] * in.pos[0] + m[r][1] * in.pos[1] + m[r][2] * in.pos[2] + m[r][3];

    const f32* p = state.proj;
    if (state.projType == GX_PERSPECTIVE) {
        out.clip[0] = p[0] * eye[0] + p[1] * eye[2];
        out.clip[1] = p[2] * eye[1] + p[3] * eye[2];
        out.clip[2] = p[4] * eye[2] + p[5];
        // The eye looks along negative z, so w is positive in front of it: a vertex at eye z -10
        // gets w 10.
        out.clip[3] = -eye[2];
    } else {
        out.clip[0] = p[0] * eye[0] + p[1];
        out.clip[1] = p[2] * eye[1] + p[3];
        out.clip[2] = p[4] * eye[2] + p[5];
        out.clip[3] = 1.0f;
    }
    out.eyeDepth = -eye[2];

    if (state.numChans > 0) {
        // Matches the slot LoadNrmMtx fills. The remainder keeps the index inside the table, as an
        // id from the vertex can be anything up to 255.
        const f32(*nm)[3] = state.normalMatrices[(mtxId / 3) % kNormalMatrices];
        f32 n[3];
        for (int r = 0; r < 3; ++r) n[r] = nm[r][0] * in.normal[0] + nm[r][1] * in.normal[1] + nm[r][2] * in.normal[2];
        GXLighting::Compute(state, eye, n, in, out);
    } else {
        // Without colour channels the output still needs defined values, since its storage is
        // reused.
        for (auto& c : out.color) c[0] = c[1] = c[2] = c[3] = 0.0f;
    }

    for (u32 i = 0; i < state.numTexGens && i < static_cast<u32>(kMaxTexGens); ++i) {
        const TexGen& gen = state.texGens[i];
        // The id is looked up by generator, not by source: texMtx[2] serves generator 2 even when
        // that one reads GX_TG_TEX0.
        u32 texMtx = in.hasTexMtx[i] ? in.texMtx[i] : gen.mtx;
        GenerateTexCoord(state, gen, texMtx, in, out, out.tex[i]);
    }
}

}  // namespace GXImpl
