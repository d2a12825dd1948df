// Graphics libraries: a ".lib" and its texture archive written by the project's writers
// and read back (texture rectangles, their mapping, their pages), the files a library
// refuses, the player's shared cache with its common library and file list, a movie's
// holds, and a DefineBits finding its texture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/Hash64.h"
#include "Engine/Render/ITexture2d.h"
#include "Core/NoxNew.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Textures/CQW_ZBitmap.h"
#include "QuibPlayer/Textures/CQW_ZPlayerTxtMng.h"
#include "QuibPlayer/Textures/CQW_ZTexture.h"
#include "QuibPlayer/Textures/CQW_ZTextureLib.h"
#include "QuibPlayer/Textures/CQW_ZTextureMng.h"
#include "tests/QuibPlayer/Support/GfxLibTestSupport.h"
#include "tests/Support/LogCapture.h"

using namespace QuibTest;

namespace {

// Ids 100 (pixels 8..24 x 4..12) and 101 (32..48 x 0..32, turned) on a 64 x 32 page.
TexWrite::GfxLibrary IconLibrary() {
    return OnePageLibrary("Icons", "Icons", 64, 32, {{100, 0, 8, 24, 4, 12, false}, {101, 0, 32, 48, 0, 32, true}});
}

void ExpectMaps(const CQW_ZTexture& texture, float s, float t, float u, float v) {
    const NOX::GVector2 uv = texture.GetMappingCoords(NOX::GVector2(s, t));
    EXPECT_FLOAT_EQ(uv.x, u) << "(" << s << ", " << t << ")";
    EXPECT_FLOAT_EQ(uv.y, v) << "(" << s << ", " << t << ")";
}

class GfxLibrary : public GfxLibTest {
protected:
    void SetUp() override {
        GfxLibTest::SetUp();
        PutTextureArchive(disc, "Icons", {CoordinatePage("Icons", 64, 32)});
    }
    CQW_ZPlayerTxtMng& Cache() { return player->GetTxtMng(); }
    // The file list naming the libraries that are files of their own.
    void PutFileList(const std::vector<std::string>& names) {
        std::string xml = "<Libraries>";
        for (const std::string& n : names) xml += "<Library name=\"" + n + "\"/>";
        disc.Put("GfxPak\\Common.xml", xml + "</Libraries>");
        Cache().LoadFileList("GfxPak\\Common.xml");
    }
    // A movie of nothing but one frame that stops, named name ("Menu\<name>.vxf").
    u32 Start(const std::string& name) {
        const std::string file = "Menu\\" + name + ".vxf";
        if (!m_written.count(file)) {
            disc.Put(file, Movie("header rate=30 characters=4\nDoAction Stop\nShowFrame\n"));
            m_written[file] = true;
        }
        return player->Load(file.c_str());
    }
    std::map<std::string, bool> m_written;
};

TEST_F(GfxLibrary, RectanglesMapOntoTheirPageAndTheTurnedOneRunsRoundInBothFormats) {
    for (int format : {3, 2}) {
        PutLibrary(disc, "Icons.lib", IconLibrary(), format);
        CQW_ZTextureLib library;
        ASSERT_TRUE(library.LoadLibrary("Icons.lib")) << "format " << format;
        EXPECT_STREQ(library.GetName(), "Icons.lib");
        ASSERT_EQ(library.GetResourceCount(), 1);
        ASSERT_EQ(library.GetTextureCount(), 2);
        const CQW_ZTexture& plain = *library.GetTexture(0);
        const CQW_ZTexture& turned = *library.GetTexture(1);
        EXPECT_EQ(plain.GetId(), 100);
        ExpectMaps(plain, 0, 0, 8.0f / 64, 4.0f / 32);
        ExpectMaps(plain, 1, 1, 24.0f / 64, 12.0f / 32);
        ExpectMaps(plain, 1, 0, 24.0f / 64, 4.0f / 32);
        // Turned: (0, 0) to (uRight, vTop), (1, 1) to (uLeft, vBottom), s down the page.
        ExpectMaps(turned, 0, 0, 48.0f / 64, 0.0f);
        ExpectMaps(turned, 1, 1, 32.0f / 64, 1.0f);
        ExpectMaps(turned, 1, 0, 48.0f / 64, 1.0f);
        // Both find the page the archive holds under the page record's name.
        ASSERT_NE(plain.GetPageTexture(), nullptr);
        EXPECT_EQ(plain.GetPageTexture(), turned.GetPageTexture());
        EXPECT_EQ(plain.GetPageTexture()->GetWidth(0), 64u);
        EXPECT_EQ(plain.GetPageTexture()->GetId().GetHash(), NOX::Hash64("icons"));
        // Lookups count their holds; unloading another library's texture is refused.
        EXPECT_EQ(library.LoadTexture(101), &turned);
        EXPECT_EQ(turned.GetReferences(), 1);
        EXPECT_TRUE(library.UnloadTexture(&turned));
        EXPECT_EQ(turned.GetReferences(), 0);
        CQW_ZTexture stranger;
        EXPECT_FALSE(library.UnloadTexture(&stranger));
        EXPECT_EQ(library.LoadTexture(7), nullptr);
    }
}

TEST_F(GfxLibrary, APageMissingFromItsArchiveLeavesItsTexturesWithoutOne) {
    PutLibrary(disc, "Other.lib", OnePageLibrary("Icons", "NotThere", 64, 32, {{5, 0, 0, 8, 0, 8, false}}));
    CQW_ZTextureLib library;
    ASSERT_TRUE(library.LoadLibrary("Other.lib"));
    ASSERT_EQ(library.GetTextureCount(), 1);
    EXPECT_EQ(library.GetTexture(0)->GetPageTexture(), nullptr);
}

TEST_F(GfxLibrary, NoResourcesGiveAnEmptyLibraryUnderItsName) {
    TexWrite::GfxLibrary empty;
    PutLibrary(disc, "Empty.lib", empty);
    CQW_ZTextureLib library;
    EXPECT_TRUE(library.LoadLibrary("Empty.lib"));
    EXPECT_STREQ(library.GetName(), "Empty.lib");
    EXPECT_EQ(library.GetTextureCount(), 0);
    EXPECT_EQ(library.LoadTexture(100), nullptr);
}

// Files that cannot give a library: empty and nameless, whatever they hold. The index
// and size cases read outside the records or divided by 0 before they were refused.
TEST_F(GfxLibrary, UnreadableFilesGiveAnEmptyNamelessLibrary) {
    struct Case {
        const char* why;
        std::string bytes;  // empty: no file at all
    };
    TexWrite::GfxLibrary noPages = IconLibrary();
    noPages.pages.clear();
    TexWrite::GfxLibrary noTextures = IconLibrary();
    noTextures.textures.clear();
    TexWrite::GfxLibrary pageBeyond = IconLibrary();
    pageBeyond.textures[1].page = 1;
    TexWrite::GfxLibrary pageBelow = IconLibrary();
    pageBelow.textures[0].page = -1;
    TexWrite::GfxLibrary resourceBeyond = IconLibrary();
    resourceBeyond.pages[0].resource = 1;
    TexWrite::GfxLibrary resourceBelow = IconLibrary();
    resourceBelow.pages[0].resource = -3;
    TexWrite::GfxLibrary noWidth = IconLibrary();
    noWidth.pages[0].width = 0;
    TexWrite::GfxLibrary negativeHeight = IconLibrary();
    negativeHeight.pages[0].height = -32;
    const std::string whole = LibraryBytes(IconLibrary());
    const Case cases[] = {
        {"no file", ""},
        {"no NumRes", "BIN1"},
        {"NumTex 0", LibraryBytes(noPages)},
        {"NumSpr 0", LibraryBytes(noTextures)},
        {"iTexNr past the pages", LibraryBytes(pageBeyond)},
        {"iTexNr below 0", LibraryBytes(pageBelow)},
        {"iResNr past the resources", LibraryBytes(resourceBeyond)},
        {"iResNr below 0", LibraryBytes(resourceBelow)},
        {"page width 0", LibraryBytes(noWidth)},
        {"page height below 0", LibraryBytes(negativeHeight)},
        {"cut inside the last texture", whole.substr(0, whole.size() - 10)},
    };
    for (const Case& c : cases) {
        if (c.bytes.empty()) disc.Remove("GfxPak\\Bad.lib");
        else disc.Put("GfxPak\\Bad.lib", c.bytes);
        CQW_ZTextureLib library;
        EXPECT_FALSE(library.LoadLibrary("Bad.lib")) << c.why;
        EXPECT_STREQ(library.GetName(), "") << c.why;
        EXPECT_EQ(library.GetTextureCount(), 0) << c.why;
        EXPECT_EQ(library.GetResourceCount(), 0) << c.why;
        EXPECT_EQ(library.LoadTexture(100), nullptr) << c.why;
    }
}

TEST_F(GfxLibrary, TwoMoviesOfOneListedLibraryShareASlotUntilBothAreReset) {
    PutLibrary(disc, "Menu.lib", IconLibrary());
    PutLibrary(disc, "Common.lib", OnePageLibrary("Icons", "Icons", 64, 32, {{900, 0, 0, 4, 0, 4, false}}));
    ASSERT_EQ(Cache().LoadCommonLibrary("Common.lib"), 0);
    PutFileList({"Menu"});
    ASSERT_EQ(Cache().GetFileCount(), 1);
    const u32 a = Start("Menu"), b = Start("Menu");
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(Cache().GetLoadedCount(), 2);
    CQW_ZTextureLib* menu = Cache().GetLibrary(1);
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->GetName(), "Menu.lib");
    EXPECT_EQ(menu->GetReferences(), 2);
    for (u32 index : {a, b}) {
        const CQW_ZTextureMng* holds = player->GetFile(index)->GetTextureMng();
        EXPECT_EQ(holds->GetEntriesInUse(), 1);
        EXPECT_EQ(holds->GetEntry(0).poLibrary, menu);
        EXPECT_EQ(holds->GetEntry(0).ucSlot, 1);
    }
    player->Unload(a);
    EXPECT_EQ(Cache().GetLibrary(1), menu);
    EXPECT_EQ(menu->GetReferences(), 1);
    player->Unload(b);
    EXPECT_EQ(Cache().GetLibrary(1), nullptr);
    EXPECT_EQ(Cache().GetLoadedCount(), 1);  // the common library alone
}

