// The ".xge" reader: one table of files (written by the scene-settings writer, odd ones
// built element by element) and the fields each leaves. Fields a file does not set keep
// their defaults; containers and groups are found whatever their case, keys only by
// their exact name; the first "PLX2Plugin" under any "Plugins" is the one read. The same
// files are the seeds of the reader's fuzz target.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Core/NoxNew.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "tests/Support/FuzzSeeds.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tools/scenesettings/SceneSettingsWriter.h"

using NOX::GColor;
using NOX::SceneEnvParams;
using SceneSettings::SceneSettingsDocument;

namespace {

// Runs a table of settings texts through the static world's import and checks both its answer and
// the parameters it leaves. Cases builds the rows, each with a text, the expected answer and a
// check. The test loop stores the text as Track.xge in a new memory file system, imports it into a
// new world and passes that world's parameters to the check. Because no world is used twice, a
// field the file does not set must show its default and not a value from an earlier row.
void ExpectColor(const GColor& c, int r, int g, int b, int a) {
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}

// Serves rows that answer 0 as well as the one with no keys: a failed import must leave the
// parameters as a new world has them.
void ExpectDefaults(const SceneEnvParams& p) {
    // An unset name is the four-letter text NULL, neither an empty string nor a null pointer.
    for (const NOX::GString* name : {&p.m_sSceneName, &p.m_sSkyFilename, &p.m_sSkyEnvFilename, &p.m_sDynSpecFilename})
        EXPECT_STREQ(name->c_str(), "NULL");
    EXPECT_EQ(p.m_eClimate, NOX::WORLD_CLIMATE_NONE);
    EXPECT_FALSE(p.m_bWaterMirror);
    EXPECT_FLOAT_EQ(p.m_fNearPlane, 1.0f);
    EXPECT_FLOAT_EQ(p.m_fFarPlane, 1000.0f);
    EXPECT_FLOAT_EQ(p.m_fHorizFOV, 60.0f);
    EXPECT_FLOAT_EQ(p.m_fSphereClippingTestBias, 20.0f);
    ExpectColor(p.m_oBackgroundColor, 0, 0, 0, 0);
    EXPECT_EQ(p.m_fSkyYOffset, 0.0f);
    EXPECT_EQ(p.m_fSkyYRotation, 0.0f);
    EXPECT_FALSE(p.m_bFogEnable);
    EXPECT_FLOAT_EQ(p.m_fFogStart, 100.0f);
    EXPECT_FLOAT_EQ(p.m_fFogEnd, 1500.0f);
    ExpectColor(p.m_oFogColor, 127, 127, 127, 0);
    for (const NOX::GVector3* d : {&p.m_vStaticSunDirection, &p.m_vDynamicSunDirection}) {
        EXPECT_FLOAT_EQ(d->x, 0.1f);
        EXPECT_FLOAT_EQ(d->y, 0.99f);
        EXPECT_FLOAT_EQ(d->z, 0.1f);
    }
    for (const GColor* c : {&p.m_oStaticSunColor, &p.m_oStaticAmbientColor, &p.m_oDynamicSunColor,
                            &p.m_oDynamicAmbientColor})
        ExpectColor(*c, 0, 0, 0, 0);
    // EveryKey sets nothing for these two, so ExpectEveryKey does not look at them.
    EXPECT_EQ(p.m_uiTrackVariant, 0);
    EXPECT_EQ(p.m_uiNumTrackVariants, 7);
}

// A document whose root holds "Plugins" / "PLX2Plugin", left open for its parts.
SceneSettingsDocument Plugin() {
    SceneSettingsDocument d;
    // Callers chain further parts and call Text without closing them. The result must still be
    // well formed, since no_keys is accepted while the row with mismatched tags is refused. Each
    // call starts a new document, so rows share nothing.
    d.Open("Plugins").Open("PLX2Plugin");
    return d;
}

// Every key with a value other than its default.
std::string EveryKey() {
    // A value equal to its default would pass even if its key were never read, so each one
    // differs. The floats (0.5, 72.5, -12.25 and so on) have exact binary forms, which lets
    // ExpectEveryKey compare with plain equality.
    SceneSettings::SSceneSettings s;
    s.sceneName = "Harbour";
    s.climate = "Wet";
    s.waterMirror = true;
    s.skyFilename = "Sky.bin";
    s.skyEnvFilename = "SkyEnv.bin";
    s.dynSpecFilename = "Shine & Co.bin";  // escaped in the file, read back as written
    s.nearPlane = 0.5f;
    s.farPlane = 2500.0f;
    s.horizFov = 72.5f;
    s.sphereClippingTestBias = 5.0f;
    s.backgroundColor = SceneSettings::SColor{10, 20, 30, 40};
    s.skyYOffset = -12.25f;
    s.skyYRotation = 90.0f;
    s.fogEnable = true;
    s.fogStart = 50.0f;
    s.fogEnd = 700.0f;
    s.fogColor = SceneSettings::SColor{200, 210, 220, 230};
    // The sun and ambient colours use 1 to 16 once each, so swapped channels or one key read into
    // another's field cannot go unnoticed.
    s.staticSunColor = SceneSettings::SColor{1, 2, 3, 4};
    s.staticSunDirection = SceneSettings::SDirection{0.0f, 2.0f, 0.0f};
    s.staticAmbientColor = SceneSettings::SColor{5, 6, 7, 8};
    s.dynamicSunColor = SceneSettings::SColor{9, 10, 11, 12};
    s.dynamicSunDirection = SceneSettings::SDirection{-1.0f, 0.5f, 0.25f};
    s.dynamicAmbientColor = SceneSettings::SColor{13, 14, 15, 16};
    return SceneSettings::WriteSceneSettings(s);
}

// Mirrors the literals in EveryKey one by one; a value changed there has to be changed here too.
void ExpectEveryKey(const SceneEnvParams& p) {
    EXPECT_STREQ(p.m_sSceneName.c_str(), "Harbour");
    EXPECT_EQ(p.m_eClimate, NOX::WORLD_CLIMATE_WET);
    EXPECT_TRUE(p.m_bWaterMirror);
    EXPECT_STREQ(p.m_sSkyFilename.c_str(), "Sky.bin");
    EXPECT_STREQ(p.m_sSkyEnvFilename.c_str(), "SkyEnv.bin");
    EXPECT_STREQ(p.m_sDynSpecFilename.c_str(), "Shine & Co.bin");
    EXPECT_EQ(p.m_fNearPlane, 0.5f);
    EXPECT_EQ(p.m_fFarPlane, 2500.0f);
    EXPECT_EQ(p.m_fHorizFOV, 72.5f);
    EXPECT_EQ(p.m_fSphereClippingTestBias, 5.0f);
    ExpectColor(p.m_oBackgroundColor, 10, 20, 30, 40);
    EXPECT_EQ(p.m_fSkyYOffset, -12.25f);
    EXPECT_EQ(p.m_fSkyYRotation, 90.0f);
    EXPECT_TRUE(p.m_bFogEnable);
    EXPECT_EQ(p.m_fFogStart, 50.0f);
    EXPECT_EQ(p.m_fFogEnd, 700.0f);
    ExpectColor(p.m_oFogColor, 200, 210, 220, 230);
    ExpectColor(p.m_oStaticSunColor, 1, 2, 3, 4);
    EXPECT_EQ(p.m_vStaticSunDirection.y, 2.0f);  // not normalised
    ExpectColor(p.m_oStaticAmbientColor, 5, 6, 7, 8);
    ExpectColor(p.m_oDynamicSunColor, 9, 10, 11, 12);
    EXPECT_EQ(p.m_vDynamicSunDirection.x, -1.0f);
    EXPECT_EQ(p.m_vDynamicSunDirection.y, 0.5f);
    EXPECT_EQ(p.m_vDynamicSunDirection.z, 0.25f);
    ExpectColor(p.m_oDynamicAmbientColor, 13, 14, 15, 16);
}

struct Case {
    const char* name;  // also the seed's name
    std::string file;  // empty: no file at all
    // What the import returns: 1 once the plugin element is found, even if it is empty or its
    // values are unusable, and 0 when the file is missing, malformed or has no such element in the
    // right place.
    int answer;
    // Called whatever the answer was, so rows that fail also check what was left behind.
    std::function<void(const SceneEnvParams&)> expect;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back({"no_keys", Plugin().Text(), 1, ExpectDefaults});
    cases.push_back({"every_key", EveryKey(), 1, ExpectEveryKey});
    // With Wet in EveryKey, this shows that the climate's value is matched in capitals as well as
    // in mixed case.
    cases.push_back({"climate_capitals", Plugin().Open("SceneParams").Key("Climate_Type", "RAIN").Text(), 1,
                     [](const SceneEnvParams& p) { EXPECT_EQ(p.m_eClimate, NOX::WORLD_CLIMATE_RAIN); }});
    // An unknown climate falls back to none and does not fail the import.
    cases.push_back({"climate_unknown", Plugin().Open("SceneParams").Key("Climate_Type", "Drizzle").Text(), 1,
                     [](const SceneEnvParams& p) { EXPECT_EQ(p.m_eClimate, NOX::WORLD_CLIMATE_NONE); }});
    // Channels the text does not reach become 0 and do not keep the default: blue ends as 0, not
    // 127.
    cases.push_back({"colour_two_numbers",
                     Plugin().Open("EnvParams").Open("Fog_Settings").Key("Fog_Color", "255 128").Text(), 1,
                     [](const SceneEnvParams& p) { ExpectColor(p.m_oFogColor, 255, 128, 0, 0); }});
    // Each number keeps its low eight bits and is not clamped: 300 - 256 = 44, -1 becomes 255, and
    // 256 becomes 0.
    cases.push_back({"colour_low_bits",
                     Plugin().Open("EnvParams").Open("Sky_Settings").Key("Background_Color", "300 -1 256 7").Text(), 1,
                     [](const SceneEnvParams& p) { ExpectColor(p.m_oBackgroundColor, 44, 255, 0, 7); }});
    // Both keys sit in one group, so the far plane arriving proves the group was found and that
    // near_plane was missed for its own spelling.
    cases.push_back({"group_case", Plugin().Open("envparams").Open("camera").Key("Far_Plane", "640").Key("near_plane", "9").Text(),
                     1, [](const SceneEnvParams& p) {
                         EXPECT_EQ(p.m_fFarPlane, 640.0f);  // the group in lower case is read
                         EXPECT_EQ(p.m_fNearPlane, 1.0f);   // the key in lower case is not
                     }});
    // The first Camera gives near 2 and ignores the 3. The second sets far to 800 and the third
    // replaces it with 900. Neither later group has a near plane, so the 2 survives: a group
    // changes only the fields whose keys it holds.
    cases.push_back({"repeats",
                     Plugin()
                         .Open("EnvParams")
                         .Open("Camera").Key("Near_Plane", "2").Key("Near_Plane", "3").Close()
                         .Open("Camera").Key("Far_Plane", "800").Close()
                         .Open("Camera").Key("Far_Plane", "900").Close()
                         .Text(),
                     1, [](const SceneEnvParams& p) {
                         EXPECT_EQ(p.m_fNearPlane, 2.0f);  // a key's first occurrence
                         EXPECT_EQ(p.m_fFarPlane, 900.0f);  // a group's last
                     }});
    // The first Plugins holds only Other, so the search has to go on to the next one. There the
    // lower-case element comes first and wins, although the one after it is spelled exactly.
    cases.push_back({"second_plugins",
                     SceneSettingsDocument()
                         .Open("Plugins").Open("Other").Close().Close()
                         .Open("PLUGINS").Open("plx2plugin").Open("SceneParams").Key("Scene_Name", "Second").Close().Close()
                         .Open("PLX2Plugin").Open("SceneParams").Key("Scene_Name", "Third").Close().Close()
                         .Text(),
                     1, [](const SceneEnvParams& p) { EXPECT_STREQ(p.m_sSceneName.c_str(), "Second"); }});
    // Each half breaks the nesting in its own way: SceneParams directly under Plugins, then
    // PLX2Plugin outside any Plugins. Neither name may be picked up.
    cases.push_back({"no_plugin",
                     SceneSettingsDocument()
                         .Open("Plugins").Open("SceneParams").Key("Scene_Name", "Lost").Close().Close()
                         .Open("PLX2Plugin").Open("SceneParams").Key("Scene_Name", "Lost too").Text(),
                     0, ExpectDefaults});
    // The plugin is there, so the answer is 1 despite the values. Empty keys and a plane with no
    // number keep their defaults, and an empty colour keeps its 127s. Directions differ: the text
    // up turns the default y of 0.99 into 0, and 0.5 north gives x 0.5 and y 0.
    cases.push_back({"bad_values",
                     Plugin()
                         .Open("SceneParams").EmptyKey("Scene_Name").EmptyKey("Climate_Type").Close()
                         .Open("EnvParams")
                         .Open("Camera").Key("Near_Plane", "near").EmptyKey("Far_Plane").Close()
                         .Open("Fog_Settings").EmptyKey("Fog_Enable").EmptyKey("Fog_Color").Close()
                         .Open("Static_Obj_Settings").Key("Static_Sun_Direction", "up").Close()
                         .Open("Dynamic_Obj_Settings").Key("Dynamic_Sun_Direction", "0.5 north").Close()
                         .Text(),
                     1, [](const SceneEnvParams& p) {
                         EXPECT_STREQ(p.m_sSceneName.c_str(), "NULL");
                         EXPECT_EQ(p.m_eClimate, NOX::WORLD_CLIMATE_NONE);
                         EXPECT_EQ(p.m_fNearPlane, 1.0f);
                         EXPECT_EQ(p.m_fFarPlane, 1000.0f);
                         EXPECT_FALSE(p.m_bFogEnable);
                         ExpectColor(p.m_oFogColor, 127, 127, 127, 0);
                         // Directions read as far as they go, the rest 0.
                         EXPECT_EQ(p.m_vStaticSunDirection.y, 0.0f);
                         EXPECT_EQ(p.m_vDynamicSunDirection.x, 0.5f);
                         EXPECT_EQ(p.m_vDynamicSunDirection.y, 0.0f);
                     }});
    // TRUE in capitals switches a flag on, while yes does not count as true.
    cases.push_back({"switches",
                     Plugin().Open("SceneParams").Key("Water_Mirror", "TRUE").Close()
                         .Open("EnvParams").Open("Fog_Settings").Key("Fog_Enable", "yes").Text(),
                     1, [](const SceneEnvParams& p) {
                         EXPECT_TRUE(p.m_bWaterMirror);
                         EXPECT_FALSE(p.m_bFogEnable);
                     }});
    // Typed out by hand because the plugin's end tag is missing. The elements before the error
    // would be enough to find the plugin, so the 0 shows that the file is refused as a whole.
    cases.push_back({"malformed", "<Scene><Plugins><PLX2Plugin></Plugins></Scene>", 0, ExpectDefaults});
    // The empty text tells the test loop to store no file, so the import finds nothing to open.
    cases.push_back({"missing", "", 0, ExpectDefaults});
    return cases;
}

}  // namespace

