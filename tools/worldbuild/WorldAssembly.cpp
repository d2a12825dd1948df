/*
 * Builds live engine objects from a scene description and has the engine's archive writer turn
 * them into three byte strings in memory. AssembleWorld registers the classes, runs one Assembly,
 * gives the resulting world to the writer as its root and copies out what was saved. The Assembly
 * works in a fixed order (textures, materials, meshes, nodes, lights), since materials, meshes and
 * nodes find what they use by its index in the scene's lists. One Holder keeps a reference on what
 * was made until the writing is over. Failures travel up as null or false, with the reason in the
 * caller's error string.
 */
#include "tools/worldbuild/WorldAssembly.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Core/GMatrix.h"
#include "Core/GString.h"
#include "Core/GVector3.h"
#include "Engine/Scene/CAmbientLight.h"
#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/Render/CIndexBufferManager.h"
#include "Engine/Scene/CLight.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Scene/CLODModel3d.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Scene/CPointLight.h"
#include "Engine/Scene/CSpotLight.h"
#include "Engine/Render/CTextureManager.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Materials/CWIIGenericLightingMaterial.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Materials/CWIISphereEnvMaterial.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/World/CWorldManager.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/World/WorldClasses.h"
#include "Platform/GX/GXEnum.h"
#include "Platform/GX/GXTexEncode.h"
#include "tests/Support/MemoryFileSystem.h"

namespace WorldBuild {

namespace {

using namespace NOX;

// The cull mode that hides the faces a scene turns away. Counter-clockwise faces are the
// front in glTF and OBJ; the engine's camera shows its X axis at the screen's left, so
// on screen those faces wind the other way, and the engine's "front" mode is the one
// that culls what the scene calls the back.
const eCullMode kCullBackFaces = eCULL_FRONT;

// Clamps before scaling, because a value past 1 would wrap in the cast: 1.2 would give 306, which
// is 50 in eight bits. Halves round up, so 0.5 becomes 127.5 and then 128.
u8 Byte(float v) {
    const float c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<u8>(std::lround(c * 255.0f));
}

// Reads three floats from rgb and never a fourth: a caller whose colour has its own alpha passes
// it separately.
GColor Colour(const float* rgb, float alpha) { return GColor(Byte(rgb[0]), Byte(rgb[1]), Byte(rgb[2]), Byte(alpha)); }

// Holds one reference on each object made, given back whatever happens; the world and
// the objects' links hold their own.
class Holder {
public:
    // Runs on every way out of the owning scope, so an early return in the middle of a build needs
    // no clean-up of its own.
    ~Holder() {
        for (Object*& o : m_Objects) Release(o);
    }
    // Returns its argument with its type unchanged, so a Create call can be wrapped in place. Null
    // passes through unrecorded and is left for the caller to test.
    template <class T>
    T* Keep(T* o) {
        if (o) m_Objects.push_back(o);
        return o;
    }

private:
    std::vector<Object*> m_Objects;
};

// One build of one scene. It keeps references to the caller's scene, counts and error, which must
// outlive it, and its lists only grow, so Build is meant to run once per object.
class Assembly {
public:
    Assembly(const SceneDesc& scene, WorldCounts& counts, std::string& error)
        : m_Scene(scene), m_Counts(counts), m_Error(error) {}

