// Building a car-effect particle system from its pair of description files: each key
// read with its default, the affector of the kind, every emitter switched off and free,
// the system in the race world; and the pairs that build no system.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "Engine/Particles/CPointEmitter.h"
#include "GameLib/CarGraphics/NOX_ExhaustParticleAffector.h"
#include "GameLib/CarGraphics/NOX_SparksParticleAffector.h"
#include "GameLib/CarGraphics/NOX_WaterParticleAffector.h"
#include "tests/GameLib/CarGraphics/CarEffectsRig.h"
#include "tests/Support/LogCapture.h"

using namespace CarEffectsTest;
using NOX::CParticleSystem;
using NOX::CPointEmitter;
using NOX::NOX_SmokeAffector;

namespace {

class ParticleWrapper : public ::testing::Test {
protected:
    NOX_SmokeAffector* AffectorOf(const CParticleSystem* system) const {
        if (!system || system->GetAffectors().size() != 1) return nullptr;
        return dynamic_cast<NOX_SmokeAffector*>(system->GetAffectors()[0]);
    }

    EffectWorld effects;
    NOX_ParticleWrapper wrapper;
};

}  // namespace

TEST_F(ParticleWrapper, KeysAreReadWithTheirDefaults) {
    const float pi = 3.14159265f;
    const struct {
        const char* what;
        Items system;
        Items type;
        std::function<void(const CParticleSystem&, const NOX_SmokeAffector&)> check;
    } cases[] = {
        {"full colour", {}, {{"colorStart", "1.0 1.0 1.0 1.0"}},
         [](const CParticleSystem& s, const NOX_SmokeAffector&) {
             const NOX::GColor c = s.GetPointEmitters()[0]->GetEmissionParams().m_StartColor;
             EXPECT_EQ(c, NOX::GColor(255, 255, 255, 255));
         }},
        {"half colour", {}, {{"colorStart", "0.5 0.5 0.5 0.5"}},
         [](const CParticleSystem& s, const NOX_SmokeAffector& a) {
             EXPECT_EQ(s.GetPointEmitters()[0]->GetEmissionParams().m_StartColor, NOX::GColor(127, 127, 127, 127));
             EXPECT_EQ(a.GetColorStart().w, 0.5f);
         }},
        {"rotation in degrees", {}, {{"rotationStart", "180"}, {"rotationSpeed", "90"}},
         [pi](const CParticleSystem& s, const NOX_SmokeAffector&) {
             EXPECT_FLOAT_EQ(s.GetPointEmitters()[0]->GetEmissionParams().m_fStartRotation, pi);
             EXPECT_FLOAT_EQ(s.GetPointEmitters()[0]->GetEmissionParams().m_fRotationSpeed, pi / 2);
         }},
        {"one particle an emitter", {}, {},
         [](const CParticleSystem& s, const NOX_SmokeAffector& a) {
             EXPECT_EQ(s.GetSimulationArray().size(), 3u);
             EXPECT_EQ(a.GetEndParticle(), 3u);
             EXPECT_EQ(a.GetGravity().y, -9.81f);
         }},
        {"particle budget", {{"maxEmitterParticle", "16"}, {"gravity", "-2"}}, {},
         [](const CParticleSystem& s, const NOX_SmokeAffector& a) {
             EXPECT_EQ(s.GetSimulationArray().size(), 48u);
             EXPECT_EQ(a.GetEndParticle(), 48u);
             EXPECT_EQ(a.GetGravity().y, -2.0f);
         }},
        {"rate", {{"rate", "20"}}, {},
         [](const CParticleSystem& s, const NOX_SmokeAffector&) {
             EXPECT_FLOAT_EQ(s.GetPointEmitters()[2]->GetEmissionPeriod(), 0.05f);
         }},
        {"blur FALSE", {}, {{"Blur", "FALSE"}},
         [](const CParticleSystem&, const NOX_SmokeAffector& a) { EXPECT_FALSE(a.GetBlur()); }},
        {"blur 0", {}, {{"Blur", "0"}},
         [](const CParticleSystem&, const NOX_SmokeAffector& a) { EXPECT_FALSE(a.GetBlur()); }},
        {"blur no", {}, {{"Blur", "no"}, {"BlurSize", "0.5"}},
         [](const CParticleSystem&, const NOX_SmokeAffector& a) {
             EXPECT_TRUE(a.GetBlur());
             EXPECT_EQ(a.GetBlurSize(), 0.5f);
             EXPECT_EQ(a.GetBlurDensity(), 1.0f);
         }},
        {"keys in capitals", {{"MAXEMITTERPARTICLE", "2"}}, {{"AGELIMIT", "4"}, {"SIZESTART", "1 2"}, {"SizeEnd", "3 6"}},
         [](const CParticleSystem& s, const NOX_SmokeAffector& a) {
             EXPECT_EQ(a.GetAgeLimit(), 4.0f);
             EXPECT_EQ(s.GetSimulationArray().size(), 6u);
             // Growth per second of life.
             EXPECT_EQ(a.GetSizeRate(), NOX::GVector4(0.5f, 1.0f, 0.0f, 0.0f));
         }},
        {"missing keys without a default read 0", {}, {},
         [](const CParticleSystem& s, const NOX_SmokeAffector& a) {
             const NOX::SPointEmissionParams& p = s.GetPointEmitters()[0]->GetEmissionParams();
             EXPECT_EQ(p.m_StartScale.x, 0.0f);
             EXPECT_EQ(p.m_StartColor, NOX::GColor(0, 0, 0, 0));
             EXPECT_EQ(a.GetColorEnd(), NOX::GVector4(0.0f, 0.0f, 0.0f, 0.0f));
             EXPECT_EQ(a.GetSizeRate(), NOX::GVector4(0.0f, 0.0f, 0.0f, 0.0f));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NOX_ParticleWrapper own;
        // A key given twice (in any case) keeps its first line.
        Items type = c.type;
        type.push_back({"ageLimit", "2"});
        type.push_back({"name", "puff"});
        CParticleSystem* system = effects.Build(own, EMITTERS_SMOKE, 3, SystemText(c.system), TypeText(type));
        ASSERT_NE(system, nullptr);
        const NOX_SmokeAffector* affector = AffectorOf(system);
        ASSERT_NE(affector, nullptr);
        c.check(*system, *affector);
    }
}

TEST_F(ParticleWrapper, TheAffectorFollowsTheKindUnlessTheSystemIsWorldSpace) {
    const struct {
        eEmittersType type;
        const char* worldSpace;  // null: key missing
        const std::type_info& affector;
    } cases[] = {
        {EMITTERS_EXHAUST, nullptr, typeid(NOX_SmokeAffector)},
        {EMITTERS_WATER, "true", typeid(NOX_SmokeAffector)},
        {EMITTERS_SMOKE, "false", typeid(NOX::NOX_LocalParticleAffector)},
        {EMITTERS_SAND, "0", typeid(NOX::NOX_LocalParticleAffector)},
        {EMITTERS_WATER, "FALSE", typeid(NOX::NOX_WaterParticleAffector)},
        {EMITTERS_EXHAUST, "false", typeid(NOX::NOX_ExhaustParticleAffector)},
        {EMITTERS_SPARKS, "false", typeid(NOX::NOX_SparksParticleAffector)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << (c.worldSpace ? c.worldSpace : "(missing)"));
        NOX_ParticleWrapper own;
        Items system;
        if (c.worldSpace) system.push_back({"worldSpaceSystem", c.worldSpace});
        CParticleSystem* built = effects.Build(own, c.type, 3, SystemText(system), PlainType());
        ASSERT_NE(built, nullptr);
        NOX_SmokeAffector* affector = AffectorOf(built);
        ASSERT_NE(affector, nullptr);
        EXPECT_TRUE(typeid(*affector) == c.affector) << typeid(*affector).name();
        ASSERT_EQ(own.m_oAffectors.size(), 1u);
        EXPECT_EQ(own.m_oAffectors[0], affector);
        // An emitter-bound rule knows the system's emitters in its order.
        if (auto* bound = dynamic_cast<NOX::NOX_LocalParticleAffector*>(affector)) {
            ASSERT_EQ(bound->m_oEmitters.size(), 3u);
            for (unsigned long i = 0; i < 3; ++i) EXPECT_EQ(bound->m_oEmitters[i], built->GetPointEmitters()[i]);
            EXPECT_EQ(bound->m_oEmitterMatrices.size(), 3u);
            EXPECT_EQ(bound->m_oPrevEmitterMatrices.size(), 3u);
        }
    }
}

TEST_F(ParticleWrapper, AfterBuildingEveryEmitterIsFreeAndSilentAndTheWorldHoldsTheSystem) {
    CPointEmitter* emitters[8] = {};
    CParticleSystem* system =
        effects.Build(wrapper, EMITTERS_SAND, 8, SystemText({{"pTypeName", "Sand"}, {"rate", "10"}}), PlainType(),
                      emitters);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(wrapper.m_oSystems[EMITTERS_SAND], system);
    EXPECT_EQ(wrapper.m_oSystems[EMITTERS_SMOKE], nullptr);
    ASSERT_EQ(wrapper.m_oEmitterInUse[EMITTERS_SAND].size(), 8u);
    for (unsigned long i = 0; i < 8; ++i) {
        EXPECT_FALSE(wrapper.m_oEmitterInUse[EMITTERS_SAND][i]) << i;
        ASSERT_EQ(emitters[i], system->GetPointEmitters()[i]) << i;
        EXPECT_FALSE(emitters[i]->IsEnabled()) << i;
        EXPECT_STREQ(emitters[i]->DebugGetName().c_str(), "puff");
    }
    EXPECT_STREQ(system->DebugGetName().c_str(), "Sand");
    EXPECT_EQ(system->GetLocalBoundingSphere().GetRadius(), 1000000.0f);
    EXPECT_TRUE(system->HasSharedSlots());
    EXPECT_EQ(system->GetBufferCount(), 1u);  // no multithreaded engine
    ASSERT_EQ(effects.world->GetParticleSystems().GetSize(), 1u);
    EXPECT_EQ(effects.world->GetParticleSystems().GetAt(0), system);
    // The world's reference and the system's list keep them.
    EXPECT_EQ(system->GetRefCount(), 1);
    EXPECT_EQ(emitters[0]->GetRefCount(), 1);

    // Reserving hands the emitters out in order, then none.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(wrapper.ReserveEmitter(EMITTERS_SAND), i);
    EXPECT_EQ(wrapper.ReserveEmitter(EMITTERS_SAND), -1);
    EXPECT_EQ(wrapper.ReserveEmitter(EMITTERS_SMOKE), -1);
}

TEST_F(ParticleWrapper, AMultithreadedEngineGivesTwoBuffers) {
    MultiThreadedEngine engine;
    CParticleSystem* system = effects.Build(wrapper, EMITTERS_SMOKE, 2, SystemText({}), PlainType());
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetBufferCount(), 2u);
}

// The age limit divides the growth and the relative age: without one above 0 the pair
// builds nothing, and says so.
TEST_F(ParticleWrapper, APairWithoutAUsableAgeLimitBuildsNoSystem) {
    for (const char* limit : {"", "0", "-1", "nan"}) {
        SCOPED_TRACE(limit);
        NOX_ParticleWrapper own;
        Items type = {{"name", "puff"}};
        if (*limit) type.push_back({"ageLimit", limit});
        TestSupport::LogCapture log;
        EXPECT_EQ(effects.Build(own, EMITTERS_SMOKE, 4, SystemText({}), TypeText(type)), nullptr);
        EXPECT_NE(log.Text().find("ageLimit"), std::string::npos);
        EXPECT_EQ(own.m_oSystems[EMITTERS_SMOKE], nullptr);
        EXPECT_TRUE(own.m_oEmitterInUse[EMITTERS_SMOKE].empty());
        EXPECT_TRUE(own.m_oAffectors.empty());
    }
    EXPECT_EQ(effects.world->GetParticleSystems().GetSize(), 0u);
}

TEST_F(ParticleWrapper, UnreadFilesAndOutOfRangeKindsAndBudgets) {
    // Two unread files: only defaults, so no age limit.
    CQW_IniFile none, other;
    EXPECT_EQ(wrapper.InitParticleSystem(EMITTERS_SMOKE, effects.world, 4, &none, &other, nullptr), nullptr);
    // A kind past the arrays and a budget past what a system draws build nothing.
    EXPECT_EQ(effects.Build(wrapper, static_cast<eEmittersType>(5), 1, SystemText({}), PlainType()), nullptr);
    EXPECT_EQ(effects.Build(wrapper, EMITTERS_SMOKE, 2, SystemText({{"maxEmitterParticle", "4294967295"}}), PlainType()),
              nullptr);
    EXPECT_EQ(effects.world->GetParticleSystems().GetSize(), 0u);
}

// Texts longer than 31 characters are cut, and the picture's path never overflows.
TEST_F(ParticleWrapper, LongTextsAreCut) {
    const std::string longName(200, 'n');
    CParticleSystem* system = effects.Build(wrapper, EMITTERS_SMOKE, 1, SystemText({{"pTypeName", longName}}),
                                            TypeText({{"texture", longName}, {"name", longName}, {"ageLimit", "1"}}));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->DebugGetName().c_str(), std::string(31, 'n'));
}

