// The particle system's storage and set-up: the mesh Initialize builds, the shapes it
// refuses, the slot ranges of its emitters, what an update copies for drawing and the
// exchange of two buffers, and what it releases.
#include <cmath>
#include <vector>

#include "Core/CLog.h"
#include "Engine/Particles/CParticleArray.h"
#include "Engine/Render/IIndexBuffer.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Scene/CMesh.h"
#include "tests/Engine/Support/ParticleTestSupport.h"

using namespace NOX;
using ParticleTest::PlaceParticle;

namespace {

class ParticleSystem : public ::testing::Test {
protected:
    void TearDown() override {
        Release(m_system);
        Release(m_texture);
    }

    ParticleTest::ClassScope m_classes;
    CWIITexture2d* m_texture = ParticleTest::PlainTexture();
    CParticleSystem* m_system = nullptr;
};

// An emitter asking for budget slots.
CPointEmitter* Emitter(unsigned int budget) {
    CPointEmitter* emitter = CObjects3dManager::Create<CPointEmitter>(CPointEmitter::kClassId);
    EXPECT_NE(emitter, nullptr);
    if (emitter) emitter->Initialize(budget, 0.1f);
    return emitter;
}

// Records what the array held when it was called.
class ProbeAffector : public IParticleAffector {
public:
    void Update(CParticleArray* particles, float t, float dt) override {
        unsigned int live = 0;
        for (unsigned long s = 0; s < particles->size(); ++s) live += particles->IsDead(s) ? 0 : 1;
        liveSeen.push_back(live);
        times.push_back(t);
        steps.push_back(dt);
    }
    std::vector<unsigned int> liveSeen;
    std::vector<float> times, steps;
};

}  // namespace

TEST_F(ParticleSystem, CreatedByClassIdEmpty) {
    CObject3d* node = CObjects3dManager::Create(CParticleSystem::kClassId);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetClassId(), 0xD49FD7C1u);
    m_system = dynamic_cast<CParticleSystem*>(node);
    ASSERT_NE(m_system, nullptr);
    EXPECT_EQ(m_system->GetRefCount(), 1);
    EXPECT_EQ(m_system->GetMesh(), nullptr);
    EXPECT_EQ(m_system->GetSimulationArray().size(), 0u);
    EXPECT_EQ(m_system->GetUpdatingParticleArray(), nullptr);
    // Nothing to draw, nothing to update into.
    m_system->Update(1.0f, 0.5f);
    EXPECT_EQ(m_system->UpdateParticleVBStream(GMatrix(GMatrix::IdentityFlag)), 0u);
    // A pool of no particles is built, and holds nothing.
    ASSERT_EQ(m_system->Initialize(1, 0, 1, GString("none"), *m_texture, nullptr, false), 1);
    ASSERT_NE(m_system->GetMesh(), nullptr);
    EXPECT_EQ(m_system->GetMesh()->GetNumVertices(), 0u);
    ParticleTest::StillAffector still;
    m_system->AddAffector(&still);
    m_system->Update(1.0f, 0.5f);
    EXPECT_EQ(m_system->UpdateParticleVBStream(GMatrix(GMatrix::IdentityFlag)), 0u);
}

