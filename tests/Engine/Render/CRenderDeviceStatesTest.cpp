// Render states: the defaults the graphics processor receives, grouped and skipped keys,
// the stack of levels and the scopes that push and pop it, checked table lookups, and
// the fog range taken from the current camera.
#include <cstdint>

#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"

namespace {

using NOX::RenderStateFloat;
using NOX::RenderStateValue;

// Checks the path of a render state: SetRenderState stores a value in the current level and marks
// its key dirty, and FlushRenderStates turns dirty keys into GX calls, where one call may carry
// several keys. The fixture flushes the defaults before it starts recording, and its Flush helper
// returns only the calls of that one flush. Scope objects push a level inside a scene and pop it
// when destroyed, and the later tests cover their limits and lifetimes. Many tests flush four
// times first, because a key passed over by a group call stays dirty and would otherwise add calls
// to the expected list.
class RenderStates : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        MakeDevice();
        // The reset marks the states dirty and the flush sends them before the recorder exists, so
        // no test sees these calls.
        m_device->ResetRenderStates();
        m_device->FlushRenderStates();
        m_calls.reset(new RenderTest::GXCalls());
    }
    void TearDown() override {
        // The recorder goes first, so it no longer listens while the fixture takes the device
        // down.
        m_calls.reset();
        RenderDeviceTest::TearDown();
    }
    std::vector<std::string> Flush() {
        // Earlier calls are dropped so that the returned list holds this flush alone.
        m_calls->Clear();
        m_device->FlushRenderStates();
        return m_calls->Calls();
    }
    std::unique_ptr<RenderTest::GXCalls> m_calls;
};

typedef std::vector<std::string> Calls;

// What the graphics processor must have after a reset: colour and alpha writes on, depth
// test and writes on with less-or-equal, alpha test off, fog off (no camera: 0.01 to
// 3000), blending one / zero added, no culling, clipping on, lighting off, depth scale 1
// and offset 0 (sent once for each of the two keys).
const Calls kDefaultCalls = {
    "SetColorUpdate(1)",
    "SetAlphaUpdate(1)",
    "SetZMode(1, 3, 1)",
    "SetAlphaCompare(7, 0, 1, 7, 0)",
    "SetFog(0, 0, 1, 0.01, 3000, (0 0 0 0))",
    "SetBlendMode(1, 1, 0, 3)",
    "SetCullMode(0)",
    "SetClipMode(0)",
    "SetChanCtrl(4, 0, 1, 1, 0, 0, 2)",
    "SetZScaleOffset(1, 0)",
    "SetZScaleOffset(1, 0)",
};

TEST_F(RenderStates, AfterResetAFlushSendsTheDefaultTable) {
    // A value other than the default is set first, so the test fails if the reset only marks keys
    // dirty without restoring their values.
    m_device->SetRenderState(NOX::eRSM_CULLMODE, RenderStateValue(NOX::eCULL_BACK));
    m_device->ResetRenderStates();
    EXPECT_EQ(Flush(), kDefaultCalls);
    EXPECT_EQ(m_device->GetImmediateTexture(), nullptr);
}

TEST_F(RenderStates, InvalidateResendsTheCurrentValues) {
    // This marks the keys without changing values; as the values are still the defaults, the same
    // list comes out.
    m_device->InvalidateRenderStates();
    EXPECT_EQ(Flush(), kDefaultCalls);
}

TEST_F(RenderStates, NothingDirtySendsNothing) {
    Flush();
    Flush();  // keys a group call passed over are sent by the next flushes
    Flush();
    Flush();
    EXPECT_EQ(Flush(), Calls{});
}

struct OneKey {
    const char* name;
    unsigned int key;
    // The value is a raw word: an integer or enum value, the bits of a float, or a packed colour,
    // depending on the key.
    uintptr_t value;
    // An empty list marks a key whose value is kept in the level but sends no call when it changes
    // alone.
    Calls expected;
};

class RenderStateOneKey : public RenderStates, public ::testing::WithParamInterface<OneKey> {
protected:
    void SetUp() override {
        RenderStates::SetUp();
        for (int i = 0; i < 4; ++i) Flush();  // nothing left dirty
    }
};