TEST_F(GfxLibrary, AnUnlistedLibraryIsServedByTheCommonOneWhichOutlivesOneMovie) {
    PutLibrary(disc, "Common.lib", IconLibrary());
    ASSERT_EQ(Cache().LoadCommonLibrary("Common.lib"), 0);
    EXPECT_EQ(Cache().LoadCommonLibrary("Other.lib"), 0);  // loaded once
    PutFileList({"Listed"});
    const u32 a = Start("Unlisted"), b = Start("Unlisted");
    CQW_ZTextureLib* common = Cache().GetLibrary(0);
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->GetReferences(), 3);
    EXPECT_EQ(player->GetFile(a)->GetTextureMng()->GetEntry(0).poLibrary, common);
    EXPECT_NE(player->GetFile(a)->GetTextureMng()->LoadTexture(101), nullptr);
    player->Unload(a);
    EXPECT_EQ(Cache().GetLibrary(0), common);
    EXPECT_EQ(common->GetReferences(), 2);
    EXPECT_NE(player->GetFile(b)->GetTextureMng()->LoadTexture(100), nullptr);
    player->Unload(b);
    EXPECT_EQ(Cache().GetLibrary(0), common);
    EXPECT_EQ(Cache().GetCommonSlot(), 0);
}

// The common library is taken with a reference whatever slot it stands in: a hold the
// movie drops later must match one it took. Once a library before it had gone, the
// common slot stood at the loaded count and was handed out without a reference, and the
// first movie to let it go destroyed it under everyone else.
TEST_F(GfxLibrary, TheCommonLibraryBehindAFreedSlotIsStillCounted) {
    PutLibrary(disc, "First.lib", IconLibrary());
    PutLibrary(disc, "Common.lib", IconLibrary());
    ASSERT_EQ(Cache().LoadLibrary("First.lib", true), 0);
    ASSERT_EQ(Cache().LoadCommonLibrary("Common.lib"), 1);
    Cache().UnloadLibrary(0);
    ASSERT_EQ(Cache().GetLoadedCount(), 1);
    PutFileList({"Listed"});
    const u32 a = Start("Unlisted");
    CQW_ZTextureLib* common = Cache().GetLibrary(1);
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->GetReferences(), 2);
    player->Unload(a);
    EXPECT_EQ(Cache().GetLibrary(1), common);
    EXPECT_EQ(common->GetReferences(), 1);
}

