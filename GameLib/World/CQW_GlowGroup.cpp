/*
 * Builds and tears down a set of glows and the quads that show them. Glow i and mesh i belong
 * together, so AddNewGlow adds both or neither and FreeGlows drops both. The working order is
 * SetWorld, Create, texture and curve values, ReserveGlows, then AddNewGlow, because a new quad
 * takes the texture, and a new glow the curve size, in force at that moment. One material made by
 * Create serves all the quads.
 */
#include "GameLib/World/CQW_GlowGroup.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Core/GMatrix.h"
#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Render/CIndexBufferManager.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/Render/VertexDeclaration.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CMeshManager.h"
#include "GameLib/World/CGameWorld.h"

NOX::GVector3 CQW_GlowGroup::s_RwV3dDefaultPos(0.0f, 0.0f, 0.0f);
NOX::GVector3 CQW_GlowGroup::s_RwV3dDefaultNorm(0.0f, 1.0f, 0.0f);
NOX::GVector3 CQW_GlowGroup::s_RwV3dDefaultRight(1.0f, 0.0f, 0.0f);
const int CQW_GlowGroup::kUnusedIndex = 0;

namespace {

// The glow blocks are aligned for the graphics processor's transfers.
constexpr unsigned long kGlowAlign = 32;
// Degrees to radians with the single-precision value of pi / 180.
constexpr float kDegToRad = 0.0174533f;
// A slope never divides by less.
constexpr float kSmallestSpan = 0.001f;

// The quad before its first update: a unit square facing the viewer, its texture upright.
struct SCorner {
    float x, y, u, v;
};
// Left pair first, then the right pair: as a strip they give triangles 0 1 2 and 1 2 3, which
// share a diagonal and fill the square. Going round the outline instead would make the triangles
// overlap.
constexpr SCorner kCorners[4] = {
    {-0.5f, -0.5f, 0.0f, 1.0f}, {-0.5f, 0.5f, 0.0f, 0.0f}, {0.5f, -0.5f, 1.0f, 1.0f}, {0.5f, 0.5f, 1.0f, 0.0f}};

// Cuts a long name to 259 characters and always terminates it; a null name becomes an empty one.
void CopyName(char (&out)[CQW_GlowGroup::kNameSize], const char* name) {
    std::snprintf(out, sizeof out, "%s", name ? name : "");
}

// The cosine and slope of a fall-off that reaches min at angleDeg.
void FallOff(float min, float angleDeg, float& minCos, float& slope) {
    minCos = std::cos(angleDeg * kDegToRad);
    const float span = 1.0f - minCos;
    // A minimum of 0.2 at 60 degrees gives minCos 0.5 and slope 0.8 / 0.5 = 1.6. Near 0 degrees
    // the span shrinks to nothing, and the lower bound keeps the slope finite.
    slope = (1.0f - min) / (span > kSmallestSpan ? span : kSmallestSpan);
}

}  // namespace

CQW_GlowGroup::CQW_GlowGroup()
    : m_szName(),
      m_szTextureName(),
      m_poTexture(nullptr),
      m_eGlowType(eGlowType_Unset),
      m_eOrientation(eGlowOrientation_Default),
      m_uiFlags(kFlagZTest | kFlagGroupColor),
      m_oColor(255, 255, 255, 255),
      m_fAlphaScale(1.0f),
      m_fAlphaMin(1.0f),
      m_fAlphaMinAngle(180.0f),
      m_fAlphaMinCos(-1.0f),
      m_fAlphaSlope(0.0f),
      m_fSizeMin(1.0f),
      m_fSizeMinAngle(180.0f),
      m_fSizeMinCos(-1.0f),
      m_fSizeSlope(0.0f),
      m_iAlphaStrength(255),
      m_iAlphaStrength1(255),
      m_fCircleWidth1(1.0f),
      m_fCircleHeight1(1.0f),
      m_fScaleDistance1(1.0f),
      m_fScaleDistance(1.0f),
      m_poSpline(nullptr),
      m_fSplineWidth(1.0f),
      m_fSplineHeight(1.0f),
      m_fSplineDensity(1.0f),
      m_bSplineHighlight(false),
      m_iSplineHighlightLength(1),
      m_poParentObj(nullptr),
      m_poWorld(nullptr),
      m_poManager(nullptr),
      m_aGlows(nullptr),
      m_iNumGlows(0),
      m_iMaxGlows(0),
      m_bEnabled(false),
      m_poMaterial(nullptr) {}