// One emitter, 8 particles, one buffer, the default quad: 32 vertices of 40 bytes and 48
// indexes, each particle's corners carrying its slot as w.
TEST_F(ParticleSystem, InitializeBuildsTheDefaultQuadForEverySlot) {
    m_system = ParticleTest::MakeSystem(*m_texture, 8, 1, false, 1);
    ASSERT_NE(m_system, nullptr);
    EXPECT_EQ(m_system->GetSimulationArray().size(), 8u);
    EXPECT_EQ(m_system->GetBufferCount(), 1u);
    EXPECT_EQ(m_system->GetRenderBufferIndex(), 0u);
    EXPECT_EQ(m_system->GetUpdateBufferIndex(), 0u);
    EXPECT_EQ(m_system->GetFreeSlots(), 8u);
    EXPECT_EQ(m_system->GetPointEmitters().capacity(), 1u);
    for (unsigned long s = 0; s < 8; ++s) EXPECT_TRUE(m_system->GetSimulationArray().IsDead(s));

    const CMesh* mesh = m_system->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->GetName().IsEqual("ParticleMesh"));
    EXPECT_EQ(mesh->GetPrimitiveType(), eMESHPRIMITIVE_TRIANGLELIST);
    EXPECT_EQ(mesh->GetNumVertices(), 32u);
    EXPECT_EQ(mesh->GetNumIndices(), 48u);
    ASSERT_NE(mesh->GetMaterial(), nullptr);
    EXPECT_EQ(mesh->GetMaterial()->GetClassId(), 0xD629559Au);
    EXPECT_EQ(mesh->GetMaterial()->GetRefCount(), 1);
    EXPECT_EQ(mesh->GetMaterial()->GetTexture(0), m_texture);

    IVertexBuffer* vb = mesh->GetVertexBuffer(0);
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(vb->GetClassId(), 0xBABE1D48u);
    EXPECT_EQ(vb->GetElementSize(), 40u);
    const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const float h = 1.0f / std::sqrt(2.0f);
    vb->LockData(LOCKMODE_READONLY);
    for (unsigned int v = 0; v < 32; ++v) {
        SCOPED_TRACE(::testing::Message() << "vertex " << v);
        const unsigned int j = v % 4;
        float x = 9, y = 9, z = 9, w = 9, nx = 9, ny = 9, nz = 9, s = 9, t = 9, r = 0, g = 0, b = 0, a = 0;
        vb->GetXYZW(v, x, y, z, w);
        vb->GetN(v, nx, ny, nz);
        vb->GetU0V0(v, s, t);
        vb->GetC(v, r, g, b, a);
        EXPECT_EQ(x, corner[j][0]);
        EXPECT_EQ(y, corner[j][1]);
        EXPECT_EQ(z, 0.0f);
        EXPECT_EQ(w, static_cast<float>(v / 4));
        EXPECT_NEAR(nx, corner[j][0] * h, 1e-6f);
        EXPECT_NEAR(ny, corner[j][1] * h, 1e-6f);
        EXPECT_EQ(nz, 0.0f);
        EXPECT_EQ(s, uv[j][0]);
        EXPECT_EQ(t, uv[j][1]);
        EXPECT_EQ(r + g + b + a, 4.0f);
    }
    vb->UnlockData();

    const IIndexBuffer* ib = mesh->GetIndexBuffer();
    ASSERT_NE(ib, nullptr);
    EXPECT_EQ(ib->GetClassId(), 0xBABEA020u);
    std::vector<unsigned int> indexes(48), expected;
    ib->LockData(LOCKMODE_READONLY);
    for (unsigned int i = 0; i < 48; ++i) ib->GetIndex(i, &indexes[i]);
    ib->UnlockData();
    for (unsigned int p = 0; p < 8; ++p) {
        for (unsigned int k : {0u, 1u, 2u, 0u, 2u, 3u}) expected.push_back(4 * p + k);
    }
    EXPECT_EQ(indexes, expected);
}

// N = max(buffer count, 1); the first drawing buffer is 1 mod N.
TEST_F(ParticleSystem, BufferCountsAndTheirFirstIndexes) {
    struct Row {
        unsigned int asked, buffers, render;
    };
    for (const Row& row : {Row{0, 1, 0}, Row{1, 1, 0}, Row{2, 2, 1}}) {
        SCOPED_TRACE(::testing::Message() << row.asked << " buffers asked");
        CParticleSystem* system = ParticleTest::MakeSystem(*m_texture, 3, row.asked);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->GetBufferCount(), row.buffers);
        EXPECT_EQ(system->GetRenderBufferIndex(), row.render);
        EXPECT_EQ(system->GetUpdateBufferIndex(), 0u);
        EXPECT_EQ(system->GetUpdatingParticleArray()->size(), 3u);
        Release(system);
    }
}

