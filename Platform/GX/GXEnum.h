// Named values of the graphics library's arguments.
// Parameters are plain integer types so that callers may pass either these names or the
// numbers the engine's tables hold; the enumerations only give the numbers names.
#pragma once
#include "Platform/Types.h"

// Gives names to the numbers that set up vertices, matrices, lighting, texturing, pixel output and
// video modes; nothing here runs. Apart from the one-byte boolean, the argument types are aliases
// of u32, so the compiler accepts a value of one kind where another is expected. Several
// enumerators share a number, and their meaning then depends on the argument they are passed as.
// Many values carry structure (matrix rows, light bits, packed selectors), so renumbering one
// breaks arithmetic as well as lookups.
typedef u8 GXBool;
#define GX_TRUE ((GXBool)1)
#define GX_FALSE ((GXBool)0)
#define GX_ENABLE ((GXBool)1)
#define GX_DISABLE ((GXBool)0)

// ---- primitives and vertices ---------------------------------------------------------
typedef u32 GXPrimitive;
// The low three bits of each value are clear, which leaves room for a vertex format from 0 to 7 in
// a GX draw command byte: GX_TRIANGLES with GX_VTXFMT2 gives 0x92.
enum _GXPrimitive {
    GX_QUADS = 0x80,
    GX_TRIANGLES = 0x90,
    GX_TRIANGLESTRIP = 0x98,
    GX_TRIANGLEFAN = 0xA0,
    GX_LINES = 0xA8,
    GX_LINESTRIP = 0xB0,
    GX_POINTS = 0xB8,
};

typedef u32 GXVtxFmt;
enum _GXVtxFmt {
    GX_VTXFMT0, GX_VTXFMT1, GX_VTXFMT2, GX_VTXFMT3, GX_VTXFMT4, GX_VTXFMT5, GX_VTXFMT6, GX_VTXFMT7,
    GX_MAX_VTXFMT
};

typedef u32 GXAttr;
// Indexed families are contiguous: the matrix index of texture coordinate n is 1 + n and the
// coordinate itself is 13 + n, so coordinate 7 is 20, just below the array ids. A table of
// GX_VA_MAX_ATTR entries covers every value here but GX_VA_NULL, which must not be used as an
// index.
enum _GXAttr {
    GX_VA_PNMTXIDX = 0,
    GX_VA_TEX0MTXIDX, GX_VA_TEX1MTXIDX, GX_VA_TEX2MTXIDX, GX_VA_TEX3MTXIDX,
    GX_VA_TEX4MTXIDX, GX_VA_TEX5MTXIDX, GX_VA_TEX6MTXIDX, GX_VA_TEX7MTXIDX,
    GX_VA_POS = 9,
    GX_VA_NRM = 10,
    GX_VA_CLR0 = 11,
    GX_VA_CLR1 = 12,
    GX_VA_TEX0 = 13, GX_VA_TEX1, GX_VA_TEX2, GX_VA_TEX3, GX_VA_TEX4, GX_VA_TEX5, GX_VA_TEX6, GX_VA_TEX7,
    GX_POS_MTX_ARRAY = 21,
    GX_NRM_MTX_ARRAY = 22,
    GX_TEX_MTX_ARRAY = 23,
    GX_LIGHT_ARRAY = 24,
    GX_VA_NBT = 25,
    GX_VA_MAX_ATTR = 26,
    GX_VA_NULL = 0xFF,
};

typedef u32 GXAttrType;
enum _GXAttrType { GX_NONE = 0, GX_DIRECT = 1, GX_INDEX8 = 2, GX_INDEX16 = 3 };

typedef u32 GXCompCnt;
// Read together with the attribute: 1 means three components for a position, alpha present for a
// colour, and both s and t for a texture coordinate.
enum _GXCompCnt {
    GX_POS_XY = 0, GX_POS_XYZ = 1,
    GX_NRM_XYZ = 0, GX_NRM_NBT = 1, GX_NRM_NBT3 = 2,
    GX_CLR_RGB = 0, GX_CLR_RGBA = 1,
    GX_TEX_S = 0, GX_TEX_ST = 1,
};

