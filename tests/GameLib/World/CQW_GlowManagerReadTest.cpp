// The glow files read into a race world: what each version makes of a group's keys (one
// table of fixtures written by the glow writer), the file's name, the running number of
// the static glows across files, the library path, the parents, and a file whose keys are
// missing or too long (each missing key its own default, never the key before it).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "Core/NoxNew.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "tests/GameLib/World/GlowRig.h"
#include "tests/Support/FuzzSeeds.h"

using namespace GlowTest;
using GlwWrite::SFile;
using GlwWrite::SGroup;

namespace {

using Check = std::function<void(const CQW_GlowGroup&)>;

// A group as a file of the version writes it, and what the reader makes of it.
struct SCase {
    const char* what;
    const char* version;
    std::function<void(SGroup&)> write;
    const char* name;  // the group's node name in the world
    Check check;
};

// One glow of kind 7; the glow writer's defaults otherwise.
SGroup Base() {
    SGroup g;
    g.name = "Lamps";
    GlwWrite::SGlow glow;
    glow.id = 7;
    g.glows.push_back(glow);
    return g;
}

// A spline group's curve: one straight branch of length 10 along +x.
CQW_HermiteCurveGraphWriter::SGraph Straight(const char* name) {
    CQW_HermiteCurveGraphWriter::SGraph curve;
    curve.name = name;
    CQW_HermiteCurveGraphWriter::SNode a, b;
    a.tangent = b.tangent = NOX::GVector3(10.0f, 0.0f, 0.0f);
    b.position = NOX::GVector3(10.0f, 0.0f, 0.0f);
    a.adjacencies.push_back(1);
    curve.nodes = {a, b};
    return curve;
}

const SCase kCases[] = {
    {"1.01: flags 2 and the depth-test bit, whatever Flags says", "1.01", [](SGroup& g) { g.flags = 0; },
     "Lamps@Oval", [](const CQW_GlowGroup& g) { EXPECT_EQ(g.GetGlowFlags(), 3u); }},
    {"1.01: ZTest false leaves flags 2", "1.01",
     [](SGroup& g) {
         g.flags = 1;
         g.zTest = false;
     },
     "Lamps@Oval", [](const CQW_GlowGroup& g) { EXPECT_EQ(g.GetGlowFlags(), 2u); }},
    {"1.02: Flags counts", "1.02", [](SGroup& g) { g.flags = 1; }, "Lamps@Oval",
     [](const CQW_GlowGroup& g) { EXPECT_EQ(g.GetGlowFlags(), 1u); }},
    {"1.02: GlowType is the orientation, the type stays -1", "1.02", [](SGroup& g) { g.orientation = 2; },
     "Lamps@Oval",
     [](const CQW_GlowGroup& g) {
         EXPECT_EQ(g.GetGlowOrientation(), 2u);
         EXPECT_EQ(g.GetGlowType(), eGlowType_Unset);
     }},
    {"1.03: GlowType is the type", "1.03",
     [](SGroup& g) {
         g.orientation = 4;
         g.type = 0;
     },
     "Lamps@Oval",
     [](const CQW_GlowGroup& g) {
         EXPECT_EQ(g.GetGlowOrientation(), 4u);
         EXPECT_EQ(g.GetGlowType(), eGlowType_Static);
         EXPECT_EQ(g.GetGlow(0)->m_iStaticIndex, 0);
     }},
    {"1.03: Step is no animation", "1.03", [](SGroup& g) { g.animation = "Step"; }, "Lamps@Oval",
     [](const CQW_GlowGroup& g) {
         EXPECT_EQ(const_cast<CQW_GlowGroup&>(g).GetAnimation().GetAnimType(), CQW_GlowAnimation::eAnim_None);
     }},
    {"1.0: Step gives its timing, no mean on time, seed 0", "1.0",
     [](SGroup& g) {
         g.animation = "step";
         g.timing = GlwWrite::STiming{2.0f, 3.0f, 0.5f, 0.25f, 9.0f, 5};
     },
     "Lamps@Oval",
     [](const CQW_GlowGroup& g) {
         CQW_GlowAnimation& a = const_cast<CQW_GlowGroup&>(g).GetAnimation();
         EXPECT_EQ(a.GetAnimType(), CQW_GlowAnimation::eAnim_RandomStep);
         EXPECT_EQ(a.GetTOn(), 2.0f);
         EXPECT_EQ(a.GetTOff(), 3.0f);
         EXPECT_EQ(a.GetTMeanOn(), 0.0f);
         EXPECT_EQ(a.GetSeed(), 0);
         EXPECT_EQ(a.GetPeriod(), 5.75f);
     }},
    {"1.0: Random with seed 0 takes seed -1", "1.0",
     [](SGroup& g) {
         g.animation = "Random";
         g.timing = GlwWrite::STiming{1.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0};
     },
     "Lamps@Oval",
     [](const CQW_GlowGroup& g) {
         CQW_GlowAnimation& a = const_cast<CQW_GlowGroup&>(g).GetAnimation();
         EXPECT_EQ(a.GetAnimType(), CQW_GlowAnimation::eAnim_RandomStep);
         EXPECT_EQ(a.GetSeed(), -1);
         EXPECT_EQ(a.GetTMeanOn(), 0.5f);
     }},
    {"RandomStep in any case, with its timing", "1.02",
     [](SGroup& g) {
         g.animation = "RANDOMSTEP";
         g.timing = GlwWrite::STiming{1.0f, 2.0f, 0.0f, 0.0f, 4.0f, 0};
     },
     "Lamps@Oval",
     [](const CQW_GlowGroup& g) {
         EXPECT_EQ(const_cast<CQW_GlowGroup&>(g).GetAnimation().GetPeriod(), 7.0f);
     }},
    {"a name with '@' stays as it is", "1.03", [](SGroup& g) { g.name = "Lamps@Pit"; }, "Lamps@Pit",
     [](const CQW_GlowGroup& g) { EXPECT_STREQ(g.GetName(), "Lamps"); }},
    {"a spline group ignores GlowNumber and the glow keys, its scale distance stays 1", "1.03",
     [](SGroup& g) {
         g.spline = true;
         g.glowNumber = 5;
         g.scaleDistance = 7.0f;
         g.curve = Straight("Lamps");
         g.splineWidth = 2.0f;
         g.splineHeight = 0.5f;
         g.splineHighlightLength = 40;
     },
     "Lamps@Oval",
     [](const CQW_GlowGroup& g) {
         EXPECT_EQ(g.GetScaleDistance(), 1.0f);
         ASSERT_NE(g.GetSpline(), nullptr);
         ASSERT_EQ(g.GetNumGlows(), 6);  // max(10 / 2, 1 + 10 / 2)
         EXPECT_EQ(g.GetGlow(0)->m_iId, -1);
         EXPECT_EQ(g.GetGlow(0)->m_fWidth, 2.0f);
         EXPECT_EQ(g.GetGlow(0)->m_fHeight, 0.5f);
         EXPECT_EQ(g.GetSplineHighlightLength(), 6);
     }},
    {"the keys after the glows", "1.03",
     [](SGroup& g) {
         g.alphaStrength = 100;
         g.scaleDistance = 25.0f;
         g.circleWidth1 = 2.0f;
         g.scaleDistance1 = 3.0f;
         g.alphaStrength1 = 9;
     },
     "Lamps@Oval",
     [](const CQW_GlowGroup& g) {
         EXPECT_EQ(g.GetAlphaStrength(), 100);
         EXPECT_EQ(g.GetScaleDistance(), 25.0f);
         EXPECT_EQ(g.GetCircleWidth1(), 2.0f);
         EXPECT_EQ(g.GetScaleDistance1(), 3.0f);
         EXPECT_EQ(g.GetAlphaStrength1(), 9);
         EXPECT_EQ(g.GetGlow(0)->m_iId, 7);
     }},
};

}  // namespace

