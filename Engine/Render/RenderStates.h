// The render states the device keeps for the graphics processor: four families of keys
// sharing one key space (0 to 64), the level of values and dirty marks the device's
// state stack is made of, and the tables that turn engine values into the graphics
// processor's.
//
// A state's value travels as a pointer-sized word: an integer, a boolean (0 or 1), a
// colour's four bytes or a float's bits in its low 32 bits, or a texture pointer. The
// helpers below build and read such words.
#pragma once
#include <cstdint>
#include <cstring>

#include "Core/GColor.h"
#include "Platform/Types.h"

namespace NOX {

// Pixel tests: keys 0 to 24.
enum eRenderStatePixelTest {
    eRSPT_COLORWRITEMASK = 0,   // bits 0 to 2 red, green, blue; bit 3 alpha
    eRSPT_ZENABLE = 1,          // depth test on
    eRSPT_ZWRITEENABLE = 2,     // depth writes on
    eRSPT_ZFUNC = 3,            // depth comparison (eCmpFunc)
    eRSPT_STORED_FIRST = 4,     // 4 to 19 are kept but never sent
    eRSPT_STORED_LAST = 19,
    eRSPT_ALPHATESTENABLE = 20,
    eRSPT_ALPHAREF = 21,        // 0 to 255
    eRSPT_ALPHAFUNC = 22,       // alpha comparison (eCmpFunc)
    eRSPT_ALPHA_23 = 23,        // kept, never sent
    eRSPT_ALPHA_24 = 24,        // kept, never sent
};

// Fog: keys 25 to 32.
enum eRenderStateFog {
    eRSF_FOGENABLE = 25,
    eRSF_FOGCOLOR = 26,         // GColor
    eRSF_FOG_27 = 27,           // kept, never sent
    eRSF_FOGSTART = 28,         // float
    eRSF_FOGEND = 29,           // float
    eRSF_FOGDENSITY = 30,       // float, kept, never sent
    eRSF_FOG_31 = 31,           // kept, never sent
    eRSF_FOGMODE = 32,          // eFogMode
};

// Blending: keys 33 to 42.
enum eRenderStateBlend {
    eRSB_BLENDENABLE = 33,
    eRSB_SRCBLEND = 34,         // eBlendFactor
    eRSB_DESTBLEND = 35,        // eBlendFactor
    eRSB_BLENDOP = 36,          // eBlendOp
    eRSB_STORED_FIRST = 37,     // 37 to 42 are kept but never sent
    eRSB_STORED_LAST = 42,
};

// Everything else: keys 43 to 64.
enum eRenderStateMisc {
    eRSM_CULLMODE = 43,         // eCullMode
    eRSM_MISC_44 = 44,
    eRSM_MISC_45 = 45,
    eRSM_MISC_46 = 46,
    eRSM_CLIPPING = 47,         // clipping on
    eRSM_LIGHTING = 48,         // vertex lighting on
    eRSM_STORED_FIRST = 49,     // 49 to 58 are kept but never sent
    eRSM_STORED_LAST = 58,
    eRSM_DEPTHOFFSET = 59,      // float
    eRSM_DEPTHSCALE = 60,       // float
    eRSM_MISC_61 = 61,
    eRSM_TEXTURE = 62,          // ITexture2d* of the immediate draws, null for none
    eRSM_MISC_63 = 63,
    eRSM_MISC_64 = 64,
};

constexpr unsigned int kRenderStateCount = 65;
// Levels of the device's state stack, the base level included.
constexpr unsigned int kRenderStateLevels = 10;

// Comparison functions (depth and alpha tests).
enum eCmpFunc {
    eCMP_NEVER = 0,
    eCMP_LESS = 1,
    eCMP_EQUAL = 2,
    eCMP_LESSEQUAL = 3,
    eCMP_GREATER = 4,
    eCMP_NOTEQUAL = 5,
    eCMP_GREATEREQUAL = 6,
    eCMP_ALWAYS = 7,
};

enum eFogMode {
    eFOG_NONE = 0,
    eFOG_EXP = 1,
    eFOG_EXP2 = 2,
    eFOG_LINEAR = 3,
    eFOG_REVEXP = 4,
    eFOG_REVEXP2 = 5,
};

enum eBlendOp {
    eBLENDOP_ADD = 0,
    eBLENDOP_SUBTRACT = 1,
    // 2 to 5: no blending
};

enum eBlendFactor {
    eBLEND_ZERO = 0,
    eBLEND_ONE = 1,
    eBLEND_SRCCOLOR = 2,
    eBLEND_INVSRCCOLOR = 3,
    eBLEND_SRCALPHA = 4,
    eBLEND_INVSRCALPHA = 5,
    eBLEND_DESTALPHA = 6,
    eBLEND_INVDESTALPHA = 7,
    eBLEND_DESTCOLOR = 8,
    eBLEND_INVDESTCOLOR = 9,
    // 10 to 18: factors the graphics processor lacks; they blend as zero
    eBLEND_COUNT = 19,
};

enum eCullMode {
    eCULL_NONE = 0,
    eCULL_FRONT = 1,
    eCULL_BACK = 2,
    eCULL_ALL = 3,
};

// One level of the state stack.
struct SRenderStateLevel {
    uintptr_t auiValues[kRenderStateCount];
    u8 aucDirty[kRenderStateCount];
};

// The value every key takes on ResetRenderStates.
extern const uintptr_t g_aRenderStateDefaults[kRenderStateCount];

// Engine values -> graphics-processor values. Values come from archive records, so each
// lookup is checked: a value outside its table gives the fallback.
extern const u8 g_WIICMPFUNCTable[8];
extern const u8 g_WIIFOGMODETable[6];
extern const u8 g_WIIBLENDOPTable[6];
extern const u8 g_WIIBLENDTable[eBLEND_COUNT];
extern const u8 g_WIICULLTable[4];

template <unsigned long N>
inline u32 LookupRenderTable(const u8 (&table)[N], uintptr_t value, u32 fallback) {
    return value < N ? table[value] : fallback;
}

// Building and reading state words.
inline void* RenderStateValue(uintptr_t v) { return reinterpret_cast<void*>(v); }
inline void* RenderStateFloat(float f) {
    u32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    return RenderStateValue(bits);
}
inline void* RenderStateColor(const GColor& c) { return RenderStateValue(c.AsWord()); }
inline float RenderStateWordToFloat(uintptr_t v) {
    u32 bits = static_cast<u32>(v);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
inline uintptr_t FloatToRenderStateWord(float f) { return reinterpret_cast<uintptr_t>(RenderStateFloat(f)); }

}  // namespace NOX