typedef u32 GXCompType;
// Two numberings in one enumeration, the first row for numeric components and the second for
// colours. GX_U8 and GX_RGB565 are both 0, so the attribute has to be known before the value is
// decoded, and one switch cannot hold both labels.
enum _GXCompType {
    GX_U8 = 0, GX_S8 = 1, GX_U16 = 2, GX_S16 = 3, GX_F32 = 4,
    GX_RGB565 = 0, GX_RGB8 = 1, GX_RGBX8 = 2, GX_RGBA4 = 3, GX_RGBA6 = 4, GX_RGBA8 = 5,
};

// ---- matrices ------------------------------------------------------------------------
typedef u32 GXPosNrmMtx;
// Values are row addresses, not matrix numbers: a matrix of three rows takes three steps, so
// matrix n is 3 * n and GX_PNMTX9 covers rows 27 to 29.
enum _GXPosNrmMtx {
    GX_PNMTX0 = 0, GX_PNMTX1 = 3, GX_PNMTX2 = 6, GX_PNMTX3 = 9, GX_PNMTX4 = 12,
    GX_PNMTX5 = 15, GX_PNMTX6 = 18, GX_PNMTX7 = 21, GX_PNMTX8 = 24, GX_PNMTX9 = 27,
};

typedef u32 GXTexMtx;
// Continues the row numbering where the position matrices end: matrix n is 30 + 3 * n, so
// GX_TEXMTX9 covers 57 to 59 and GX_IDENTITY follows at 60.
enum _GXTexMtx {
    GX_TEXMTX0 = 30, GX_TEXMTX1 = 33, GX_TEXMTX2 = 36, GX_TEXMTX3 = 39, GX_TEXMTX4 = 42,
    GX_TEXMTX5 = 45, GX_TEXMTX6 = 48, GX_TEXMTX7 = 51, GX_TEXMTX8 = 54, GX_TEXMTX9 = 57,
    GX_IDENTITY = 60,
};

typedef u32 GXPTTexMtx;
// Post-transform matrices have their own range, 64 + 3 * n. The last one covers 121 to 123, and
// GX_PTIDENTITY at 125 is off the step of three, so it cannot be computed as matrix 20.
enum _GXPTTexMtx {
    GX_PTTEXMTX0 = 64, GX_PTTEXMTX1 = 67, GX_PTTEXMTX2 = 70, GX_PTTEXMTX3 = 73, GX_PTTEXMTX4 = 76,
    GX_PTTEXMTX5 = 79, GX_PTTEXMTX6 = 82, GX_PTTEXMTX7 = 85, GX_PTTEXMTX8 = 88, GX_PTTEXMTX9 = 91,
    GX_PTTEXMTX10 = 94, GX_PTTEXMTX11 = 97, GX_PTTEXMTX12 = 100, GX_PTTEXMTX13 = 103,
    GX_PTTEXMTX14 = 106, GX_PTTEXMTX15 = 109, GX_PTTEXMTX16 = 112, GX_PTTEXMTX17 = 115,
    GX_PTTEXMTX18 = 118, GX_PTTEXMTX19 = 121,
    GX_PTIDENTITY = 125,
};

typedef u32 GXTexMtxType;
enum _GXTexMtxType { GX_MTX3x4 = 0, GX_MTX2x4 = 1 };

typedef u32 GXProjectionType;
enum _GXProjectionType { GX_PERSPECTIVE = 0, GX_ORTHOGRAPHIC = 1 };

typedef u32 GXCullMode;
// GX_CULL_ALL is the front and back bits together (1 | 2).
enum _GXCullMode { GX_CULL_NONE = 0, GX_CULL_FRONT = 1, GX_CULL_BACK = 2, GX_CULL_ALL = 3 };

typedef u32 GXClipMode;
// The sense is the reverse of GXBool: GX_CLIP_ENABLE is 0, so passing GX_TRUE here would turn
// clipping off.
enum _GXClipMode { GX_CLIP_ENABLE = 0, GX_CLIP_DISABLE = 1 };

