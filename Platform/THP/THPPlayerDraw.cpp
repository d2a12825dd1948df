// Drawing the frame shown: an RGBA8 texture on a rectangle, through the graphics library.
#include "Platform/GX/GX.h"
#include "Platform/THP/THPPlayerState.h"

// Chooses the slot and copies its address, frame number and size under the lock, then draws with
// the lock released, so the threads are not held up by the graphics calls. The graphics state set
// here is not put back afterwards.
s32 THPPlayerDrawCurrentFrame(const GXRenderModeObj* mode, u32 x, u32 y, u32 polygonWidth, u32 polygonHeight) {
    THPImpl::Player& p = THPImpl::P();
    u8* texture;
    s32 frame;
    u16 width, height;
    {
        std::lock_guard<std::mutex> lock(p.lock);
        if (!mode || !p.open || p.shownSlot < 0) return -1;
        // The frame drawn stays the decoder's to keep until THPPlayerDrawDone.
        const s32 previous = p.pinnedSlot;
        p.pinnedSlot = p.shownSlot;
        // ReleaseOldSlots skips the pinned slot, so an older frame still pinned from the last draw
        // can be freed only once the pin has moved. With frame 3 pinned in slot 0 and frame 4
        // shown in slot 1, slot 0 is freed here.
        if (previous >= 0 && previous != p.shownSlot) THPImpl::ReleaseOldSlots(p);
        texture = p.texture[p.shownSlot];
        frame = p.videoFrame[p.shownSlot];
        width = static_cast<u16>(p.header.width);
        height = static_cast<u16>(p.header.height);
    }
    // Wakes the decoder, which may be waiting for the slot just freed.
    p.changed.notify_all();

    GXTexObj object;
    GXInitTexObj(&object, texture, width, height, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&object, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&object, GX_TEXMAP0);

    Mtx44 projection;
    C_MTXOrtho(projection, 0.0f, mode->efbHeight, 0.0f, mode->fbWidth, 0.0f, 1.0f);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    Mtx identity;
    C_MTXIdentity(identity);
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);

    GXSetNumChans(0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetCullMode(GX_CULL_NONE);
    GXSetColorUpdate(GX_TRUE);

    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    const f32 x0 = static_cast<f32>(x), y0 = static_cast<f32>(y);
    const f32 x1 = x0 + polygonWidth, y1 = y0 + polygonHeight;
    GXBegin(GX_QUADS, GX_VTXFMT7, 4);
    // The depth of -0.5 lies midway between the projection's near plane at 0 and far plane at 1.
    GXPosition3f32(x0, y0, -0.5f);
    GXTexCoord2f32(0.0f, 0.0f);
    GXPosition3f32(x1, y0, -0.5f);
    GXTexCoord2f32(1.0f, 0.0f);
    GXPosition3f32(x1, y1, -0.5f);
    GXTexCoord2f32(1.0f, 1.0f);
    GXPosition3f32(x0, y1, -0.5f);
    GXTexCoord2f32(0.0f, 1.0f);
    GXEnd();
    return frame;
}

void THPPlayerDrawDone() {
    // The graphics processor must have finished reading the texture before the pin is dropped, or
    // the decoder could write the next picture into it.
    GXDrawDone();
    THPImpl::Player& p = THPImpl::P();
    {
        std::lock_guard<std::mutex> lock(p.lock);
        // The pin goes first: ReleaseOldSlots would otherwise keep this slot even when its frame
        // is out of date.
        p.pinnedSlot = -1;
        THPImpl::ReleaseOldSlots(p);
    }
    p.changed.notify_all();
}
