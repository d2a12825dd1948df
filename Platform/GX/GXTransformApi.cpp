// Matrices, projection, viewport, scissor, culling and clipping.
#include <cstring>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXCommand.h"
#include "Platform/GX/GXState.h"

namespace GXImpl {

void Exec::LoadPosMtx(MtxRows m, u32 id) {
    // The id counts single rows, and a matrix needs three of them. A load that would run past the
    // end is dropped whole, so the old rows stay in place.
    if (id > static_cast<u32>(kMatrixRows - 3)) return;
    std::memcpy(State().matrixRows[id], m.m, sizeof m.m);
}

void Exec::LoadNrmMtx(Mtx33Rows m, u32 id) {
    // Normal matrices are stored whole, one for three ids: id 0 goes to slot 0, id 3 to slot 1, id
    // 6 to slot 2. Transform divides the position-matrix id the same way, which pairs the two.
    u32 slot = id / 3;
    if (slot >= static_cast<u32>(kNormalMatrices)) return;
    std::memcpy(State().normalMatrices[slot], m.m, sizeof m.m);
}

void Exec::LoadTexMtx(MtxRows m, u32 id, u32 type) {
    GXState& st = State();
    // Ids from 64 up address the post-transform rows, 64 being row 0. Three rows are copied here
    // whatever the type says.
    if (id >= 64) {
        u32 row = id - 64;
        if (row > static_cast<u32>(kPostMatrixRows - 3)) return;
        std::memcpy(st.postMatrixRows[row], m.m, sizeof m.m);
        return;
    }
    // A 2x4 load leaves the row after it untouched, so another matrix may start there.
    u32 rows = type == GX_MTX2x4 ? 2 : 3;
    if (id + rows > static_cast<u32>(kMatrixRows)) return;
    std::memcpy(st.matrixRows[id], m.m, rows * sizeof m.m[0]);
}

void Exec::SetCurrentMtx(u32 id) {
    if (id > static_cast<u32>(kMatrixRows - 3)) return;
    State().currentPosMtx = id;
}

void Exec::SetProjection(ProjArgs p, u32 type) {
    GXState& st = State();
    std::memcpy(st.proj, p.p, sizeof st.proj);
    st.projType = type == GX_PERSPECTIVE ? GX_PERSPECTIVE : GX_ORTHOGRAPHIC;
}

void Exec::SetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ) {
    GXState& st = State();
    st.vpLeft = left;
    st.vpTop = top;
    st.vpWidth = width;
    st.vpHeight = height;
    st.vpNear = nearZ;
    st.vpFar = farZ;
}

void Exec::SetScissor(u32 left, u32 top, u32 width, u32 height) {
    GXState& st = State();
    st.scissorLeft = left;
    st.scissorTop = top;
    st.scissorWidth = width;
    st.scissorHeight = height;
}

void Exec::SetCullMode(u32 mode) { State().cullMode = mode & 3; }

void Exec::SetClipMode(u32 mode) { State().clipEnabled = mode == GX_CLIP_ENABLE; }

}  // namespace GXImpl

using GXImpl::MtxRows;

void GXLoadPosMtxImm(const f32 mtx[3][4], u32 id) {
    MtxRows m;
    std::memcpy(m.m, mtx, sizeof m.m);
    GX_SUBMIT(LoadPosMtx, m, id);
}

void GXLoadNrmMtxImm(const f32 mtx[3][4], u32 id) {
    GXImpl::Mtx33Rows m;
    // Leaves out the fourth column, so both normal loaders submit the same 3x3 form.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] = mtx[r][c];
    GX_SUBMIT(LoadNrmMtx, m, id);
}

void GXLoadNrmMtxImm3x3(const f32 mtx[3][3], u32 id) {
    GXImpl::Mtx33Rows m;
    std::memcpy(m.m, mtx, sizeof m.m);
    GX_SUBMIT(LoadNrmMtx, m, id);
}

void GXLoadTexMtxImm(const f32 mtx[][4], u32 id, GXTexMtxType type) {
    MtxRows m;
    std::memset(&m, 0, sizeof m);
    // The caller's 2x4 array may end after two rows, so the third is not read from it and stays
    // zero. Ids from 64 up need three source rows even when the type is GX_MTX2x4.
    u32 rows = (id < 64 && type == GX_MTX2x4) ? 2 : 3;
    std::memcpy(m.m, mtx, rows * sizeof m.m[0]);
    GX_SUBMIT(LoadTexMtx, m, id, type);
}

void GXSetCurrentMtx(u32 id) { GX_SUBMIT(SetCurrentMtx, id); }

void GXSetProjection(const f32 mtx[4][4], GXProjectionType type) {
    GXImpl::ProjArgs p;
    // Six of the sixteen values are kept. Perspective takes the third column, which Transform
    // multiplies by eye z; orthographic takes the fourth, which it adds as a constant. The stored
    // type must therefore match the way these were picked.
    if (type == GX_PERSPECTIVE) {
        p.p[0] = mtx[0][0]; p.p[1] = mtx[0][2];
        p.p[2] = mtx[1][1]; p.p[3] = mtx[1][2];
    } else {
        p.p[0] = mtx[0][0]; p.p[1] = mtx[0][3];
        p.p[2] = mtx[1][1]; p.p[3] = mtx[1][3];
    }
    p.p[4] = mtx[2][2];
    p.p[5] = mtx[2][3];
    GX_SUBMIT(SetProjection, p, type);
}

void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ) {
    GX_SUBMIT(SetViewport, left, top, width, height, nearZ, farZ);
}

void GXSetScissor(u32 left, u32 top, u32 width, u32 height) { GX_SUBMIT(SetScissor, left, top, width, height); }

void GXGetScissor(u32* left, u32* top, u32* width, u32* height) {
    // Reads the state directly instead of submitting a command; a null pointer skips its value.
    const GXImpl::GXState& st = GXImpl::State();
    if (left) *left = st.scissorLeft;
    if (top) *top = st.scissorTop;
    if (width) *width = st.scissorWidth;
    if (height) *height = st.scissorHeight;
}

void GXSetCullMode(GXCullMode mode) { GX_SUBMIT(SetCullMode, mode); }
void GXSetClipMode(GXClipMode mode) { GX_SUBMIT(SetClipMode, mode); }