// ---- lighting ------------------------------------------------------------------------
typedef u32 GXChannelID;
// Values 0 to 3 address the colour or the alpha half of a channel; 4 and 5 address both halves of
// channel 0 and 1 at once.
enum _GXChannelID {
    GX_COLOR0 = 0, GX_COLOR1 = 1, GX_ALPHA0 = 2, GX_ALPHA1 = 3,
    GX_COLOR0A0 = 4, GX_COLOR1A1 = 5, GX_COLOR_ZERO = 6,
    GX_ALPHA_BUMP = 7, GX_ALPHA_BUMPN = 8,
    GX_COLOR_NULL = 0xFF,
};

typedef u32 GXColorSrc;
enum _GXColorSrc { GX_SRC_REG = 0, GX_SRC_VTX = 1 };

typedef u32 GXLightID;
// One bit per light, so that a channel can take several in a mask: GX_LIGHT0 | GX_LIGHT2 is 0x05.
// GX_MAX_LIGHT is the first bit past the lights, not their number.
enum _GXLightID {
    GX_LIGHT_NULL = 0,
    GX_LIGHT0 = 0x01, GX_LIGHT1 = 0x02, GX_LIGHT2 = 0x04, GX_LIGHT3 = 0x08,
    GX_LIGHT4 = 0x10, GX_LIGHT5 = 0x20, GX_LIGHT6 = 0x40, GX_LIGHT7 = 0x80,
    GX_MAX_LIGHT = 0x100,
};

typedef u32 GXDiffuseFn;
enum _GXDiffuseFn { GX_DF_NONE = 0, GX_DF_SIGN = 1, GX_DF_CLAMP = 2 };

typedef u32 GXAttnFn;
// Zero is not the off value here: a zeroed argument selects specular attenuation, and GX_AF_NONE
// has to be given explicitly.
enum _GXAttnFn { GX_AF_SPEC = 0, GX_AF_SPOT = 1, GX_AF_NONE = 2 };

typedef u32 GXSpotFn;
enum _GXSpotFn { GX_SP_OFF = 0, GX_SP_FLAT, GX_SP_COS, GX_SP_COS2, GX_SP_SHARP, GX_SP_RING1, GX_SP_RING2 };

typedef u32 GXDistAttnFn;
enum _GXDistAttnFn { GX_DA_OFF = 0, GX_DA_GENTLE, GX_DA_MEDIUM, GX_DA_STEEP };

// ---- texture coordinates ----------------------------------------------------------------
typedef u32 GXTexCoordID;
enum _GXTexCoordID {
    GX_TEXCOORD0, GX_TEXCOORD1, GX_TEXCOORD2, GX_TEXCOORD3,
    GX_TEXCOORD4, GX_TEXCOORD5, GX_TEXCOORD6, GX_TEXCOORD7,
    GX_MAX_TEXCOORD,
    GX_TEXCOORD_NULL = 0xFF,
};

typedef u32 GXTexGenType;
enum _GXTexGenType { GX_TG_MTX3x4 = 0, GX_TG_MTX2x4 = 1, GX_TG_BUMP0 = 2, GX_TG_SRTG = 10 };

typedef u32 GXTexGenSrc;
// Texture coordinate outputs start at 12 and the colours at 19, which leaves seven values, 12 to
// 18, for coordinates used as sources.
enum _GXTexGenSrc {
    GX_TG_POS = 0, GX_TG_NRM = 1, GX_TG_BINRM = 2, GX_TG_TANGENT = 3,
    GX_TG_TEX0 = 4, GX_TG_TEX1, GX_TG_TEX2, GX_TG_TEX3, GX_TG_TEX4, GX_TG_TEX5, GX_TG_TEX6, GX_TG_TEX7,
    GX_TG_TEXCOORD0 = 12,
    GX_TG_COLOR0 = 19, GX_TG_COLOR1 = 20,
};