TEST_F(GlowFiles, EachVersionReadsAGroupsKeysItsOwnWay) {
    int k = 0;
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.what);
        SGroup group = Base();
        c.write(group);
        // The base name "Oval" is the file's, the folder tells the cases apart.
        const std::string path = "Case" + std::to_string(k++) + "\\Oval.glw";
        Put(path, OneGroup(group, c.version));
        Renew();
        ASSERT_EQ(Read(path.c_str()), 1);
        const CQW_GlowGroup* g = Group(c.name);
        ASSERT_NE(g, nullptr);
        c.check(*g);
    }
}

TEST_F(GlowFiles, TheFileIsTheNamesGlwWithoutItsLayoutVariant) {
    Put("Data\\Oval.glw", OneGroup(Base()));
    EXPECT_EQ(Read("Data\\Oval#2.x"), 1);
    EXPECT_NE(Group("Lamps@Oval"), nullptr);
    // A missing file: 0 and nothing made, the world kept.
    EXPECT_EQ(Read("Data\\Absent.bin"), 0);
    EXPECT_EQ(Manager().GetNumGroups(), 1u);
    EXPECT_EQ(Manager().GetWorld(), world);
    EXPECT_EQ(world->GetGlowObjects().GetSize(), 1u);
}

TEST_F(GlowFiles, AFileWithoutItsHeaderIsUnreadable) {
    for (const char* key : {"Version", "GroupNumber"}) {
        SCOPED_TRACE(key);
        SFile file = OneGroup(Base());
        file.omit = {key};
        const std::string name = std::string(key) + ".glw";
        Put(name, file);
        EXPECT_EQ(Read(name.c_str()), 0);
        EXPECT_EQ(world->GetGlowObjects().GetSize(), 0u);
    }
}