TEST(SceneEnvParamsReader, FilesAndTheFieldsTheyLeave) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // New for each row; with a shared one, the row that has no file would find the Track.xge
        // of the row before.
        TestSupport::MemoryFileSystem fs;
        if (!c.file.empty()) fs.Put("Track.xge", c.file);
        NOX::CGameStaticWorld* world = static_cast<NOX::CGameStaticWorld*>(NOX::CGameStaticWorld::Create());
        EXPECT_EQ(world->ImportSceneEnvParams("Track.xge"), c.answer);
        c.expect(world->GetSceneEnvParams());
        NOX::Release(world);
        // The row's name and text are what is matched against the seed, so renaming a row or
        // editing its text affects the seed too. The row without a file has no seed.
        if (!c.file.empty()) TestSupport::MatchSeed("scene_settings", c.name, c.file);
    }
}

// A file larger than the reader takes is refused unread.
TEST(SceneEnvParamsReader, AnOversizedFileIsRefused) {
    TestSupport::MemoryFileSystem fs;
    // A valid document whose name would be read at a normal size, so finding NULL afterwards shows
    // that nothing was taken from it.
    std::string file = Plugin().Open("SceneParams").Key("Scene_Name", "Big").Text();
    // The padding alone is as long as the limit, so the document's own text takes the file over
    // it. Blanks after the root element are legal XML, which leaves the size as the only reason to
    // refuse.
    file += std::string(NOX::CGameStaticWorld::kMaxSettingsBytes, ' ');
    fs.Put("Track.xge", file);
    NOX::CGameStaticWorld* world = static_cast<NOX::CGameStaticWorld*>(NOX::CGameStaticWorld::Create());
    EXPECT_EQ(world->ImportSceneEnvParams("Track.xge"), 0);
    EXPECT_STREQ(world->GetSceneEnvParams().m_sSceneName.c_str(), "NULL");
    NOX::Release(world);
}
