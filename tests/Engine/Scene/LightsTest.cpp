// The render device's light slots: what SetLightsNum releases and masks, what SetLight
// refuses, and the hardware lights it loads from directional, point and spot lights in
// view space.
#include <cmath>

#include "Engine/Scene/CAmbientLight.h"
#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/Scene/CPointLight.h"
#include "Engine/Scene/CSpotLight.h"
#include "Platform/GX/GX.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"

using namespace NOX;

namespace {

class Lights : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice();
    }
    void TearDown() override {
        if (m_device) m_device->ClearLights();
        RenderTest::RenderDeviceTest::TearDown();
    }

    // A new light of the kind; the caller owns the one reference.
    template <class L>
    static L* New() {
        return static_cast<L*>(L::Create());
    }
    // Fills count slots with new directional lights, each held by the device alone.
    std::vector<CObject3d*> Fill(u32 count) {
        std::vector<CObject3d*> lights;
        m_device->SetLightsNum(count);
        for (u32 i = 0; i < count; ++i) {
            CObject3d* light = New<CDirectionalLight>();
            EXPECT_EQ(m_device->SetLight(i, light), 1);
            Release(light);
            lights.push_back(m_device->GetLight(i));
        }
        return lights;
    }
};

GMatrix Translation(float x, float y, float z) {
    GMatrix m(GMatrix::IdentityFlag);
    m.SetTranslation(GVector3(x, y, z));
    return m;
}

// A rotation of a quarter turn about y: x goes to -z, z to x.
GMatrix QuarterTurnY() {
    GMatrix m(GMatrix::IdentityFlag);
    m(0, 0) = 0;
    m(0, 2) = -1;
    m(2, 0) = 1;
    m(2, 2) = 0;
    return m;
}

}  // namespace

TEST_F(Lights, LightsNumReleasesAndMasks) {
    Fill(5);
    EXPECT_EQ(m_device->GetLightMask(), 0x1Fu);
    CObject3d* third = m_device->GetLight(3);
    AddRef(third);  // watched: the device holds the other reference
    EXPECT_EQ(m_device->SetLightsNum(3), 1);
    EXPECT_EQ(m_device->GetLightsNum(), 3u);
    EXPECT_EQ(m_device->GetLightMask(), 0x07u);
    EXPECT_EQ(third->GetRefCount(), 1);
    Release(third);

    // Growing adds empty slots, which hold no light: their bits stay clear.
    m_device->SetLightsNum(2);
    EXPECT_EQ(m_device->GetLightMask(), 0x03u);
    EXPECT_EQ(m_device->SetLightsNum(10), 1);
    EXPECT_EQ(m_device->GetLightsNum(), 10u);
    EXPECT_EQ(m_device->GetLightMask(), 0x03u);
    for (u32 i = 2; i < 10; ++i) EXPECT_EQ(m_device->GetLight(i), nullptr);

    // Slots past the eighth hold lights without a hardware light or a mask bit.
    CObject3d* ninth = New<CPointLight>();
    EXPECT_EQ(m_device->SetLight(9, ninth), 1);
    EXPECT_EQ(m_device->GetLight(9), ninth);
    EXPECT_EQ(ninth->GetRefCount(), 2);
    EXPECT_EQ(m_device->GetLightMask(), 0x03u);
    m_device->SetLightsNum(9);
    EXPECT_EQ(ninth->GetRefCount(), 1);
    Release(ninth);

    EXPECT_EQ(m_device->ClearLights(), 1);
    EXPECT_EQ(m_device->GetLightsNum(), 0u);
    EXPECT_EQ(m_device->GetLightMask(), 0u);
}

// No light, or a slot SetLightsNum has not made: refused, nothing held or loaded. A node
// that is not a hardware light is held, loads nothing and takes its slot's bit away.
TEST_F(Lights, SetLightRefusesWhatWouldLeaveTheMaskWrong) {
    CObject3d* light = New<CDirectionalLight>();
    RenderTest::GXCalls calls;
    EXPECT_EQ(m_device->SetLight(0, light), 0);  // no slot yet
    EXPECT_EQ(light->GetRefCount(), 1);
    m_device->SetLightsNum(2);
    EXPECT_EQ(m_device->SetLight(2, light), 0);
    EXPECT_EQ(m_device->SetLight(0, nullptr), 0);
    EXPECT_EQ(m_device->GetLightMask(), 0u);
    EXPECT_TRUE(calls.Named("LoadLightObj").empty());

    EXPECT_EQ(m_device->SetLight(1, light), 1);
    EXPECT_EQ(m_device->GetLightMask(), 0x2u);
    EXPECT_EQ(calls.Named("LoadLightObj").size(), 1u);
    EXPECT_EQ(calls.Named("LoadLightObj").back(), "LoadLightObj({}, 2)");
    CObject3d* ambient = New<CAmbientLight>();
    calls.Clear();
    EXPECT_EQ(m_device->SetLight(1, ambient), 1);
    EXPECT_EQ(m_device->GetLight(1), ambient);
    EXPECT_EQ(light->GetRefCount(), 1);  // the replaced light went back
    EXPECT_EQ(m_device->GetLightMask(), 0u);
    EXPECT_TRUE(calls.Calls().empty());
    Release(ambient);
    Release(light);
}

