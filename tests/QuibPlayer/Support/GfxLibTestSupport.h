// Graphics libraries on the test disc: texture archives and ".lib" files written by the
// project's writers (tools/texwrite) under the player's graphics folder.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Runtime/WIIRegistrations.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/QuibPlayer/Support/QuibTestSupport.h"
#include "tools/texwrite/GfxLibWriter.h"
#include "tools/texwrite/TextureArchiveWriter.h"
#include "XMLLib/CQW_XmlMng.h"

namespace QuibTest {

// A page whose texel (x, y) is (4x, 8y, 100, 255): every texel tells where it is.
inline TexWrite::Page CoordinatePage(const std::string& name, uint32_t width, uint32_t height) {
    TexWrite::Page page;
    page.name = name;
    page.width = width;
    page.height = height;
    page.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* t = &page.rgba[(static_cast<size_t>(y) * width + x) * 4];
            t[0] = static_cast<uint8_t>(x * 4), t[1] = static_cast<uint8_t>(y * 8), t[2] = 100, t[3] = 255;
        }
    return page;
}

// "GfxPak\<name>.bin", ".ptr" and ".res".
inline void PutTextureArchive(Disc& disc, const std::string& name, const std::vector<TexWrite::Page>& pages) {
    TexWrite::TextureArchiveFiles files;
    std::string error;
    ASSERT_TRUE(TexWrite::BuildTextureArchive(pages, files, error)) << error;
    const std::string base = std::string(CQW_ZPlayerCfg::GetGraphicsPath()) + name;
    disc.Put(base + ".bin", files.image);
    disc.Put(base + ".ptr", files.pointers);
    disc.Put(base + ".res", files.resources);
}

inline std::string LibraryBytes(const TexWrite::GfxLibrary& library, int format = 3) {
    std::string bytes;
    EXPECT_TRUE(TexWrite::BuildGfxLibrary(library, bytes, format));
    return bytes;
}

// "GfxPak\<name>" (the name with its ".lib").
inline void PutLibrary(Disc& disc, const std::string& name, const TexWrite::GfxLibrary& library, int format = 3) {
    disc.Put(std::string(CQW_ZPlayerCfg::GetGraphicsPath()) + name, LibraryBytes(library, format));
}

// One resource "<archive>.tga" (its extension becomes ".bin"), one page of it, and the
// textures given.
inline TexWrite::GfxLibrary OnePageLibrary(const std::string& archive, const std::string& page, int width, int height,
                                           std::vector<TexWrite::LibTexture> textures) {
    TexWrite::GfxLibrary library;
    library.resources.push_back({archive + ".tga", false});
    library.pages.push_back({page, 0, width, height});
    library.textures = std::move(textures);
    return library;
}

// The player over a bare engine whose archives load (the texture classes registered),
// with XML read from its text.
class GfxLibTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        NOX::RegisterPlatformClasses();
        m_uiXmlOptions = CQW_XmlMng::s_oMe.GetOptions();
        CQW_XmlMng::s_oMe.SetOptions(m_uiXmlOptions | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    }
    void TearDown() override {
        CQW_XmlMng::s_oMe.SetOptions(m_uiXmlOptions);
        PlayerTest::TearDown();
    }
    uint32_t m_uiXmlOptions = 0;
};

}  // namespace QuibTest
