// The render device's state stack: setters, push and pop, reset, and the flush that
// sends the dirty keys of the current level to the graphics processor.
#include <cstring>

#include "Core/CLog.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Platform/GX/GX.h"

namespace NOX {

namespace {

// The default for keys the flush makes no call for. The flush picks its call by key and does not
// test for this value, so storing it in a key that has a call does not hold that call back.
constexpr uintptr_t kNotSent = 0xFFFFFFFFu;

// Where the fog range comes from when no camera is current.
constexpr float kDefaultFogNear = 0.01f;
constexpr float kDefaultFogFar = 3000.0f;

bool On(uintptr_t v) { return v != 0; }

}  // namespace

// Indexed by state key, so the order must follow the key numbering across all four enums. Each
// entry is a raw word: float states hold their bit pattern, as 0x3F800000 for 1.0, because
// RenderStateWordToFloat reads them back that way.
const uintptr_t g_aRenderStateDefaults[kRenderStateCount] = {
    // 0 to 24: pixel tests
    0xF, 1, 1, eCMP_LESSEQUAL,
    kNotSent, kNotSent, kNotSent, kNotSent, kNotSent, kNotSent, kNotSent, kNotSent,
    kNotSent, kNotSent, kNotSent, kNotSent, kNotSent, kNotSent, kNotSent, kNotSent,
    0, 0, eCMP_ALWAYS, 0xFF, 1,
    // 25 to 32: fog
    0, 0, 0, 0x00000000u /* 0.0 */, 0x3F800000u /* 1.0 */, 0x3F800000u /* 1.0 */, 0, eFOG_EXP,
    // 33 to 42: blending
    1, eBLEND_ONE, eBLEND_ZERO, eBLENDOP_ADD, kNotSent, kNotSent, kNotSent, kNotSent, kNotSent, kNotSent,
    // 43 to 64: the rest
    eCULL_NONE, kNotSent, kNotSent, kNotSent, 1, 0,
    kNotSent, kNotSent, kNotSent, kNotSent, kNotSent, kNotSent, kNotSent, kNotSent, kNotSent, kNotSent,
    0x00000000u /* 0.0 */, 0x3F800000u /* 1.0 */, kNotSent, 0, kNotSent, kNotSent,
};

const u8 g_WIICMPFUNCTable[8] = {GX_NEVER, GX_LESS, GX_EQUAL, GX_LEQUAL, GX_GREATER, GX_NEQUAL, GX_GEQUAL, GX_ALWAYS};
const u8 g_WIIFOGMODETable[6] = {GX_FOG_NONE, GX_FOG_EXP, GX_FOG_EXP2, GX_FOG_LIN, GX_FOG_REVEXP, GX_FOG_REVEXP2};
// Only the first two operations have a hardware mode. The other four give GX_BM_NONE, which writes
// the source unblended even while blending is enabled.
const u8 g_WIIBLENDOPTable[6] = {GX_BM_BLEND, GX_BM_SUBTRACT, GX_BM_NONE, GX_BM_NONE, GX_BM_NONE, GX_BM_NONE};
// Indexed by the engine's blend factor. Entries 10 to 18 have no hardware counterpart here and
// become GX_BL_ZERO.
const u8 g_WIIBLENDTable[eBLEND_COUNT] = {
    GX_BL_ZERO,     GX_BL_ONE,         GX_BL_SRCCLR,   GX_BL_INVSRCCLR, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA,
    GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, GX_BL_DSTCLR,   GX_BL_INVDSTCLR, GX_BL_ZERO,     GX_BL_ZERO,
    GX_BL_ZERO,     GX_BL_ZERO,        GX_BL_ZERO,     GX_BL_ZERO,      GX_BL_ZERO,     GX_BL_ZERO,
    GX_BL_ZERO,
};
const u8 g_WIICULLTable[4] = {GX_CULL_NONE, GX_CULL_FRONT, GX_CULL_BACK, GX_CULL_ALL};

// ---- setters and the stack

int CRenderDevice::SetRenderStateKey(u32 key, void* value) {
    // The callers cast their enum to unsigned, so a negative key becomes a huge one and is refused
    // here too.
    if (key >= kRenderStateCount) return -1;
    SRenderStateLevel& level = GetCurrentRenderStates();
    // The pointer itself is the value and is not read through: numbers and float bits travel in it
    // as they are. For a texture only the address is kept, and no reference is taken.
    level.auiValues[key] = reinterpret_cast<uintptr_t>(value);
    // Marked even when the value is unchanged. Nothing reaches the hardware until
    // FlushRenderStates.
    level.aucDirty[key] = 1;
    return 1;
}

int CRenderDevice::SetRenderState(eRenderStatePixelTest key, void* value, u32) {
    return SetRenderStateKey(static_cast<u32>(key), value);
}
int CRenderDevice::SetRenderState(eRenderStateFog key, void* value, u32) {
    return SetRenderStateKey(static_cast<u32>(key), value);
}
int CRenderDevice::SetRenderState(eRenderStateBlend key, void* value, u32) {
    return SetRenderStateKey(static_cast<u32>(key), value);
}
int CRenderDevice::SetRenderState(eRenderStateMisc key, void* value, u32) {
    return SetRenderStateKey(static_cast<u32>(key), value);
}

int CRenderDevice::PushRenderStates(CRenderDeviceStateContext&) {
    // The last usable index is kRenderStateLevels - 1. A refused push changes nothing, and its
    // scope keeps level 0 and so never pops.
    if (m_uiRenderStateIndex + 1 >= kRenderStateLevels) {
        CLog::OnConsole("CRenderDevice::PushRenderStates: all %u levels in use\n", kRenderStateLevels);
        return -1;
    }
    // Bound before the index moves, so it still names the level being copied.
    const SRenderStateLevel& outer = m_aRenderStates[m_uiRenderStateIndex];
    ++m_uiRenderStateIndex;
    // The dirty marks are copied with the values, so changes not yet flushed are sent from the new
    // level.
    std::memcpy(&m_aRenderStates[m_uiRenderStateIndex], &outer, sizeof outer);
    return 1;
}

int CRenderDevice::PopRenderStates(CRenderDeviceStateContext&) {
    // The base level is never removed; popping it counts as success.
    if (m_uiRenderStateIndex == 0) return 1;
    const SRenderStateLevel& inner = m_aRenderStates[m_uiRenderStateIndex];
    --m_uiRenderStateIndex;
    SRenderStateLevel& restored = m_aRenderStates[m_uiRenderStateIndex];
    for (u32 key = 0; key < kRenderStateCount; ++key) {
        restored.aucDirty[key] = restored.auiValues[key] != inner.auiValues[key] ? 1 : 0;
    }
    return 1;
}

void CRenderDevice::ResetRenderStates() {
    // The frame starts at the base level: a scope that never popped leaks nothing into
    // the next frame.
    m_uiRenderStateIndex = 0;
    // Scopes still open from before the reset must not pop levels pushed after it. A scope that
    // pushed level 1 at count 5 may later find level 1 current again, but the count is then 6 and
    // its destructor leaves the stack alone.
    ++m_uiRenderStateEpoch;
    SRenderStateLevel& level = m_aRenderStates[0];
    std::memcpy(level.auiValues, g_aRenderStateDefaults, sizeof level.auiValues);
    std::memset(level.aucDirty, 1, sizeof level.aucDirty);
    // The texture key reaches this pointer only at a flush, so the old texture is dropped here at
    // once.
    m_pImmediateTexture = nullptr;
}

// Values stay as they are; only the current level's marks are set, so the next flush repeats its
// calls whatever the hardware holds.
void CRenderDevice::InvalidateRenderStates() {
    std::memset(GetCurrentRenderStates().aucDirty, 1, sizeof GetCurrentRenderStates().aucDirty);
}

// ---- the flush

void CRenderDevice::SendColorMask(const SRenderStateLevel& level) const {
    const uintptr_t mask = level.auiValues[eRSPT_COLORWRITEMASK];
    // The hardware has one switch for all three colour channels, so a mask of 1 still writes red,
    // green and blue. Bit 8 switches alpha alone.
    GXSetColorUpdate((mask & 7) != 0 ? GX_TRUE : GX_FALSE);
    GXSetAlphaUpdate((mask & 8) != 0 ? GX_TRUE : GX_FALSE);
}

void CRenderDevice::SendDepthMode(const SRenderStateLevel& level) const {
    const u32 func = LookupRenderTable(g_WIICMPFUNCTable, level.auiValues[eRSPT_ZFUNC], GX_LEQUAL);
    GXSetZMode(On(level.auiValues[eRSPT_ZENABLE]) ? GX_TRUE : GX_FALSE, static_cast<GXCompare>(func),
               On(level.auiValues[eRSPT_ZWRITEENABLE]) ? GX_TRUE : GX_FALSE);
}

void CRenderDevice::SendAlphaTest(const SRenderStateLevel& level) const {
    if (On(level.auiValues[eRSPT_ALPHATESTENABLE])) {
        const u32 func = LookupRenderTable(g_WIICMPFUNCTable, level.auiValues[eRSPT_ALPHAFUNC], GX_ALWAYS);
        // The hardware joins two comparisons. The second always passes, so with AND the first
        // decides. The reference keeps its low 8 bits: 0x1FF becomes 0xFF.
        GXSetAlphaCompare(static_cast<GXCompare>(func), static_cast<u8>(level.auiValues[eRSPT_ALPHAREF] & 0xFF),
                          GX_AOP_AND, GX_ALWAYS, 0);
    } else {
        GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
    }
}

void CRenderDevice::SendFog(const SRenderStateLevel& level) const {
    float nearZ = kDefaultFogNear;
    float farZ = kDefaultFogFar;
    // The camera is read when the fog is sent, so a fog key must be marked before a new camera's
    // range reaches the hardware.
    if (m_pCurrentCamera) {
        nearZ = m_pCurrentCamera->GetNear();
        farZ = m_pCurrentCamera->GetFar();
    }
    const u32 type = On(level.auiValues[eRSF_FOGENABLE])
                         ? LookupRenderTable(g_WIIFOGMODETable, level.auiValues[eRSF_FOGMODE], GX_FOG_NONE)
                         : static_cast<u32>(GX_FOG_NONE);
    const GColor color = GColor::FromWord(static_cast<u32>(level.auiValues[eRSF_FOGCOLOR]));
    GXSetFog(static_cast<GXFogType>(type), RenderStateWordToFloat(level.auiValues[eRSF_FOGSTART]),
             RenderStateWordToFloat(level.auiValues[eRSF_FOGEND]), nearZ, farZ,
             GXColor{color.r, color.g, color.b, color.a});
}

void CRenderDevice::SendBlend(const SRenderStateLevel& level) const {
    if (On(level.auiValues[eRSB_BLENDENABLE])) {
        const u32 mode = LookupRenderTable(g_WIIBLENDOPTable, level.auiValues[eRSB_BLENDOP], GX_BM_NONE);
        const u32 src = LookupRenderTable(g_WIIBLENDTable, level.auiValues[eRSB_SRCBLEND], GX_BL_ONE);
        const u32 dst = LookupRenderTable(g_WIIBLENDTable, level.auiValues[eRSB_DESTBLEND], GX_BL_ZERO);
        GXSetBlendMode(static_cast<GXBlendMode>(mode), static_cast<GXBlendFactor>(src),
                       static_cast<GXBlendFactor>(dst), GX_LO_COPY);
    } else {
        // With GX_BM_NONE the factors and the logic operation have no effect.
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ONE, GX_LO_SET);
    }
}

