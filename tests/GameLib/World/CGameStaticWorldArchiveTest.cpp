// A static track world stored in an archive: the PVS world's image followed by the
// scene settings, read back whole (strings, colours, vectors, variants, the sectors),
// and a damaged settings record refused like any damaged image. The edits of the
// static-world fuzz target's seeds are written here from the canonical image's layout.
#include <gtest/gtest.h>

#include "Core/GArchive.h"
#include "Core/GLoadArchiveMemory.h"
#include "fuzz/FuzzParts.h"
#include "fuzz/StaticWorldCanonical.h"
#include "tests/Support/FuzzSeeds.h"

namespace {

// An edit record: write value at offset of the image file, or cut it there.
std::string Edit(uint32_t offset, unsigned char value, bool cut = false) {
    return std::string{static_cast<char>(cut ? 2 : 0), static_cast<char>(offset & 0xFF),
                       static_cast<char>((offset >> 8) & 0xFF), static_cast<char>(value)};
}

// Loads the canonical files after the edits; calls check with the static world read, or
// with null when the archive refused it.
template <class Check>
void LoadEdited(const StaticWorldCanonical::Files& files, const std::string& edits, Check check) {
    bool used = false;
    const std::string input = "S" + edits;
    FuzzParts::LoadEditedRoot<NOX::CWorld, NOX::CGameStaticWorld>(
        reinterpret_cast<const uint8_t*>(input.data()), input.size(), files.bin, files.ptr,
        [&](NOX::CGameStaticWorld& world) {
            used = true;
            check(&world);
            return 0ul;
        });
    if (!used) check(nullptr);
}

}  // namespace

TEST(StaticWorldArchive, ReadsBackWithItsSettingsAndSectors) {
    const StaticWorldCanonical::Files files = StaticWorldCanonical::Build();
    ASSERT_FALSE(files.bin.empty());
    LoadEdited(files, "", [](NOX::CGameStaticWorld* world) {
        ASSERT_NE(world, nullptr);
        const NOX::SceneEnvParams& s = world->GetSceneEnvParams();
        EXPECT_STREQ(s.m_sSceneName.c_str(), "Harbour");
        EXPECT_STREQ(s.m_sSkyFilename.c_str(), "Data\\Tracks\\Harbour\\Sky.bin");
        EXPECT_STREQ(s.m_sDynSpecFilename.c_str(), "NULL");
        EXPECT_EQ(s.m_eClimate, NOX::WORLD_CLIMATE_RAIN);
        EXPECT_TRUE(s.m_bFogEnable);
        EXPECT_EQ(s.m_oFogColor.r, 127);
        EXPECT_FLOAT_EQ(s.m_vStaticSunDirection.y, 0.99f);
        EXPECT_EQ(s.m_uiTrackVariant, 2);
        EXPECT_EQ(s.m_uiNumTrackVariants, 7);
        EXPECT_EQ(world->GetObjects3dManager()->GetSize(), 4u);
        EXPECT_EQ(world->GetAlphaObjects3dManager()->GetSize(), 2u);
        EXPECT_EQ(world->GetSectorGrid().GetSectorCount(), 1u);
        EXPECT_EQ(world->GetOpaqueWorldSpheres().size(), 4u);
        EXPECT_NE(world->GetPrivateCamera(), nullptr);
    });
}

// A scene name whose count runs past its storage, or an image cut inside the settings,
// is a damaged image: no world is handed out.
TEST(StaticWorldArchive, DamagedSettingsAreRefused) {
    const StaticWorldCanonical::Files files = StaticWorldCanonical::Build();
    const struct {
        const char* seed;
        std::string edits;
        int refused;  // -1: either, as long as nothing breaks
    } cases[] = {
        {"unchanged", "", 0},
        {"name_count", Edit(files.settings, 0xFF), 1},
        {"name_pointer", Edit(files.settings + 8, 0x08), -1},
        {"settings_cut", Edit(files.settings + 20, 0, true), 1},
        {"climate_word", Edit(files.climate, 0x09), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        LoadEdited(files, c.edits, [&](NOX::CGameStaticWorld* world) {
            if (c.refused >= 0) {
                EXPECT_EQ(world == nullptr, c.refused == 1);
            }
        });
        TestSupport::MatchSeed("static_world", c.seed, "S" + c.edits);
    }
}