TEST_F(GlowFiles, StaticGlowNumbersContinueFromOneFileIntoTheNext) {
    SGroup lamps = Base();
    lamps.type = 0;
    lamps.glows.resize(3);
    SGroup car = Base();  // a parented group's glows take no number
    car.name = "Lights";
    car.type = 1;
    SFile first;
    first.groups = {lamps, car};
    Put("A.glw", first);
    lamps.glows.resize(2);
    Put("B.glw", OneGroup(lamps));
    ASSERT_EQ(Read("A.glw"), 1);
    ASSERT_EQ(Read("B.glw"), 1);
    const CQW_GlowGroup* a = Group("Lamps@A");
    const CQW_GlowGroup* b = Group("Lamps@B");
    ASSERT_TRUE(a && b && Group("Lights@A"));
    EXPECT_EQ(Group("Lights@A")->GetGlow(0)->m_iStaticIndex, -1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a->GetGlow(i)->m_iStaticIndex, i);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(b->GetGlow(i)->m_iStaticIndex, 3 + i);
    EXPECT_EQ(Manager().GetNumStaticGlows(), 5);
}

TEST_F(GlowFiles, TheLibraryPathJoinsTheFilesFolderWithOneSeparator) {
    const struct {
        const char* file;
        std::string library;
        const char* path;
    } cases[] = {
        {"Data\\Tracks\\Oval\\Oval.glw", "Glows", "Data\\Tracks\\Oval\\Glows\\"},
        {"Data/Tracks/Oval.glw", "Glows/", "Data/Tracks/Glows/"},
        {"dvd:Data\\Oval.glw", "", "dvd:Data\\"},
        {"Oval.glw", "Glows", "Glows\\"},
        {"Long\\Oval.glw", std::string(300, 'x'), ""},  // does not fit: no path
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SFile file = OneGroup(Base());
        file.libraryPath = c.library;
        Put(c.file, file);
        ASSERT_EQ(Read(c.file), 1);
        EXPECT_STREQ(Manager().GetLibraryPath(), c.path);
    }
}

