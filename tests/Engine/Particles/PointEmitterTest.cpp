// The point emitter: its random numbers, the pace of emission (whole periods, nothing
// carried over), positions spread along its path, the particle each emission makes,
// and a disabled emitter's clock.
#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/Particles/CParticleArray.h"
#include "Engine/Particles/RandomNumbers.h"
#include "tests/Engine/Support/ParticleTestSupport.h"
#include "tests/Engine/Support/SceneTestSupport.h"

using namespace NOX;

namespace {

class PointEmitter : public ::testing::Test {
protected:
    void SetUp() override {
        m_emitter = CObjects3dManager::Create<CPointEmitter>(CPointEmitter::kClassId);
        ASSERT_NE(m_emitter, nullptr);
        ASSERT_TRUE(m_particles.resize(10));
        m_params.m_StartScale = GVector2(1.0f, 1.0f);
        m_emitter->SetEmissionParams(m_params);
    }
    void TearDown() override { Release(m_emitter); }

    // Live slots of the array.
    unsigned int Live() const {
        unsigned int n = 0;
        for (unsigned long s = 0; s < m_particles.size(); ++s) n += m_particles.IsDead(s) ? 0 : 1;
        return n;
    }
    void Place(float x, float y, float z) { m_emitter->SetLocalMatrix(SceneTest::Translation(x, y, z)); }
    // The velocity the emitter gives one particle emitted now from slot 0.
    GVector4 EmitOne(float dt = 0.5f) {
        m_emitter->Emit(&m_particles, 1.0f, 0, 0.0f, dt);
        return *m_particles.GetVelocityArrayAt(0);
    }

    ParticleTest::ClassScope m_classes;
    CPointEmitter* m_emitter = nullptr;
    CParticleArray m_particles;
    SPointEmissionParams m_params;
};

}  // namespace

// The minimal-standard generator with the masked seed; a seed equal to the mask is
// stuck at 0.
TEST(RandomNumbers, KnownValuesFromSeedZero) {
    int seed = 0;
    EXPECT_NEAR(G_Rand01(seed), 0.242578f, 1e-6f);
    EXPECT_NEAR(G_Rand01(seed), 0.013470f, 1e-6f);
    seed = 0;
    EXPECT_NEAR(G_Rand11(seed), -0.514843f, 1e-6f);
    seed = kRandSeedMask;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(G_Rand01(seed), 0.0f);
    // Any seed keeps the values in (0, 1].
    for (int start : {-1, 1, 0x7FFFFFFF, static_cast<int>(0x80000000u)}) {
        seed = start;
        for (int i = 0; i < 100; ++i) {
            const float r = G_Rand01(seed);
            ASSERT_GT(r, 0.0f) << "seed " << start;
            ASSERT_LE(r, 1.0f) << "seed " << start;
        }
    }
}

TEST_F(PointEmitter, ConstructedDisabledAtTheStartOfItsClock) {
    EXPECT_EQ(m_emitter->GetClassId(), 0xFFFFFFFFu);  // listed as a plain node
    EXPECT_FALSE(m_emitter->IsEnabled());
    EXPECT_TRUE(m_emitter->IsRestartPending());
    EXPECT_EQ(m_emitter->GetRandomSeed(), 0);
    EXPECT_EQ(m_emitter->GetEmissionPeriod(), 0.0f);
    Place(1, 2, 3);
    EXPECT_EQ(m_emitter->Initialize(7, 0.25f), 1);
    EXPECT_EQ(m_emitter->GetSlotBudget(), 7u);
    EXPECT_EQ(m_emitter->GetEmissionPeriod(), 0.25f);
    EXPECT_EQ(m_emitter->GetPreviousPosition(), GVector3(1, 2, 3));
    m_emitter->SetEmissionRate(0.5f, 99.0f);
    EXPECT_EQ(m_emitter->GetEmissionPeriod(), 0.5f);
}

