/*
 * Draws strings as textured quads from the console's ROM font. CWIIDebugText::GetFontSize loads
 * the font into s_pFontData and must come first, since WII_RFPuts draws nothing without it.
 * WII_RFPuts then sets the vertex format, walks the text, asks the OS for the sheet and texel of
 * each glyph, has LoadSheet bind the sheet when it changes and WII_DrawFontChar send the quad. The
 * font pointer, the sizes and the last sheet are shared globals, which the destructor of
 * CDebugText partly resets when it gives the font back.
 */
#include "Engine/System/WIIDebugText.h"

#include "Core/CMemLocker.h"
#include "Core/IAllocator.h"
#include "Core/TSingleton.h"
#include "Engine/Render/CRenderDevice.h"
#include "Platform/GX/GX.h"
#include "Platform/MTX/MTX.h"
#include "Platform/OS/OS.h"

namespace NOX {

OSFontHeader* s_pFontData = nullptr;
void* s_pLastSheet = nullptr;
s16 FontSize = 0;
s16 FontSpace = 0;
GXTexObj fontTexObj;
u32 fontShift = 0;
alignas(32) u8 s_aFontBitmap[64 * 96 / 2] = {};

namespace {

// The glyph size once the font is loaded: 16 pixels, glyphs one pixel closer together.
constexpr s16 kFontSize = 256;
// A glyph as wide as its cell advances 256 - 16 = 240 units, which is 15 pixels.
constexpr s16 kFontSpace = -16;

u32 FontBytes(u16 encoding) {
    if (encoding == OS_FONT_ENCODE_ANSI) return OS_FONT_SIZE_ANSI;
    if (encoding == OS_FONT_ENCODE_SJIS) return OS_FONT_SIZE_SJIS;
    return OS_FONT_SIZE_ANSI + OS_FONT_SIZE_SJIS;  // room for both fonts
}

void LoadFont() {
    CDebugText* holder = TSingleton<CDebugText>::GetInstance();
    // The singleton's destructor is what frees the font, so no font is loaded without it. FontSize
    // then keeps its earlier value, which is 0 if no font was ever loaded.
    if (!holder) return;
    void* data = IAllocator::Instance()->MemAlign(FontBytes(OSGetFontEncode()), 32, "WIIDebugText", 0, "LoadFont",
                                                  eAllocType_Array);
    if (!data) OSPanic("WIIDebugText", 1113, "Ins. memory to load ROM font.");
    if (!OSInitFont(static_cast<OSFontHeader*>(data))) {
        OSPanic("WIIDebugText", 1117, "ROM font is available in boot ROM ver 0.8 or later.");
    }
    // The pointer is set only after OSInitFont has succeeded, so IsFontLoaded and WII_RFPuts do
    // not see a half-filled font.
    s_pFontData = static_cast<OSFontHeader*>(data);
    FontSize = kFontSize;
    FontSpace = kFontSpace;
}

}  // namespace

CDebugText::~CDebugText() {
    if (s_pFontData && !IsMemoryLocked(s_pFontData)) {
        IAllocator::Instance()->MemAlignFree(s_pFontData, "WIIDebugText", 0, "~CDebugText", eAllocType_Array);
    }
    s_pFontData = nullptr;
    // Sheets lie inside the font block. A font loaded later at the same address would otherwise
    // pass for one already bound.
    s_pLastSheet = nullptr;
}

void CWIIDebugText::GetFontSize(int* width, int* lineHeight) {
    if (!s_pFontData) LoadFont();
    if (width) *width = FontSize / 16;
    if (lineHeight) *lineHeight = 2 * (FontSize / 16);
}

bool CWIIDebugText::IsFontLoaded() { return s_pFontData != nullptr; }

GXColor GetNativeColor(const GColor& color) { return GXColor{color.r, color.g, color.b, color.a}; }

// The early return skips the colour as well as the texture, so a new colour takes effect only when
// a sheet is bound. WII_RFPuts therefore clears s_pLastSheet before each string.
void LoadSheet(void* image, u32 textureMap, const GColor& color) {
    if (image == s_pLastSheet) return;
    s_pLastSheet = image;
    const OSFontHeader* font = s_pFontData;
    GXTexObj sheet;
    GXInitTexObj(&sheet, image, font->sheetWidth, font->sheetHeight, static_cast<GXTexFmt>(font->sheetFormat),
                 GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&sheet, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&sheet, static_cast<GXTexMapID>(textureMap));

    // Texture coordinates arrive in texels: the matrix brings them to 0..1.
    Mtx m;
    C_MTXScale(m, 1.0f / font->sheetWidth, 1.0f / font->sheetHeight, 1.0f);
    GXLoadTexMtxImm(m, GX_TEXMTX0, GX_MTX2x4);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0, GX_FALSE, GX_PTIDENTITY);

    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetTevSwapMode(GX_TEVSTAGE1, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetTevColor(GX_TEVREG0, GetNativeColor(color));
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    // A stage computes d + (1 - c) * a + c * b. With a and d zero, the result is the texel times
    // the text colour, and the next line does the same for alpha.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

// y is the baseline. Both axes scale by FontSize / cellWidth, which keeps the glyph's proportions:
// with a cell 24 texels wide, an ascent of 21 gives 21 * 256 / 24 = 224 units, or 14 pixels above
// y. The quad spans the full cell, however narrow the glyph.
void WII_DrawFontChar(s16 x, s16 y, s16 z, s16 s, s16 t) {
    const OSFontHeader* font = s_pFontData;
    const s16 right = static_cast<s16>(x + FontSize);
    const s16 top = static_cast<s16>(y - font->ascent * FontSize / font->cellWidth);
    const s16 bottom = static_cast<s16>(y + font->descent * FontSize / font->cellWidth);
    const s16 s1 = static_cast<s16>(s + font->cellWidth);
    const s16 t1 = static_cast<s16>(t + font->cellHeight);
    // The count must match the vertices sent, and each vertex must give position then texture
    // coordinate, as WII_RFPuts describes them.
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3s16(x, top, z);
    GXTexCoord2s16(s, t);
    GXPosition3s16(right, top, z);
    GXTexCoord2s16(s1, t);
    GXPosition3s16(right, bottom, z);
    GXTexCoord2s16(s1, t1);
    GXPosition3s16(x, bottom, z);
    GXTexCoord2s16(s, t1);
    GXEnd();
}

int WII_RFPuts(s16 x, s16 y, s16 z, const char* text, const GColor& color) {
    const OSFontHeader* font = s_pFontData;
    if (!font || !text) return 0;
    s_pLastSheet = nullptr;
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    // Four fraction bits make 16 units one pixel, so x, y and z must stay within about 2047 pixels
    // to fit 16 bits. Texture coordinates have none and count whole texels.
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, 4);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_S16, 0);