    // The world returned is borrowed: the Holder's reference goes when this Assembly is destroyed,
    // so the caller must finish with it before then. Null means that m_Error says why.
    CWorld* Build() {
        CWorld* world = m_Held.Keep(CWorldManager::Create(CGenericWorld::kClassId));
        if (!world || world->Initialize() != 1) return Fail("no memory for the world");
        // Updated and drawn by the engine once it is in its list.
        world->SetFlags(3);
        world->SetName(GString(m_Scene.name.c_str()));
        // Each texture is appended in scene order and a failure ends the build, so m_Textures[i]
        // is always the scene's texture i. The material and mesh lists below keep the same rule,
        // and the indices in the scene depend on it: skipping an entry would shift all later ones.
        for (const TextureDesc& t : m_Scene.textures) {
            ITexture* texture = Texture(t);
            if (!texture) return Fail("texture \"" + t.name + "\" cannot be made");
            world->GetTextureManager()->Add(texture);
            m_Textures.push_back(texture);
        }
        for (const MaterialDesc& m : m_Scene.materials) {
            CMaterial* material = Material(m);
            if (!material) return Fail("material \"" + m.name + "\" cannot be made");
            world->GetMaterialManager()->Add(material);
            m_Materials.push_back(material);
        }
        for (const MeshDesc& m : m_Scene.meshes) {
            // The index buffers are 16 bits wide: more vertices would be cut short.
            if (m.VertexCount() > kMaxMeshVertices) {
                return Fail("mesh \"" + m.name + "\" has " + std::to_string(m.VertexCount()) +
                            " vertices: a mesh holds at most " + std::to_string(kMaxMeshVertices) +
                            " (its indices are 16 bits); split it");
            }
            CMesh* mesh = Mesh(m);
            if (!mesh) return Fail("mesh \"" + m.name + "\" cannot be made");
            world->GetMeshManager()->Add(mesh);
            m_Meshes.push_back(mesh);
        }
        // Filled in scene order like the other lists. A node's parent index must be lower than its
        // own, or the lookup below would reach past the nodes made so far.
        std::vector<CObject3d*> nodes;
        for (const NodeDesc& n : m_Scene.nodes) {
            CObject3d* node = Node(n);
            if (!node) return Fail("no memory for node \"" + n.name + "\"");
            // One translucent material is enough: a node with two opaque meshes and one
            // translucent mesh is an alpha node as a whole. Each mesh must name a valid material
            // here, as there is no "none" value for it.
            bool alpha = false;
            for (int mesh : n.meshes)
                alpha |= m_Scene.materials[static_cast<size_t>(m_Scene.meshes[static_cast<size_t>(mesh)].material)].translucent;
            // A node drawn in place (a car's water spray) goes with the opaque walk of its
            // hierarchy, whose car pass blends; the alpha pass runs only during replays.
            if (n.drawnInPlace) alpha = false;
            if (alpha) node->SetFlags(eObject3dAlpha, 0xFFFFFFFFu);
            // Children hang under their parent, which is made before them; only the roots
            // are in the opaque list (the world walks each root's hierarchy), but every
            // translucent node is in the alpha list: the alpha pass draws each of them on
            // its own, after the opaque ones, as its root's visibility says.
            if (n.parent >= 0) {
                // An opaque child is put in neither of the world's lists; it is reached only
                // through this link.
                if (!nodes[static_cast<size_t>(n.parent)]->AddChild(node)) return Fail("node \"" + n.name + "\" cannot be hung");
                if (alpha) {
                    world->GetAlphaObjects3dManager()->Add(node);
                    ++m_Counts.alphaNodes;
                }
            } else if (alpha) {
                world->GetAlphaObjects3dManager()->Add(node);
                ++m_Counts.alphaNodes;
            } else {
                world->GetObjects3dManager()->Add(node);
            }
            nodes.push_back(node);
        }
        // A model's bounds take in its children's: children (after their parents) first.
        for (size_t i = nodes.size(); i-- > 0;) nodes[i]->RecomputeBoundingVolumes(3);
        for (const LightDesc& l : m_Scene.lights) {
            CObject3d* light = Light(l);
            if (!light) return Fail("light \"" + l.name + "\" cannot be made");
            // A light goes into two lists: the world's objects, like any other node, and the light
            // manager. The cast below holds because the world was created with CGenericWorld's
            // class id.
            world->GetObjects3dManager()->Add(light);
            static_cast<CGenericWorld*>(world)->GetLightManager()->Add(light);
        }
        // Lights count as nodes too: 5 scene nodes and 2 lights give 7. These totals are set only
        // when the build succeeds, while alphaNodes has been counted along the way and relies on
        // starting from zero.
        m_Counts.nodes = static_cast<unsigned int>(m_Scene.nodes.size() + m_Scene.lights.size());
        m_Counts.lights = static_cast<unsigned int>(m_Scene.lights.size());
        m_Counts.meshes = static_cast<unsigned int>(m_Meshes.size());
        m_Counts.materials = static_cast<unsigned int>(m_Materials.size());
        m_Counts.textures = static_cast<unsigned int>(m_Textures.size());
        return world;
    }

private:
    // Returns a null world so that Build can record the reason and leave in a single statement.
    CWorld* Fail(const std::string& why) {
        m_Error = why;
        return nullptr;
    }

