// A car's particle emitters each frame, on a simulated car whose wheels are driven
// through their slide, terrain and contact: who throws up smoke, sand or water and how
// fast, the particle slot the wheel effects need and how the cars share it, the exhaust
// backfire; and the graphics manager building the race's systems and emptying them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>

#include "Engine/Camera/CCamera.h"
#include "Engine/Particles/CParticleArray.h"
#include "Engine/Particles/CPointEmitter.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/World/CWorld.h"
#include "GameLib/CarGraphics/NOX_ExhaustParticleAffector.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Vehicle/STerrain.h"
#include "tests/GameLib/CarGraphics/CarEffectsRig.h"
#include "tests/GameLib/CarGraphics/CarFrameRig.h"
#include "tests/Support/AllocationCount.h"

using namespace CarEffectsTest;
using CarFrameTest::Cars;
using CarFrameTest::SlotPoolsScope;
using NOX::CPointEmitter;
using NOX::GMatrix;
using NOX::GVector3;

namespace {

constexpr float kSmokeRate = 20.0f, kSandRate = 30.0f, kWaterRate = 10.0f;
constexpr float kSmokeSpeed = 8.0f;

CQW_GCPrioritySlotManager& Slots() { return CQW_GraphicsManager::s_oParticleSlotManager; }

// The disc's four kinds of pair, with easy numbers.
void PutPairs(EffectWorld& effects) {
    effects.PutPair("Smoke", SystemText({{"rate", "20"}, {"direction", "0 3 4"}, {"velocity", "8"}}),
                    PlainType({{"sizeStart", "1 1"}}));
    effects.PutPair("Sand", SystemText({{"rate", "30"}, {"direction", "0 1 0"}, {"velocity", "6"}}), PlainType());
    effects.PutPair("Water", SystemText({{"rate", "10"}, {"direction", "1 0 0"}, {"velocity", "5"}}), PlainType());
    effects.PutPair("Exhaust", SystemText({{"rate", "15"}, {"worldSpaceSystem", "false"}}), PlainType());
}

class CarEffects : public ::testing::Test {
protected:
    CarEffects() {
        for (int t = 0; t < 11; ++t) terrains[t].SetDefaults(t);
        Slots().SetNumSlots(2);
        Slots().SetHoldTime(5.0f);
        Slots().FreeAll();
        PutPairs(effects);
        settings.m_bWet = false;
        race.SetSettings(&settings);
    }
    ~CarEffects() override {
        for (int i = 0; cars && i < cars->Count(); ++i) cars->Physics(i).SetRace(nullptr);
        race.SetSettings(nullptr);
    }

    // count cars on one race, their systems built by the graphics manager and their
    // emitters taken; every wheel on the ground of terrain 0, gripping, at rest.
    void Race(int count, bool wet = false) {
        settings.m_bWet = wet;
        cars.reset(new Cars(count, false));
        for (int i = 0; i < count; ++i) {
            cars->Physics(i).SetRace(&race);
            for (int w = 0; w < 4; ++w) Wheel(i, w, 0, 0.0f);
        }
        cars->manager.SetScene(effects.world);
        cars->manager.Load(nullptr);
        for (int i = 0; i < count; ++i) {
            cars->Graphics(i).SetWet(wet);
            cars->Graphics(i).SetParticleEmitters(&cars->manager.GetParticleWrapper());
        }
    }
    void Wheel(int car, int w, int terrain, float slide, bool contact = true, float spin = 1.0f) {
        CWheel& wheel = cars->Physics(car).GetWheel(w);
        wheel.SetTerrain(&terrains[terrain]);
        wheel.m_oStatus.fSlip = slide;
        wheel.m_fLateralSlip = 0.0f;
        wheel.m_oStatus.fLockFactor = 0.0f;
        wheel.m_oStatus.fAngularSpeed = spin;
        wheel.m_oColliInfo.m_ucHit = contact ? 1 : 0;
        wheel.m_oColliInfo.m_vHitPoint = GVector3(static_cast<float>(w), 0.0f, static_cast<float>(car));
        wheel.m_vSide = GVector3(1, 0, 0);
        wheel.m_vUp = GVector3(0, 1, 0);
        wheel.m_vForward = GVector3(0, 0, 1);
    }
    void AllWheels(int car, int terrain, float slide) {
        for (int w = 0; w < 4; ++w) Wheel(car, w, terrain, slide);
    }
    void Speed(int car, float v) { cars->Physics(car).m_oState.fSpeed = v; }
    void Frame(int car, float dt = 1.0f / 30.0f) { cars->Graphics(car).UpdateParticleEmitters(false, dt); }
    CQW_GraphicsComponent& G(int car) { return cars->Graphics(car); }
    static float Rate(const CPointEmitter* e) { return 1.0f / e->GetEmissionPeriod(); }

