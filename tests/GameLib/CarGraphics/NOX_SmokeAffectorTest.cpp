// The rules that move the car effects' particles, on arrays of 8 slots: the world-space
// and sparks rules drop dead particles and squeeze the live ones forward with their
// emitters, the pinned and local rules free them in place; the trail copies of blur;
// particles bound to the emitter that emitted them, each aged once an update.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Engine/Particles/CParticleArray.h"
#include "Engine/Particles/CPointEmitter.h"
#include "GameLib/CarGraphics/NOX_ExhaustParticleAffector.h"
#include "GameLib/CarGraphics/NOX_SparksParticleAffector.h"
#include "GameLib/CarGraphics/NOX_WaterParticleAffector.h"

using NOX::CParticleArray;
using NOX::CPointEmitter;
using NOX::GMatrix;
using NOX::GVector3;
using NOX::GVector4;
using NOX::NOX_SmokeAffector;

namespace {

constexpr float kLimit = 2.0f;
const GVector4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const GVector4 kClear(0.0f, 0.0f, 0.0f, 0.0f);

enum Kind { WorldSpace, Sparks, Pinned, Local };
const char* Name(Kind k) {
    static const char* names[] = {"world space", "sparks", "pinned", "local"};
    return names[k];
}

// An emitter standing at p (the rules read it only through their matrix lists).
struct Emitter {
    explicit Emitter(const GVector3& p) {
        GMatrix m(GMatrix::IdentityFlag);
        m.SetTranslation(p);
        node.SetLocalMatrix(m);
    }
    CPointEmitter node;
};

class Rules : public ::testing::Test {
protected:
    Rules() : e0(GVector3(1.0f, 2.0f, 3.0f)), e1(GVector3(9.0f, 8.0f, 7.0f)) { particles.resize(8); }

    // The rule of the kind over the 8 slots, fading white to clear over kLimit s, no
    // gravity and no growth unless given, knowing both emitters.
    std::unique_ptr<NOX_SmokeAffector> Make(Kind kind, bool blur = false, float blurSize = 0.0f,
                                            float blurDensity = 1.0f, const GVector4& gravity = kClear,
                                            const GVector4& growth = kClear) {
        std::unique_ptr<NOX_SmokeAffector> a;
        switch (kind) {
            case WorldSpace: a.reset(new NOX_SmokeAffector); break;
            case Sparks: a.reset(new NOX::NOX_SparksParticleAffector); break;
            case Pinned: a.reset(new NOX::NOX_ExhaustParticleAffector); break;
            case Local: a.reset(new NOX::NOX_LocalParticleAffector); break;
        }
        a->Initialize(gravity, 0, 8, kWhite, kClear, kLimit, growth, GVector3(0, 1, 0), GVector3(0, 0, 0), 1.0f, 0.0f,
                      gravity.y, blur, blurSize, blurDensity);
        if (auto* bound = dynamic_cast<NOX::NOX_LocalParticleAffector*>(a.get())) {
            EXPECT_TRUE(bound->AddEmitter(&e0.node));
            EXPECT_TRUE(bound->AddEmitter(&e1.node));
        }
        return a;
    }

    void Put(unsigned long s, const GVector4& p, const GVector4& v, float age, CPointEmitter* from,
             const GVector4& size = GVector4(1.0f, 2.0f, 0.5f, 1.0f)) {
        *particles.GetPositionArrayAt(s) = p;
        *particles.GetVelocityArrayAt(s) = v;
        *particles.GetScaleXYRotZWArrayAt(s) = size;
        *particles.GetColorArrayAt(s) = kWhite;
        *particles.GetAgeArrayAt(s) = age;
        *particles.GetEmitterArrayAt(s) = from;
    }
    float Age(unsigned long s) { return *particles.GetAgeArrayAt(s); }
    const GVector4& Pos(unsigned long s) { return *particles.GetPositionArrayAt(s); }
    const GVector4& Vel(unsigned long s) { return *particles.GetVelocityArrayAt(s); }
    const GVector4& Size(unsigned long s) { return *particles.GetScaleXYRotZWArrayAt(s); }
    const GVector4& Colour(unsigned long s) { return *particles.GetColorArrayAt(s); }
    int Live() {
        int n = 0;
        for (unsigned long s = 0; s < particles.size(); ++s) n += particles.IsDead(s) ? 0 : 1;
        return n;
    }

