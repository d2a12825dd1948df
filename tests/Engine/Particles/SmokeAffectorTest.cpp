// The smoke affector: a step of a particle's life, death at the age limit, and the
// slots it may touch.
#include <cstring>
#include <vector>

#include "Engine/Particles/CParticleArray.h"
#include "Engine/Particles/CSmokeAffector.h"
#include "tests/Engine/Support/ParticleTestSupport.h"

using namespace NOX;
using ParticleTest::PlaceParticle;

namespace {

CSmokeAffector Smoke(unsigned int first, unsigned int end) {
    return CSmokeAffector(first, end, GColor(255, 0, 100, 255), GColor(55, 200, 0, 55), GVector2(1.0f, 2.0f),
                          GVector4(0.0f, -10.0f, 0.0f, 0.0f), 2.0f);
}

// Every byte of the six arrays' first n slots, to see what a call left alone.
std::vector<unsigned char> Snapshot(const CParticleArray& a, unsigned long n) {
    std::vector<unsigned char> out;
    auto add = [&](const void* p, size_t bytes) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        out.insert(out.end(), b, b + bytes);
    };
    add(a.GetPositionArrayAt(0), n * sizeof(GVector4));
    add(a.GetScaleXYRotZWArrayAt(0), n * sizeof(GVector4));
    add(a.GetColorArrayAt(0), n * sizeof(GVector4));
    add(a.GetVelocityArrayAt(0), n * sizeof(GVector4));
    add(a.GetAgeArrayAt(0), n * sizeof(float));
    return out;
}

}  // namespace

// Age 1 of a life of 2: the colour halfway between start and end, then the step moves,
// speeds up, ages, grows and turns the particle.
TEST(SmokeAffector, AStepOfLife) {
    CParticleArray particles;
    ASSERT_TRUE(particles.resize(1));
    PlaceParticle(particles, 0, GVector4(1, 2, 3, 0), 0.5f, 0.5f, 0.25f);
    particles.GetScaleXYRotZWArrayAt(0)->w = 2.0f;  // turning 2 rad/s
    *particles.GetVelocityArrayAt(0) = GVector4(4, 0, -2, 0);
    *particles.GetAgeArrayAt(0) = 1.0f;

    CSmokeAffector smoke = Smoke(0, 1);
    smoke.Update(&particles, 0.0f, 0.5f);
    EXPECT_EQ(*particles.GetPositionArrayAt(0), GVector4(3, 2, 2, 0));
    EXPECT_EQ(*particles.GetVelocityArrayAt(0), GVector4(4, -5, -2, 0));
    const GVector4& c = *particles.GetColorArrayAt(0);
    EXPECT_NEAR(c.x, 155.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(c.y, 100.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(c.z, 50.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(c.w, 155.0f / 255.0f, 1e-6f);
    EXPECT_EQ(*particles.GetAgeArrayAt(0), 1.5f);
    EXPECT_EQ(*particles.GetScaleXYRotZWArrayAt(0), GVector4(1.0f, 1.5f, 1.25f, 2.0f));
}

// At the age limit or past it a particle dies where it stands.
TEST(SmokeAffector, DiesAtTheAgeLimitWithoutMoving) {
    for (float age : {2.0f, 3.5f}) {
        SCOPED_TRACE(::testing::Message() << "age " << age);
        CParticleArray particles;
        ASSERT_TRUE(particles.resize(1));
        PlaceParticle(particles, 0, GVector4(1, 2, 3, 0), 0.5f, 0.5f, 0.25f);
        *particles.GetVelocityArrayAt(0) = GVector4(4, 0, -2, 0);
        *particles.GetAgeArrayAt(0) = age;
        CSmokeAffector smoke = Smoke(0, 1);
        smoke.Update(&particles, 0.0f, 0.5f);
        EXPECT_TRUE(particles.IsDead(0));
        EXPECT_EQ(*particles.GetScaleXYRotZWArrayAt(0), GVector4(0, 0, 0, 0));
        EXPECT_EQ(*particles.GetPositionArrayAt(0), GVector4(1, 2, 3, 0));
        EXPECT_EQ(*particles.GetAgeArrayAt(0), age);
    }
}

// Only live slots of [first, end) change; an empty range changes nothing; an end past
// the array stops at its end, an end below the first slot makes the range empty.
TEST(SmokeAffector, TouchesOnlyTheLiveSlotsOfItsRange) {
    struct Row {
        unsigned int first, end;
        std::vector<bool> changed;  // slots 0 to 5; slot 3 is dead
    };
    const Row rows[] = {
        {1, 4, {false, true, true, false, false, false}},
        {2, 2, {false, false, false, false, false, false}},
        {4, 100, {false, false, false, false, true, true}},
        {5, 1, {false, false, false, false, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "[" << row.first << ", " << row.end << ")");
        CParticleArray particles;
        ASSERT_TRUE(particles.resize(6));
        for (unsigned int s = 0; s < 6; ++s) {
            PlaceParticle(particles, s, GVector4(1, 1, 1, 0), 1, 1);
            *particles.GetVelocityArrayAt(s) = GVector4(1, 0, 0, 0);
        }
        particles.Kill(3);
        CSmokeAffector smoke = Smoke(row.first, row.end);
        EXPECT_LE(smoke.GetFirstSlot(), smoke.GetEndSlot());
        const std::vector<unsigned char> all = Snapshot(particles, 6);
        smoke.Update(&particles, 0.0f, 0.5f);
        for (unsigned int s = 0; s < 6; ++s) {
            const bool moved = particles.GetPositionArrayAt(s)->x != 1.0f || *particles.GetAgeArrayAt(s) != 0.0f;
            EXPECT_EQ(moved, row.changed[s]) << "slot " << s;
        }
        if (row.first >= row.end) {
            EXPECT_EQ(Snapshot(particles, 6), all);
        }
    }
    CSmokeAffector smoke = Smoke(0, 4);
    smoke.Update(nullptr, 0.0f, 0.5f);  // nothing to do
}
