// The race world's depth sort of a particle system's particles: live particles far to
// near along the current camera's viewing axis, free ones last, each particle's six
// entries (position, size, colour, velocity, age and emitter) moving together; fewer
// than two live particles leave the order alone.
#include <gtest/gtest.h>

#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Particles/CParticleArray.h"
#include "Engine/Particles/CParticleSystem.h"
#include "GameLib/World/CGameWorld.h"

using namespace NOX;

namespace {

// Each particle's entries are made from its number k, so that a particle found anywhere
// tells whether all six moved with it; the emitter pointer is a tag, never followed.
CPointEmitter* EmitterTag(int k) { return reinterpret_cast<CPointEmitter*>(static_cast<uintptr_t>(0x1000 + 16 * k)); }

void Fill(CParticleArray& particles, int k, float depth, bool live) {
    const float f = static_cast<float>(k);
    *particles.GetPositionArrayAt(k) = GVector4(f, 2.0f * f, depth, 0.0f);
    *particles.GetScaleXYRotZWArrayAt(k) = live ? GVector4(1.0f + f, 2.0f + f, f, -f) : GVector4(0.0f, 0.0f, f, -f);
    *particles.GetColorArrayAt(k) = GVector4(f, f + 0.25f, f + 0.5f, f + 0.75f);
    *particles.GetVelocityArrayAt(k) = GVector4(-f, f, 3.0f * f, 0.0f);
    *particles.GetAgeArrayAt(k) = 10.0f + f;
    *particles.GetEmitterArrayAt(k) = EmitterTag(k);
}

// The number of the particle now in slot i, checked against all six of its entries.
int Which(const CParticleArray& particles, unsigned long i) {
    const int k = static_cast<int>(*particles.GetAgeArrayAt(i) - 10.0f);
    const float f = static_cast<float>(k);
    EXPECT_EQ(particles.GetPositionArrayAt(i)->x, f) << i;
    EXPECT_EQ(particles.GetScaleXYRotZWArrayAt(i)->z, f) << i;
    EXPECT_EQ(particles.GetColorArrayAt(i)->w, f + 0.75f) << i;
    EXPECT_EQ(particles.GetVelocityArrayAt(i)->z, 3.0f * f) << i;
    EXPECT_EQ(*particles.GetEmitterArrayAt(i), EmitterTag(k)) << i;
    return k;
}

class ParticleSort : public ::testing::Test {
protected:
    ParticleSort() : world(NOX_NEW CGameWorld), camera(NOX_NEW CCamera) {
        // At z = -10 looking down +z: a particle's depth is its z + 10.
        camera->LookAtWorld(GVector3(0, 0, -10), GVector3(0, 0, 10), GVector3(0, 1, 0));
        world->SetCurrentCamera(camera);
    }
    ~ParticleSort() override {
        Release(world);
        Release(camera);
    }

    // Particles at these depths (z), live where the flag says; sorted; their numbers in
    // slot order.
    std::vector<int> Sorted(const std::vector<float>& depths, const std::vector<bool>& live) {
        CParticleArray particles;
        EXPECT_TRUE(particles.resize(depths.size()));
        for (size_t k = 0; k < depths.size(); ++k) Fill(particles, static_cast<int>(k), depths[k], live[k]);
        world->SortParticles(particles);
        std::vector<int> order;
        for (unsigned long i = 0; i < particles.size(); ++i) order.push_back(Which(particles, i));
        return order;
    }

    CGameWorld* world;
    CCamera* camera;
};

}  // namespace

TEST_F(ParticleSort, FarToNearTheFreeOnesLast) {
    const std::vector<float> depths = {5.0f, 40.0f, -3.0f, 12.0f, 40.0f, 99.0f, 7.0f, 20.0f};
    const std::vector<bool> live = {true, true, true, false, true, false, true, true};
    const std::vector<int> order = Sorted(depths, live);
    ASSERT_EQ(order.size(), depths.size());
    // Six live particles by decreasing depth (the two at 40 in either order), then the two free.
    for (size_t i = 0; i + 1 < 6; ++i) EXPECT_GE(depths[order[i]], depths[order[i + 1]]) << i;
    for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(live[order[i]]) << i;
    EXPECT_FALSE(live[order[6]]);
    EXPECT_FALSE(live[order[7]]);
    EXPECT_EQ(order[5], 2);  // the nearest, behind the camera's plane
}

TEST_F(ParticleSort, FewerThanTwoLiveParticlesStayInPlace) {
    const struct {
        const char* what;
        std::vector<float> depths;
        std::vector<bool> live;
    } cases[] = {
        {"none", {}, {}},
        {"one", {3.0f}, {true}},
        {"one live among many", {1.0f, 2.0f, 9.0f, 4.0f, 0.5f}, {false, false, true, false, false}},
        {"all free", {1.0f, 2.0f, 9.0f}, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> identity;
        for (size_t k = 0; k < c.depths.size(); ++k) identity.push_back(static_cast<int>(k));
        EXPECT_EQ(Sorted(c.depths, c.live), identity);
    }
}

// A long run, with many equal depths and free slots between, ends ordered.
TEST_F(ParticleSort, ManyParticles) {
    std::vector<float> depths;
    std::vector<bool> live;
    for (int k = 0; k < 500; ++k) {
        depths.push_back(static_cast<float>((k * 37) % 23));
        live.push_back(k % 7 != 3);
    }
    const std::vector<int> order = Sorted(depths, live);
    size_t i = 0;
    for (; i < order.size() && live[order[i]]; ++i) {
        if (i > 0) {
            EXPECT_GE(depths[order[i - 1]], depths[order[i]]) << i;
        }
    }
    for (; i < order.size(); ++i) EXPECT_FALSE(live[order[i]]) << i;
}

// Without a current camera there is no viewing axis: nothing moves.
TEST_F(ParticleSort, NoCameraNoSort) {
    world->SetCurrentCamera(nullptr);
    EXPECT_EQ(Sorted({1.0f, 5.0f}, {true, true}), (std::vector<int>{0, 1}));
}
