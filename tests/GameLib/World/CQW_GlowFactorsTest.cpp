// How strongly a glow shows, read from the alpha of its quad: the angle it is seen at
// (alpha and size fall off towards a limit angle), the distance of a parented glow (it
// fades out between half its scale distance and the distance itself), and the
// transparency of the object it follows. Every expected value is computed here from the
// group's own cosine and slope and the fall-off formula.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Scene/CModel3d.h"
#include "tests/GameLib/World/GlowRig.h"

using namespace GlowTest;
using GlwWrite::SGroup;
using GlwWrite::SVector;
using NOX::GVector3;

namespace {

constexpr float kPi = 3.14159265f;

// The expected alpha byte of a factor times an alpha.
int AlphaOf(float factor, int alpha) { return static_cast<int>(factor * static_cast<float>(alpha)); }

// The angle factor from the group's values, c the cosine the glow is seen at.
float Expected(const CQW_GlowGroup& g, float c) {
    return c < g.GetAlphaMinCos() ? g.GetAlphaMin() : 1.0f + g.GetAlphaSlope() * (c - 1.0f);
}

class GlowFactors : public GlowView {
protected:
    // The alpha (0 to 255) of glow 0's quad of a one-glow group, read as a file of that
    // group, after one update.
    int AlphaAfterUpdate(const SGroup& group, NOX::CObject3d* parent = nullptr) {
        Put(group.name + ".glw", OneGroup(group));
        CQW_GlowGroup* g = Read((group.name + ".glw").c_str(), parent);
        EXPECT_NE(g, nullptr);
        if (!g) return -1;
        last = g;
        Update();
        EXPECT_FALSE(Collapsed(*g, 0));
        return static_cast<int>(std::lround(Corner(*g, 0, 0).a * 255.0f));
    }
    CQW_GlowGroup* last = nullptr;
};

// A glow 10 ahead, seen at angle (degrees) from its normal, which turns about y.
SVector NormalAt(float degrees) {
    const float a = degrees * kPi / 180.0f;
    return SVector{std::sin(a), 0.0f, -std::cos(a)};
}

}  // namespace

TEST_F(GlowFactors, TheAngleAGlowIsSeenAt) {
    const struct {
        const char* what;
        float alphaMin, alphaAngle;
        float seenAt;  // degrees from the glow's normal
    } cases[] = {
        {"defaults, facing", 1.0f, 180.0f, 0.0f},
        {"defaults, from the side", 1.0f, 180.0f, 90.0f},
        {"defaults, from behind", 1.0f, 180.0f, 180.0f},
        {"min 0 at 90, facing", 0.0f, 90.0f, 0.0f},
        {"min 0 at 90, at 60 degrees", 0.0f, 90.0f, 60.0f},
        {"min 0 at 90, edge-on", 0.0f, 90.0f, 90.0f},
        {"min 0 at 90, from behind", 0.0f, 90.0f, 150.0f},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SGroup group = OneGlow("Angle", 0, SVector{0.0f, 0.0f, 10.0f}, NormalAt(c.seenAt));
        group.name += std::to_string(k++);
        group.alphaMin = c.alphaMin;
        group.alphaMinAngle = c.alphaAngle;
        const int alpha = AlphaAfterUpdate(group);
        const float cosine = std::cos(c.seenAt * kPi / 180.0f);
        const int expected = AlphaOf(Expected(*last, cosine), 255);
        EXPECT_EQ(alpha, expected);
        if (c.alphaMin == 1.0f) {
            EXPECT_EQ(alpha, 255);
        }
    }
    // The worked figures: half at 60 degrees, nothing edge-on.
    SGroup group = OneGlow("Sixty", 0, SVector{0.0f, 0.0f, 10.0f}, NormalAt(60.0f));
    group.alphaMin = 0.0f;
    group.alphaMinAngle = 90.0f;
    EXPECT_EQ(AlphaAfterUpdate(group), 127);
}

// The size falls off as the alpha does: with the defaults a glow seen from the side is as
// wide as one seen face on; with minimum 0.5 at 90 degrees, half as wide edge-on.
TEST_F(GlowFactors, TheSizeFallsOffTheSameWay) {
    const auto widthSeenAt = [this](float degrees, float sizeMin, float sizeAngle, const char* name) {
        SGroup group = OneGlow(name, 0, SVector{0.0f, 0.0f, 10.0f}, NormalAt(degrees));
        group.sizeMin = sizeMin;
        group.sizeMinAngle = sizeAngle;
        AlphaAfterUpdate(group);
        return Corner(*last, 0, 2).x - Corner(*last, 0, 0).x;
    };
    const float facing = widthSeenAt(0.0f, 1.0f, 180.0f, "A");
    EXPECT_GT(facing, 0.0f);
    EXPECT_FLOAT_EQ(widthSeenAt(90.0f, 1.0f, 180.0f, "B"), facing);
    EXPECT_FLOAT_EQ(widthSeenAt(170.0f, 1.0f, 180.0f, "C"), facing);
    EXPECT_NEAR(widthSeenAt(90.0f, 0.5f, 90.0f, "D"), 0.5f * facing, 1e-5f);
}

TEST_F(GlowFactors, AParentedGlowFadesOutTowardsItsScaleDistance) {
    constexpr float kD = 20.0f;
    const struct {
        float distance;
        float factor;  // the distance fading: full, a part, nothing
    } cases[] = {
        {kD * 0.5f, 1.0f}, {kD * 0.75f, 0.5f}, {kD * 0.9f, 2.0f * (kD - kD * 0.9f) / kD}, {kD, 0.0f}, {kD * 1.5f, 1.0f},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        SGroup group = OneGlow("Far", 1, SVector{0.0f, 0.0f, c.distance});
        group.name += std::to_string(k++);
        group.scaleDistance = kD;
        EXPECT_EQ(AlphaAfterUpdate(group), AlphaOf(c.factor, 255));
    }
}

// The object a parented group follows shows through its first material's ambient alpha:
// at 128 the glows' alpha is scaled by 128 / 255; a parent without a material, by 1.
TEST_F(GlowFactors, AParentsTransparencyScalesItsGlows) {
    NOX::CModel3d* car = GameWorldTest::Model("chassis@Car");
    NOX::CMesh* mesh = NOX::CMeshManager::Create();
    NOX::CWIIGenericMaterial* paint = NOX::CMaterialManager::Create<NOX::CWIIGenericMaterial>();
    ASSERT_TRUE(mesh && paint);
    paint->SetAmbient(NOX::GColor(90, 90, 90, 128), 0);
    mesh->AddMaterial(paint);
    car->AddMesh(mesh);

    SGroup group = OneGlow("Lights", 1, SVector{0.0f, 0.0f, 10.0f});
    group.flags = 1;  // the glow's own colour and alpha
    group.scaleDistance = 100.0f;  // 10 away: no distance fading
    group.glows[0].color = GlwWrite::SColor{255, 255, 255, 200};
    const int own = 200;
    const float q = 128.0f / 255.0f;
    EXPECT_EQ(AlphaAfterUpdate(group, car), static_cast<int>(255.0f * (own / 255.0f) * q));
    group.name = "Bare";
    NOX::CModel3d* bare = GameWorldTest::Model("chassis@Bare");
    EXPECT_EQ(AlphaAfterUpdate(group, bare), own);
    for (NOX::Object* o : std::initializer_list<NOX::Object*>{mesh, paint, car, bare}) NOX::Release(o);
}