TEST_F(GlowFiles, GroupsFollowTheCarTheirTexturesAndStaticModelsAreFoundByName) {
    NOX::ITexture* track = NOX::CWIITexture2d::Create();
    track->SetName(NOX::GString("halo.png"));
    world->GetStaticWorld()->GetTextureManager()->Add(track);
    NOX::ITexture* car = NOX::CWIITexture2d::Create();
    car->SetName(NOX::GString("lamp.png"));
    world->GetDynamicWorld()->GetTextureManager()->Add(car);
    NOX::CModel3d* post = GameWorldTest::Model("Post");
    NOX::GMatrix placed(NOX::GMatrix::IdentityFlag);
    placed.SetTranslation(NOX::GVector3(5.0f, 0.0f, 2.0f));
    post->SetLocalMatrix(placed);
    world->GetStaticWorld()->GetObjects3dManager()->Add(post);

    SGroup onPost = Base(), onCar = Base(), nowhere = Base();
    onPost.name = "OnPost", onPost.texture = "halo.png", onPost.parent = "Post";
    onCar.name = "OnCar", onCar.texture = "lamp.png", onCar.parent = "Post";  // the car wins
    nowhere.name = "Nowhere", nowhere.texture = "none.png", nowhere.parent = "Absent";
    SFile track_;
    track_.groups = {onPost, nowhere};
    Put("Track.glw", track_);
    Put("Car.glw", OneGroup(onCar));
    NOX::CModel3d* root = GameWorldTest::Model("chassis@Car");
    ASSERT_EQ(Read("Track.glw"), 1);
    ASSERT_EQ(Read("Car.glw", root), 1);

    CQW_GlowGroup* a = Group("OnPost@Track");
    CQW_GlowGroup* b = Group("OnCar@Car");
    CQW_GlowGroup* c = Group("Nowhere@Track");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->GetRwTexture(), track);
    EXPECT_STREQ(a->GetTextureName(), "halo.png");
    EXPECT_EQ(a->GetParent(), post);
    EXPECT_EQ(a->GetParentObj(), nullptr);
    const NOX::GMatrix identity(NOX::GMatrix::IdentityFlag);
    EXPECT_EQ(std::memcmp(a->GetLocalMatrix().m, identity.m, sizeof identity.m), 0);
    EXPECT_EQ(b->GetRwTexture(), car);
    EXPECT_EQ(b->GetParentObj(), root);
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(c->GetRwTexture(), nullptr);
    EXPECT_STREQ(c->GetTextureName(), "");
    EXPECT_EQ(c->GetParent(), nullptr);
    for (NOX::Object* o : std::initializer_list<NOX::Object*>{track, car, post, root}) NOX::Release(o);
}

// Each key the file leaves out takes its own default: never the text of the key read
// before it, nor the count of the group before.
TEST_F(GlowFiles, AMissingKeyTakesItsDefault) {
    NOX::ITexture* texture = NOX::CWIITexture2d::Create();
    texture->SetName(NOX::GString("RandomStep"));  // named like an animation on purpose
    world->GetStaticWorld()->GetTextureManager()->Add(texture);
    SGroup full = Base();
    full.name = "Full";
    full.texture = "RandomStep";
    full.animation = "RandomStep";
    full.glows.resize(3);
    SGroup bare = Base();
    bare.name = "RandomStep";  // a texture of this name exists
    bare.omit = {"TextureName", "GroupParent", "AnimationType", "GlowNumber"};
    SFile file;
    file.groups = {full, bare};
    Put("Keys.glw", file);
    ASSERT_EQ(Read("Keys.glw"), 1);
    CQW_GlowGroup* g = Group("RandomStep@Keys");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetRwTexture(), nullptr);
    EXPECT_EQ(g->GetParent(), nullptr);
    EXPECT_EQ(g->GetAnimation().GetAnimType(), CQW_GlowAnimation::eAnim_None);
    EXPECT_EQ(g->GetNumGlows(), 0);
    NOX::Release(texture);
}

// A group without a name, or one whose name and the file's base name do not fit in 259
// characters, is skipped; the groups after it are read.
TEST_F(GlowFiles, GroupsWithoutAUsableNameAreSkipped) {
    SGroup unnamed = Base(), fits = Base(), tooLong = Base(), last = Base();
    unnamed.name = "";
    fits.name = std::string(254, 'a');  // + "@Name" = 259
    tooLong.name = std::string(255, 'b');
    last.name = "Last";
    SFile file;
    file.groups = {unnamed, fits, tooLong, last};
    file.groupNumber = 6;  // two sections more than the file holds
    Put("Name.glw", file);
    ASSERT_EQ(Read("Name.glw"), 1);
    EXPECT_EQ(Manager().GetNumGroups(), 2u);
    EXPECT_EQ(Manager().GetNumGroupsInFile(), 6);
    EXPECT_NE(Group((std::string(254, 'a') + "@Name").c_str()), nullptr);
    EXPECT_NE(Group("Last@Name"), nullptr);
}