    EffectWorld effects;
    SlotPoolsScope pools;
    STerrain terrains[11];
    CAbsRaceSettings settings{};
    CAbsRace race;
    std::unique_ptr<Cars> cars;
};

}  // namespace

TEST_F(CarEffects, TheManagerBuildsTheSystemsOfTheRace) {
    for (bool wet : {false, true}) {
        SCOPED_TRACE(wet ? "wet" : "dry");
        cars.reset();
        NOX::Release(effects.world);
        effects.world = NOX_NEW NOX::CGameWorld;
        Race(3, wet);
        NOX_ParticleWrapper& wrapper = cars->manager.GetParticleWrapper();
        const unsigned long perCar[] = {4, 4, 4, 2};
        for (int type = EMITTERS_SMOKE; type <= EMITTERS_EXHAUST; ++type) {
            SCOPED_TRACE(type);
            const NOX::CParticleSystem* system = wrapper.GetSystem(static_cast<eEmittersType>(type));
            if (type == EMITTERS_WATER && !wet) {
                EXPECT_EQ(system, nullptr);
                continue;
            }
            ASSERT_NE(system, nullptr);
            EXPECT_EQ(system->GetPointEmitters().size(), 3 * perCar[type]);
        }
        EXPECT_EQ(wrapper.GetSystem(EMITTERS_SPARKS), nullptr);
        EXPECT_EQ(effects.world->GetParticleSystems().GetSize(), wet ? 4u : 3u);
        // Each car took its own emitters, the water ones only on a wet race.
        EXPECT_NE(G(0).GetSmokeEmitter(0), G(1).GetSmokeEmitter(0));
        EXPECT_EQ(G(2).GetSmokeEmitter(3), wrapper.GetSystem(EMITTERS_SMOKE)->GetPointEmitters()[11]);
        EXPECT_EQ(G(2).GetExhaustEmitter(1), wrapper.GetSystem(EMITTERS_EXHAUST)->GetPointEmitters()[5]);
        EXPECT_EQ(G(0).GetWaterEmitter(0) != nullptr, wet);
        EXPECT_NE(G(0).GetExhaustAffector(), nullptr);
    }
}

TEST_F(CarEffects, ResetLeavesNoParticleAlive) {
    Race(1);
    AllWheels(0, 0, 1.0f);
    NOX::CParticleSystem* smoke = cars->manager.GetParticleWrapper().GetSystem(EMITTERS_SMOKE);
    for (int f = 1; f <= 10; ++f) {
        Frame(0);
        smoke->Update(f * 0.1f, 0.1f);
    }
    int live = 0;
    for (unsigned long s = 0; s < smoke->GetSimulationArray().size(); ++s) live += !smoke->GetSimulationArray().IsDead(s);
    EXPECT_GT(live, 0);
    cars->manager.Reset();
    for (unsigned long s = 0; s < smoke->GetSimulationArray().size(); ++s)
        EXPECT_TRUE(smoke->GetSimulationArray().IsDead(s)) << s;
}