// Whole periods only, never more than the step holds: the rest is dropped. A period of
// 0 or less, a budget of 0 and a start scale of 0 give no live particle.
TEST_F(PointEmitter, EmitsWholePeriodsOfEachStepAndCarriesNothingOver) {
    struct Row {
        const char* name;
        float period, step;
        unsigned int budget;
        GVector2 scale;
        std::vector<unsigned int> liveAfter;  // after each step
    };
    const Row rows[] = {
        {"0.25 s steps", 0.1f, 0.25f, 10, {1, 1}, {2, 4, 6, 8, 10, 10}},
        {"0.04 s steps", 0.1f, 0.04f, 10, {1, 1}, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3}},
        {"three slots", 0.1f, 0.25f, 3, {1, 1}, {2, 3, 3}},
        {"period 0", 0.0f, 0.25f, 10, {1, 1}, {0, 0}},
        {"negative period", -0.1f, 0.25f, 10, {1, 1}, {0, 0}},
        {"no budget", 0.1f, 0.25f, 0, {1, 1}, {0, 0}},
        {"no scale", 0.1f, 0.25f, 10, {0, 0}, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CPointEmitter* emitter = CObjects3dManager::Create<CPointEmitter>(CPointEmitter::kClassId);
        CParticleArray particles;
        ASSERT_TRUE(particles.resize(10));
        SPointEmissionParams params;
        params.m_StartScale = row.scale;
        emitter->SetEmissionParams(params);
        emitter->Initialize(row.budget, row.period);
        emitter->SetSlotRange(0, row.budget);
        emitter->SetEnabled(true);
        float t = 0.0f;
        for (size_t i = 0; i < row.liveAfter.size(); ++i) {
            t += row.step;
            emitter->RunEmissionStep(particles, t, row.step);
            unsigned int live = 0;
            for (unsigned long s = 0; s < 10; ++s) live += particles.IsDead(s) ? 0 : 1;
            EXPECT_EQ(live, row.liveAfter[i]) << "after step " << i + 1;
        }
        Release(emitter);
    }
}

// The slots of its range are filled in ascending order, dead ones only, never past the
// array's end however large the budget.
TEST_F(PointEmitter, FillsTheDeadSlotsOfItsRangeInOrder) {
    m_emitter->Initialize(100, 0.1f);
    m_emitter->SetSlotRange(6, 100);
    m_emitter->SetEnabled(true);
    ParticleTest::PlaceParticle(m_particles, 7, GVector4(5, 5, 5, 0), 2, 2);
    m_emitter->RunEmissionStep(m_particles, 1.0f, 0.5f);  // five due, three dead slots
    EXPECT_EQ(Live(), 4u);
    for (unsigned long s : {6ul, 8ul, 9ul}) EXPECT_EQ(*m_particles.GetEmitterArrayAt(s), m_emitter) << "slot " << s;
    EXPECT_EQ(*m_particles.GetEmitterArrayAt(7), nullptr);
    EXPECT_EQ(*m_particles.GetPositionArrayAt(7), GVector4(5, 5, 5, 0));
}

// With interpolation the particles due in one step are spread along the path the
// emitter took: three due after moving from (0, 0, 0) to (3, 0, 0) start at 1, 2 and 3.
TEST_F(PointEmitter, InterpolatedParticlesSpreadAlongThePath) {
    m_params.m_bInterpolatePositions = true;
    m_emitter->SetEmissionParams(m_params);
    m_emitter->Initialize(10, 0.25f);
    m_emitter->SetSlotRange(0, 10);
    m_emitter->SetEnabled(true);
    m_emitter->RunEmissionStep(m_particles, 0.25f, 0.25f);
    ASSERT_EQ(Live(), 1u);
    EXPECT_EQ(*m_particles.GetPositionArrayAt(0), GVector4(0, 0, 0, 0));
    m_particles.Kill(0);

    Place(3, 0, 0);
    m_emitter->RunEmissionStep(m_particles, 1.0f, 0.75f);
    ASSERT_EQ(Live(), 3u);
    for (unsigned long s = 0; s < 3; ++s) {
        const GVector4& p = *m_particles.GetPositionArrayAt(s);
        EXPECT_NEAR(p.x, static_cast<float>(s + 1), 1e-6f) << "slot " << s;
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_EQ(p.z, 0.0f);
    }
    EXPECT_EQ(m_emitter->GetPreviousPosition(), GVector3(3, 0, 0));
    // Without interpolation all of them start where the emitter is.
    m_params.m_bInterpolatePositions = false;
    m_emitter->SetEmissionParams(m_params);
    for (unsigned long s = 0; s < 3; ++s) m_particles.Kill(s);
    Place(6, 0, 0);
    m_emitter->RunEmissionStep(m_particles, 1.75f, 0.75f);
    for (unsigned long s = 0; s < 3; ++s) EXPECT_EQ(m_particles.GetPositionArrayAt(s)->x, 6.0f) << "slot " << s;
}