// ---- texture environment ----------------------------------------------------------------
typedef u32 GXTevStageID;
enum _GXTevStageID {
    GX_TEVSTAGE0, GX_TEVSTAGE1, GX_TEVSTAGE2, GX_TEVSTAGE3, GX_TEVSTAGE4, GX_TEVSTAGE5, GX_TEVSTAGE6,
    GX_TEVSTAGE7, GX_TEVSTAGE8, GX_TEVSTAGE9, GX_TEVSTAGE10, GX_TEVSTAGE11, GX_TEVSTAGE12,
    GX_TEVSTAGE13, GX_TEVSTAGE14, GX_TEVSTAGE15,
    GX_MAX_TEVSTAGE,
};

typedef u32 GXTexMapID;
enum _GXTexMapID {
    GX_TEXMAP0, GX_TEXMAP1, GX_TEXMAP2, GX_TEXMAP3, GX_TEXMAP4, GX_TEXMAP5, GX_TEXMAP6, GX_TEXMAP7,
    GX_MAX_TEXMAP,
    GX_TEXMAP_NULL = 0xFF,
};

typedef u32 GXTevMode;
enum _GXTevMode { GX_MODULATE = 0, GX_DECAL = 1, GX_BLEND = 2, GX_REPLACE = 3, GX_PASSCLR = 4 };

typedef u32 GXTevColorArg;
// Up to GX_CC_RASA, even values are a colour and the odd value after each is the alpha of the same
// source. Zero selects the previous stage's colour; a constant zero input is GX_CC_ZERO, 15.
enum _GXTevColorArg {
    GX_CC_CPREV = 0, GX_CC_APREV, GX_CC_C0, GX_CC_A0, GX_CC_C1, GX_CC_A1, GX_CC_C2, GX_CC_A2,
    GX_CC_TEXC, GX_CC_TEXA, GX_CC_RASC, GX_CC_RASA, GX_CC_ONE, GX_CC_HALF, GX_CC_KONST, GX_CC_ZERO,
};

typedef u32 GXTevAlphaArg;
// Numbered apart from the colour arguments: texture alpha is 4 here but 9 there, so the two sets
// cannot be exchanged.
enum _GXTevAlphaArg {
    GX_CA_APREV = 0, GX_CA_A0, GX_CA_A1, GX_CA_A2, GX_CA_TEXA, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO,
};

typedef u32 GXTevOp;
enum _GXTevOp { GX_TEV_ADD = 0, GX_TEV_SUB = 1 };

typedef u32 GXTevBias;
enum _GXTevBias { GX_TB_ZERO = 0, GX_TB_ADDHALF = 1, GX_TB_SUBHALF = 2 };

typedef u32 GXTevScale;
// Not a plain shift count: 0 to 2 multiply by 1 << value, but 3 halves instead of multiplying by
// 8.
enum _GXTevScale { GX_CS_SCALE_1 = 0, GX_CS_SCALE_2 = 1, GX_CS_SCALE_4 = 2, GX_CS_DIVIDE_2 = 3 };

typedef u32 GXTevRegID;
// The previous-result register comes first, so GX_TEVREGn is n + 1.
enum _GXTevRegID { GX_TEVPREV = 0, GX_TEVREG0 = 1, GX_TEVREG1 = 2, GX_TEVREG2 = 3, GX_MAX_TEVREG };

typedef u32 GXTevKColorID;
enum _GXTevKColorID { GX_KCOLOR0 = 0, GX_KCOLOR1, GX_KCOLOR2, GX_KCOLOR3, GX_MAX_KCOLOR };