TEST_F(CarEffects, SmokeWhenAWheelSlidesPastTheThreshold) {
    Race(1);
    const struct {
        float speed;
        float slide;
        int terrain;
        bool smokes;
    } cases[] = {
        {0.0f, 0.69f, 0, false}, {0.0f, 0.71f, 0, true},  {30.0f, 0.29f, 0, false}, {30.0f, 0.31f, 0, true},
        {60.0f, 0.31f, 3, true}, {15.0f, 0.49f, 0, false}, {15.0f, 0.51f, 0, true},
        {30.0f, 1.0f, 1, false}, {30.0f, 1.0f, 2, false},  // loose ground makes no smoke
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " m/s, slide " << c.slide << ", terrain " << c.terrain);
        Speed(0, c.speed);
        Wheel(0, 2, c.terrain, c.slide);
        Frame(0);
        const CPointEmitter* e = G(0).GetSmokeEmitter(2);
        EXPECT_EQ(e->IsEnabled(), c.smokes);
        EXPECT_FALSE(G(0).GetSmokeEmitter(0)->IsEnabled());
        if (!c.smokes) continue;
        // 5 a second standing, the base rate from 30 m/s.
        const float sf = std::fmin(c.speed / 30.0f, 1.0f);
        EXPECT_NEAR(Rate(e), 5.0f * (1.0f - sf) + kSmokeRate * sf, 1e-3f);
        EXPECT_EQ(e->GetWorldMatrix().GetTranslation(), GVector3(2.0f, 0.0f, 0.0f));
        EXPECT_EQ(G(0).GetParticleSlot()->m_poOwner, &G(0));
    }
}

// Half the base speed at least, the base speed at most; a wheel spinning backwards
// throws the other way along its third axis.
TEST_F(CarEffects, EmissionSpeedAndDirection) {
    Race(1);
    const struct {
        float speed;
        float spin;
        float emitted;
        float z;
    } cases[] = {
        {0.0f, 1.0f, 4.0f, 0.8f}, {6.0f, 0.0f, 6.0f, 0.8f}, {30.0f, 5.0f, 8.0f, 0.8f}, {30.0f, -5.0f, 8.0f, -0.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " m/s, spin " << c.spin);
        Speed(0, c.speed);
        Wheel(0, 0, 0, 1.0f, true, c.spin);
        Frame(0);
        const NOX::SPointEmissionParams& p = G(0).GetSmokeEmitter(0)->GetEmissionParams();
        EXPECT_FLOAT_EQ(p.m_fVelocity, c.emitted);
        EXPECT_FLOAT_EQ(p.m_Direction.y, 0.6f);
        EXPECT_FLOAT_EQ(p.m_Direction.z, c.z);
    }
    EXPECT_EQ(kSmokeSpeed, 8.0f);
}

TEST_F(CarEffects, SandFromLooseGround) {
    Race(1);
    const struct {
        float speed;
        float slide;
        int terrain;
        float rate;  // 0: off
    } cases[] = {
        {4.0f, 0.0f, 1, 0.0f},                          // not faster than 4 m/s, no slide
        {22.0f, 0.0f, 2, 5.0f * 0.5f + kSandRate * 0.5f},  // speed share only
        {40.0f, 0.0f, 1, kSandRate},                    // the speed share alone is the base rate
        {0.0f, 0.85f, 1, 5.0f * 0.5f + kSandRate * 0.5f},  // slide share: (0.85 - 0.7) / 0.3
        {40.0f, 1.0f, 2, 2.0f * kSandRate},             // both
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " m/s, slide " << c.slide);
        G(0).GetSandEmitter(1)->SetEnabled(false);
        Speed(0, c.speed);
        Wheel(0, 1, c.terrain, c.slide);
        Frame(0);
        const CPointEmitter* e = G(0).GetSandEmitter(1);
        ASSERT_EQ(e->IsEnabled(), c.rate > 0.0f);
        if (c.rate > 0.0f) {
            EXPECT_NEAR(Rate(e), c.rate, 1e-3f);
        }
    }
}