// Dropping the meshes first ends their use of the shared material before the group's own reference
// goes.
CQW_GlowGroup::~CQW_GlowGroup() {
    FreeGlows();
    NOX::NOX_SAFE_DELETE(m_poSpline);
    NOX::Release(m_poMaterial);
}

NOX::CObject3d* CQW_GlowGroup::CreateObject() { return NOX_NEW CQW_GlowGroup; }

void CQW_GlowGroup::Register() {
    // AddNewGlow copies these public vectors into each glow, so registering again also undoes any
    // change made to them; glows already made keep their values.
    s_RwV3dDefaultPos.Set(0.0f, 0.0f, 0.0f);
    s_RwV3dDefaultNorm.Set(0.0f, 1.0f, 0.0f);
    s_RwV3dDefaultRight.Set(1.0f, 0.0f, 0.0f);
    // Without a registry only the vectors are set, and the class id stays unregistered until a
    // later call.
    if (NOX::TRegistry<NOX::CObject3d>* objects = NOX::TRegistry<NOX::CObject3d>::GetInstance())
        objects->Register(kClassId, &CreateObject);
}

void CQW_GlowGroup::Render(const NOX::CRenderDeviceStateContext& context, const NOX::CCamera*, u32) const {
    if (NOX::CObject3d::GetFlags() & NOX::eObject3dHidden) return;
    NOX::CRenderDevice* device = context.GetRenderDevice();
    if (!device) return;
    // The previous world transform is not put back afterwards, so later drawing has to set its
    // own.
    device->SetTransform(NOX::eTRANSFORM_WORLD, NOX::GMatrix(NOX::GMatrix::IdentityFlag));
    for (unsigned long i = 0; i < m_Meshes.size(); ++i) {
        if (m_Meshes[i]) m_Meshes[i]->Render(context, nullptr, nullptr, nullptr);
    }
}

// Can run again on a used group: glows, curve and material are replaced, while the world, manager,
// parent object and enabled state stay as they were.
void CQW_GlowGroup::Create() {
    m_eGlowType = eGlowType_Unset;
    m_eOrientation = eGlowOrientation_Default;
    m_uiFlags = kFlagZTest | kFlagGroupColor;
    m_oColor = NOX::GColor(255, 255, 255, 255);
    // A minimum of 1 makes the slope 0, so AngleFactor answers 1 at every angle.
    SetAlpha(1.0f, 1.0f, 180.0f);
    SetSize(1.0f, 180.0f);
    SetDistanceValues(255, 1.0f, 1.0f, 1.0f, 1.0f, 255);
    SetSplineValues(1.0f, 1.0f, 1.0f, false, 1);
    FreeGlows();
    NOX::NOX_SAFE_DELETE(m_poSpline);
    m_poTexture = nullptr;
    m_szTextureName[0] = '\0';
    m_oAnimation.SetNone();
    std::snprintf(m_szName, sizeof m_szName, "CQW_GlowGroup - 0x%p", static_cast<void*>(this));
    NOX::Release(m_poMaterial);
    NOX::CWIIGenericMaterial* material = NOX::CMaterialManager::Create<NOX::CWIIGenericMaterial>(NOX::eMATERIALPIPELINE_1);
    if (material) material->SelectTechniqueByName(NOX::GString("TexturedVertexColor"));
    // The group takes over the creation reference. If no material could be made this is null, and
    // NewGlowMesh builds quads without one.
    m_poMaterial = material;
}

int CQW_GlowGroup::SetAlpha(float scale, float min, float angleDeg) {
    m_fAlphaScale = scale;
    m_fAlphaMin = min;
    m_fAlphaMinAngle = angleDeg;
    FallOff(min, angleDeg, m_fAlphaMinCos, m_fAlphaSlope);
    return 1;
}