// A glow count beyond what one group holds gets no glows, as a block that cannot be had.
TEST_F(GlowFiles, ACountBeyondTheGroupsRoomGivesNoGlows) {
    SGroup many = Base();
    many.glowNumber = CQW_GlowGroup::kMaxGlows + 1;
    SGroup negative = Base();
    negative.name = "Negative";
    negative.glowNumber = -5;
    negative.omit = {"GlowNumber"};
    // A damaged count of two billion: no slot, and the reader does not walk two billion
    // skipped glows (the fuzzer timed out on it).
    SGroup billions = Base();
    billions.name = "Billions";
    billions.glowNumber = 2147483647;
    SFile file;
    file.groups = {many, billions, negative};
    std::string text, error;
    ASSERT_TRUE(GlwWrite::WriteGlw(file, text, error)) << error;
    // A negative count is written by hand.
    text += "GlowNumber = -5\r\n";
    drive.Put("Many.glw", text);
    ASSERT_EQ(Read("Many.glw"), 1);
    EXPECT_EQ(Group("Lamps@Many")->GetNumGlows(), 0);
    EXPECT_EQ(Group("Lamps@Many")->GetMaxGlows(), 0);
    EXPECT_EQ(Group("Billions@Many")->GetNumGlows(), 0);
    EXPECT_EQ(Group("Negative@Many")->GetNumGlows(), 0);
}

// The fuzz target's seeds: a file of each version with every kind of group.
TEST(GlowFuzzSeeds, WrittenByTheGlowWriter) {
    for (const char* version : {"1.0", "1.01", "1.02", "1.03"}) {
        SFile file;
        file.version = version;
        file.libraryPath = "Glows";
        SGroup lamps = Base();
        lamps.type = 0;
        lamps.texture = "halo.png";
        lamps.glows.resize(2);
        lamps.glows[1].position = GlwWrite::SVector{1.0f, 2.0f, 3.0f};
        SGroup flashing = Base();
        flashing.name = "Flashing@Seed";
        flashing.animation = std::string(version) == "1.0" ? "Random" : "RandomStep";
        flashing.timing = GlwWrite::STiming{0.5f, 0.5f, 0.1f, 0.1f, 1.0f, 42};
        SGroup line = Base();
        line.name = "Line";
        line.spline = true;
        line.glows.clear();
        line.curve = Straight("Line");
        file.groups = {lamps, flashing, line};
        std::string text, error;
        ASSERT_TRUE(GlwWrite::WriteGlw(file, text, error)) << error;
        TestSupport::MatchSeed("glw", std::string("version_") + version + ".glw", text);
    }
}

// The scene-object registry makes glow groups by their class id; Create gives the
// defaults, and a group takes glows only into the room it was given.
TEST_F(GlowFiles, TheSceneObjectRegistryMakesGlowGroups) {
    auto* g = NOX::CObjects3dManager::Create<CQW_GlowGroup>(CQW_GlowGroup::kClassId);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetClassId(), 0xBABEEF09u);
    g->SetWorld(world);
    g->Create();
    EXPECT_EQ(g->GetGlowType(), eGlowType_Unset);
    EXPECT_EQ(g->GetGlowFlags(), 3u);
    EXPECT_TRUE(g->GetZTest());
    EXPECT_EQ(std::string(g->GetName()).rfind("CQW_GlowGroup - 0x", 0), 0u);
    EXPECT_EQ(g->GetScaleDistance(), 1.0f);
    EXPECT_EQ(g->GetAlphaSlope(), 0.0f);
    ASSERT_NE(g->GetMaterial(), nullptr);
    EXPECT_EQ(g->AddNewGlow(), -1);  // no room yet
    ASSERT_TRUE(g->ReserveGlows(2));
    EXPECT_EQ(g->AddNewGlow(), 0);
    EXPECT_EQ(g->AddNewGlow(), 1);
    EXPECT_EQ(g->AddNewGlow(), -1);
    const SQW_Glow& glow = *g->GetGlow(1);
    EXPECT_EQ(glow.m_bVisible, 1);
    EXPECT_EQ(glow.m_iId, -1);
    EXPECT_EQ(glow.m_iStaticIndex, -1);
    EXPECT_EQ(glow.m_poGroup, g);
    EXPECT_EQ(glow.m_vNormal, CQW_GlowGroup::s_RwV3dDefaultNorm);
    EXPECT_EQ(glow.m_vNormal, NOX::GVector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(glow.m_fWidth, 1.0f);
    EXPECT_EQ(g->GetMeshArray()->size(), 2u);
    EXPECT_EQ((*g->GetMeshArray())[1]->GetMaterial(), g->GetMaterial());
    NOX::Release(g);
}