// The world updates every system it lists, and each system points at the affector its
// wrapper owns: a wrapper that goes takes its systems out of the world's list before it
// destroys their affectors, so the world never runs a system whose affector is freed.
TEST_F(ParticleWrapper, AWrapperThatGoesTakesItsSystemsOutOfTheWorld) {
    CParticleSystem* kept = nullptr;
    {
        NOX_ParticleWrapper own;
        ASSERT_NE(effects.Build(own, EMITTERS_SMOKE, 2, SystemText({}), PlainType()), nullptr);
        kept = effects.Build(own, EMITTERS_WATER, 2, SystemText({}), PlainType());
        ASSERT_NE(kept, nullptr);
        NOX::AddRef(kept);
        ASSERT_EQ(effects.world->GetParticleSystems().GetSize(), 2u);
    }
    EXPECT_EQ(effects.world->GetParticleSystems().GetSize(), 0u);
    // The world's reference went with its list; the test's own is the last.
    EXPECT_EQ(kept->GetRefCount(), 1);
    NOX::Release(kept);
    // A system built by another wrapper afterwards is listed as before.
    EXPECT_NE(effects.Build(wrapper, EMITTERS_SMOKE, 1, SystemText({}), PlainType()), nullptr);
    EXPECT_EQ(effects.world->GetParticleSystems().GetSize(), 1u);
}