// A directional light shines along its Z axis turned by the view, from infinitely far,
// without attenuation; its ambient colour becomes the channel's.
TEST_F(Lights, DirectionalLightShinesAlongItsAxisInViewSpace) {
    m_device->SetTransform(eTRANSFORM_VIEW, QuarterTurnY());
    CDirectionalLight* light = New<CDirectionalLight>();
    light->SetLocalMatrix(Translation(5, 6, 7));  // Z axis (0, 0, 1)
    light->SetDiffuseColor(GColor(10, 20, 30, 40));
    light->SetAmbientColor(GColor(1, 2, 3, 4));
    m_device->SetLightsNum(1);
    RenderTest::GXCalls calls;
    m_device->SetLight(0, light);
    Release(light);
    EXPECT_EQ(calls.Named("SetChanAmbColor").back(), "SetChanAmbColor(4, (1 2 3 4))");
    const GXLightObj& obj = m_device->GetLightObject(0);
    EXPECT_EQ(obj.color.r, 10);
    EXPECT_EQ(obj.color.a, 40);
    EXPECT_EQ(obj.placement, 2);  // infinitely far
    // (0, 0, 1) x view: the view's third row, (1, 0, 0).
    EXPECT_FLOAT_EQ(obj.dir[0], 1.0f);
    EXPECT_FLOAT_EQ(obj.dir[2], 0.0f);
    EXPECT_FLOAT_EQ(obj.pos[0], -1.0f);  // the light arrives from -x
    EXPECT_FLOAT_EQ(obj.a[0], 1.0f);
    EXPECT_FLOAT_EQ(obj.a[1], 0.0f);
    EXPECT_FLOAT_EQ(obj.k[0], 1.0f);
    EXPECT_FLOAT_EQ(obj.k[1], 0.0f);
}

// A point light sits at its translation transformed by the view (rotation and
// translation), with its own distance attenuation and no spot.
TEST_F(Lights, PointLightPositionIsTransformedByTheView) {
    GMatrix view = QuarterTurnY();
    view.SetTranslation(GVector3(0, 0, -10));
    m_device->SetTransform(eTRANSFORM_VIEW, view);
    CPointLight* light = New<CPointLight>();
    light->SetLocalMatrix(Translation(2, 3, 4));
    light->SetAttenuation(0.5f, 0.25f, 0.125f);
    m_device->SetLightsNum(4);
    m_device->SetLight(3, light);
    Release(light);
    const GXLightObj& obj = m_device->GetLightObject(3);
    EXPECT_EQ(obj.placement, 1);
    // (2, 3, 4) x rotation = (4, 3, -2), plus (0, 0, -10).
    EXPECT_FLOAT_EQ(obj.pos[0], 4.0f);
    EXPECT_FLOAT_EQ(obj.pos[1], 3.0f);
    EXPECT_FLOAT_EQ(obj.pos[2], -12.0f);
    EXPECT_FLOAT_EQ(obj.k[0], 0.5f);
    EXPECT_FLOAT_EQ(obj.k[1], 0.25f);
    EXPECT_FLOAT_EQ(obj.k[2], 0.125f);
    EXPECT_FLOAT_EQ(obj.a[0], 1.0f);  // no spot
    EXPECT_EQ(m_device->GetLightMask(), 0x8u);
}