// After leaving loose ground the wheel throws 0.8 times the last rate while that stays
// above 1, then its emitter runs on unchanged for 1.0 s.
TEST_F(CarEffects, SandLingersAfterLooseGround) {
    Race(1);
    Speed(0, 40.0f);
    Wheel(0, 0, 1, 0.0f);
    Frame(0, 0.25f);
    Wheel(0, 0, 0, 0.0f);
    float rate = kSandRate;
    while (rate * 0.8f > 0.001f && rate > 1.0f) {
        rate *= 0.8f;
        Frame(0, 0.25f);
        ASSERT_TRUE(G(0).GetSandEmitter(0)->IsEnabled());
        EXPECT_NEAR(Rate(G(0).GetSandEmitter(0)), rate, 1e-3f);
    }
    const float last = Rate(G(0).GetSandEmitter(0));
    int frames = 0;
    for (; frames < 20; ++frames) {
        Frame(0, 0.25f);
        if (!G(0).GetSandEmitter(0)->IsEnabled()) break;
        EXPECT_EQ(Rate(G(0).GetSandEmitter(0)), last);
    }
    EXPECT_EQ(frames * 0.25f, 1.0f);
    EXPECT_EQ(G(0).GetSandRate(0), 0.0f);
}

TEST_F(CarEffects, WaterAddsUpOverTheWheels) {
    Race(1, true);
    ASSERT_NE(G(0).GetWaterEmitter(3), nullptr);
    Speed(0, 40.0f);
    for (int w = 0; w < 4; ++w) Wheel(0, w, w == 1 ? 3 : (w == 2 ? 10 : 0), 0.0f);
    Frame(0);
    for (int w = 0; w < 4; ++w) {
        ASSERT_TRUE(G(0).GetWaterEmitter(w)->IsEnabled()) << w;
        EXPECT_NEAR(Rate(G(0).GetWaterEmitter(w)), (w + 1) * kWaterRate, 1e-3f) << w;
    }
    // A wheel in the air keeps its emitter as it was and adds nothing.
    Wheel(0, 0, 0, 0.0f, false);
    Wheel(0, 1, 5, 0.0f);  // not water: off, but its share still counts
    Speed(0, 22.0f);
    Frame(0);
    EXPECT_TRUE(G(0).GetWaterEmitter(0)->IsEnabled());
    EXPECT_NEAR(Rate(G(0).GetWaterEmitter(0)), kWaterRate, 1e-3f);
    EXPECT_FALSE(G(0).GetWaterEmitter(1)->IsEnabled());
    EXPECT_NEAR(Rate(G(0).GetWaterEmitter(3)), 3 * 7.5f, 1e-3f);
    // At 4 m/s or slower there is none.
    Speed(0, 4.0f);
    Frame(0);
    for (int w = 1; w < 4; ++w) EXPECT_FALSE(G(0).GetWaterEmitter(w)->IsEnabled()) << w;
    // On a wet race the smoke and sand emitters exist and stay off.
    AllWheels(0, 1, 1.0f);
    Speed(0, 40.0f);
    Frame(0);
    EXPECT_FALSE(G(0).GetSmokeEmitter(0)->IsEnabled());
    EXPECT_FALSE(G(0).GetSandEmitter(0)->IsEnabled());
}

TEST_F(CarEffects, ACarWithoutASlotThrowsNothingUpButBackfires) {
    for (bool wet : {false, true}) {
        SCOPED_TRACE(wet ? "wet" : "dry");
        cars.reset();
        Race(1, wet);
        Slots().SetNumSlots(0);
        Speed(0, 40.0f);
        AllWheels(0, wet ? 0 : 1, 1.0f);
        Wheel(0, 3, 0, 1.0f);
        G(0).SetNumExhausts(2);
        G(0).DoBackFire();
        Frame(0);
        for (int w = 0; w < 4; ++w) {
            EXPECT_FALSE(G(0).GetSmokeEmitter(w)->IsEnabled()) << w;
            EXPECT_FALSE(G(0).GetSandEmitter(w)->IsEnabled()) << w;
            if (wet) {
                EXPECT_FALSE(G(0).GetWaterEmitter(w)->IsEnabled()) << w;
            }
        }
        EXPECT_EQ(G(0).GetParticleSlot(), nullptr);
        EXPECT_TRUE(G(0).GetExhaustEmitter(0)->IsEnabled());
        EXPECT_TRUE(G(0).GetExhaustEmitter(1)->IsEnabled());
        Slots().SetNumSlots(2);
    }
}