void CRenderDevice::SendDepthScale(const SRenderStateLevel& level) const {
    GXSetZScaleOffset(RenderStateWordToFloat(level.auiValues[eRSM_DEPTHSCALE]),
                      RenderStateWordToFloat(level.auiValues[eRSM_DEPTHOFFSET]));
}

void CRenderDevice::FlushRenderStates() {
    SRenderStateLevel& level = GetCurrentRenderStates();
    u8* dirty = level.aucDirty;
    u32 key = 0;
    while (key < kRenderStateCount) {
        if (!dirty[key]) {
            ++key;
            continue;
        }
        // Cleared before the switch, because a grouped case marks its group's last key, and that
        // mark must survive until the loop reaches it.
        dirty[key] = 0;
        switch (key) {
            case eRSPT_COLORWRITEMASK:
                SendColorMask(level);
                ++key;
                break;
            case eRSPT_ZENABLE:
            case eRSPT_ZWRITEENABLE:
                // The depth mode takes keys 1 to 3 in one call; a dirty key passed over
                // here keeps its mark for the next flush.
                dirty[eRSPT_ZFUNC] = 1;
                // Grouped states send from their highest key, since the walk only goes forward.
                // With keys 1 and 2 marked, key 1 jumps to 3, which sends once; key 2 stays marked
                // and sends the same mode again at the next flush.
                key = eRSPT_ZFUNC;
                break;
            case eRSPT_ZFUNC:
                SendDepthMode(level);
                ++key;
                break;
            case eRSPT_ALPHATESTENABLE:
            case eRSPT_ALPHAREF:
                dirty[eRSPT_ALPHAFUNC] = 1;
                key = eRSPT_ALPHAFUNC;
                break;
            case eRSPT_ALPHAFUNC:
                SendAlphaTest(level);
                ++key;
                break;
            case eRSF_FOGENABLE:
            case eRSF_FOGCOLOR:
            case eRSF_FOGSTART:
            case eRSF_FOGEND:
                // GXSetFog takes every fog value at once, so a change to any of these resends them
                // all.
                dirty[eRSF_FOGMODE] = 1;
                key = eRSF_FOGMODE;
                break;
            case eRSF_FOGMODE:
                SendFog(level);
                ++key;
                break;
            case eRSB_BLENDENABLE:
            case eRSB_SRCBLEND:
            case eRSB_DESTBLEND:
                dirty[eRSB_BLENDOP] = 1;
                key = eRSB_BLENDOP;
                break;
            case eRSB_BLENDOP:
                SendBlend(level);
                ++key;
                break;
            case eRSM_CULLMODE:
                GXSetCullMode(static_cast<GXCullMode>(
                    LookupRenderTable(g_WIICULLTable, level.auiValues[eRSM_CULLMODE], GX_CULL_NONE)));
                ++key;
                break;
            case eRSM_CLIPPING:
                GXSetClipMode(On(level.auiValues[eRSM_CLIPPING]) ? GX_CLIP_ENABLE : GX_CLIP_DISABLE);
                ++key;
                break;
            case eRSM_LIGHTING:
                // The light mask is read at flush time. SetLight and SetLightsNum mark no state
                // key when they change it; they clear m_uiLastMaterial instead.
                GXSetChanCtrl(GX_COLOR0A0, On(level.auiValues[eRSM_LIGHTING]) ? GX_TRUE : GX_FALSE, GX_SRC_VTX,
                              GX_SRC_VTX, m_uiLightMask, GX_DF_NONE, GX_AF_NONE);
                ++key;
                break;
            case eRSM_DEPTHOFFSET:
            case eRSM_DEPTHSCALE:
                // There is no jump here: with both keys marked the same pair is sent twice, which
                // is harmless.
                SendDepthScale(level);
                ++key;
                break;
            case eRSM_TEXTURE:
                // No graphics call is made; the flush only publishes the pointer for immediate
                // drawing.
                m_pImmediateTexture = reinterpret_cast<ITexture2d*>(level.auiValues[eRSM_TEXTURE]);
                ++key;
                break;
            default:
                // Stored keys have no call, so the first marked one skips the rest of its block.
                // Each flush therefore clears one mark of the sixteen a reset leaves in 4 to 19.
                if (key >= eRSPT_STORED_FIRST && key <= eRSPT_STORED_LAST) {
                    key = eRSPT_ALPHATESTENABLE;  // later dirty keys of 4 to 19 keep their marks
                } else if (key >= eRSB_STORED_FIRST && key <= eRSB_STORED_LAST) {
                    key = eRSM_CULLMODE;  // likewise 37 to 42
                } else {
                    ++key;  // kept, never sent
                }
                break;
        }
    }
}

}  // namespace NOX
