// The stand-in HOME menu's drawing: the game's frame dimmed, a panel with the title and
// three boxes labelled in the ROM font (the focused one lit), and each pointing remote's
// cursor. Everything is drawn in the caller's projection, in menu units (x -304..304,
// y -228..228 upwards), through position matrix 1.
#include <cstring>

#include "Platform/GX/GX.h"
#include "Platform/HBM/HBM.h"
#include "Platform/HBM/HBMState.h"
#include "Platform/MTX/MTX.h"
#include "Platform/OS/OSFont.h"

namespace {

using HBMImpl::Menu;

constexpr float kDepth = -1.0f;
// Label glyphs: a cell of the ROM font is drawn this many menu units high.
constexpr float kTextCell = 24.0f;
constexpr float kTitleCell = 30.0f;

const GXColor kPanel = {24, 36, 64, 230};
const GXColor kBox = {60, 84, 130, 255};
const GXColor kFocus = {120, 170, 240, 255};
const GXColor kEdge = {220, 230, 245, 255};
const GXColor kText = {255, 255, 255, 255};
const GXColor kCursor = {255, 255, 255, 255};

void ColourSetUp() {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT5, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
}

void Quad(float x0, float y0, float x1, float y1, GXColor c) {
    GXBegin(GX_QUADS, GX_VTXFMT5, 4);
    GXPosition3f32(x0, y1, kDepth);
    GXColor4u8(c.r, c.g, c.b, c.a);
    GXPosition3f32(x1, y1, kDepth);
    GXColor4u8(c.r, c.g, c.b, c.a);
    GXPosition3f32(x1, y0, kDepth);
    GXColor4u8(c.r, c.g, c.b, c.a);
    GXPosition3f32(x0, y0, kDepth);
    GXColor4u8(c.r, c.g, c.b, c.a);
    GXEnd();
}

void Frame(float x0, float y0, float x1, float y1, float w, GXColor c) {
    Quad(x0, y1 - w, x1, y1, c);
    Quad(x0, y0, x1, y0 + w, c);
    Quad(x0, y0 + w, x0 + w, y1 - w, c);
    Quad(x1 - w, y0 + w, x1, y1 - w, c);
}

// The pointer: an arrow with its tip at (x, y).
void Cursor(float x, float y) {
    GXBegin(GX_TRIANGLES, GX_VTXFMT5, 3);
    GXPosition3f32(x, y, kDepth);
    GXColor4u8(kCursor.r, kCursor.g, kCursor.b, kCursor.a);
    GXPosition3f32(x + 14.0f, y - 22.0f, kDepth);
    GXColor4u8(kCursor.r, kCursor.g, kCursor.b, kCursor.a);
    GXPosition3f32(x, y - 28.0f, kDepth);
    GXColor4u8(kCursor.r, kCursor.g, kCursor.b, kCursor.a);
    GXEnd();
}

// The width of a text in menu units, a cell drawn `cell` units high.
float TextWidth(const std::string& text, const OSFontHeader* font, float cell) {
    float width = 0.0f;
    for (char ch : text) {
        s32 advance = 0;
        const char one[2] = {ch, 0};
        OSHostGetGlyph(font, one, nullptr, nullptr, nullptr, &advance);
        width += static_cast<float>(advance) * cell / font->cellWidth;
    }
    return width;
}

// Draws a text with its baseline's left end at (x, baseline); the glyphs are the ROM
// font's, tinted by the colour.
void Text(const std::string& text, const OSFontHeader* font, float x, float baseline, float cell, GXColor c) {
    const float scale = cell / font->cellHeight;
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    const void* loaded = nullptr;
    GXTexObj sheet;
    for (char ch : text) {
        const char one[2] = {ch, 0};
        void* image = nullptr;
        s32 s = 0, t = 0, advance = 0;
        OSHostGetGlyph(font, one, &image, &s, &t, &advance);
        if (!image) continue;
        if (image != loaded) {
            GXInitTexObj(&sheet, image, font->sheetWidth, font->sheetHeight, static_cast<GXTexFmt>(font->sheetFormat),
                         GX_CLAMP, GX_CLAMP, GX_FALSE);
            GXInitTexObjLOD(&sheet, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
            GXLoadTexObj(&sheet, GX_TEXMAP0);
            loaded = image;
        }
        const float s0 = static_cast<float>(s) / font->sheetWidth;
        const float s1 = static_cast<float>(s + font->cellWidth) / font->sheetWidth;
        const float t0 = static_cast<float>(t) / font->sheetHeight;
        const float t1 = static_cast<float>(t + font->cellHeight) / font->sheetHeight;
        const float top = baseline + font->ascent * scale;
        const float bottom = top - font->cellHeight * scale;
        const float right = x + font->cellWidth * scale;
        GXBegin(GX_QUADS, GX_VTXFMT6, 4);
        GXPosition3f32(x, top, kDepth);
        GXColor4u8(c.r, c.g, c.b, c.a);
        GXTexCoord2f32(s0, t0);
        GXPosition3f32(right, top, kDepth);
        GXColor4u8(c.r, c.g, c.b, c.a);
        GXTexCoord2f32(s1, t0);
        GXPosition3f32(right, bottom, kDepth);
        GXColor4u8(c.r, c.g, c.b, c.a);
        GXTexCoord2f32(s1, t1);
        GXPosition3f32(x, bottom, kDepth);
        GXColor4u8(c.r, c.g, c.b, c.a);
        GXTexCoord2f32(s0, t1);
        GXEnd();
        x += static_cast<float>(advance) * scale;
    }
}

void CentredText(const std::string& text, const OSFontHeader* font, float cx, float cy, float cell, GXColor c) {
    const float scale = cell / font->cellHeight;
    // The glyphs' ink runs from the ascent above the baseline to the descent below it.
    const float baseline = cy - (font->ascent - font->descent) * scale * 0.5f;
    Text(text, font, cx - TextWidth(text, font, cell) * 0.5f, baseline, cell, c);
}

}  // namespace

void HBMDraw() {
    Menu& m = HBMImpl::TheMenu();
    std::lock_guard<std::mutex> guard(m.lock);
    if (!m.created) return;

    Mtx placement;
    const float sx = m.adjustOn ? m.info.adjust.x : 1.0f;
    const float sy = m.adjustOn ? m.info.adjust.y : 1.0f;
    C_MTXScale(placement, sx, sy, 1.0f);
    GXLoadPosMtxImm(placement, GX_PNMTX1);
    GXSetCurrentMtx(GX_PNMTX1);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetCullMode(GX_CULL_NONE);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetColorUpdate(GX_TRUE);

    ColourSetUp();
    // The game's frame under a veil (drawn wider than the menu, so that a scaled menu
    // still covers the screen).
    const GXColor veil = {0, 0, 0, static_cast<u8>(m.config.dim)};
    Quad(-2.0f * 304.0f, -2.0f * 228.0f, 2.0f * 304.0f, 2.0f * 228.0f, veil);
    Quad(-190.0f, -190.0f, 190.0f, 170.0f, kPanel);
    for (int i = 0; i < Host::kHomeMenuChoices; ++i) {
        const Host::HomeMenuBox& b = m.layout.boxes[i];
        const float x0 = b.x, y0 = b.y, x1 = b.x + b.width, y1 = b.y + b.height;
        Quad(x0, y0, x1, y1, i == m.focus ? kFocus : kBox);
        Frame(x0, y0, x1, y1, 2.0f, kEdge);
    }

    // The labels are written in a copy of the ROM font of the menu's own.
    alignas(32) static u8 s_fontStorage[OS_FONT_SIZE_ANSI];
    static bool s_fontLoaded = false;
    if (!s_fontLoaded) s_fontLoaded = OSHostFillFont(reinterpret_cast<OSFontHeader*>(s_fontStorage)) != FALSE;
    const OSFontHeader* font = s_fontLoaded ? reinterpret_cast<const OSFontHeader*>(s_fontStorage) : nullptr;
    if (font) {
        CentredText(m.texts.title, font, 0.0f, 135.0f, kTitleCell, kText);
        for (int i = 0; i < Host::kHomeMenuChoices; ++i) {
            const Host::HomeMenuBox& b = m.layout.boxes[i];
            CentredText(m.texts.choices[i], font, b.x + b.width * 0.5f, b.y + b.height * 0.5f, kTextCell, kText);
        }
    }

    if (m.config.cursor) {
        ColourSetUp();
        for (const HBMImpl::Remote& r : m.remotes) {
            if (r.known && r.cursorShown) Cursor(r.x, r.y);
        }
    }
}