    // Opaque pictures become 16-bit 5-6-5 textures, pictures with transparent texels
    // 32-bit ones.
    ITexture* Texture(const TextureDesc& t) {
        CWIITexture2d* texture =
            static_cast<CWIITexture2d*>(m_Held.Keep(CTextureManager::Create(CWIITexture2d::kClassId)));
        if (!texture) return nullptr;
        // The engine's format and the encoder's are chosen by the same flag and must stay paired:
        // the encoder writes straight into the surface that the engine's format laid out.
        const eTEXTUREFORMAT format = t.translucent ? eTEXTUREFORMAT_A8R8G8B8 : eTEXTUREFORMAT_R5G6B5;
        const u32 gxFormat = t.translucent ? GX_TF_RGBA8 : GX_TF_RGB565;
        if (texture->Initialize(t.width, t.height, 1, format, ePALETTEFORMAT_NONE, eTEXTUREMEMPOOL_DEFAULT, 0, 0,
                                eMultisampleType_None) != 1) {
            return nullptr;
        }
        u8* texels = static_cast<u8*>(texture->GetNativeSurface(0, 0));
        // A null surface skips the encoding and counts as a failure. The result is kept in a
        // variable so that the surface is unlocked before either outcome is acted on.
        const bool encoded = texels && GXTexEncode::EncodeLevel(t.rgba.data(), t.width, t.height, gxFormat, texels);
        texture->UnlockSurface(0, 0);
        if (!encoded) return nullptr;
        texture->SetName(GString(t.name.c_str()));
        return texture;
    }

    CMaterial* Material(const MaterialDesc& m) {
        u32 classId = m.lit ? CWIIGenericLightingMaterial::kClassId : CWIIGenericMaterial::kClassId;
        // The kind overrides the lit flag: a lit ALPHA_SPECULAR material still gets the generic
        // class. The casts further down rely on these two lines, so class and kind must be changed
        // together.
        if (m.kind == MaterialDesc::ALPHA_SPECULAR) classId = CWIIGenericMaterial::kClassId;
        if (m.kind == MaterialDesc::SPHERE_ENVIRONMENT) classId = CWIISphereEnvMaterial::kClassId;
        CMaterial* material = m_Held.Keep(CMaterialManager::Create(classId, eMATERIALPIPELINE_1));
        if (!material) return nullptr;
        material->SetName(GString(m.name.c_str()));
        material->SetDiffuse(Colour(m.diffuse, m.diffuse[3]), 0);
        if (m.kind == MaterialDesc::ALPHA_SPECULAR) {
            // Unlit whatever the scene says: a lit material's light floor would be added.
            static_cast<CWIIGenericMaterial*>(material)->SetAlphaAsSpecular(true);
            // A lit scene material gets black ambient here, an unlit one keeps its own colour; the
            // alpha is 0 in both cases.
            const float none[3] = {0.0f, 0.0f, 0.0f};
            material->SetAmbient(Colour(m.lit ? none : m.ambient, 0.0f), 0);
        } else {
            // The condition covers both tests: ambient alpha is 255 for a lit or a sphere
            // environment material and 0 for an unlit plain one.
            material->SetAmbient(Colour(m.ambient, m.lit || m.kind == MaterialDesc::SPHERE_ENVIRONMENT ? 1.0f : 0.0f), 0);
        }
        // The environment stage reads the sphere coordinates of the vertex normals.
        if (m.kind == MaterialDesc::SPHERE_ENVIRONMENT) {
            static_cast<CWIISphereEnvMaterial*>(material)->SelectTechniqueByName(GString("TexturedMaterial_Normals"));
        }
        material->SetCullMode(m.twoSided ? eCULL_NONE : kCullBackFaces, 0);
        // A negative index means no texture; any other must lie within the scene's texture list.
        if (m.texture >= 0) material->SetTexture(m_Textures[static_cast<size_t>(m.texture)], 0);
        return material;
    }