int CQW_GlowGroup::SetSize(float min, float angleDeg) {
    m_fSizeMin = min;
    m_fSizeMinAngle = angleDeg;
    FallOff(min, angleDeg, m_fSizeMinCos, m_fSizeSlope);
    return 1;
}

float CQW_GlowGroup::AngleFactor(float c, float minCos, float slope, float min) {
    return c < minCos ? min : 1.0f + slope * (c - 1.0f);
}

bool CQW_GlowGroup::SetTexture(const char* name) {
    // Cleared before any check, so a failed call leaves no texture. The stored name changes only
    // on success and can therefore still be the earlier one.
    m_poTexture = nullptr;
    if (!m_poWorld || !name) return false;
    const NOX::GString text(name);
    NOX::CWIITexture2d* texture = m_poWorld->FindTextureByNameStaticWorld(text);
    if (!texture) texture = m_poWorld->FindTextureByName(text);
    if (!texture) return false;
    m_poTexture = texture;
    CopyName(m_szTextureName, name);
    return true;
}

// Changes the scene tree only. m_poParentObj, which GetParentObj answers, is set separately
// through SetParentObj.
void CQW_GlowGroup::AttachToParent(NOX::CObject3d* parent) {
    if (parent) parent->AddChildInPosition(this);
}

// Four floats follow each other here, so a swapped pair compiles unnoticed: scaleDistance comes
// before the circle sizes, scaleDistance1 after them.
void CQW_GlowGroup::SetDistanceValues(int alphaStrength, float scaleDistance, float circleWidth1, float circleHeight1,
                                      float scaleDistance1, int alphaStrength1) {
    m_iAlphaStrength = alphaStrength;
    m_fScaleDistance = scaleDistance;
    m_fCircleWidth1 = circleWidth1;
    m_fCircleHeight1 = circleHeight1;
    m_fScaleDistance1 = scaleDistance1;
    m_iAlphaStrength1 = alphaStrength1;
}

// Width and height reach a glow only when AddNewGlow copies them, so set them before adding glows;
// later changes leave existing glows alone.
void CQW_GlowGroup::SetSplineValues(float density, float width, float height, bool highlight, int highlightLength) {
    m_fSplineDensity = density;
    m_fSplineWidth = width;
    m_fSplineHeight = height;
    m_bSplineHighlight = highlight;
    m_iSplineHighlightLength = highlightLength;
}

void CQW_GlowGroup::SetGroupName(const char* name) {
    CopyName(m_szName, name);
    // "lamp@3" becomes "lamp".
    if (char* at = std::strchr(m_szName, '@')) *at = '\0';
}

// Pointers obtained from GetGlow dangle after this. Both counts return to 0 with the block, which
// makes GetGlow answer null and AddNewGlow refuse.
void CQW_GlowGroup::FreeGlows() {
    RemoveAllMeshes();
    NOX::NOX_SAFE_DELETE_A(m_aGlows);
    m_iNumGlows = 0;
    m_iMaxGlows = 0;
}

bool CQW_GlowGroup::ReserveGlows(int count) {
    // The old glows go even when the count is then refused.
    FreeGlows();
    if (count < 0 || count > kMaxGlows) return false;
    if (count == 0) return true;
    m_aGlows = NOX::NoxNewA<SQW_Glow>(static_cast<unsigned long>(count), __FILE__, __LINE__, __func__, kGlowAlign);
    if (!m_aGlows) return false;
    // Set only once the block exists, so a maximum above 0 implies a block to write to. A count of
    // 0 succeeds without one.
    m_iMaxGlows = count;
    return true;
}

// A curve handed out earlier is deleted here, so callers must not keep its pointer across calls.
CQW_HermiteCurveGraph* CQW_GlowGroup::CreateSpline() {
    NOX::NOX_SAFE_DELETE(m_poSpline);
    m_poSpline = NOX_NEW CQW_HermiteCurveGraph();
    return m_poSpline;
}

// The sign test comes first because a negative index cast to unsigned would become a huge one.
NOX::CMesh* CQW_GlowGroup::GlowMesh(int i) const {
    return i >= 0 && static_cast<unsigned long>(i) < m_Meshes.size() ? m_Meshes[static_cast<unsigned long>(i)] : nullptr;
}

