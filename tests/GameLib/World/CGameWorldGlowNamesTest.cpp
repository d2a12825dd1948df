// Glow groups are named uniquely in their race world: the cars of one model read the same
// glow file, and each later car's groups (and the suffix the car graphics keep) take the
// next free "_<n>". The groups are found again by name, in the glow list or under a root.
#include <gtest/gtest.h>

#include <string>

#include "Core/NoxNew.h"
#include "Engine/Scene/CModel3d.h"
#include "tests/GameLib/World/GlowRig.h"

using namespace GlowTest;

namespace {

// A car's file: its front and rear lights.
GlwWrite::SFile CarFile() {
    GlwWrite::SFile file;
    for (const char* name : {"Front_Lights", "Back_Lights"}) {
        GlwWrite::SGroup g;
        g.name = name;
        g.type = 1;
        file.groups.push_back(g);
    }
    return file;
}

}  // namespace

TEST_F(GlowFiles, EveryLaterCarOfAModelTakesTheNextSuffix) {
    Put("Data\\Cars\\Van\\Van.glw", CarFile());
    NOX::CModel3d* roots[3] = {GameWorldTest::Model("chassis@Van"), GameWorldTest::Model("chassis@Van"),
                               GameWorldTest::Model("chassis@Van")};
    const char* suffixes[3] = {"kept", "_0", "_1"};
    for (int car = 0; car < 3; ++car) {
        SCOPED_TRACE(car);
        NOX::GString suffix("kept");  // the first car's is left alone
        EXPECT_EQ(world->ImportGlows("Data\\Cars\\Van\\Van.bin", roots[car], suffix), 1);
        EXPECT_STREQ(suffix.c_str(), suffixes[car]);
        const std::string tail = car == 0 ? "" : suffixes[car];
        for (const char* name : {"Front_Lights@Van", "Back_Lights@Van"}) {
            CQW_GlowGroup* g = Group((name + tail).c_str());
            ASSERT_NE(g, nullptr) << name << tail;
            EXPECT_EQ(g->GetParentObj(), roots[car]);
            EXPECT_EQ(std::string(g->GetName()), std::string(name).substr(0, std::string(name).find('@')));
        }
    }
    EXPECT_EQ(world->GetGlowObjects().GetSize(), 6u);
    for (NOX::CModel3d*& root : roots) NOX::Release(root);
}

TEST_F(GlowFiles, ANameWithASuffixAlreadyUsedPassesToTheNext) {
    Put("Van.glw", CarFile());
    GlwWrite::SGroup taken;
    taken.name = "Front_Lights@Van_0";
    Put("Taken.glw", OneGroup(taken));
    ASSERT_EQ(Read("Van.glw"), 1);
    ASSERT_EQ(Read("Taken.glw"), 1);
    NOX::GString suffix;
    ASSERT_EQ(Manager().Read("Van.glw", nullptr, world, suffix), 1);
    EXPECT_NE(Group("Front_Lights@Van_1"), nullptr);
    EXPECT_STREQ(suffix.c_str(), "_0");  // the rear lights' "_0" was free: the last group named sets it
    EXPECT_NE(Group("Back_Lights@Van_0"), nullptr);
}

// Under a root the search looks at a node's children, depth first, before the node;
// without one it looks at the world's glow groups only.
TEST_F(GlowFiles, UnderARootDescendantsAreFoundBeforeTheirNode) {
    NOX::CModel3d* root = GameWorldTest::Model("Lights");
    NOX::CModel3d* child = GameWorldTest::Model("Body");
    NOX::CModel3d* grandchild = GameWorldTest::Model("Lights");
    NOX::CModel3d* sibling = GameWorldTest::Model("Lights");
    ASSERT_TRUE(root->AddChild(child));
    ASSERT_TRUE(child->AddChild(grandchild));
    ASSERT_TRUE(root->AddChild(sibling));
    const NOX::HasName lights(NOX::Hash64("Lights"));
    EXPECT_EQ(world->FindGlowObject(root, lights), grandchild);
    EXPECT_EQ(world->FindGlowObject(sibling, lights), sibling);
    EXPECT_EQ(world->FindGlowObject(child, NOX::HasName(NOX::Hash64("Body"))), child);
    EXPECT_EQ(world->FindGlowObject(root, NOX::HasName(NOX::Hash64("None"))), nullptr);
    EXPECT_EQ(world->FindGlowObject(nullptr, lights), nullptr);  // none of them is a glow group
    Put("Lights.glw", CarFile());
    ASSERT_EQ(Read("Lights.glw"), 1);
    EXPECT_EQ(world->FindGlowObject(nullptr, NOX::HasName(NOX::Hash64("Back_Lights@Lights"))),
              world->GetGlowManager()->GetGroup(1));
    for (NOX::CModel3d* m : {child, grandchild, sibling}) NOX::Release(m);
    NOX::Release(root);
}

// Names are told apart by the hash of their first 126 characters: a name that long cannot
// be made unique by a suffix, and a second group of it is skipped (never a search without
// end).
TEST_F(GlowFiles, ANameNoSuffixTellsApartIsSkipped) {
    GlwWrite::SGroup group;
    group.name = std::string(130, 'L') + "@Track";
    Put("Long.glw", OneGroup(group));
    ASSERT_EQ(Read("Long.glw"), 1);
    ASSERT_EQ(Read("Long.glw"), 1);
    EXPECT_EQ(Manager().GetNumGroups(), 1u);
    EXPECT_EQ(world->GetGlowObjects().GetSize(), 1u);
    NOX::GString suffix("kept");
    EXPECT_EQ(world->FindNextAvailableGlowName(NOX::GString(group.name.c_str()), suffix).Length(), 0);
    EXPECT_STREQ(suffix.c_str(), "kept");
}