TEST_P(RenderStateOneKey, SendsOnlyItsGroupsCall) {
    const OneKey& c = GetParam();
    NOX::SRenderStateLevel& level = m_device->GetCurrentRenderStates();
    // The enum type selects the SetRenderState overload, so the key's number is sorted into its
    // range first: up to 24 pixel test, 25 to 32 fog, 33 to 42 blend, above that the rest. Key 34,
    // for instance, goes out as a blend state.
    if (c.key <= 24) {
        m_device->SetRenderState(static_cast<NOX::eRenderStatePixelTest>(c.key), RenderStateValue(c.value));
    } else if (c.key <= 32) {
        m_device->SetRenderState(static_cast<NOX::eRenderStateFog>(c.key), RenderStateValue(c.value));
    } else if (c.key <= 42) {
        m_device->SetRenderState(static_cast<NOX::eRenderStateBlend>(c.key), RenderStateValue(c.value));
    } else {
        m_device->SetRenderState(static_cast<NOX::eRenderStateMisc>(c.key), RenderStateValue(c.value));
    }
    EXPECT_EQ(level.auiValues[c.key], c.value);
    EXPECT_EQ(Flush(), c.expected);
    EXPECT_EQ(level.auiValues[c.key], c.value) << "a stored value is kept";
    // The first flush has cleared the key's dirty mark, so the same value is not sent twice.
    EXPECT_EQ(Flush(), Calls{});
}

uintptr_t FloatWord(float f) { return NOX::FloatToRenderStateWord(f); }

// The rows start from the defaults, so one argument differs from the default call, or none. Colour
// mask 7 turns colour on and alpha off, and 8 the reverse: the low three bits are colour, the next
// is alpha. The fog colour word 0x04030201 arrives as (1 2 3 4), lowest byte first. An alpha
// reference or compare function set alone resends the default call, since the alpha test is off.
// Clipping is inverted: state 0 sends SetClipMode(1). Depth offset and depth scale share a call,
// so changing either sends both.
INSTANTIATE_TEST_SUITE_P(
    Keys, RenderStateOneKey,
    ::testing::Values(
        OneKey{"colour_mask_without_alpha", 0, 7, {"SetColorUpdate(1)", "SetAlphaUpdate(0)"}},
        OneKey{"colour_mask_alpha_only", 0, 8, {"SetColorUpdate(0)", "SetAlphaUpdate(1)"}},
        OneKey{"depth_test_off", 1, 0, {"SetZMode(0, 3, 1)"}},
        OneKey{"depth_writes_off", 2, 0, {"SetZMode(1, 3, 0)"}},
        OneKey{"depth_compare_greater", 3, NOX::eCMP_GREATER, {"SetZMode(1, 4, 1)"}},
        OneKey{"stored_key_4", 4, 12345, {}},
        OneKey{"stored_key_19", 19, 1, {}},
        OneKey{"alpha_test_on", 20, 1, {"SetAlphaCompare(7, 0, 0, 7, 0)"}},
        OneKey{"alpha_reference_alone", 21, 128, {"SetAlphaCompare(7, 0, 1, 7, 0)"}},
        OneKey{"alpha_compare_alone", 22, NOX::eCMP_GREATEREQUAL, {"SetAlphaCompare(7, 0, 1, 7, 0)"}},
        OneKey{"stored_key_23", 23, 255, {}},
        OneKey{"fog_on", 25, 1, {"SetFog(4, 0, 1, 0.01, 3000, (0 0 0 0))"}},
        OneKey{"fog_colour", 26, 0x04030201u, {"SetFog(0, 0, 1, 0.01, 3000, (1 2 3 4))"}},
        OneKey{"stored_key_27", 27, 5, {}},
        OneKey{"fog_start", 28, FloatWord(2.5f), {"SetFog(0, 2.5, 1, 0.01, 3000, (0 0 0 0))"}},
        OneKey{"fog_density", 30, FloatWord(0.5f), {}},
        OneKey{"blending_off", 33, 0, {"SetBlendMode(0, 1, 1, 15)"}},
        OneKey{"source_alpha", 34, NOX::eBLEND_SRCALPHA, {"SetBlendMode(1, 4, 0, 3)"}},
        OneKey{"destination_colour_as_source", 34, NOX::eBLEND_DESTCOLOR, {"SetBlendMode(1, 2, 0, 3)"}},
        OneKey{"unsupported_factor_is_zero", 35, 14, {"SetBlendMode(1, 1, 0, 3)"}},
        OneKey{"subtract", 36, NOX::eBLENDOP_SUBTRACT, {"SetBlendMode(3, 1, 0, 3)"}},
        OneKey{"blend_op_none", 36, 4, {"SetBlendMode(0, 1, 0, 3)"}},
        OneKey{"stored_key_40", 40, 3, {}},
        OneKey{"cull_front", 43, NOX::eCULL_FRONT, {"SetCullMode(1)"}},
        OneKey{"stored_key_45", 45, 3, {}},
        OneKey{"clipping_off", 47, 0, {"SetClipMode(1)"}},
        OneKey{"lighting_on", 48, 1, {"SetChanCtrl(4, 1, 1, 1, 0, 0, 2)"}},
        OneKey{"stored_key_50", 50, 3, {}},
        OneKey{"depth_offset", 59, FloatWord(0.25f), {"SetZScaleOffset(1, 0.25)"}},
        OneKey{"depth_scale", 60, FloatWord(0.5f), {"SetZScaleOffset(0.5, 0)"}},
        OneKey{"immediate_texture", 62, 0, {}},
        OneKey{"stored_key_64", 64, 9, {}}),
    [](const ::testing::TestParamInfo<OneKey>& info) { return std::string(info.param.name); });