// A spot light keeps its position (it is not made an infinitely far light) and shines
// along its axis; the fall-off selector picks the spot curve and the cut-off angle is
// acos of the cosine, in degrees.
TEST_F(Lights, SpotLightKeepsItsPositionAndItsCone) {
    struct Row {
        float falloff;
        GXSpotFn function;
    };
    const Row rows[] = {{0.2f, GX_SP_FLAT}, {0.49f, GX_SP_FLAT}, {0.5f, GX_SP_COS},
                        {1.0f, GX_SP_COS},  {1.5f, GX_SP_COS2},  {2.0f, GX_SP_COS2}};
    m_device->SetLightsNum(1);
    const float cosine = 0.8f;
    const float degrees = std::acos(cosine) * 57.2957763671875f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.falloff);
        CSpotLight* light = New<CSpotLight>();
        light->SetLocalMatrix(Translation(1, 2, 3));
        light->SetFalloff(row.falloff);
        light->SetCosCutoff(cosine);
        light->SetAttenuation(1.0f, 0.0f, 0.0f);
        m_device->SetLight(0, light);
        Release(light);
        const GXLightObj& obj = m_device->GetLightObject(0);
        EXPECT_EQ(obj.placement, 1);
        EXPECT_FLOAT_EQ(obj.pos[0], 1.0f);
        EXPECT_FLOAT_EQ(obj.pos[2], 3.0f);
        EXPECT_FLOAT_EQ(obj.dir[2], 1.0f);
        // The curve the platform builds for that function and angle.
        GXLightObj expected;
        std::memset(&expected, 0, sizeof expected);
        GXInitLightSpot(&expected, degrees, row.function);
        EXPECT_EQ(obj.a[0], expected.a[0]);
        EXPECT_EQ(obj.a[1], expected.a[1]);
        EXPECT_EQ(obj.a[2], expected.a[2]);
    }
    EXPECT_EQ(m_device->GetLightMask(), 0x1u);
}

// A new light of the kind placed in slot 0.
template <class L>
static void PlaceNew(CRenderDevice& device) {
    CObject3d* light = L::Create();
    device.SetLight(0, light);
    Release(light);
}

// A material lit its channel with the mask and ambient colour it saw: a light loaded or
// a mask changed leaves no material's set-up current.
TEST_F(Lights, ChangingTheLightsLeavesNoMaterialCurrent) {
    m_device->SetLightsNum(2);
    struct Row {
        const char* what;
        void (*change)(CRenderDevice&);
        bool resets;
    };
    const Row rows[] = {
        {"light loaded", &PlaceNew<CPointLight>, true},
        {"more slots", [](CRenderDevice& d) { d.SetLightsNum(4); }, false},
        {"slot released", [](CRenderDevice& d) { d.SetLightsNum(0); }, true},
        {"refused", [](CRenderDevice& d) { d.SetLight(7, nullptr); }, false},
        {"cleared, none held", [](CRenderDevice& d) { d.ClearLights(); }, false},
        {"one slot again", [](CRenderDevice& d) { d.SetLightsNum(1); }, false},
        {"ambient over nothing", &PlaceNew<CAmbientLight>, false},
        {"directional", &PlaceNew<CDirectionalLight>, true},
        {"ambient over it", &PlaceNew<CAmbientLight>, true},
        {"spot", &PlaceNew<CSpotLight>, true},
        {"cleared", [](CRenderDevice& d) { d.ClearLights(); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_device->SetLastMaterial(33);
        row.change(*m_device);
        EXPECT_EQ(m_device->GetLastMaterial(), row.resets ? 0u : 33u);
    }
}

TEST(LightNodes, NewLightsStandAtTheDefaultPlace) {
    CObject3d* lights[] = {CAmbientLight::Create(), CDirectionalLight::Create(), CPointLight::Create(),
                           CSpotLight::Create()};
    const u32 ids[] = {0x49096B62u, 0xD15EC710u, 0x401F7116u, 0x52071167u};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lights[i]->GetClassId(), ids[i]);
        EXPECT_EQ(lights[i]->GetRefCount(), 1);
        const GMatrix& m = lights[i]->GetWorldMatrix();
        EXPECT_FLOAT_EQ(m(3, 0), -3.0f);
        EXPECT_FLOAT_EQ(m(3, 1), 3.0f);
        EXPECT_FLOAT_EQ(m(3, 2), 1.0f);
        EXPECT_NEAR(m(2, 0), 0.5774, 1e-4);
        EXPECT_NEAR(m(2, 1), -0.5774, 1e-4);
        EXPECT_NEAR(m(2, 2), -0.5774, 1e-4);
        EXPECT_NEAR(m(0, 0), -0.7071, 1e-4);
        EXPECT_NEAR(m(0, 2), -0.7071, 1e-4);
        EXPECT_NEAR(m(1, 1), 0.8165, 1e-4);
        Release(lights[i]);
    }
    CSpotLight* spot = static_cast<CSpotLight*>(CSpotLight::Create());
    EXPECT_EQ(spot->GetFalloff(), 1.5f);
    EXPECT_EQ(spot->GetCosCutoff(), 0.8f);
    EXPECT_EQ(spot->GetLinearAttenuation(), 1.0f);
    EXPECT_EQ(spot->GetDiffuseColor(), GColor(196, 196, 196, 255));
    Release(spot);
}
