/*
 * Builds a unit quad with its own pixel-space camera and turns size, position, opacity and picture
 * into changes of the local matrix and the quad's material. Create allocates the sprite and calls
 * Init, which supplies the mesh and camera the other methods work on. Size and position share the
 * one local matrix: ApplyScale rewrites its axis rows and SetPos its translation, so either may be
 * set first.
 */
#include "GameLib/World/NOX_Sprite.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Core/Hash64.h"
#include "Core/NoxNew.h"
#include "Core/TManager.h"
#include "Core/TRegistry.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Render/CIndexBufferManager.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/Render/ITexture.h"
#include "Engine/Render/VertexDeclaration.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "GameLib/Base/CArchiveMemory.h"
#include "GameLib/World/AfxFrame.h"

namespace NOX {

namespace {

// The unit quad: position and texture coordinates; the top of the picture (v = 0) at
// the smaller y, the top of the screen.
struct SQuadCorner {
    float x, y, z, u, v;
};
// The corner order serves the triangle strip: corners 0, 1, 2 cover one half of the quad and 1, 2,
// 3 the other. The z of 0.5 lies between the depth bounds 0 and 1 that Init gives the camera.
constexpr SQuadCorner kQuad[4] = {{-0.5f, -0.5f, 0.5f, 0.0f, 0.0f},
                                  {-0.5f, 0.5f, 0.5f, 0.0f, 1.0f},
                                  {0.5f, -0.5f, 0.5f, 1.0f, 0.0f},
                                  {0.5f, 0.5f, 0.5f, 1.0f, 1.0f}};

CRenderDevice* EngineDevice() { return g_pEngine ? g_pEngine->GetRenderDevice() : nullptr; }

// Row r of m rescaled to length (its direction kept; the axis itself when it has none).
void ScaleRow(GMatrix& m, unsigned int r, float length) {
    const float x = m(r, 0), y = m(r, 1), z = m(r, 2);
    const float now = std::sqrt(x * x + y * y + z * z);
    for (unsigned int c = 0; c < 3; ++c) {
        // A row (3, 0, 4) has length 5, so for length 10 it becomes (6, 0, 8). A row left at zero
        // by a size of 0 has no direction any more and restarts from its axis, so a later SetSize
        // can bring the quad back.
        const float unit = now > 0.0f ? m(r, c) / now : (c == r ? 1.0f : 0.0f);
        m(r, c) = unit * length;
    }
}

}  // namespace

const char* const NOX_Sprite::kTechniqueName = "TexturedMaterial";

NOX_Sprite::NOX_Sprite()
    : m_poTexture(nullptr), m_iPosX(0), m_iPosY(0), m_iWidth(0), m_iHeight(0), m_fOpacity(0.0f), m_poCamera(nullptr) {}

NOX_Sprite::~NOX_Sprite() { Release(m_poCamera); }

CObject3d* NOX_Sprite::Create() {
    NOX_Sprite* sprite = NOX_NEW NOX_Sprite;
    if (sprite) sprite->Init();
    return sprite;
}

void NOX_Sprite::Register() {
    if (TRegistry<CObject3d>* objects = TRegistry<CObject3d>::GetInstance()) objects->Register(kClassId, &Create);
}

void NOX_Sprite::Init() {
    static const SVertexElement kDeclaration[] = {SVertexElement(0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0),
                                                  SVertexElement(12, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0),
                                                  SVertexElement::DeclarationEnd()};
    CMesh* mesh = CMeshManager::Create();
    IVertexBuffer* vertices = CVertexBufferManager::Create(CWIIVertexBuffer::kClassId, 4, kDeclaration);
    IIndexBuffer* indices = CIndexBufferManager::Create(CWIIIndexBuffer16::kClassId, 4);
    CWIIGenericMaterial* material = CMaterialManager::Create<CWIIGenericMaterial>(eMATERIALPIPELINE_1);
    // If a part is missing or the vertices cannot be locked, the sprite is left without a mesh;
    // SetOpacity and ImportSerialisedTexture allow for that by testing m_Meshes.
    if (mesh && vertices && indices && material && vertices->LockData(LOCKMODE_READWRITE)) {
        for (unsigned int v = 0; v < 4; ++v) {
            vertices->SetXYZ(v, kQuad[v].x, kQuad[v].y, kQuad[v].z);
            vertices->SetU0V0(v, kQuad[v].u, kQuad[v].v);
        }
        vertices->UnlockData();
        indices->LockData(LOCKMODE_READWRITE);
        for (unsigned int i = 0; i < 4; ++i) indices->SetIndex(i, i);
        indices->UnlockData();
        mesh->AddVertexBuffer(vertices);
        mesh->AddIndexBuffer(indices);
        mesh->SetType(eMESHPRIMITIVE_TRIANGLESTRIP);
        material->SelectTechniqueByName(GString(kTechniqueName));
        mesh->AddMaterial(material);
        AddMesh(mesh);
        RecomputeBoundingVolumes(eBVRebuildSphere | eBVStoreBox);
    }
    // The references from the Create calls are given up on success and failure alike; a finished
    // quad lives on through the mesh and the sprite it was added to.
    Release(material);
    Release(vertices);
    Release(indices);
    Release(mesh);

    // A camera already there is kept, with the bounds of the display size read when it was made.
    if (!m_poCamera) {
        m_poCamera = CObjects3dManager::Create<CCamera>(CCamera::kClassId);
        if (m_poCamera) {
            u32 width = 0, height = 0;
            AfxFrame::DisplaySize(EngineDevice(), width, height);
            m_poCamera->SetProjectionType(CCamera::ePROJECTION_ORTHOGONAL);
            // The camera takes the engine's handedness. The bounds are then given so that
            // x = 0 lies on the display's left edge and x = width on its right whatever
            // the type (the engine's frustum keeps each side's bound negated for type 0,
            // and a type change mirrors them): pixel space with y downward, depth 0 to 1.
            if (g_pEngine && g_pEngine->GetCoordSystemType() != m_poCamera->GetCoordSystemType()) {
                m_poCamera->SetCoordSystemType(g_pEngine->GetCoordSystemType());
            }
            m_poCamera->SetFrustumParams(
                SFrustumParams(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), 0.0f, 1.0f));
            m_poCamera->SetLocalMatrix(GMatrix(GMatrix::IdentityFlag));
        }
    }
    SetPos(0, 0);
}

