// Fonts for the text tests: a page texture made in memory and ".met" sources written
// here. A test font has every code from 32 to 126 as a cell 8 wide and 10 tall (the
// space 4 wide) on a 1024 x 16 page; the fixture loads it into the player's fonts and
// builds edit texts in its movie's table.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Render/CTextureManager.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Platform/GX/GXEnum.h"
#include "Platform/GX/GXTexEncode.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Text/CQW_ZFont.h"
#include "QuibPlayer/Text/CQW_ZFontMng.h"
#include "tests/QuibPlayer/Support/PlacedObjTestSupport.h"

namespace QuibTest {

struct MetGlyph {
    long code, left, top, right, bottom;
};

// ".met" text: one line per glyph, each ended by a carriage return and a line feed.
inline std::string MetSource(const std::vector<MetGlyph>& glyphs) {
    std::string out;
    for (const MetGlyph& g : glyphs)
        out += std::to_string(g.code) + " " + std::to_string(g.left) + " " + std::to_string(g.top) + " " +
               std::to_string(g.right) + " " + std::to_string(g.bottom) + "\r\n";
    return out;
}

// Codes 32 to 126 in cells 8 wide and 10 tall, the space 4 wide.
inline std::vector<MetGlyph> CellGlyphs() {
    std::vector<MetGlyph> glyphs;
    for (long c = 32; c <= 126; ++c) glyphs.push_back({c, (c - 32) * 8, 0, (c - 32) * 8 + (c == 32 ? 4 : 8), 10});
    return glyphs;
}

// A page texture of that size (RGBA8 texels, all of one colour unless given).
inline NOX::ITexture* MakePage(u32 width, u32 height, std::vector<u8> rgba = {}) {
    NOX::CWIITexture2d::Registerer textures;
    if (rgba.empty()) rgba.assign(static_cast<size_t>(width) * height * 4, 255);
    NOX::CWIITexture2d* texture =
        static_cast<NOX::CWIITexture2d*>(NOX::CTextureManager::Create(NOX::CWIITexture2d::kClassId));
    if (!texture) return nullptr;
    if (texture->Initialize(width, height, 1, NOX::eTEXTUREFORMAT_A8R8G8B8, NOX::ePALETTEFORMAT_NONE,
                            NOX::eTEXTUREMEMPOOL_DEFAULT, 0, 0, NOX::eMultisampleType_None) != 1) {
        NOX::Release(texture);
        return nullptr;
    }
    GXTexEncode::EncodeLevel(rgba.data(), width, height, GX_TF_RGBA8, static_cast<u8*>(texture->GetNativeSurface(0, 0)));
    texture->UnlockSurface(0, 0);
    return texture;
}

// A placed-object player whose fonts get their pages from the test.
class FontTest : public PlacedObjTest {
protected:
    void TearDown() override {
        PlacedObjTest::TearDown();
        for (NOX::ITexture* page : pages) NOX::Release(page);
    }
    // The font of that name from the player's fonts, its page made here (width x height)
    // and its glyphs read from the ".met" source; spc, when given, is its ".spc" file.
    CQW_ZFont* LoadFont(const std::string& name, const std::string& met, u32 width = 1024, u32 height = 16,
                        const std::string& spc = "") {
        char base[260];
        CQW_ZFont::MakeFileBase(name.c_str(), base, sizeof base);
        disc.Put(std::string(base) + ".met", met);
        if (!spc.empty()) disc.Put(std::string(base) + ".spc", spc);
        CQW_ZFont* font = player->GetFontMng().GetFont(name.c_str());
        if (!font) return nullptr;
        NOX::ITexture* page = MakePage(width, height);
        pages.push_back(page);
        font->SetPage(0, page);
        font->LoadMetFile((std::string(base) + ".met").c_str(), 0);
        return font;
    }
    // An edit text of the table in that font (one more reference), white, left aligned.
    CQW_ZEditText* Field(u16 id, CQW_ZFont* font, TQW_Rect<float> rect, CQW_ZFont::EAlign align = CQW_ZFont::eALIGN_LEFT) {
        CQW_ZEditText* field = NOX_NEW CQW_ZEditText(id, characters);
        if (font) font->AddReference();
        field->SetFont(font);
        field->SetRect(&rect);
        field->SetColor(255, 255, 255, 255);
        field->SetAlign(align);
        return field;
    }

    std::vector<NOX::ITexture*> pages;
};

}  // namespace QuibTest