TEST_F(CarEffects, ABackfireShowsForNineUpdates) {
    Race(1);
    G(0).SetNumExhausts(4);
    G(0).DoBackFire();
    int on = 0;
    for (int f = 0; f < 12; ++f) {
        Frame(0);
        const CPointEmitter* e = G(0).GetExhaustEmitter(0);
        if (!e->IsEnabled()) break;
        ++on;
        EXPECT_TRUE(G(0).GetExhaustEmitter(1)->IsEnabled());
        EXPECT_NEAR(e->GetEmissionPeriod(), 1.0f / 15.0f, 1e-6f);
        EXPECT_EQ(e->GetEmissionParams().m_fVelocity, 0.0f);
    }
    EXPECT_EQ(on, 9);
    EXPECT_FALSE(G(0).IsBackFiring());
    // Requested while hidden, it waits to be shown.
    G(0).DoBackFire();
    G(0).UpdateParticleEmitters(true, 0.1f);
    EXPECT_FALSE(G(0).GetExhaustEmitter(0)->IsEnabled());
    EXPECT_EQ(G(0).GetBackFireFrames(), 8);
    Frame(0);
    EXPECT_TRUE(G(0).GetExhaustEmitter(0)->IsEnabled());
}

// The exhaust rule's matrices follow the exhausts' world matrices, the previous one
// kept; exhausts 2 and 3 are placed but have no emitter.
TEST_F(CarEffects, TheExhaustRuleFollowsTheExhausts) {
    Race(1);
    NOX::NOX_LocalParticleAffector* rule = G(0).GetExhaustAffector();
    ASSERT_NE(rule, nullptr);
    G(0).SetNumExhausts(3);
    for (int i = 0; i < 3; ++i) {
        GMatrix m(GMatrix::IdentityFlag);
        m.SetTranslation(GVector3(0.3f * (i + 1), 0.2f, -2.0f));
        G(0).SetExhaustMatrix(i, m);
    }
    const int j = rule->FindEmitter(G(0).GetExhaustEmitter(1));
    ASSERT_GE(j, 0);
    const GMatrix initial = rule->m_oEmitterMatrices[j];
    GMatrix world(GMatrix::IdentityFlag);
    world.SetTranslation(GVector3(10.0f, 0.0f, 5.0f));
    G(0).SetWorldMatrix(world);
    Frame(0);
    EXPECT_EQ(rule->m_oEmitterMatrices[j].GetTranslation(), GVector3(10.6f, 0.2f, 3.0f));
    EXPECT_EQ(rule->m_oPrevEmitterMatrices[j].GetTranslation(), initial.GetTranslation());
    EXPECT_EQ(G(0).GetExhaustEmitter(1)->GetWorldMatrix().GetTranslation(), GVector3(10.6f, 0.2f, 3.0f));
    EXPECT_EQ(G(0).GetExhaustWorldMatrix(2).GetTranslation(), GVector3(10.9f, 0.2f, 3.0f));
    world.SetTranslation(GVector3(20.0f, 0.0f, 5.0f));
    G(0).SetWorldMatrix(world);
    G(0).UpdateParticleEmitters(true, 0.1f);  // hidden: followed all the same
    EXPECT_EQ(rule->m_oEmitterMatrices[j].GetTranslation(), GVector3(20.6f, 0.2f, 3.0f));
    EXPECT_EQ(rule->m_oPrevEmitterMatrices[j].GetTranslation(), GVector3(10.6f, 0.2f, 3.0f));
}