    // Makes one mesh with one vertex buffer, one index buffer and one material. The scene's arrays
    // are read without bounds checks: for each vertex 3 floats of position and, where the array is
    // not empty, 3 of normal, 2 of texture coordinates and 4 colour values.
    CMesh* Mesh(const MeshDesc& m) {
        std::vector<SVertexElement> declaration;
        // Running byte offset of the next element. With everything present, position is at 0,
        // normal at 12, colour at 24 and texture coordinates at 28; without normals and colours
        // the coordinates move up to 12.
        u16 offset = 0;
        declaration.push_back({offset, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0});
        offset += 12;
        const bool normals = !m.normals.empty(), uvs = !m.uvs.empty(), colours = !m.colours.empty();
        if (normals) {
            declaration.push_back({offset, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0});
            offset += 12;
        }
        // Vertex colours as the engine's own meshes keep them: four bytes.
        if (colours) {
            declaration.push_back({offset, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0});
            offset += 4;
        }
        // The last element, so the offset is not advanced after it. Anything added behind it would
        // first need 8 bytes more.
        if (uvs) declaration.push_back({offset, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0});
        declaration.push_back(SVertexElement::DeclarationEnd());

        CMesh* mesh = m_Held.Keep(CMeshManager::Create());
        if (!mesh) return nullptr;
        const u32 count = m.VertexCount();
        IVertexBuffer* vb = m_Held.Keep(CVertexBufferManager::Create(CWIIVertexBuffer::kClassId, count, declaration.data()));
        IIndexBuffer* ib =
            m_Held.Keep(CIndexBufferManager::Create(CWIIIndexBuffer16::kClassId, static_cast<unsigned int>(m.indices.size())));
        // If only one buffer could be made, the Holder still gives it back.
        if (!vb || !ib) return nullptr;
        vb->LockData(LOCKMODE_DISCARD);
        for (u32 v = 0; v < count; ++v) {
            vb->SetXYZ(v, m.positions[v * 3], m.positions[v * 3 + 1], m.positions[v * 3 + 2]);
            if (normals) vb->SetN(v, m.normals[v * 3], m.normals[v * 3 + 1], m.normals[v * 3 + 2]);
            if (uvs) vb->SetU0V0(v, m.uvs[v * 2], m.uvs[v * 2 + 1]);
            if (colours) vb->SetC(v, m.colours[v * 4], m.colours[v * 4 + 1], m.colours[v * 4 + 2], m.colours[v * 4 + 3]);
        }
        vb->UnlockData();
        ib->LockData(LOCKMODE_DISCARD);
        // Indices are copied as they are. They fit the 16-bit buffer because Build has already
        // turned away meshes with more than kMaxMeshVertices vertices.
        for (size_t i = 0; i < m.indices.size(); ++i) ib->SetIndex(static_cast<unsigned int>(i), m.indices[i]);
        ib->UnlockData();
        mesh->SetName(GString(m.name.c_str()));
        mesh->AddVertexBuffer(vb);
        mesh->AddIndexBuffer(ib);
        mesh->SetType(eMESHPRIMITIVE_TRIANGLELIST);
        mesh->AddMaterial(m_Materials[static_cast<size_t>(m.material)]);
        // Takes no arguments, so it works from what the mesh already holds: the positions must be
        // written and the buffers attached before this call.
        mesh->RecomputeBoundingSphere();
        return mesh;
    }

    // A model, a level-of-detail model or a null object, placed and holding its meshes.
    CObject3d* Node(const NodeDesc& n) {
        // Stays null for a kind that the switch does not list, which the caller then reports like
        // a failed creation.
        CObject3d* node = nullptr;
        switch (n.kind) {
            case NodeDesc::MODEL: node = m_Held.Keep(CModel3d::Create()); break;
            case NodeDesc::LOD_GROUP: node = m_Held.Keep(CLODModel3d::Create()); break;
            case NodeDesc::NULL_OBJECT: node = m_Held.Keep(CNullObject::Create()); break;
        }
        if (!node) return nullptr;
        node->SetName(GString(n.name.c_str()));
        GMatrix placement;
        // The 16 values are copied in the scene's own order, with no transposing.
        std::copy(n.matrix, n.matrix + 16, placement.m);
        node->SetLocalMatrix(placement);
        // A null object must leave here, as it is not a CModel3d and the cast below would be wrong
        // for it.
        if (n.kind == NodeDesc::NULL_OBJECT) return node;
        CModel3d* model = static_cast<CModel3d*>(node);
        // Nodes that name the same mesh share one CMesh; nothing is copied for each node.
        for (int mesh : n.meshes) model->AddMesh(m_Meshes[static_cast<size_t>(mesh)]);
        // The levels' limits are squared distances.
        for (size_t level = 0; level < n.distances.size(); ++level) {
            // A limit of 30 is passed as 900. The cast is valid only for a LOD_GROUP, so distances
            // must be empty for a plain model, and levelEnds needs an entry for each distance.
            static_cast<CLODModel3d*>(model)->AddLevel(n.levelEnds[level], n.distances[level] * n.distances[level]);
        }
        return node;
    }