// Values come from archive records: out-of-range ones must not index past the tables.
struct BadValue {
    const char* name;
    // Names a state to switch on first, for groups that use the tested value only when enabled; 0
    // means none is needed, so key 0 itself cannot be named here.
    unsigned int enableKey;
    unsigned int key;
    uintptr_t value;
    Calls expected;
};

class RenderStateBadValue : public RenderStates, public ::testing::WithParamInterface<BadValue> {
protected:
    void SetUp() override {
        RenderStates::SetUp();
        for (int i = 0; i < 4; ++i) Flush();
    }
};

TEST_P(RenderStateBadValue, FallsBackInsteadOfReadingPastTheTable) {
    const BadValue& c = GetParam();
    NOX::SRenderStateLevel& level = m_device->GetCurrentRenderStates();
    // The enabling key is written without a dirty mark. The tested key alone triggers the group's
    // call, and that call reads the enabling value along with it.
    if (c.enableKey) level.auiValues[c.enableKey] = 1;
    // The level is written directly, bypassing SetRenderState, so the flush itself has to cope
    // with the value.
    level.auiValues[c.key] = c.value;
    level.aucDirty[c.key] = 1;
    EXPECT_EQ(Flush(), c.expected);
}

// The values lie just past a table or far beyond it; the very large ones would turn negative if
// narrowed to a signed int and slip under a check of the upper bound alone. Each falls back to a
// fixed result: depth compare 8 sends 3, cull mode 4 sends 0, source factor 19 sends 1, and a bad
// destination factor sends 0. With fog enabled, mode 6 still sends fog type 0, where the default
// mode would send 4.
INSTANTIATE_TEST_SUITE_P(
    Values, RenderStateBadValue,
    ::testing::Values(
        BadValue{"depth_compare", 0, 3, 8, {"SetZMode(1, 3, 1)"}},
        BadValue{"alpha_compare", 20, 22, 0xFFFFFFFFu, {"SetAlphaCompare(7, 0, 0, 7, 0)"}},
        BadValue{"fog_mode", 25, 32, 6, {"SetFog(0, 0, 1, 0.01, 3000, (0 0 0 0))"}},
        BadValue{"blend_op", 0, 36, 1000, {"SetBlendMode(0, 1, 0, 3)"}},
        BadValue{"blend_source", 0, 34, 19, {"SetBlendMode(1, 1, 0, 3)"}},
        BadValue{"blend_destination", 0, 35, UINTPTR_MAX, {"SetBlendMode(1, 1, 0, 3)"}},
        BadValue{"cull_mode", 0, 43, 4, {"SetCullMode(0)"}}),
    [](const ::testing::TestParamInfo<BadValue>& info) { return std::string(info.param.name); });

TEST_F(RenderStates, KeysOfTwoGroupsEachSendTheirGroupOnce) {
    for (int i = 0; i < 4; ++i) Flush();
    m_device->SetRenderState(NOX::eRSPT_ZENABLE, RenderStateValue(0));
    // The destination is set before the source, yet the single blend call below carries both new
    // factors, 4 and 5.
    m_device->SetRenderState(NOX::eRSB_DESTBLEND, RenderStateValue(NOX::eBLEND_INVSRCALPHA));
    m_device->SetRenderState(NOX::eRSB_SRCBLEND, RenderStateValue(NOX::eBLEND_SRCALPHA));
    // Source factor dirty first: the blend call takes both factors, the destination key
    // passed over is sent again by the next flush.
    EXPECT_EQ(Flush(), (Calls{"SetZMode(0, 3, 1)", "SetBlendMode(1, 4, 5, 3)"}));
    // The repeated call holds the same factors, so it costs a call but changes nothing on the
    // graphics processor.
    EXPECT_EQ(Flush(), (Calls{"SetBlendMode(1, 4, 5, 3)"}));
    EXPECT_EQ(Flush(), Calls{});
}