// Two cars take the same free slot in one frame: the one that writes itself in owns it,
// and the other drops it on its next frame.
TEST_F(CarEffects, TheCarThatWritesLastOwnsASharedSlot) {
    Race(2);
    Slots().SetNumSlots(1);
    AllWheels(1, 0, 1.0f);
    Frame(0);  // takes the free slot, nothing to write
    Frame(1);  // takes it too, and writes
    EXPECT_EQ(G(0).GetParticleSlot(), &Slots().GetSlot(0));
    EXPECT_EQ(G(1).GetParticleSlot(), &Slots().GetSlot(0));
    EXPECT_EQ(Slots().GetSlot(0).m_poOwner, &G(1));
    AllWheels(0, 0, 1.0f);
    Frame(0);
    EXPECT_EQ(G(0).GetParticleSlot(), nullptr);
    EXPECT_FALSE(G(0).GetSmokeEmitter(0)->IsEnabled());
    Frame(1);
    EXPECT_EQ(Slots().GetSlot(0).m_poOwner, &G(1));
    EXPECT_TRUE(G(1).GetSmokeEmitter(0)->IsEnabled());
}

// With more than two cars a slot is taken back just over 5 s after it was claimed, and
// goes to the first car in priority order.
TEST_F(CarEffects, ASlotPassesOnAfterItsHold) {
    Race(3);
    cars->manager.SetPriorityDefaultValues();
    ASSERT_EQ(Slots().GetNumSlots(), 2);
    ASSERT_EQ(Slots().GetHoldTime(), 5.0f);
    for (int car = 0; car < 3; ++car) AllWheels(car, 0, 1.0f);
    const float dt = 0.25f;
    const auto frame = [&](std::initializer_list<int> order) {
        Slots().Update(dt);
        for (int car : order) Frame(car, dt);
    };
    frame({0, 1, 2});
    EXPECT_EQ(Slots().GetSlot(0).m_poOwner, &G(0));
    EXPECT_EQ(Slots().GetSlot(1).m_poOwner, &G(1));
    EXPECT_EQ(G(2).GetParticleSlot(), nullptr);
    float held = 0.0f;
    while (G(2).GetParticleSlot() == nullptr && held < 10.0f) {
        frame({2, 0, 1});  // car 2 now first in priority
        held += dt;
    }
    EXPECT_EQ(held, 5.25f);
    EXPECT_EQ(Slots().GetSlot(0).m_poOwner, &G(2));
    EXPECT_EQ(Slots().GetSlot(1).m_poOwner, &G(0));
    EXPECT_EQ(G(1).GetParticleSlot(), nullptr);
    EXPECT_FALSE(G(1).GetSmokeEmitter(0)->IsEnabled());
}