// A shape of four corners with its own indexes, coordinates and colours is built as
// given, as a triangle list; normals left out are derived from the corners.
TEST_F(ParticleSystem, AShapeOfItsOwnIsBuiltAsGiven) {
    CParticleSystem::ParticleShape shape;
    for (const GVector3& c : {GVector3(0, 0, 0), GVector3(2, 0, 0), GVector3(2, 1, 0), GVector3(0, 1, 0)}) {
        shape.m_Corners.push_back(c);
    }
    for (const GVector2& t : {GVector2(0, 0), GVector2(0.5f, 0), GVector2(0.5f, 0.5f), GVector2(0, 0.5f)}) {
        shape.m_TexCoords.push_back(t);
    }
    for (unsigned short i : {0, 2, 1, 0, 3, 2}) shape.m_Indexes.push_back(i);
    for (int i = 0; i < 4; ++i) shape.m_Colors.push_back(GColor(255, 0, 0, 255));
    m_system = CObjects3dManager::Create<CParticleSystem>(CParticleSystem::kClassId);
    ASSERT_EQ(m_system->Initialize(1, 2, 1, GString("shaped"), *m_texture, &shape, false), 1);
    const CMesh* mesh = m_system->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetPrimitiveType(), eMESHPRIMITIVE_TRIANGLELIST);

    IVertexBuffer* vb = mesh->GetVertexBuffer(0);
    vb->LockData(LOCKMODE_READONLY);
    float s = 0, t = 0, r = 0, g = 0, b = 0, a = 0, nx = 0, ny = 0, nz = 0;
    vb->GetU0V0(6, s, t);
    vb->GetC(6, r, g, b, a);
    vb->GetN(6, nx, ny, nz);  // corner (2, 1) from the centre (1, 0.5)
    vb->UnlockData();
    EXPECT_EQ(GVector2(s, t), GVector2(0.5f, 0.5f));
    EXPECT_EQ(r + g + b + a, 2.0f);
    EXPECT_NEAR(nx, 2.0f / std::sqrt(5.0f), 1e-6f);
    EXPECT_NEAR(ny, 1.0f / std::sqrt(5.0f), 1e-6f);

    const IIndexBuffer* ib = mesh->GetIndexBuffer();
    std::vector<unsigned int> indexes(12);
    ib->LockData(LOCKMODE_READONLY);
    for (unsigned int i = 0; i < 12; ++i) ib->GetIndex(i, &indexes[i]);
    ib->UnlockData();
    EXPECT_EQ(indexes, (std::vector<unsigned int>{0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6}));
}

// Shapes the vertex stream cannot draw (it writes four corners and two triangles a
// particle), coordinates fitted to corners without extent, and more particles than
// 16-bit indexes reach are refused, and nothing is built.
TEST_F(ParticleSystem, ShapesItCannotDrawAreRefused) {
    auto quad = [] {
        CParticleSystem::ParticleShape shape;
        for (const GVector3& c : {GVector3(-1, -1, 0), GVector3(1, -1, 0), GVector3(1, 1, 0), GVector3(-1, 1, 0)}) {
            shape.m_Corners.push_back(c);
        }
        return shape;
    };
    struct Row {
        const char* name;
        CParticleSystem::ParticleShape shape;
        unsigned int particles;
    };
    std::vector<Row> rows;
    rows.push_back({"three corners", quad(), 4});
    rows.back().shape.m_Corners.resize(3);
    rows.push_back({"five corners", quad(), 4});
    rows.back().shape.m_Corners.push_back(GVector3(0, 2, 0));
    rows.push_back({"three normals", quad(), 4});
    for (int i = 0; i < 3; ++i) rows.back().shape.m_Normals.push_back(GVector3(0, 0, 1));
    rows.push_back({"one colour", quad(), 4});
    rows.back().shape.m_Colors.push_back(GColor(1, 2, 3, 4));
    rows.push_back({"two coordinates", quad(), 4});
    rows.back().shape.m_TexCoords.push_back(GVector2(0, 0));
    rows.back().shape.m_TexCoords.push_back(GVector2(1, 1));
    rows.push_back({"one triangle", quad(), 4});
    for (unsigned short i : {0, 1, 2}) rows.back().shape.m_Indexes.push_back(i);
    rows.push_back({"an index past the corners", quad(), 4});
    for (unsigned short i : {0, 1, 2, 0, 2, 4}) rows.back().shape.m_Indexes.push_back(i);
    rows.push_back({"corners on a line across x", quad(), 4});
    for (GVector3& c : rows.back().shape.m_Corners) c.y = 0.0f;
    rows.push_back({"corners on a line across y", quad(), 4});
    for (GVector3& c : rows.back().shape.m_Corners) c.x = 3.0f;
    rows.push_back({"16385 particles", quad(), CParticleSystem::kMaxParticles + 1});

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CParticleSystem* system = CObjects3dManager::Create<CParticleSystem>(CParticleSystem::kClassId);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->Initialize(1, row.particles, 1, GString("refused"), *m_texture, &row.shape, false), 0);
        EXPECT_EQ(system->GetMesh(), nullptr);
        EXPECT_EQ(system->GetSimulationArray().size(), 0u);
        EXPECT_EQ(system->GetBufferCount(), 0u);
        Release(system);
    }
    // Corners without extent are fine when the shape brings its own coordinates, and
    // 16384 quads are the most 16-bit indexes reach.
    CParticleSystem::ParticleShape flat = quad();
    for (GVector3& c : flat.m_Corners) c.y = 0.0f;
    for (int i = 0; i < 4; ++i) flat.m_TexCoords.push_back(GVector2(0, 0));
    m_system = CObjects3dManager::Create<CParticleSystem>(CParticleSystem::kClassId);
    EXPECT_EQ(m_system->Initialize(1, CParticleSystem::kMaxParticles, 1, GString("flat"), *m_texture, &flat, false), 1);
    ASSERT_NE(m_system->GetMesh(), nullptr);
    EXPECT_EQ(m_system->GetMesh()->GetNumVertices(), 65536u);
}