    Emitter e0, e1;
    CParticleArray particles;
};

}  // namespace

// A particle reaching the limit in the update, one with a negative age and a plain one.
TEST_F(Rules, TheAgeLimitAndNegativeAges) {
    for (Kind kind : {WorldSpace, Sparks, Pinned, Local}) {
        SCOPED_TRACE(Name(kind));
        particles.resize(0);
        particles.resize(8);
        auto rule = Make(kind);
        Put(0, kClear, kClear, 1.5f, &e0.node);   // reaches 2.0 in this update
        Put(1, kClear, kClear, -0.5f, &e0.node);  // negative
        Put(2, kClear, kClear, 1.0f, &e1.node);   // plain
        rule->Update(&particles, 0.0f, 0.5f);
        if (kind == WorldSpace || kind == Sparks) {
            // Dropped, and the others squeezed forward: the negative one aged like any other.
            EXPECT_EQ(Live(), 2);
            EXPECT_EQ(Age(0), 0.0f);
            EXPECT_EQ(Colour(0).x, 1.25f);  // relative age -0.25
            EXPECT_EQ(*particles.GetEmitterArrayAt(0), &e0.node);
            EXPECT_EQ(Age(1), 1.5f);
            EXPECT_EQ(*particles.GetEmitterArrayAt(1), &e1.node);
            EXPECT_TRUE(particles.IsDead(2));
        } else {
            // Freed where they stand, the one at the limit with its new age.
            EXPECT_TRUE(particles.IsDead(0));
            EXPECT_EQ(Age(0), 2.0f);
            EXPECT_TRUE(particles.IsDead(1));
            ASSERT_FALSE(particles.IsDead(2));
            EXPECT_EQ(Age(2), 1.5f);
            EXPECT_EQ(Colour(2), GVector4(0.5f, 0.5f, 0.5f, 0.5f));  // colour of the age before
        }
    }
}