TEST_F(RenderStates, PushSetPopFlushSendsOneCallWithTheOuterValue) {
    for (int i = 0; i < 4; ++i) Flush();
    m_device->SetRenderState(NOX::eRSM_CULLMODE, RenderStateValue(NOX::eCULL_FRONT));
    Flush();
    // A scope pushes only inside a scene, so one has to be open here.
    m_device->BeginScene("frame");
    {
        NOX::CRenderDeviceStateContext scope(m_device.get());
        EXPECT_TRUE(scope.HasPushed());
        EXPECT_EQ(m_device->GetRenderStateStackIndex(), 1u);
        scope.SetRenderState(NOX::eRSM_CULLMODE, RenderStateValue(NOX::eCULL_BACK));
    }
    EXPECT_EQ(m_device->GetRenderStateStackIndex(), 0u);
    // The inner value never reached the graphics processor, as nothing was flushed inside the
    // scope. The pop still marks the key, and the outer value 1 is sent again.
    EXPECT_EQ(Flush(), Calls{"SetCullMode(1)"});
    m_device->EndScene();
}

TEST_F(RenderStates, APushAndPopWithNoChangeMarksNothing) {
    for (int i = 0; i < 4; ++i) Flush();
    m_device->BeginScene("frame");
    { NOX::CRenderDeviceStateContext scope(nullptr); }
    m_device->EndScene();
    EXPECT_EQ(Flush(), Calls{});
}

TEST_F(RenderStates, TheStackHoldsTenLevelsAndRefusesAnEleventh) {
    m_device->BeginScene("frame");
    // The scopes are held by pointer so that they can be destroyed one at a time, last pushed
    // first.
    std::vector<std::unique_ptr<NOX::CRenderDeviceStateContext>> scopes;
    for (int i = 0; i < 9; ++i) {
        // Given no device, the scope works on the current one, which is why the index of m_device
        // rises. The base level is index 0, so nine pushes fill ten levels and end at index 9.
        scopes.emplace_back(new NOX::CRenderDeviceStateContext(nullptr));
        EXPECT_TRUE(scopes.back()->HasPushed());
    }
    EXPECT_EQ(m_device->GetRenderStateStackIndex(), 9u);
    {
        NOX::CRenderDeviceStateContext refused(nullptr);
        EXPECT_FALSE(refused.HasPushed());
        EXPECT_EQ(m_device->GetRenderStateStackIndex(), 9u);
        refused.SetRenderState(NOX::eRSM_CULLMODE, RenderStateValue(NOX::eCULL_ALL));
    }
    EXPECT_EQ(m_device->GetRenderStateStackIndex(), 9u) << "the refused scope popped nothing";
    while (!scopes.empty()) scopes.pop_back();
    EXPECT_EQ(m_device->GetRenderStateStackIndex(), 0u);
    m_device->EndScene();
}

TEST_F(RenderStates, AScopeOutsideASceneNeitherPushesNorPops) {
    m_device->BeginScene("frame");
    // This scope stays alive past EndScene and keeps its level, so the index is 1, not 0, when the
    // inner scope comes and goes.
    NOX::CRenderDeviceStateContext outer(nullptr);
    m_device->EndScene();
    {
        NOX::CRenderDeviceStateContext inner(nullptr);
        EXPECT_FALSE(inner.HasPushed());
    }
    EXPECT_EQ(m_device->GetRenderStateStackIndex(), 1u);
}

TEST_F(RenderStates, AScopeWhoseSceneEndedStillPopsItsLevel) {
    m_device->BeginScene("frame");
    {
        NOX::CRenderDeviceStateContext scope(nullptr);
        // A push needs an open scene but a pop does not: the scope remembers that it pushed and
        // gives its level back after the scene has ended.
        m_device->EndScene();
    }
    EXPECT_EQ(m_device->GetRenderStateStackIndex(), 0u);
}

