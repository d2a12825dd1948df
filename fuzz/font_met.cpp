// Font glyph rectangles (".met") and spacing (".spc") of any bytes, read by one font on a
// 256 x 128 page: every character then has a glyph of the font's records or none at all
// (a font without glyphs), each glyph lies on the page, and the dynamic glyph table takes
// every character of the code range that a text can hold. The same bytes are then read as the ".spc" file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Engine/Render/CTextureManager.h"
#include "Engine/Render/CWIITexture2d.h"
#include "fuzz/FuzzRamDrive.h"
#include "QuibPlayer/Text/CQW_ZFont.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

NOX::ITexture* Page() {
    static NOX::ITexture* page = [] {
        NOX::CWIITexture2d::Registerer textures;
        NOX::CWIITexture2d* t =
            static_cast<NOX::CWIITexture2d*>(NOX::CTextureManager::Create(NOX::CWIITexture2d::kClassId));
        if (!t || t->Initialize(256, 128, 1, NOX::eTEXTUREFORMAT_A8R8G8B8, NOX::ePALETTEFORMAT_NONE,
                                NOX::eTEXTUREMEMPOOL_DEFAULT, 0, 0, NOX::eMultisampleType_None) != 1)
            std::abort();
        return static_cast<NOX::ITexture*>(t);
    }();
    return page;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRamDrive::Install("f.met", data, size);
    CQW_ZFont* font = new CQW_ZFont("fuzz", nullptr);
    font->SetPage(0, Page());
    font->LoadMetFile("f.met", 0);
    const u32 count = font->GetGlyphCount();
    if (count) Require(font->GetLowest() <= font->GetHighest() && font->GetHighest() <= 0xFFFF);
    for (u32 c = 0; c <= 0xFFFF; ++c) {
        const CQW_ZFont::SQW_Glyph* g = font->GetGlyph(static_cast<QWchar>(c));
        Require((g == nullptr) == (count == 0));
        if (g) Require(g >= font->GlyphAt(0) && g <= font->GlyphAt(count - 1) && g->page == Page());
    }
    if (count && font->AddDynamicUser()) {
        QWchar range[65];
        for (u32 c = font->GetLowest(); c <= font->GetHighest();) {
            int n = 0;
            for (; n < 64 && c <= font->GetHighest(); ++n, ++c) range[n] = static_cast<QWchar>(c ? c : 1);
            range[n] = 0;
            font->PrepareDynamicGlyphs(range);
        }
        // A text never holds code 0 (it ends the text), so only a highest code above 0 can
        // have been asked for; with repeated codes, code 0's glyph (the later record) is
        // not the fallback that the 1 asked for in its place gets.
        if (font->GetHighest() != 0) Require(font->GetDynamicGlyph(static_cast<QWchar>(font->GetHighest())) != nullptr);
        font->RemoveDynamicUser();
    }
    FuzzRamDrive::Install("f.spc", data, size);
    font->LoadSpcFile("f.spc");
    volatile float spacing = font->GetSpacing();
    (void)spacing;
    delete font;
    return 0;
}