// A particle without random spread: every field follows the parameters and the
// emitter's place and orientation; nine values are drawn whatever the spreads.
TEST_F(PointEmitter, EmitFillsEveryFieldOfTheSlot) {
    m_params.m_StartColor = GColor(255, 51, 0, 102);
    m_params.m_StartScale = GVector2(2.0f, 3.0f);
    m_params.m_fStartRotation = 0.5f;
    m_params.m_fRotationSpeed = -1.5f;
    m_params.m_fVelocity = 6.0f;
    m_params.m_Direction = GVector3(0.0f, 0.0f, 2.0f);
    m_emitter->SetEmissionParams(m_params);
    // Turned a quarter about y (its z axis points along the world's x) at (4, 5, 6).
    GMatrix placement = SceneTest::RotationY(90.0f);
    placement.SetTranslation(GVector3(4, 5, 6));
    m_emitter->SetLocalMatrix(placement);
    m_emitter->Initialize(1, 1.0f);

    m_emitter->Emit(&m_particles, 1.0f, 3, 0.0f, 0.0f);
    EXPECT_EQ(*m_particles.GetEmitterArrayAt(3), m_emitter);
    EXPECT_EQ(*m_particles.GetPositionArrayAt(3), GVector4(4, 5, 6, 0));
    EXPECT_EQ(*m_particles.GetScaleXYRotZWArrayAt(3), GVector4(2.0f, 3.0f, 0.5f, -1.5f));
    const GVector4& color = *m_particles.GetColorArrayAt(3);
    EXPECT_NEAR(color.x, 1.0f, 1e-6f);
    EXPECT_NEAR(color.y, 0.2f, 1e-6f);
    EXPECT_EQ(color.z, 0.0f);
    EXPECT_NEAR(color.w, 0.4f, 1e-6f);
    const GVector4& v = *m_particles.GetVelocityArrayAt(3);
    EXPECT_TRUE(SceneTest::VectorNear(GVector3(v.x, v.y, v.z), GVector3(6, 0, 0)));
    EXPECT_EQ(v.w, 0.0f);
    EXPECT_EQ(*m_particles.GetAgeArrayAt(3), 0.0f);

    int seed = 0;
    for (int i = 0; i < 9; ++i) G_Rand01(seed);
    EXPECT_EQ(m_emitter->GetRandomSeed(), seed);
    // Out of the array: nothing, and nothing drawn.
    m_emitter->Emit(&m_particles, 1.0f, 10, 0.0f, 0.0f);
    m_emitter->Emit(nullptr, 1.0f, 0, 0.0f, 0.0f);
    EXPECT_EQ(m_emitter->GetRandomSeed(), seed);
}

// The drawn speed is the velocity's length, so a zero direction gives no velocity at
// all; the random spreads follow the draws in their order.
TEST_F(PointEmitter, VelocityFollowsTheDirectionAndItsSpread) {
    m_params.m_fVelocity = 5.0f;
    m_emitter->SetEmissionParams(m_params);
    EXPECT_EQ(EmitOne(), GVector4(0, 0, 0, 0));

    m_params.m_fVelocityBias = 2.0f;
    m_params.m_bVelocityBiasCentered = false;
    m_params.m_Direction = GVector3(1, 0, 0);
    m_params.m_DirectionBias = GVector3(0, 1, 0);
    m_params.m_bDirectionBiasCentered = true;
    m_emitter->SetEmissionParams(m_params);
    int seed = m_emitter->GetRandomSeed();
    const GVector4 v = EmitOne();
    const float speed = 5.0f + 2.0f * G_Rand01(seed);
    G_Rand11(seed);  // x
    const float dy = G_Rand11(seed);
    const GVector3 d(1.0f, dy, 0.0f);
    const GVector3 expected = d * (speed / d.Length());
    EXPECT_TRUE(SceneTest::VectorNear(GVector3(v.x, v.y, v.z), expected));
    EXPECT_NEAR(GVector3(v.x, v.y, v.z).Length(), speed, 1e-5f);
}