// Without shared slots emitters get consecutive ranges in the order they come, the last
// ones cut to what is left; with shared slots each gets the whole array.
TEST_F(ParticleSystem, EmittersGetTheirSlotRanges) {
    struct Row {
        bool shared;
        unsigned int budgets[3];
        unsigned int first[3], budget[3], freeAfter;
    };
    const Row rows[] = {
        {false, {5, 10, 3}, {0, 5, 12}, {5, 7, 0}, 0},
        {false, {2, 3, 4}, {0, 2, 5}, {2, 3, 4}, 3},
        {true, {5, 10, 3}, {0, 0, 0}, {12, 12, 12}, 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << (row.shared ? "shared" : "own ranges") << ", budgets " << row.budgets[0]
                                          << " " << row.budgets[1] << " " << row.budgets[2]);
        CParticleSystem* system = ParticleTest::MakeSystem(*m_texture, 12, 1, row.shared, 3);
        ASSERT_NE(system, nullptr);
        for (int i = 0; i < 3; ++i) {
            CPointEmitter* emitter = Emitter(row.budgets[i]);
            ASSERT_EQ(system->AddEmitter(emitter), 1);
            EXPECT_EQ(emitter->GetRefCount(), 2);
            EXPECT_EQ(emitter->GetFirstSlot(), row.first[i]) << "emitter " << i;
            EXPECT_EQ(emitter->GetSlotBudget(), row.budget[i]) << "emitter " << i;
            Release(emitter);
        }
        EXPECT_EQ(system->GetFreeSlots(), row.freeAfter);
        EXPECT_EQ(system->GetPointEmitters().size(), 3u);
        Release(system);
    }
    m_system = ParticleTest::MakeSystem(*m_texture, 12);
    EXPECT_EQ(m_system->AddEmitter(nullptr), 0);
    EXPECT_EQ(m_system->AddAffector(nullptr), 0);
    EXPECT_TRUE(m_system->GetPointEmitters().empty());
}

// The system holds one reference on each emitter and gives it back when it goes; its
// affectors are the caller's.
TEST_F(ParticleSystem, DestructionReleasesTheEmittersNotTheAffectors) {
    m_system = ParticleTest::MakeSystem(*m_texture, 4);
    CPointEmitter* emitter = Emitter(2);
    ParticleTest::StillAffector affector;
    ASSERT_EQ(m_system->AddEmitter(emitter), 1);
    ASSERT_EQ(m_system->AddAffector(&affector), 1);
    EXPECT_EQ(m_system->GetAffectors().size(), 1u);
    EXPECT_EQ(emitter->GetRefCount(), 2);
    Release(m_system);
    EXPECT_EQ(emitter->GetRefCount(), 1);
    Release(emitter);
}

// A slot is dead when its scale's x and y are both exactly 0, whatever else it holds.
TEST_F(ParticleSystem, ASlotIsDeadOnlyWithNoWidthAndNoHeight) {
    CParticleArray particles;
    ASSERT_TRUE(particles.resize(5));
    for (unsigned long s = 0; s < 5; ++s) EXPECT_TRUE(particles.IsDead(s));
    const GVector4 scales[] = {{0, 0, 3.0f, 1.0f}, {0, 0.001f, 0, 0}, {0.001f, 0, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 0}};
    const bool dead[] = {true, false, false, false, true};
    for (unsigned long s = 0; s < 5; ++s) {
        *particles.GetScaleXYRotZWArrayAt(s) = scales[s];
        EXPECT_EQ(particles.IsDead(s), dead[s]) << "slot " << s;
    }
    // Growth adds dead slots and keeps the others.
    ASSERT_TRUE(particles.resize(7));
    EXPECT_FALSE(particles.IsDead(1));
    EXPECT_TRUE(particles.IsDead(5));
    EXPECT_TRUE(particles.IsDead(6));
    EXPECT_EQ(*particles.GetAgeArrayAt(6), 0.0f);
    EXPECT_EQ(*particles.GetEmitterArrayAt(6), nullptr);
}