typedef u32 GXTevKColorSel;
// Values 0 to 7 are constants of (8 - value) / 8, so 3 is 5/8. Values 12 to 15 take the R, G and B
// of one konstant register. From 16 up the value is 16 + 4 * component + register, with one
// component spread over all three channels: blue of register 2 is 16 + 8 + 2 = 26.
enum _GXTevKColorSel {
    GX_TEV_KCSEL_1 = 0, GX_TEV_KCSEL_7_8, GX_TEV_KCSEL_3_4, GX_TEV_KCSEL_5_8,
    GX_TEV_KCSEL_1_2, GX_TEV_KCSEL_3_8, GX_TEV_KCSEL_1_4, GX_TEV_KCSEL_1_8,
    GX_TEV_KCSEL_K0 = 12, GX_TEV_KCSEL_K1, GX_TEV_KCSEL_K2, GX_TEV_KCSEL_K3,
    GX_TEV_KCSEL_K0_R = 16, GX_TEV_KCSEL_K1_R, GX_TEV_KCSEL_K2_R, GX_TEV_KCSEL_K3_R,
    GX_TEV_KCSEL_K0_G = 20, GX_TEV_KCSEL_K1_G, GX_TEV_KCSEL_K2_G, GX_TEV_KCSEL_K3_G,
    GX_TEV_KCSEL_K0_B = 24, GX_TEV_KCSEL_K1_B, GX_TEV_KCSEL_K2_B, GX_TEV_KCSEL_K3_B,
    GX_TEV_KCSEL_K0_A = 28, GX_TEV_KCSEL_K1_A, GX_TEV_KCSEL_K2_A, GX_TEV_KCSEL_K3_A,
};

typedef u32 GXTevKAlphaSel;
// Same layout as the colour selection, without 12 to 15: alpha takes a single component, so there
// is no whole-register choice.
enum _GXTevKAlphaSel {
    GX_TEV_KASEL_1 = 0, GX_TEV_KASEL_7_8, GX_TEV_KASEL_3_4, GX_TEV_KASEL_5_8,
    GX_TEV_KASEL_1_2, GX_TEV_KASEL_3_8, GX_TEV_KASEL_1_4, GX_TEV_KASEL_1_8,
    GX_TEV_KASEL_K0_R = 16, GX_TEV_KASEL_K1_R, GX_TEV_KASEL_K2_R, GX_TEV_KASEL_K3_R,
    GX_TEV_KASEL_K0_G = 20, GX_TEV_KASEL_K1_G, GX_TEV_KASEL_K2_G, GX_TEV_KASEL_K3_G,
    GX_TEV_KASEL_K0_B = 24, GX_TEV_KASEL_K1_B, GX_TEV_KASEL_K2_B, GX_TEV_KASEL_K3_B,
    GX_TEV_KASEL_K0_A = 28, GX_TEV_KASEL_K1_A, GX_TEV_KASEL_K2_A, GX_TEV_KASEL_K3_A,
};

typedef u32 GXTevSwapSel;
enum _GXTevSwapSel { GX_TEV_SWAP0 = 0, GX_TEV_SWAP1, GX_TEV_SWAP2, GX_TEV_SWAP3, GX_MAX_TEVSWAP };

typedef u32 GXTevColorChan;
enum _GXTevColorChan { GX_CH_RED = 0, GX_CH_GREEN = 1, GX_CH_BLUE = 2, GX_CH_ALPHA = 3 };

// ---- textures ------------------------------------------------------------------------------
typedef u32 GXTexFmt;
// Formats 8 to 10 hold palette indices and need a loaded lookup table to give colours.
enum _GXTexFmt {
    GX_TF_I4 = 0, GX_TF_I8 = 1, GX_TF_IA4 = 2, GX_TF_IA8 = 3,
    GX_TF_RGB565 = 4, GX_TF_RGB5A3 = 5, GX_TF_RGBA8 = 6,
    GX_TF_C4 = 8, GX_TF_C8 = 9, GX_TF_C14X2 = 10,
    GX_TF_CMPR = 14,
};
// Has no enumeration of its own; its values are GX_TF_C4, GX_TF_C8 and GX_TF_C14X2 above.
typedef u32 GXCITexFmt;

typedef u32 GXTlutFmt;
// Palette entry formats are numbered apart from the texture formats of the same names:
// GX_TL_RGB565 is 1 where GX_TF_RGB565 is 4.
enum _GXTlutFmt { GX_TL_IA8 = 0, GX_TL_RGB565 = 1, GX_TL_RGB5A3 = 2 };