// The emitter's motion is inherited (move / dt x the factor), but a component it would
// turn round, or start from 0 towards positive, stops at 0.
TEST_F(PointEmitter, InheritedVelocityNeverTurnsAComponentRound) {
    struct Row {
        float ownX, inherit, expectedX;
    };
    const Row rows[] = {
        {-3.0f, 1.0f, -1.0f},  // slowed
        {-1.0f, 1.0f, 0.0f},   // pushed through zero
        {1.0f, 1.0f, 3.0f},    // sped up
        {1.0f, -1.0f, 0.0f},   // pushed back through zero
        {0.0f, 1.0f, 0.0f},    // from rest towards positive
        {0.0f, -1.0f, -2.0f},  // from rest towards negative
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "own " << row.ownX << ", inherit " << row.inherit);
        CPointEmitter* emitter = CObjects3dManager::Create<CPointEmitter>(CPointEmitter::kClassId);
        SPointEmissionParams params;
        params.m_StartScale = GVector2(1, 1);
        params.m_fVelocity = std::fabs(row.ownX);
        params.m_Direction = GVector3(row.ownX < 0 ? -1.0f : 1.0f, 0, 0);
        params.m_fInheritVelocity = row.inherit;
        emitter->SetEmissionParams(params);
        emitter->Initialize(2, 0.5f);
        emitter->SetSlotRange(0, 2);
        emitter->SetEnabled(true);
        CParticleArray particles;
        ASSERT_TRUE(particles.resize(2));
        emitter->RunEmissionStep(particles, 0.5f, 0.5f);  // at rest: nothing inherited
        EXPECT_EQ(particles.GetVelocityArrayAt(0)->x, row.ownX);
        emitter->SetLocalMatrix(SceneTest::Translation(1, 0, 0));  // 1 unit in 0.5 s
        emitter->RunEmissionStep(particles, 1.0f, 0.5f);
        EXPECT_EQ(particles.GetVelocityArrayAt(1)->x, row.expectedX);
        Release(emitter);
    }
}

// The inherited position pulls a particle back along the move by a random share; the
// position spread is turned with the emitter.
TEST_F(PointEmitter, PositionSpreadAndInheritedPosition) {
    m_params.m_PositionBias = GVector3(0, 0, 2);
    m_params.m_bPositionBiasCentered = false;
    m_params.m_fInheritPosition = 1.0f;
    m_emitter->SetEmissionParams(m_params);
    m_emitter->Initialize(1, 1.0f);
    GMatrix placement = SceneTest::RotationY(90.0f);
    placement.SetTranslation(GVector3(4, 0, 0));
    m_emitter->SetLocalMatrix(placement);  // moved from the origin since Initialize

    int seed = 0;
    for (int i = 0; i < 4; ++i) G_Rand01(seed);
    const float spread = G_Rand01(seed);
    const float lag = G_Rand01(seed);
    m_emitter->Emit(&m_particles, 1.0f, 0, 0.0f, 0.0f);
    const GVector4& p = *m_particles.GetPositionArrayAt(0);
    EXPECT_NEAR(p.x, 4.0f + 2.0f * spread - 4.0f * lag, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
}

// A disabled emitter changes no slot, but its clock moves on each time a period has
// passed; enabling it again restarts the clock.
TEST_F(PointEmitter, ADisabledEmitterKeepsItsClockOnly) {
    m_emitter->Initialize(10, 0.1f);
    m_emitter->SetSlotRange(0, 10);
    std::vector<unsigned char> before(sizeof(GVector4) * 10);
    std::memcpy(before.data(), m_particles.GetScaleXYRotZWArrayAt(0), before.size());
    const float steps[] = {0.04f, 0.08f, 0.12f, 0.16f};
    const float lastAfter[] = {0.04f, 0.04f, 0.04f, 0.16f};  // restart, then once 0.1 s has passed
    for (int i = 0; i < 4; ++i) {
        m_emitter->RunEmissionStep(m_particles, steps[i], 0.04f);
        EXPECT_EQ(m_emitter->GetLastEmissionTime(), lastAfter[i]) << "step " << i;
    }
    EXPECT_EQ(std::memcmp(before.data(), m_particles.GetScaleXYRotZWArrayAt(0), before.size()), 0);
    EXPECT_EQ(m_emitter->GetRandomSeed(), 0);
    EXPECT_FALSE(m_emitter->IsRestartPending());

    m_emitter->SetEnabled(true);
    EXPECT_TRUE(m_emitter->IsRestartPending());
    m_emitter->RunEmissionStep(m_particles, 5.0f, 0.25f);  // one step's worth, not 4.84 s
    EXPECT_EQ(Live(), 2u);
    m_emitter->SetEnabled(true);  // already on: no restart
    EXPECT_FALSE(m_emitter->IsRestartPending());
}
