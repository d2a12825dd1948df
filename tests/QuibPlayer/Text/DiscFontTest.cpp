// The sample disc's font against the sample disc's dictionaries: every character that any
// dictionary on the disc holds (each language's folder too) has a glyph of its own in
// "Menu Font", read as the game reads both, so that no text of the disc shows the font's
// stand-in glyph where a letter should be.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "Engine/Runtime/WIIRegistrations.h"
#include "QuibPlayer/Text/CQW_ZFont.h"
#include "QuibPlayer/Text/CQW_ZFontMng.h"
#include "QuibPlayer/Text/CQW_ZTextDictionary.h"
#include "tests/QuibPlayer/Support/QuibTestSupport.h"

using namespace QuibTest;

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DiscFont : public PlayerTest {
protected:
    DiscFont() { withDevice = true; }
};

TEST_F(DiscFont, HoldsEveryCharacterOfTheDiscsDictionaries) {
    NOX::RegisterPlatformClasses();
    const std::filesystem::path disc(RR_FONT_DISC);
    for (const char* extension : {".bin", ".ptr", ".res", ".met", ".spc"})
        this->disc.Put(std::string("Menu\\Font\\Menu_Font") + extension,
                       ReadFile(disc / "Menu" / "Font" / (std::string("Menu_Font") + extension)));
    CQW_ZFont* font = player->GetFontMng().GetFont("Menu Font");
    ASSERT_NE(font, nullptr);
    ASSERT_GT(font->GetGlyphCount(), 0u) << "the font's page or rectangles did not load";
    const u16 standIn = font->GetGlyphIndex(u'_');

    // Each character the layouts draw (the separators of a line are not drawn), with the
    // first dictionary and key id it was met in.
    std::map<QWchar, std::string> missing;
    int dictionaries = 0;
    const std::filesystem::path texts = disc / "Menu" / "Text";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(texts)) {
        if (entry.path().extension() != ".zti") continue;
        const std::string relative = std::filesystem::relative(entry.path(), disc).generic_string();
        std::string name = relative;
        for (char& c : name)
            if (c == '/') c = '\\';
        this->disc.Put(name, ReadFile(entry.path()));
        CQW_ZTextDictionary* dictionary = CQW_ZTextDictionary::LoadBinary(nullptr, nullptr, name.c_str());
        ASSERT_NE(dictionary, nullptr) << relative;
        ++dictionaries;
        for (u16 e = 0; e < dictionary->GetEntryCount(); ++e) {
            const CQW_ZTextInfo& info = dictionary->GetEntries()[e];
            for (u32 row = 0; row < info.uiRowCount; ++row)
                for (const QWchar* c = info.ppwszRows[row]; *c; ++c) {
                    if (*c == u'\t' || *c == u'\n' || *c == u'\r') continue;
                    const u16 index = font->GetGlyphIndex(*c);
                    if (index == CQW_ZFont::kNoGlyph || (index == standIn && *c != u'_'))
                        missing.emplace(*c, relative + " id " + std::to_string(info.iTextId) + " row " +
                                                std::to_string(row));
                }
        }
        dictionary->Release();
    }
    font->Release();
    EXPECT_GT(dictionaries, 20);
    for (const auto& m : missing)
        ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(m.first) << std::dec << " has no glyph (in "
                      << m.second << ")";
}

}  // namespace