    const s16 X = static_cast<s16>(16 * x);
    s16 Y = static_cast<s16>(16 * y);
    const s16 Z = static_cast<s16>(16 * z);
    int advance = 0;
    const char* at = text;
    while (*at) {
        const u8 c = static_cast<u8>(*at);
        if (c == '\n') {
            advance = 0;
            Y = static_cast<s16>(Y + font->leading * FontSize / font->cellWidth);
            ++at;
            continue;
        }
        if (c == '\t') {
            const int step = 8 * (FontSize + FontSpace);
            // With a step of 8 * 240 = 1920, an advance of 500 becomes 500 + 1920 - 500 = 1920,
            // and one already at 1920 moves on to 3840. Adding step before the remainder keeps it
            // from going negative when a very narrow glyph has left advance just below 0.
            advance = advance + step - ((advance + step) % step);
            ++at;
            continue;
        }
        void* image = nullptr;
        s32 s = 0, t = 0, width = 0;
        const char* next = OSGetFontTexture(at, &image, &s, &t, &width);
        if (image) {
            LoadSheet(image, GX_TEXMAP0, color);
            WII_DrawFontChar(static_cast<s16>(X + advance), Y, Z, static_cast<s16>(s), static_cast<s16>(t));
        }
        advance += FontSpace + FontSize * width / font->cellWidth;
        // A character can take more than one byte, so the OS says where the next one starts. If it
        // does not move forward, one byte is skipped so that the loop still ends.
        at = next && next > at ? next : at + 1;
    }
    // The glyph sheet went into texture map 0 behind the device's back.
    if (g_pFirstHardwareRenderDevice) g_pFirstHardwareRenderDevice->ResetDrawCaches();
    // 112 units give 7 pixels and 113 give 8. A text that ends in a line feed returns 0, because
    // the feed resets advance.
    return (advance + 15) / 16;
}

}  // namespace NOX