TEST_F(RenderStates, TheFrameStartEmptiesALeakedStack) {
    m_device->BeginScene("frame");
    // Both scopes live on the heap so that they can outlast the scene and the reset that discards
    // their levels.
    std::unique_ptr<NOX::CRenderDeviceStateContext> leaked(new NOX::CRenderDeviceStateContext(nullptr));
    std::unique_ptr<NOX::CRenderDeviceStateContext> leaked2(new NOX::CRenderDeviceStateContext(nullptr));
    m_device->EndScene();
    EXPECT_EQ(m_device->GetRenderStateStackIndex(), 2u);
    m_device->ResetRenderStates();  // the next frame
    EXPECT_EQ(m_device->GetRenderStateStackIndex(), 0u);
    m_device->BeginScene("frame");
    // The new scope takes index 1, the same index the first leaked scope had, so the index alone
    // cannot tell a stale scope from the one that owns the level now.
    NOX::CRenderDeviceStateContext fresh(nullptr);
    EXPECT_EQ(m_device->GetRenderStateStackIndex(), 1u);
    leaked2.reset();  // its level is gone: it must not pop the new scope's level
    leaked.reset();
    EXPECT_EQ(m_device->GetRenderStateStackIndex(), 1u);
    m_device->EndScene();
}

TEST_F(RenderStates, PopAtTheBaseLevelChangesNothing) {
    NOX::CRenderDeviceStateContext scope(nullptr);  // outside a scene: did not push
    // The result is 1 even though no level was removed, so callers cannot read it as proof of a
    // pop; the render target stack answers -1 in the same situation.
    EXPECT_EQ(m_device->PopRenderStates(scope), 1);
    EXPECT_EQ(m_device->GetRenderStateStackIndex(), 0u);
}

TEST_F(RenderStates, TheImmediateTextureIsTakenAtTheFlush) {
    // The address is made up; the test only follows the pointer through the state table and
    // compares it.
    NOX::ITexture2d* texture = reinterpret_cast<NOX::ITexture2d*>(static_cast<uintptr_t>(0x1000));
    m_device->SetRenderState(NOX::eRSM_TEXTURE, texture);
    EXPECT_EQ(m_device->GetImmediateTexture(), nullptr);
    Flush();
    EXPECT_EQ(m_device->GetImmediateTexture(), texture);
    // Unlike setting a texture, the reset takes effect at once: the immediate texture is gone
    // without another flush.
    m_device->ResetRenderStates();
    EXPECT_EQ(m_device->GetImmediateTexture(), nullptr);
}

TEST_F(RenderStates, TheLightingChannelCarriesTheLightMask) {
    for (int i = 0; i < 4; ++i) Flush();
    // The mask is set first so that the call sent for the lighting key carries it: 5 is bits 0 and
    // 2, which select lights 0 and 2, and it appears as the fifth argument.
    m_device->SetLightMask(5);
    m_device->SetRenderState(NOX::eRSM_LIGHTING, RenderStateValue(1));
    EXPECT_EQ(Flush(), Calls{"SetChanCtrl(4, 1, 1, 1, 5, 0, 2)"});
}

TEST_F(RenderStates, FogTakesTheCurrentCamerasRangeUntilTheCameraGoesAway) {
    for (int i = 0; i < 4; ++i) Flush();
    std::unique_ptr<NOX::CCamera> camera(new NOX::CCamera());
    // The near and far distances, 2 and 500, are the ones that must turn up as the fourth and
    // fifth arguments of the fog call.
    camera->SetProjPerspective(50.0f, 4.0f / 3.0f, 2.0f, 500.0f);
    m_device->SetCurrentCamera(camera.get());
    m_device->SetRenderState(NOX::eRSF_FOGENABLE, RenderStateValue(1));
    m_device->SetRenderState(NOX::eRSF_FOGMODE, RenderStateValue(NOX::eFOG_LINEAR));
    m_device->SetRenderState(NOX::eRSF_FOGEND, RenderStateFloat(80.0f));
    m_device->SetRenderState(NOX::eRSF_FOGCOLOR, NOX::RenderStateColor(NOX::GColor(10, 20, 30, 255)));
    // Four fog keys changed but one call carries them all: type 2 for linear, start 0 by default,
    // end 80, the camera's range, then the colour.
    EXPECT_EQ(Flush(), Calls{"SetFog(2, 0, 80, 2, 500, (10 20 30 255))"});

    // Destroying the camera also has to clear the device's pointer to it, or the next fog call
    // would read a dead object.
    camera.reset();
    EXPECT_EQ(m_device->GetCurrentCamera(), nullptr);
    m_device->SetRenderState(NOX::eRSF_FOGSTART, RenderStateFloat(1.0f));
    std::vector<std::string> fog = Flush();
    ASSERT_FALSE(fog.empty());
    // Fog keys passed over by the earlier flush may send the call more than once, so only the last
    // is compared. It keeps the end and colour set before and falls back to the range 0.01 to
    // 3000.
    EXPECT_EQ(fog.back(), "SetFog(2, 1, 80, 0.01, 3000, (10 20 30 255))");
}

}  // namespace