TEST_F(GfxLibrary, TheFileListNamesEveryChildAndAnUnreadableListChangesNothing) {
    PutFileList({"Menu", "Race_Hud", std::string(300, 'x')});
    ASSERT_EQ(Cache().GetFileCount(), 3);
    EXPECT_STREQ(Cache().GetFileName(1), "Race_Hud");
    EXPECT_EQ(std::string(Cache().GetFileName(2)), std::string(CQW_ZPlayerTxtMng::kMaxListedName, 'x'));
    EXPECT_EQ(Cache().GetFileName(3), nullptr);
    Cache().LoadFileList("GfxPak\\Missing.xml");
    disc.Put("GfxPak\\Broken.xml", "<Libraries><Library name=");
    Cache().LoadFileList("GfxPak\\Broken.xml");
    EXPECT_EQ(Cache().GetFileCount(), 3);
    // Listed names are compared without their ".lib" and without letter case.
    PutLibrary(disc, "RACE_HUD.LIB", IconLibrary());
    EXPECT_EQ(Cache().LoadLibrary("RACE_HUD.LIB", false), 0);
    EXPECT_EQ(Cache().LoadLibrary("race_hud.lib", false), 0);
    EXPECT_EQ(Cache().GetLibrary(0)->GetReferences(), 2);
    // Not listed, and no common library: nothing to hold.
    EXPECT_EQ(Cache().LoadLibrary("Other.lib", false), CQW_ZPlayerTxtMng::kNoSlot);
}