// The sample disc's pairs and pictures (data/gfx/car_effects.py): every system of a wet
// race is built, flies in world space and shows its picture.
TEST_F(CarEffects, TheSampleDiscsEffects) {
    const auto disc = [](const std::string& file) {
        std::ifstream in(std::string(RR_SAMPLE_DISC) + "/Gfx/CarEffects/" + file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    };
    TestSupport::RamDriveFiles::Files().clear();
    for (const char* effect : {"Smoke", "Sand", "Water", "Exhaust"}) {
        const std::string system = disc(std::string(effect) + ".pst"), type = disc(std::string(effect) + ".pt");
        ASSERT_FALSE(system.empty() || type.empty()) << effect;
        effects.PutPair(effect, system, type);
    }
    for (const char* picture : {"puff", "grain", "droplet", "flame"}) {
        const std::string bytes = disc(std::string("Pictures/") + picture + ".tpl");
        ASSERT_FALSE(bytes.empty()) << picture;
        effects.pictures.Put(std::string("gfx\\careffects\\pictures\\") + picture + ".tpl", bytes);
    }
    Race(2, true);
    NOX_ParticleWrapper& wrapper = cars->manager.GetParticleWrapper();
    for (int type = EMITTERS_SMOKE; type <= EMITTERS_EXHAUST; ++type) {
        SCOPED_TRACE(type);
        const NOX::CParticleSystem* system = wrapper.GetSystem(static_cast<eEmittersType>(type));
        ASSERT_NE(system, nullptr);
        ASSERT_EQ(system->GetAffectors().size(), 1u);
        EXPECT_TRUE(typeid(*system->GetAffectors()[0]) == typeid(NOX::NOX_SmokeAffector));
    }
    const NOX::CWorldTextureList& textures = *effects.world->GetTextureManager();
    ASSERT_EQ(textures.GetSize(), 4u);
    for (unsigned int i = 0; i < textures.GetSize(); ++i)
        EXPECT_EQ(static_cast<const NOX::CWIITexture2d*>(textures.GetAt(i))->GetWidth(0), 32u) << i;
    EXPECT_EQ(G(1).GetExhaustAffector(), nullptr);  // a world-space exhaust keeps no matrices
}

// Everything is made at load: once the systems are running, a frame of eight cars'
// emitters and the systems' updates and depth sorts allocates nothing.
TEST_F(CarEffects, AFrameOfEightCarsAllocatesNothing) {
    if (!TestSupport::AllocationCount::Available()) GTEST_SKIP() << "allocations are not counted in this build";
    TestSupport::RamDriveFiles::Files().clear();
    effects.PutPair("Smoke", SystemText({{"maxEmitterParticle", "16"}, {"rate", "40"}, {"velocity", "3"}}),
                    PlainType({{"sizeStart", "1 1"}, {"sizeEnd", "3 3"}, {"Blur", "1"}, {"BlurSize", "2"}}));
    effects.PutPair("Sand", SystemText({{"maxEmitterParticle", "16"}, {"rate", "40"}, {"worldSpaceSystem", "false"}}),
                    PlainType({{"sizeStart", "1 1"}}));
    effects.PutPair("Exhaust", SystemText({{"maxEmitterParticle", "4"}, {"rate", "15"}, {"worldSpaceSystem", "0"}}),
                    PlainType({{"sizeStart", "1 1"}}));
    Race(8);
    Slots().SetNumSlots(8);
    NOX::CCamera* camera = NOX::CCamera::Create();
    camera->LookAtWorld(GVector3(0, 5, -20), GVector3(0, 0, 0), GVector3(0, 1, 0));
    effects.world->SetCurrentCamera(camera);
    for (int car = 0; car < 8; ++car) {
        Speed(car, 5.0f * car);
        for (int w = 0; w < 4; ++w) Wheel(car, w, (car + w) % 3, 0.25f * w, w != 3, car % 2 ? 1.0f : -1.0f);
        G(car).SetNumExhausts(2);
    }
    float t = 0.0f;
    const auto frame = [&] {
        t += 1.0f / 30.0f;
        for (int car = 0; car < 8; ++car) {
            if (car % 3 == 0) G(car).DoBackFire();
            Frame(car);
        }
        const NOX::CObjects3dManager& systems = effects.world->GetParticleSystems();
        for (unsigned int i = 0; i < systems.GetSize(); ++i) {
            NOX::CParticleSystem* system = static_cast<NOX::CParticleSystem*>(systems.GetAt(i));
            system->Update(t, 1.0f / 30.0f);
            effects.world->SortParticles(*system->GetUpdatingParticleArray());
        }
    };
    for (int i = 0; i < 30; ++i) frame();  // running, the sort's keys made
    const long before = TestSupport::AllocationCount::Now();
    frame();
    EXPECT_EQ(TestSupport::AllocationCount::Now() - before, 0);
    int live = 0;
    const NOX::CParticleArray& smoke = cars->manager.GetParticleWrapper().GetSystem(EMITTERS_SMOKE)->GetSimulationArray();
    for (unsigned long s = 0; s < smoke.size(); ++s) live += !smoke.IsDead(s);
    EXPECT_GT(live, 0);
    effects.world->SetCurrentCamera(nullptr);
    NOX::Release(camera);
}
