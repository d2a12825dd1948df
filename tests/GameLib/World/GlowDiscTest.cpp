// The sample disc's test car: its glow file, read as the car graphics import it for the
// car's root, gives the front lights (headlights 1 and 2, high beams 17 and 18) and the
// rear lights (brake lights 5 and 6, the stop light 12) at the car's lamps, following the
// root and drawing the halo the car's archive keeps under its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Core/GString.h"
#include "Core/Hash64.h"
#include "Engine/World/WorldImage.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/CQW_GlowGroup.h"
#include "GameLib/World/CQW_GlowManager.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/GameLib/World/WorldRig.h"

TEST(GlowDisc, TheTestCarsLightsByKind) {
    GameLibTest::DiscScope disc(RR_SAMPLE_DISC);
    GameWorldTest::RegisterWorldClasses();
    NOX::CGameWorld* world = static_cast<NOX::CGameWorld*>(NOX::CGameWorld::Create());
    ASSERT_EQ(world->Initialize(), 1);
    const char* const car = "Data\\Cars\\TestCar\\TestCar.bin";
    ASSERT_EQ(world->ImportCar(car, nullptr, true), 1);
    NOX::CObject3d* root = NOX::FindWorldNode(world->GetDynamicWorld(), "chassis@TestCar");
    ASSERT_NE(root, nullptr);
    NOX::GString suffix;
    EXPECT_EQ(world->ImportGlows(car, root, suffix), 1);
    const struct {
        const char* name;
        std::vector<int> kinds;
        float facing;  // the z of the glows' normal
    } groups[] = {{"Front_Lights@TestCar", {1, 2, 17, 18}, 1.0f}, {"Back_Lights@TestCar", {5, 6, 12}, -1.0f}};
    for (const auto& expected : groups) {
        SCOPED_TRACE(expected.name);
        auto* g = static_cast<CQW_GlowGroup*>(world->FindGlowObject(nullptr, NOX::HasName(NOX::Hash64(expected.name))));
        ASSERT_NE(g, nullptr);
        EXPECT_NE(g->GetGlowType(), eGlowType_Static);
        EXPECT_EQ(g->GetParentObj(), root);
        EXPECT_NE(g->GetRwTexture(), nullptr);
        EXPECT_STREQ(g->GetTextureName(), "TestCar_glow.png");
        std::vector<int> kinds;
        for (int i = 0; i < g->GetNumGlows(); ++i) {
            kinds.push_back(g->GetGlow(i)->m_iId);
            EXPECT_EQ(g->GetGlow(i)->m_vNormal.z, expected.facing);
        }
        EXPECT_EQ(kinds, expected.kinds);
    }
    EXPECT_STREQ(suffix.c_str(), "");
    NOX::Release(world);
}