TEST_F(GfxLibrary, AnIdInTwoHeldLibrariesComesFromTheLowerEntry) {
    PutLibrary(disc, "Low.lib", IconLibrary());
    PutLibrary(disc, "High.lib", OnePageLibrary("Icons", "Icons", 64, 32, {{101, 0, 0, 4, 0, 4, false}}));
    CQW_ZTextureMng holds(&Cache());
    holds.LoadLibrary("Low.lib", false);
    holds.LoadLibrary("High.lib", false);
    holds.LoadLibrary("low.LIB", false);  // a second hold, by name in any case
    ASSERT_EQ(holds.GetEntriesInUse(), 2);
    EXPECT_EQ(holds.GetEntry(0).iReferences, 2);
    CQW_ZTexture* found = holds.LoadTexture(101);
    EXPECT_EQ(found, Cache().GetLibrary(holds.GetEntry(0).ucSlot)->GetTexture(1));
    EXPECT_EQ(found->GetReferences(), 1);
    holds.UnloadTexture(found);
    EXPECT_EQ(found->GetReferences(), 0);
    holds.UnloadLibrary("LOW.lib");
    EXPECT_EQ(holds.GetEntriesInUse(), 2);
    holds.UnloadLibrary("Low.lib");
    EXPECT_EQ(holds.GetEntriesInUse(), 1);
    EXPECT_EQ(holds.LoadTexture(101), Cache().GetLibrary(holds.GetEntry(1).ucSlot)->GetTexture(0));
}