void NOX_Sprite::ApplyScale() {
    // Starts from the present matrix so that position and rotation survive. Each row gets an
    // absolute length instead of a factor, so sizes do not multiply: width 64 followed by width 32
    // gives 32.
    GMatrix m = GetLocalMatrix();
    ScaleRow(m, 0, static_cast<float>(m_iWidth));
    ScaleRow(m, 1, static_cast<float>(m_iHeight));
    ScaleRow(m, 2, 1.0f);
    SetLocalMatrix(m);
}

void NOX_Sprite::SetSize(int width, int height) {
    m_iWidth = width;
    m_iHeight = height;
    ApplyScale();
}

void NOX_Sprite::GetSize(int& width, int& height) const {
    width = m_iWidth;
    height = m_iHeight;
}

void NOX_Sprite::SetPos(int x, int y) {
    m_iPosX = x;
    m_iPosY = y;
    GMatrix m = GetLocalMatrix();
    // The point is the centre, not a corner: a 64 x 32 sprite at (0, 0) reaches from x = -32 to
    // 32, and (32, 16) brings its top-left corner to the display's.
    m.SetTranslation(GVector3(static_cast<float>(x), static_cast<float>(y), 0.0f));
    SetLocalMatrix(m);
}

void NOX_Sprite::SetOpacity(unsigned char opacity) {
    m_fOpacity = static_cast<float>(opacity) / 255.0f;
    CMesh* mesh = m_Meshes.empty() ? nullptr : m_Meshes[0];
    CMaterial* material = mesh ? mesh->GetMaterial() : nullptr;
    if (!material) return;
    GColor colour = material->GetDiffuse(0);
    colour.a = opacity;
    material->SetDiffuse(colour, 0);
}

int NOX_Sprite::ImportSerialisedTexture(CArchiveMemory* memory, const GString& textureName, const GString& folder) {
    if (!memory) return 0;
    // The base: the name up to its last '.', its folder part kept.
    std::string base(textureName.c_str());
    const std::string::size_type dot = base.rfind('.');
    if (dot != std::string::npos) base.erase(dot);
    // The parts are simply joined, so folder must bring its own trailing separator: "data/" and
    // "ui/logo.tga" give "data/ui/logo.bin".
    const std::string file = std::string(folder.c_str()) + base + ".bin";
    TManager<ITexture>* manager = nullptr;
    CWIIArchive archive("Load");
    if (archive.StartLoad(GString(file.c_str()), *memory) == ARCHIVE_OK) {
        archive.GetDeserializedData(manager);
        // A corrupt archive counts as not loaded: with the manager null the search below is passed
        // over and 0 is returned. EndLoad still closes the load.
        if (archive.IsCorrupt()) manager = nullptr;
        archive.EndLoad();
    }
    ITexture* texture = nullptr;
    // The id is the hash of the whole name, extension included, and not of the base used for the
    // file.
    const u64 id = Hash64(textureName.c_str());
    for (unsigned int i = 0; manager && i < manager->GetSize(); ++i) {
        ITexture* candidate = manager->GetAt(i);
        if (candidate && candidate->GetId().GetHash() == id) {
            texture = candidate;
            break;
        }
    }
    // A picture that is not there leaves the sprite as it was.
    if (!texture) return 0;
    m_poTexture = texture;
    // The picture's own size replaces one set before, so a caller wanting another calls SetSize
    // after the import.
    SetSize(static_cast<int>(texture->GetWidth(0)), static_cast<int>(texture->GetHeight(0)));
    CMesh* mesh = m_Meshes.empty() ? nullptr : m_Meshes[0];
    if (CMaterial* material = mesh ? mesh->GetMaterial() : nullptr) material->SetTexture(texture, 0);
    return 1;
}

// The current camera's update is closed before the sprite's is opened, and AfterRender undoes this
// in reverse; the two calls belong together, with the same camera and device.
void NOX_Sprite::BeforeRender(CCamera* current, CRenderDevice* device) {
    if (current) current->EndCameraUpdate();
    if (m_poCamera) m_poCamera->BeginCameraUpdate(device ? device : EngineDevice());
}

void NOX_Sprite::AfterRender(CCamera* current, CRenderDevice* device) {
    if (m_poCamera) m_poCamera->EndCameraUpdate();
    if (current) current->BeginCameraUpdate(device ? device : EngineDevice());
}

}  // namespace NOX