TEST_F(Rules, WithoutBlurTheWorldSpaceRuleWritesEachParticleOnceSlowed) {
    auto rule = Make(WorldSpace, false, 0.0f, 1.0f, GVector4(0.0f, -10.0f, 0.0f, 0.0f), GVector4(1.0f, 2.0f, 0, 0));
    Put(1, GVector4(0, 0, 0, 0), GVector4(4.0f, 0.0f, 0.0f, 0.0f), 0.0f, &e0.node);
    Put(4, GVector4(10, 0, 0, 0), GVector4(0.0f, 2.0f, 0.0f, 0.0f), 1.0f, &e1.node);
    Put(6, GVector4(20, 0, 0, 0), GVector4(0.0f, 0.0f, 8.0f, 0.0f), 0.5f, &e0.node);
    rule->Update(&particles, 0.0f, 0.5f);
    ASSERT_EQ(Live(), 3);
    EXPECT_EQ(Pos(0), GVector4(2.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Pos(1), GVector4(10.0f, 1.0f, 0.0f, 0.5f));
    EXPECT_EQ(Pos(2), GVector4(20.0f, 0.0f, 4.0f, 0.25f));
    // Gravity first, then 1 % less.
    EXPECT_FLOAT_EQ(Vel(0).x, 3.96f);
    EXPECT_FLOAT_EQ(Vel(0).y, -4.95f);
    EXPECT_FLOAT_EQ(Vel(1).y, -2.97f);
    EXPECT_EQ(Vel(1).w, 0.0f);
    EXPECT_EQ(Size(1), GVector4(1.5f, 3.0f, 1.0f, 1.0f));
    EXPECT_EQ(Colour(1), GVector4(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(*particles.GetEmitterArrayAt(1), &e1.node);
    for (unsigned long s = 3; s < 8; ++s) EXPECT_TRUE(particles.IsDead(s)) << s;
}

// The trail: its length grows with the relative age, copies by the density.
TEST_F(Rules, BlurCopiesAlongTheTrail) {
    const struct {
        float blurSize;
        int copies;
    } cases[] = {
        {1.0f, 5},    // offset 5 x 1 x 0.5 = 2.5, density 2
        {0.04f, 1},   // offset 0.1: still one copy
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blurSize);
        particles.resize(0);
        particles.resize(8);
        auto rule = Make(WorldSpace, true, c.blurSize, 2.0f);
        Put(0, GVector4(0, 0, 0, 0), GVector4(10.0f, 0.0f, 0.0f, 0.0f), 1.0f, &e0.node,
            GVector4(1.0f, 1.0f, 0.0f, 0.0f));
        rule->Update(&particles, 0.0f, 0.5f);
        ASSERT_EQ(Live(), c.copies);
        const float length = 5.0f * c.blurSize * 0.5f;
        for (int k = 0; k < c.copies; ++k) {
            const float t = 0.2f * k;
            EXPECT_NEAR(Pos(k).x, 5.0f - length * t, 1e-5f) << k;
            EXPECT_NEAR(Size(k).x, 1.0f - t, 1e-5f) << k;
            EXPECT_EQ(Vel(k).w, k == 0 ? 0.0f : 1.0f) << k;
            EXPECT_EQ(Age(k), 1.5f) << k;
            EXPECT_EQ(*particles.GetEmitterArrayAt(k), &e0.node) << k;
        }
        // The copies are rebuilt, not kept: the next update starts from the particle.
        rule->Update(&particles, 0.0f, 0.1f);
        EXPECT_EQ(Vel(0).w, 0.0f);
        EXPECT_NEAR(Pos(0).x, 5.0f + 9.9f * 0.1f, 1e-5f);
    }
}

TEST_F(Rules, TheSparksTrailCopyKeepsOnePercent) {
    auto rule = Make(Sparks, true, 1.0f);
    Put(0, GVector4(0, 0, 0, 0), GVector4(2.0f, 0.0f, 0.0f, 0.0f), 0.0f, &e0.node, GVector4(4.0f, 6.0f, 0.0f, 0.0f));
    Put(3, GVector4(5, 0, 0, 0), GVector4(0.0f, 0.0f, 0.0f, 0.0f), 0.0f, &e1.node, GVector4(1.0f, 1.0f, 0.0f, 0.0f));
    rule->Update(&particles, 0.0f, 0.5f);
    ASSERT_EQ(Live(), 4);
    EXPECT_EQ(Pos(0).x, 1.0f);
    EXPECT_EQ(Vel(0).w, 0.0f);
    EXPECT_NEAR(Pos(1).x, 1.0f - 0.99f, 1e-6f);
    EXPECT_NEAR(Size(1).x, 0.04f, 1e-6f);
    EXPECT_NEAR(Size(1).y, 0.06f, 1e-6f);
    for (float c : {Colour(1).x, Colour(1).y, Colour(1).z, Colour(1).w}) EXPECT_NEAR(c, 0.01f, 1e-6f);
    EXPECT_EQ(Vel(1).w, 1.0f);
    // Without gravity the speed is kept whole.
    EXPECT_EQ(Vel(0).x, 2.0f);
    EXPECT_EQ(*particles.GetEmitterArrayAt(2), &e1.node);
    // The trail copies of the last update are not particles: they are dropped and rebuilt.
    rule->Update(&particles, 0.0f, 0.5f);
    EXPECT_EQ(Live(), 4);
    EXPECT_EQ(Pos(0).x, 2.0f);
}

TEST_F(Rules, APinnedParticleSitsOnItsEmitter) {
    auto rule = Make(Pinned, false, 0.0f, 1.0f, GVector4(0, -10, 0, 0), GVector4(2.0f, 4.0f, 0, 0));
    Put(0, GVector4(50, 50, 50, 0), GVector4(100.0f, 0.0f, 0.0f, 0.0f), 1.0f, &e0.node);
    Put(5, GVector4(50, 50, 50, 0), GVector4(0.0f, 100.0f, 0.0f, 0.0f), 0.5f, &e1.node);
    rule->Update(&particles, 0.0f, 0.5f);
    EXPECT_EQ(Pos(0), GVector4(1.0f, 2.0f, 3.0f, 0.5f));
    EXPECT_EQ(Pos(5), GVector4(9.0f, 8.0f, 7.0f, 0.25f));
    EXPECT_EQ(Vel(0), GVector4(100.0f, 0.0f, 0.0f, 0.0f));  // not touched
    EXPECT_EQ(Colour(0), GVector4(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Size(0), GVector4(2.0f, 4.0f, 1.0f, 1.0f));
    // It follows its emitter's current matrix.
    auto* pinned = static_cast<NOX::NOX_LocalParticleAffector*>(rule.get());
    pinned->m_oEmitterMatrices[0].SetTranslation(GVector3(-1.0f, -2.0f, -3.0f));
    rule->Update(&particles, 0.0f, 0.25f);
    EXPECT_EQ(Pos(0), GVector4(-1.0f, -2.0f, -3.0f, 0.75f));
    // The water rule is the same.
    NOX::NOX_WaterParticleAffector water;
    water.Initialize(kClear, 0, 8, kWhite, kClear, kLimit, kClear, GVector3(), GVector3(), 0, 0, 0, false, 0, 1);
    water.AddEmitter(&e1.node);
    Put(2, GVector4(50, 50, 50, 0), GVector4(1.0f, 1.0f, 1.0f, 0.0f), 0.0f, &e1.node);
    water.Update(&particles, 0.0f, 0.5f);
    EXPECT_EQ(Pos(2), GVector4(9.0f, 8.0f, 7.0f, 0.0f));
}

TEST_F(Rules, TheLocalRuleTurnsTheStoredVelocityByTheEmitter) {
    auto rule = Make(Local, false, 0.0f, 1.0f, GVector4(0.0f, -2.0f, 0.0f, 0.0f));
    auto* local = static_cast<NOX::NOX_LocalParticleAffector*>(rule.get());
    // A quarter turn about y: rows (0, 0, -1), (0, 1, 0), (1, 0, 0).
    GMatrix turn(GMatrix::IdentityFlag);
    turn(0, 0) = 0.0f;
    turn(0, 2) = -1.0f;
    turn(2, 0) = 1.0f;
    turn(2, 2) = 0.0f;
    local->m_oEmitterMatrices[0] = turn;
    Put(0, GVector4(1, 1, 1, 0), GVector4(4.0f, 0.0f, 0.0f, 0.0f), 0.0f, &e0.node);
    rule->Update(&particles, 0.0f, 0.5f);
    EXPECT_EQ(Pos(0), GVector4(1.0f, 1.0f, -1.0f, 0.0f));
    // Gravity is added in the emitter's frame, and the velocity stays there.
    EXPECT_EQ(Vel(0), GVector4(4.0f, -1.0f, 0.0f, 0.0f));
    rule->Update(&particles, 0.0f, 0.5f);
    EXPECT_EQ(Pos(0), GVector4(1.0f, 0.5f, -3.0f, 0.25f));
}

// The systems' emitters share the whole array: each particle is aged once an update and
// placed by the emitter that emitted it, wherever the depth sort moved it; one from an
// emitter the rule does not know has no matrix and goes.
TEST_F(Rules, BoundParticlesAreAgedOnceAndFollowTheirOwnEmitter) {
    for (Kind kind : {Pinned, Local}) {
        SCOPED_TRACE(Name(kind));
        particles.resize(0);
        particles.resize(8);
        auto rule = Make(kind);
        Emitter stranger(GVector3(0, 0, 0));
        Put(0, GVector4(9, 8, 7, 0), kClear, 0.0f, &e1.node);
        Put(1, GVector4(1, 2, 3, 0), kClear, 0.0f, &e0.node);
        Put(2, kClear, kClear, 0.0f, &stranger.node);
        rule->Update(&particles, 0.0f, 0.25f);
        EXPECT_EQ(Age(0), 0.25f);
        EXPECT_EQ(Age(1), 0.25f);
        EXPECT_EQ(Pos(0), GVector4(9.0f, 8.0f, 7.0f, 0.0f));
        EXPECT_EQ(Pos(1), GVector4(1.0f, 2.0f, 3.0f, 0.0f));
        EXPECT_TRUE(particles.IsDead(2));
    }
}

// A free slot is no particle: a rule never brings it back, whatever its age.
TEST_F(Rules, FreeSlotsStayFree) {
    for (Kind kind : {WorldSpace, Sparks, Pinned, Local}) {
        SCOPED_TRACE(Name(kind));
        particles.resize(0);
        particles.resize(8);
        auto rule = Make(kind, false, 0.0f, 1.0f, kClear, GVector4(1.0f, 1.0f, 0, 0));
        Put(3, kClear, kClear, 0.5f, &e0.node, kClear);
        rule->Update(&particles, 0.0f, 0.5f);
        EXPECT_EQ(Live(), 0);
    }
}