    // The kind decides the class and the values set on it; name and placement are common to all
    // kinds and follow the switch. A failed creation leaves node null and is caught there once for
    // all cases.
    CObject3d* Light(const LightDesc& l) {
        const GVector3 position(l.position[0], l.position[1], l.position[2]);
        const GVector3 direction(l.direction[0], l.direction[1], l.direction[2]);
        const GColor colour = Colour(l.colour, 1.0f);
        CObject3d* node = nullptr;
        switch (l.kind) {
            case LightDesc::AMBIENT: {
                CAmbientLight* light = static_cast<CAmbientLight*>(m_Held.Keep(CAmbientLight::Create()));
                if (light) light->SetAmbientColor(colour);
                node = light;
                break;
            }
            case LightDesc::DIRECTIONAL: {
                CDirectionalLight* light = static_cast<CDirectionalLight*>(m_Held.Keep(CDirectionalLight::Create()));
                if (light) {
                    light->SetDiffuseColor(colour);
                    // Black is set explicitly, so the light's ambient part does not depend on the
                    // class's default. The point and spot lights do the same.
                    light->SetAmbientColor(GColor(0, 0, 0, 255));
                }
                node = light;
                break;
            }
            case LightDesc::POINT: {
                CPointLight* light = static_cast<CPointLight*>(m_Held.Keep(CPointLight::Create()));
                if (light) {
                    light->SetDiffuseColor(colour);
                    light->SetAmbientColor(GColor(0, 0, 0, 255));
                    light->SetAttenuation(l.attenuation[0], l.attenuation[1], l.attenuation[2]);
                }
                node = light;
                break;
            }
            case LightDesc::SPOT: {
                CSpotLight* light = static_cast<CSpotLight*>(m_Held.Keep(CSpotLight::Create()));
                if (light) {
                    light->SetDiffuseColor(colour);
                    light->SetAmbientColor(GColor(0, 0, 0, 255));
                    light->SetAttenuation(l.attenuation[0], l.attenuation[1], l.attenuation[2]);
                    light->SetCosCutoff(l.cosCutoff);
                }
                node = light;
                break;
            }
        }
        if (!node) return nullptr;
        node->SetName(GString(l.name.c_str()));
        // Position and direction reach the light only through its node's matrix, so moving a light
        // means changing that matrix.
        node->SetLocalMatrix(CLight::PlacementMatrix(position, direction));
        return node;
    }

    const SceneDesc& m_Scene;
    WorldCounts& m_Counts;
    std::string& m_Error;
    Holder m_Held;
    std::vector<ITexture*> m_Textures;
    std::vector<CMaterial*> m_Materials;
    std::vector<CMesh*> m_Meshes;
};

}  // namespace

void RegisterWorldBuildClasses() {
    RegisterPlatformClasses();
    RegisterLightClasses();
    RegisterSceneNodeClasses();
    CLODModel3d::Register();
    RegisterWorldClasses();
    CMaterialManager::RegisterClasses();
    // A function-local static: it is constructed on the first call only and lives until the
    // program ends.
    static CWIIArchive::Registerer archiveClass;
}

// files is assigned only at the very end, so a failed call leaves the caller's strings as they
// were. counts and error are reset at once.
bool AssembleWorld(const SceneDesc& scene, ArchiveFiles& files, WorldCounts& counts, std::string& error) {
    RegisterWorldBuildClasses();
    // This also clears the import notes, so a caller must fill them in after this call.
    counts = WorldCounts();
    error.clear();
    // The archive writer writes through the engine's file API: here into memory, so that
    // nothing reaches the disk unless the whole archive was made.
    TestSupport::MemoryFileSystem memory;
    {
        // Locals are destroyed in reverse order, so the writer goes before the assembly whose
        // objects it was given. Both are gone at the end of this block, while the memory file
        // system outlives them and can still be read.
        Assembly assembly(scene, counts, error);
        CWorld* world = assembly.Build();
        if (!world) return false;
        CWIIArchive writer;
        writer.StartWrite();
        writer.AddRoot(world);
        if (writer.EndWrite() != ARCHIVE_OK) {
            // Eight hexadecimal digits and the terminating null take 9 of the 16 characters; a
            // class id of 0x1234 prints as 00001234.
            char id[16];
            std::snprintf(id, sizeof id, "%08X", writer.GetWriteErrorClassId());
            error = std::string("the archive writer refused the world: ") + writer.GetWriteError() + " (class 0x" + id + ")";
            return false;
        }
        if (writer.SaveFiles("host:world.bin") != ARCHIVE_OK) {
            error = "the archive's files could not be written";
            return false;
        }
    }
    // The writer was given only the .bin name; its pointer and resource files are found under the
    // same stem.
    files.image = memory.Get("host:world.bin");
    files.pointers = memory.Get("host:world.ptr");
    files.resources = memory.Get("host:world.res");
    return true;
}

}  // namespace WorldBuild