typedef u32 GXTlut;
enum _GXTlut {
    GX_TLUT0 = 0, GX_TLUT1, GX_TLUT2, GX_TLUT3, GX_TLUT4, GX_TLUT5, GX_TLUT6, GX_TLUT7,
    GX_TLUT8, GX_TLUT9, GX_TLUT10, GX_TLUT11, GX_TLUT12, GX_TLUT13, GX_TLUT14, GX_TLUT15,
    GX_BIGTLUT0, GX_BIGTLUT1, GX_BIGTLUT2, GX_BIGTLUT3,
    GX_MAX_TLUT,
};

typedef u32 GXTexWrapMode;
enum _GXTexWrapMode { GX_CLAMP = 0, GX_REPEAT = 1, GX_MIRROR = 2 };

typedef u32 GXTexFilter;
// Bit 0 chooses linear filtering within a level. Values from 2 up use mipmaps, 2 and 3 taking the
// nearest level and 4 and 5 blending two, so they suit minification only.
enum _GXTexFilter {
    GX_NEAR = 0, GX_LINEAR = 1, GX_NEAR_MIP_NEAR = 2, GX_LIN_MIP_NEAR = 3, GX_NEAR_MIP_LIN = 4, GX_LIN_MIP_LIN = 5,
};

typedef u32 GXAnisotropy;
// The value is the base-2 logarithm of the sample limit: 1 << 2 gives 4.
enum _GXAnisotropy { GX_ANISO_1 = 0, GX_ANISO_2 = 1, GX_ANISO_4 = 2 };

// ---- pixel engine ----------------------------------------------------------------------------
typedef u32 GXCompare;
// Each value is a mask of the outcomes that pass: 1 for less, 2 for equal, 4 for greater.
// GX_LEQUAL is 1 | 2 = 3 and GX_ALWAYS is 7.
enum _GXCompare { GX_NEVER = 0, GX_LESS, GX_EQUAL, GX_LEQUAL, GX_GREATER, GX_NEQUAL, GX_GEQUAL, GX_ALWAYS };

typedef u32 GXAlphaOp;
enum _GXAlphaOp { GX_AOP_AND = 0, GX_AOP_OR = 1, GX_AOP_XOR = 2, GX_AOP_XNOR = 3 };

typedef u32 GXBlendMode;
enum _GXBlendMode { GX_BM_NONE = 0, GX_BM_BLEND = 1, GX_BM_LOGIC = 2, GX_BM_SUBTRACT = 3 };

// Factor 2 is the source colour as destination factor and the destination colour as
// source factor; 3 is its inverse.
typedef u32 GXBlendFactor;
// An odd factor is one minus the even factor below it, so flipping bit 0 inverts a factor.
enum _GXBlendFactor {
    GX_BL_ZERO = 0, GX_BL_ONE = 1, GX_BL_SRCCLR = 2, GX_BL_INVSRCCLR = 3,
    GX_BL_SRCALPHA = 4, GX_BL_INVSRCALPHA = 5, GX_BL_DSTALPHA = 6, GX_BL_INVDSTALPHA = 7,
    GX_BL_DSTCLR = 2, GX_BL_INVDSTCLR = 3,
};

typedef u32 GXLogicOp;
// The value is the operation's truth table: bit 0 is the result for source 1 and destination 1,
// bit 1 for 1 and 0, bit 2 for 0 and 1, bit 3 for 0 and 0. GX_LO_XOR sets bits 1 and 2, which is
// 6.
enum _GXLogicOp {
    GX_LO_CLEAR = 0, GX_LO_AND, GX_LO_REVAND, GX_LO_COPY, GX_LO_INVAND, GX_LO_NOOP, GX_LO_XOR, GX_LO_OR,
    GX_LO_NOR, GX_LO_EQUIV, GX_LO_INV, GX_LO_REVOR, GX_LO_INVCOPY, GX_LO_INVOR, GX_LO_NAND, GX_LO_SET,
};