// Requests a movie or the cache cannot carry change nothing. Before, an 11th library
// was written past the 10 entries, a full cache's answer 0xFF indexed past its 25
// slots, a name without ".lib" was cut at nothing, and unloading a name not held
// dropped the in-use count all the same.
TEST_F(GfxLibrary, RequestsBeyondWhatIsHeldChangeNothing) {
    for (int i = 0; i < 26; ++i) PutLibrary(disc, "L" + std::to_string(i) + ".lib", IconLibrary());
    CQW_ZTextureMng holds(&Cache());
    for (int i = 0; i < 10; ++i) holds.LoadLibrary(("L" + std::to_string(i) + ".lib").c_str(), false);
    ASSERT_EQ(holds.GetEntriesInUse(), 10);
    ASSERT_EQ(Cache().GetLoadedCount(), 10);
    holds.LoadLibrary("L10.lib", false);
    EXPECT_EQ(holds.GetEntriesInUse(), 10);
    EXPECT_EQ(Cache().GetLoadedCount(), 10);

    holds.UnloadLibrary("NotHeld.lib");
    EXPECT_EQ(holds.GetEntriesInUse(), 10);

    holds.UnloadLibraries();
    for (int i = 0; i < 25; ++i) ASSERT_EQ(Cache().LoadLibrary(("L" + std::to_string(i) + ".lib").c_str(), true), i);
    EXPECT_EQ(Cache().LoadLibrary("L25.lib", true), CQW_ZPlayerTxtMng::kNoSlot);
    EXPECT_EQ(Cache().GetLibrary(CQW_ZPlayerTxtMng::kNoSlot), nullptr);
    holds.LoadLibrary("L25.lib", true);
    EXPECT_EQ(holds.GetEntriesInUse(), 0);
    EXPECT_EQ(Cache().GetLoadedCount(), 25);
    Cache().UnloadLibraries();

    PutFileList({"L0"});
    EXPECT_EQ(Cache().LoadLibrary("L0", false), CQW_ZPlayerTxtMng::kNoSlot);
    holds.LoadLibrary("L0", false);
    EXPECT_EQ(holds.GetEntriesInUse(), 0);
    EXPECT_EQ(Cache().GetLoadedCount(), 0);
}

// A library's count of references does not wrap: 300 holds and 300 releases destroy it
// once, at the last release (an 8-bit count freed it at the 256th hold's wrap, under
// those who still held it).
TEST_F(GfxLibrary, ThreeHundredHoldsAndReleasesDestroyTheLibraryOnceAtTheLast) {
    PutLibrary(disc, "Menu.lib", IconLibrary());
    for (int i = 0; i < 300; ++i) ASSERT_EQ(Cache().LoadLibrary("Menu.lib", true), 0) << i;
    CQW_ZTextureLib* menu = Cache().GetLibrary(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetReferences(), 300u);
    for (int i = 0; i < 299; ++i) Cache().UnloadLibrary(0);
    ASSERT_EQ(Cache().GetLibrary(0), menu);
    EXPECT_EQ(menu->GetReferences(), 1u);
    EXPECT_NE(menu->LoadTexture(100), nullptr);
    Cache().UnloadLibrary(0);
    EXPECT_EQ(Cache().GetLibrary(0), nullptr);
    EXPECT_EQ(Cache().GetLoadedCount(), 0);
}

