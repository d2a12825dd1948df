/*
 * Simulates particles in one slot array, copies the live ones to a drawing buffer and turns that
 * buffer into camera-facing quads. Initialize sizes the arrays and builds the mesh, and has to
 * come before AddEmitter, which hands out the slots it leaves free. Update runs the affectors,
 * then the emitters, then fills a buffer and, where there are two or more, exchanges the update
 * and render indexes. Render has UpdateParticleVBStream write the drawn buffer's live particles
 * into the mesh's vertices, then draws just that many quads. Normals, texture coordinates and
 * indexes are written once, by BuildMesh, and stay as they are.
 */
#include "Engine/Particles/CParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "Core/CLog.h"
#include "Core/GQuaternion.h"
#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Materials/CWIIParticleMaterial.h"
#include "Engine/Particles/CPointEmitter.h"
#include "Engine/Particles/IParticleAffector.h"
#include "Engine/Render/CIndexBufferManager.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/Scene/CAABoundingBox.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CMeshManager.h"

namespace NOX {

const eMeshPrimitiveType CParticleSystem::s_primitiveType = eMESHPRIMITIVE_TRIANGLELIST;

namespace {

// One vertex, 40 bytes: the corner with the palette slot as w, its normal, the
// particle's colour, its texture coordinate.
const SVertexElement* ParticleVertexDeclaration() {
    // Static, so the returned pointer stays valid after the call. The offsets add up the sizes
    // before them: 16 for four floats, 12 more for the normal, 4 more for the packed colour.
    static const SVertexElement declaration[] = {{0, DECLTYPE_FLOAT4, DECLUSAGE_POSITION, 0},
                                                 {16, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0},
                                                 {28, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0},
                                                 {32, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0},
                                                 SVertexElement::DeclarationEnd()};
    return declaration;
}

// Both triangles share the diagonal from corner 0 to corner 2 and wind the same way when the
// corners go round the quad in order.
const unsigned short kQuadIndexes[CParticleSystem::kIndexesPerParticle] = {0, 1, 2, 0, 2, 3};

// What a shape gives each corner, its missing parts derived from the corners.
struct SCornerSet {
    GVector3 positions[CParticleSystem::kCorners];
    GVector3 normals[CParticleSystem::kCorners];
    GVector2 texCoords[CParticleSystem::kCorners];
    GColor colors[CParticleSystem::kCorners];
    unsigned short indexes[CParticleSystem::kIndexesPerParticle];
};

// Why the shape cannot be drawn as the vertex stream writes it (four corners, two
// triangles a particle), or null.
const char* ShapeFault(const CParticleSystem::ParticleShape& shape) {
    const unsigned long corners = shape.m_Corners.size();
    if (corners != CParticleSystem::kCorners) return "a particle has four corners";
    // An optional part may be empty, and is then derived, or longer than the corners, and its
    // extra entries are then ignored. Only a part that is present but too short would be read past
    // its end by CompleteShape.
    if (!shape.m_Normals.empty() && shape.m_Normals.size() < corners) return "fewer normals than corners";
    if (!shape.m_TexCoords.empty() && shape.m_TexCoords.size() < corners) return "fewer texture coordinates than corners";
    if (!shape.m_Colors.empty() && shape.m_Colors.size() < corners) return "fewer colours than corners";
    if (!shape.m_Indexes.empty()) {
        if (shape.m_Indexes.size() != CParticleSystem::kIndexesPerParticle) return "a particle is two triangles";
        for (unsigned short index : shape.m_Indexes) {
            if (index >= corners) return "an index names no corner";
        }
    }
    // The extent matters only when coordinates must be derived, because CompleteShape then divides
    // by the box's width and height. Written as !(x > 0), the test turns away a NaN as well as
    // zero.
    if (shape.m_TexCoords.empty()) {
        CAABoundingBox box;
        box.Fit(shape.m_Corners.begin(), static_cast<unsigned int>(corners));
        // The coordinates are the corners' places across the box.
        if (!(box.GetXDimension() > 0.0f) || !(box.GetYDimension() > 0.0f)) return "the corners have no extent";
    }
    return nullptr;
}

// The shape's corners with every part it leaves out derived (the shape has passed
// ShapeFault).
void CompleteShape(const CParticleSystem::ParticleShape& shape, SCornerSet& out) {
    const unsigned int m = CParticleSystem::kCorners;
    GVector3 centroid(0.0f, 0.0f, 0.0f);
    for (unsigned int j = 0; j < m; ++j) {
        out.positions[j] = shape.m_Corners[j];
        centroid += out.positions[j];
    }
    centroid *= 1.0f / static_cast<float>(m);

    // Normals point away from the middle of the shape.
    for (unsigned int j = 0; j < m; ++j) {
        if (!shape.m_Normals.empty()) {
            out.normals[j] = shape.m_Normals[j];
            continue;
        }
        GVector3 n = out.positions[j] - centroid;
        // A corner sitting on the centroid has no direction, and dividing by its length would
        // divide by zero. If no component exceeds 0.001 the difference is kept unscaled, so such a
        // normal is not of unit length.
        const float tiny = 0.001f;
        if (std::fabs(n.x) > tiny || std::fabs(n.y) > tiny || std::fabs(n.z) > tiny) n *= 1.0f / n.Length();
        out.normals[j] = n;
    }

    CAABoundingBox box;
    box.Fit(out.positions, m);
    for (unsigned int j = 0; j < m; ++j) {
        if (!shape.m_TexCoords.empty()) {
            out.texCoords[j] = shape.m_TexCoords[j];
        } else {
            const GVector3& low = box.GetInfVertex();
            // The subtraction from 1 makes the top of the box v = 0. In the default quad, with the
            // box from -1 to 1, corner (-1, -1) gets (0, 1) and corner (1, 1) gets (1 - 0, 1 - 1)
            // = (1, 0).
            out.texCoords[j] = GVector2((out.positions[j].x - low.x) / box.GetXDimension(),
                                        1.0f - (out.positions[j].y - low.y) / box.GetYDimension());
        }
        out.colors[j] = shape.m_Colors.empty() ? GColor(255, 255, 255, 255) : shape.m_Colors[j];
    }
    for (unsigned int k = 0; k < CParticleSystem::kIndexesPerParticle; ++k) {
        out.indexes[k] = shape.m_Indexes.empty() ? kQuadIndexes[k] : shape.m_Indexes[k];
    }
}

const CParticleSystem::ParticleShape& DefaultShape() {
    // Built once, on the first call. It gives only corners, so CompleteShape derives normals,
    // texture coordinates, white colours and the indexes of kQuadIndexes.
    static const CParticleSystem::ParticleShape shape = [] {
        CParticleSystem::ParticleShape quad;
        quad.m_Corners.push_back(GVector3(-1.0f, -1.0f, 0.0f));
        quad.m_Corners.push_back(GVector3(1.0f, -1.0f, 0.0f));
        quad.m_Corners.push_back(GVector3(1.0f, 1.0f, 0.0f));
        quad.m_Corners.push_back(GVector3(-1.0f, 1.0f, 0.0f));
        return quad;
    }();
    return shape;
}

}  // namespace

// With no free slots yet, an emitter added before Initialize is given an empty range.
CParticleSystem::CParticleSystem()
    : m_pMesh(nullptr), m_uiFreeSlots(0), m_bSharedSlots(false), m_uiRenderBufferIndex(0), m_uiUpdateBufferIndex(0) {}

CParticleSystem::~CParticleSystem() {
    // Each emitter holds one reference taken by AddEmitter, given back here from last to first.
    // The affectors are not released, as AddAffector takes no reference on them.
    for (unsigned long i = m_Emitters.size(); i-- > 0;) Release(m_Emitters[i]);
    m_Emitters.clear();
    Release(m_pMesh);
}

CObject3d* CParticleSystem::Create() { return NOX_NEW CParticleSystem; }

int CParticleSystem::Initialize(unsigned int maxEmitters, unsigned int particleCount, unsigned int bufferCount,
                                const GString&, const ITexture& texture, const ParticleShape* shape,
                                bool sharedSlots) {
    const ParticleShape& used = shape ? *shape : DefaultShape();
    // Both refusals come before anything is changed, so a system that was already set up stays as
    // it was when a second call is turned down.
    if (const char* fault = ShapeFault(used)) {
        CLog::OnConsole("CParticleSystem::Initialize: refused, %s\n", fault);
        return 0;
    }
    if (particleCount > kMaxParticles) {
        CLog::OnConsole("CParticleSystem::Initialize: refused, %u particles (16-bit indexes reach %u)\n", particleCount,
                        kMaxParticles);
        return 0;
    }

    m_bSharedSlots = sharedSlots;
    const unsigned int buffers = std::max(bufferCount, 1u);
    // One buffer gives 1 % 1 = 0, so the same buffer is filled and drawn. Two or more give 1,
    // apart from the update index 0, and Update then keeps exchanging these two values.
    m_uiRenderBufferIndex = 1 % buffers;
    m_uiUpdateBufferIndex = 0;
    bool sized = m_Particles.resize(particleCount);
    m_Buffers.resize(buffers);
    sized = sized && m_Buffers.size() == buffers;
    // The first buffer that cannot reach full length ends the loop, and sized stays false for the
    // check below.
    for (unsigned long i = 0; sized && i < m_Buffers.size(); ++i) sized = m_Buffers[i].resize(particleCount);
    m_Emitters.reserve(maxEmitters);
    m_uiFreeSlots = particleCount;
    Release(m_pMesh);
    if (!sized) {
        CLog::OnConsole("CParticleSystem::Initialize: no memory for %u particles\n", particleCount);
        // Everything goes back to the empty state. Update then skips its copy, the buffer getters
        // answer null, and emitters added later get no slots.
        m_Particles.resize(0);
        m_Buffers.clear();
        m_uiFreeSlots = 0;
        m_uiRenderBufferIndex = m_uiUpdateBufferIndex = 0;
        return 0;
    }
    // Comes after the buffers are sized, since the material is handed addresses inside the first
    // one. If it fails the arrays stay sized: Update still simulates, but nothing is drawn without
    // a mesh.
    m_pMesh = BuildMesh(particleCount, used, texture);
    return m_pMesh ? 1 : 0;
}

// Answers a mesh with one reference, which the caller owns, or null after releasing whatever was
// already made.
CMesh* CParticleSystem::BuildMesh(unsigned int particleCount, const ParticleShape& shape, const ITexture& texture) {
    CMesh* mesh = CMeshManager::Create();
    if (!mesh) return nullptr;
    mesh->SetName(GString("ParticleMesh"));

    // The material is handed the first buffer's arrays as its palettes.
    CWIIParticleMaterial* material = CMaterialManager::Create<CWIIParticleMaterial>(eMATERIALPIPELINE_4);
    if (!material) {
        CLog::OnConsole("CParticleSystem::Initialize: no particle material\n");
        Release(mesh);
        return nullptr;
    }
    // These are plain addresses into the buffer's storage, so a later growth of that buffer could
    // leave the material pointing at freed memory.
    CParticleArray& first = m_Buffers[0];
    material->SetScalePalette(first.GetScaleXYRotZWArrayAt(0));
    material->SetColorPalette(first.GetColorArrayAt(0));
    material->SetPositionPalette(first.GetPositionArrayAt(0));
    material->SetNumberOfPalette(0);
    material->SetTexture(&texture, 0);

    // The mesh has room for this many quads at most, however many slots the system has.
    // UpdateParticleVBStream reads the limit back from the vertex count.
    const unsigned int palette = std::min(MAX_PARTICLEPALETTESIZE, particleCount);
    SCornerSet corners;
    CompleteShape(shape, corners);

    IVertexBuffer* vertices =
        CVertexBufferManager::Create(CWIIVertexBuffer::kClassId, kCorners * palette, ParticleVertexDeclaration());
    IIndexBuffer* indexes = CIndexBufferManager::Create(CWIIIndexBuffer16::kClassId, kIndexesPerParticle * palette);
    if (!vertices || !indexes) {
        CLog::OnConsole("CParticleSystem::Initialize: no buffers for %u particles\n", palette);
        Release(vertices);
        Release(indexes);
        Release(material);
        Release(mesh);
        return nullptr;
    }

    vertices->LockData(LOCKMODE_READWRITE);
    // Shape colours are bytes from 0 to 255 while SetC is given 0 to 1. Particle colours are
    // already in that range, so the stream passes them on unscaled.
    const float toUnit = 1.0f / 255.0f;
    for (unsigned int i = 0; i < palette; ++i) {
        for (unsigned int j = 0; j < kCorners; ++j) {
            const unsigned int v = i * kCorners + j;
            const GVector3& p = corners.positions[j];
            const GColor& c = corners.colors[j];
            // The positions and colours written here are placeholders that UpdateParticleVBStream
            // overwrites for every quad it draws. The normals and texture coordinates are the
            // lasting part, so a custom shape's corner order should follow the stream's: low left,
            // low right, high right, high left.
            vertices->SetXYZW(v, p.x, p.y, p.z, static_cast<float>(i));
            vertices->SetN(v, corners.normals[j].x, corners.normals[j].y, corners.normals[j].z);
            vertices->SetU0V0(v, corners.texCoords[j].x, corners.texCoords[j].y);
            vertices->SetC(v, c.r * toUnit, c.g * toUnit, c.b * toUnit, c.a * toUnit);
        }
    }
    vertices->UnlockData();
    mesh->AddVertexBuffer(vertices);
    Release(vertices);

    // Whatever the shape, a particle is drawn as a triangle list.
    mesh->SetType(s_primitiveType);
    indexes->LockData(LOCKMODE_READWRITE);
    for (unsigned int i = 0; i < palette; ++i) {
        for (unsigned int k = 0; k < kIndexesPerParticle; ++k) {
            // Each particle's indexes are moved on by its four vertices. For particle 2 and k = 4
            // with the default indexes, entry 2 * 6 + 4 = 16 gets 2 * 4 + 2 = 10.
            indexes->SetIndex(i * kIndexesPerParticle + k, i * kCorners + corners.indexes[k]);
        }
    }
    indexes->UnlockData();
    mesh->AddIndexBuffer(indexes);
    Release(indexes);

    mesh->AddMaterial(material);
    Release(material);
    return mesh;
}

int CParticleSystem::AddEmitter(CPointEmitter* emitter) {
    if (!emitter) return 0;
    const unsigned long count = m_Emitters.size();
    m_Emitters.push_back(emitter);
    // An array without memory to grow keeps its size. Checking before AddRef means a failed call
    // leaves no reference behind.
    if (m_Emitters.size() == count) return 0;
    AddRef(emitter);
    if (m_bSharedSlots) {
        // The free count is not reduced here, so every emitter of a sharing system gets the same
        // range, the whole array.
        emitter->SetSlotRange(0, m_uiFreeSlots);
        return 1;
    }
    // Consecutive ranges in the order the emitters come; the last ones may get nothing.
    const unsigned int first = static_cast<unsigned int>(m_Particles.size()) - m_uiFreeSlots;
    unsigned int budget = emitter->GetSlotBudget();
    // With 100 slots and budgets of 60, the first emitter gets slots 0 to 59, the second starts at
    // 60 and is cut to 40, and a third gets an empty range starting at 100.
    if (budget > m_uiFreeSlots) budget = m_uiFreeSlots;
    m_uiFreeSlots -= budget;
    emitter->SetSlotRange(first, budget);
    return 1;
}

// Only the pointer is kept, so the caller has to keep the affector alive for as long as this
// system is updated.
int CParticleSystem::AddAffector(IParticleAffector* affector) {
    if (!affector) return 0;
    const unsigned long count = m_Affectors.size();
    m_Affectors.push_back(affector);
    return m_Affectors.size() > count ? 1 : 0;
}

void CParticleSystem::Update(float t, float dt) {
    // Affectors run first, so a particle emitted in this step is not touched by them until the
    // next one.
    for (IParticleAffector* affector : m_Affectors) affector->Update(&m_Particles, t, dt);
    for (CPointEmitter* emitter : m_Emitters) emitter->RunEmissionStep(m_Particles, t, dt);
    if (m_Buffers.empty()) return;

    // The drawing copy keeps slot positions; the emitter of a slot is not copied.
    CParticleArray& copy = m_Buffers[m_uiUpdateBufferIndex];
    const unsigned long n = std::min(copy.size(), m_Particles.size());
    // The buffer still holds an earlier update. Killing every slot first lets the loop below skip
    // dead particles without leaving old ones on show.
    for (unsigned long s = 0; s < copy.size(); ++s) copy.Kill(s);
    for (unsigned long s = 0; s < n; ++s) {
        if (m_Particles.IsDead(s)) continue;
        *copy.GetPositionArrayAt(s) = *m_Particles.GetPositionArrayAt(s);
        *copy.GetVelocityArrayAt(s) = *m_Particles.GetVelocityArrayAt(s);
        *copy.GetScaleXYRotZWArrayAt(s) = *m_Particles.GetScaleXYRotZWArrayAt(s);
        *copy.GetColorArrayAt(s) = *m_Particles.GetColorArrayAt(s);
        *copy.GetAgeArrayAt(s) = *m_Particles.GetAgeArrayAt(s);
    }
    // The buffer just filled is the one drawn; the next update fills the other.
    if (m_Buffers.size() > 1) std::swap(m_uiUpdateBufferIndex, m_uiRenderBufferIndex);
}

// Answers the number of quads written, packed from the start of the vertex buffer. Vertices past
// them keep older contents, so a caller must draw no more than this count. Without affectors, a
// mesh or buffers the answer is 0.
unsigned int CParticleSystem::UpdateParticleVBStream(const GMatrix& view) const {
    if (m_Affectors.empty() || !m_pMesh || m_Buffers.empty() || m_pMesh->GetVertexBuffers().empty()) return 0;
    IVertexBuffer* vertices = m_pMesh->GetVertexBuffer(0);
    if (!vertices || !vertices->LockData(LOCKMODE_READWRITE)) return 0;

    // The camera's rotation is the view's rotation transposed; the quads lie in the
    // camera's x-y plane, so only its x and y axes are needed.
    GMatrix cameraRotation(GMatrix::IdentityFlag);
    for (unsigned int r = 0; r < 3; ++r) {
        for (unsigned int c = 0; c < 3; ++c) cameraRotation(r, c) = view(c, r);
    }
    GQuaternion q;
    q.FromMatrix(cameraRotation);
    GVector3 across(1.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    across.Transform(q);
    up.Transform(q);

    const CParticleArray& drawn = m_Buffers[m_uiRenderBufferIndex];
    const unsigned long room = vertices->GetNumElements() / kCorners;
    unsigned int k = 0;
    // s walks the slots while k counts only live particles, so gaps close up: live slots 3 and 7
    // become quads 0 and 1. When room runs out, the live particles in higher slots are left
    // undrawn.
    for (unsigned long s = 0; s < drawn.size() && k < room; ++s) {
        if (drawn.IsDead(s)) continue;
        const GVector4& scale = *drawn.GetScaleXYRotZWArrayAt(s);
        const GVector4& p = *drawn.GetPositionArrayAt(s);
        const GVector4& color = *drawn.GetColorArrayAt(s);
        const float cs = std::cos(scale.z), sn = std::sin(scale.z);
        // Scale is the full width and height, so corners lie half of it from the centre. For scale
        // 2 by 1 turned by a quarter circle, corner (-1, -0.5) becomes x = 0.5, y = -1.
        const float hx = 0.5f * scale.x, hy = 0.5f * scale.y;
        const float cornerX[kCorners] = {-hx, hx, hx, -hx};
        const float cornerY[kCorners] = {-hy, -hy, hy, hy};
        for (unsigned int j = 0; j < kCorners; ++j) {
            const float x = cornerX[j] * cs - cornerY[j] * sn;
            const float y = cornerX[j] * sn + cornerY[j] * cs;
            const GVector3 corner = GVector3(p.x, p.y, p.z) + across * x + up * y;
            const unsigned int v = k * kCorners + j;
            // w stays the palette slot Initialize gave vertex v: v / 4.
            vertices->SetXYZW(v, corner.x, corner.y, corner.z, static_cast<float>(k));
            vertices->SetC(v, color.x, color.y, color.z, color.w);
        }
        ++k;
    }
    vertices->UnlockData();
    return k;
}

void CParticleSystem::Render(const CRenderDeviceStateContext& context, const CCamera*, u32) const {
    CRenderDevice* device = context.GetRenderDevice();
    if (!device) return;
    // The stream's corners are already in world space, so a world transform left by an earlier
    // draw would move them a second time.
    device->SetTransform(eTRANSFORM_WORLD, GMatrix(GMatrix::IdentityFlag));
    // With culling off, a quad shows whichever way its shape's indexes wind.
    device->SetRenderState(eRSM_CULLMODE, RenderStateValue(eCULL_NONE));
    // The view transform has to be on the device before this call. A missing mesh also gives 0
    // quads, so the early return protects the uses of m_pMesh below.
    const unsigned int quads = UpdateParticleVBStream(device->GetTransform(eTRANSFORM_VIEW));
    if (quads == 0) return;
    CMaterial* material = m_pMesh->GetMaterial();
    if (!material) return;

    CRenderDevice::VertexStreams& streams = device->GetVertexStreams();
    streams.clear();
    streams.push_back(m_pMesh->GetVertexBuffer(0));
    device->SetIndexBuffer(m_pMesh->GetIndexBuffer());
    material->BeginMaterial(context);
    material->BeginPass(0, context);
    // Large counts are split across draws. Were the limit 100, 250 quads would go out as 100, 100
    // and 50, starting at indexes 0, 600 and 1200, with two triangles to each quad.
    for (unsigned int first = 0; first < quads; first += kMaxQuadsPerDraw) {
        const unsigned int count = std::min(quads - first, kMaxQuadsPerDraw);
        device->DrawIndexedPrimitive(m_pMesh->GetPrimitiveType(), 0, 0, m_pMesh->GetNumVertices(),
                                     first * kIndexesPerParticle, 2 * count);
    }
    material->EndPass();
    material->EndMaterial(context);
    // The device holds no reference on them.
    streams.clear();
    device->SetIndexBuffer(nullptr);
}

// Kills the simulated particles only. The drawing buffers keep their copies until Update next
// fills them, and the emitters keep their slot ranges.
void CParticleSystem::ResetParticleArray() {
    for (unsigned long s = 0; s < m_Particles.size(); ++s) m_Particles.Kill(s);
}

// With two or more buffers this is the one the next Update will overwrite, so after an Update it
// does not hold the newest particles. Null while there are no buffers.
CParticleArray* CParticleSystem::GetUpdatingParticleArray() {
    return m_Buffers.empty() ? nullptr : &m_Buffers[m_uiUpdateBufferIndex];
}

// After an Update this is the buffer just filled, the one UpdateParticleVBStream reads.
const CParticleArray* CParticleSystem::GetRenderingParticleArray() const {
    return m_Buffers.empty() ? nullptr : &m_Buffers[m_uiRenderBufferIndex];
}

}  // namespace NOX