// An update runs the affectors first, then the emitters, then copies the live slots
// (and only those) into the same slots of the update buffer; ResetParticleArray kills
// every simulated slot.
TEST_F(ParticleSystem, UpdateCopiesTheLiveSlotsInPlace) {
    m_system = ParticleTest::MakeSystem(*m_texture, 6);
    ProbeAffector probe;
    ASSERT_EQ(m_system->AddAffector(&probe), 1);
    CPointEmitter* emitter = Emitter(1);
    SPointEmissionParams params;
    params.m_StartScale = GVector2(1, 1);
    emitter->SetEmissionParams(params);
    emitter->SetEnabled(true);
    ASSERT_EQ(m_system->AddEmitter(emitter), 1);  // slot 0

    CParticleArray& sim = m_system->GetSimulationArray();
    PlaceParticle(sim, 4, GVector4(1, 2, 3, 0), 0.5f, 0.25f, 0.1f, GVector4(0.1f, 0.2f, 0.3f, 0.4f));
    *sim.GetVelocityArrayAt(4) = GVector4(7, 8, 9, 0);
    *sim.GetAgeArrayAt(4) = 1.5f;
    *sim.GetEmitterArrayAt(4) = emitter;
    // A stale particle in the update buffer that the simulation does not hold.
    PlaceParticle(*m_system->GetUpdatingParticleArray(), 2, GVector4(0, 0, 0, 0), 1, 1);

    m_system->Update(2.0f, 0.25f);
    EXPECT_EQ(probe.liveSeen, std::vector<unsigned int>{1});  // before the emitter filled slot 0
    EXPECT_EQ(probe.times, std::vector<float>{2.0f});
    EXPECT_EQ(probe.steps, std::vector<float>{0.25f});
    EXPECT_FALSE(sim.IsDead(0));

    const CParticleArray& copy = *m_system->GetUpdatingParticleArray();
    const bool live[6] = {true, false, false, false, true, false};
    for (unsigned long s = 0; s < 6; ++s) EXPECT_EQ(copy.IsDead(s), !live[s]) << "slot " << s;
    EXPECT_EQ(*copy.GetPositionArrayAt(4), GVector4(1, 2, 3, 0));
    EXPECT_EQ(*copy.GetVelocityArrayAt(4), GVector4(7, 8, 9, 0));
    EXPECT_EQ(*copy.GetScaleXYRotZWArrayAt(4), GVector4(0.5f, 0.25f, 0.1f, 0.0f));
    EXPECT_EQ(*copy.GetColorArrayAt(4), GVector4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(*copy.GetAgeArrayAt(4), 1.5f);
    EXPECT_EQ(*copy.GetEmitterArrayAt(4), nullptr);  // the emitter entry stays behind

    m_system->ResetParticleArray();
    for (unsigned long s = 0; s < 6; ++s) EXPECT_TRUE(sim.IsDead(s));
    Release(emitter);
}

// With two buffers each update fills one and makes it the drawing buffer; the next
// update fills the other, so drawing always sees the last whole update.
TEST_F(ParticleSystem, TwoBuffersChangePlacesAfterEachUpdate) {
    m_system = ParticleTest::MakeSystem(*m_texture, 4, 2);
    CParticleArray& sim = m_system->GetSimulationArray();
    const CParticleArray* first = m_system->GetUpdatingParticleArray();
    PlaceParticle(sim, 1, GVector4(1, 0, 0, 0), 1, 1);
    m_system->Update(0.0f, 0.1f);
    EXPECT_EQ(m_system->GetRenderingParticleArray(), first);
    EXPECT_EQ(m_system->GetRenderBufferIndex(), 0u);
    EXPECT_EQ(m_system->GetUpdateBufferIndex(), 1u);
    EXPECT_FALSE(first->IsDead(1));

    PlaceParticle(sim, 1, GVector4(2, 0, 0, 0), 1, 1);
    m_system->Update(0.1f, 0.1f);
    const CParticleArray* second = m_system->GetRenderingParticleArray();
    EXPECT_NE(second, first);
    EXPECT_EQ(m_system->GetUpdatingParticleArray(), first);
    EXPECT_EQ(second->GetPositionArrayAt(1)->x, 2.0f);
    EXPECT_EQ(first->GetPositionArrayAt(1)->x, 1.0f);
}