// A library missing from the disc takes its slot as an empty library under its name:
// the next load finds it there, and the releases that match the loads destroy it. A
// nameless one was never found again, so that every load of the missing file took one
// more slot and nothing gave it back.
TEST_F(GfxLibrary, AMissingLibraryIsFoundAgainUnderItsNameAndGivenBack) {
    const u8 slot = Cache().LoadLibrary("Absent.lib", true);
    ASSERT_NE(slot, CQW_ZPlayerTxtMng::kNoSlot);
    const CQW_ZTextureLib* absent = Cache().GetLibrary(slot);
    ASSERT_NE(absent, nullptr);
    EXPECT_STREQ(absent->GetName(), "Absent.lib");
    EXPECT_EQ(absent->GetTextureCount(), 0);
    EXPECT_EQ(Cache().LoadLibrary("absent.lib", true), slot);
    EXPECT_EQ(Cache().GetLoadedCount(), 1);
    EXPECT_EQ(absent->GetReferences(), 2u);
    Cache().UnloadLibrary(slot);
    EXPECT_EQ(Cache().GetLibrary(slot), absent);
    Cache().UnloadLibrary(slot);
    EXPECT_EQ(Cache().GetLibrary(slot), nullptr);
    EXPECT_EQ(Cache().GetLoadedCount(), 0);
}

// The cache unloaded whole under a movie: no entry of the movie names a library any more,
// so that the movie finds no texture of it (nothing of it is drawn) and its own release
// later gives the cache nothing back.
TEST_F(GfxLibrary, UnloadingTheCacheFreesTheMoviesEntries) {
    PutLibrary(disc, "Menu.lib", IconLibrary());
    PutLibrary(disc, "Other.lib", IconLibrary());
    CQW_ZTextureMng holds(&Cache());
    holds.LoadLibrary("Menu.lib", true);
    holds.LoadLibrary("Other.lib", true);
    ASSERT_EQ(holds.GetEntriesInUse(), 2);
    CQW_ZTexture* texture = holds.LoadTexture(100);
    ASSERT_NE(texture, nullptr);
    holds.UnloadTexture(texture);
    Cache().UnloadLibraries();
    EXPECT_EQ(holds.GetEntriesInUse(), 0);
    for (int i = 0; i < CQW_ZTextureMng::kMaxEntries; ++i) EXPECT_EQ(holds.GetEntry(i).poLibrary, nullptr) << i;
    EXPECT_EQ(holds.LoadTexture(100), nullptr);
    // A library loaded into the freed slot afterwards is not the movie's to release.
    PutLibrary(disc, "Late.lib", IconLibrary());
    ASSERT_EQ(Cache().LoadLibrary("Late.lib", true), 0);
    holds.UnloadLibrary("Menu.lib");
    holds.UnloadLibraries();
    ASSERT_NE(Cache().GetLibrary(0), nullptr);
    EXPECT_EQ(Cache().GetLibrary(0)->GetReferences(), 1u);
}

// A name the library could not keep whole (32 characters or more) is refused with a
// message, rather than loaded again at every hold under a cut name that never matches.
TEST_F(GfxLibrary, ALibraryNameTooLongToKeepIsRefused) {
    const std::string longest(CQW_ZTextureLib::kNameSize - 5, 'n');  // with ".lib": 31 characters
    const std::string tooLong(CQW_ZTextureLib::kNameSize - 4, 'n');  // 32
    PutLibrary(disc, longest + ".lib", IconLibrary());
    PutLibrary(disc, tooLong + ".lib", IconLibrary());
    EXPECT_EQ(Cache().LoadLibrary((longest + ".lib").c_str(), true), 0);
    EXPECT_EQ(Cache().LoadLibrary((longest + ".lib").c_str(), true), 0);
    EXPECT_EQ(Cache().GetLibrary(0)->GetReferences(), 2u);
    TestSupport::LogCapture log;
    EXPECT_EQ(Cache().LoadLibrary((tooLong + ".lib").c_str(), true), CQW_ZPlayerTxtMng::kNoSlot);
    EXPECT_NE(log.Text().find("is longer than 31 characters"), std::string::npos) << log.Text();
    EXPECT_EQ(Cache().GetLoadedCount(), 1);
}

