// A particle system: a scene node that owns a pool of particles, the point emitters that
// fill it and the affectors that move, age and kill them, and draws the live particles
// as camera-facing textured quads through a mesh ("ParticleMesh") and a particle
// material of its own.
//
// It is built in code: created by class id, given a bounding sphere, Initialize once,
// then AddEmitter and AddAffector; a world updates it every frame (its class id is how
// the world knows it) and draws it. It neither loads nor saves particle state: in an
// archive it is a plain scene node.
//
// Particles live in a structure of arrays and are never compacted: emitters reuse dead
// slots in place and the copy to the drawing buffer keeps slot positions. The vertex and
// index buffers are built once for the whole pool; each frame only the positions and
// colours of the live particles are rewritten, packed at the start of the vertex buffer,
// and two triangles a live particle are drawn. With two buffers, each update fills the
// one not being drawn and then hands it over: drawing always sees a whole update.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/GColor.h"
#include "Core/GVector2.h"
#include "Core/GVector3.h"
#include "Engine/Particles/CParticleArray.h"
#include "Engine/Render/DrawTypes.h"
#include "Engine/Scene/CObject3d.h"

namespace NOX {

class CMesh;
class CPointEmitter;
class GString;
class IParticleAffector;
class ITexture;

// The largest palette a particle system could hand its material: no limit.
constexpr u32 MAX_PARTICLEPALETTESIZE = 0xFFFFFFFFu;

class CParticleSystem : public CObject3d {
public:
    static constexpr u32 kClassId = 0xD49FD7C1u;
    // The particle material's class, and the pipeline it is made for.
    static constexpr u32 kMaterialClassId = 0xD629559Au;
    // Corners of one particle: the vertex stream writes four and draws two triangles.
    static constexpr unsigned int kCorners = 4;
    static constexpr unsigned int kIndexesPerParticle = 6;
    // The most particles whose vertices 16-bit indices can name (4 each).
    static constexpr unsigned int kMaxParticles = 0x10000 / kCorners;
    // The most quads one draw takes: a draw announces at most 65535 indices.
    static constexpr unsigned int kMaxQuadsPerDraw = 0xFFFF / kIndexesPerParticle;
    // The mesh's primitive kind: an indexed triangle list.
    static const eMeshPrimitiveType s_primitiveType;

    typedef CGrowableArray<CPointEmitter*> EmitterArray;
    typedef CGrowableArray<IParticleAffector*> AffectorArray;

    // The geometry of one particle. Every array but the corners may be empty; Initialize
    // then derives it from the corners.
    struct ParticleShape {
        CGrowableArray<GVector3> m_Corners;
        CGrowableArray<GVector3> m_Normals;
        CGrowableArray<GVector2> m_TexCoords;
        CGrowableArray<GColor> m_Colors;
        CGrowableArray<unsigned short> m_Indexes;
    };

    // Empty: no storage, no mesh, no emitters or affectors.
    CParticleSystem();
    // Releases the emitters (last first) and the mesh; the affectors are not touched.
    ~CParticleSystem() override;

    // The create function of the scene-node registry: a new system, or null without memory.
    static CObject3d* Create();

    unsigned int GetClassId() const override { return kClassId; }
    // Draws the quads of the drawing buffer (nothing without an affector or a live
    // particle): world transform identity, culling off, the mesh's streams and material,
    // one draw for every kMaxQuadsPerDraw quads.
    void Render(const CRenderDeviceStateContext& context, const CCamera* camera, u32 renderFlags) const override;
    // One simulation step at time t after dt seconds: the affectors in order, then each
    // emitter's emission, then the live particles copied into the update buffer (same
    // slots, the others dead). With two buffers the update and drawing buffers then
    // change places.
    void Update(float t, float dt) override;

    // Sizes the storage (the simulation array and max(bufferCount, 1) buffers of
    // particleCount slots, room for maxEmitters emitters) and builds the mesh with its
    // material on the texture. The name is not used; a null shape is the quad (-1, -1)
    // to (1, 1). With sharedSlots every emitter may use every slot. 1; 0, with nothing
    // built, for a shape that is not four corners drawn as two triangles (six indexes
    // below 4, normals, coordinates and colours one a corner when given), a shape whose
    // coordinates must be derived from corners without extent in x or in y, more than
    // kMaxParticles particles, or when the mesh's resources cannot be made.
    int Initialize(unsigned int maxEmitters, unsigned int particleCount, unsigned int bufferCount,
                   const GString& name, const ITexture& texture, const ParticleShape* shape, bool sharedSlots);
    // Gives the emitter its slot range (shared: all of them; otherwise the next free
    // ones, its budget cut to what is left), appends it and takes a reference. 1; 0 for
    // a null emitter or without memory.
    int AddEmitter(CPointEmitter* emitter);
    // Appends the affector (no reference: the caller keeps it alive). 1; 0 for null or
    // without memory.
    int AddAffector(IParticleAffector* affector);

    // Writes the quads of the live particles of the drawing buffer, facing the camera of
    // the view matrix, into vertices 4k to 4k + 3 for the k-th of them; the number of
    // quads written. 0 without an affector.
    unsigned int UpdateParticleVBStream(const GMatrix& view) const;
    // Kills every particle of the simulation array.
    void ResetParticleArray();

    // The buffer the next update fills; null before Initialize.
    CParticleArray* GetUpdatingParticleArray();
    // The buffer drawn; null before Initialize.
    const CParticleArray* GetRenderingParticleArray() const;
    const CParticleArray& GetSimulationArray() const { return m_Particles; }
    CParticleArray& GetSimulationArray() { return m_Particles; }
    const EmitterArray& GetPointEmitters() const { return m_Emitters; }
    const AffectorArray& GetAffectors() const { return m_Affectors; }
    const CMesh* GetMesh() const { return m_pMesh; }
    unsigned int GetBufferCount() const { return static_cast<unsigned int>(m_Buffers.size()); }
    unsigned int GetRenderBufferIndex() const { return m_uiRenderBufferIndex; }
    unsigned int GetUpdateBufferIndex() const { return m_uiUpdateBufferIndex; }
    unsigned int GetFreeSlots() const { return m_uiFreeSlots; }
    bool HasSharedSlots() const { return m_bSharedSlots; }

private:
    // The mesh of particleCount particles of the shape, or null (nothing kept).
    CMesh* BuildMesh(unsigned int particleCount, const ParticleShape& shape, const ITexture& texture);

    CParticleArray m_Particles;  // written by the emitters, updated by the affectors
    CGrowableArray<CParticleArray> m_Buffers;
    AffectorArray m_Affectors;  // not owned
    EmitterArray m_Emitters;    // one reference each
    CMesh* m_pMesh;             // one reference
    unsigned int m_uiFreeSlots;
    bool m_bSharedSlots;
    unsigned int m_uiRenderBufferIndex;
    unsigned int m_uiUpdateBufferIndex;
};

}  // namespace NOX