NOX::CMesh* CQW_GlowGroup::NewGlowMesh() const {
    using namespace NOX;
    // The offsets follow from the sizes: 12 bytes of position, 12 of normal, 4 of colour and 8 of
    // texture coordinate, 36 bytes a vertex.
    static const SVertexElement kDeclaration[] = {SVertexElement(0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0),
                                                  SVertexElement(12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0),
                                                  SVertexElement(24, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0),
                                                  SVertexElement(28, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0),
                                                  SVertexElement::DeclarationEnd()};
    CMesh* mesh = CMeshManager::Create();
    IVertexBuffer* vertices = CVertexBufferManager::Create(CWIIVertexBuffer::kClassId, 4, kDeclaration);
    IIndexBuffer* indices = CIndexBufferManager::Create(CWIIIndexBuffer16::kClassId, 4);
    // The lock comes last in the chain, so it is tried only when all three objects exist.
    if (!mesh || !vertices || !indices || !vertices->LockData(LOCKMODE_READWRITE)) {
        Release(vertices);
        Release(indices);
        Release(mesh);
        return nullptr;
    }
    for (unsigned int v = 0; v < 4; ++v) {
        vertices->SetXYZ(v, kCorners[v].x, kCorners[v].y, 0.0f);
        vertices->SetN(v, 0.0f, 0.0f, 1.0f);
        vertices->SetC(v, 1.0f, 1.0f, 1.0f, 1.0f);
        vertices->SetU0V0(v, kCorners[v].u, kCorners[v].v);
    }
    vertices->UnlockData();
    indices->LockData(LOCKMODE_READWRITE);
    for (unsigned int i = 0; i < 4; ++i) indices->SetIndex(i, i);
    indices->UnlockData();
    mesh->AddVertexBuffer(vertices);
    mesh->AddIndexBuffer(indices);
    mesh->SetType(eMESHPRIMITIVE_TRIANGLESTRIP);
    Release(vertices);
    Release(indices);
    if (m_poMaterial) {
        // The material is shared, so this changes the texture of earlier quads too. A texture
        // chosen after the last glow was added does not reach the material through here.
        m_poMaterial->SetTexture(m_poTexture, 0);
        mesh->AddMaterial(m_poMaterial);
    }
    return mesh;
}

int CQW_GlowGroup::AddNewGlow() {
    // Also covers a group with no block, where both counts are 0.
    if (m_iNumGlows >= m_iMaxGlows) return -1;
    NOX::CMesh* mesh = NewGlowMesh();
    if (!mesh) return -1;
    SQW_Glow& glow = m_aGlows[m_iNumGlows];
    // Zeroing also gives the glow a cycle start and length of 0, so a seeded animation draws its
    // first off time at the first time above 0.
    std::memset(static_cast<void*>(&glow), 0, sizeof glow);
    glow.m_poGroup = this;
    glow.m_vPosition = s_RwV3dDefaultPos;
    glow.m_vNormal = s_RwV3dDefaultNorm;
    glow.m_vRight = s_RwV3dDefaultRight;
    glow.m_fWidth = m_poSpline ? m_fSplineWidth : 1.0f;
    glow.m_fHeight = m_poSpline ? m_fSplineHeight : 1.0f;
    glow.m_iId = -1;
    glow.m_bVisible = 1;
    glow.m_fTimeOffset = 0.0f;
    glow.m_oColor = NOX::GColor(255, 255, 255, 255);
    glow.m_iStaticIndex = -1;
    // The mesh count is compared before and after to learn whether AddMesh listed the mesh.
    const unsigned long meshes = m_Meshes.size();
    AddMesh(mesh);
    NOX::Release(mesh);
    if (m_Meshes.size() == meshes) return -1;  // no memory to list it: glow i keeps mesh i
    // Every new quad is the same unit square: the bounds found with the first stand for
    // all, and a group of many glows is not measured again glow after glow.
    if (m_iNumGlows == 0) RecomputeBoundingVolumes(NOX::eBVRebuildSphere | NOX::eBVStoreBox);
    // The count rises last, so a failed attempt leaves the slot free for the next call.
    return m_iNumGlows++;
}