TEST_F(GfxLibrary, DefineBitsFindsItsTextureByIdAndGivesItBack) {
    PutLibrary(disc, "Bits.lib", IconLibrary());
    disc.Put("Menu\\Bits.vxf", Movie("header rate=30 characters=4\n"
                                     "DefineBits id=1 texture=101 width=16 height=32\n"
                                     "DefineBits id=2 texture=555 width=4 height=4\n"
                                     "DoAction Stop\nShowFrame\n"));
    const u32 index = player->Load("Menu\\Bits.vxf");
    ASSERT_NE(index, 0u);
    player->Frame(1.0f / 30.0f);
    CQW_ZFlashFile* movie = player->GetFile(index);
    CQW_ZTextureLib* library = Cache().GetLibrary(0);
    ASSERT_NE(library, nullptr);
    CQW_ZCharacter* found = movie->GetCharacterMng()->GetCharacter(1);
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->GetType(), CQW_ZCharacter::eTYPE_BITMAP);
    const CQW_ZBitmap* bitmap = static_cast<const CQW_ZBitmap*>(found);
    EXPECT_EQ(bitmap->GetTextureId(), 101u);
    EXPECT_EQ(bitmap->GetWidth(), 16);
    EXPECT_EQ(bitmap->GetHeight(), 32);
    EXPECT_EQ(bitmap->GetZTexture(), library->GetTexture(1));
    EXPECT_EQ(library->GetTexture(1)->GetReferences(), 1);
    const CQW_ZBitmap* missing = static_cast<const CQW_ZBitmap*>(movie->GetCharacterMng()->GetCharacter(2));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetZTexture(), nullptr);
    // Closing the movie destroys the bitmap (its reference back), then the movie's hold.
    CQW_ZTextureMng::SEntry held = movie->GetTextureMng()->GetEntry(0);
    EXPECT_EQ(held.poLibrary, library);
    library->SetReferences(2);  // a second holder keeps the library to be looked at
    player->Unload(index);
    EXPECT_EQ(library->GetTexture(1)->GetReferences(), 0);
    EXPECT_EQ(library->GetReferences(), 1);
    Cache().UnloadLibrary(0);
    EXPECT_EQ(Cache().GetLoadedCount(), 0);
}

// The movie's last hold on its library released while its bitmaps stand: the library
// is destroyed, and the bitmaps keep no texture of it (a texture of another library
// stays).
TEST_F(GfxLibrary, ABitmapLetsGoOfItsTextureWhenItsLibraryIsDestroyed) {
    PutLibrary(disc, "Bits.lib", IconLibrary());
    PutLibrary(disc, "Other.lib", OnePageLibrary("Icons", "Icons", 64, 32, {{200, 0, 0, 8, 0, 8, false}}));
    disc.Put("Menu\\Bits.vxf", Movie("header rate=30 characters=4\n"
                                     "DefineBits id=1 texture=101 width=16 height=32\n"
                                     "DoAction Stop\nShowFrame\n"));
    const u32 index = player->Load("Menu\\Bits.vxf");
    ASSERT_NE(index, 0u);
    CQW_ZFlashFile* movie = player->GetFile(index);
    movie->GetTextureMng()->LoadLibrary("Other.lib", true);
    player->Frame(1.0f / 30.0f);
    CQW_ZCharacterMng& characters = *movie->GetCharacterMng();
    // A second bitmap, of the other library, defined by the game.
    CQW_ZTexture* other = movie->GetTextureMng()->LoadTexture(200);
    ASSERT_NE(other, nullptr);
    CQW_ZBitmap* kept = NOX_NEW CQW_ZBitmap(&characters, 300, 200, 8, 8, other);
    ASSERT_EQ(characters.GetCharacter(300), kept);
    const CQW_ZBitmap* bitmap = static_cast<const CQW_ZBitmap*>(characters.GetCharacter(1));
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bitmap->GetZTexture(), nullptr);
    movie->GetTextureMng()->UnloadLibrary("Bits.lib");
    EXPECT_EQ(Cache().GetLibrary(0), nullptr);
    EXPECT_EQ(bitmap->GetZTexture(), nullptr);
    EXPECT_EQ(kept->GetZTexture(), other);
    // Closing the movie gives the other library's texture back and nothing else.
    player->Unload(index);
    EXPECT_EQ(Cache().GetLoadedCount(), 0);
}

}  // namespace