// Bit 3 marks the orthographic variants; the low three bits give the curve.
typedef u32 GXFogType;
enum _GXFogType {
    GX_FOG_NONE = 0,
    GX_FOG_PERSP_LIN = 2, GX_FOG_PERSP_EXP = 4, GX_FOG_PERSP_EXP2 = 5,
    GX_FOG_PERSP_REVEXP = 6, GX_FOG_PERSP_REVEXP2 = 7,
    GX_FOG_ORTHO_LIN = 10, GX_FOG_ORTHO_EXP = 12, GX_FOG_ORTHO_EXP2 = 13,
    GX_FOG_ORTHO_REVEXP = 14, GX_FOG_ORTHO_REVEXP2 = 15,
    // The short names equal the perspective ones, so they leave bit 3 clear; GX_FOG_ORTHO_EXP2,
    // 13, has the same curve as GX_FOG_EXP2 since 13 & 7 is 5.
    GX_FOG_LIN = 2, GX_FOG_EXP = 4, GX_FOG_EXP2 = 5, GX_FOG_REVEXP = 6, GX_FOG_REVEXP2 = 7,
};

typedef u32 GXPixelFmt;
enum _GXPixelFmt {
    GX_PF_RGB8_Z24 = 0, GX_PF_RGBA6_Z24 = 1, GX_PF_RGB565_Z16 = 2, GX_PF_Z24 = 3,
    GX_PF_Y8 = 4, GX_PF_U8 = 5, GX_PF_V8 = 6, GX_PF_YUV420 = 7,
};

typedef u32 GXZFmt16;
enum _GXZFmt16 { GX_ZC_LINEAR = 0, GX_ZC_NEAR = 1, GX_ZC_MID = 2, GX_ZC_FAR = 3 };

typedef u32 GXTexOffset;
// After zero, each step doubles the offset, from 1/16 at 1 to a whole texel at 5.
enum _GXTexOffset { GX_TO_ZERO = 0, GX_TO_SIXTEENTH, GX_TO_EIGHTH, GX_TO_FOURTH, GX_TO_HALF, GX_TO_ONE };

// ---- copies --------------------------------------------------------------------------------
typedef u32 GXGamma;
enum _GXGamma { GX_GM_1_0 = 0, GX_GM_1_7 = 1, GX_GM_2_2 = 2 };

typedef u32 GXFBClamp;
enum _GXFBClamp { GX_CLAMP_NONE = 0, GX_CLAMP_TOP = 1, GX_CLAMP_BOTTOM = 2 };

// ---- video modes -------------------------------------------------------------------------------
#define VI_NTSC 0
#define VI_PAL 1
#define VI_MPAL 2
#define VI_DEBUG 3
#define VI_DEBUG_PAL 4
#define VI_EURGB60 5

#define VI_INTERLACE 0
#define VI_NON_INTERLACE 1
#define VI_PROGRESSIVE 2

// Packs the scan mode into the low two bits and the format above them, so a mode splits back with
// & 3 and >> 2: VI_EURGB60 with VI_NON_INTERLACE is 5 * 4 + 1 = 21.
#define VI_TVMODE(format, interlace) (((format) << 2) + (interlace))

typedef u32 VITVMode;
enum _VITVMode {
    VI_TVMODE_NTSC_INT = VI_TVMODE(VI_NTSC, VI_INTERLACE),
    VI_TVMODE_NTSC_DS = VI_TVMODE(VI_NTSC, VI_NON_INTERLACE),
    VI_TVMODE_NTSC_PROG = VI_TVMODE(VI_NTSC, VI_PROGRESSIVE),
    VI_TVMODE_PAL_INT = VI_TVMODE(VI_PAL, VI_INTERLACE),
    VI_TVMODE_PAL_DS = VI_TVMODE(VI_PAL, VI_NON_INTERLACE),
    VI_TVMODE_MPAL_INT = VI_TVMODE(VI_MPAL, VI_INTERLACE),
    VI_TVMODE_EURGB60_INT = VI_TVMODE(VI_EURGB60, VI_INTERLACE),
    VI_TVMODE_EURGB60_DS = VI_TVMODE(VI_EURGB60, VI_NON_INTERLACE),
};

typedef u32 VIXFBMode;
enum _VIXFBMode { VI_XFBMODE_SF = 0, VI_XFBMODE_DF = 1 };
